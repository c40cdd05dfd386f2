// The accordion of settings pages in the main window: which headers stand where, which
// page is open, how it slides in, and the height the pages need.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "../common/InProcessFrame.h"
#include "../common/LogCapture.h"
#include "../common/UiInput.h"
#include "DSCallback.h"
#include "DialogIds.h"
#include "MainFrame.h"
#include "PageContainer.h"
#include "SimScanner.h"

namespace
{
// Top headers and bottom headers of the six pages in accordion order.
const UINT kTop[6] = {IDC_HEADER_SCAN_SETTINGS, IDC_HEADER_COLOR,   IDC_HEADER_ADJUSTMENT,
                      IDC_HEADER_HISTOGRAM,     IDC_HEADER_FILTERS, IDC_HEADER_PREFERENCES};
// The first page has no bottom header: bottom headers belong to pages after the open one, and no
// page comes before the first. Loops skip the 0.
const UINT kBottom[6] = {0, IDC_FOOTER_COLOR, IDC_FOOTER_ADJUSTMENT, IDC_FOOTER_HISTOGRAM, IDC_FOOTER_FILTERS,
                         IDC_FOOTER_PREFERENCES};

// A null parent gives screen coordinates, which the real mouse click needs.
RECT RectIn(HWND window, HWND parent)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool Visible(HWND parent, UINT id)
{
    // Reads the control's own style bit and not IsWindowVisible, so a hidden parent does not
    // change the answer. A control that does not exist counts as not visible.
    HWND child = ::GetDlgItem(parent, int(id));
    return child != nullptr && (::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Every place the page window takes while it slides, in the main window's client coordinates.
struct MoveRecorder
{
    HWND page;
    HWND parent;
    std::vector<RECT> rects;
    // Top of the page's first control, relative to the page, at each recorded move; shows whether
    // the controls travel with the sliding edge.
    std::vector<int> firstChildTops;

    // The subclass keeps this object's address, so the recorder must stay where it is until the
    // destructor removes the subclass again. Removal needs the same procedure and the same id, 1.
    MoveRecorder(HWND p, HWND owner) : page(p), parent(owner) { ::SetWindowSubclass(page, &Proc, 1, DWORD_PTR(this)); }
    ~MoveRecorder() { ::RemoveWindowSubclass(page, &Proc, 1); }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        // The animation's own moves, not the showing that comes before them.
        if (message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) == 0)
        {
            auto* self = reinterpret_cast<MoveRecorder*>(data);
            // WM_WINDOWPOSCHANGED arrives after the move, so the window already has the place that
            // is recorded here.
            self->rects.push_back(RectIn(hwnd, self->parent));
            if (HWND child = ::GetWindow(hwnd, GW_CHILD))
                self->firstChildTops.push_back(RectIn(child, hwnd).top);
        }
        // Passed on in every case, so the page behaves as it would without the recorder.
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
};

class Accordion : public ::testing::Test
{
protected:
    // Closes the frame while m_scanner, which it was opened with, still exists; the members go
    // only after TearDown.
    void TearDown() override { inprocess::CloseFrame(); }

    CMainFrame* Open(bool color, bool histogram)
    {
        // The two flags decide which optional pages exist, so they are set before the frame is
        // opened: six pages with both, five with one, four with neither.
        m_scanner.flags[ptColorManagement] = color ? 1 : 0;
        m_scanner.flags[ptHistogram] = histogram ? 1 : 0;
        CMainFrame* frame = inprocess::OpenFrame(m_scanner);
        // The tests need the settings pages unfolded, so the expand command is sent right after
        // opening.
        if (frame != nullptr)
            frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::kExpand, BN_CLICKED), 0);
        return frame;
    }
    static void Click(CMainFrame* frame, UINT id)
    {
        // Sends the command a button would send. It takes effect before the call returns and also
        // works for headers that are hidden or in a hidden window.
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(*frame, int(id))));
    }

    CSimScanner m_scanner;
};

