#include "FavoriteItem.h"

#include <new>

#include "ConfigManager.h"
#include "DSCallbackHandler.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "ParametersMngr.h"

namespace
{
const char kSection[] = "Preset favorites";
const char kPresetPrefix[] = "Pre-set: ";

// The host's current settings, in the model's form of quarter turns; without a callback
// the record stays as it is (the handler logs the warning). The host writes into a copy,
// whose assignment terminates its texts.
void ReadHostSettings(ScanSettings* record)
{
    if (DSCallback* callback = CDSCallbackHandler::instance())
    {
        ScanSettings fromHost = *record;
        callback->GetScanParameters(&fromHost);
        *record = fromHost;
        CParametersMngr::exchangeHostQuarterTurns(record);
    }
}
} // namespace

namespace
{
// The text of `key` in the language loaded now, kept in `slot`: the slot changes only when
// the text does, so a pointer handed out stays valid until the language changes.
const char* CurrentText(CString& slot, const char* key)
{
    const CString now = GetLocalizationMngr().GetStringOrKey(kSection, key, true);
    if (now.Compare(slot) != 0)
        slot = now;
    return slot;
}
} // namespace

const char* CFavoriteItem::deviceDefaultText()
{
    static CString text;
    return CurrentText(text, "Device default");
}

const char* CFavoriteItem::lastUsedText()
{
    static CString text;
    return CurrentText(text, kLastUsedName);
}

const char* CFavoriteItem::untitledText()
{
    static CString text;
    return CurrentText(text, "<untitled>");
}

CFavoriteItem::CFavoriteItem(uint32_t kind, const char* name) : m_kind(kind), m_name(name != nullptr ? name : "")
{
    switch (kind)
    {
    case fkDeviceDefault:
        ReadHostSettings(&m_params);
        break;
    case fkPreset:
        ReadHostSettings(&m_params);
        ConfigManager::LoadPreset(m_name, &m_params, nullptr);
        break;
    case fkUser:
    {
        // The stored bytes may lack terminators; copying the record terminates its texts.
        ScanSettings stored;
        if (ConfigManager::Load(m_name, &stored, nullptr))
            m_params = stored;
        break;
    }
    default:
        break;
    }
    if (m_name.Compare(kLastUsedName) == 0)
        m_kind = fkLastUsed;
}

CFavoriteItem* CFavoriteItem::create(uint32_t kind, const char* name)
{
    return new (std::nothrow) CFavoriteItem(kind, name);
}

CString CFavoriteItem::getName() const
{
    return m_kind == fkDeviceDefault ? CString() : m_name;
}

CString CFavoriteItem::getDescription() const
{
    switch (m_kind)
    {
    case fkDeviceDefault:
        return deviceDefaultText();
    case fkPreset:
    {
        CString key(kPresetPrefix);
        key += m_name;
        return GetLocalizationMngr().GetStringOrKey(kSection, key, true);
    }
    case fkLastUsed:
        return lastUsedText();
    default:
        return m_name;
    }
}

bool CFavoriteItem::getParameters(ScanSettings* out) const
{
    if (out == nullptr)
        return false;
    if (m_kind != fkPreset)
    {
        *out = m_params;
        return true;
    }
    // A preset sets a few fields over whatever the settings are now.
    if (CParametersMngr* model = CParametersMngr::instance())
        model->getParameters(out);
    else
        *out = m_params;
    ConfigManager::LoadPreset(m_name, out, nullptr);
    return true;
}

bool CFavoriteItem::saveParameters(const ScanSettings* settings)
{
    if (m_kind != fkUser && m_kind != fkLastUsed)
    {
        UILog()->Print("CFavoriteItem::saveParameters: can't save no user parameters!");
        return false;
    }
    if (settings == nullptr || !ConfigManager::Save(m_name, settings))
        return false;
    // Kept only once stored, so the item never claims settings the registry does not hold.
    m_params = *settings;
    return true;
}

bool CFavoriteItem::saveCurrentParameters()
{
    CParametersMngr* model = CParametersMngr::instance();
    if (model == nullptr)
        return false;
    ScanSettings current;
    model->getParameters(&current);
    return saveParameters(&current);
}

bool CFavoriteItem::deleteParameters()
{
    if (m_kind != fkUser)
    {
        UILog()->Print("CFavoriteItem::deleteParameters: can't delete no user parameters!");
        return false;
    }
    return ConfigManager::Delete(m_name);
}

bool CFavoriteItem::matches(const ScanSettings* settings) const
{
    return m_kind != fkLastUsed && settings != nullptr && m_params == *settings;
}
