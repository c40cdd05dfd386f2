#pragma once

#include <cstdint>

#include "CString.h"
#include "ScanSettings.h"

// Where a favorite's settings come from and whether it is stored under its name.
enum FavoriteKind : uint32_t
{
    fkDeviceDefault = 0, // the host's settings when the list is built; never stored
    fkPreset = 1,        // a Presets.ini section applied over the current settings; read-only
    fkUser = 2,          // a UserFavorites registry value of that name
    fkLastUsed = 3,      // the registry value "Last used settings"
};

// One favorite: a kind, a name and the settings it stands for. Storage is ConfigManager's.
class CFavoriteItem
{
public:
    // The registry value that holds the settings of the last scan; an item of this name is
    // always of kind fkLastUsed.
    static constexpr const char kLastUsedName[] = "Last used settings";

    // Loads the settings by kind: the host's for the device default, the host's with the
    // preset over them, or the stored record of a user favorite.
    CFavoriteItem(uint32_t kind, const char* name);
    // A new item, or null when it cannot be made.
    static CFavoriteItem* create(uint32_t kind, const char* name);

    uint32_t kind() const { return m_kind; }
    // Empty for the device default, else the stored or section name.
    CString getName() const;
    // The text shown in the favorites box.
    CString getDescription() const;
    // A preset is applied over the model's current record; every other kind gives its own.
    bool getParameters(ScanSettings* out) const;
    // Stores the record under the name (user favorites and the last used settings only); the
    // item keeps the record only when it was stored.
    bool saveParameters(const ScanSettings* settings);
    bool saveCurrentParameters();
    // Removes the stored value (user favorites only).
    bool deleteParameters();
    // The item's record equals `settings`; never true for the last used settings.
    bool matches(const ScanSettings* settings) const;

    // The display texts of the special favorites in "Preset favorites", in the language
    // loaded now; each stays valid until the language changes.
    static const char* deviceDefaultText();
    static const char* lastUsedText();
    static const char* untitledText();

private:
    uint32_t m_kind;
    CString m_name;
    ScanSettings m_params;
};
