#include "FavoriteMngr.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "ConfigManager.h"
#include "Logger.h"

CFavoriteMngr* CFavoriteMngr::s_instance = nullptr;

namespace
{
bool SameText(const CString& a, const char* b)
{
    return a.Compare(b) == 0;
}

// The registry tells value names apart by their letters, not their case: two names that
// differ only in case are one stored value.
bool SameStoredName(const char* a, const char* b)
{
    return ::lstrcmpiA(a, b) == 0;
}

// A name that differs from the last used settings' only in case: stored, it would be that
// favorite's value, which the next scan overwrites.
bool IsLastUsedTwin(const char* name)
{
    return SameStoredName(name, CFavoriteItem::kLastUsedName) && std::strcmp(name, CFavoriteItem::kLastUsedName) != 0;
}
} // namespace

CFavoriteMngr* CFavoriteMngr::create()
{
    if (s_instance == nullptr)
        s_instance = new (std::nothrow) CFavoriteMngr;
    return s_instance;
}

CFavoriteMngr* CFavoriteMngr::instance() { return s_instance; }

void CFavoriteMngr::destroy()
{
    if (s_instance == nullptr)
        return;
    s_instance->clear();
    delete s_instance;
    s_instance = nullptr;
}

CFavoriteMngr::~CFavoriteMngr()
{
    clear();
}

void CFavoriteMngr::attach()
{
    CParametersMngr* model = CParametersMngr::instance();
    if (model != nullptr)
        model->subscribeOnParamUpdating(spAny, this, 0);
    buildFavoritesList();
    if (!setCurrent(getDefault(), true) && model != nullptr)
    {
        // The default's settings are the model's already: the views still have to show them.
        CMuteSubscriber mute(this);
        model->notifyAll();
    }
}

void CFavoriteMngr::buildFavoritesList()
{
    clear();
    m_nextKind = fkDeviceDefault;
    addItem(m_nextKind, CFavoriteItem::deviceDefaultText());
    m_nextKind = fkPreset;
    ConfigManager::PresetEnumerate(this);
    m_nextKind = fkUser;
    ConfigManager::EnumerateConfigs(this);
    if (m_allItems.empty())
    {
        UILog()->Print("CFavoriteMngr::buildFavoritesList: favorites list wasn't built!!!");
        return;
    }
    pickDefault();
}

bool CFavoriteMngr::add_description(const char* name, uint32_t size)
{
    // The stored size needs no check here: loading the record checks and logs it.
    (void)size;
    if (name != nullptr)
        addItem(m_nextKind, name);
    return true;
}

CFavoriteItem* CFavoriteMngr::addItem(uint32_t kind, const char* name)
{
    if (name == nullptr)
        return nullptr;
    std::unique_ptr<CFavoriteItem> item(CFavoriteItem::create(kind, name));
    if (!item)
        return nullptr;
    CFavoriteItem* added = item.get();
    m_allItems.push_back(std::move(item));
    UILog()->Print("CFavoriteMngr::add_description: add item <%s> to list", name);
    if (added->kind() != fkUser)
        m_reservedItems.insert(m_reservedItems.begin(), added);
    return added;
}

void CFavoriteMngr::removeItem(CFavoriteItem* item)
{
    m_reservedItems.erase(std::remove(m_reservedItems.begin(), m_reservedItems.end(), item), m_reservedItems.end());
    auto found = std::find_if(m_allItems.begin(), m_allItems.end(), [item](const auto& owned) { return owned.get() == item; });
    if (found == m_allItems.end())
        return;
    // Keep a walk under way on the item that followed the removed one.
    const size_t index = static_cast<size_t>(found - m_allItems.begin());
    if (index < m_cursor)
        --m_cursor;
    m_allItems.erase(found);
}

void CFavoriteMngr::clear()
{
    m_reservedItems.clear();
    m_allItems.clear();
    m_current = nullptr;
    m_defaultItem = nullptr;
    m_cursor = 0;
}

CFavoriteItem* CFavoriteMngr::getFirstItem()
{
    m_cursor = 0;
    return getNextItem();
}

CFavoriteItem* CFavoriteMngr::getNextItem()
{
    if (m_cursor >= m_allItems.size())
        return nullptr;
    return m_allItems[m_cursor++].get();
}

CFavoriteItem* CFavoriteMngr::findByDescription(const char* description) const
{
    if (description == nullptr)
        return nullptr;
    for (const auto& item : m_allItems)
        if (SameText(item->getDescription(), description))
            return item.get();
    // No exact text: a user favorite whose stored name is this one but for its case holds
    // the same registry value, so it is the favorite meant.
    return findStoredTwin(description, nullptr);
}

