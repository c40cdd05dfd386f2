/*
 * Pins the tables that translate numeric settings into text keys: their contents, their order and
 * the way they are searched. A single table of expected rows, MapCases, serves two tests: one
 * compares each map's name and entries with its row, the other uses the order of the rows as the
 * expected order of registration. The remaining tests look up single values and check how the end
 * of a list is recognized, the last with small maps built on the spot. A change to a map's values,
 * keys or order therefore needs the same change here.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EnumMap.h"

namespace
{
using Entries = std::vector<std::pair<int, std::string>>;

// Walks the list as its users do, up to the entry that IsEnd accepts. That terminator is not
// copied, so the expected rows leave it out. A null map must be ruled out by the caller.
Entries EntriesOf(const EnumMap* map)
{
    Entries entries;
    for (const EnumMapEntry* entry = map->entries; !EnumMap::IsEnd(entry); ++entry)
        entries.emplace_back(entry->id, entry->key);
    return entries;
}

// One expected map. The accessor is kept instead of its result, so that a test can call it twice
// and compare the pointers.
struct MapCase
{
    const EnumMap* (*accessor)();
    // Both the name expected inside the map and the label in failure messages.
    const char* name;
    Entries entries;
};

// The values, keys and list order the dialogs show, one row per map.
const std::vector<MapCase>& MapCases()
{
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. The order of the rows carries meaning too: it must match the order of
    // GetRegisteredEnumMaps. Within a row the entries follow the list and not the numbers, as in
    // Rotate with 0, 3, 1, 2.
    static const std::vector<MapCase> cases = {
        {GetResolutionMap,
         "Resolution",
         {{75, "75 dpi"},
          {100, "100 dpi"},
          {150, "150 dpi"},
          {200, "200 dpi"},
          {250, "250 dpi"},
          {300, "300 dpi"},
          {350, "350 dpi"},
          {400, "400 dpi"},
          {600, "600 dpi"},
          {1200, "1200 dpi"},
          {2400, "2400 dpi"},
          {4800, "4800 dpi"},
          {9600, "9600 dpi"},
          {19200, "19200 dpi"}}},
        {GetColorModeMap,
         "ColorMode",
         {{1, "Lineart, B/W"}, {2, "Halftone, B/W"}, {3, "Gray 256 scales"}, {4, "True Color, RGB"}, {5, "256 Colors"}}},
        {GetPaperMap,
         "Paper",
         {{0, "A4"},
          {1, "A4 (Rotated)"},
          {2, "Letter"},
          {3, "Letter (Rotated)"},
          {4, "Statement"},
          {5, "Statement (Rotated)"},
          {6, "Executive"},
          {7, "Executive (Rotated)"},
          {8, "A5"},
          {9, "A5 (Rotated)"},
          {10, "B5 (JIS)"},
          {11, "B5 (JIS) (Rotated)"},
          {12, "Legal"},
          {13, "Legal (Rotated)"},
          {14, "Folio"},
          {15, "Folio (Rotated)"},
          {16, "A3"},
          {17, "A3 (Rotated)"},
          {18, "B4"},
          {19, "B4 (Rotated)"},
          {20, "Ledger"},
          {21, "Ledger (Rotated)"},
          {100, "Custom"}}},
        {GetRotateMap, "Rotate", {{0, "None"}, {3, "90 CCW"}, {1, "90 CW"}, {2, "180"}}},
        {GetSummaryFieldsMap,
         "SummaryFields",
         {{0, "Image Type: %s"},
          {4, "Size: %s %s"},
          {5, "Resolution: %s"},
          {6, "Document Size: %s (%s x %s %s)"},
          {7, "Document Source: %s"}}},
        {GetUnitMap, "Unit", {{1, "Cm"}, {2, "Mm"}, {3, "Inch"}, {5, "Pixel"}, {6, "Point"}, {4, "Pica"}}},
        {GetSizeUnitMap, "SizeUnit", {{0, "B"}, {1, "KB"}, {2, "MB"}, {3, "GB"}}},
        {GetSummaryColorModeMap,
         "SummaryColorMode",
         {{4, "True Color 24bit RGB"},
          {5, "256 Color 8bit"},
          {3, "256 Grayscale 8bit"},
          {1, "Lineart B/W 1bit"},
          {2, "Halftone B/W 1bit"}}},
        {GetSummaryResolutionMap,
         "SummaryResolution",
         {{75, "75dpi"},
          {100, "100dpi"},
          {150, "150dpi"},
          {200, "200dpi"},
          {250, "250dpi"},
          {300, "300dpi"},
          {350, "350dpi"},
          {400, "400dpi"},
          {600, "600dpi"},
          {1200, "1200dpi"},
          {2400, "2400dpi"},
          {4800, "4800dpi"},
          {9600, "9600dpi"},
          {19200, "19200dpi"}}},
        {GetRenderingIntentMap, "RenderingIntent", {{0, "Perceptual"}, {1, "Relative"}, {2, "Saturation"}, {3, "Absolute"}}},
        {GetColorChannelMap,
         "ColorChannel",
         {{0, "Gray"}, {1, "Red"}, {2, "Green"}, {3, "Blue"}, {4, "RGB"}, {5, "B/W"}}},
        {GetDocSourceFlagMap, "DocSourceFlag", {{1, "ADF"}, {2, "Flatbed"}, {4, "Auto"}, {24, "ADF Duplex"}}},
        {GetStringIdentifierMap,
         "StringIdentifier",
         {{1, "NoPaper"},
          {2, "CoverOpen"},
          {3, "PaperJam"},
          {4, "ScannerBusy"},
          {5, "ScannerLocked"},
          {6, "Error"},
          {7, "NoMemory"},
          {8, "BigFile"},
          {20, "NoDiskSpace"},
          {9, "SecurityError"},
          {11, "Preparing"},
          {12, "Warming"},
          {13, "Scanning"},
          {14, "Reading"},
          {15, "Transfering"},
          {16, "NotRespond"},
          {17, "NotRespondNW"},
          {18, "Connecting"},
          {19, "StartingPage"},
          {21, "StartFromScanner"},
          {23, "InvalidUserId"},
          {24, "InvalidUserPassword"},
          {25, "AuthenticationError"},
          {26, "UserIdOrPasswordIsEmpty"},
          {27, "NoPermission"},
          {28, "NoPagesAccount"},
          {22, "MWRModelChanged"},
          {100, "ErrorCaption"},
          {101, "QuestionCaption"},
          {202, "FavoriteNameNoValid"},
          {200, "FavoriteIsNotSelected"},
          {203, "FavoriteRename"},
          {300, "WebSite_url"},
          {301, "DriverUpdate_url"},
          {206, "FavoriteReservedName"},
          {207, "FavoriteSureToDelete"},
          {400, "WrongLoginPasswordInput"}}},
        {GetTransparencyTypeMap, "TransparencyType", {{0, "None"}, {1, "Always"}, {2, "Auto"}}},
    };
    return cases;
}

TEST(EnumMap, EveryMapHoldsItsValuesAndKeysInListOrder)
{
    for (const MapCase& c : MapCases())
    {
        // The assertion that follows ends the test on a null map, because the later checks read
        // through the pointer.
        const EnumMap* map = c.accessor();
        ASSERT_NE(map, nullptr) << c.name;
        EXPECT_STREQ(map->name, c.name);
        // Comparing whole vectors catches a missing, extra or reordered entry as well as a changed
        // key.
        EXPECT_EQ(EntriesOf(map), c.entries) << c.name;
        EXPECT_EQ(c.accessor(), map) << c.name << ": one map per process";
    }
}

TEST(EnumMap, RegisteredInTheModulesOrder)
{
    int count = 0;
    const EnumMap* const* maps = GetRegisteredEnumMaps(&count);
    // Has to be an assertion: the loop indexes both lists up to count, and a larger count would
    // read past the end of the expected rows.
    ASSERT_EQ(count, static_cast<int>(MapCases().size()));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(maps[i], MapCases()[i].accessor()) << "position " << i;
}

TEST(EnumMap, GetKeyFindsTheFirstEntryOfAValue)
{
    struct Case
    {
        const EnumMap* map;
        int value;
        const char* key; // null: the map has no such value
    };
    // A value must match an entry exactly; bits are not tested one by one. The duplex entry 24 is
    // 8 + 16 and is found as a whole, while 8 and 16 alone give null. Gaps such as resolution 1000
    // also give null, not the nearest entry.
    const Case cases[] = {
        {GetRotateMap(), 3, "90 CCW"},
        {GetRotateMap(), 4, nullptr},
        {GetDocSourceFlagMap(), 24, "ADF Duplex"},
        {GetDocSourceFlagMap(), 8, nullptr}, // one duplex flag alone
        {GetDocSourceFlagMap(), 16, nullptr},
        {GetResolutionMap(), 1000, nullptr},
        {GetResolutionMap(), 19200, "19200 dpi"},
        {GetUnitMap(), 4, "Pica"},
        {GetStringIdentifierMap(), 10, nullptr}, // message 10 is not in the map
        {GetStringIdentifierMap(), 400, "WrongLoginPasswordInput"},
        {GetPaperMap(), -1, nullptr},
        {GetColorChannelMap(), 5, "B/W"},
    };
    for (const Case& c : cases)
    {
        const char* key = c.map->GetKey(c.value);
        // A missing value is reported as a null pointer and not as an empty string, so it needs a
        // pointer comparison of its own.
        if (c.key == nullptr)
            EXPECT_EQ(key, nullptr) << c.map->name << " " << c.value;
        else
            EXPECT_STREQ(key, c.key) << c.map->name << " " << c.value;
    }
}

TEST(EnumMap, OnlyMinusOneWithoutKeyEndsAList)
{
    // The second entry has the value -1 but also a key, so it is ordinary data. Looking up 3 has
    // to walk past it, and a list that ended on -1 alone would lose "three".
    const EnumMapEntry entries[] = {{7, "seven"}, {-1, "minus one"}, {3, "three"}, {-1, nullptr}};
    // The map only points at the array, so the entries must outlive it.
    const EnumMap map{"Test", entries};
    EXPECT_STREQ(map.GetKey(-1), "minus one");
    EXPECT_STREQ(map.GetKey(3), "three");
    // A null entry pointer counts as an end too, so a walk over a missing list stops at once.
    EXPECT_TRUE(EnumMap::IsEnd(nullptr));
    EXPECT_TRUE(EnumMap::IsEnd(&entries[3]));
    EXPECT_FALSE(EnumMap::IsEnd(&entries[1]));

    const EnumMapEntry empty[] = {{-1, nullptr}};
    const EnumMap none{"Empty", empty};
    // The terminator itself has the value -1, so the end has to be tested before the value is
    // compared; otherwise it would count as a match.
    EXPECT_EQ(none.GetKey(-1), nullptr);
}
} // namespace
