// The filters page on a real window under Wine: the filter slider moved with the keyboard
// and by the model, the level typed, stepped with the real cursor and left, the colour
// modes' enabling; results read back from the settings model.
#include "FiltersPage.h"

#include "PageTestSupport.h"

#include "../common/SentMessages.h"

#include <algorithm>
#include <utility>

namespace {

using pagetest::TextOf;

// The readers ask the controls themselves, so a test can set what the window shows against what
// the model holds. The helpers need the page's window, so OpenPage comes first.
class FiltersPageTest : public pagetest::PageTest<CFiltersPage>
{
protected:
    int FilterPosition() const { return static_cast<int>(::SendMessageA(Item(IDC_FLT_SHARPNESS), TBM_GETPOS, 0, 0)); }
    int LevelPosition() const
    {
        return static_cast<int>(::SendMessageA(Item(IDC_FLT_BACKGROUND_SLIDER), TBM_GETPOS, 0, 0));
    }
    // The user puts the slider at `position` as a drag does: the slider moves, then tells
    // its parent.
    void Slide(int id, int position)
    {
        // TBM_SETPOS moves the thumb without notifying anyone, so the page would miss the move
        // without the WM_HSCROLL. Both are sent, not posted: the page has handled the move when
        // Slide returns.
        HWND slider = Item(id);
        ::SendMessageA(slider, TBM_SETPOS, TRUE, position);
        ::SendMessageA(page->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
    }
    void SetFilters(int32_t blur, int32_t sharp, int32_t descreen)
    {
        // Written by another view: the page hears it.
        model->setFilters(blur, sharp, descreen, true);
    }
    // Reads the control's own state; a disabled parent would not show here.
    bool IsEnabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
};

// The first pair is written to the model, the second is what the model must hold afterwards. The
// two differ only where blur and sharpening are both given.
struct FilterCase
{
    int32_t blur, sharp;
    int position;
    int32_t storedBlur, storedSharp;
};

// A class of its own for the parameter, so that the plain FiltersPageTest cases run once and not
// once per row.
class FilterTable : public FiltersPageTest, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(FilterTable, TheModelsFilterPlacesTheSliderAndTheSliderRewritesIt)
{
    const FilterCase& c = GetParam();
    OpenPage();
    SetFilters(c.blur, c.sharp, -1);
    EXPECT_EQ(FilterPosition(), c.position);
    // Read back after the page has reacted, so a slider update that altered a valid pair would
    // show here.
    EXPECT_EQ(model->params().blur, c.storedBlur);
    EXPECT_EQ(model->params().sharp, c.storedSharp);
}

// In these rows a blur b stands at 3 - b (3 gives 0, 1 gives 2), a sharpening s at s + 1 (5 gives
// 6, 7 gives 8), and neither at 4. The last row lands at 3 - 2 = 1, not at 5 + 1 = 6, and its
// sharpening reads back as -1.
INSTANTIATE_TEST_SUITE_P(Model, FilterTable,
                         ::testing::Values(FilterCase{3, -1, 0, 3, -1}, FilterCase{1, -1, 2, 1, -1},
                                           FilterCase{-1, -1, 4, -1, -1}, FilterCase{-1, 5, 6, -1, 5},
                                           FilterCase{-1, 7, 8, -1, 7},
                                           // A conflict resolves to the blur.
                                           FilterCase{2, 5, 1, 2, -1}));

TEST_F(FiltersPageTest, MovingTheSliderWritesBlurOrSharpening)
{
    OpenPage();
    // Starting on the blur side makes the move do two things: clear the blur and set the
    // sharpening.
    SetFilters(1, -1, -1);
    ASSERT_EQ(FilterPosition(), 2);
    Slide(IDC_FLT_SHARPNESS, 6);
    EXPECT_EQ(model->params().blur, -1);
    // Position 6 stands for sharpening 6 - 1 = 5.
    EXPECT_EQ(model->params().sharp, 5);
    // The keyboard moves it a step at a time.
    ::SetFocus(Item(IDC_FLT_SHARPNESS));
    ::SendMessageA(Item(IDC_FLT_SHARPNESS), WM_KEYDOWN, VK_LEFT, 0);
    ::SendMessageA(Item(IDC_FLT_SHARPNESS), WM_KEYDOWN, VK_LEFT, 0);
    // Two steps left of 6 is 4, the place where blur and sharpening are both off (-1).
    EXPECT_EQ(FilterPosition(), 4);
    EXPECT_EQ(model->params().blur, -1);
    EXPECT_EQ(model->params().sharp, -1);
}

TEST_F(FiltersPageTest, DescreenOfAnyKernelIsShownAndWrittenBackAsTheOne)
{
    OpenPage();
    SetFilters(0, -1, 36);
    EXPECT_TRUE(page->descreenChecked());
    // Kernel 36 goes in and 37 is held: the check box can only say on or off, so the page keeps a
    // single kernel for on.
    EXPECT_EQ(model->params().descreen, 37);
    pagetest::Click(Item(IDC_FLT_DESCREEN));
    EXPECT_FALSE(page->descreenChecked());
    // Off is -1. Blur 0 is a value in its own right and must survive the descreen click.
    EXPECT_EQ(model->params().descreen, -1);
    EXPECT_EQ(model->params().blur, 0);
}

TEST_F(FiltersPageTest, TypedLevelsAreClampedWhenTheEditIsLeft)
{
    OpenPage();
    // With leave false the focus stays in the edit: slider and model already take the clamped 100,
    // while the text stays as typed so that it does not change under the user's hands.
    pagetest::Type(Item(IDC_FLT_BACKGROUND), "250", false);
    EXPECT_EQ(LevelPosition(), 100);
    EXPECT_EQ(model->params().backgroundLevel, 100);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "250");
    ::SetFocus(page->m_hWnd);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "100");
    // Letters are filtered out; a long digit string saturates.
    pagetest::Type(Item(IDC_FLT_BACKGROUND), "4x2");
    // The x is dropped and the digits around it join, so 4x2 becomes 42.
    EXPECT_EQ(model->params().backgroundLevel, 42);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "42");
    pagetest::Type(Item(IDC_FLT_BACKGROUND), "99999999999999999999999999");
    // The number is far beyond 32 bits, so it must end at the upper limit and not wrap to some
    // other level.
    EXPECT_EQ(model->params().backgroundLevel, 100);
    pagetest::Type(Item(IDC_FLT_BACKGROUND), "");
    // An emptied edit counts as 0, and leaving it puts the 0 back as text.
    EXPECT_EQ(model->params().backgroundLevel, 0);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "0");
}