CFavoriteItem* CFavoriteMngr::findStoredTwin(const char* name, const CFavoriteItem* except) const
{
    for (const auto& item : m_allItems)
        if (item.get() != except && item->kind() == fkUser && SameStoredName(item->getName(), name))
            return item.get();
    return nullptr;
}

CFavoriteItem* CFavoriteMngr::getCurrent()
{
    CParametersMngr* model = CParametersMngr::instance();
    if (m_current == nullptr && model != nullptr)
    {
        for (const auto& item : m_allItems)
            if (item->matches(&model->params()))
            {
                m_current = item.get();
                break;
            }
    }
    return m_current;
}

bool CFavoriteMngr::setCurrent(CFavoriteItem* item, bool apply)
{
    m_current = item;
    if (item == nullptr || !apply)
        return true;
    ScanSettings settings;
    item->getParameters(&settings);
    CParametersMngr* model = CParametersMngr::instance();
    if (model == nullptr)
        return true;
    CMuteSubscriber mute(this);
    return model->setParameters(&settings, true);
}

bool CFavoriteMngr::setCurrent(const char* description)
{
    CFavoriteItem* item = findByDescription(description);
    m_current = item;
    if (item == nullptr)
    {
        UILog()->Print("CFavoriteMngr::setCurrent: can't apply <%s> (not found)", description != nullptr ? description : "");
        return false;
    }
    return setCurrent(item, true);
}

CFavoriteItem* CFavoriteMngr::getDefault()
{
    if (m_defaultItem == nullptr && !m_allItems.empty())
        pickDefault();
    return m_defaultItem;
}

void CFavoriteMngr::pickDefault()
{
    char name[kCurrentNameSize] = {};
    if (!ConfigManager::GetCurrent(name, sizeof(name)))
        name[0] = '\0';
    CFavoriteItem* found = nullptr;
    for (const auto& item : m_allItems)
        if (SameText(item->getName(), name))
        {
            found = item.get();
            break;
        }
    setDefault(found);
}

bool CFavoriteMngr::setDefault(CFavoriteItem* item)
{
    if (item == nullptr)
        item = m_allItems.empty() ? nullptr : m_allItems.front().get();
    m_defaultItem = item;
    if (item == nullptr)
        return false;
    return ConfigManager::SetCurrent(item->getName());
}

bool CFavoriteMngr::setDefault(const char* description)
{
    // An unknown text changes nothing: taken as null it would silently make the first
    // favorite the default.
    CFavoriteItem* item = findByDescription(description);
    return item != nullptr && setDefault(item);
}

bool CFavoriteMngr::isNameAllowed(const char* name) const
{
    // The empty name is the device default's, also before the list holds it.
    if (name == nullptr || name[0] == '\0')
        return false;
    // The built-in names are refused before their items exist too: a user favorite of such
    // a name could not be told from the built-in one later.
    const char* const builtIn[] = {
        "Device default", "<untitled>", CFavoriteItem::deviceDefaultText(),
        CFavoriteItem::lastUsedText(), CFavoriteItem::untitledText(),
    };
    for (const char* text : builtIn)
        if (std::strcmp(text, name) == 0)
            return false;
    // Stored under any case, the name would be the last used settings' own value.
    if (SameStoredName(name, CFavoriteItem::kLastUsedName))
        return false;
    // Presets are found ignoring case when the current favorite is loaded, so a user
    // favorite whose name differs from a preset's only in case would never load.
    if (ConfigManager::IsPreset(name))
        return false;
    for (const CFavoriteItem* item : m_reservedItems)
        if (SameText(item->getName(), name) || SameText(item->getDescription(), name))
            return false;
    return true;
}

bool CFavoriteMngr::saveCurrentSettings(const char* description, bool overwrite)
{
    if (description == nullptr)
        return false;
    if (CFavoriteItem* item = findByDescription(description))
    {
        if (!overwrite)
        {
            UILog()->Print("CFavoriteMngr::saveCurrentSettings: can't rewrite <%s>", description);
            return false;
        }
        UILog()->Print("CFavoriteMngr::saveCurrentSettings: rewrite <%s>", description);
        return item->saveCurrentParameters();
    }
    m_nextKind = fkUser;
    CFavoriteItem* item = IsLastUsedTwin(description) ? nullptr : addItem(m_nextKind, description);
    if (item == nullptr)
    {
        UILog()->Print("CFavoriteMngr::addItem: can't add item <%s> to list", description);
        return false;
    }
    CFavoriteItem* previous = m_current;
    m_current = item;
    UILog()->Print("CFavoriteMngr::addItem: add item <%s> to list", description);
    if (item->saveCurrentParameters())
        return true;
    // Nothing was stored: the list must not show a favorite that is not there.
    removeItem(item);
    m_current = previous;
    return false;
}

