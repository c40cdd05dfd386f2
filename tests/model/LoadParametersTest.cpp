/*
 * Checks how the model fills its scan settings from a stored favorite, the host's current record
 * or the host's defaults. A test first prepares the stored selection or the simulated scanner,
 * then loads or resets the model and compares its parameters, and in places its area geometry. Two
 * tests also export the settings again, to show that conversion between the host's form and the
 * model's form loses no rotation. The stored favorites outlive a test, so the fixture has to put
 * the selection back.
 */
#include <cstring>
#include <string>

#include "ConfigManager.h"
#include "ModelTestSupport.h"

using namespace model_test;

namespace
{
// TearDown deletes this name after every test, so it must not match a favorite worth keeping.
const char kFavorite[] = "Model test favorite";

// loadParameters reads the stored current favorite: these tests write the user favorites
// key and put the current name back afterwards.
class LoadParameters : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Zeroed so that the name kept below is a valid empty string even if nothing is written to
        // the buffer.
        char name[256] = {};
        m_hadCurrent = ConfigManager::GetCurrent(name, sizeof(name));
        m_oldCurrent = name;
        SubscribeToAll(&all);
    }
    void TearDown() override
    {
        // The short circuit restores a name only if there was one. If there was none, or restoring
        // fails, the selection is cleared so that it does not stay on the favorite deleted next.
        if (!m_hadCurrent || !ConfigManager::SetCurrent(m_oldCurrent.c_str()))
            ConfigManager::SetCurrent("");
        ConfigManager::Delete(kFavorite);
        ModelTest::TearDown();
    }

    Recorder all{"S", &journal};

private:
    bool m_hadCurrent = false;
    std::string m_oldCurrent;
};

TEST_F(LoadParameters, TheHostsSettingsWhenNoFavoriteIsCurrent)
{
    ASSERT_TRUE(ConfigManager::SetCurrent(""));
    scanner.current.colorMode = cmBiLevelBW;
    scanner.current.resolution = 150;
    scanner.current.blur = 40; // the host's kernel: level 2 at 150 dpi
    scanner.current.reservedValue = 7;
    model->loadParameters();
    EXPECT_EQ(model->params().colorMode, 1u);
    EXPECT_EQ(model->params().resolution, 150u);
    EXPECT_EQ(model->params().blur, 2);
    EXPECT_EQ(model->params().reservedValue, 7u);
    EXPECT_TRUE(Take().empty()); // loading announces nothing
}

TEST_F(LoadParameters, TheCurrentFavoriteOverTheHostsSettings)
{
    ScanSettings favorite;
    favorite.colorMode = cm256grayBW;
    favorite.resolution = 600;
    favorite.blur = 1;
    favorite.docSource = dsFlatbed;
    ASSERT_TRUE(ConfigManager::Save(kFavorite, &favorite));
    ASSERT_TRUE(ConfigManager::SetCurrent(kFavorite));
    scanner.current.colorMode = cmBiLevelBW;
    scanner.current.resolution = 150;
    model->loadParameters();
    EXPECT_EQ(model->params().colorMode, 3u);
    EXPECT_EQ(model->params().resolution, 600u);
    EXPECT_EQ(model->params().blur, 1);
    EXPECT_EQ(model->params().docSource, 2u);
    // The geometry must follow the loaded favorite too, not only the parameter record.
    EXPECT_EQ(model->area().getMaxSize(false).cy, 14040);
    EXPECT_TRUE(Take().empty());
    // The host is still asked although the favorite wins; the flag accepts the call at any
    // position and any number of times.
    bool askedHost = false;
    for (const SimCall& call : scanner.calls)
        askedHost = askedHost || call.name == "GetScanParameters";
    EXPECT_TRUE(askedHost);
}

TEST_F(LoadParameters, AStoredRecordOfGarbageIsNormalised)
{
    ScanSettings garbage;
    FillWithGarbage(&garbage);
    ASSERT_TRUE(ConfigManager::Save(kFavorite, &garbage));
    ASSERT_TRUE(ConfigManager::SetCurrent(kFavorite));
    model->loadParameters();
    ExpectGarbageNormalised(model->params());
    // A lower bound, so normalising further fields does not break the test.
    EXPECT_GE(log.Count("CParametersMngr::normalizeParameters:"), 20u);
}

