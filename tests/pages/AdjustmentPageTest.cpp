// The tone-adjustment page on a real window under Wine: values typed, dragged and stepped
// on each channel, the highlight kept above the shadow, the main channel held in the
// bilevel modes; results read back from the settings model and the controls.
#include "AdjustmentPage.h"

#include "EnumMap.h"
#include "LocalizationMngr.h"

#include "PageTestSupport.h"

#include "../common/LocaleOverride.h"

namespace {

using pagetest::SelectedData;
using pagetest::TextOf;

// Checks the page from both ends: some tests write to the model and read the controls, others work
// the controls and read the model. SetAll and the model's setters play the other view, while Drag
// and the pagetest helpers play the user. A value passes through the percent grid and the rule
// that the highlight stays above the shadow, so the page may write a corrected number back to the
// model it heard from. OpenPage comes first in the tests that have a model; the last test builds
// the page by hand to leave the model out. A bilevel mode hides the chosen channel without
// forgetting it.
class AdjustmentPageTest : public pagetest::PageTest<CAdjustmentPage>
{
protected:
    // Written by another view (or the scan-data manager): the page hears it.
    void SetAll(uint32_t id, int32_t main, int32_t red = 0, int32_t green = 0, int32_t blue = 0)
    {
        // The order is the channel index used throughout the tests: 0 is the main channel, then
        // red, green and blue.
        const int32_t values[4] = {main, red, green, blue};
        model->setAdjustment(id, values, true);
    }
    int SliderPos(int id) const { return static_cast<int>(::SendMessageA(Item(id), TBM_GETPOS, 0, 0)); }
    bool IsEnabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    // The user drags a thumb to `position`.
    void Drag(int id, int position)
    {
        // TBM_SETPOS moves the thumb but does not notify the parent, so the WM_HSCROLL that a real
        // drag would cause is sent by hand. The thumb is moved first so that the control and the
        // position in the message agree.
        HWND slider = Item(id);
        ::SendMessageA(slider, TBM_SETPOS, TRUE, position);
        ::SendMessageA(page->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(slider));
    }
    std::string ChannelName(int mapValue) const
    {
        // The name is looked up in the same map and language as the running program uses, so the
        // expected text holds in any interface language.
        return GetLocalizationMngr().GetEnumString(GetColorChannelMap(), mapValue).GetString();
    }
};

TEST(AdjustmentConversions, PercentAndModelValuesMeetOnTheGridAndStayInRange)
{
    // Model values run from 0 to 255 and both directions round to the nearest: 200 is 78.4
    // percent, shown as 78, and 78 percent is 198.9, which gives 199. A value between two steps
    // therefore does not survive the round trip, while 128 does. Input outside the range ends at 0
    // or 100 percent.
    struct { int32_t model; int percent; int32_t back; } rows[] = {
        {0, 0, 0}, {128, 50, 128}, {255, 100, 255}, {200, 78, 199}, {1, 0, 0}, {300, 100, 255}, {-40, 0, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CAdjustmentPage::toPercent(row.model), row.percent) << row.model;
        EXPECT_EQ(CAdjustmentPage::fromPercent(row.percent), row.back) << row.model;
    }
    EXPECT_EQ(CAdjustmentPage::fromPercent(150), 255);
    EXPECT_EQ(CAdjustmentPage::fromPercent(-3), 0);
}

TEST_F(AdjustmentPageTest, AHighlightBetweenTwoPercentStepsMovesOntoTheGrid)
{
    OpenPage();
    // The shadow goes to 0 first, so that it cannot push any of the highlights written next.
    SetAll(spShadow, 0);
    SetAll(spHighlight, 200, 128, 255, 0);
    EXPECT_EQ(TextOf(Item(IDC_ADJ_HIGHLIGHT)), "78");
    // The page writes the rounded value back for the main channel: 200 becomes 199. The red and
    // green values, 128 and 255, already lie on the grid and stay as they are.
    EXPECT_EQ(model->params().highlight[0], 199);
    EXPECT_EQ(model->params().highlight[1], 128);
    EXPECT_EQ(model->params().highlight[2], 255);
}

TEST_F(AdjustmentPageTest, DraggingTheHighlightBelowTheShadowStopsAboveIt)
{
    OpenPage();
    SetAll(spHighlight, 255);
    SetAll(spShadow, CAdjustmentPage::fromPercent(20));
    ASSERT_EQ(TextOf(Item(IDC_ADJ_SHADOW)), "20");
    // The shadow stands at 20 percent, so a thumb at 15 is held at 21, one step above it. The
    // edit, the spin and the model have that value as soon as the message returns.
    Drag(IDC_ADJ_HIGHLIGHT_SLIDER, 15);
    EXPECT_EQ(TextOf(Item(IDC_ADJ_HIGHLIGHT)), "21");
    EXPECT_EQ(pagetest::SpinPos(Item(IDC_ADJ_HIGHLIGHT_SPIN)), 21);
    EXPECT_EQ(model->params().highlight[0], CAdjustmentPage::fromPercent(21));
    // The thumb goes back once the posted move arrives.
    EXPECT_TRUE(uitest::PumpUntil([&] { return SliderPos(IDC_ADJ_HIGHLIGHT_SLIDER) == 21; }));
}

TEST_F(AdjustmentPageTest, ATypedShadowAboveTheHighlightIsShownWhenTheEditIsLeft)
{
    OpenPage();
    SetAll(spShadow, 0);
    SetAll(spHighlight, CAdjustmentPage::fromPercent(50));
    // The last argument keeps the focus in the edit, so the model can be checked in the middle of
    // typing.
    pagetest::Type(Item(IDC_ADJ_SHADOW), "90", false);
    // The highlight at 50 percent limits the shadow to 49, which is 125 in the model. The edit
    // still shows 90, because rewriting it now would disturb the user's typing.
    EXPECT_EQ(model->params().shadow[0], CAdjustmentPage::fromPercent(49));
    EXPECT_EQ(TextOf(Item(IDC_ADJ_SHADOW)), "90");
    ::SetFocus(page->m_hWnd);
    EXPECT_EQ(TextOf(Item(IDC_ADJ_SHADOW)), "49");
    EXPECT_EQ(SliderPos(IDC_ADJ_SHADOW_SLIDER), 49);
    // The value being edited gives way; the other one of the pair does not move.
    EXPECT_EQ(model->params().highlight[0], CAdjustmentPage::fromPercent(50));
}

TEST_F(AdjustmentPageTest, GammaIsTypedWithADecimalCommaAndStepsByATenth)
{
    // The comma has to be in force before the page opens and until the test ends, since the page
    // both reads and formats numbers with it.
    LocaleOverride comma(LOCALE_SDECIMAL, ",");
    ASSERT_TRUE(comma.applied());
    OpenPage();
    pagetest::Type(Item(IDC_ADJ_GAMMA), "1,5", false);
    // Gamma is kept in hundredths: 1,5 is stored as 150, and one click on the spin adds 10.
    EXPECT_EQ(model->params().gamma[0], 150);
    ::SetFocus(page->m_hWnd);
    EXPECT_EQ(TextOf(Item(IDC_ADJ_GAMMA)), "1,50");
    pagetest::ClickSpin(Item(IDC_ADJ_GAMMA_SPIN), true);
    EXPECT_EQ(model->params().gamma[0], 160);
    EXPECT_EQ(TextOf(Item(IDC_ADJ_GAMMA)), "1,60");
    EXPECT_EQ(SliderPos(IDC_ADJ_GAMMA_SLIDER), 160);
    // Twenty nines do not fit in 64 bits, so the number must saturate while it is read; it then
    // ends at the upper limit of 500, shown as 5,00.
    pagetest::Type(Item(IDC_ADJ_GAMMA), "99999999999999999999");
    EXPECT_EQ(model->params().gamma[0], 500);
    EXPECT_EQ(TextOf(Item(IDC_ADJ_GAMMA)), "5,00");
}

TEST_F(AdjustmentPageTest, EachChannelKeepsItsOwnValues)
{
    OpenPage();
    model->setColorMode(4, true);
    // Choose finds the item by its data, which here is the channel index, and not by its place in
    // the list.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_ADJ_CHANNEL), 1));
    EXPECT_EQ(page->currentChannel(), 1u);
    pagetest::Type(Item(IDC_ADJ_BRIGHTNESS), "30");
    pagetest::ClickSpin(Item(IDC_ADJ_CONTRAST_SPIN), false);
    EXPECT_EQ(model->params().brightness[1], 30);
    EXPECT_EQ(model->params().brightness[0], 0);
    EXPECT_EQ(model->params().contrast[1], -1);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_ADJ_CHANNEL), 0));
    EXPECT_EQ(TextOf(Item(IDC_ADJ_BRIGHTNESS)), "0");
    EXPECT_EQ(SliderPos(IDC_ADJ_BRIGHTNESS_SLIDER), 0);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_ADJ_CHANNEL), 1));
    EXPECT_EQ(TextOf(Item(IDC_ADJ_BRIGHTNESS)), "30");
    EXPECT_EQ(TextOf(Item(IDC_ADJ_CONTRAST)), "-1");
    page->resetChannel();
    EXPECT_EQ(SelectedData(Item(IDC_ADJ_CHANNEL)), 0u);
    EXPECT_EQ(page->currentChannel(), 0u);
}