TEST_F(FiltersPageTest, TheSpinAndTheSliderMoveTheLevelAndTheEditFollows)
{
    OpenPage();
    model->setBackgroundLevel(40, true);
    EXPECT_EQ(LevelPosition(), 40);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "40");
    pagetest::ClickSpin(Item(IDC_FLT_BACKGROUND_SPIN), true);
    EXPECT_EQ(model->params().backgroundLevel, 41);
    EXPECT_EQ(LevelPosition(), 41);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "41");
    Slide(IDC_FLT_BACKGROUND_SLIDER, 70);
    EXPECT_EQ(model->params().backgroundLevel, 70);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "70");
    // The spin has a position of its own, so it is checked apart from the edit's text.
    EXPECT_EQ(pagetest::SpinPos(Item(IDC_FLT_BACKGROUND_SPIN)), 70);
}

TEST_F(FiltersPageTest, ARefreshThatBringsTheShownLevelWritesNoText)
{
    OpenPage();
    // A level beyond the slider's range is shown at its end, and the model keeps its own.
    for (const auto& [level, shown] : {std::pair{40, "40"}, std::pair{0, "0"}, std::pair{150, "100"}}) {
        model->setBackgroundLevel(level, true);
        ASSERT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), shown) << level;
        // Created after the level was set, so only the messages that notifyAll causes are
        // recorded.
        SentMessages writes;
        ASSERT_TRUE(writes.Hooked());
        model->notifyAll();
        // For 150 the edit already reads 100. Comparing the text with the raw level instead of the
        // clamped one would rewrite it at every refresh.
        EXPECT_TRUE(writes.Texts(Item(IDC_FLT_BACKGROUND)).empty()) << level;
        EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), shown) << level;
        EXPECT_EQ(LevelPosition(), std::min(level, 100)) << level;
        EXPECT_EQ(model->params().backgroundLevel, level) << level;
    }
    // Another level is written.
    SentMessages writes;
    // The counter-check: a recorder that missed text writes would make the empty lists above
    // meaningless.
    model->setBackgroundLevel(7, true);
    EXPECT_FALSE(writes.Texts(Item(IDC_FLT_BACKGROUND)).empty());
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), "7");
}