TEST_F(Accordion, TheHeadersBeforeTheOpenPageStandOnTopAndTheOnesAfterItBelow)
{
    CMainFrame* frame = Open(true, true);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->pages().count(), 6u);
    EXPECT_EQ(frame->pages().activeIndex(), 0);
    struct Case
    {
        UINT footer;
        int open;
        UINT nextFooter;
    } cases[] = {{IDC_FOOTER_FILTERS, 4, IDC_FOOTER_PREFERENCES}, {IDC_HEADER_HISTOGRAM, 3, IDC_FOOTER_FILTERS}};
    // The first case goes from page 0 down to 4 by a bottom header, the second from 4 back up to 3
    // by a top header, so both directions are covered.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.open);
        Click(frame, c.footer);
        EXPECT_EQ(frame->pages().activeIndex(), c.open);
        for (int i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(i);
            // With page 4 open, top headers 0 to 4 show and, of the bottom ones, only that of page
            // 5. Each page thus has exactly one visible header.
            EXPECT_EQ(Visible(*frame, kTop[i]), i <= c.open);
            if (kBottom[i] != 0)
            {
                EXPECT_EQ(Visible(*frame, kBottom[i]), i > c.open);
            }
            CPage* page = frame->pages().page(size_t(i));
            EXPECT_EQ(page->topHeader().IsLatched(), i == c.open);
            ASSERT_NE(page->pageWindow(), nullptr);
            EXPECT_EQ(::IsWindowVisible(page->pageWindow()) != FALSE, i == c.open);
        }
    }
    // The open page lies below its own header, above the next page's header.
    const RECT header = RectIn(::GetDlgItem(*frame, IDC_HEADER_HISTOGRAM), *frame);
    const RECT page = RectIn(frame->pages().page(3)->pageWindow(), *frame);
    // One pixel of overlap with the header is allowed.
    EXPECT_GE(page.top, header.bottom - 1);
    EXPECT_LE(page.bottom, RectIn(::GetDlgItem(*frame, IDC_FOOTER_FILTERS), *frame).top);
}

TEST_F(Accordion, HeaderClicksOpenPagesInTheOrderClicked)
{
    CMainFrame* frame = Open(true, true);
    ASSERT_NE(frame, nullptr);
    // Each step starts from the page the step before left open, so the order of the rows matters.
    // The last id belongs to no header and must leave page 2 open.
    struct Step
    {
        UINT id;
        int64_t open;
    } steps[] = {
        {IDC_FOOTER_HISTOGRAM, 3},      {IDC_HEADER_HISTOGRAM, 3}, // the open page's own header does nothing
        {IDC_HEADER_COLOR, 1},          {IDC_FOOTER_PREFERENCES, 5}, {IDC_HEADER_SCAN_SETTINGS, 0},
        {IDC_FOOTER_ADJUSTMENT, 2},     {CMainFrame::kLastHeader, 2}, // an id of no header
    };
    for (const Step& step : steps)
    {
        Click(frame, step.id);
        EXPECT_EQ(frame->pages().activeIndex(), step.open) << step.id;
        int shown = 0;
        // Counts the visible pages, so a page that was left showing behind the new one is noticed.
        for (size_t i = 0; i < 6; ++i)
            shown += ::IsWindowVisible(frame->pages().page(i)->pageWindow()) ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(frame->pages().page(size_t(step.open))->topHeader().IsLatched(), true);
    }
    UiState state{};
    frame->getUiState(&state);
    // The state handed out for storing must name the page that is open after the last step.
    EXPECT_EQ(state.activePage, 2u);
}

TEST_F(Accordion, ARealClickOnAHeaderOpensItsPage)
{
    CMainFrame* frame = Open(true, true);
    ASSERT_NE(frame, nullptr);
    frame->UpdateWindow();
    // Screen coordinates, because mouse input is given in them.
    const RECT header = RectIn(::GetDlgItem(*frame, IDC_FOOTER_PREFERENCES), nullptr);
    POINT centre{(header.left + header.right) / 2, (header.top + header.bottom) / 2};
    uitest::MouseInput(centre);
    uitest::MouseInput(centre, MOUSEEVENTF_LEFTDOWN);
    uitest::MouseInput(centre, MOUSEEVENTF_LEFTUP);
    // The input comes in through the message queue, so the click takes effect only while messages
    // are pumped.
    EXPECT_TRUE(uitest::PumpUntil([&] { return frame->pages().activeIndex() == 5; }));
}

