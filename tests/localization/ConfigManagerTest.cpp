/*
 * Drives ConfigManager against the real per-user registry and a Presets.ini written for each test,
 * checking how named scan settings are stored, listed, loaded, chosen as current and deleted. The
 * fixture clears the product's registry keys and puts the preset file in place before a test, and
 * removes both afterwards. Favorites and the current name share one registry key: a favorite is a
 * value holding the record's bytes, and the key's unnamed value holds the current name. Presets
 * are INI sections laid over a record that the caller has already filled. RecordingList gathers
 * what the enumerations deliver, and SetRawValue plants data that ConfigManager itself would not
 * store.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../common/LogCapture.h"
#include "ConfigManager.h"
#include "ScratchModule.h"

namespace
{
// Collects what ConfigManager hands over; a null name is recorded as "<null>".
class RecordingList : public ConfigList
{
public:
    // The default of 1000 is far above the number of items in these tests, so only an explicit
    // argument cuts a list short.
    explicit RecordingList(size_t stopAfter = 1000) : m_stopAfter(stopAfter) {}
    // Returns false together with the last item it wants, which is still recorded. With stopAfter
    // 2 the first call gives 1 < 2 and goes on, the second gives 2 < 2 and stops.
    bool add_description(const char* name, uint32_t size) override
    {
        items.emplace_back(name != nullptr ? name : "<null>", size);
        return items.size() < m_stopAfter;
    }
    // The registry's order of values is its own; compare those lists sorted.
    std::vector<std::pair<std::string, uint32_t>> Sorted() const
    {
        // Sorts a copy, so items keeps the order of delivery for the test that checks it.
        auto sorted = items;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
    std::vector<std::pair<std::string, uint32_t>> items;

private:
    size_t m_stopAfter;
};

// "Photo" and "Document" hold well-formed values and each leaves out some keys. "Hostile" holds
// near misses such as a wrong case, a unit after the number or a trailing comment. "Empty" is a
// header without a key line.
const char kPresets[] = "[Photo]\r\nColorMode=TrueColor\r\nResolution=300\r\nDescreen=YES\r\n"
                        "[Document]\r\nColorMode=Gray256\r\nDescreen=NO\r\nFR=YES\r\nBR=20\r\nContrast=-15\r\n"
                        "UseColorMatching=YES\r\nRenderingIntent=Absolute\r\n"
                        "[Hostile]\r\nColorMode=truecolor\r\nResolution=300 dpi\r\nDescreen=yes\r\nFR=2\r\nBR=many\r\n"
                        "Contrast=\r\nUseColorMatching=0\r\nRenderingIntent=Perceptual ; a comment\r\n"
                        "[Empty]\r\n";

// The registry outlives the process, so the keys are deleted before a test as well as after it;
// favorites left by an aborted run would otherwise show up in the lists compared here.
class ConfigManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch::DeleteProductKeys();
        scratch::WriteFile("Presets.ini", kPresets);
    }
    void TearDown() override
    {
        scratch::DeleteProductKeys();
        scratch::RemoveFile("Presets.ini");
    }

    static std::string FavoritesKey() { return scratch::ProductKey() + "\\UserFavorites"; }
    // Writes straight to the favorites key, past the checks of ConfigManager. An empty name
    // addresses the unnamed value, which is the current name. For REG_SZ the caller counts the
    // terminator in size. Some tests call this before anything was saved and rely on it to create
    // the key.
    static void SetRawValue(const char* name, DWORD type, const void* data, DWORD size)
    {
        RegSetKeyValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, type, data, size);
    }
    // Keeps a failed read apart from an empty current name: the first gives "<unreadable>", the
    // second "".
    static std::string Current()
    {
        char name[256] = {};
        return ConfigManager::GetCurrent(name, sizeof(name)) ? name : "<unreadable>";
    }
    // A record unlike the default one in every field the presets touch.
    static ScanSettings Distinct()
    {
        ScanSettings record;
        record.colorMode = cmBiLevelBW;
        record.resolution = 150;
        record.descreen = -1;
        record.fringeRemoval = 0;
        record.backgroundLevel = 5;
        record.contrast[0] = 33;
        record.useColorMatching = 0;
        record.renderingIntent = riRelative;
        // No preset key names brightness or the color profile, so these two show whether loading a
        // preset disturbs other fields.
        record.brightness[2] = 17;
        std::strcpy(record.colorProfile, "sRGB Color Space Profile.icm");
        return record;
    }
};

TEST_F(ConfigManagerTest, SavedFavoritesAreListedLoadedAndDeleted)
{
    ScanSettings first = Distinct();
    ScanSettings second = Distinct();
    // The two records differ in this field alone, so loading the wrong favorite fails the
    // comparison below.
    second.resolution = 600;
    ASSERT_TRUE(ConfigManager::Save("First", &first));
    ASSERT_TRUE(ConfigManager::Save("Second", &second));
    ASSERT_TRUE(ConfigManager::Save(nullptr, &first));

    RecordingList list;
    EXPECT_TRUE(ConfigManager::EnumerateConfigs(&list));
    // 738 is the size in bytes of a stored ScanSettings record.
    EXPECT_EQ(list.Sorted(), (std::vector<std::pair<std::string, uint32_t>>{{"<null>", 738}, {"First", 738}, {"Second", 738}}));

    EXPECT_TRUE(ConfigManager::Exists("Second"));
    EXPECT_FALSE(ConfigManager::Exists("second")) << "names are compared with their case";
    EXPECT_TRUE(ConfigManager::Exists(nullptr));

    ScanSettings loaded;
    EXPECT_TRUE(ConfigManager::Load("Second", &loaded, nullptr));
    EXPECT_TRUE(loaded == second);
    EXPECT_TRUE(ConfigManager::Load(nullptr, &loaded, nullptr));
    EXPECT_TRUE(loaded == first);
    EXPECT_FALSE(ConfigManager::Load("Missing", &loaded, nullptr));
    // The empty name is no favorite, since the unnamed value is kept for the current name.
    EXPECT_FALSE(ConfigManager::Load("", &loaded, nullptr));

    EXPECT_TRUE(ConfigManager::Delete("First"));
    EXPECT_FALSE(ConfigManager::Exists("First"));
    // The value is already gone, so a second delete reports failure.
    EXPECT_FALSE(ConfigManager::Delete("First"));
    RecordingList after;
    ConfigManager::EnumerateConfigs(&after);
    EXPECT_EQ(after.Sorted(), (std::vector<std::pair<std::string, uint32_t>>{{"<null>", 738}, {"Second", 738}}));
}

// The value walk cannot return a name above 259 characters and ends there, so such a
// name would hide every favorite stored behind it.
TEST_F(ConfigManagerTest, ANameTheWalkCannotReturnIsNeverStored)
{
    LogCapture log;
    ScanSettings record = Distinct();
    // 259 characters is the longest name accepted and 260 the shortest one refused, so the pair
    // pins the limit from both sides.
    const std::string longest(259, 'n');
    const std::string tooLong(260, 'n');
    EXPECT_FALSE(ConfigManager::Save(tooLong.c_str(), &record));
    // Counted before the save with 5000 characters below, which is why exactly one line is
    // expected.
    EXPECT_EQ(log.Count("ConfigManager::Save: a name of more than 259 characters is refused"), 1u);
    EXPECT_FALSE(ConfigManager::Exists(tooLong.c_str()));
    EXPECT_FALSE(ConfigManager::Save(std::string(5000, 'x').c_str(), &record));
    ASSERT_TRUE(ConfigManager::Save(longest.c_str(), &record));
    ASSERT_TRUE(ConfigManager::Save("Behind", &record));

    RecordingList list;
    EXPECT_TRUE(ConfigManager::EnumerateConfigs(&list));
    // "Behind" sorts first because upper case letters compare below lower case ones.
    EXPECT_EQ(list.Sorted(), (std::vector<std::pair<std::string, uint32_t>>{{"Behind", 738}, {longest, 738}}));
    EXPECT_TRUE(ConfigManager::Exists("Behind"));
    EXPECT_TRUE(ConfigManager::Exists(longest.c_str()));
    EXPECT_TRUE(ConfigManager::SetCurrent("Behind"));
}

TEST_F(ConfigManagerTest, EnumerationStopsWhenTheListSaysSo)
{
    ScanSettings record;
    for (const char* name : {"A", "B", "C"})
        ConfigManager::Save(name, &record);
    // With three favorites stored, the list refuses more at the second; the enumeration then
    // returns false and does not deliver the third.
    RecordingList list(2);
    EXPECT_FALSE(ConfigManager::EnumerateConfigs(&list));
    EXPECT_EQ(list.items.size(), 2u);

    scratch::DeleteProductKeys();
    RecordingList none;
    EXPECT_TRUE(ConfigManager::EnumerateConfigs(&none)) << "no key is no failure";
    EXPECT_TRUE(none.items.empty());
    // Stays null when the open fails as expected, so the key is closed only if it was opened after
    // all.
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, FavoritesKey().c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
        << "reading creates no key";
    if (key != nullptr)
        RegCloseKey(key);
}

TEST_F(ConfigManagerTest, CurrentFavoriteMustExist)
{
    ScanSettings record;
    ConfigManager::Save("Mine", &record);
    EXPECT_TRUE(ConfigManager::SetCurrent("Mine"));
    EXPECT_EQ(Current(), "Mine");
    // A name can become current if it is a stored favorite or a preset section with key lines;
    // this one is neither.
    EXPECT_FALSE(ConfigManager::SetCurrent("Nobody"));
    EXPECT_EQ(Current(), "Mine") << "a refused name leaves the current one";
    EXPECT_FALSE(ConfigManager::SetCurrent("Empty")) << "a preset without lines does not count";
    EXPECT_TRUE(ConfigManager::SetCurrent("Photo"));
    EXPECT_EQ(Current(), "Photo");
    EXPECT_TRUE(ConfigManager::IsCurrent("Photo"));
    EXPECT_FALSE(ConfigManager::IsCurrent("photo"));
    EXPECT_FALSE(ConfigManager::IsCurrent(nullptr));
    // Null is refused, whereas the empty string is accepted and clears the current name.
    EXPECT_FALSE(ConfigManager::SetCurrent(nullptr));
    EXPECT_TRUE(ConfigManager::SetCurrent(""));
    EXPECT_EQ(Current(), "");

    bool isCurrent = true;
    ConfigManager::SetCurrent("Mine");
    EXPECT_TRUE(ConfigManager::Load("Mine", &record, &isCurrent));
    EXPECT_TRUE(isCurrent);
    // The flag still holds true from the load above, so LoadPreset has to write false itself:
    // "Mine" is current, not "Photo".
    EXPECT_TRUE(ConfigManager::LoadPreset("Photo", &record, &isCurrent));
    EXPECT_FALSE(isCurrent);
}

TEST_F(ConfigManagerTest, CorruptCurrentValueReadsAsNone)
{
    ScanSettings record;
    ConfigManager::Save("Mine", &record);
    const DWORD number = 1;
    // The unnamed value now holds a number instead of a string. GetCurrent fails on it, and
    // IsCurrent and LoadCurrent fail with it.
    SetRawValue("", REG_DWORD, &number, sizeof(number));
    char name[256];
    EXPECT_FALSE(ConfigManager::GetCurrent(name, sizeof(name)));
    EXPECT_FALSE(ConfigManager::IsCurrent("Mine"));
    EXPECT_FALSE(ConfigManager::LoadCurrent(&record));

    const std::string longName(300, 'n');
    // 300 characters and the terminator make 301 bytes, more than the 256 of the buffer.
    SetRawValue("", REG_SZ, longName.c_str(), static_cast<DWORD>(longName.size() + 1));
    EXPECT_FALSE(ConfigManager::GetCurrent(name, sizeof(name))) << "a name that does not fit";
    char tiny[4];
    // "Mine" takes 5 bytes with its terminator, one more than tiny has.
    SetRawValue("", REG_SZ, "Mine", 5);
    EXPECT_FALSE(ConfigManager::GetCurrent(tiny, sizeof(tiny)));
    EXPECT_FALSE(ConfigManager::GetCurrent(nullptr, 10));
}

TEST_F(ConfigManagerTest, AnUnreadableCurrentValueLeavesAnEmptyName)
{
    ScanSettings record;
    ConfigManager::Save("Mine", &record);
    // Exactly as long as the buffer size passed below, so copying it whole would leave no room for
    // a terminator.
    const std::string unterminated(256, 'M');
    struct Case
    {
        const char* what;
        DWORD type;
        std::string data;
        // The buffer size told to GetCurrent, not the size of the data. It must stay below the 300
        // bytes of the real array, because the byte at this index is checked afterwards.
        uint32_t size;
    };
    // The data is written with std::string::size(), so no terminator is stored. The number
    // consists of four bytes that read as "MMMM", which would pass for a name if the type were
    // ignored.
    const Case cases[] = {
        {"binary bytes that fill the buffer", REG_BINARY, unterminated, 256},
        {"a name without a terminator", REG_BINARY, "Mine", 256},
        {"a number", REG_DWORD, std::string(4, '\x4D'), 256},
        {"a name longer than the buffer", REG_SZ, "Mine", 4},
    };
    for (const Case& c : cases)
    {
        SetRawValue("", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
        char name[300];
        // The filler makes both checks meaningful: the first byte must have become a terminator,
        // and the byte just past the stated size must still be '#'.
        std::memset(name, '#', sizeof(name));
        EXPECT_FALSE(ConfigManager::GetCurrent(name, c.size)) << c.what;
        EXPECT_EQ(name[0], '\0') << c.what;
        EXPECT_EQ(name[c.size], '#') << c.what << ": nothing written past the buffer";
    }
}

TEST_F(ConfigManagerTest, AnEmptyNameNeitherOverwritesNorDeletesTheCurrentName)
{
    ScanSettings record;
    ConfigManager::Save("Mine", &record);
    ConfigManager::SetCurrent("Mine");
    // Storing under the empty name would put a record into the unnamed value and destroy the
    // current name.
    EXPECT_FALSE(ConfigManager::Save("", &record));
    EXPECT_EQ(Current(), "Mine");
    EXPECT_FALSE(ConfigManager::Delete(""));
    EXPECT_EQ(Current(), "Mine");

    // Even while the current name is empty, deleting "" keeps it and makes nothing current.
    ConfigManager::SetCurrent("");
    EXPECT_FALSE(ConfigManager::Delete(""));
    EXPECT_EQ(Current(), "");
    EXPECT_TRUE(ConfigManager::Exists("Mine"));
}

TEST_F(ConfigManagerTest, DeletingTheCurrentFavoriteMakesPhotoCurrent)
{
    ScanSettings record;
    ConfigManager::Save("Mine", &record);
    ConfigManager::SetCurrent("Mine");
    // Deleting the current favorite would leave a name that leads nowhere, so Delete makes the
    // "Photo" preset current in its place.
    EXPECT_TRUE(ConfigManager::Delete("Mine"));
    EXPECT_EQ(Current(), "Photo");
    EXPECT_FALSE(ConfigManager::Exists("Mine"));

    // Without a "Photo" to fall back on, the old name stays and names nothing.
    scratch::RemoveFile("Presets.ini");
    ConfigManager::Save("Other", &record);
    ConfigManager::SetCurrent("Other");
    EXPECT_TRUE(ConfigManager::Delete("Other"));
    EXPECT_EQ(Current(), "Other");
}

TEST_F(ConfigManagerTest, PresetsAreAppliedKeyByKeyOverARecord)
{
    struct Case
    {
        const char* preset;
        uint32_t colorMode;
        uint32_t resolution;
        int32_t descreen;
        uint8_t fringeRemoval;
        int32_t backgroundLevel;
        int32_t contrast;
        uint8_t useColorMatching;
        uint32_t renderingIntent;
    };
    // Each case starts from this record, so an expected value equal to it means the key was
    // missing or did not convert. "Photo" sets color mode, resolution and descreen (-1 becomes 37)
    // and leaves fringe removal 0, background 5 and contrast 33 alone.
    const ScanSettings base = Distinct();
    const Case cases[] = {
        {"Photo", cmTrueColor, 300, 37, 0, 5, 33, 0, riRelative},
        {"Document", cm256grayBW, 150, -1, 1, 20, -15, 1, riAbsolute},
        // Every key of this preset fails its conversion except the number 2 and 0 for the
        // two booleans; the rest keeps the record's values.
        {"Hostile", cmBiLevelBW, 150, -1, 1, 5, 33, 0, riRelative},
        {"Empty", cmBiLevelBW, 150, -1, 0, 5, 33, 0, riRelative},
        {"Nonexistent", cmBiLevelBW, 150, -1, 0, 5, 33, 0, riRelative},
    };
    for (const Case& c : cases)
    {
        ScanSettings record = base;
        // A section that is empty or does not exist still counts as loaded and changes nothing;
        // only a null name or a null record makes LoadPreset fail, as checked at the end.
        EXPECT_TRUE(ConfigManager::LoadPreset(c.preset, &record, nullptr)) << c.preset;
        EXPECT_EQ(record.colorMode, c.colorMode) << c.preset;
        EXPECT_EQ(record.resolution, c.resolution) << c.preset;
        EXPECT_EQ(record.descreen, c.descreen) << c.preset;
        EXPECT_EQ(record.fringeRemoval, c.fringeRemoval) << c.preset;
        EXPECT_EQ(record.backgroundLevel, c.backgroundLevel) << c.preset;
        EXPECT_EQ(record.contrast[0], c.contrast) << c.preset;
        EXPECT_EQ(record.useColorMatching, c.useColorMatching) << c.preset;
        EXPECT_EQ(record.renderingIntent, c.renderingIntent) << c.preset;
        // Fields no preset key names stay as they were.
        ScanSettings others = record;
        // Putting the eight preset fields back to their base values leaves a copy that must equal
        // the base as a whole, so a change to any other compared field shows up.
        others.colorMode = base.colorMode;
        others.resolution = base.resolution;
        others.descreen = base.descreen;
        others.fringeRemoval = base.fringeRemoval;
        others.backgroundLevel = base.backgroundLevel;
        others.contrast[0] = base.contrast[0];
        others.useColorMatching = base.useColorMatching;
        others.renderingIntent = base.renderingIntent;
        EXPECT_TRUE(others == base) << c.preset;
    }
    ScanSettings record;
    EXPECT_FALSE(ConfigManager::LoadPreset(nullptr, &record, nullptr));
    EXPECT_FALSE(ConfigManager::LoadPreset("Photo", nullptr, nullptr));
}

TEST_F(ConfigManagerTest, DescreenTurnsOffOnlyWhenThePresetSaysSo)
{
    struct Case
    {
        const char* preset;
        int32_t descreen;
    };
    // "Document" says NO, "Photo" YES, "Hostile" a word that is no boolean, "Empty" nothing.
    const Case cases[] = {{"Document", -1}, {"Photo", 37}, {"Hostile", 36}, {"Empty", 36}};
    for (const Case& c : cases)
    {
        ScanSettings record = Distinct();
        // 36 is neither of the values a preset writes here, 37 for YES and -1 for NO. Starting
        // from the -1 of Distinct() would make NO look the same as a key that was not applied.
        record.descreen = 36;
        EXPECT_TRUE(ConfigManager::LoadPreset(c.preset, &record, nullptr)) << c.preset;
        EXPECT_EQ(record.descreen, c.descreen) << c.preset;
    }
}

TEST_F(ConfigManagerTest, PresetSectionsInFileOrder)
{
    RecordingList list;
    EXPECT_TRUE(ConfigManager::PresetEnumerate(&list));
    // The number passed with a preset is the length of its name, 5 for "Photo" and 8 for
    // "Document", not a record size. The unsorted items are compared because the file's order
    // counts.
    EXPECT_EQ(list.items, (std::vector<std::pair<std::string, uint32_t>>{
                              {"Photo", 5}, {"Document", 8}, {"Hostile", 7}, {"Empty", 5}}));
    // Preset names are matched without regard to case, unlike the names given to Exists and
    // IsCurrent.
    EXPECT_TRUE(ConfigManager::IsPreset("photo"));
    EXPECT_TRUE(ConfigManager::IsPreset("Empty"));
    // "Empty" is a preset by its header, yet it has no key lines; SetCurrent refuses it for the
    // same lack.
    EXPECT_FALSE(ConfigManager::HasPresetSection("Empty"));
    EXPECT_TRUE(ConfigManager::HasPresetSection("Photo"));
    EXPECT_FALSE(ConfigManager::IsPreset("Missing"));
    EXPECT_FALSE(ConfigManager::IsPreset(nullptr));

    scratch::RemoveFile("Presets.ini");
    RecordingList none;
    // A missing preset file counts as an empty list, not as a failure.
    EXPECT_TRUE(ConfigManager::PresetEnumerate(&none));
    EXPECT_TRUE(none.items.empty());
    EXPECT_FALSE(ConfigManager::IsPreset("Photo"));
}

TEST_F(ConfigManagerTest, PresetWinsOverAUserFavoriteOfTheSameName)
{
    ScanSettings stored = Distinct();
    // This mode differs from the preset's true color and from the bilevel mode of Distinct(), so
    // the result tells whether it came from the preset, the registry or the untouched record.
    stored.colorMode = cm256color;
    ConfigManager::Save("Photo", &stored);
    ConfigManager::SetCurrent("Photo");
    ScanSettings record = Distinct();
    EXPECT_TRUE(ConfigManager::LoadCurrent(&record));
    EXPECT_EQ(record.colorMode, static_cast<uint32_t>(cmTrueColor)) << "the preset, not the stored value";
    EXPECT_EQ(record.descreen, 37);

    ConfigManager::Save("Mine", &stored);
    // No preset bears this name, so LoadCurrent falls through to the stored favorite and replaces
    // the whole record.
    ConfigManager::SetCurrent("Mine");
    record = Distinct();
    EXPECT_TRUE(ConfigManager::LoadCurrent(&record));
    EXPECT_TRUE(record == stored);
}

TEST_F(ConfigManagerTest, StoredValuesOfAnotherSizeOrType)
{
    const ScanSettings base = Distinct();
    // 38 bytes short of the 738 of a record, so the tail of the record must survive the load.
    std::vector<unsigned char> shorter(700, 0xAB);
    SetRawValue("Short", REG_BINARY, shorter.data(), static_cast<DWORD>(shorter.size()));
    ScanSettings record = base;
    LogCapture log;
    EXPECT_TRUE(ConfigManager::Load("Short", &record, nullptr));
    EXPECT_EQ(log.Count("ConfigManager::Load: favorite <Short> holds 700 bytes instead of 738"), 1u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    const auto* original = reinterpret_cast<const unsigned char*>(&base);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 700), shorter) << "the stored bytes over the record";
    EXPECT_EQ(std::memcmp(bytes + 700, original + 700, sizeof(ScanSettings) - 700), 0) << "the rest as it was";

    std::vector<unsigned char> longer(800, 0xCD);
    SetRawValue("Long", REG_BINARY, longer.data(), static_cast<DWORD>(longer.size()));
    // The short favorite has overwritten the record, so it is reset before checking that a refused
    // value leaves it alone.
    record = base;
    EXPECT_FALSE(ConfigManager::Load("Long", &record, nullptr));
    EXPECT_EQ(log.Count("ConfigManager::Load: favorite <Long> is no record, not loaded"), 1u);
    EXPECT_EQ(std::memcmp(&record, &base, sizeof(ScanSettings)), 0) << "a value that does not fit changes nothing";

    // 12 characters and the terminator give the 13 bytes that the list reports at the end.
    SetRawValue("Text", REG_SZ, "not a record", 13);
    EXPECT_FALSE(ConfigManager::Load("Text", &record, nullptr));
    EXPECT_EQ(log.Count("ConfigManager::Load: favorite <Text> is no record, not loaded"), 1u);
    EXPECT_EQ(std::memcmp(&record, &base, sizeof(ScanSettings)), 0);

    // A favorite that is not stored at all is a plain registry failure: no line of its own.
    EXPECT_FALSE(ConfigManager::Load("Missing", &record, nullptr));
    // The three lines are those for "Short", "Long" and "Text"; the shorter search text matches
    // them all, and "Missing" must not add a fourth.
    EXPECT_EQ(log.Count("ConfigManager::Load"), 3u);

    // The list gets every value with its own size; the favorites manager judges them.
    RecordingList list;
    ConfigManager::EnumerateConfigs(&list);
    EXPECT_EQ(list.Sorted(), (std::vector<std::pair<std::string, uint32_t>>{{"Long", 800}, {"Short", 700}, {"Text", 13}}));
}
} // namespace