TEST_F(AdjustmentPageTest, ABilevelModeHoldsTheMainChannelAndGivesTheRememberedOneBack)
{
    OpenPage();
    model->setColorMode(4, true);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_ADJ_CHANNEL), 1));
    model->setColorMode(1, true);
    EXPECT_EQ(SelectedData(Item(IDC_ADJ_CHANNEL)), 0u);
    EXPECT_EQ(page->currentChannel(), 0u);
    // The first item stays channel 0 but changes its text: map value 5 names it in a bilevel mode
    // and map value 4 in a colour mode.
    EXPECT_EQ(pagetest::ItemText(Item(IDC_ADJ_CHANNEL), 0), ChannelName(5));
    EXPECT_TRUE(IsEnabled(IDC_ADJ_BRIGHTNESS));
    for (int id : {IDC_ADJ_CONTRAST, IDC_ADJ_HIGHLIGHT, IDC_ADJ_SHADOW, IDC_ADJ_GAMMA, IDC_ADJ_CONTRAST_SLIDER,
                   IDC_ADJ_GAMMA_LABEL})
        EXPECT_FALSE(IsEnabled(id)) << id;
    // Two bilevel modes in a row must not overwrite the remembered channel with the held 0, or the
    // return to mode 4 would show the main channel.
    model->setColorMode(2, true);
    model->setColorMode(4, true);
    EXPECT_EQ(SelectedData(Item(IDC_ADJ_CHANNEL)), 1u);
    EXPECT_EQ(page->currentChannel(), 1u);
    EXPECT_EQ(pagetest::ItemText(Item(IDC_ADJ_CHANNEL), 0), ChannelName(4));
    EXPECT_EQ(pagetest::ItemData(Item(IDC_ADJ_CHANNEL)), (std::vector<uint32_t>{0, 1, 2, 3}));
}

