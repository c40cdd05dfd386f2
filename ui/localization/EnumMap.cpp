/*
 * Turns numeric values into text keys through constant tables, one table for each kind of value. A
 * map pairs a table with a name, and callers reach it through its own getter or through the array
 * that lists the maps. A lookup walks from the first entry to a shared end marker; the tables
 * carry no length, so a table without the marker would be read past its end. Lookups only read, so
 * they can run in any order and from several threads at once.
 */
#include "EnumMap.h"

// The maps are constant data: the entries never change after load, so there is nothing to
// build on first use and no order of static construction to worry about.

bool EnumMap::IsEnd(const EnumMapEntry* entry)
{
    // The null test comes first because the other two read through the pointer. Both fields must
    // match, so an entry with id -1 stays usable as long as it has a key.
    return entry == nullptr || (entry->id == -1 && entry->key == nullptr);
}

const char* EnumMap::GetKey(int value) const
{
    // A map whose `entries` is null ends the walk at once and gives null, like an empty table.
    for (const EnumMapEntry* entry = entries; !IsEnd(entry); ++entry)
    {
        // The tables are not sorted by id, so a miss is known only at the end marker. In the
        // rotation table, GetKey(3) passes id 0 and returns "90 CCW" from the second entry.
        if (entry->id == value)
            return entry->key;
    }
    return nullptr;
}

namespace
{
// Must stay the last element of each table: entries placed behind it would never be found.
constexpr EnumMapEntry kEnd{-1, nullptr};

// The id is the resolution itself and only an exact one matches: 300 gives "300 dpi", 500 gives
// null.
constexpr EnumMapEntry kResolution[] = {
    {75, "75 dpi"},     {100, "100 dpi"},   {150, "150 dpi"},   {200, "200 dpi"},     {250, "250 dpi"},
    {300, "300 dpi"},   {350, "350 dpi"},   {400, "400 dpi"},   {600, "600 dpi"},     {1200, "1200 dpi"},
    {2400, "2400 dpi"}, {4800, "4800 dpi"}, {9600, "9600 dpi"}, {19200, "19200 dpi"}, kEnd,
};

constexpr EnumMapEntry kColorMode[] = {
    {1, "Lineart, B/W"}, {2, "Halftone, B/W"}, {3, "Gray 256 scales"}, {4, "True Color, RGB"}, {5, "256 Colors"},
    kEnd,
};

// From 0 to 21 an even id is the upright sheet and the next odd id the same sheet rotated, as with
// 16 "A3" and 17 "A3 (Rotated)". "Custom" stands outside these pairs.
constexpr EnumMapEntry kPaper[] = {
    {0, "A4"},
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
    {100, "Custom"},
    kEnd,
};

constexpr EnumMapEntry kRotate[] = {
    {0, "None"}, {3, "90 CCW"}, {1, "90 CW"}, {2, "180"}, kEnd,
};

// These keys are printf-style patterns, so a caller must pass as many strings as there are %s: one
// for id 5, four for id 6. Ids 1 to 3 have no entry and give null.
constexpr EnumMapEntry kSummaryFields[] = {
    {0, "Image Type: %s"},
    {4, "Size: %s %s"},
    {5, "Resolution: %s"},
    {6, "Document Size: %s (%s x %s %s)"},
    {7, "Document Source: %s"},
    kEnd,
};

constexpr EnumMapEntry kUnit[] = {
    {1, "Cm"}, {2, "Mm"}, {3, "Inch"}, {5, "Pixel"}, {6, "Point"}, {4, "Pica"}, kEnd,
};

constexpr EnumMapEntry kSizeUnit[] = {
    {0, "B"}, {1, "KB"}, {2, "MB"}, {3, "GB"}, kEnd,
};

// Same ids as kColorMode but other wording and order, so the two must gain or lose a mode
// together.
constexpr EnumMapEntry kSummaryColorMode[] = {
    {4, "True Color 24bit RGB"}, {5, "256 Color 8bit"},    {3, "256 Grayscale 8bit"},
    {1, "Lineart B/W 1bit"},     {2, "Halftone B/W 1bit"}, kEnd,
};

constexpr EnumMapEntry kSummaryResolution[] = {
    {75, "75dpi"},     {100, "100dpi"},   {150, "150dpi"},   {200, "200dpi"},     {250, "250dpi"},
    {300, "300dpi"},   {350, "350dpi"},   {400, "400dpi"},   {600, "600dpi"},     {1200, "1200dpi"},
    {2400, "2400dpi"}, {4800, "4800dpi"}, {9600, "9600dpi"}, {19200, "19200dpi"}, kEnd,
};

constexpr EnumMapEntry kRenderingIntent[] = {
    {0, "Perceptual"}, {1, "Relative"}, {2, "Saturation"}, {3, "Absolute"}, kEnd,
};

constexpr EnumMapEntry kColorChannel[] = {
    {0, "Gray"}, {1, "Red"}, {2, "Green"}, {3, "Blue"}, {4, "RGB"}, {5, "B/W"}, kEnd,
};

// Ids are compared whole, not bit by bit: 24 finds "ADF Duplex", while 3 (1 | 2) finds nothing.
constexpr EnumMapEntry kDocSourceFlag[] = {
    {1, "ADF"}, {2, "Flatbed"}, {4, "Auto"}, {24, "ADF Duplex"}, kEnd,
};

// Message keys, not English texts: the messages themselves live only in the language data.
constexpr EnumMapEntry kStringIdentifier[] = {
    {1, "NoPaper"},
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
    {400, "WrongLoginPasswordInput"},
    kEnd,
};

constexpr EnumMapEntry kTransparencyType[] = {
    {0, "None"}, {1, "Always"}, {2, "Auto"}, kEnd,
};

constexpr EnumMap kResolutionMap{"Resolution", kResolution};
constexpr EnumMap kColorModeMap{"ColorMode", kColorMode};
constexpr EnumMap kPaperMap{"Paper", kPaper};
constexpr EnumMap kRotateMap{"Rotate", kRotate};
constexpr EnumMap kSummaryFieldsMap{"SummaryFields", kSummaryFields};
constexpr EnumMap kUnitMap{"Unit", kUnit};
constexpr EnumMap kSizeUnitMap{"SizeUnit", kSizeUnit};
constexpr EnumMap kSummaryColorModeMap{"SummaryColorMode", kSummaryColorMode};
constexpr EnumMap kSummaryResolutionMap{"SummaryResolution", kSummaryResolution};
constexpr EnumMap kRenderingIntentMap{"RenderingIntent", kRenderingIntent};
constexpr EnumMap kColorChannelMap{"ColorChannel", kColorChannel};
constexpr EnumMap kDocSourceFlagMap{"DocSourceFlag", kDocSourceFlag};
constexpr EnumMap kStringIdentifierMap{"StringIdentifier", kStringIdentifier};
constexpr EnumMap kTransparencyTypeMap{"TransparencyType", kTransparencyType};

// A new map must be added here as well as given a getter, or walking this array will miss it.
constexpr const EnumMap* kRegistered[] = {
    &kResolutionMap,       &kColorModeMap,        &kPaperMap,      &kRotateMap,
    &kSummaryFieldsMap,    &kUnitMap,             &kSizeUnitMap,   &kSummaryColorModeMap,
    &kSummaryResolutionMap, &kRenderingIntentMap, &kColorChannelMap, &kDocSourceFlagMap,
    &kStringIdentifierMap, &kTransparencyTypeMap,
};
} // namespace

