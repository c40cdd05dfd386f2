// The scan-settings page on a real window under Wine, driven as a user drives it: lists
// chosen, sizes typed and left, spins clicked with the real cursor; results read back from
// the settings model and from the page's controls.
#include "BasicPage.h"

#include "PageTestSupport.h"

#include "../common/SentMessages.h"

#include "../common/LocaleOverride.h"

#include <vector>

namespace {

using pagetest::ItemData;
using pagetest::SelectedData;
using pagetest::TextOf;

// Covers the path from the host's answers through the page's lists and limits to the settings
// model and back. The answers are placed in scanner before OpenPage, because the page builds its
// lists and its scale range from them as it comes up. After that a test either acts as the user
// and reads the model, or changes the model and reads the controls. A value the page cannot show
// is replaced and written back, so several tests look at both sides. Message hooks and log
// captures prove what equal contents cannot: that a control was left alone or a correction was
// made once.
class BasicPageTest : public pagetest::PageTest<CBasicPage>
{
protected:
    int SelectionWidth() const
    {
        // The selection comes back in device units, 1200 to the inch, whatever unit the page
        // shows, so widths can be compared across unit changes.
        RECT selection = {};
        model->getSelection(&selection, true);
        return selection.right - selection.left;
    }
    int SelectionHeight() const
    {
        RECT selection = {};
        model->getSelection(&selection, true);
        return selection.bottom - selection.top;
    }
    bool IsChecked(int id) const { return ::SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // The style bit tells whether the page itself shows the control. IsWindowVisible would also
    // ask the parents, and so mix in whether the page is on screen.
    bool IsVisible(int id) const { return (::GetWindowLongA(Item(id), GWL_STYLE) & WS_VISIBLE) != 0; }
    bool IsEnabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
};

// The offered values are bits: 3 stands for the sources 1 and 2. The two duplex edges, 8 and 16,
// share the single list item 24, and the radios choose between them.
struct SourceCase
{
    std::vector<uint32_t> offered;
    std::vector<uint32_t> items;
    bool listEnabled;
    bool radiosShown;
};

class DocumentSources : public BasicPageTest, public ::testing::WithParamInterface<SourceCase>
{
};

TEST_P(DocumentSources, TheHostsFlagsBecomeTheListAndTheBindingRadios)
{
    const SourceCase& c = GetParam();
    scanner.docSources = c.offered;
    OpenPage();
    EXPECT_EQ(ItemData(Item(IDC_BASIC_SOURCE)), c.items);
    EXPECT_EQ(IsEnabled(IDC_BASIC_SOURCE), c.listEnabled);
    EXPECT_EQ(IsVisible(IDC_BASIC_LONG_EDGE), c.radiosShown);
    EXPECT_EQ(IsVisible(IDC_BASIC_SHORT_EDGE), c.radiosShown);
    // The group box keeps room for the radios only while they are shown: two pitches of
    // the template's 13 dialog units.
    const RECT group = pagetest::InParent(Item(IDC_BASIC_SOURCE_GROUP));
    // The template's size goes through Dlu because a dialog unit depends on the font. With the
    // radios hidden the box loses 26 of its 51 units, and the two row positions are turned into
    // pixels before they are subtracted.
    const RECT full = Dlu(9, 201, 9 + 134, 201 + 51);
    const RECT pitch = Dlu(0, 224, 0, 237);
    const int expected = (full.bottom - full.top) - (c.radiosShown ? 0 : 2 * (pitch.bottom - pitch.top));
    EXPECT_EQ(group.bottom - group.top, expected);
}

// The list is enabled only when it holds at least two items, and the radios appear when item 24 is
// among them. So 8 alone gives a disabled list with visible radios, and an empty answer gives
// neither.
INSTANTIATE_TEST_SUITE_P(Host, DocumentSources,
                         ::testing::Values(SourceCase{{1, 2, 4, 24}, {1, 2, 4, 24}, true, true},
                                           SourceCase{{2}, {2}, false, false},
                                           SourceCase{{3}, {1, 2}, true, false},
                                           SourceCase{{8}, {24}, false, true},
                                           SourceCase{{8, 16}, {24}, false, true},
                                           SourceCase{{}, {}, false, false}));

TEST_F(BasicPageTest, OnlyDuplexFeedingWritesTheEdgeOfTheRadioTheUserClicks)
{
    // Both values fold into one item, so the list is disabled and the radios are the only way to
    // change the edge.
    scanner.docSources = {8, 16};
    OpenPage();
    ASSERT_TRUE(IsVisible(IDC_BASIC_SHORT_EDGE));
    EXPECT_TRUE(IsEnabled(IDC_BASIC_SHORT_EDGE));
    pagetest::Click(Item(IDC_BASIC_SHORT_EDGE));
    EXPECT_EQ(model->getDocSource(false), 16u);
    EXPECT_TRUE(IsChecked(IDC_BASIC_SHORT_EDGE));
    EXPECT_FALSE(IsChecked(IDC_BASIC_LONG_EDGE));
    pagetest::Click(Item(IDC_BASIC_LONG_EDGE));
    EXPECT_EQ(model->getDocSource(false), 8u);
    EXPECT_TRUE(IsChecked(IDC_BASIC_LONG_EDGE));
}

TEST_F(BasicPageTest, TheModelsDuplexEdgeChecksItsRadioAndAPlainSourceDisablesBoth)
{
    OpenPage();
    // The model keeps the exact edge, here 16, while the list can show only the joint item 24; the
    // checked radio carries the difference.
    model->setDocSource(16, true);
    EXPECT_EQ(SelectedData(Item(IDC_BASIC_SOURCE)), 24u);
    EXPECT_TRUE(IsChecked(IDC_BASIC_SHORT_EDGE));
    EXPECT_FALSE(IsChecked(IDC_BASIC_LONG_EDGE));
    EXPECT_TRUE(IsEnabled(IDC_BASIC_LONG_EDGE));
    model->setDocSource(8, true);
    EXPECT_TRUE(IsChecked(IDC_BASIC_LONG_EDGE));
    EXPECT_FALSE(IsChecked(IDC_BASIC_SHORT_EDGE));
    // A source without duplex disables both radios, since an edge would have no meaning for it.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_SOURCE), 2));
    EXPECT_EQ(model->getDocSource(false), 2u);
    EXPECT_FALSE(IsEnabled(IDC_BASIC_LONG_EDGE));
    EXPECT_FALSE(IsEnabled(IDC_BASIC_SHORT_EDGE));
}

TEST_F(BasicPageTest, ASourceTheHostDoesNotOfferFallsBackToTheFirstItemAndIsWritten)
{
    scanner.docSources = {1, 2};
    OpenPage();
    // The capture starts after the page is open, so that messages from opening it are not counted.
    LogCapture log;
    model->setDocSource(4, true);
    EXPECT_EQ(SelectedData(Item(IDC_BASIC_SOURCE)), 1u);
    // The correction reaches the model too: without it the list would show source 1 while the scan
    // still used 4.
    EXPECT_EQ(model->getDocSource(false), 1u);
    EXPECT_EQ(log.Count("CBasicPage::updateDocumentSource: can't select doc source: 4"), 1u);
}

// A range counts only if it has two values in rising order. A single 50 or the pair 300, 100 is
// dropped for the default 25 to 400. The model's scale is then limited to the range and stored
// that way: 500 becomes 400 and 10 becomes 25.
struct ScaleCase
{
    std::vector<uint16_t> range;
    int min, max;
    uint16_t modelScale;
    const char* shown;
    uint16_t stored;
};

class ScaleRange : public BasicPageTest, public ::testing::WithParamInterface<ScaleCase>
{
};

TEST_P(ScaleRange, TheHostsRangeOrTheDefaultLimitsTheModelsScale)
{
    const ScaleCase& c = GetParam();
    scanner.scaleRange = c.range;
    OpenPage();
    EXPECT_EQ(page->scaleMin(), c.min);
    EXPECT_EQ(page->scaleMax(), c.max);
    model->setScale(c.modelScale, true);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_SCALE)), c.shown);
    EXPECT_EQ(model->params().scale, c.stored);
    // A refresh that brings the shown scale leaves the edit's text alone.
    SentMessages sent;
    // The hook is set after setScale, so only texts sent by the refresh that follows are seen.
    ASSERT_TRUE(sent.Hooked());
    model->notifyAll();
    // Comparing the text alone would not be enough: writing the same text again looks equal but
    // would disturb an edit in use.
    EXPECT_TRUE(sent.Texts(Item(IDC_BASIC_SCALE)).empty());
    EXPECT_EQ(TextOf(Item(IDC_BASIC_SCALE)), c.shown);
    EXPECT_EQ(model->params().scale, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Host, ScaleRange,
                         ::testing::Values(ScaleCase{{25, 400}, 25, 400, 500, "400", 400},
                                           ScaleCase{{50}, 25, 400, 300, "300", 300},
                                           ScaleCase{{}, 25, 400, 10, "25", 25},
                                           ScaleCase{{50, 200}, 50, 200, 120, "120", 120},
                                           ScaleCase{{300, 100}, 25, 400, 120, "120", 120}));

