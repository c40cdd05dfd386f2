/*
 * Tests the reader of INI files on small files written to a scratch folder. Each test opens a
 * storage on a path and asks for strings, integers or section names, checking the return value
 * together with what was written to the caller's variable. The hard part is telling a missing key
 * from a stored value, since a default handed back for a missing key can look just like stored
 * text. Buffer limits, error codes and the enumeration of sections, which passes each name to a
 * callback, are covered as well.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "PreferencesStorage.h"
#include "TestSupport.h"

using services_test::ScratchFolder;

namespace
{
class IniStorageTest : public ::testing::Test
{
protected:
    IniStorageTest()
    {
        // Each line serves a case: comments after or instead of a value, a text equal to the
        // missing-key marker, numbers with sign and zero, a section with a header but no lines,
        // and one after it to show that reading goes on.
        folder.Write("Presets.ini", "[Text]\r\n"
                                    "Plain=value\r\n"
                                    "Commented=300 ;dpi\r\n"
                                    "OnlyComment=;nothing\r\n"
                                    "Marker=#$@SRC@$#\r\n"
                                    "Number=42\r\n"
                                    "Probe=6844\r\n"
                                    "Negative=-3\r\n"
                                    "Zero=0\r\n"
                                    "[Empty]\r\n"
                                    "[Third]\r\n"
                                    "Key=1\r\n");
    }
    std::string Path() const { return folder.File("Presets.ini"); }

    ScratchFolder folder;
};

// Collects the names and can end the enumeration early, because returning false stops it.
class Names : public ISectionNameEnumerator
{
public:
    // The default is far above the number of sections in these tests, so it never stops them.
    explicit Names(size_t stopAfter = 100000) : m_stopAfter(stopAfter) {}
    bool operator()(const char* name, uint32_t length) override
    {
        // The length does not count the terminating zero.
        EXPECT_EQ(strlen(name), length);
        seen.emplace_back(name);
        // Tested after the name is stored: with stopAfter 2 the second name is kept and the
        // enumeration then ends.
        return seen.size() < m_stopAfter;
    }
    std::vector<std::string> seen;

private:
    size_t m_stopAfter;
};
} // namespace

TEST_F(IniStorageTest, StringsAreCutAtTheirComment)
{
    PreferencesStorage storage(Path().c_str());
    struct
    {
        const char* key;
        bool found;
        // Only the part from the semicolon on is removed, so "300 ;dpi" keeps its blank. A value
        // that is nothing but a comment is found and empty, while one equal to the marker counts
        // as missing.
        const char* value;
    } cases[] = {{"Plain", true, "value"}, {"Commented", true, "300 "}, {"OnlyComment", true, ""},
                 {"Marker", false, nullptr}, {"Missing", false, nullptr}};
    for (const auto& c : cases)
    {
        char buffer[256];
        EXPECT_EQ(storage.GetString("Text", c.key, buffer, sizeof(buffer)), c.found) << c.key;
        // The buffer is not initialised, so it is compared only for a key that was found.
        if (c.found)
        {
            EXPECT_STREQ(buffer, c.value) << c.key;
        }
    }
}

TEST_F(IniStorageTest, LongValueIsCutToTheBuffer)
{
    folder.Write("Long.ini", "[S]\r\nK=" + std::string(3000, 'v') + "\r\n");
    PreferencesStorage storage(folder.File("Long.ini").c_str());
    // The extra 8 bytes lie behind the size passed in and show any write beyond it.
    char buffer[64 + 8];
    memset(buffer, 'X', sizeof(buffer));
    ASSERT_TRUE(storage.GetString("S", "K", buffer, 64));
    // 64 bytes hold 63 characters and the terminating zero, and a shortened value still counts as
    // found.
    EXPECT_EQ(std::string(buffer), std::string(63, 'v'));
    EXPECT_EQ(std::string(buffer + 64, 8), "XXXXXXXX");
    char one[1] = {'X'};
    // One byte has room for the zero only. The call fails but leaves a terminated string.
    EXPECT_FALSE(storage.GetString("S", "K", one, 1));
    EXPECT_EQ(one[0], '\0');
}

// A buffer shorter than the missing-key marker receives only its beginning, which
// must still read as missing; a stored text that starts like the marker is still read.
TEST_F(IniStorageTest, SmallBufferTellsAMissingKeyFromAStoredValue)
{
    folder.Write("Short.ini", "[S]\r\nLike=#$@S\r\nLonger=#$@SRC\r\nPlain=abcdefghijkl\r\n");
    PreferencesStorage storage(folder.File("Short.ini").c_str());
    struct
    {
        const char* key;
        bool found;
    } keys[] = {{"Missing", false}, {"Like", true}, {"Longer", true}, {"Plain", true}};
    // Runs parallel to keys. The first entry is never compared, because its key is missing.
    const std::string stored[] = {"", "#$@S", "#$@SRC", "abcdefghijkl"};
    // The marker has 9 characters and needs 10 bytes, so sizes 2 to 9 cut it and 10 to 12 hold it
    // whole. With 5 bytes a missing key and the key Like would both show "#$@S", so the buffer's
    // content alone cannot decide.
    for (uint32_t size = 2; size <= 12; ++size)
    {
        for (size_t k = 0; k < 4; ++k)
        {
            char buffer[16];
            memset(buffer, 'X', sizeof(buffer));
            EXPECT_EQ(storage.GetString("S", keys[k].key, buffer, size), keys[k].found)
                << keys[k].key << " in " << size << " bytes";
            if (keys[k].found)
            {
                EXPECT_EQ(std::string(buffer), stored[k].substr(0, size - 1)) << keys[k].key << " in " << size;
            }
            // The array has 16 bytes and size goes up to 12, so this reads the first byte the call
            // had no right to change.
            EXPECT_EQ(buffer[size], 'X') << keys[k].key << " in " << size;
        }
    }
}

TEST_F(IniStorageTest, IntegersTellAStoredProbeFromAMissingKey)
{
    PreferencesStorage storage(Path().c_str());
    struct
    {
        const char* key;
        bool found;
        int value;
    } cases[] = {{"Number", true, 42}, {"Probe", true, 6844}, {"Negative", true, -3}, {"Zero", true, 0},
                 {"Missing", false, 77}};
    for (const auto& c : cases)
    {
        // Set to a number that no key holds. It shows that a missing key leaves the variable
        // alone, and that a stored 0 is really written.
        int value = 77;
        EXPECT_EQ(storage.GetInt("Text", c.key, &value), c.found) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(IniStorageTest, ErrorsNameTheirCause)
{
    // Without a path the error is about the storage's data. The later calls have a valid path and
    // blame the argument.
    PreferencesStorage noPath(nullptr);
    char buffer[16];
    int value = 0;
    EXPECT_FALSE(noPath.GetString("Text", "Plain", buffer, sizeof(buffer)));
    EXPECT_EQ(noPath.LastError(), static_cast<uint32_t>(ERROR_INVALID_DATA));
    PreferencesStorage emptyPath("");
    EXPECT_FALSE(emptyPath.GetInt("Text", "Number", &value));
    EXPECT_EQ(emptyPath.LastError(), static_cast<uint32_t>(ERROR_INVALID_DATA));

    PreferencesStorage storage(Path().c_str());
    EXPECT_FALSE(storage.GetString(nullptr, "Plain", buffer, sizeof(buffer)));
    EXPECT_EQ(storage.LastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(storage.GetInt("Text", nullptr, &value));
    EXPECT_EQ(storage.LastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(storage.GetString("Text", "Plain", nullptr, 16));
    // A null buffer is reported as too small even with a size of 16, unlike the null pointer for
    // an integer below, which is an invalid parameter.
    EXPECT_EQ(storage.LastError(), static_cast<uint32_t>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_FALSE(storage.GetInt("Text", "Number", nullptr));
    EXPECT_EQ(storage.LastError(), static_cast<uint32_t>(ERROR_INVALID_PARAMETER));
}

TEST_F(IniStorageTest, SectionWithoutLinesCountsAsAbsent)
{
    PreferencesStorage storage(Path().c_str());
    EXPECT_TRUE(storage.HasSection("Text"));
    EXPECT_TRUE(storage.HasSection("Third"));
    // The header [Empty] is in the file but no line follows it. HasSection treats it like a
    // missing section, although the enumeration does list it.
    EXPECT_FALSE(storage.HasSection("Empty"));
    EXPECT_FALSE(storage.HasSection("Missing"));
    EXPECT_FALSE(storage.HasSection(nullptr));
}

TEST_F(IniStorageTest, SectionNamesComeInFileOrder)
{
    PreferencesStorage storage(Path().c_str());
    Names all;
    EXPECT_TRUE(storage.EnumerateSectionNames(all));
    EXPECT_EQ(all.seen, (std::vector<std::string>{"Text", "Empty", "Third"}));
    Names two(2);
    // Ending early at the callback's wish is still a success, so the return value does not say
    // whether all names were seen.
    EXPECT_TRUE(storage.EnumerateSectionNames(two));
    EXPECT_EQ(two.seen, (std::vector<std::string>{"Text", "Empty"}));
}

TEST_F(IniStorageTest, LongSectionListIsReadWhole)
{
    std::string content;
    std::vector<std::string> expected;
    // The names take 10690 bytes with their zeros: 10 of 16, 90 of 17 and 500 of 18. That is more
    // than a buffer of a few kilobytes holds, and a list cut short would lack the last ones.
    for (int i = 0; i < 600; ++i)
    {
        expected.push_back("Preset number " + std::to_string(i));
        content += "[" + expected.back() + "]\r\nColorMode=TrueColor\r\n";
    }
    folder.Write("Many.ini", content);
    PreferencesStorage storage(folder.File("Many.ini").c_str());
    Names all;
    EXPECT_TRUE(storage.EnumerateSectionNames(all));
    EXPECT_EQ(all.seen, expected);
}

TEST_F(IniStorageTest, EmptyOrMissingFileHasNoSections)
{
    folder.Write("Empty.ini", "");
    for (const std::string& path : {folder.File("Empty.ini"), folder.File("Missing.ini")})
    {
        PreferencesStorage storage(path.c_str());
        Names all;
        // A file that is empty or does not exist is a valid storage with no sections. Only the
        // storage without a path reports failure.
        EXPECT_TRUE(storage.EnumerateSectionNames(all)) << path;
        EXPECT_TRUE(all.seen.empty()) << path;
    }
    PreferencesStorage noPath(nullptr);
    Names none;
    EXPECT_FALSE(noPath.EnumerateSectionNames(none));
}