// The getters return addresses of static objects: never null, the same at each call, and not to be
// freed.
const EnumMap* GetResolutionMap() { return &kResolutionMap; }
const EnumMap* GetColorModeMap() { return &kColorModeMap; }
const EnumMap* GetPaperMap() { return &kPaperMap; }
const EnumMap* GetRotateMap() { return &kRotateMap; }
const EnumMap* GetSummaryFieldsMap() { return &kSummaryFieldsMap; }
const EnumMap* GetUnitMap() { return &kUnitMap; }
const EnumMap* GetSizeUnitMap() { return &kSizeUnitMap; }
const EnumMap* GetSummaryColorModeMap() { return &kSummaryColorModeMap; }
const EnumMap* GetSummaryResolutionMap() { return &kSummaryResolutionMap; }
const EnumMap* GetRenderingIntentMap() { return &kRenderingIntentMap; }
const EnumMap* GetColorChannelMap() { return &kColorChannelMap; }
const EnumMap* GetDocSourceFlagMap() { return &kDocSourceFlagMap; }
const EnumMap* GetStringIdentifierMap() { return &kStringIdentifierMap; }
const EnumMap* GetTransparencyTypeMap() { return &kTransparencyTypeMap; }

const EnumMap* const* GetRegisteredEnumMaps(int* count)
{
    // The array has no end marker, so a caller that passes null for `count` must know its length
    // by other means.
    if (count != nullptr)
        *count = static_cast<int>(sizeof(kRegistered) / sizeof(kRegistered[0]));
    return kRegistered;
}
