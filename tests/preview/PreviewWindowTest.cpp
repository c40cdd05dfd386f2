// The preview inside the main window with the simulated scanner: rulers, zoom, scroll bars,
// the wheel and the selection rectangle on real windows, read back from their pixels, their
// scroll bars and the host's next scan record.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../common/BmpFile.h"
#include "../common/HolderWindow.h"
#include "../common/InProcessFrame.h"
#include "../common/LogCapture.h"
#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"
#include "DSCallbackHandler.h"
#include "Form.h"
#include "MainFrame.h"
#include "ParametersMngr.h"
#include "RegisteredMessages.h"
#include "SimScanner.h"

namespace
{
constexpr COLORREF kPage = RGB(220, 0, 0);
// The inversion takes 255 minus each channel, so the page's 220, 0, 0 turns into 35, 255, 255. A
// pixel inverted a second time is kPage again, which is why the tests can tell a drawn outline
// from an erased one by colour alone.
constexpr COLORREF kInverted = RGB(255 - 220, 255, 255); // the page under the rubber's pen

// GetTempPathA ends its result with a backslash, so the name is appended directly. The process id
// keeps two test processes running side by side from writing to the same picture.
std::string TempPath(const char* name)
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name + std::to_string(::GetCurrentProcessId()) + ".bmp";
}

// A pending paint is carried out first, so the colour belongs to the current state and not to the
// last frame. A point outside the visible client area reads as CLR_INVALID, which equals none of
// the colours compared here.
COLORREF PixelAt(HWND window, int x, int y)
{
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return color;
}

// How many of the pixels from (x, y) along (dx, dy) have `color`.
int CountAlong(HWND window, POINT from, int dx, int dy, int length, COLORREF color)
{
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    int n = 0;
    // A comparison adds 0 or 1. A pixel that cannot be read counts as a miss, so a result equal to
    // `length` also proves that the whole run lies in view.
    for (int i = 0; i < length; ++i)
        n += ::GetPixel(dc, from.x + i * dx, from.y + i * dy) == color;
    ::ReleaseDC(window, dc);
    return n;
}

// In a mirrored window client x runs from the right edge, so a larger x gives a point further left
// on the screen. The mirrored test depends on that for its mouse positions.
POINT ToScreen(HWND window, POINT client)
{
    ::ClientToScreen(window, &client);
    return client;
}

// Each test gets its own simulated scanner and a one-colour page. Opening the frame is left to the
// test body, so that a test can first change the page, the texts or the scanner's limits.
class PreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_page = TempPath("lumbra-preview-page");
        // A single colour over the whole page lets a test read any point of the picture without
        // knowing how the prescan was scaled.
        ASSERT_TRUE(WriteBmp24(m_page, 64, 64, [](int, int, uint8_t rgb[3]) {
            rgb[0] = GetRValue(kPage);
            rgb[1] = GetGValue(kPage);
            rgb[2] = GetBValue(kPage);
        }));
        ASSERT_TRUE(m_scanner.LoadPrescanImage(m_page.c_str()));
        // With no rotation and no flips, a pixel of the preview and a unit of the document differ
        // by a scale and an offset, which is what the drag tests calculate with.
        m_scanner.current.docSource = dsFlatbed;
        m_scanner.current.units = unitInch;
        m_scanner.current.rotate = 0;
        m_scanner.current.horizontalFlip = 0;
        m_scanner.current.verticalFlip = 0;
    }
    void TearDown() override
    {
        // The frame was opened on m_scanner and has to be gone before the fixture's members are
        // destroyed.
        inprocess::CloseFrame();
        ::DeleteFileA(m_page.c_str());
    }

    // The main window after a whole prescan, stepped in this thread.
    CMainFrame* OpenAndPrescan()
    {
        CMainFrame* frame = inprocess::OpenFrame(m_scanner);
        // Null stands for both failures, a frame that did not open and a prescan that did not
        // finish, so callers have one pointer to assert on.
        return frame != nullptr && inprocess::RunPrescan(frame) ? frame : nullptr;
    }
    // A selection of quarters of the area (display orientation) through the model, painted.
    static RECT SelectQuarters(HWND preview, int left, int top, int right, int bottom)
    {
        const SIZE area = CParametersMngr::instance()->area().getMaxSize(true);
        // Multiplying before dividing keeps the loss below one unit: for a width of 850, one
        // quarter gives 212 and three quarters give 637.
        const RECT wanted{area.cx * left / 4, area.cy * top / 4, area.cx * right / 4, area.cy * bottom / 4};
        CParametersMngr::instance()->setSelection(&wanted, true);
        ::UpdateWindow(preview);
        // This is the rectangle asked for and not one read back, so a test can compare it with
        // what the model holds later.
        return wanted;
    }
    // The model's selection, display orientation.
    static RECT Selection()
    {
        RECT r;
        CParametersMngr::instance()->getSelection(&r, true);
        return r;
    }

    // The frame works on this object by reference, and tests read its `scans` to see what the host
    // was given.
    CSimScanner m_scanner;
    std::string m_page;
};

