#include "ConfigManager.h"

#include <windows.h>

#include <cstring>

#include "CrossProductStorage.h"
#include "EnumerationRangeStorage.h"
#include "Logger.h"
#include "PreferencesStorage.h"
#include "ProductFolderHelpers.h"

namespace
{
const char kCurrentValue[] = "$current$";
const char kFallbackFavorite[] = "Photo";

constexpr unsigned kCurrentUser = 3;
constexpr unsigned kRead = 0;
constexpr unsigned kReadWrite = 2;

// Room for the current favorite's name where the operations compare it.
constexpr uint32_t kCurrentNameSize = 256;

const char* StoredName(const char* name)
{
    return name != nullptr ? name : kCurrentValue;
}

// The key's default value holds the current favorite's name: an empty name is no
// favorite, and writing or deleting under it would lose that name.
bool IsUnnamed(const char* name)
{
    return name != nullptr && name[0] == '\0';
}

// The key path lives in a buffer that the next path call overwrites, so each storage
// is opened at once from it.
class FavoritesKey : public CrossProductStorage
{
public:
    explicit FavoritesKey(uint32_t access) : CrossProductStorage(kCurrentUser, UserFavoritesKeyPath(), access) {}
};

// Presets.ini beside the module; the path buffer is shared, so the storage copies it.
class PresetsFile : public PreferencesStorage
{
public:
    PresetsFile() : PreferencesStorage(PresetsIniPath()) {}
};
// Walks names until one equals the wanted name by `Compare`; serves the registry values
// (exact case) and the preset sections (any case).
template <typename Enumerator, int(WINAPI* Compare)(const char*, const char*)>
class NameFinder : public Enumerator
{
public:
    explicit NameFinder(const char* wanted) : m_wanted(wanted) {}
    bool operator()(const char* name, uint32_t) override
    {
        m_found = Compare(name, m_wanted) == 0;
        return !m_found;
    }
    bool found() const { return m_found; }

private:
    const char* m_wanted;
    bool m_found = false;
};
} // namespace

bool ConfigManager::EnumerateConfigs(ConfigList* list)
{
    if (list == nullptr)
        return false;
    class ListFiller : public NameEnumerator
    {
    public:
        explicit ListFiller(ConfigList* list) : m_list(list) {}
        bool operator()(const char* name, uint32_t size) override
        {
            const char* handed = lstrcmpiA(name, kCurrentValue) == 0 ? nullptr : name;
            if (!m_list->add_description(handed, size))
            {
                m_stopped = true;
                return false;
            }
            return true;
        }
        bool stopped() const { return m_stopped; }

    private:
        ConfigList* m_list;
        bool m_stopped = false;
    };
    FavoritesKey key(kRead);
    ListFiller filler(list);
    key.EnumerateValues(filler);
    return !filler.stopped();
}

bool ConfigManager::Exists(const char* name)
{
    using Comparator = NameFinder<NameEnumerator, lstrcmpA>;
    FavoritesKey key(kRead);
    Comparator comparator(StoredName(name));
    key.EnumerateValues(comparator);
    return comparator.found();
}

bool ConfigManager::PresetEnumerate(ConfigList* list)
{
    if (list == nullptr)
        return false;
    class CPresetEnumerator : public ISectionNameEnumerator
    {
    public:
        explicit CPresetEnumerator(ConfigList* list) : m_list(list) {}
        bool operator()(const char* name, uint32_t length) override { return m_list->add_description(name, length); }

    private:
        ConfigList* m_list;
    };
    PresetsFile presets;
    CPresetEnumerator enumerator(list);
    return presets.EnumerateSectionNames(enumerator);
}

bool ConfigManager::IsPreset(const char* name)
{
    if (name == nullptr)
        return false;
    using CPresetEnumerator = NameFinder<ISectionNameEnumerator, lstrcmpiA>;
    PresetsFile presets;
    CPresetEnumerator enumerator(name);
    presets.EnumerateSectionNames(enumerator);
    return enumerator.found();
}

bool ConfigManager::HasPresetSection(const char* name)
{
    if (name == nullptr)
        return false;
    PresetsFile presets;
    return presets.HasSection(name);
}

bool ConfigManager::SetCurrent(const char* name)
{
    if (name != nullptr && name[0] != '\0')
    {
        const bool preset = HasPresetSection(name);
        const bool stored = Exists(name);
        if (!preset && !stored)
            return false;
    }
    FavoritesKey key(kReadWrite);
    return key.SetString("", name);
}