TEST_F(BasicPageTest, TypedScaleIsClampedAndAClickOnTheSpinStepsIt)
{
    OpenPage();
    // The number is checked against the limits when the edit is left, and the corrected 400
    // replaces the typed 999 in both places.
    pagetest::Type(Item(IDC_BASIC_SCALE), "999");
    EXPECT_EQ(model->params().scale, 400);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_SCALE)), "400");
    pagetest::Type(Item(IDC_BASIC_SCALE), "120");
    EXPECT_EQ(model->params().scale, 120);
    pagetest::ClickSpin(Item(IDC_BASIC_SCALE_SPIN), true);
    EXPECT_EQ(model->params().scale, 121);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_SCALE)), "121");
}

TEST_F(BasicPageTest, AResolutionWithoutAMapTextIsListedEmptyAndCanBeChosen)
{
    scanner.resolutions = {150, 300, 500};
    OpenPage();
    EXPECT_EQ(ItemData(Item(IDC_BASIC_RESOLUTION)), (std::vector<uint32_t>{150, 300, 500}));
    // The item must exist even without a text, because its data is what the page writes when it is
    // chosen.
    EXPECT_EQ(pagetest::ItemText(Item(IDC_BASIC_RESOLUTION), 2), "");
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_RESOLUTION), 500));
    EXPECT_EQ(model->params().resolution, 500u);
}