TEST_F(PreviewWindow, RulersBandsAndTheAreaAroundThePictureHaveTheirColours)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    ASSERT_GT(preview.tickCount(), 0);
    const int td = int(preview.tickDistance());
    // Between two ticks the band is sampled at half the distance. With at least 9 pixels that
    // sample stays 4 or more away from both neighbours.
    ASSERT_GT(td, 8);
    const SIZE image = preview.imageSize();
    RECT client;
    ::GetClientRect(preview, &client);
    // Major ticks from 5 down to the band's edge, one every tick distance, on both rulers.
    for (int i = 1; i < preview.tickCount() && 20 + i * preview.tickDistance() < image.cx; ++i)
    {
        // The fractional distance is multiplied first and cut afterwards, so the error does not
        // add up. A distance of 30.4 gives ticks at 50, 80 and 111, while the whole number 30
        // would put the third at 110. The 20 is the width of the ruler band.
        const int x = int(i * preview.tickDistance()) + 20;
        SCOPED_TRACE("tick " + std::to_string(i));
        EXPECT_EQ(PixelAt(preview, x, 6), RGB(0, 0, 0));
        EXPECT_EQ(PixelAt(preview, x, 19), RGB(0, 0, 0));
        // Row 3 lies above the tick's start at 5, so the band colour here proves that the tick
        // does not run up to the window's edge.
        EXPECT_EQ(PixelAt(preview, x, 3), CPreview::kRulerBand);
        EXPECT_EQ(PixelAt(preview, x + td / 2, 18), CPreview::kRulerBand);
    }
    // On the left ruler the coordinates swap roles: the tick lies at this y and is sampled along
    // x.
    const int y = int(preview.tickDistance()) + 20;
    EXPECT_EQ(PixelAt(preview, 6, y), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(preview, 3, y), CPreview::kRulerBand);
    // The page is narrower than the square panel: the strip right of it.
    ASSERT_LT(20 + image.cx, client.right - 4);
    // Two pixels past the picture is still inside the panel, because the assertion above leaves
    // more than 4 pixels there.
    EXPECT_EQ(PixelAt(preview, 20 + image.cx + 2, client.bottom / 2), CPreview::kAround);
    EXPECT_EQ(PixelAt(preview, 20 + image.cx / 2, 20 + image.cy / 3), kPage);
}

TEST_F(PreviewWindow, ZoomBringsScrollBarsThatKeepTheCentreAndLeaveAtTheFit)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    const SIZE fit = preview.imageSize();
    EXPECT_EQ(preview.scrollRangeY(), 0);
    // The structure starts at zero and the next call is not checked: for a window without a scroll
    // bar it may fail, and nMax then keeps its 0.
    SCROLLINFO bar{sizeof(bar), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(preview, SB_VERT, &bar);
    EXPECT_EQ(bar.nMax, 0);

    preview.zoomIn();
    EXPECT_DOUBLE_EQ(preview.scale(), 1.5);
    // The half rounds to the nearest pixel: a fitted height of 401 gives 601.5 and so 602.
    EXPECT_EQ(preview.imageSize().cy, LONG(fit.cy * 1.5 + 0.5));
    ASSERT_GT(preview.scrollRangeY(), 0);
    ASSERT_TRUE(::GetScrollInfo(preview, SB_VERT, &bar));
    EXPECT_EQ(bar.nMax, preview.imageSize().cy + 2);
    EXPECT_EQ(bar.nPos, preview.scrollY());
    EXPECT_LE(preview.scrollY(), preview.scrollRangeY());
    // The first bar puts the view in the middle of the page.
    EXPECT_NEAR((bar.nPos + bar.nPage / 2.0) / bar.nMax, 0.5, 0.01);

    // The number of steps is not tied to the limit. The loop has to reach the limit and then stay
    // there, whichever step gets to it.
    for (int i = 0; i < 8; ++i)
        preview.zoomIn();
    EXPECT_EQ(preview.imageSize().cy, preview.maxSize().cy) << "no bigger than twice the prescan";
    // Nine steps went in and twelve go out, so the last ones ask for less than the fit and must
    // leave the size alone.
    for (int i = 0; i < 12; ++i)
        preview.zoomOut();
    EXPECT_EQ(preview.imageSize().cy, fit.cy);
    EXPECT_DOUBLE_EQ(preview.scale(), 1.0);
    EXPECT_EQ(preview.scrollRangeY(), 0);
    // A position left over from the zoomed picture would shift the fitted one, so it has to return
    // to 0 together with the range.
    EXPECT_EQ(preview.scrollY(), 0);
}

