/*
 * Checks the data files as they ship, so a slip in a text, variable or preset fails here and not
 * in a dialog. Most tests store a language code, load the matching data into the process-wide text
 * service, and go through the sections, keys or maps, for English and German in turn. The service
 * has to be cleared between languages, and the files are copied afresh for each test because
 * registration writes into them. The remaining tests read the INI files directly and leave the
 * service alone.
 */
#include <gtest/gtest.h>

#include "../common/IniLists.h"

#include <set>
#include <string>
#include <vector>

#include "CheckedFormat.h"
#include "ConfigManager.h"
#include "EnumerationRangeStorage.h"
#include "LocalizationFiles.h"
#include "LocalizationMngr.h"
#include "PreferencesStorage.h"
#include "ScratchModule.h"
#include "TestRegistry.h"

// The language data, variables and INI files that ship beside the module, checked on
// copies in the scratch folder (the module writes into its language data).
namespace
{

class ShippedDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch::DeleteProductKeys();
        // Copied again for every test, so keys registered by one cannot hide a gap from the next.
        for (const char* file : {"LUMBRA.DAT", "LUMBRAGR.DAT", "LUMBRA.VER", "Presets.ini"})
            scratch::CopyDataFile(file);
    }
    void TearDown() override
    {
        // The service is shared by the whole process and would otherwise keep the paths of this
        // test's copies.
        GetLocalizationMngr().Clear();
        scratch::DeleteProductKeys();
    }

    // Loads the process-wide text service as the module does at process attach.
    CLocalizationFiles LoadForLanguage(const char* code)
    {
        // The code has to be stored before Init, which chooses the language data by it; with "GR"
        // the first file is LUMBRAGR.DAT. The second file holds the variables and is passed for
        // both variable arguments.
        scratch::SetStoredLanguageCode(HKEY_CURRENT_USER, code);
        CLocalizationFiles files;
        files.Init();
        GetLocalizationMngr().Load(files.Get(0), files.Get(1), files.Get(1));
        return files;
    }
};

TEST_F(ShippedDataTest, RegisteringTheMapsFindsEveryKeyPresent)
{
    for (const char* code : {"EN", "GR"})
    {
        const CLocalizationFiles files = LoadForLanguage(code);
        const std::string dat = files.Get(0).GetString();
        // Get(0) is a full path while ReadFile takes a name within the scratch folder, so the part
        // behind the last backslash is cut out.
        const std::string before = scratch::ReadFile(dat.substr(dat.find_last_of('\\') + 1).c_str());
        // Registration goes through the process-wide service and writes each key that has no text.
        // If the file is unchanged byte for byte, no key was missing.
        RegisterEnumerationMaps();
        const std::string after = scratch::ReadFile(dat.substr(dat.find_last_of('\\') + 1).c_str());
        if (std::string(code) == "EN")
            EXPECT_EQ(after, before) << "the English data holds every key of every map";
        else
            EXPECT_GT(after.size(), before.size()) << "keys the German data leaves to the English text are added";
        GetLocalizationMngr().Clear();
    }
}

TEST_F(ShippedDataTest, EveryVariableIsDefinedAndEveryTextExpands)
{
    for (const char* code : {"EN", "GR"})
    {
        const CLocalizationFiles files = LoadForLanguage(code);
        const std::string dat = files.Get(0).GetString();
        // Sections and keys are listed from the file itself, so a newly added text is checked
        // without a change here.
        for (const std::string& section : ini::SectionNames(dat))
            for (const std::string& key : ini::Keys(dat, section))
            {
                // GetString does not fall back to the key, so an empty value shows up as an empty
                // text.
                const std::string text = GetLocalizationMngr().GetString(section.c_str(), key.c_str()).GetString();
                EXPECT_FALSE(text.empty()) << code << " [" << section << "] " << key;
                // An undefined variable stays in the text with its sign, so any "$" left over is
                // reported. This also means that a shipped text cannot contain a plain dollar
                // sign.
                EXPECT_EQ(text.find('$'), std::string::npos) << code << " [" << section << "] " << key << "=" << text;
            }
        GetLocalizationMngr().Clear();
    }
}

