#include <cstring>
#include <string>

#include "ConfigManager.h"
#include "ModelTestSupport.h"

using namespace model_test;

namespace
{
const char kFavorite[] = "Model test favorite";

// loadParameters reads the stored current favorite: these tests write the user favorites
// key and put the current name back afterwards.
class LoadParameters : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        char name[256] = {};
        m_hadCurrent = ConfigManager::GetCurrent(name, sizeof(name));
        m_oldCurrent = name;
        SubscribeToAll(&all);
    }
    void TearDown() override
    {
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
    EXPECT_EQ(model->area().getMaxSize(false).cy, 14040);
    EXPECT_TRUE(Take().empty());
    bool askedHost = false;
    for (const SimCall& call : scanner.calls)
        askedHost = askedHost || call.name == "GetScanParameters";
    EXPECT_TRUE(askedHost);
}

TEST_F(LoadParameters, AStoredRecordOfGarbageIsNormalised)
{
    ScanSettings garbage;
    memset(static_cast<void*>(&garbage), 0xFF, sizeof(garbage));
    ASSERT_TRUE(ConfigManager::Save(kFavorite, &garbage));
    ASSERT_TRUE(ConfigManager::SetCurrent(kFavorite));
    model->loadParameters();
    const ScanSettings& p = model->params();
    EXPECT_EQ(p.colorMode, 4u);
    EXPECT_EQ(p.resolution, 300u);
    EXPECT_EQ(p.units, IsMetricLocale() ? 2u : 3u);
    EXPECT_EQ(p.rotate, 0u);
    EXPECT_EQ(p.docSource, 4u);
    EXPECT_EQ(p.opacity, 100u);
    EXPECT_EQ(p.gamma[0], 1);
    EXPECT_EQ(p.blur, -1);
    EXPECT_EQ(p.descreen, -1);
    EXPECT_EQ(p.invert, 1);
    EXPECT_EQ(strnlen(p.colorProfile, sizeof(p.colorProfile)), 255u);
    EXPECT_EQ(strnlen(p.colorProfile2, sizeof(p.colorProfile2)), 255u);
    EXPECT_EQ(strnlen(p.reservedText1, sizeof(p.reservedText1)), 32u);
    EXPECT_EQ(strnlen(p.reservedText2, sizeof(p.reservedText2)), 32u);
    EXPECT_GE(p.selection[0], 0);
    EXPECT_LE(p.selection[2], 10200);
    EXPECT_LE(p.selection[3], 14040);
    EXPECT_LE(p.selection[1], p.selection[3]);
    EXPECT_GE(log.Count("CParametersMngr::normalizeParameters:"), 20u);
}
} // namespace