TEST_F(PreviewWindow, ScrollCodesMoveThePictureAndZoomingOutAtTheTopStaysThere)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    preview.zoomIn();
    preview.zoomIn();
    // The steps below add up to 55, 5 for a line and 50 for a page. A range above 100 makes sure
    // that neither is cut short at the end.
    ASSERT_GT(preview.scrollRangeY(), 100);
    preview.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(preview.scrollY(), 0);
    preview.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(preview.scrollY(), 5);
    preview.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(preview.scrollY(), 55);
    preview.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(preview.scrollY(), preview.scrollRangeY());
    SCROLLINFO bar{sizeof(bar), SIF_POS, 0, 0, 0, 0, 0};
    ::GetScrollInfo(preview, SB_VERT, &bar);
    // The bar keeps its own position beside the preview's, and both have to agree after a scroll
    // code.
    EXPECT_EQ(bar.nPos, preview.scrollY());
    preview.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(preview.scrollX(), preview.scrollRangeX());
    // The picture follows: its bottom-right corner is in view, the page's red inside it and
    // the area colour past it.
    RECT client;
    ::GetClientRect(preview, &client);
    const SIZE image = preview.imageSize();
    // The corner is the ruler band plus the picture's size minus the scroll position: a width of
    // 900 scrolled by 500 ends at client x 420.
    const POINT corner{20 + image.cx - preview.scrollX(), 20 + image.cy - preview.scrollY()};
    ASSERT_LT(corner.x, client.right);
    ASSERT_LT(corner.y, client.bottom);
    EXPECT_EQ(PixelAt(preview, corner.x - 3, corner.y - 3), kPage);
    // One pixel right of the corner, in the same row as the sample before it, so the pair shows
    // that the picture ends exactly there.
    EXPECT_EQ(PixelAt(preview, corner.x + 1, corner.y - 3), CPreview::kAround);

    preview.SendMessage(WM_VSCROLL, SB_TOP, 0);
    preview.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    // The position is 5 at this point. Keeping the centre of the view is not enough for the answer
    // expected here, which is exactly 0.
    preview.zoomOut();
    EXPECT_EQ(preview.scrollY(), 0) << "near the top a zoom-out stays at the top";
}