TEST_F(ShippedDataTest, FormatTextsTakeWhatTheirCallersPass)
{
    // Sample arguments that stand for the number and type of what is passed; their values do not
    // matter. The array of four strings is as long as the largest count in the table below, and a
    // line that takes more needs a longer one.
    const FormatArg number[] = {FormatArg(0u)};
    const FormatArg text[] = {FormatArg("")};
    const FormatArg texts[] = {FormatArg(""), FormatArg(""), FormatArg(""), FormatArg("")};
    struct Summary
    {
        int line;
        size_t strings;
    };
    const Summary summaries[] = {{0, 1}, {4, 2}, {5, 1}, {6, 4}, {7, 1}};
    for (const char* code : {"EN", "GR"})
    {
        LoadForLanguage(code);
        CLocalizationMngr& service = GetLocalizationMngr();
        const EnumMap* messages = GetStringIdentifierMap();
        for (const EnumMapEntry* e = messages->entries; !EnumMap::IsEnd(e); ++e)
        {
            // The text is fetched by number as a caller would, so a message without a translation
            // is checked with its key as the format.
            const CString message = service.GetEnumString(messages, e->id);
            EXPECT_TRUE(IsFormatCompatible(message, number, 1, ArgumentUse::Leading)) << code << " " << e->key << ": " << message;
        }
        for (const Summary& s : summaries)
        {
            const CString line = service.GetEnumString(GetSummaryFieldsMap(), s.line);
            EXPECT_TRUE(IsFormatCompatible(line, texts, s.strings)) << code << " " << line;
        }
        EXPECT_TRUE(IsFormatCompatible(service.GetString("Progress Dialog", "Format"), number, 1)) << code;
        EXPECT_TRUE(IsFormatCompatible(service.GetString("About TWAIN Dialog", "Driver Version Static"), text, 1)) << code;
        EXPECT_TRUE(IsFormatCompatible(service.GetString("About TWAIN Dialog", "Driver Copyright Static"), text, 1)) << code;
        // A missing entry would read as an empty text, so both files have to contain this one.
        EXPECT_EQ(std::string(service.GetString("Common", "MirrorLayout")), "0") << code;
        GetLocalizationMngr().Clear();
    }
}

TEST_F(ShippedDataTest, GermanDataWinsAndMissingTextsFallBackToTheKey)
{
    // Covers the order of choice in the German data: its own text, then the key where it has none.
    // No text of LUMBRA.DAT is mixed in.
    const CLocalizationFiles files = LoadForLanguage("GR");
    EXPECT_EQ(std::string(files.Get(0).GetString()), scratch::PathOf("LUMBRAGR.DAT"));
    CLocalizationMngr& texts = GetLocalizationMngr();
    EXPECT_EQ(std::string(texts.GetEnumString(GetDocSourceFlagMap(), 2)), "Flachbett");
    EXPECT_EQ(std::string(texts.GetEnumString(GetRotateMap(), 2)), "180") << "left to the English key";
    EXPECT_EQ(std::string(texts.GetStringOrKey("Ravur2 for Tessaro Dialog", "OK", false)), "OK");
    // The language's own variable goes before the one of all languages.
    EXPECT_EQ(std::string(texts.GetEnumString(GetStringIdentifierMap(), 301)), "https://www.example.com/de/treiber");
    EXPECT_EQ(std::string(texts.GetEnumString(GetStringIdentifierMap(), 300)), "https://www.example.com");
    GetLocalizationMngr().Clear();

    // The same numbers are read again with the English data, to show that the texts above came
    // from the language and not from the maps. Message 301 differs between the two, as its
    // variable has a German value.
    LoadForLanguage("EN");
    EXPECT_EQ(std::string(GetLocalizationMngr().GetEnumString(GetDocSourceFlagMap(), 2)), "Flatbed");
    EXPECT_EQ(std::string(GetLocalizationMngr().GetEnumString(GetStringIdentifierMap(), 301)),
              "https://www.example.com/drivers");
}