TEST_F(BasicPageTest, AColourModeTheHostDoesNotOfferSelectsAndWritesTheFirstOnce)
{
    scanner.colorModes = {3, 4};
    OpenPage();
    LogCapture log;
    {
        CMuteSubscriber hush(nullptr);
        model->setColorMode(1, true);
    }
    EXPECT_EQ(SelectedData(Item(IDC_BASIC_COLOR_MODE)), 3u);
    EXPECT_EQ(model->params().colorMode, 3u);
    // One message means one search: writing mode 3 back does not start the fallback again.
    EXPECT_EQ(log.Count("CParametersMngr::updateColorMode: It is impossible to find color mode <1>!"), 1u);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_COLOR_MODE), 4));
    EXPECT_EQ(model->params().colorMode, 4u);
}

TEST_F(BasicPageTest, TwelveAndAHalfCentimetresWithADecimalCommaBecomeDeviceUnits)
{
    LocaleOverride comma(LOCALE_SDECIMAL, ",");
    ASSERT_TRUE(comma.applied());
    OpenPage();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 1));
    EXPECT_EQ(model->params().units, 1u);
    // 12.5 cm are 12.5 / 2.54 * 1200 = 5905.5 device units, rounded to 5906. A reader that stopped
    // at the comma would give 12 cm, or 5669.
    pagetest::Type(Item(IDC_BASIC_WIDTH), "12,5", false);
    // While typing, the edit keeps the text and the model already has the width.
    EXPECT_EQ(SelectionWidth(), 5906);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), "12,5");
    ::SetFocus(page->m_hWnd);
    // Leaving the edit rewrites its text, but the width must not drift by being read back from the
    // rounded number.
    EXPECT_EQ(SelectionWidth(), 5906);
    // Only the comma is looked for, so the number of digits shown is left open.
    EXPECT_NE(TextOf(Item(IDC_BASIC_WIDTH)).find(','), std::string::npos);
}

TEST_F(BasicPageTest, SizesAreClampedToTheAreaAndLongDigitStringsSaturate)
{
    OpenPage();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 2));
    // The limit is asked from the model because it depends on the scan area in force.
    const SIZE largest = model->area().getMaxSize(true);
    // The string is longer than any integer type can hold. It has to saturate at a large value and
    // then be cut to the area; a wrapped number could come out small or negative.
    pagetest::Type(Item(IDC_BASIC_HEIGHT), "99999999999999999999999999");
    EXPECT_EQ(SelectionHeight(), largest.cy);
    // One millimetre is about 47 device units, less than the smallest selection, so the width is
    // raised to that minimum.
    pagetest::Type(Item(IDC_BASIC_WIDTH), "1");
    EXPECT_EQ(SelectionWidth(), model->area().getMinSelectionSize(true).cx);
    // Text that is no number must not produce a width below the minimum either.
    pagetest::Type(Item(IDC_BASIC_WIDTH), "no number");
    EXPECT_EQ(SelectionWidth(), model->area().getMinSelectionSize(true).cx);
}