TEST_F(PreviewWindow, TheWheelOverThePreviewScrollsOneLineAndAcrossWithTheRightButton)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    preview.zoomIn();
    // Zooming in has centred the view, so both axes are put back to 0 to make the expected
    // positions exact numbers.
    preview.SendMessage(WM_VSCROLL, SB_TOP, 0);
    preview.SendMessage(WM_HSCROLL, SB_LEFT, 0);
    ASSERT_GT(preview.scrollRangeY(), 0);
    ASSERT_GT(preview.scrollRangeX(), 0);
    RECT client;
    ::GetClientRect(preview, &client);
    // The wheel message carries screen coordinates, and real input goes by the pointer, so one
    // screen point serves both.
    const POINT over = ToScreen(preview, POINT{client.right / 2, client.bottom / 2});
    ::SetCursorPos(over.x, over.y);
    uitest::PumpFor(20);
    // A button has the focus: the wheel reaches the main window and is handed to the preview.
    ::SetFocus(frame->GetDlgItem(CMainFrame::kPrescan));
    INPUT wheel{};
    wheel.type = INPUT_MOUSE;
    wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // The field is unsigned while a turn towards the user is negative, hence the cast. This turn
    // scrolls down.
    wheel.mi.mouseData = DWORD(-WHEEL_DELTA);
    ::SendInput(1, &wheel, sizeof(wheel));
    // SendInput only queues the event, so the messages have to be pumped until the position
    // changes or a second has passed.
    EXPECT_TRUE(uitest::PumpUntil([&] { return preview.scrollY() == 5; }, 1000)) << preview.scrollY();
    wheel.mi.mouseData = DWORD(WHEEL_DELTA);
    ::SendInput(1, &wheel, sizeof(wheel));
    EXPECT_TRUE(uitest::PumpUntil([&] { return preview.scrollY() == 0; }, 1000)) << preview.scrollY();
    // With the right button held it goes across.
    const POINT screen = over;
    // The low word holds the keys and the high word the turn, where -120 travels as 65416 and is
    // read back as signed. Sending the message directly supplies the button state without pressing
    // a real button.
    frame->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_RBUTTON, WORD(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    EXPECT_TRUE(uitest::PumpUntil([&] { return preview.scrollX() == 5; }, 1000)) << preview.scrollX();
    EXPECT_EQ(preview.scrollY(), 0);
    // Away from the preview the main window keeps the wheel to itself.
    const POINT away = ToScreen(*frame, POINT{2, 2});
    frame->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), MAKELPARAM(away.x, away.y));
    // No change can be waited for when none is expected, so a fixed time is pumped before looking.
    uitest::PumpFor(30);
    EXPECT_EQ(preview.scrollY(), 0);
}

TEST_F(PreviewWindow, TheRubberInvertsItsOutlineOnceAndFollowsTheModel)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    SelectQuarters(preview, 1, 1, 2, 2);
    const CRubber& rubber = preview.rubber();
    ASSERT_TRUE(rubber.drawn());
    // A copy, because the old position is still needed after the selection has moved.
    const RECT r = rubber.drawnRect();
    const RECT expected = rubber.documentRectToClient(Selection());
    EXPECT_TRUE(::EqualRect(&r, &expected));
    // Half the width, started 4 pixels in, keeps the sampled run clear of both corners.
    const int side = (r.right - r.left) / 2;
    const int onTop = CountAlong(preview, POINT{r.left + 4, r.top}, 1, 0, side, kInverted);
    // The pen is dotted, so just some of the pixels are inverted: for a run of 80 more than 20
    // must be.
    EXPECT_GT(onTop, side / 4) << "the dotted outline inverts the page under it";
    EXPECT_EQ(CountAlong(preview, POINT{r.left + 4, r.top + 4}, 1, 0, side, kPage), side) << "inside unchanged";

    // The same rectangle drawn again with erasing stays one outline.
    preview.updateParameter(spSelection);
    preview.updateParameter(spSelection);
    // The count has to equal the first one and not just pass the threshold, so stray or missing
    // dots show up too.
    EXPECT_EQ(CountAlong(preview, POINT{r.left + 4, r.top}, 1, 0, side, kInverted), onTop);

    // A selection from elsewhere moves it: the old outline is gone.
    SelectQuarters(preview, 2, 2, 3, 3);
    // The new selection starts at the second quarter, below the old top edge, so nothing of it can
    // cover the row checked here.
    EXPECT_EQ(CountAlong(preview, POINT{r.left + 4, r.top}, 1, 0, side, kPage), side);
    const RECT now = rubber.drawnRect();
    EXPECT_GT(CountAlong(preview, POINT{now.left + 4, now.top}, 1, 0, side, kInverted), side / 4);
}