TEST_F(Accordion, APageBelowSlidesUpFromTheBottomAndOneAboveSlidesDownFromItsHeader)
{
    CMainFrame* frame = Open(true, true);
    ASSERT_NE(frame, nullptr);
    Click(frame, IDC_FOOTER_COLOR);
    ASSERT_EQ(frame->pages().activeIndex(), 1);

    // From page 1 to page 4: the bottom edge stays, the top rises step by step.
    CPage* filters = frame->pages().page(4);
    // The final place is taken before the click, so the recorded moves are measured against a
    // value the animation has not touched.
    const RECT full4 = filters->pageRect();
    {
        // The inner block ends the recording before the next click, so the slides do not mix.
        MoveRecorder recorder(filters->pageWindow(), *frame);
        Click(frame, IDC_FOOTER_FILTERS);
        // At least 20 moves are required, so a page that jumps to its place in a few steps fails.
        // Equal neighbours are allowed below, a step back is not.
        ASSERT_GE(recorder.rects.size(), 20u);
        for (size_t i = 1; i < recorder.rects.size(); ++i)
        {
            EXPECT_EQ(recorder.rects[i].bottom, full4.bottom);
            EXPECT_LE(recorder.rects[i].top, recorder.rects[i - 1].top);
        }
        // The first move must show less than half of the page, and the last must reach its full
        // height exactly.
        EXPECT_GT(recorder.rects.front().top, full4.top + (full4.bottom - full4.top) / 2);
        EXPECT_EQ(recorder.rects.back().top, full4.top);
    }

    // From page 4 to page 1: the top edge stays, the bottom comes down, the controls with it
    // and back where they were.
    CPage* color = frame->pages().page(1);
    const RECT full1 = color->pageRect();
    HWND firstChild = ::GetWindow(color->pageWindow(), GW_CHILD);
    ASSERT_NE(firstChild, nullptr);
    // Kept from before the slide, to prove that the controls end up where they started.
    const int childTop = RectIn(firstChild, color->pageWindow()).top;
    {
        MoveRecorder recorder(color->pageWindow(), *frame);
        Click(frame, IDC_HEADER_COLOR);
        ASSERT_GE(recorder.rects.size(), 20u);
        for (size_t i = 1; i < recorder.rects.size(); ++i)
        {
            EXPECT_EQ(recorder.rects[i].top, full1.top);
            EXPECT_GE(recorder.rects[i].bottom, recorder.rects[i - 1].bottom);
        }
        EXPECT_LT(recorder.rects.front().bottom, full1.top + (full1.bottom - full1.top) / 2);
        EXPECT_EQ(recorder.rects.back().bottom, full1.bottom);
        ASSERT_FALSE(recorder.firstChildTops.empty());
        // At the start of the slide the controls stand higher than normal, pushed up by the part
        // of the page that is not yet open.
        EXPECT_LT(recorder.firstChildTops.front(), childTop);
    }
    EXPECT_EQ(RectIn(firstChild, color->pageWindow()).top, childTop);
}