TEST_F(BasicPageTest, AClickOnTheWidthSpinStepsAMillimetre)
{
    OpenPage();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 2));
    pagetest::Type(Item(IDC_BASIC_WIDTH), "100");
    const int before = SelectionWidth();
    pagetest::ClickSpin(Item(IDC_BASIC_WIDTH_SPIN), true);
    // A millimetre is 1200 / 25.4 = 47.24 device units, and the step is the whole number 47.
    EXPECT_EQ(SelectionWidth(), before + 47);
    char expected[64] = {};
    // The expected text is computed from the model's length and not written as 101: 100 mm are
    // 4724 units, and 4771 units are 100.99 mm.
    FormatUnitValue(expected, sizeof expected, FromModelLength(before + 47, 2, model->params().resolution), 2);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), expected);
}

TEST_F(BasicPageTest, PixelUnitsTakeSixCharactersAndARotationFiveAgain)
{
    OpenPage();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 5));
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_WIDTH), EM_GETLIMITTEXT, 0, 0), 6);
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_HEIGHT), EM_GETLIMITTEXT, 0, 0), 6);
    // No unit is chosen in between, so it is the rotation alone that sets both limits to 5.
    model->setRotation(1, true);
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_WIDTH), EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_HEIGHT), EM_GETLIMITTEXT, 0, 0), 5);
}

TEST_F(BasicPageTest, ChoosingAPaperSizesTheSelectionAndTheEditsFollow)
{
    OpenPage();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 3));
    HWND paper = Item(IDC_BASIC_PAPER);
    const std::vector<uint32_t> papers = ItemData(paper);
    ASSERT_GE(papers.size(), 2u);
    // The second item is taken, which is why the list must have at least two.
    const uint32_t chosen = papers[1];
    ASSERT_TRUE(pagetest::Choose(paper, chosen));
    const SIZE size = CPaperMngr::instance()->getSize(chosen);
    EXPECT_EQ(CPaperMngr::instance()->getCurrentPaper(), chosen);
    // The manager's paper sizes are in the same device units as the selection, so they can be
    // compared without conversion.
    EXPECT_EQ(SelectionWidth(), size.cx);
    EXPECT_EQ(SelectionHeight(), size.cy);
    char expected[64] = {};
    FormatUnitValue(expected, sizeof expected, FromModelLength(size.cx, 3, model->params().resolution), 3);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), expected);
    EXPECT_EQ(SelectedData(paper), chosen);
    // A typed size that is no paper makes the paper "Custom".
    pagetest::Type(Item(IDC_BASIC_WIDTH), "3.33");
    // 100 is the item data of the custom entry; the list has to move there although the user never
    // touched it.
    EXPECT_EQ(SelectedData(paper), 100u);
}

// The papers the manager enables for the current source, in its order.
std::vector<uint32_t> EnabledPapers()
{
    std::vector<uint32_t> ids;
    CPaperMngr* papers = CPaperMngr::instance();
    // Without a manager the walk starts at -1, the same mark that ends it, and the result is
    // empty.
    int index = papers != nullptr ? papers->getFirstPaper() : -1;
    // The guard ends the walk after as many steps as there are papers, so a chain that ran in a
    // circle would fail a comparison instead of hanging the test.
    for (int guard = 0; index != -1 && guard < CPaperMngr::kPaperCount; ++guard) {
        uint32_t id = 0;
        // One call gives both the paper's id and the index of the next one, so the id is stored
        // before the index moves on.
        const int next = papers->getNextPaper(index, &id);
        ids.push_back(id);
        index = next;
    }
    return ids;
}