TEST_F(ShippedDataTest, GermanDataHasNoKeyTheEnglishLacks)
{
    const std::string english = scratch::PathOf("LUMBRA.DAT");
    const std::string german = scratch::PathOf("LUMBRAGR.DAT");
    const std::vector<std::string> englishSections = ini::SectionNames(english);
    // A set for quick membership checks. The comparison goes one way only: English may have more
    // keys, since a text the German data lacks falls back to its key.
    const std::set<std::string> known(englishSections.begin(), englishSections.end());
    for (const std::string& section : ini::SectionNames(german))
    {
        // Stops the test here, because without the English section every key below would be
        // reported as well.
        ASSERT_TRUE(known.count(section)) << section;
        const std::vector<std::string> englishKeys = ini::Keys(english, section);
        const std::set<std::string> keys(englishKeys.begin(), englishKeys.end());
        for (const std::string& key : ini::Keys(german, section))
            EXPECT_TRUE(keys.count(key)) << "[" << section << "] " << key;
    }
}

TEST_F(ShippedDataTest, PresetsUseEveryKeyWithValuesThatConvert)
{
    PreferencesStorage presets(scratch::PathOf("Presets.ini").c_str());
    std::vector<std::string> names;
    // Collects the names in the order of the file. Each is copied into a string, so the list does
    // not depend on the buffer behind the pointer, and returning true keeps the enumeration going.
    class Names : public ISectionNameEnumerator
    {
    public:
        explicit Names(std::vector<std::string>& out) : m_out(out) {}
        bool operator()(const char* name, uint32_t) override
        {
            m_out.emplace_back(name);
            return true;
        }

    private:
        std::vector<std::string>& m_out;
    } collect(names);
    ASSERT_TRUE(presets.EnumerateSectionNames(collect));
    EXPECT_GE(names.size(), 3u);
    // The order of the file matters: "Photo" has to stay the first section.
    EXPECT_EQ(names.front(), "Photo") << "the preset a deleted current favorite falls back to";
    std::set<uint32_t> modes;
    for (const std::string& name : names)
    {
        const char* section = name.c_str();
        ColorMode mode{};
        Resolution resolution{};
        RenderingIntent intent{};
        // "flag" and "number" are reused from key to key, so a range check has to stand directly
        // behind the load it belongs to.
        bool flag = false;
        int number = 0;
        EXPECT_TRUE(LoadValue(presets, section, "ColorMode", &mode)) << name;
        EXPECT_TRUE(LoadValue(presets, section, "Resolution", &resolution)) << name;
        EXPECT_TRUE(LoadValue(presets, section, "Descreen", &flag)) << name;
        EXPECT_TRUE(LoadValue(presets, section, "FR", &flag)) << name;
        EXPECT_TRUE(LoadValue(presets, section, "BR", &number)) << name;
        EXPECT_TRUE(number >= 0 && number <= 100) << name;
        EXPECT_TRUE(LoadValue(presets, section, "Contrast", &number)) << name;
        EXPECT_TRUE(number >= -100 && number <= 100) << name;
        EXPECT_TRUE(LoadValue(presets, section, "UseColorMatching", &flag)) << name;
        EXPECT_TRUE(LoadValue(presets, section, "RenderingIntent", &intent)) << name;
        // Gathered over all presets and checked after the loop, as no single preset can cover the
        // three color modes.
        modes.insert(mode);
        // Every preset has a display name of its own in both languages.
        EXPECT_TRUE(ConfigManager::HasPresetSection(section)) << name;
    }
    EXPECT_TRUE(modes.count(cmTrueColor) && modes.count(cm256grayBW) && modes.count(cmBiLevelBW))
        << "a photo, a document and a line-art preset";
    for (const char* dat : {"LUMBRA.DAT", "LUMBRAGR.DAT"})
        for (const std::string& name : names)
        {
            char text[256] = {};
            // Read straight from both files and not through the service, whose fallback to the key
            // would hide a missing name. For the preset "Photo" the key is "Pre-set: Photo".
            GetPrivateProfileStringA("Preset favorites", ("Pre-set: " + name).c_str(), "", text, sizeof(text),
                                     scratch::PathOf(dat).c_str());
            EXPECT_STRNE(text, "") << dat << ": " << name;
        }
}

TEST_F(ShippedDataTest, DefaultsNameTheProduct)
{
    // Taken from the source tree on purpose: the Defaults.ini in the scratch folder is written by
    // the test setup and names the test product.
    PreferencesStorage defaults(scratch::SourceDataPath("Defaults.ini").c_str());
    char name[256] = {};
    ASSERT_TRUE(defaults.GetString("PlugNPlay", "FullProductName", name, sizeof(name)));
    EXPECT_STREQ(name, "Ravur2 for Tessaro");
}
} // namespace