struct EnableCase
{
    uint32_t mode;
    uint32_t channel;
    bool values[5]; // brightness, contrast, highlight, shadow, gamma
    bool autoButton;
};

class AdjustmentEnabling : public AdjustmentPageTest, public ::testing::WithParamInterface<EnableCase>
{
};

TEST_P(AdjustmentEnabling, TheColourModeAndTheChannelEnableTheValues)
{
    const EnableCase& c = GetParam();
    OpenPage();
    // The test starts in a different mode so that setting the case's mode is a real change. Both
    // starting modes, 3 and 4, let any channel be chosen, which a bilevel mode would not.
    model->setColorMode(c.mode == 4 ? 3 : 4, true);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_ADJ_CHANNEL), c.channel));
    model->setColorMode(c.mode, true);
    const int edits[5] = {IDC_ADJ_BRIGHTNESS, IDC_ADJ_CONTRAST, IDC_ADJ_HIGHLIGHT, IDC_ADJ_SHADOW, IDC_ADJ_GAMMA};
    const int labels[5] = {IDC_ADJ_BRIGHTNESS_LABEL, IDC_ADJ_CONTRAST_LABEL, IDC_ADJ_HIGHLIGHT_LABEL,
                           IDC_ADJ_SHADOW_LABEL, IDC_ADJ_GAMMA_LABEL};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(IsEnabled(edits[i]), c.values[i]) << i;
        EXPECT_EQ(IsEnabled(labels[i]), c.values[i]) << i;
    }
    EXPECT_TRUE(IsEnabled(IDC_ADJ_CHANNEL));
    EXPECT_TRUE(IsEnabled(IDC_ADJ_CHANNEL_LABEL));
    EXPECT_EQ(IsEnabled(IDC_ADJ_AUTO), c.autoButton);
}