TEST_F(BasicPageTest, ThePaperListIsTheSourcesPapersThroughChangesAndRefreshes)
{
    scanner.docSources = {1, 2};
    OpenPage();
    HWND paper = Item(IDC_BASIC_PAPER);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_SOURCE), 2));
    const std::vector<uint32_t> flatbed = EnabledPapers();
    EXPECT_EQ(ItemData(paper), flatbed);
    // The feeder's area differs from the flatbed's (shorter, with a smaller least size): so
    // do its papers.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_SOURCE), 1));
    const std::vector<uint32_t> feeder = EnabledPapers();
    // If both sources had the same papers, a page that never refilled its list would pass, so the
    // difference is required first.
    ASSERT_NE(feeder, flatbed);
    EXPECT_EQ(ItemData(paper), feeder);
    // The last paper is chosen so that a refresh which fell back to the first item would be
    // noticed.
    ASSERT_TRUE(pagetest::Choose(paper, feeder.back()));
    // A refresh of every setting keeps the list and shows the current paper.
    model->notifyAll();
    EXPECT_EQ(ItemData(paper), feeder);
    EXPECT_EQ(SelectedData(paper), CPaperMngr::instance()->getCurrentPaper());
    EXPECT_EQ(SelectedData(paper), feeder.back());
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_SOURCE), 2));
    EXPECT_EQ(ItemData(paper), flatbed);
    // The feeder's paper may not exist for the flatbed, so the selection is compared with the
    // manager's current paper and not with the earlier choice.
    EXPECT_EQ(SelectedData(paper), CPaperMngr::instance()->getCurrentPaper());
}

TEST_F(BasicPageTest, ThePaperListMadeWithThePageIsTheSourcesAndTheFirstRefreshKeepsIt)
{
    // The second argument leaves out the first refresh, so the list is seen as creating the page
    // made it.
    OpenPage(true, false);
    HWND paper = Item(IDC_BASIC_PAPER);
    const std::vector<uint32_t> made = ItemData(paper);
    EXPECT_EQ(made, EnabledPapers());
    EXPECT_LT(made.size(), size_t(CPaperMngr::kPaperCount)) << "the flatbed's papers, not every paper";
    SentMessages sent;
    ASSERT_TRUE(sent.Hooked());
    model->notifyAll();
    // Emptying the list and filling it with the same papers would leave equal contents, so the
    // messages that change a list are counted as well.
    for (UINT message : {CB_RESETCONTENT, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING})
        EXPECT_EQ(sent.Count(paper, message), 0) << message;
    EXPECT_EQ(ItemData(paper), made);
    EXPECT_EQ(SelectedData(paper), CPaperMngr::instance()->getCurrentPaper());
}

TEST_F(BasicPageTest, EachSizeEditIsWrittenOnceWhileThePageComesUpAndNotAgainByTheFirstRefresh)
{
    // The hook has to be in place before the page exists, because the write it counts happens
    // while the window comes up.
    SentMessages writes;
    ASSERT_TRUE(writes.Hooked());
    OpenPage();
    for (int id : {IDC_BASIC_WIDTH, IDC_BASIC_HEIGHT}) {
        const std::vector<std::string> texts = writes.Texts(Item(id));
        // Two texts would mean that the first refresh wrote the edit again; none would mean that
        // it was never filled.
        ASSERT_EQ(texts.size(), 1u) << id;
        EXPECT_EQ(texts.front(), TextOf(Item(id))) << id;
    }
    // What the edits show is the model's selection in the page's unit.
    char width[64] = {};
    const uint32_t unit = model->params().units;
    FormatUnitValue(width, sizeof width, FromModelLength(SelectionWidth(), unit, model->params().resolution), unit);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), width);
}

TEST_F(BasicPageTest, ARefreshInTheSameUnitKeepsTheSizeTextsAndAnotherUnitRewritesThem)
{
    OpenPage();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 3));
    // Five inches: a length the shown digits hold exactly.
    const SIZE five = {6000, 7200};
    model->setSelectionSize(&five, false, true);
    const int width = SelectionWidth();
    ASSERT_EQ(width, 6000);
    char inches[64] = {};
    FormatUnitValue(inches, sizeof inches, FromModelLength(width, 3, model->params().resolution), 3);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), inches);
    // Typed text that reads as the shown number stays as typed through a refresh.
    const std::string typed = std::string(inches) + "0";
    ::SetWindowTextA(Item(IDC_BASIC_WIDTH), typed.c_str());
    // Setting the text makes the edit report a change, as typing does, so the page has read the
    // number by now and found the same width.
    EXPECT_EQ(SelectionWidth(), width);
    model->notifyAll();
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), typed);
    // Millimetres: the same length in the new unit.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 2));
    char millimetres[64] = {};
    FormatUnitValue(millimetres, sizeof millimetres, FromModelLength(width, 2, model->params().resolution), 2);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), millimetres);
    // The text now says 127 mm for the same 6000 device units; changing the unit converts what is
    // shown and never the selection.
    EXPECT_EQ(SelectionWidth(), width);
}

