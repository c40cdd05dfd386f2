#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ConfigList.h"
#include "FavoriteItem.h"
#include "ParametersMngr.h"

// The list of favorites: the device default first, then the presets of Presets.ini in file
// order, then the stored user favorites (and the last used settings) in registry order. It
// knows the current favorite (the one the settings still are) and the default one (stored as
// the current name in the registry), saves, deletes and checks names, and records the
// settings of each scan. Lives with the main window's dialog.
class CFavoriteMngr : public ConfigList, public IParamSubscriber
{
public:
    // Most characters of the stored current name that are looked for in the list.
    static constexpr uint32_t kCurrentNameSize = 65;

    // The single instance, made when there is none; null when it cannot be made.
    static CFavoriteMngr* create();
    static CFavoriteMngr* instance();
    // Empties the list and deletes the instance.
    static void destroy();

    // Subscribes to spAny at level 0, builds the list and applies the default favorite; when
    // that changes nothing, every view is told to show the settings once.
    void attach();
    void buildFavoritesList();

    // ConfigList: adds an item of the kind being listed; a null name adds nothing.
    bool add_description(const char* name, uint32_t size) override;
    void clear();

    // Walk of the list in order; null at the end.
    CFavoriteItem* getFirstItem();
    CFavoriteItem* getNextItem();
    // The first item with exactly this display text; else the user favorite whose name is
    // this text but for its case, since the registry holds both as one value; else null.
    CFavoriteItem* findByDescription(const char* description) const;

    // The current favorite; when none is set, the first whose record equals the model's.
    CFavoriteItem* getCurrent();
    // Makes the item current and, with apply, writes its settings into the model (result:
    // whether they changed the record).
    bool setCurrent(CFavoriteItem* item, bool apply);
    bool setCurrent(const char* description);

    // The default favorite; when none is set, the one the registry names (else the first).
    CFavoriteItem* getDefault();
    // Null means the first item; the default's name is stored as the current favorite.
    bool setDefault(CFavoriteItem* item);
    bool setDefault(const char* description);

    // False for the name or display text of any built-in favorite (device default, last used
    // settings, "<untitled>", a preset), whether or not it is in the list.
    bool isNameAllowed(const char* name) const;
    // Stores the model's settings under a description: a new user favorite, or with
    // overwrite the existing item of that description (or of its name in another case). A
    // failed store leaves the list as it was.
    bool saveCurrentSettings(const char* description, bool overwrite);
    bool deleteItem(const char* description);
    // Stores a user favorite's settings under a new name and removes the old one; it stays
    // current and default. Another favorite that holds the new name (in any case) is
    // replaced only with overwrite. A name that differs only in case renames the favorite.
    // On false nothing stored is lost.
    bool renameItem(const char* description, const char* newName, bool overwrite);
    // Stores the model's settings as "Last used settings"; true only when that favorite was
    // added to the list by this call.
    bool updateLastUsedSettings();

    void updateParameter(uint32_t id) override;

private:
    CFavoriteMngr() = default;
    ~CFavoriteMngr() override;

    // Takes the item of the stored current name (else the first) as the default.
    void pickDefault();
    // Adds one item of `kind`; the new item, or null when none was added.
    CFavoriteItem* addItem(uint32_t kind, const char* name);
    // Adds a user favorite with `settings` stored under it; null (and nothing added) when
    // they cannot be stored.
    CFavoriteItem* addStored(const char* name, const ScanSettings& settings);
    // The user favorite, other than `except`, whose name is `name` in any case.
    CFavoriteItem* findStoredTwin(const char* name, const CFavoriteItem* except) const;
    // Takes an item out of both lists and deletes it.
    void removeItem(CFavoriteItem* item);

    std::vector<std::unique_ptr<CFavoriteItem>> m_allItems;
    std::vector<CFavoriteItem*> m_reservedItems; // every item not fkUser, newest first
    uint32_t m_nextKind = fkDeviceDefault;
    CFavoriteItem* m_current = nullptr;
    CFavoriteItem* m_defaultItem = nullptr;
    size_t m_cursor = 0;

    static CFavoriteMngr* s_instance;
};
