/*
 * Runs the manager of the favorites list against registry values, presets and the live parameter
 * model. A test usually writes its presets and records first and then calls Attach, which creates
 * the single manager, fills its list, chooses the default and applies it to the model. After that,
 * saves, renames, deletes and language changes are checked both in the list and in the registry,
 * since the two must agree. The manager, the model and the product's registry key are shared
 * state, so a test that attaches again destroys the manager first, and the tests that loop over
 * stored setups also delete the key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FavoriteMngr.h"
#include "FavoritesTestSupport.h"

using namespace favtest;

namespace
{
// A copy of what one row shows. It stays valid after the item is deleted, so a list taken before
// an operation can be compared with the list after it.
struct Listed
{
    uint32_t kind;
    std::string description;
    // Compares both members, which lets whole vectors of rows be compared in one expectation.
    bool operator==(const Listed&) const = default;
};

// Counts what a view at level 2 hears.
class ViewProbe : public IParamSubscriber
{
public:
    // Keeps the ids in the order of arrival, so a test can check both what was announced and how
    // often.
    void updateParameter(uint32_t id) override { heard.push_back(id); }
    std::vector<uint32_t> heard;
};

class FavoriteMngrTest : public FavoritesTest
{
protected:
    // Presets, stored records and the stored current name have to be written before this call,
    // because the list and the default are built from them here.
    CFavoriteMngr* Attach()
    {
        CFavoriteMngr* favorites = CFavoriteMngr::create();
        EXPECT_NE(favorites, nullptr);
        // Creating the manager leaves its list empty; this call fills it and applies the default
        // to the model.
        favorites->attach();
        return favorites;
    }
    // The list as the main window walks it.
    static std::vector<Listed> List(CFavoriteMngr* favorites)
    {
        std::vector<Listed> listed;
        // getNextItem takes no position from the caller, so the place in the list is kept outside
        // this loop. A second walk started inside it would disturb this one.
        for (CFavoriteItem* item = favorites->getFirstItem(); item != nullptr; item = favorites->getNextItem())
            listed.push_back({item->kind(), item->getDescription().GetString()});
        return listed;
    }
    static size_t CountKind(CFavoriteMngr* favorites, uint32_t kind)
    {
        // Walks the live list again at each call, so the count reflects the state at that moment.
        const auto listed = List(favorites);
        return static_cast<size_t>(std::count_if(listed.begin(), listed.end(), [kind](const Listed& l) { return l.kind == kind; }));
    }
    void SetModel(const ScanSettings& record) { model->setParameters(&record, true); }
};

TEST_F(FavoriteMngrTest, EmptyStorageListsOnlyTheDeviceDefault)
{
    CFavoriteMngr* favorites = Attach();
    EXPECT_EQ(List(favorites), (std::vector<Listed>{{fkDeviceDefault, kDeviceDefaultText}}));
    ASSERT_NE(favorites->getDefault(), nullptr);
    EXPECT_EQ(favorites->getDefault()->kind(), static_cast<uint32_t>(fkDeviceDefault));
    EXPECT_EQ(StoredCurrentName(), "") << "the device default's empty name is stored as current";
    // Compared with the scanner's settings, which are what the device default holds.
    EXPECT_TRUE(model->params() == scanner.current) << "attach applies the default";
    // The current favorite is found by its settings. The model has just received those of the
    // default, so both calls give the same item.
    EXPECT_EQ(favorites->getCurrent(), favorites->getDefault());
}

TEST_F(FavoriteMngrTest, ListHoldsDefaultPresetsThenStoredFavorites)
{
    WritePresets(kPresets);
    StoreRecord("Alpha", DistinctRecord(400));
    StoreRecord("Last used settings", DistinctRecord(600));
    // A record stored under a reserved name, to show that not every value in the key becomes a
    // row.
    StoreRecord("$current$", DistinctRecord(75));
    CFavoriteMngr* favorites = Attach();

    const auto listed = List(favorites);
    // One device default, two presets, Alpha and the last used settings make five, although the
    // key also holds a sixth entry.
    ASSERT_EQ(listed.size(), 5u) << "\"$current$\" is not a favorite";
    EXPECT_EQ(listed[0], (Listed{fkDeviceDefault, kDeviceDefaultText}));
    EXPECT_EQ(listed[1], (Listed{fkPreset, kPhotoText}));
    EXPECT_EQ(listed[2], (Listed{fkPreset, "Pre-set: Document"}));
    // The registry's order of values is its own.
    std::vector<Listed> stored(listed.begin() + 3, listed.end());
    std::sort(stored.begin(), stored.end(), [](const Listed& a, const Listed& b) { return a.description < b.description; });
    EXPECT_EQ(stored, (std::vector<Listed>{{fkUser, "Alpha"}, {fkLastUsed, kLastUsedText}}));
    EXPECT_EQ(log.Count("CFavoriteMngr::add_description: add item <Alpha> to list"), 1u);
}

TEST_F(FavoriteMngrTest, StoredCurrentNameChoosesTheDefault)
{
    // The longest name that can be read back: 64 characters and the terminator fill the 65
    // exactly, while 70 characters would need 71. Both strings must outlive the table below, which
    // keeps pointers into the first.
    const std::string name64(64, 'q');
    const std::string name70(70, 'r');
    struct Case
    {
        std::string stored;
        const char* expected; // the default's description
        // What the registry holds after attaching. A fallback to the device default is written
        // back, so a bad name is not met again at the next start.
        const char* storedAfter;
    };
    const Case cases[] = {
        {"Alpha", "Alpha", "Alpha"},
        {"Photo", kPhotoText, "Photo"},
        {name64, name64.c_str(), name64.c_str()},
        // 70 characters do not fit the 65 that are read: the device default is chosen.
        {name70, kDeviceDefaultText, ""},
        {"Nobody", kDeviceDefaultText, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored.substr(0, 12));
        // Attaching writes to the registry, so each case starts from an empty key and stores
        // everything anew.
        DeleteProductKey();
        WritePresets(kPresets);
        StoreRecord("Alpha", DistinctRecord(400));
        StoreRecord(name64.c_str(), DistinctRecord(200));
        // The favorite with the long name does exist. The fallback therefore comes from the name
        // that could not be read, not from a missing record.
        StoreRecord(name70.c_str(), DistinctRecord(100));
        StoreCurrentName(c.stored.c_str());
        CFavoriteMngr* favorites = Attach();
        ASSERT_NE(favorites->getDefault(), nullptr);
        EXPECT_STREQ(favorites->getDefault()->getDescription(), c.expected);
        EXPECT_EQ(StoredCurrentName(), c.storedAfter);
        // Needed for the next round: create returns the existing manager as long as there is one.
        CFavoriteMngr::destroy();
    }
}

TEST_F(FavoriteMngrTest, AnUnreadableCurrentNameChoosesTheDeviceDefault)
{
    StoreRecord("Alpha", DistinctRecord(400));
    const DWORD number = 7;
    // The null name addresses the key's unnamed value, where the name of the current favorite is
    // kept. A number there can't be read as a text.
    StoreRaw(nullptr, REG_DWORD, &number, sizeof(number));
    CFavoriteMngr* favorites = Attach();
    EXPECT_EQ(favorites->getDefault()->kind(), static_cast<uint32_t>(fkDeviceDefault));
    EXPECT_EQ(StoredCurrentName(), "");
}

TEST_F(FavoriteMngrTest, AttachAppliesTheDefaultOrShowsTheSettingsOnce)
{
    const ScanSettings alpha = DistinctRecord(400);
    StoreRecord("Alpha", alpha);
    StoreCurrentName("Alpha");
    ViewProbe view;
    // Subscribed before attaching, since the announcement under test is made during that call.
    model->subscribeOnParamUpdating(spAll, &view, 2);
    CFavoriteMngr* favorites = Attach();
    // The model held other settings before, so this also shows that the default was really
    // applied.
    EXPECT_TRUE(model->params() == alpha);
    EXPECT_EQ(favorites->getCurrent()->getDescription().Compare("Alpha"), 0);
    EXPECT_EQ(view.heard, (std::vector<uint32_t>{spAll}));

    // The model already holds the default's settings: nothing changes, yet the views hear
    // spAll once, and the manager itself does not lose its current favorite.
    CFavoriteMngr::destroy();
    // Forgets the first announcement, so that the second attach is counted on its own.
    view.heard.clear();
    favorites = Attach();
    EXPECT_EQ(view.heard, (std::vector<uint32_t>{spAll}));
    ASSERT_NE(favorites->getCurrent(), nullptr);
    EXPECT_STREQ(favorites->getCurrent()->getName(), "Alpha");
}

TEST_F(FavoriteMngrTest, BuiltInNamesAreRefused)
{
    WritePresets(kPresets);
    CFavoriteMngr* favorites = Attach();
    struct Case
    {
        const char* name;
        bool allowed;
    };
    // No "Last used settings" item exists yet: its names are refused all the same.
    const Case cases[] = {
        {"Device default", false},     {kDeviceDefaultText, false}, {"Last used settings", false},
        {kLastUsedText, false},        {"<untitled>", false},       {kUntitledText, false},
        {"Photo", false},              {"photo", false},            {kPhotoText, false},
        {"Pre-set: Document", false},  {"Document", false},         {"My scans", true},
        {"Device default ", true},     {"", false}, // the device default's name
    };
    for (const Case& c : cases)
        EXPECT_EQ(favorites->isNameAllowed(c.name), c.allowed) << "<" << c.name << ">";
    // A missing name is refused and not taken for an unnamed favorite.
    EXPECT_FALSE(favorites->isNameAllowed(nullptr));
}

TEST_F(FavoriteMngrTest, BuiltInNamesAreRefusedBeforeTheListIsBuilt)
{
    WritePresets(kPresets);
    // Created but not attached, so there are no items to compare with. The names must come from
    // the presets and the language texts themselves.
    CFavoriteMngr* favorites = CFavoriteMngr::create();
    // Fatal if it fails: with items in the list the cases below would prove nothing.
    ASSERT_EQ(favorites->getFirstItem(), nullptr);
    struct Case
    {
        const char* name;
        bool allowed;
    };
    const Case cases[] = {
        {"", false},           {"Device default", false}, {kDeviceDefaultText, false}, {"Last used settings", false},
        {kLastUsedText, false}, {"<untitled>", false},    {kUntitledText, false},      {"Photo", false},
        {"DOCUMENT", false},   {"My scans", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(favorites->isNameAllowed(c.name), c.allowed) << "<" << c.name << ">";
}

TEST_F(FavoriteMngrTest, SavingAddsAStoredCurrentFavorite)
{
    CFavoriteMngr* favorites = Attach();
    SetModel(DistinctRecord(1200));
    ASSERT_TRUE(favorites->saveCurrentSettings("Mine", false));
    EXPECT_TRUE(SameBytes(StoredBytes("Mine"), model->params()));
    // A new favorite goes to the end of the list, behind the built-in ones.
    EXPECT_EQ(List(favorites).back(), (Listed{fkUser, "Mine"}));
    // The new item holds the very settings the model has, so it is recognised as current without
    // being applied.
    ASSERT_NE(favorites->getCurrent(), nullptr);
    EXPECT_STREQ(favorites->getCurrent()->getName(), "Mine");
    EXPECT_EQ(log.Count("CFavoriteMngr::addItem: add item <Mine> to list"), 1u);

    // A second save under the same text needs overwrite; it then stores the new settings
    // into the same item.
    model->setResolution(600, true);
    EXPECT_FALSE(favorites->saveCurrentSettings("Mine", false));
    EXPECT_EQ(log.Count("CFavoriteMngr::saveCurrentSettings: can't rewrite <Mine>"), 1u);
    // The refused save must not reach the registry: the resolution is still 1200 from the first
    // save, although the model is at 600 by now.
    EXPECT_EQ(reinterpret_cast<const ScanSettings*>(StoredBytes("Mine").data())->resolution, 1200u);
    EXPECT_TRUE(favorites->saveCurrentSettings("Mine", true));
    EXPECT_EQ(log.Count("CFavoriteMngr::saveCurrentSettings: rewrite <Mine>"), 1u);
    EXPECT_TRUE(SameBytes(StoredBytes("Mine"), model->params()));
    // The overwrite reuses the row; a second one would be two rows for one stored value.
    EXPECT_EQ(CountKind(favorites, fkUser), 1u);
}

TEST_F(FavoriteMngrTest, BuiltInFavoritesAreNotOverwritten)
{
    WritePresets(kPresets);
    CFavoriteMngr* favorites = Attach();
    SetModel(DistinctRecord(1200));
    // Overwriting is allowed in these calls, so the text is found in the list and the save gets as
    // far as the item. It is the item that refuses, which is why its message is expected in the
    // log.
    for (const char* description : {kPhotoText, kDeviceDefaultText})
    {
        log.Clear();
        EXPECT_FALSE(favorites->saveCurrentSettings(description, true)) << description;
        EXPECT_EQ(log.Count("CFavoriteItem::saveParameters: can't save no user parameters!"), 1u);
        EXPECT_FALSE(IsStored(description));
    }
    // Nothing may be stored under the preset's key either, not only under its translated text.
    EXPECT_FALSE(IsStored("Photo"));
    // The device default and the two presets, with nothing added.
    EXPECT_EQ(List(favorites).size(), 3u);
}

TEST_F(FavoriteMngrTest, AFailedSaveLeavesTheListAsItWas)
{
    StoreRecord("Alpha", DistinctRecord(400));
    CFavoriteMngr* favorites = Attach();
    // Keeps the pointer, so the check below shows that the current item is the same object and was
    // not replaced by an equal one.
    CFavoriteItem* current = favorites->getCurrent();
    const auto before = List(favorites);
    // Longer than the registry accepts as a value name, so the store itself fails after the name
    // has passed the checks.
    const std::string tooLong(20000, 'z');
    EXPECT_FALSE(favorites->saveCurrentSettings(tooLong.c_str(), false));
    EXPECT_EQ(List(favorites), before);
    EXPECT_EQ(favorites->getCurrent(), current);
    // The item must not remain reachable by its text, or the list would offer a favorite that is
    // stored nowhere.
    EXPECT_EQ(favorites->findByDescription(tooLong.c_str()), nullptr);

    // The same without a model: nothing can be stored, so nothing is added.
    CParametersMngr::destroy();
    EXPECT_FALSE(favorites->saveCurrentSettings("Mine", false));
    EXPECT_EQ(List(favorites), before);
    // False covers two outcomes: nothing could be stored, as here, or the favorite existed already
    // and was only updated. The unchanged list below tells them apart.
    EXPECT_FALSE(favorites->updateLastUsedSettings());
    EXPECT_EQ(List(favorites), before);
}

TEST_F(FavoriteMngrTest, LastUsedSettingsAreAddedOnceAndHoldTheLatestScan)
{
    CFavoriteMngr* favorites = Attach();
    SetModel(DistinctRecord(300));
    // True means that a row was added, so a view knows it has to rebuild its list.
    EXPECT_TRUE(favorites->updateLastUsedSettings()) << "the first scan adds the favorite";
    SetModel(DistinctRecord(600));
    EXPECT_FALSE(favorites->updateLastUsedSettings()) << "the second only stores";
    // The second call returned false but still replaced the stored record: it now holds the
    // settings with 600, not those with 300.
    EXPECT_TRUE(SameBytes(StoredBytes("Last used settings"), model->params()));
    EXPECT_EQ(CountKind(favorites, fkLastUsed), 1u);
    EXPECT_EQ(List(favorites).back(), (Listed{fkLastUsed, kLastUsedText}));
    // Written at both calls, although only the first one adds a row. The log line can't be used to
    // count new favorites.
    EXPECT_EQ(log.Count("CFavoriteMngr::updateLastUsedSettings: <LastUsedSettings> has been created successful"), 2u);

    // Its settings are the model's, yet it never counts as the current favorite.
    EXPECT_EQ(favorites->getCurrent(), nullptr);
    EXPECT_FALSE(favorites->isNameAllowed("Last used settings"));
    // Refused by the kind of the item, even though it has a stored value like a user favorite.
    EXPECT_FALSE(favorites->deleteItem(kLastUsedText));
    EXPECT_TRUE(IsStored("Last used settings"));
}

TEST_F(FavoriteMngrTest, CurrentFollowsTheLiveRecord)
{
    const ScanSettings mine = DistinctRecord(400);
    StoreRecord("Mine", mine);
    CFavoriteMngr* favorites = Attach();
    // Applying a favorite writes its settings into the model, and the next lookup of the current
    // one finds it by comparing the records.
    ASSERT_TRUE(favorites->setCurrent("Mine"));
    EXPECT_TRUE(model->params() == mine);
    EXPECT_STREQ(favorites->getCurrent()->getName(), "Mine");

    model->setResolution(600, true);
    // No favorite is remembered as current: the live settings are compared each time. At 600
    // nothing in the list matches, and back at 400 the stored record matches again.
    EXPECT_EQ(favorites->getCurrent(), nullptr) << "a change ends the favorite";
    model->setResolution(400, true);
    ASSERT_NE(favorites->getCurrent(), nullptr) << "changed back, the settings are the favorite again";
    EXPECT_STREQ(favorites->getCurrent()->getName(), "Mine");

    // An unknown text leaves the model alone and is reported in the log.
    EXPECT_FALSE(favorites->setCurrent("Nobody"));
    EXPECT_EQ(log.Count("CFavoriteMngr::setCurrent: can't apply <Nobody> (not found)"), 1u);
    EXPECT_FALSE(favorites->setCurrent(static_cast<const char*>(nullptr)));
}

TEST_F(FavoriteMngrTest, DeletingTheDefaultMakesTheDeviceDefaultTheDefault)
{
    WritePresets(kPresets);
    StoreRecord("Mine", DistinctRecord(400));
    CFavoriteMngr* favorites = Attach();
    // The default is a name kept in the registry, while the current favorite depends on the model.
    // Both are set here so that the delete has to deal with both.
    ASSERT_TRUE(favorites->setDefault("Mine"));
    EXPECT_EQ(StoredCurrentName(), "Mine");
    ASSERT_TRUE(favorites->setCurrent("Mine"));

    EXPECT_TRUE(favorites->deleteItem("Mine"));
    EXPECT_EQ(log.Count("CFavoriteMngr::deleteItem: <Mine> has been deleted"), 1u);
    EXPECT_FALSE(IsStored("Mine"));
    EXPECT_EQ(favorites->findByDescription("Mine"), nullptr);
    // The default must not point at the deleted item, so it moves to the device default, which
    // can't be deleted.
    EXPECT_EQ(favorites->getDefault()->kind(), static_cast<uint32_t>(fkDeviceDefault));
    // The registry has to follow as well, or the next start would look for a favorite that is
    // gone.
    EXPECT_EQ(StoredCurrentName(), "");
    EXPECT_NE(favorites->getCurrent(), favorites->findByDescription(kPhotoText));

    EXPECT_FALSE(favorites->deleteItem(kPhotoText)) << "a preset is read-only";
    EXPECT_EQ(List(favorites).size(), 3u);
    // The same text a second time: the row is gone, so this is a failed lookup and not a refused
    // delete.
    EXPECT_FALSE(favorites->deleteItem("Mine"));
    EXPECT_EQ(log.Count("CFavoriteMngr::deleteItem: can't find item with desc <Mine>"), 1u);
}

TEST_F(FavoriteMngrTest, DefaultByAnUnknownTextChangesNothing)
{
    StoreRecord("Mine", DistinctRecord(400));
    CFavoriteMngr* favorites = Attach();
    ASSERT_TRUE(favorites->setDefault("Mine"));
    // Differs from attaching, where an unknown stored name falls back to the device default. An
    // explicit request that can't be met keeps the earlier choice.
    EXPECT_FALSE(favorites->setDefault("Nobody"));
    EXPECT_STREQ(favorites->getDefault()->getName(), "Mine");
    EXPECT_EQ(StoredCurrentName(), "Mine");
}

TEST_F(FavoriteMngrTest, HostileStoredFavoritesAreListedAndAppliedNormalised)
{
    ScanSettings garbage;
    FillWithGarbage(&garbage);
    StoreRecord("Garbage", garbage);
    ScanSettings shortOne = DistinctRecord(200);
    // Only the first 100 bytes of the record are stored.
    StoreRaw("Short", REG_BINARY, &shortOne, 100);
    StoreRaw("Text", REG_SZ, "not a record", 13);
    CFavoriteMngr* favorites = Attach();
    EXPECT_EQ(log.Count("<Short> holds 100 bytes"), 1u);
    // The device default and all three odd values: a damaged record or one of the wrong type still
    // gets its row, so the user can see and delete it.
    EXPECT_EQ(List(favorites).size(), 4u);

    // The result is left unchecked here; what matters is the record the model ends up with.
    favorites->setCurrent("Garbage");
    // A reference to the live record, so it would follow any later change of the model.
    const ScanSettings& applied = model->params();
    EXPECT_LT(strnlen(applied.colorProfile, sizeof(applied.colorProfile)), sizeof(applied.colorProfile));
    // The item hands out its numbers as stored, so the range check for the turn and the ordering
    // of the selection's corners happen on the way into the model.
    EXPECT_LE(applied.rotate, static_cast<uint32_t>(rot270));
    EXPECT_GE(applied.selection[0], 0);
    EXPECT_LE(applied.selection[0], applied.selection[2]);
    EXPECT_LE(applied.selection[1], applied.selection[3]);
    EXPECT_TRUE(favorites->setCurrent("Short"));
    // The resolution lies within the 100 bytes that were stored, so it comes from the short record
    // and not from the defaults.
    EXPECT_EQ(model->params().resolution, 200u);
    EXPECT_TRUE(favorites->deleteItem("Garbage"));
    EXPECT_FALSE(IsStored("Garbage"));
}

TEST_F(FavoriteMngrTest, ANameThatDiffersOnlyInCaseIsTheStoredFavorite)
{
    // The registry holds "Office" and "office" as one value: the manager never lists both.
    const ScanSettings office = DistinctRecord(400);
    StoreRecord("Office", office);
    CFavoriteMngr* favorites = Attach();
    // The one item all the other spellings have to lead to.
    CFavoriteItem* item = favorites->findByDescription("Office");
    ASSERT_NE(item, nullptr);
    for (const char* twin : {"office", "OFFICE", "oFFICE"})
        EXPECT_EQ(favorites->findByDescription(twin), item) << twin;

    SetModel(DistinctRecord(1200));
    // Without folding the case this would count as a new name and silently replace the record
    // stored under Office.
    EXPECT_FALSE(favorites->saveCurrentSettings("office", false));
    EXPECT_EQ(log.Count("CFavoriteMngr::saveCurrentSettings: can't rewrite <office>"), 1u);
    // The refused save left the stored bytes as they were.
    EXPECT_TRUE(SameBytes(StoredBytes("Office"), office));
    EXPECT_TRUE(favorites->saveCurrentSettings("OFFICE", true));
    EXPECT_TRUE(SameBytes(StoredBytes("Office"), model->params()));
    // The registry keeps the spelling of the first store when a value is written again in another
    // case, and the item keeps it too.
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Office"}));
    EXPECT_EQ(CountKind(favorites, fkUser), 1u);
    EXPECT_STREQ(item->getName(), "Office") << "the stored name keeps its case";

    // Any spelling deletes the one stored value, and its row goes with it.
    EXPECT_TRUE(favorites->deleteItem("office"));
    EXPECT_TRUE(StoredNames().empty());
    EXPECT_EQ(CountKind(favorites, fkUser), 0u);
}

TEST_F(FavoriteMngrTest, TheLastUsedSettingsNameIsReservedInAnyCase)
{
    CFavoriteMngr* favorites = Attach();
    SetModel(DistinctRecord(1200));
    for (const char* twin : {"last used settings", "LAST USED SETTINGS", "Last Used Settings"})
    {
        EXPECT_FALSE(favorites->isNameAllowed(twin)) << twin;
        // Refused although overwriting is allowed. Otherwise a user favorite would take the
        // registry value that the last used settings need.
        EXPECT_FALSE(favorites->saveCurrentSettings(twin, true)) << twin;
    }
    EXPECT_TRUE(StoredNames().empty());
    // The first scan still adds its own favorite, the only one of that name.
    EXPECT_TRUE(favorites->updateLastUsedSettings());
    EXPECT_EQ(CountKind(favorites, fkLastUsed), 1u);
    EXPECT_EQ(CountKind(favorites, fkUser), 0u);

    // A stored favorite of an older build under such a name stays readable as it is.
    CFavoriteMngr::destroy();
    // The manager is gone by now, so the key can be emptied and filled without its list going
    // stale. The new list is then built from this one record.
    DeleteProductKey();
    StoreRecord("last used settings", DistinctRecord(300));
    favorites = Attach();
    // Reserving the name stops new saves only; a record that is already stored is still listed and
    // can be applied.
    ASSERT_NE(favorites->findByDescription("last used settings"), nullptr);
    EXPECT_TRUE(favorites->setCurrent("last used settings"));
    EXPECT_EQ(model->params().resolution, 300u);
}

TEST_F(FavoriteMngrTest, RenameMovesTheSettingsAndKeepsTheFavoriteCurrentAndDefault)
{
    const ScanSettings office = DistinctRecord(400);
    const ScanSettings home = DistinctRecord(150);
    struct Case
    {
        const char* newName;
        // Matters only when another favorite already has the new name.
        bool overwrite;
        bool renamed;
        // Exactly these user favorites must be in the registry and, by number, in the list.
        std::vector<std::string> stored; // sorted
        // Also the name that must be stored as current afterwards, whether the rename succeeded or
        // not.
        const char* holder;              // the value holding Office's settings afterwards
    };
    // Renaming Office to hOME with overwrite puts Office's settings into the value Home, which
    // keeps its spelling, and removes Office, so one value is left. Renaming to office touches a
    // single value: storing the new name first and then deleting the old one would lose the
    // settings.
    const Case cases[] = {
        {"Office 2", false, true, {"Home", "Office 2"}, "Office 2"},
        // Only the case: one stored value, which must survive under the new name.
        {"office", false, true, {"Home", "office"}, "office"},
        {"OFFICE", true, true, {"Home", "OFFICE"}, "OFFICE"},
        // Another favorite's name, in any case: replaced only when asked.
        {"Home", false, false, {"Home", "Office"}, "Office"},
        {"HOME", false, false, {"Home", "Office"}, "Office"},
        {"hOME", true, true, {"Home"}, "Home"},
        {"Office", false, true, {"Home", "Office"}, "Office"},
        // Reserved names are refused and lose nothing.
        {"last used settings", true, false, {"Home", "Office"}, "Office"},
        {kDeviceDefaultText, true, false, {"Home", "Office"}, "Office"},
        {"photo", true, false, {"Home", "Office"}, "Office"},
        {"", true, false, {"Home", "Office"}, "Office"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.newName);
        // Each case gets a new manager over freshly stored records, because the rename before it
        // changed both.
        CFavoriteMngr::destroy();
        DeleteProductKey();
        WritePresets(kPresets);
        StoreRecord("Home", home);
        StoreRecord("Office", office);
        // Makes Office the default, which attaching then applies. It is therefore current as well,
        // and the rename has to carry both along.
        StoreCurrentName("Office");
        CFavoriteMngr* favorites = Attach();
        ASSERT_STREQ(favorites->getCurrent()->getName(), "Office");

        EXPECT_EQ(favorites->renameItem("Office", c.newName, c.overwrite), c.renamed);
        std::vector<std::string> stored = StoredNames();
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, c.stored);
        // The settings must survive under the expected name in each case, including those where
        // the rename is refused.
        EXPECT_TRUE(SameBytes(StoredBytes(c.holder), office));
        // When Home was replaced, it holds Office's settings by design. In the other cases it must
        // be untouched.
        if (std::string(c.holder) != "Home")
        {
            EXPECT_TRUE(SameBytes(StoredBytes("Home"), home));
        }
        // The list is what is stored, and the favorite is current and default by its name.
        EXPECT_EQ(CountKind(favorites, fkUser), c.stored.size());
        ASSERT_NE(favorites->getCurrent(), nullptr);
        ASSERT_NE(favorites->getDefault(), nullptr);
        // The same object and not just equal settings: a leftover item under the old name would
        // show up here.
        EXPECT_EQ(favorites->getCurrent(), favorites->getDefault());
        EXPECT_EQ(favorites->getCurrent(), favorites->findByDescription(c.holder));
        // The default is found by its stored name at the next start, so a rename has to write the
        // new name here too.
        EXPECT_EQ(StoredCurrentName(), c.holder);
    }
}

TEST_F(FavoriteMngrTest, OnlyUserFavoritesAreRenamed)
{
    WritePresets(kPresets);
    CFavoriteMngr* favorites = Attach();
    // Adds the last used favorite first, so that its rename is refused for its kind and not
    // because it is missing.
    favorites->updateLastUsedSettings();
    // The new name is free and overwriting is allowed, so each refusal can only come from the
    // favorite to be renamed.
    for (const char* builtIn : {kPhotoText, kDeviceDefaultText, kLastUsedText, "Nobody"})
        EXPECT_FALSE(favorites->renameItem(builtIn, "Mine", true)) << builtIn;
    EXPECT_FALSE(favorites->renameItem(nullptr, "Mine", true));
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Last used settings"}));
    EXPECT_EQ(CountKind(favorites, fkUser), 0u);
}

TEST_F(FavoriteMngrTest, TheSpecialFavoritesFollowTheLanguageLoadedNow)
{
    WriteLanguageData("LUMBRAde.DAT", "[Preset favorites]\r\nDevice default=Vorgabe des Scanners\r\n"
                                      "Last used settings=Letzter Scan\r\n<untitled>=(ohne Namen)\r\n");
    // Loads the first language again when the test ends, also when a fatal assertion leaves it
    // early. The language belongs to the process, and later tests expect these texts.
    struct Restore
    {
        ~Restore() { LoadLanguageData("LUMBRA.DAT"); }
    } restore;
    CFavoriteMngr* favorites = Attach();
    SetModel(DistinctRecord(300));
    ASSERT_TRUE(favorites->updateLastUsedSettings());
    // The rows in the first language, as the reference for the change below.
    EXPECT_EQ(List(favorites), (std::vector<Listed>{{fkDeviceDefault, kDeviceDefaultText}, {fkLastUsed, kLastUsedText}}));
    EXPECT_STREQ(CFavoriteItem::untitledText(), kUntitledText);

    // The language changes within the process: every special row follows it, and its
    // texts are found and refused as names in the new language.
    LoadLanguageData("LUMBRAde.DAT");
    // The same items as before, neither attached nor created again: their texts are looked up when
    // asked for, not kept from the time the list was built.
    EXPECT_EQ(List(favorites),
              (std::vector<Listed>{{fkDeviceDefault, "Vorgabe des Scanners"}, {fkLastUsed, "Letzter Scan"}}));
    EXPECT_STREQ(CFavoriteItem::untitledText(), "(ohne Namen)");
    ASSERT_NE(favorites->findByDescription("Letzter Scan"), nullptr);
    // The old text no longer leads to the item. A caller that kept a description across a language
    // change has to ask for it again.
    EXPECT_EQ(favorites->findByDescription(kLastUsedText), nullptr);
    for (const char* name : {"Vorgabe des Scanners", "Letzter Scan", "(ohne Namen)"})
        EXPECT_FALSE(favorites->isNameAllowed(name)) << name;

    // Changing back works within the process too, so nothing of the second language may be left in
    // the rows.
    LoadLanguageData("LUMBRA.DAT");
    EXPECT_EQ(List(favorites), (std::vector<Listed>{{fkDeviceDefault, kDeviceDefaultText}, {fkLastUsed, kLastUsedText}}));
}

TEST_F(FavoriteMngrTest, SingleInstanceAndNullNames)
{
    CFavoriteMngr* favorites = CFavoriteMngr::create();
    // A second create returns the existing manager, so a new state needs a destroy in between.
    EXPECT_EQ(CFavoriteMngr::create(), favorites);
    EXPECT_EQ(CFavoriteMngr::instance(), favorites);
    EXPECT_EQ(favorites->getDefault(), nullptr) << "an empty list has no default";
    // setDefault takes either a text or an item, so the cast is needed to choose the version for
    // items.
    EXPECT_FALSE(favorites->setDefault(static_cast<CFavoriteItem*>(nullptr)));
    // True here does not mean that a row was added, as the empty list below shows.
    EXPECT_TRUE(favorites->add_description(nullptr, 738)) << "the null name is accepted and adds nothing";
    EXPECT_EQ(favorites->getFirstItem(), nullptr);
    EXPECT_FALSE(favorites->saveCurrentSettings(nullptr, true));
    EXPECT_EQ(favorites->findByDescription(nullptr), nullptr);
    CFavoriteMngr::destroy();
    // After destroy the pointer held above is stale, and asking for the instance does not create a
    // new one.
    EXPECT_EQ(CFavoriteMngr::instance(), nullptr);
}
} // namespace