TEST_F(FiltersPageTest, FringeRemovalFollowsTheModelAndTheUsersClick)
{
    OpenPage();
    // Mode 4 is one of the modes that enable the fringe box; a disabled box would ignore the
    // click.
    model->setColorMode(4, true);
    model->setFringeRemoval(true, true);
    EXPECT_TRUE(page->fringeRemovalChecked());
    pagetest::Click(Item(IDC_FLT_FRINGE));
    EXPECT_FALSE(page->fringeRemovalChecked());
    EXPECT_EQ(model->params().fringeRemoval, 0);
}

struct EnableCase
{
    uint32_t mode;
    bool filters;
    bool fringe;
};

class FilterEnabling : public FiltersPageTest, public ::testing::WithParamInterface<EnableCase>
{
};

TEST_P(FilterEnabling, TheColourModeEnablesThePage)
{
    const EnableCase& c = GetParam();
    OpenPage();
    // Goes through another mode first, so that the tested one is a real change: 4 is reached from
    // 3, the others from 4. Mode 1 must therefore disable what 4 enabled.
    model->setColorMode(c.mode == 4 ? 3 : 4, true);
    model->setColorMode(c.mode, true);
    for (int id : {IDC_FLT_BLUR_LABEL, IDC_FLT_SHARP_LABEL, IDC_FLT_SHARPNESS, IDC_FLT_DESCREEN, IDC_FLT_BACKGROUND_LABEL,
                   IDC_FLT_BACKGROUND_SLIDER, IDC_FLT_BACKGROUND, IDC_FLT_BACKGROUND_SPIN, IDC_FLT_AUTO})
        EXPECT_EQ(IsEnabled(id), c.filters) << id;
    EXPECT_EQ(IsEnabled(IDC_FLT_FRINGE), c.fringe);
}

// Mode 3 is the row that tells the two flags apart: filters on, fringe removal off.
INSTANTIATE_TEST_SUITE_P(Modes, FilterEnabling,
                         ::testing::Values(EnableCase{1, false, false}, EnableCase{2, false, false},
                                           EnableCase{3, true, false}, EnableCase{4, true, true},
                                           EnableCase{5, true, true}));

TEST_F(FiltersPageTest, AutoComputesTheLevelFromThePrescanWhenThereIsOne)
{
    OpenPage();
    model->setColorMode(4, true);
    model->setBackgroundLevel(0, true);
    // The scan-data manager's own picture stands in for a prescan.
    pagetest::Click(Item(IDC_FLT_AUTO));
    // The computed level itself is not fixed here; slider and text only have to agree with the
    // model.
    EXPECT_EQ(LevelPosition(), model->params().backgroundLevel);
    EXPECT_EQ(TextOf(Item(IDC_FLT_BACKGROUND)), std::to_string(model->params().backgroundLevel));
    // Takes the picture away, so the second click has nothing to compute from and must leave the
    // level alone. TearDown asks for the instance before destroying it, so this early destroy does
    // not collide with it.
    CScanMngr::destroy();
    const int32_t level = model->params().backgroundLevel;
    pagetest::Click(Item(IDC_FLT_AUTO));
    EXPECT_EQ(model->params().backgroundLevel, level);
}

TEST_F(FiltersPageTest, UnexpectedIdsAreLogged)
{
    OpenPage();
    LogCapture log;
    page->updateParameter(spScale);
    // The 13 is the number of spScale and changes with that enumeration.
    EXPECT_EQ(log.Count("CFiltersPage::updateParameter: unexpected parameters type <13>"), 1u);
}

} // namespace
