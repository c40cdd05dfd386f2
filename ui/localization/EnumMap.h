#pragma once

#include <cstdint>

// An enumeration-name map: the values a list or label shows, each with its English key.
// The map's name is the section of the language data that holds the translated text of
// every key, so a value reaches the user as CLocalizationMngr::GetEnumString (map, value).
// The entry order is the order in which lists show the values.

struct EnumMapEntry
{
    int32_t id;
    const char* key;
};

struct EnumMap
{
    const char* name;
    const EnumMapEntry* entries; // ended by {-1, nullptr}

    // The key of the first entry whose id is `value`, or null when the map has none.
    const char* GetKey(int value) const;

    // True for a null entry or the end marker {-1, nullptr}; -1 with a key is an ordinary entry.
    static bool IsEnd(const EnumMapEntry* entry);
};

const EnumMap* GetResolutionMap();
const EnumMap* GetColorModeMap();
const EnumMap* GetPaperMap();
const EnumMap* GetRotateMap();
const EnumMap* GetSummaryFieldsMap();
const EnumMap* GetUnitMap();
const EnumMap* GetSizeUnitMap();
const EnumMap* GetSummaryColorModeMap();
const EnumMap* GetSummaryResolutionMap();
const EnumMap* GetRenderingIntentMap();
const EnumMap* GetColorChannelMap();
const EnumMap* GetDocSourceFlagMap();
const EnumMap* GetStringIdentifierMap();
const EnumMap* GetTransparencyTypeMap();

// The fourteen maps in the order the module registers them with the text service at
// process attach; `count` receives their number.
const EnumMap* const* GetRegisteredEnumMaps(int* count);