TEST_F(PreviewWindow, ADragOfTheRightEdgeReachesTheHostsNextScan)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    const RECT wanted = SelectQuarters(preview, 1, 1, 2, 2);
    const RECT r = preview.rubber().drawnRect();
    const int y = (r.top + r.bottom) / 2;
    const int shift = 40;

    // The pointer starts inside the rubber and then goes to the edge, so the edge is reached by a
    // real move and the mode has to change.
    uitest::MouseInput(ToScreen(preview, POINT{r.right - 20, y}));
    uitest::PumpFor(20);
    uitest::MouseInput(ToScreen(preview, POINT{r.right, y}));
    EXPECT_TRUE(uitest::PumpUntil([&] { return preview.rubber().mode() == CRubber::kRight; }, 500));
    // The cursor shape is the sign to the user that the right edge can be dragged, and it follows
    // the mode under the pointer before any press.
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_SIZEWE));
    uitest::MouseInput(ToScreen(preview, POINT{r.right, y}), MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(20);
    // The capture keeps the moves coming to the preview even when the pointer leaves it during a
    // drag.
    EXPECT_EQ(::GetCapture(), preview.m_hWnd);
    // Capturing starts after the press, so the count below covers the moves of the drag alone.
    LogCapture log;
    for (int dx = 10; dx <= shift; dx += 10)
    {
        uitest::MouseInput(ToScreen(preview, POINT{r.right + dx, y}));
        // Windows merges mouse moves that wait in the queue. Pumping after each one keeps the four
        // steps to 10, 20, 30 and 40 apart, and the count of 40 / 10 = 4 depends on that.
        uitest::PumpFor(10);
    }
    // One write and one redraw a move: the panel does not hear its own change.
    EXPECT_EQ(log.Count("drawRubber: update"), size_t(shift / 10));
    uitest::MouseInput(ToScreen(preview, POINT{r.right + shift, y}), MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(30);
    EXPECT_NE(::GetCapture(), preview.m_hWnd);

    // This turns a mouse distance into document units: 850 units over 425 pixels is 2 a pixel, so
    // 40 pixels move the edge by 80 units, give or take 4.
    const double unitsPerPixel = double(preview.nativeSize().cx) / preview.imageSize().cx;
    const RECT after = Selection();
    EXPECT_NEAR(after.right, wanted.right + shift * unitsPerPixel, 2 * unitsPerPixel);
    // Dragging one edge must leave the other three exactly as they were, hence no tolerance.
    EXPECT_EQ(after.left, wanted.left);
    EXPECT_EQ(after.top, wanted.top);
    EXPECT_EQ(after.bottom, wanted.bottom);
    const RECT drawn = preview.rubber().drawnRect();
    EXPECT_NEAR(drawn.right, r.right + shift, 1);

    // The earlier scans are counted first, so the wait below ends on a new record and not on an
    // old one.
    const size_t scans = m_scanner.scans.size();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::kScan, BN_CLICKED), 0);
    ASSERT_TRUE(uitest::PumpUntil([&] { return m_scanner.scans.size() > scans; }, 2000));
    const ScanSettings& record = m_scanner.scans.back();
    EXPECT_EQ(record.selection[0], wanted.left);
    // As compared here, index 0 is the left edge, 2 the right and 3 the bottom. The dragged edge
    // may differ by one unit from the model's value.
    EXPECT_NEAR(record.selection[2], after.right, 1);
    EXPECT_EQ(record.selection[3], wanted.bottom);
}

TEST_F(PreviewWindow, PressingOutsideTheRubberAndMovingOnlyLogs)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    // The third quarter in both directions leaves the point 30, 30 near the top left corner
    // outside the rubber.
    SelectQuarters(preview, 2, 2, 3, 3);
    const RECT before = Selection();
    LogCapture log;
    uitest::MouseInput(ToScreen(preview, POINT{30, 30}));
    uitest::PumpFor(20);
    EXPECT_EQ(preview.rubber().mode(), CRubber::kNone);
    uitest::MouseInput(ToScreen(preview, POINT{30, 30}), MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(20);
    uitest::MouseInput(ToScreen(preview, POINT{60, 70}));
    uitest::PumpFor(20);
    uitest::MouseInput(ToScreen(preview, POINT{60, 70}), MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(20);
    // How many moves arrive is up to Windows, so one logged line is enough, while the number of
    // redraws must be exactly 0.
    EXPECT_GE(log.Count("CRubber::onMouseMove: unhandled mode"), 1u);
    EXPECT_EQ(log.Count("drawRubber: update"), 0u);
    const RECT after = Selection();
    EXPECT_TRUE(::EqualRect(&before, &after));
}
} // namespace