// Mode 3 allows values on the main channel only, yet Auto stays enabled on channel 2. In the last
// case channel 3 is chosen in mode 4, then mode 2 falls back to the main channel and leaves just
// the brightness.
INSTANTIATE_TEST_SUITE_P(Modes, AdjustmentEnabling,
                         ::testing::Values(EnableCase{4, 0, {true, true, true, true, true}, true},
                                           EnableCase{5, 2, {true, true, false, false, true}, true},
                                           EnableCase{3, 0, {true, true, true, true, true}, true},
                                           EnableCase{3, 2, {false, false, false, false, false}, true},
                                           EnableCase{1, 0, {true, false, false, false, false}, false},
                                           EnableCase{2, 3, {true, false, false, false, false}, false}));

TEST_F(AdjustmentPageTest, InvertFollowsTheModelAndTheUsersClick)
{
    OpenPage();
    model->setInvert(true, true);
    EXPECT_TRUE(page->invertChecked());
    pagetest::Click(Item(IDC_ADJ_INVERT));
    EXPECT_FALSE(page->invertChecked());
    EXPECT_EQ(model->params().invert, 0);
}

TEST_F(AdjustmentPageTest, AutoShowsTheToneValuesTheScanDataManagerComputes)
{
    OpenPage();
    model->setColorMode(4, true);
    pagetest::Click(Item(IDC_ADJ_AUTO));
    const ScanSettings& settings = model->params();
    EXPECT_EQ(TextOf(Item(IDC_ADJ_BRIGHTNESS)), std::to_string(settings.brightness[0]));
    EXPECT_EQ(TextOf(Item(IDC_ADJ_HIGHLIGHT)), std::to_string(CAdjustmentPage::toPercent(settings.highlight[0])));
    EXPECT_GT(settings.highlight[0], settings.shadow[0]);
    // With the manager gone, another click on Auto must leave the page standing.
    CScanMngr::destroy();
    pagetest::Click(Item(IDC_ADJ_AUTO));
    EXPECT_TRUE(::IsWindow(page->m_hWnd));
}

TEST_F(AdjustmentPageTest, WithoutAModelThePageWritesNothing)
{
    // OpenPage is not used here because the page must have no model; the host is therefore
    // installed by hand before the window is created.
    CDSCallbackHandler::setInstance(&scanner);
    page = std::make_unique<CAdjustmentPage>();
    ASSERT_NE(page->Create(holder), nullptr);
    pagetest::Type(Item(IDC_ADJ_BRIGHTNESS), "20");
    pagetest::ClickSpin(Item(IDC_ADJ_GAMMA_SPIN), true);
    pagetest::Click(Item(IDC_ADJ_INVERT));
    page->resetChannel();
    EXPECT_TRUE(::IsWindow(page->m_hWnd));
}

} // namespace