bool ConfigManager::GetCurrent(char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return false;
    FavoritesKey key(kRead);
    if (key.GetString("", buffer, size))
        return true;
    // Whatever made the read fail, the caller gets an empty name, never stale bytes.
    buffer[0] = '\0';
    return false;
}

bool ConfigManager::IsCurrent(const char* name)
{
    if (name == nullptr)
        return false;
    char current[kCurrentNameSize] = {};
    if (!GetCurrent(current, sizeof(current)))
        return false;
    return std::strcmp(current, name) == 0;
}

bool ConfigManager::Save(const char* name, const ScanSettings* record)
{
    if (record == nullptr || IsUnnamed(name))
        return false;
    // The value walk stops at a name it cannot return, and every favorite behind it
    // would vanish with it: such a name is never stored.
    if (name != nullptr && strnlen(name, CrossProductStorage::kMaxValueNameLength + 1) >
                            CrossProductStorage::kMaxValueNameLength)
    {
        UILog()->Print("ConfigManager::Save: a name of more than %lu characters is refused",
                       CrossProductStorage::kMaxValueNameLength);
        return false;
    }
    FavoritesKey key(kReadWrite);
    return key.SetBinary(StoredName(name), record, sizeof(ScanSettings));
}

bool ConfigManager::Load(const char* name, ScanSettings* record, bool* isCurrent)
{
    name = StoredName(name);
    if (isCurrent != nullptr)
        *isCurrent = IsCurrent(name);
    if (name[0] == '\0' || record == nullptr)
        return false;
    FavoritesKey key(kRead);
    // Read into a copy: a value that does not fit must leave the record as it was, and
    // the registry leaves a too-small buffer's contents undefined.
    unsigned char stored[sizeof(ScanSettings)];
    unsigned long size = sizeof(stored);
    if (!key.GetBinary(name, stored, &size) || size > sizeof(stored))
    {
        // A missing value is a registry failure like any other, reported by the storage
        // alone; a value that is there but no record is damaged data and worth a line.
        if (key.IsValid() && Exists(name))
            UILog()->Print("ConfigManager::Load: favorite <%s> is no record, not loaded", name);
        return false;
    }
    // A shorter value fills what it holds; the settings model's normalisation repairs the rest.
    if (size != sizeof(stored))
        UILog()->Print("ConfigManager::Load: favorite <%s> holds %i bytes instead of %i", name, static_cast<int>(size),
                       static_cast<int>(sizeof(stored)));
    std::memcpy(reinterpret_cast<unsigned char*>(record), stored, size);
    return true;
}

bool ConfigManager::Delete(const char* name)
{
    if (IsUnnamed(name))
        return false;
    name = StoredName(name);
    if (IsCurrent(name))
        SetCurrent(kFallbackFavorite);
    FavoritesKey key(kReadWrite);
    return key.Delete(name);
}

bool ConfigManager::LoadPreset(const char* name, ScanSettings* record, bool* isCurrent)
{
    if (name == nullptr || record == nullptr)
        return false;
    if (isCurrent != nullptr)
        *isCurrent = IsCurrent(name);
    PresetsFile presets;

    ColorMode colorMode{};
    if (LoadValue(presets, name, "ColorMode", &colorMode))
        record->colorMode = colorMode;
    Resolution resolution{};
    if (LoadValue(presets, name, "Resolution", &resolution))
        record->resolution = resolution;
    bool descreen = false;
    if (LoadValue(presets, name, "Descreen", &descreen))
        record->descreen = descreen ? 37 : -1;
    bool fringeRemoval = false;
    if (LoadValue(presets, name, "FR", &fringeRemoval))
        record->fringeRemoval = fringeRemoval ? 1 : 0;
    int backgroundLevel = 0;
    if (LoadValue(presets, name, "BR", &backgroundLevel))
        record->backgroundLevel = backgroundLevel;
    int contrast = 0;
    if (LoadValue(presets, name, "Contrast", &contrast))
        record->contrast[0] = contrast;
    bool useColorMatching = false;
    if (LoadValue(presets, name, "UseColorMatching", &useColorMatching))
        record->useColorMatching = useColorMatching ? 1 : 0;
    RenderingIntent intent{};
    if (LoadValue(presets, name, "RenderingIntent", &intent))
        record->renderingIntent = intent;
    return true;
}

bool ConfigManager::LoadCurrent(ScanSettings* record)
{
    if (record == nullptr)
        return false;
    char current[kCurrentNameSize] = {};
    if (!GetCurrent(current, sizeof(current)))
        return false;
    if (IsPreset(current))
        return LoadPreset(current, record, nullptr);
    return Load(current, record, nullptr);
}