bool CFavoriteMngr::deleteItem(const char* description)
{
    CFavoriteItem* item = findByDescription(description);
    if (item == nullptr)
    {
        UILog()->Print("CFavoriteMngr::deleteItem: can't find item with desc <%s>", description != nullptr ? description : "");
        return false;
    }
    if (!item->deleteParameters())
        return false;
    if (item == m_current)
        m_current = nullptr;
    // The item goes before a new default is chosen, so that it cannot be chosen again.
    const bool wasDefault = item == m_defaultItem;
    if (wasDefault)
        m_defaultItem = nullptr;
    removeItem(item);
    if (wasDefault)
        setDefault(static_cast<CFavoriteItem*>(nullptr));
    UILog()->Print("CFavoriteMngr::deleteItem: <%s> has been deleted", description);
    return true;
}

bool CFavoriteMngr::renameItem(const char* description, const char* newName, bool overwrite)
{
    CFavoriteItem* item = findByDescription(description);
    if (item == nullptr)
    {
        UILog()->Print("CFavoriteMngr::renameItem: can't find item with desc <%s>", description != nullptr ? description : "");
        return false;
    }
    if (item->kind() != fkUser || newName == nullptr || !isNameAllowed(newName))
    {
        UILog()->Print("CFavoriteMngr::renameItem: can't rename <%s> to <%s>", description, newName != nullptr ? newName : "");
        return false;
    }
    const CString oldName = item->getName();
    if (SameText(oldName, newName))
        return true;
    ScanSettings settings;
    item->getParameters(&settings);
    CFavoriteItem* target = nullptr;
    if (SameStoredName(oldName, newName))
    {
        // Both names are one stored value, which storing first and deleting then would
        // remove: the old one goes first, and its settings go back under it when the new
        // name cannot be stored.
        if (!item->deleteParameters())
            return false;
        target = addStored(newName, settings);
        if (target == nullptr)
        {
            UILog()->Print("CFavoriteMngr::renameItem: nothing was stored under <%s>, <%s> is stored again", newName,
                           oldName.GetString());
            item->saveParameters(&settings);
            if (item == m_defaultItem)
                setDefault(item);
            return false;
        }
    }
    else
    {
        // The settings go under the new name first, so a refused overwrite or a failed
        // write loses nothing; a favorite holding the new name is replaced only when asked.
        target = findStoredTwin(newName, item);
        if (target != nullptr && !overwrite)
        {
            UILog()->Print("CFavoriteMngr::renameItem: can't rewrite <%s>", target->getName().GetString());
            return false;
        }
        if (target != nullptr && !target->saveParameters(&settings))
            return false;
        if (target == nullptr && (target = addStored(newName, settings)) == nullptr)
            return false;
        if (!item->deleteParameters())
        {
            // The settings are under both names now; both stay listed, as both are stored.
            UILog()->Print("CFavoriteMngr::renameItem: <%s> is stored, <%s> could not be removed", newName,
                           oldName.GetString());
            return true;
        }
    }
    if (item == m_current)
        m_current = target;
    const bool wasDefault = item == m_defaultItem;
    if (wasDefault)
        m_defaultItem = nullptr;
    removeItem(item);
    // The favorite stays the default under its new name.
    if (wasDefault)
        setDefault(target);
    UILog()->Print("CFavoriteMngr::renameItem: <%s> is now <%s>", oldName.GetString(), target->getName().GetString());
    return true;
}

CFavoriteItem* CFavoriteMngr::addStored(const char* name, const ScanSettings& settings)
{
    CFavoriteItem* item = addItem(fkUser, name);
    if (item == nullptr || item->saveParameters(&settings))
        return item;
    removeItem(item);
    return nullptr;
}

bool CFavoriteMngr::updateLastUsedSettings()
{
    CFavoriteItem* item = nullptr;
    for (CFavoriteItem* reserved : m_reservedItems)
        if (reserved->kind() == fkLastUsed)
        {
            item = reserved;
            break;
        }
    const bool created = item == nullptr;
    if (created)
    {
        // A stored value of this name would be in the list already; the save below gives
        // the new item its settings, so nothing is loaded for it.
        item = addItem(fkLastUsed, CFavoriteItem::kLastUsedName);
        if (item == nullptr)
        {
            UILog()->Print("CFavoriteMngr::updateLastUsedSettings: can't add item <LastUsedSettings> to list");
            return false;
        }
    }
    UILog()->Print("CFavoriteMngr::updateLastUsedSettings: <LastUsedSettings> has been created successful");
    if (!item->saveCurrentParameters())
    {
        UILog()->Print("CFavoriteMngr::updateLastUsedSettings: can't add item <LastUsedSettings> to list");
        if (created)
            removeItem(item);
        return false;
    }
    return created;
}

void CFavoriteMngr::updateParameter(uint32_t id)
{
    if (id == spAll || id == spAny)
        m_current = nullptr;
}