TEST_F(Accordion, InAHiddenWindowAPageGoesStraightToItsPlaceWithItsControls)
{
    CMainFrame* frame = Open(true, true);
    ASSERT_NE(frame, nullptr);
    // Only the visibility changes; headers and pages are still switched by the same commands.
    frame->ShowWindow(SW_HIDE);
    struct Case
    {
        UINT clicked;
        int page;
    } cases[] = {{IDC_FOOTER_FILTERS, 4}, {IDC_HEADER_COLOR, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        CPage* page = frame->pages().page(size_t(c.page));
        HWND firstChild = ::GetWindow(page->pageWindow(), GW_CHILD);
        ASSERT_NE(firstChild, nullptr);
        const int childTop = RectIn(firstChild, page->pageWindow()).top;
        MoveRecorder recorder(page->pageWindow(), *frame);
        Click(frame, c.clicked);
        EXPECT_EQ(frame->pages().activeIndex(), c.page);
        // No slide when nobody can see it: one move at most, or none if the page is already in
        // place.
        EXPECT_LE(recorder.rects.size(), 1u);
        const RECT full = page->pageRect();
        const RECT now = RectIn(page->pageWindow(), *frame);
        EXPECT_TRUE(::EqualRect(&full, &now) != FALSE);
        EXPECT_EQ(RectIn(firstChild, page->pageWindow()).top, childTop);
    }
}

TEST_F(Accordion, WithoutTheOptionalPagesFourHeadersStackOnTopWithoutGaps)
{
    CMainFrame* frame = Open(false, false);
    ASSERT_NE(frame, nullptr);
    // Page indexes count only the pages that exist, so without the two optional ones the
    // preferences page has index 3, not 5.
    ASSERT_EQ(frame->pages().count(), 4u);
    for (UINT id : {IDC_HEADER_COLOR, IDC_FOOTER_COLOR, IDC_HEADER_HISTOGRAM, IDC_FOOTER_HISTOGRAM})
        EXPECT_FALSE(Visible(*frame, id)) << id;
    // Open at the last page: all four top headers show, each one header height less a pixel
    // below the one before.
    Click(frame, IDC_FOOTER_PREFERENCES);
    ASSERT_EQ(frame->pages().activeIndex(), 3);
    const UINT shown[4] = {IDC_HEADER_SCAN_SETTINGS, IDC_HEADER_ADJUSTMENT, IDC_HEADER_FILTERS,
                           IDC_HEADER_PREFERENCES};
    for (int i = 1; i < 4; ++i)
    {
        const RECT above = RectIn(::GetDlgItem(*frame, int(shown[i - 1])), *frame);
        const RECT below = RectIn(::GetDlgItem(*frame, int(shown[i])), *frame);
        EXPECT_TRUE(Visible(*frame, shown[i]));
        // Neighbouring headers share one pixel row, so each starts a pixel above the bottom edge
        // of the one before.
        EXPECT_EQ(below.top, above.bottom - 1) << i;
    }
    // The three bottom headers stack the same way at the bottom when the first page is open.
    Click(frame, IDC_HEADER_SCAN_SETTINGS);
    // Read from top to bottom, in page order; the first of them is the lower limit of the open
    // page.
    const UINT bottoms[3] = {IDC_FOOTER_ADJUSTMENT, IDC_FOOTER_FILTERS, IDC_FOOTER_PREFERENCES};
    for (int i = 1; i < 3; ++i)
    {
        const RECT above = RectIn(::GetDlgItem(*frame, int(bottoms[i - 1])), *frame);
        const RECT below = RectIn(::GetDlgItem(*frame, int(bottoms[i])), *frame);
        EXPECT_TRUE(Visible(*frame, bottoms[i]));
        EXPECT_EQ(below.top, above.bottom - 1) << i;
    }
    // The page fills the area between the headers.
    const RECT page = RectIn(frame->pages().page(0)->pageWindow(), *frame);
    // Both edges must match exactly, so neither a gap nor an overlap is accepted here.
    EXPECT_EQ(page.top, RectIn(::GetDlgItem(*frame, IDC_HEADER_SCAN_SETTINGS), *frame).bottom);
    EXPECT_EQ(page.bottom, RectIn(::GetDlgItem(*frame, IDC_FOOTER_ADJUSTMENT), *frame).top);
}

TEST_F(Accordion, AnIndexOutsideThePagesIsLoggedAndChangesNothing)
{
    CMainFrame* frame = Open(false, true);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->pages().count(), 5u);
    // Created before the calls, so that their log lines are captured.
    LogCapture log;
    // One past the last page, a negative index, and 1 << 33, whose low 32 bits are zero: cut down
    // to 32 bits it would pass for page 0.
    for (int64_t index : {int64_t(5), int64_t(-1), int64_t(1) << 33})
    {
        frame->pages().SetActivePage(index);
        EXPECT_EQ(frame->pages().activeIndex(), 0);
    }
    // The active page is 0 before and after, so only the three log lines prove that the last index
    // was refused and not taken as page 0.
    EXPECT_EQ(log.Count("CPageContainer::SetActivePage: index <"), 3u);
    frame->pages().SetActivePage(2);
    EXPECT_EQ(frame->pages().activeIndex(), 2);
    EXPECT_TRUE(::IsWindowVisible(frame->pages().page(2)->pageWindow()));
}

