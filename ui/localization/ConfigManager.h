#pragma once

#include "ConfigList.h"
#include "ScanSettings.h"

// The stored favorites. User favorites are whole ScanSettings records, one REG_BINARY
// value each under HKEY_CURRENT_USER\<UserFavoritesKeyPath>, whose default value names the
// current favorite. Preset favorites are the sections of Presets.ini beside the module,
// each setting a few fields over the settings it is applied to. Nothing is kept in
// memory: every operation opens, uses and closes the key or the file.
// A null favorite name stands for the value "$current$".
class ConfigManager
{
public:
    ConfigManager() = delete;

    // Every user favorite to the list, "$current$" as a null name; false when the list
    // stopped the enumeration, true otherwise (also when there is no key).
    static bool EnumerateConfigs(ConfigList* list);
    // A value of exactly this name is stored (case-sensitive).
    static bool Exists(const char* name);
    // Every Presets.ini section name, in file order; false only when out of memory.
    static bool PresetEnumerate(ConfigList* list);
    // Presets.ini has a section of this name, ignoring case; empty sections count.
    static bool IsPreset(const char* name);
    // Presets.ini has a section of this name with at least one line.
    static bool HasPresetSection(const char* name);
    // Stores `name` as the current favorite when a preset with content or a stored value of
    // that name exists ("" is always stored, null never).
    static bool SetCurrent(const char* name);
    // The current favorite's name; false when missing, not a string or too long for `size`,
    // and the buffer then holds an empty text.
    static bool GetCurrent(char* buffer, uint32_t size);
    // `name` equals the current favorite's name, byte for byte.
    static bool IsCurrent(const char* name);
    // An empty name is refused by Save and Delete: the key's default value, which holds
    // the current favorite's name, is no favorite.
    static bool Save(const char* name, const ScanSettings* record);
    // Reads the stored record. A stored value longer than a record or not binary fails,
    // leaves `record` unchanged and is logged; a shorter one fills only its own length.
    static bool Load(const char* name, ScanSettings* record, bool* isCurrent);
    // Deletes the stored value; deleting the current favorite first makes "Photo" current.
    static bool Delete(const char* name);
    // Applies the keys of the preset over `record`; a missing or unreadable key leaves its
    // field. True also when the section or the file is missing.
    static bool LoadPreset(const char* name, ScanSettings* record, bool* isCurrent);
    // Loads the current favorite: the preset of that name when there is one, else the
    // stored value.
    static bool LoadCurrent(ScanSettings* record);
};
