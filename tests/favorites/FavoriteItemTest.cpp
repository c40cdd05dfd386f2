/*
 * Exercises one favorite at a time: how it gets its settings from the scanner host, a preset or
 * the registry, how it hands them out, compares them, stores them and deletes them. Make builds
 * the item, and ParametersOf reads back what it hands out. The fixture supplies a simulated
 * scanner, a parameter model and a captured log, and several tests destroy the model or remove the
 * host midway to reach an item's own record behind them. Presets, stored records and host settings
 * are put in place before the item that depends on them is made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "FavoriteItem.h"
#include "FavoritesTestSupport.h"

using namespace favtest;

namespace
{
using FavoriteItemTest = FavoritesTest;

// The caller owns the created item, so the pointer deletes it at the end of the scope. The kind is
// only a request: the name can override it, as the test for the last used name shows.
std::unique_ptr<CFavoriteItem> Make(uint32_t kind, const char* name)
{
    return std::unique_ptr<CFavoriteItem>(CFavoriteItem::create(kind, name));
}

ScanSettings ParametersOf(const CFavoriteItem& item)
{
    // Starts from a record with default values, so fields the item leaves alone show up as
    // defaults and not as stray memory.
    ScanSettings out;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(item.getParameters(&out));
    return out;
}

// A host that writes its record byte for byte, as a foreign data source does; every other
// call goes to the simulated scanner.
class RawRecordHost : public DSCallback
{
public:
    // Keeps only a reference, so the scanner must outlive this host.
    explicit RawRecordHost(CSimScanner& inner) : m_inner(inner) {}
    bool GetParameter(uint32_t id, void** data, uint32_t* size) override { return m_inner.GetParameter(id, data, size); }
    // Copies every byte of the record, so a text field without a terminator reaches the caller
    // exactly as it is here. The cast to void* states that a raw overwrite of the class object is
    // meant.
    void GetScanParameters(ScanSettings* settings) override { std::memcpy(static_cast<void*>(settings), &record, sizeof(record)); }
    void GetDefaultScanParameters(ScanSettings* settings) override { m_inner.GetDefaultScanParameters(settings); }
    void StartScan(ScanSettings* settings) override { m_inner.StartScan(settings); }
    bool StartPrescan(uint32_t* source, uint32_t* width, uint32_t* height, uint32_t* bitsPerPixel, uint32_t* resolution,
                      ScanSettings* settings) override
    {
        return m_inner.StartPrescan(source, width, height, bitsPerPixel, resolution, settings);
    }
    uint32_t ReadPrescanData(void* buffer, uint32_t bytesWanted, uint32_t* bytesReceived) override
    {
        return m_inner.ReadPrescanData(buffer, bytesWanted, bytesReceived);
    }
    void CloseRequest() override { m_inner.CloseRequest(); }
    bool onPortChanged() override { return m_inner.onPortChanged(); }
    void SetAccount(const char userId[33], const char password[33]) override { m_inner.SetAccount(userId, password); }

    // Filled by the test before an item is made; it is read again at each request.
    ScanSettings record;

private:
    CSimScanner& m_inner;
};

TEST_F(FavoriteItemTest, DeviceDefaultHoldsTheHostsSettings)
{
    auto item = Make(fkDeviceDefault, CFavoriteItem::deviceDefaultText());
    EXPECT_TRUE(ParametersOf(*item) == scanner.current);
    EXPECT_STREQ(item->getName(), "");
    EXPECT_STREQ(item->getDescription(), kDeviceDefaultText);

    // With the host removed first, the next item finds no callback while it is made. That gives
    // exactly one warning in the log and leaves the record at its defaults.
    CDSCallbackHandler::resetInstance();
    auto orphan = Make(fkDeviceDefault, "x");
    EXPECT_EQ(log.Count("Warning! Attempt to use NULL DSCallback!"), 1u);
    EXPECT_TRUE(ParametersOf(*orphan) == ScanSettings()) << "without a host the defaults stay";
}

// The host counts quarter turns under one flip the other way; the device default and the
// host's record under a preset hold them in the model's form, as the model does.
TEST_F(FavoriteItemTest, HostRecordsHoldQuarterTurnsInTheModelsForm)
{
    WritePresets(kPresets);
    // With exactly one flip set, a quarter turn changes direction: host turn 1 becomes 4 - 1 = 3,
    // and 3 becomes 4 - 3 = 1. With no flip, or with both, the turn stays as it is. The flips
    // themselves are not converted.
    struct Case
    {
        uint8_t vflip, hflip;
        uint32_t hostRotate, modelRotate;
    } cases[] = {{1, 0, 1, 3}, {0, 1, 3, 1}, {0, 0, 1, 1}, {1, 1, 3, 3}};
    for (const Case& c : cases)
    {
        scanner.current.verticalFlip = c.vflip;
        scanner.current.horizontalFlip = c.hflip;
        scanner.current.rotate = c.hostRotate;
        // Made inside the loop, after the scanner has this case's flips and turn, so that the item
        // picks up these values.
        auto device = Make(fkDeviceDefault, CFavoriteItem::deviceDefaultText());
        EXPECT_EQ(ParametersOf(*device).rotate, c.modelRotate) << int(c.vflip) << int(c.hflip) << c.hostRotate;
        EXPECT_EQ(ParametersOf(*device).verticalFlip, c.vflip);

        // Without a model the preset shows what it was made with: the host's record.
        auto photo = Make(fkPreset, "Photo");
        // Destroyed only after the preset is made, so that the preset already holds the host's
        // record and has to fall back on it here.
        CParametersMngr::destroy();
        EXPECT_EQ(ParametersOf(*photo).rotate, c.modelRotate);
        // The old pointer is stale after destroy. The next case and the rest of the fixture need a
        // live model again.
        model = CParametersMngr::create();
    }
}

TEST_F(FavoriteItemTest, HostTextsWithoutTerminatorsAreTakenTerminated)
{
    WritePresets(kPresets);
    RawRecordHost host(scanner);
    host.record = DistinctRecord(200);
    // Fills the whole field, leaving no zero byte in it, so any code that treats it as a C string
    // would read on into the next field.
    std::memset(host.record.colorProfile, 'p', sizeof(host.record.colorProfile));
    std::memset(host.record.reservedText2, 'r', sizeof(host.record.reservedText2));
    CDSCallbackHandler::setInstance(&host);
    // Without the model a preset hands out its own record, so each item's settings can be
    // compared with the record it matches.
    CParametersMngr::destroy();
    const struct
    {
        uint32_t kind;
        const char* name;
    } cases[] = {{fkDeviceDefault, CFavoriteItem::deviceDefaultText()}, {fkPreset, "Photo"}};
    for (const auto& c : cases)
    {
        auto item = Make(c.kind, c.name);
        const ScanSettings handedOut = ParametersOf(*item);
        // The text is cut by one character only: the last byte of the field becomes the terminator
        // and everything before it is kept.
        EXPECT_EQ(strnlen(handedOut.colorProfile, sizeof(handedOut.colorProfile)), sizeof(handedOut.colorProfile) - 1) << c.name;
        EXPECT_EQ(handedOut.colorProfile[0], 'p') << c.name;
        // The settings handed out have been through termination once. Matching them must still
        // succeed, or an item just applied would not be recognised as the current one.
        EXPECT_TRUE(item->matches(&handedOut)) << c.name << ": the settings it hands out are its own";
    }
}

TEST_F(FavoriteItemTest, PresetIsAppliedOverTheCurrentSettings)
{
    WritePresets(kPresets);
    auto photo = Make(fkPreset, "Photo");
    EXPECT_STREQ(photo->getName(), "Photo");
    EXPECT_STREQ(photo->getDescription(), kPhotoText);

    // The model's resolution is 600 here while the preset brings 300, so the result tells which of
    // the two wins.
    ScanSettings current = DistinctRecord(600);
    // Marks a field that the preset does not set, with a value that can be recognised in the
    // merged record.
    current.brightness[1] = -40;
    model->setParameters(&current, false);
    const ScanSettings applied = ParametersOf(*photo);
    EXPECT_EQ(applied.colorMode, static_cast<uint32_t>(cmTrueColor));
    EXPECT_EQ(applied.resolution, 300u);
    EXPECT_EQ(applied.descreen, 37);
    EXPECT_EQ(applied.brightness[1], -40) << "what the preset does not set comes from the model";
    EXPECT_STREQ(applied.reservedText1, "distinct");

    // Without a model the preset goes over the host's settings it was made with.
    CParametersMngr::destroy();
    // The same item as before: the merge is done when the settings are asked for, so removing the
    // model changes what lies underneath the preset's values.
    const ScanSettings alone = ParametersOf(*photo);
    EXPECT_EQ(alone.resolution, 300u);
    EXPECT_EQ(alone.brightness[0], scanner.current.brightness[0]);
}

TEST_F(FavoriteItemTest, UntranslatedPresetShowsItsKeyAndRegistersIt)
{
    WritePresets(kPresets);
    auto document = Make(fkPreset, "Document");
    EXPECT_STREQ(document->getDescription(), "Pre-set: Document");
    char text[64] = {};
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    // Replaces the program's file name behind the last backslash, so that the language file is
    // looked up beside the executable. Without a full path the profile functions would search the
    // Windows directory.
    std::strcpy(std::strrchr(path, '\\') + 1, "LUMBRA.DAT");
    GetPrivateProfileStringA("Preset favorites", "Pre-set: Document", "", text, sizeof(text), path);
    EXPECT_STREQ(text, "Pre-set: Document");
}

TEST_F(FavoriteItemTest, UserFavoriteLoadsItsStoredRecord)
{
    const ScanSettings stored = DistinctRecord(400);
    StoreRecord("Mine", stored);
    auto item = Make(fkUser, "Mine");
    EXPECT_EQ(item->kind(), static_cast<uint32_t>(fkUser));
    EXPECT_TRUE(ParametersOf(*item) == stored);
    EXPECT_STREQ(item->getDescription(), "Mine");
    // A name without a stored value still makes an item; it just holds the defaults.
    EXPECT_TRUE(ParametersOf(*Make(fkUser, "Missing")) == ScanSettings());
}

TEST_F(FavoriteItemTest, TheLastUsedNameMakesTheKindWhateverWasAsked)
{
    // Asks for each kind in turn with the same name, and gets the last used kind every time.
    for (uint32_t kind : {fkDeviceDefault, fkPreset, fkUser, fkLastUsed})
    {
        auto item = Make(kind, "Last used settings");
        EXPECT_EQ(item->kind(), static_cast<uint32_t>(fkLastUsed)) << kind;
        EXPECT_STREQ(item->getDescription(), kLastUsedText);
        EXPECT_STREQ(item->getName(), "Last used settings");
    }
    // An exact comparison at this level. The manager is stricter and reserves the name in any
    // case.
    EXPECT_EQ(Make(fkUser, "last used settings")->kind(), static_cast<uint32_t>(fkUser)) << "the name's case counts";
}

TEST_F(FavoriteItemTest, OnlyStoredKindsSaveAndOnlyUserFavoritesDelete)
{
    WritePresets(kPresets);
    struct Case
    {
        uint32_t kind;
        const char* name;
        bool saves;
        bool deletes;
    };
    // The last used settings are the only kind where the two flags differ: they can be saved, but
    // a delete is refused and the value stays in the registry.
    const Case cases[] = {
        {fkDeviceDefault, "Device", false, false},
        {fkPreset, "Photo", false, false},
        {fkUser, "Mine", true, true},
        {fkLastUsed, "Last used settings", true, false},
    };
    const ScanSettings record = DistinctRecord(1200);
    for (const Case& c : cases)
    {
        // Cleared for each case so that the counts below cover this item's calls alone.
        log.Clear();
        auto item = Make(c.kind, c.name);
        EXPECT_EQ(item->saveParameters(&record), c.saves) << c.name;
        EXPECT_EQ(IsStored(c.name), c.saves) << c.name;
        EXPECT_EQ(log.Count("CFavoriteItem::saveParameters: can't save no user parameters!"), c.saves ? 0u : 1u);
        if (c.saves)
        {
            EXPECT_TRUE(SameBytes(StoredBytes(c.name), record));
            // A successful save also makes the record the item's own, without loading it again.
            EXPECT_TRUE(ParametersOf(*item) == record);
        }
        EXPECT_EQ(item->deleteParameters(), c.deletes) << c.name;
        EXPECT_EQ(log.Count("CFavoriteItem::deleteParameters: can't delete no user parameters!"), c.deletes ? 0u : 1u);
        // Still stored only if it was saved and the delete was refused, which leaves just the last
        // used settings.
        EXPECT_EQ(IsStored(c.name), c.saves && !c.deletes) << c.name;
    }
}

TEST_F(FavoriteItemTest, SavingTheCurrentSettingsNeedsTheModel)
{
    const ScanSettings current = DistinctRecord(250);
    model->setParameters(&current, false);
    auto item = Make(fkUser, "Mine");
    EXPECT_TRUE(item->saveCurrentParameters());
    // The stored bytes are compared with the model's record, since that is what gets saved.
    EXPECT_TRUE(SameBytes(StoredBytes("Mine"), model->params()));

    CParametersMngr::destroy();
    EXPECT_FALSE(item->saveCurrentParameters());
}

TEST_F(FavoriteItemTest, AFailedStoreKeepsTheItemsSettings)
{
    // The registry refuses value names of more than 16383 characters.
    const std::string tooLong(20000, 'n');
    auto item = Make(fkUser, tooLong.c_str());
    // Taken before the failing save, as the reference for what the item must still hold
    // afterwards.
    const ScanSettings before = ParametersOf(*item);
    const ScanSettings record = DistinctRecord(75);
    EXPECT_FALSE(item->saveParameters(&record));
    // The item may take over the new record only once the registry has accepted it; otherwise it
    // would show settings that are stored nowhere.
    EXPECT_TRUE(ParametersOf(*item) == before);
    EXPECT_FALSE(item->saveParameters(nullptr));
}

TEST_F(FavoriteItemTest, MatchesComparesRecordsButNeverTheLastUsedSettings)
{
    const ScanSettings stored = DistinctRecord(300);
    StoreRecord("Mine", stored);
    StoreRecord("Last used settings", stored);
    auto mine = Make(fkUser, "Mine");
    // Asked for as a user favorite, but the name turns it into the last used kind. This is why it
    // refuses a record identical to its own.
    auto last = Make(fkUser, "Last used settings");

    ScanSettings same = stored;
    std::memset(same.colorProfile + 1, 'x', 10); // behind the terminator: still equal
    EXPECT_TRUE(mine->matches(&same));
    EXPECT_FALSE(last->matches(&same));
    ScanSettings other = stored;
    // One differing byte in a single field is enough to end the match.
    other.gamma[3] = 101;
    EXPECT_FALSE(mine->matches(&other));
    EXPECT_FALSE(mine->matches(nullptr));

    // A record stored raw without terminators matches the item made from it.
    ScanSettings raw = stored;
    std::memset(raw.colorProfile, 'p', sizeof(raw.colorProfile));
    std::memset(raw.reservedText2, 'r', sizeof(raw.reservedText2));
    StoreRecord("Raw", raw);
    // The argument has full text fields while the item's copy was terminated on loading, so a byte
    // comparison would fail. The comparison has to treat both forms as equal.
    EXPECT_TRUE(Make(fkUser, "Raw")->matches(&raw));
}

TEST_F(FavoriteItemTest, HostileStoredRecordsLoadWithoutHarm)
{
    ScanSettings stored = DistinctRecord(600);
    // Only the first 700 bytes are stored, so the value ends in the middle of a record.
    StoreRaw("Short", REG_BINARY, &stored, 700);
    std::vector<unsigned char> longer(900, 0x5A);
    StoreRaw("Long", REG_BINARY, longer.data(), static_cast<DWORD>(longer.size()));
    // Twelve characters and the terminator. The value has the wrong type as well as the wrong
    // length.
    StoreRaw("Text", REG_SZ, "not a record", 13);
    ScanSettings garbage;
    FillWithGarbage(&garbage);
    StoreRecord("Garbage", garbage);

    // A shorter record fills its own length over the defaults.
    ScanSettings expectedShort = stored;
    const ScanSettings defaults;
    // Builds the expected mix by hand: bytes 0 to 699 from the stored record, the rest from a
    // default one.
    std::memcpy(reinterpret_cast<char*>(&expectedShort) + 700, reinterpret_cast<const char*>(&defaults) + 700,
                sizeof(ScanSettings) - 700);
    EXPECT_TRUE(ParametersOf(*Make(fkUser, "Short")) == expectedShort);
    EXPECT_TRUE(ParametersOf(*Make(fkUser, "Long")) == defaults) << "a longer value is not read";
    EXPECT_TRUE(ParametersOf(*Make(fkUser, "Text")) == defaults) << "a text is no record";

    // Every text of the garbage record comes back terminated within its field.
    const ScanSettings loaded = ParametersOf(*Make(fkUser, "Garbage"));
    // A number is handed out as it was stored. Loading an item repairs only its texts; ranges are
    // corrected when the model takes the record.
    EXPECT_EQ(loaded.colorMode, garbage.colorMode);
    // strnlen returns the full field size when it finds no terminator, so a smaller result proves
    // there is one inside the field.
    EXPECT_LT(strnlen(loaded.colorProfile, sizeof(loaded.colorProfile)), sizeof(loaded.colorProfile));
    EXPECT_LT(strnlen(loaded.colorProfile2, sizeof(loaded.colorProfile2)), sizeof(loaded.colorProfile2));
    EXPECT_LT(strnlen(loaded.reservedText1, sizeof(loaded.reservedText1)), sizeof(loaded.reservedText1));
    EXPECT_LT(strnlen(loaded.reservedText2, sizeof(loaded.reservedText2)), sizeof(loaded.reservedText2));
}
} // namespace