namespace
{
// The language data of this process asks for the mirrored layout while the object lives.
class MirroredTexts
{
public:
    // A constructor cannot use the fatal assertions of gtest, so the outcome is kept for the test
    // to ask through loaded().
    MirroredTexts()
    {
        const std::string folder = scratch_language::Folder("preview-mirrored");
        m_dat = folder + "\\LUMBRA.DAT";
        ::DeleteFileA(m_dat.c_str());
        ::WritePrivateProfileStringA("Common", "MirrorLayout", "1", m_dat.c_str());
        m_loaded = scratch_language::Load(m_dat, folder);
    }
    ~MirroredTexts()
    {
        // The language data belongs to the whole process. Left in place, it would mirror the
        // windows of the tests that follow.
        GetLocalizationMngr().Clear();
        ::DeleteFileA(m_dat.c_str());
    }
    bool loaded() const { return m_loaded; }

private:
    std::string m_dat;
    bool m_loaded = false;
};
} // namespace

TEST_F(PreviewWindow, MirroredTheRubberLiesOverItsPartOfThePageAndItsEdgesFollowTheMouse)
{
    // The left half of the page red, the right half white.
    ASSERT_TRUE(WriteBmp24(m_page, 64, 64, [](int x, int, uint8_t rgb[3]) {
        // 32 is half of the 64 columns, so the colour alone tells which side of the page ended up
        // where.
        rgb[0] = x < 32 ? GetRValue(kPage) : 255;
        rgb[1] = x < 32 ? GetGValue(kPage) : 255;
        rgb[2] = x < 32 ? GetBValue(kPage) : 255;
    }));
    // SetUp has already loaded the plain red page, so the rewritten picture has to be loaded again
    // before the prescan.
    ASSERT_TRUE(m_scanner.LoadPrescanImage(m_page.c_str()));
    // The texts are loaded before the frame opens, because the preview is expected to have the
    // mirrored style from the start.
    MirroredTexts texts;
    ASSERT_TRUE(texts.loaded());
    ASSERT_TRUE(IsMirrorLayout());
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    ASSERT_NE(preview.GetExStyle() & WS_EX_LAYOUTRTL, 0u);
    // A selection inside the red half of the document.
    const SIZE area = CParametersMngr::instance()->area().getMaxSize(true);
    // From one tenth to four tenths of the width stays left of the middle, where the red ends, so
    // both vertical sides of the outline run over red.
    const RECT wanted{area.cx / 10, area.cy / 4, area.cx * 4 / 10, area.cy / 2};
    CParametersMngr::instance()->setSelection(&wanted, true);
    ::UpdateWindow(preview);
    const RECT r = preview.rubber().drawnRect();
    const int side = (r.bottom - r.top) / 2;
    // The outline inverts red wherever it runs, on both of its sides, and the page's left
    // half is on the screen's left.
    EXPECT_GT(CountAlong(preview, POINT{r.left, r.top + 4}, 0, 1, side, kInverted), side / 4);
    // The right side of a RECT is exclusive, so the last column of the outline is one to the left
    // of it.
    EXPECT_GT(CountAlong(preview, POINT{r.right - 1, r.top + 4}, 0, 1, side, kInverted), side / 4);
    RECT image;
    ::GetWindowRect(preview, &image);
    // The screen's own coordinates are not mirrored, so this sample shows what the user sees on
    // the left.
    HDC screen = ::GetDC(nullptr);
    // Client x counts from the right here. In a picture 400 wide, three quarters is 300 from its
    // right side and so 100 from its left on the screen, well inside the red half.
    const POINT leftOfCentre = ToScreen(preview, POINT{20 + preview.imageSize().cx * 3 / 4, (r.top + r.bottom) / 2});
    EXPECT_EQ(::GetPixel(screen, leftOfCentre.x, leftOfCentre.y), kPage) << "the page the right way round";
    ::ReleaseDC(nullptr, screen);

    // The edge on the screen's left is the document's left edge: dragged left, it grows the
    // selection to the left.
    const int y = (r.top + r.bottom) / 2;
    uitest::MouseInput(ToScreen(preview, POINT{r.right - 20, y}));
    uitest::PumpFor(20);
    uitest::MouseInput(ToScreen(preview, POINT{r.right, y}));
    // The rubber's right side in client coordinates is the left one on the screen, and the mode
    // has to name the document's edge.
    EXPECT_TRUE(uitest::PumpUntil([&] { return preview.rubber().mode() == CRubber::kLeft; }, 500))
        << preview.rubber().mode();
    uitest::MouseInput(ToScreen(preview, POINT{r.right, y}), MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(20);
    const int shift = 20;
    // Adding to client x moves the pointer to the left on the screen, which is why the left edge
    // is expected to get smaller below.
    uitest::MouseInput(ToScreen(preview, POINT{r.right + shift, y}));
    uitest::PumpFor(20);
    uitest::MouseInput(ToScreen(preview, POINT{r.right + shift, y}), MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(20);
    const double unitsPerPixel = double(preview.nativeSize().cx) / preview.imageSize().cx;
    const RECT after = Selection();
    EXPECT_NEAR(after.left, wanted.left - shift * unitsPerPixel, 2 * unitsPerPixel);
    EXPECT_EQ(after.right, wanted.right);
}

TEST_F(PreviewWindow, AButtonPressedElsewhereAndCarriedInDragsNothing)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    SelectQuarters(preview, 1, 1, 2, 2);
    const RECT r = preview.rubber().drawnRect();
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Hovering over the middle arms the move; the press never reached the panel.
    preview.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
    // Without the armed mode the rest would prove nothing, as a move in no mode changes no
    // selection either.
    ASSERT_EQ(preview.rubber().mode(), CRubber::kMove);
    const RECT before = Selection();
    // The flag says that the button is down, but no press message was sent to the panel, and the
    // press is what has to start a drag.
    preview.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(centre.x + 30, centre.y + 30));
    const RECT after = Selection();
    EXPECT_TRUE(::EqualRect(&before, &after));
}