TEST_F(BasicPageTest, AWindowMadeAgainForThePageShowsItsPapersAndSizesAgain)
{
    OpenPage();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_UNIT), 3));
    const std::vector<uint32_t> papers = ItemData(Item(IDC_BASIC_PAPER));
    const std::string width = TextOf(Item(IDC_BASIC_WIDTH));
    ASSERT_FALSE(papers.empty());
    ASSERT_FALSE(width.empty());
    // As the accordion does when a page is attached once more: the window goes, the object stays.
    page->DestroyWindow();
    ASSERT_NE(page->Create(holder), nullptr);
    ::ShowWindow(page->m_hWnd, SW_SHOW);
    // The new controls start empty, so the page has to fill them although neither the papers nor
    // the unit changed. This is checked before any refresh, which could hide a gap.
    EXPECT_EQ(ItemData(Item(IDC_BASIC_PAPER)), papers);
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), width);
    // The refresh then finds the contents already right and must keep them.
    model->notifyAll();
    EXPECT_EQ(ItemData(Item(IDC_BASIC_PAPER)), EnabledPapers());
    EXPECT_EQ(TextOf(Item(IDC_BASIC_WIDTH)), width);
    EXPECT_EQ(SelectedData(Item(IDC_BASIC_PAPER)), CPaperMngr::instance()->getCurrentPaper());
}

TEST_F(BasicPageTest, WithoutAHostTheListsStayEmptyAndNothingIsWrittenFromThem)
{
    const uint32_t mode = 4;
    // The first argument opens the page without a host, so there is nothing to fill the lists
    // from.
    OpenPage(false);
    {
        CMuteSubscriber hush(nullptr);
        model->setColorMode(mode, false);
        model->setResolution(300, false);
    }
    model->notifyAll();
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_COLOR_MODE), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_RESOLUTION), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_SOURCE), CB_GETCOUNT, 0, 0), 0);
    // A value missing from a list is normally replaced by the first item. An empty list has none,
    // so the model must keep mode 4 and resolution 300.
    EXPECT_EQ(model->params().colorMode, mode);
    EXPECT_EQ(model->params().resolution, 300u);
    EXPECT_EQ(page->scaleMin(), 25);
    EXPECT_EQ(page->scaleMax(), 400);
    EXPECT_FALSE(IsEnabled(IDC_BASIC_SOURCE));
    EXPECT_FALSE(IsVisible(IDC_BASIC_LONG_EDGE));
}

TEST_F(BasicPageTest, AHostThatAnswersNoDataOrRefusesLeavesEmptyListsAndTheDefaults)
{
    // A count with no data behind it, and refusals.
    scanner.OverrideParameter(ptResolutions, true, {}, 5);
    scanner.RefuseParameter(ptColorModes);
    scanner.RefuseParameter(ptDocSources);
    // The count of 2 looks like a full range, but there are no values to read, so the default
    // limits must stay.
    scanner.OverrideParameter(ptScaleRange, true, {}, 2);
    OpenPage();
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_RESOLUTION), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_COLOR_MODE), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(Item(IDC_BASIC_SOURCE), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(page->scaleMin(), 25);
    EXPECT_EQ(page->scaleMax(), 400);
    const uint32_t mode = model->params().colorMode;
    // Choosing has to fail here, which shows that the list offers nothing, not even an item
    // without text.
    ASSERT_FALSE(pagetest::Choose(Item(IDC_BASIC_COLOR_MODE), 4));
    model->notifyAll();
    EXPECT_EQ(model->params().colorMode, mode);
}

TEST_F(BasicPageTest, ThePageWithoutAModelShowsAndWritesNothing)
{
    // The host is set but no model is: the lists still fill from the host, so there are items to
    // choose and the page really gets the user's actions.
    CDSCallbackHandler::setInstance(&scanner);
    page = std::make_unique<CBasicPage>();
    ASSERT_NE(page->Create(holder), nullptr);
    EXPECT_EQ(page->owner(), nullptr);
    // This choice succeeds because the item came from the host; with no model behind the page, the
    // action has nowhere to be written.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_COLOR_MODE), 4));
    pagetest::Type(Item(IDC_BASIC_WIDTH), "5");
    pagetest::ClickSpin(Item(IDC_BASIC_SCALE_SPIN), true);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_BASIC_SOURCE), 2));
    EXPECT_TRUE(::IsWindow(page->m_hWnd));
}

} // namespace