TEST_F(Accordion, APageTallerThanTheAreaGrowsTheWindowByWhatItLacks)
{
    CMainFrame* frame = Open(true, true);
    ASSERT_NE(frame, nullptr);
    // With more room than needed by far, nothing is lacking and the result is 0.
    EXPECT_EQ(frame->pages().checkPagesHeight(100000), 0);
    // The lowest control of one page ends 600 pixels below the page's top: it needs 610.
    HWND page = frame->pages().page(2)->pageWindow();
    HWND child = ::GetWindow(page, GW_CHILD);
    ASSERT_NE(child, nullptr);
    const RECT rect = RectIn(child, page);
    ::MoveWindow(child, rect.left, 600 - (rect.bottom - rect.top), rect.right - rect.left, rect.bottom - rect.top, FALSE);
    LogCapture log;
    // The result is the missing height: 610 needed less 590 available gives 20. With exactly 610
    // it is 0, and the single log line shows that only the short case is reported.
    EXPECT_EQ(frame->pages().checkPagesHeight(590), 20);
    EXPECT_EQ(frame->pages().checkPagesHeight(610), 0);
    EXPECT_EQ(log.Count("CPageContainer::checkPagesHeight: page 2 has height 610"), 1u);

    const RECT area = RectIn(::GetDlgItem(*frame, IDC_PAGE_AREA), *frame);
    // The same need measured against the real page area. It must be positive, or the window would
    // have no reason to grow and the test would prove nothing.
    const int lack = 610 - (area.bottom - area.top);
    ASSERT_GT(lack, 0);
    RECT before{};
    frame->GetWindowRect(&before);
    frame->show(nullptr);
    RECT after{};
    frame->GetWindowRect(&after);
    // The window grows by the missing amount in both directions, not just in height.
    EXPECT_EQ(after.right - after.left, before.right - before.left + lack);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + lack);
}

TEST_F(Accordion, CollapsedPagesAndHeadersAreDisabledAndTheStoredPageComesBack)
{
    CMainFrame* frame = Open(true, true);
    ASSERT_NE(frame, nullptr);
    // Checked before collapsing, so that the disabled state below is known to come from the
    // collapse.
    EXPECT_TRUE(::IsWindowEnabled(frame->pages().page(0)->pageWindow()));
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::kCollapse, BN_CLICKED), 0);
    for (size_t i = 0; i < 6; ++i)
    {
        HWND page = frame->pages().page(i)->pageWindow();
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(::IsWindowEnabled(page));
        // Only the top headers are checked here, for every page.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(*frame, int(kTop[i]))));
    }
    // The first frame is closed before another is created in the same process.
    inprocess::CloseFrame();

    // ShowUI's road with a stored state: expanded at page 4.
    m_scanner.flags[ptColorManagement] = 1;
    m_scanner.flags[ptHistogram] = 1;
    // This part does without OpenFrame, so it does the preparation itself: the scanner is set as
    // the callback before the parameters are loaded, and both come before the frame is created.
    CDSCallbackHandler::setInstance(&m_scanner);
    CParametersMngr::create()->loadParameters();
    CMainFrame* again = CMainFrame::create();
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->Create(nullptr), nullptr);
    UiState state{};
    state.expanded = 1;
    // Page 4 exists only because both optional pages were switched on above.
    state.activePage = 4;
    again->show(&state);
    EXPECT_EQ(again->pages().activeIndex(), 4);
    EXPECT_TRUE(::IsWindowEnabled(again->pages().page(4)->pageWindow()));
    // Read back into a fresh struct, so the values must come from the frame and not from the state
    // passed in.
    UiState out{};
    again->getUiState(&out);
    EXPECT_EQ(out.activePage, 4u);
    EXPECT_EQ(out.expanded, 1u);
}
} // namespace