TEST_F(PreviewWindow, AHostWithoutAnAreaGetsNoRulersAndNoRubber)
{
    // The limits are changed through a reference, in the scanner itself, and before the frame
    // opens.
    for (SIZE& limit : m_scanner.areaLimits)
        limit = SIZE{0, 0};
    // No prescan is run here: the panel has to cope with an empty area from the moment it opens.
    CMainFrame* frame = inprocess::OpenFrame(m_scanner);
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    EXPECT_EQ(preview.tickCount(), 0);
    preview.zoomIn();
    preview.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    preview.updateParameter(spSelection);
    // Zooming, scrolling, a changed selection and this immediate full repaint all run with a size
    // of zero.
    preview.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_FALSE(preview.rubber().drawn());
    EXPECT_EQ(preview.scrollY(), 0);
    // Pressing and dragging in the panel changes nothing.
    const RECT before = Selection();
    preview.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
    preview.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 90));
    preview.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(90, 90));
    const RECT after = Selection();
    EXPECT_TRUE(::EqualRect(&before, &after));
    // The band stays the ruler colour: no tick was drawn.
    EXPECT_EQ(CountAlong(preview, POINT{21, 12}, 1, 0, 100, CPreview::kRulerBand), 100);
}

TEST_F(PreviewWindow, AnotherUnitRedrawsTheRulersWithItsOwnStep)
{
    CMainFrame* frame = OpenAndPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    // Both values are taken before the unit changes, since the preview holds just the current
    // ones.
    const double inchStep = preview.rulerStep();
    const double inchDistance = preview.tickDistance();
    CParametersMngr::instance()->setUnits(unitMm, true);
    EXPECT_NE(preview.rulerStep(), inchStep);
    // The step in millimetres is one of its list and about ten of them cover the visible height.
    RECT client;
    ::GetClientRect(preview, &client);
    // The height below the ruler is turned into document units: 400 visible pixels of a picture
    // 800 high and 2200 units long show 1100 units.
    const double visible = (client.bottom - 20) * double(preview.nativeSize().cy) / preview.imageSize().cy;
    const double ticks = FromModelLength(int(visible), unitMm, 75) / preview.rulerStep();
    EXPECT_GT(ticks, 3.0);
    EXPECT_LE(ticks, 10.0);
    const int x = int(preview.tickDistance()) + 20;
    ::UpdateWindow(preview);
    EXPECT_EQ(PixelAt(preview, x, 12), RGB(0, 0, 0)) << "ticks at the new distance";
    // The pixel check above proves a redraw only if the old and the new tick fall on different
    // pixels, so the whole numbers are compared.
    EXPECT_NE(int(inchDistance), int(preview.tickDistance()));
}
