// The help file as the module opens it: "<help file>::<topic>" must name a page of the
// compiled file for every topic the language data gives, and HTML Help opens it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "HtmlHelp.h"

#include "../common/ScratchLanguage.h"

namespace
{

std::string DistFile(const char* name)
{
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string folder(exe);
    folder.erase(folder.find_last_of('\\') + 1);
    return folder + "..\\dist\\" + name;
}

std::vector<unsigned char> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::vector<unsigned char>& data, size_t at)
{
    uint32_t value = 0;
    if (at + 4 <= data.size())
        std::memcpy(&value, data.data() + at, 4);
    return value;
}

// A variable-length number of the directory: 7 bits a byte, high bit set on all but the last.
uint64_t EncInt(const std::vector<unsigned char>& data, size_t& at, size_t end)
{
    uint64_t value = 0;
    while (at < end)
    {
        const unsigned char byte = data[at++];
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            break;
    }
    return value;
}

// The names in a compiled help file's directory: the header's directory section holds
// chunks of listing entries (name, content section, offset, length).
std::set<std::string> DirectoryNames(const std::vector<unsigned char>& chm)
{
    std::set<std::string> names;
    if (chm.size() < 0x60 || std::memcmp(chm.data(), "ITSF", 4) != 0)
        return names;
    uint64_t directory = 0;
    std::memcpy(&directory, chm.data() + 0x48, 8);
    if (directory + 0x54 > chm.size() || std::memcmp(chm.data() + directory, "ITSP", 4) != 0)
        return names;
    const uint32_t headerLength = U32(chm, directory + 8);
    const uint32_t chunkSize = U32(chm, directory + 0x10);
    const uint32_t chunkCount = U32(chm, directory + 0x2C);
    for (uint32_t i = 0; i < chunkCount && chunkSize >= 0x14; ++i)
    {
        const size_t chunk = directory + headerLength + static_cast<size_t>(i) * chunkSize;
        if (chunk + chunkSize > chm.size() || std::memcmp(chm.data() + chunk, "PMGL", 4) != 0)
            continue;
        const size_t end = chunk + chunkSize - U32(chm, chunk + 4);
        size_t at = chunk + 0x14;
        while (at < end)
        {
            const uint64_t length = EncInt(chm, at, end);
            if (length == 0 || at + length > end)
                break;
            names.insert(std::string(reinterpret_cast<const char*>(chm.data() + at), length));
            at += length;
            EncInt(chm, at, end);
            EncInt(chm, at, end);
            EncInt(chm, at, end);
        }
    }
    return names;
}

std::vector<std::string> TopicsOf(const std::string& languageFile)
{
    std::vector<std::string> topics;
    std::ifstream in(languageFile);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("Topic=", 0) == 0 && line.size() > 6)
            topics.push_back(line.substr(6));
    }
    return topics;
}

TEST(HelpFile, EveryTopicOfTheLanguageDataIsAPage)
{
    const std::set<std::string> names = DirectoryNames(ReadAll(DistFile("LUMBRA.CHM")));
    ASSERT_FALSE(names.empty());
    for (const char* language : {"LUMBRA.DAT", "LUMBRAGR.DAT"})
    {
        const std::vector<std::string> topics = TopicsOf(scratch_language::SourceData(language));
        EXPECT_GE(topics.size(), 14u) << language;
        for (const std::string& topic : topics)
            EXPECT_EQ(names.count("/" + topic), 1u) << language << ": " << topic;
    }
}

// The real HTML Help through the module's pointer: the help file with a topic and the
// main window's trailing numbers opens a help window; a file that is not there opens none.
TEST(HelpFile, HtmlHelpOpensTheFileByNameAndTopic)
{
    ASSERT_EQ(HtmlHelpAPointer(), &LoadedHtmlHelpA);
    char full[MAX_PATH] = {};
    GetFullPathNameA(DistFile("LUMBRA.CHM").c_str(), sizeof full, full, nullptr);
    const std::string address = std::string(full) + "::Progress_topic#1,1,0,0,1,1,0,3,0,0";
    HWND help = HtmlHelpAPointer()(nullptr, address.c_str(), kHelpDisplayTopic, 0);
    EXPECT_NE(help, nullptr);
    if (help != nullptr)
        DestroyWindow(help);
    const std::string missing = std::string(full) + ".missing::Progress_topic";
    EXPECT_EQ(HtmlHelpAPointer()(nullptr, missing.c_str(), kHelpDisplayTopic, 0), nullptr);
}

} // namespace