TEST_F(LoadParameters, AHostRecordOfGarbageIsNormalised)
{
    ASSERT_TRUE(ConfigManager::SetCurrent(""));
    FillWithGarbage(&scanner.current);
    model->loadParameters();
    ExpectGarbageNormalised(model->params());
    EXPECT_EQ(model->params().reservedValue, 0xFFFFFFFFu); // carried, never interpreted
    EXPECT_TRUE(Take().empty());
}
// The simulated scanner keeps the record of a scan as its current settings, as a host may:
// the next dialog must open with the picture turned as it was scanned, for every
// combination of flips and quarter turns.
TEST_F(LoadParameters, AScannedRecordReopensAsItWasScanned)
{
    ASSERT_TRUE(ConfigManager::SetCurrent(""));
    ForEachTransform(model, [&](uint8_t vflip, uint8_t hflip, uint32_t rotate) {
        // A copy, because the model is destroyed before the comparison.
        const ScanSettings scanned = model->params();
        ScanSettings out;
        model->exportParameters(&out);
        scanner.StartScan(&out);

        // With a new instance the values can only come from the record the scanner kept, not from
        // leftover model state.
        CParametersMngr::destroy();
        model = CParametersMngr::create();
        model->loadParameters();
        // The flips are cast because a uint8_t would be streamed as a character.
        EXPECT_EQ(model->params().rotate, scanned.rotate) << int(vflip) << int(hflip) << rotate;
        EXPECT_EQ(model->params().verticalFlip, scanned.verticalFlip);
        EXPECT_EQ(model->params().horizontalFlip, scanned.horizontalFlip);
        EXPECT_EQ(model->area().rotate(), scanned.rotate) << "the geometry turns with the record";
    });
}

TEST_F(LoadParameters, AStoredFavoriteKeepsItsTurnWhateverTheHostHolds)
{
    ScanSettings favorite;
    favorite.verticalFlip = 1;
    favorite.rotate = rot90;
    ASSERT_TRUE(ConfigManager::Save(kFavorite, &favorite));
    ASSERT_TRUE(ConfigManager::SetCurrent(kFavorite));
    // Taken for a host record, the favorite's single flip would change rotate from 1 to 3, as in
    // the test below. It must stay 1, and the host's horizontal flip must not leak in.
    scanner.current.horizontalFlip = 1;
    scanner.current.rotate = rot90;
    model->loadParameters();
    EXPECT_EQ(model->params().rotate, 1u) << "the favorite is in the model's form already";
    EXPECT_EQ(model->params().verticalFlip, 1);
    EXPECT_EQ(model->params().horizontalFlip, 0);
}

TEST_F(LoadParameters, TheHostsDefaultsArriveInTheModelsForm)
{
    // A single flip reverses the direction of a quarter turn: 1 becomes 4 - 1 = 3, and 3 becomes
    // 1. Without a flip the value passes unchanged.
    struct Case
    {
        uint8_t vflip, hflip;
        uint32_t hostRotate, modelRotate;
    } cases[] = {{1, 0, 1, 3}, {1, 0, 3, 1}, {0, 1, 1, 3}, {0, 0, 1, 1}, {0, 0, 3, 3}};
    for (const Case& c : cases)
    {
        // Starts from a fresh record so that no flip or turn carries over from the previous case.
        scanner.defaults = ScanSettings();
        scanner.defaults.verticalFlip = c.vflip;
        scanner.defaults.horizontalFlip = c.hflip;
        scanner.defaults.rotate = c.hostRotate;
        model->resetParameters();
        EXPECT_EQ(model->params().rotate, c.modelRotate) << int(c.vflip) << int(c.hflip) << c.hostRotate;
        EXPECT_EQ(model->area().rotate(), c.modelRotate);
        ScanSettings out;
        model->exportParameters(&out);
        // Export applies the same reversal again: with one flip, 1 was loaded as 3 and leaves as 4
        // - 3 = 1.
        EXPECT_EQ(out.rotate, c.hostRotate) << "the host gets back what it gave";
    }
}
} // namespace
