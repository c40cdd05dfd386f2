// The skinned frame on a real framed dialog: insets, region, caption buttons driven with the
// real cursor, context help, the caption icon and the cut caption text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../common/UiInput.h"
#include "BitmapPainter.h"
#include "Form.h"
#include "FrameDlg.h"
#include "FrameworkTestSupport.h"
#include "framework_test_res.h"

namespace
{
// Bitmap resource ids for the close, help and about buttons. One caption test passes 0 in place of
// some of them to build a form with fewer buttons.
constexpr UINT kCloseBmp = 269, kHelpBmp = 270, kAboutBmp = 353;

// A form that records what its frame reports. Its own handlers stand first in the message map, so
// WM_CLOSE, WM_FRAME_ABOUT and WM_HELP end here; other messages go to the form base and then, if
// still unhandled, to the frame base. The order matters, because a chained map placed first could
// take these messages before they are counted.
class FramedForm : public CForm<IDD_FW_FRAME>, public CFrameDlgT<FramedForm>
{
public:
    // The two fixed numbers are the frame's bitmaps: the activation test expects the pixels of 257
    // while the frame is active and those of 334 while it is inactive.
    FramedForm(UINT close = kCloseBmp, UINT help = kHelpBmp, UINT about = kAboutBmp)
        : CForm<IDD_FW_FRAME>(nullptr), CFrameDlgT<FramedForm>(257, 334, close, help, about)
    {
    }
    const char* GetFormName() override { return "Framed"; }

    BEGIN_MSG_MAP_EX(FramedForm)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        MESSAGE_HANDLER(WM_FRAME_ABOUT, OnAbout)
        MESSAGE_HANDLER(WM_HELP, OnHelp)
        CHAIN_MSG_MAP(CForm<IDD_FW_FRAME>)
        CHAIN_MSG_MAP(CFrameDlgT<FramedForm>)
    END_MSG_MAP()

    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The message is counted and goes no further, so the window outlives a click on its close
        // button and a test can still read its state afterwards. The fixture destroys it in
        // TearDown.
        ++closes;
        return 0;
    }
    LRESULT OnAbout(UINT, WPARAM, LPARAM, BOOL&)
    {
        ++abouts;
        return 0;
    }
    LRESULT OnHelp(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        // The record is copied by value, because the pointer belongs to the sender and need not be
        // valid once the message has been handled.
        helps.push_back(*reinterpret_cast<HELPINFO*>(lParam));
        return TRUE;
    }

    int closes = 0;
    int abouts = 0;
    std::vector<HELPINFO> helps;
};

// Gives each test a fresh, visible dialog in the foreground. The tests steer the one real cursor
// of the desktop, so the results depend on nothing else moving the mouse or covering the dialog
// while they run.
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language file is written before the dialog is created, so the caption is available
        // when the form and its frame are set up.
        fwtest::LoadTexts("[Framed Dialog]\r\nCaption=Framed dialog\r\n");
        ASSERT_NE(m_form.Create(nullptr), nullptr);
        m_form.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_form.m_hWnd);
        // Messages from showing and activating the window are worked off here, so that a test does
        // not begin in the middle of a repaint.
        uitest::PumpFor(30);
    }
    void TearDown() override
    {
        // The cursor is parked away from the dialog while the window still exists. Otherwise the
        // next test could start with the pointer already resting on a caption button.
        uitest::MouseInput(Far());
        uitest::PumpFor(20);
        m_form.DestroyWindow();
    }

    POINT Far() const { return {5, 1000}; }
    // The screen point at the centre of a caption button.
    POINT Centre(const CCaptionButton& button)
    {
        // A button's rectangle is relative to the window's top-left corner, not to the client
        // area, so the window origin is all that has to be added. For a window 300 wide at (100,
        // 100) the close button spans 276 to 286 by 7 to 17, its centre is (281, 12) and the
        // result is (381, 112).
        RECT window = {};
        m_form.GetWindowRect(&window);
        return {window.left + (button.rect.left + button.rect.right) / 2,
                window.top + (button.rect.top + button.rect.bottom) / 2};
    }
    POINT OfControl(int id)
    {
        RECT rect = {};
        ::GetWindowRect(m_form.GetDlgItem(id), &rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Hovers without pressing. Injected input arrives through the message queue, so the frame's
    // state may be read only after the closing pump.
    void MoveTo(POINT point)
    {
        ::SetCursorPos(point.x, point.y);
        uitest::MouseInput(point);
        uitest::PumpFor(30);
    }
    // Presses and releases with a pump after each, so the frame handles the press before the
    // release arrives. It is no substitute for hovering: the tests call MoveTo on the same point
    // first. Right clicks pass their own pair of flags.
    void Click(POINT point, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP)
    {
        uitest::MouseInput(point, down);
        uitest::PumpFor(30);
        uitest::MouseInput(point, up);
        uitest::PumpFor(30);
    }

    FramedForm m_form;
};

// Ties down the frame's geometry: 5 pixels left and right, 25 on top and 7 below. The same numbers
// return in the pixel tests as the borders of the skin bitmap.
TEST_F(FrameTest, TheNonClientInsetsAndTheRoundedRegion)
{
    RECT window = {}, client = {};
    m_form.GetWindowRect(&window);
    m_form.GetClientRect(&client);
    POINT origin = {0, 0};
    m_form.ClientToScreen(&origin);
    EXPECT_EQ(origin.x - window.left, 5);
    EXPECT_EQ(origin.y - window.top, 25);
    // The client rectangle starts at 0, so its right and bottom are its width and height. Added to
    // the client origin they give the far edges on the screen.
    EXPECT_EQ(window.right - (origin.x + client.right), 5);
    EXPECT_EQ(window.bottom - (origin.y + client.bottom), 7);

    const int w = window.right - window.left, h = window.bottom - window.top;
    // The outline runs clockwise from the left edge, five points to a corner. Some points use w
    // and h themselves, not w - 1 and h - 1, because a polygon region leaves out its right and
    // bottom boundary.
    const POINT expected[20] = {{0, 3},     {1, 2},         {1, 1},         {2, 1},         {3, 0},
                                {w - 3, 0}, {w - 2, 1},     {w - 1, 1},     {w - 1, 2},     {w, 3},
                                {w, h - 3}, {w - 1, h - 3}, {w - 1, h - 1}, {w - 3, h - 1}, {w - 3, h},
                                {3, h},     {3, h - 1},     {1, h - 1},     {1, h - 3},     {0, h - 3}};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(m_form.GetRegionPoints()[i].x, expected[i].x) << i;
        EXPECT_EQ(m_form.GetRegionPoints()[i].y, expected[i].y) << i;
    }
    // GetWindowRgn copies into a region that must already exist, hence the empty one. The copy
    // belongs to the test, which deletes it.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(m_form.GetWindowRgn(region), ERROR);
    // The four outermost pixels have to be cut away.
    for (const POINT corner : {POINT{0, 0}, POINT{w - 1, 0}, POINT{0, h - 1}, POINT{w - 1, h - 1}})
        EXPECT_FALSE(::PtInRegion(region, corner.x, corner.y)) << corner.x << "," << corner.y;
    // The points in the middle of the top and left edges show that the cut is confined to the
    // corners and does not shave off whole edges.
    for (const POINT inside : {POINT{3, 3}, POINT{w / 2, 0}, POINT{0, h / 2}, POINT{w - 4, h - 4}})
        EXPECT_TRUE(::PtInRegion(region, inside.x, inside.y)) << inside.x << "," << inside.y;
    ::DeleteObject(region);

    // Each button is a square of 10 pixels, and neighbours start 17 apart, counted from the right.
    // With w = 300 the close button starts at 276, help at 259 and about at 242.
    const RECT close = {w - 24, 7, w - 14, 17}, help = {w - 41, 7, w - 31, 17}, about = {w - 58, 7, w - 48, 17};
    EXPECT_TRUE(::EqualRect(&m_form.GetCloseButton().rect, &close));
    EXPECT_TRUE(::EqualRect(&m_form.GetHelpButton().rect, &help));
    EXPECT_TRUE(::EqualRect(&m_form.GetAboutButton().rect, &about));
}

TEST_F(FrameTest, PressingAndReleasingOnTheCloseButtonPostsWmClose)
{
    const POINT close = Centre(m_form.GetCloseButton());
    MoveTo(close);
    // Hovering alone takes the capture and sets the mode to the message the button stands for. The
    // capture lets the frame notice the cursor leaving a button that is not a window of its own.
    EXPECT_EQ(m_form.GetCaptureMode(), static_cast<UINT>(WM_CLOSE));
    EXPECT_EQ(::GetCapture(), m_form.m_hWnd);
    // The states seen in these tests are 0 for normal, 1 for hovered and 2 for pressed.
    EXPECT_EQ(m_form.GetCloseButton().GetState(), 1);
    uitest::MouseInput(close, MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(30);
    EXPECT_EQ(m_form.GetCloseButton().GetState(), 2);
    uitest::MouseInput(close, MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(30);
    // The count is read after a pump, since a posted message reaches OnClose only when the queue
    // is dispatched.
    EXPECT_EQ(m_form.closes, 1);
    EXPECT_EQ(m_form.abouts, 0);
}

TEST_F(FrameTest, TheAboutButtonPostsItsOwnMessage)
{
    const POINT about = Centre(m_form.GetAboutButton());
    MoveTo(about);
    Click(about);
    // Both counters are checked, so a release that reported the wrong button would show up as
    // well.
    EXPECT_EQ(m_form.abouts, 1);
    EXPECT_EQ(m_form.closes, 0);
}

// The window pixels of a caption button's rectangle.
std::vector<COLORREF> ButtonPixels(HWND window, const CCaptionButton& button)
{
    std::vector<COLORREF> pixels;
    // The buttons lie outside the client area, so a window DC is needed. Its origin is the
    // window's corner, which lets the button's rectangle be used unchanged.
    HDC dc = ::GetWindowDC(window);
    // Pixels are gathered row by row, with right and bottom excluded, so two snapshots of one
    // button can be compared element by element. A 10 by 10 button gives 100 values.
    for (int y = button.rect.top; y < button.rect.bottom; ++y)
        for (int x = button.rect.left; x < button.rect.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window, dc);
    return pixels;
}

TEST_F(FrameTest, PressingThenLeavingAndReleasingElsewherePostsNothingAndReleasesTheCapture)
{
    const POINT close = Centre(m_form.GetCloseButton());
    // Taken before the cursor comes near the button, as the picture that must be back at the end.
    const std::vector<COLORREF> normal = ButtonPixels(m_form.m_hWnd, m_form.GetCloseButton());
    MoveTo(close);
    // Proves that hovering changes the picture. Without this, the comparison at the end would also
    // pass for a button that is never redrawn.
    EXPECT_NE(ButtonPixels(m_form.m_hWnd, m_form.GetCloseButton()), normal);
    uitest::MouseInput(close, MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(30);
    // The label lies in the client area, well off the button. The frame holds the capture since
    // the hover, so it still learns of the move and of the release there.
    const POINT away = OfControl(IDC_FW_LABEL);
    uitest::MouseInput(away);
    uitest::PumpFor(30);
    uitest::MouseInput(away, MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(30);
    EXPECT_EQ(m_form.closes, 0);
    // Mode 0 means that no caption button is being tracked.
    EXPECT_EQ(m_form.GetCaptureMode(), 0u);
    EXPECT_NE(::GetCapture(), m_form.m_hWnd);
    EXPECT_EQ(m_form.GetCloseButton().GetState(), 0);
    // Back to the normal look, with nothing of the pressed one left under its keyed pixels.
    EXPECT_EQ(ButtonPixels(m_form.m_hWnd, m_form.GetCloseButton()), normal);
}

TEST_F(FrameTest, ALostCaptureClearsTheButtonLooks)
{
    MoveTo(Centre(m_form.GetCloseButton()));
    // The button has to be highlighted first, or the zeros expected below would prove nothing.
    ASSERT_EQ(m_form.GetCloseButton().GetState(), 1);
    // A hidden popup on the same thread serves as the new owner. Taking the capture makes the
    // system send WM_CAPTURECHANGED to the dialog, which is its cue to drop the highlight.
    HWND other = ::CreateWindowExA(0, "Static", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetCapture(other);
    uitest::PumpFor(10);
    EXPECT_EQ(m_form.GetCloseButton().GetState(), 0);
    EXPECT_EQ(m_form.GetHelpButton().GetState(), 0);
    EXPECT_EQ(m_form.GetAboutButton().GetState(), 0);
    EXPECT_EQ(m_form.GetCaptureMode(), 0u);
    ::ReleaseCapture();
    ::DestroyWindow(other);
}

// Adds the way into context help. A click on the help button starts a mode in which the frame
// keeps the capture. The tests end it by a left click, which reports a control through WM_HELP, by
// a right click or by loss of the capture.
class HelpModeTest : public FrameTest
{
protected:
    void EnterHelpMode()
    {
        const POINT help = Centre(m_form.GetHelpButton());
        MoveTo(help);
        Click(help);
        ASSERT_TRUE(m_form.GetHelpButton().InHelpMode());
    }
};

TEST_F(HelpModeTest, TheHelpCursorIsTheWindowsAndTheNextClickReportsTheControl)
{
    // Fetched before the mode begins, to compare with the system's arrow once it is over.
    const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    EnterHelpMode();
    // Loading a system cursor with a null instance yields a shared handle, the same one on
    // repeated calls, so comparing handles is enough.
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_HELP));
    EXPECT_EQ(::GetCapture(), m_form.m_hWnd);
    // Moving over the controls keeps the mode.
    MoveTo(OfControl(IDC_FW_LABEL));
    EXPECT_TRUE(m_form.GetHelpButton().InHelpMode());
    const POINT start = OfControl(IDC_FW_START);
    MoveTo(start);
    Click(start);
    // One click must give one report, and the record is read below, so the size is an assertion.
    ASSERT_EQ(m_form.helps.size(), 1u);
    const HELPINFO& info = m_form.helps[0];
    // This is the size of HELPINFO in a 64-bit build: three 4-byte fields, 4 bytes of padding, two
    // 8-byte fields and an 8-byte POINT.
    EXPECT_EQ(info.cbSize, 40u);
    EXPECT_EQ(info.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(info.iCtrlId, IDC_FW_START);
    EXPECT_EQ(info.hItemHandle, m_form.GetDlgItem(IDC_FW_START).m_hWnd);
    // The position is in screen coordinates, so it equals the point that was clicked.
    EXPECT_EQ(info.MousePos.x, start.x);
    EXPECT_EQ(info.MousePos.y, start.y);
    EXPECT_FALSE(m_form.GetHelpButton().InHelpMode());
    EXPECT_EQ(m_form.GetCaptureMode(), 0u);
    // The system's arrow was never replaced.
    ICONINFO icon = {};
    // GetIconInfo succeeds only for a live cursor handle, so this shows that the arrow was not
    // destroyed. It also creates bitmaps that the caller has to delete.
    EXPECT_TRUE(::GetIconInfo(arrow, &icon));
    EXPECT_EQ(::LoadCursorA(nullptr, IDC_ARROW), arrow);
    if (icon.hbmMask)
        ::DeleteObject(icon.hbmMask);
    // A monochrome cursor has no separate colour bitmap, so the handle can be null.
    if (icon.hbmColor)
        ::DeleteObject(icon.hbmColor);
}

TEST_F(HelpModeTest, ARightClickEndsTheModeWithoutHelp)
{
    EnterHelpMode();
    const POINT start = OfControl(IDC_FW_START);
    MoveTo(start);
    Click(start, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    // The right click lands on a control that a left click would have reported, so an empty list
    // shows that the mode was cancelled and not completed.
    EXPECT_TRUE(m_form.helps.empty());
    EXPECT_FALSE(m_form.GetHelpButton().InHelpMode());
    EXPECT_NE(::GetCapture(), m_form.m_hWnd);
}

// A plain static answers hit tests as transparent, so the system finds the dialog at that point.
// To report the label, the frame has to look among the dialog's children itself.
TEST_F(HelpModeTest, AStaticIsFoundUnderTheDialogAndADropButtonReportsItsComboBox)
{
    EnterHelpMode();
    const POINT label = OfControl(IDC_FW_LABEL);
    MoveTo(label);
    Click(label);
    ASSERT_EQ(m_form.helps.size(), 1u);
    EXPECT_EQ(m_form.helps[0].iCtrlId, IDC_FW_LABEL);
    EXPECT_EQ(m_form.helps[0].hItemHandle, m_form.GetDlgItem(IDC_FW_LABEL).m_hWnd);

    // A child of the combo box with the combo box's identifier, as the skinned drop button is.
    HWND combo = m_form.GetDlgItem(IDC_FW_COMBO);
    RECT rect = {};
    ::GetClientRect(combo, &rect);
    // The button covers the last 12 pixels of the combo box. For a child window the menu argument
    // carries the identifier, here the same one as its parent's.
    HWND drop = ::CreateWindowExA(0, "Button", "v", WS_CHILD | WS_VISIBLE, rect.right - 12, 0, 12, rect.bottom, combo,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FW_COMBO)), nullptr, nullptr);
    ASSERT_NE(drop, nullptr);
    // The click on the label ended the mode, so it has to be entered again.
    EnterHelpMode();
    RECT dropRect = {};
    ::GetWindowRect(drop, &dropRect);
    const POINT onDrop = {(dropRect.left + dropRect.right) / 2, (dropRect.top + dropRect.bottom) / 2};
    MoveTo(onDrop);
    Click(onDrop);
    // The first report is still in the list, so the new one is at index 1.
    ASSERT_EQ(m_form.helps.size(), 2u);
    EXPECT_EQ(m_form.helps[1].iCtrlId, IDC_FW_COMBO);
    // The identifier cannot tell the button from the combo box, as both share it. The handle can,
    // and it must be the combo box's.
    EXPECT_EQ(m_form.helps[1].hItemHandle, combo);
}

TEST_F(HelpModeTest, OfOverlappingStaticsUnderTheDialogTheLastSiblingAtThePointIsReported)
{
    // A frame first, then a label on it and a later sibling beside them, as templates order them.
    auto child = [&](int id, int x, int y, int w, int h) {
        return ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, x, y, w, h, m_form.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    };
    // The frame covers x 150 to 270 and y 40 to 100, the label 170 to 230 and 50 to 70, and the
    // last static lies apart. The label's centre, (200, 60), is thus in the first two. A search
    // that stopped at the first match would report 1301, and one that took the last child
    // regardless of the point would report 1303.
    HWND frameBox = child(1301, 150, 40, 120, 60);
    HWND label = child(1302, 170, 50, 60, 20);
    child(1303, 10, 90, 30, 10);
    ASSERT_NE(frameBox, nullptr);
    EnterHelpMode();
    RECT rect = {};
    ::GetWindowRect(label, &rect);
    const POINT onLabel = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    MoveTo(onLabel);
    Click(onLabel);
    ASSERT_EQ(m_form.helps.size(), 1u);
    EXPECT_EQ(m_form.helps[0].iCtrlId, 1302);
    EXPECT_EQ(m_form.helps[0].hItemHandle, label);
}

TEST_F(HelpModeTest, LosingTheCaptureEndsTheModeSoTheOtherButtonsWorkAgain)
{
    EnterHelpMode();
    // The capture is taken and then given up, so nobody holds it when the dialog is examined. The
    // frame must have left the mode because of the loss itself.
    HWND other = ::CreateWindowExA(0, "Static", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetCapture(other);
    ::ReleaseCapture();
    ::DestroyWindow(other);
    uitest::PumpFor(10);
    EXPECT_FALSE(m_form.GetHelpButton().InHelpMode());
    EXPECT_EQ(m_form.GetCaptureMode(), 0u);
    const POINT close = Centre(m_form.GetCloseButton());
    MoveTo(close);
    Click(close);
    // A close click works as usual again; in help mode it would have been taken as the choice of a
    // control.
    EXPECT_EQ(m_form.closes, 1);
}

TEST_F(FrameTest, DoubleClickingTheCaptionIconClosesAndElsewhereDoesNothing)
{
    RECT window = {};
    m_form.GetWindowRect(&window);
    // This message carries screen coordinates. The point is at the same height as the icon point
    // below but 68 pixels further right, so just the horizontal position decides.
    const POINT elsewhere = {window.left + 80, window.top + 12};
    ::SendMessageA(m_form.m_hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(elsewhere.x, elsewhere.y));
    EXPECT_EQ(m_form.closes, 0);
    const POINT icon = {window.left + 12, window.top + 12};
    ::SendMessageA(m_form.m_hWnd, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(icon.x, icon.y));
    // The count is read without a pump, so the close must already have been delivered when
    // SendMessage returns.
    EXPECT_EQ(m_form.closes, 1);
}

// The pixel of a loaded skin bitmap.
COLORREF SkinPixel(UINT id, int x, int y)
{
    // Each call loads its own copy from the test program's resources, which is released at the end
    // of the function.
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The previous object is kept because a bitmap must be selected out of the DC before it can be
    // deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    return colour;
}

COLORREF WindowPixel(HWND window, int x, int y)
{
    // Coordinates count from the window's corner, so pixels of the frame can be read as well as
    // those of the client area.
    HDC dc = ::GetWindowDC(window);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

TEST_F(FrameTest, ActivationRepaintsTheFrameFromTheActiveOrInactiveBitmap)
{
    RECT window = {};
    m_form.GetWindowRect(&window);
    const int h = window.bottom - window.top;
    // A pixel of the left edge and one of the bottom edge, away from the corners and the text.
    const int edgeY = 40;
    const int bottomX = 30;
    struct Case
    {
        BOOL active;
        UINT bitmap;
    };
    // Inactive comes first, so the second round has a change of state to paint.
    for (const Case c : {Case{FALSE, 334u}, Case{TRUE, 257u}}) {
        ::SendMessageA(m_form.m_hWnd, WM_NCACTIVATE, c.active, 0);
        EXPECT_EQ(m_form.IsFrameActive(), c.active);
        BITMAP info = {};
        // Loaded just for its dimensions, which stay in info after the bitmap is gone.
        HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.bitmap));
        ::GetObjectA(bitmap, sizeof(info), &info);
        ::DeleteObject(bitmap);
        // What is left of the bitmap without its borders is the repeating part: 25 + 7 = 32 off
        // the height and 5 + 5 = 10 off the width.
        const int tileH = info.bmHeight - 32, tileW = info.bmWidth - 10;
        // An edge pixel maps back to the bitmap by its distance from the start of the tiling. Row
        // 40 lies 15 below the caption, so a tile 10 high would give row 25 + 15 % 10 = 30. The
        // bottom edge is counted from below, so h - 3 matches bmHeight - 3.
        EXPECT_EQ(WindowPixel(m_form.m_hWnd, 2, edgeY), SkinPixel(c.bitmap, 2, 25 + (edgeY - 25) % tileH)) << c.bitmap;
        EXPECT_EQ(WindowPixel(m_form.m_hWnd, bottomX, h - 3),
                  SkinPixel(c.bitmap, 5 + (bottomX - 5) % tileW, info.bmHeight - 3))
            << c.bitmap;
    }
}

TEST_F(FrameTest, AnUpdateRegionRepaintsTheEdgePiecesItTouchesAndNoOthers)
{
    ::SendMessageA(m_form.m_hWnd, WM_NCACTIVATE, TRUE, 0);
    RECT window = {};
    m_form.GetWindowRect(&window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    BITMAP info = {};
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(257));
    ::GetObjectA(bitmap, sizeof(info), &info);
    ::DeleteObject(bitmap);
    const int tileW = info.bmWidth - 10, tileH = info.bmHeight - 32;
    // Spots on the bottom edge (left and right of the middle), the right edge and the caption.
    const POINT bottomLeft = {7, h - 3}, bottomRight = {w - 8, h - 3}, side = {w - 3, 40}, caption = {w / 2, 1};
    // One DC serves to spoil the pixels and to read them back, and it is held until the end of the
    // test.
    HDC dc = ::GetWindowDC(m_form.m_hWnd);
    // Magenta is the marker: a spot that still shows it has not been repainted.
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    for (const POINT p : {bottomLeft, bottomRight, side, caption}) {
        // FillRect leaves out the right and bottom edges, so this covers a single pixel.
        const RECT spot = {p.x, p.y, p.x + 1, p.y + 1};
        ::FillRect(dc, &spot, magenta);
    }
    ::DeleteObject(magenta);
    // The whole bottom edge, in screen coordinates: every tile of it, the corners too.
    HRGN region = ::CreateRectRgn(window.left, window.bottom - 7, window.right, window.bottom);
    ::SendMessageA(m_form.m_hWnd, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    ::DeleteObject(region);
    // Both spots on the bottom edge are compared with the skin, so painting just one of the tiles
    // is not enough. At x = 7 the source column is 5 + 2 % tileW.
    EXPECT_EQ(::GetPixel(dc, bottomLeft.x, bottomLeft.y),
              SkinPixel(257, 5 + (bottomLeft.x - 5) % tileW, info.bmHeight - 3));
    EXPECT_EQ(::GetPixel(dc, bottomRight.x, bottomRight.y),
              SkinPixel(257, 5 + (bottomRight.x - 5) % tileW, info.bmHeight - 3));
    EXPECT_EQ(::GetPixel(dc, side.x, side.y), RGB(255, 0, 255)) << "the right edge lies outside the region";
    EXPECT_EQ(::GetPixel(dc, caption.x, caption.y), RGB(255, 0, 255)) << "so does the caption";
    // The whole window brings the rest back.
    ::SendMessageA(m_form.m_hWnd, WM_NCPAINT, 1, 0);
    // A wParam of 1 asks for the whole frame, so the spots that were spared have to show the skin
    // again. The right edge is counted from the bitmap's right side, hence bmWidth - 3.
    EXPECT_EQ(::GetPixel(dc, side.x, side.y), SkinPixel(257, info.bmWidth - 3, 25 + (side.y - 25) % tileH));
    EXPECT_EQ(::GetPixel(dc, caption.x, caption.y), SkinPixel(257, 5 + (caption.x - 5) % tileW, 1));
    ::ReleaseDC(m_form.m_hWnd, dc);
}

TEST(FrameCaption, ACaptionTooLongIsCutWithAnEllipsisThatFits)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The stock font is used for measuring here and by FitCaption through the same DC, so the
    // widths are comparable.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE dots = {};
    ::GetTextExtentPoint32A(dc, "...", 3, &dots);
    auto width = [&](const std::string& text) {
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::string longText = "Scan settings of the network scanner in the second floor office";
    struct Case
    {
        std::string text;
        int available;
    };
    // The cases go from a text that fits, through two cuts, to room for exactly the dots, one
    // pixel less, none at all and a negative width. The last text is long, to put the buffer's
    // size to the test.
    const Case cases[] = {{"Short", 200},       {longText, 120},          {longText, 60},
                          {longText, dots.cx},  {longText, dots.cx - 1},  {longText, 0},
                          {longText, -50},      {std::string(300, 'W'), 500}};
    for (const Case& c : cases) {
        // Eight bytes more than the function may use, filled with a marker, so that writing beyond
        // the limit becomes visible.
        char buffer[frame::kCaptionTextSize + 8];
        std::memset(buffer, '#', sizeof(buffer));
        const size_t copied = std::min(c.text.size(), static_cast<size_t>(frame::kCaptionTextSize - 1));
        std::memcpy(buffer, c.text.data(), copied);
        buffer[copied] = '\0';
        // The text is shortened in place, and the return value is the width in pixels of what
        // remains.
        const int result = frame::FitCaption(dc, buffer, c.available);
        const std::string fitted(buffer);
        // Never past the buffer.
        EXPECT_EQ(buffer[frame::kCaptionTextSize], '#');
        EXPECT_LT(fitted.size(), static_cast<size_t>(frame::kCaptionTextSize));
        EXPECT_EQ(result, width(fitted));
        // There are three outcomes: the text is left alone, it is emptied because not even the
        // dots fit, or a beginning of it is followed by dots. With available equal to dots.cx the
        // third applies and the result is the dots alone.
        if (width(c.text.substr(0, copied)) <= c.available) {
            EXPECT_EQ(fitted, c.text.substr(0, copied));
        } else if (c.available < dots.cx) {
            EXPECT_EQ(fitted, "") << c.available;
        } else {
            ASSERT_GE(fitted.size(), 3u);
            EXPECT_EQ(fitted.substr(fitted.size() - 3), "...");
            EXPECT_LE(width(fitted), c.available) << c.available;
            // Whatever stands before the dots must be an unchanged beginning of the text.
            EXPECT_EQ(c.text.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0);
        }
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

TEST(FrameCaption, TheTextWidthLeftShrinksBy17ForEachButton)
{
    fwtest::LoadTexts("[Framed Dialog]\r\nCaption=A caption far too long for a frame as narrow as this one, "
                      "so that it has to be cut before the buttons\r\n");
    for (int buttons = 0; buttons <= 3; ++buttons) {
        // The buttons are added from the right: close, then help, then about. An id of 0 leaves
        // that button out.
        FramedForm form(buttons > 0 ? kCloseBmp : 0, buttons > 1 ? kHelpBmp : 0, buttons > 2 ? kAboutBmp : 0);
        ASSERT_NE(form.Create(nullptr), nullptr);
        form.ShowWindow(SW_SHOWNOACTIVATE);
        form.UpdateWindow();
        // The caption band right of the text area holds no text pixels: the left edge of the
        // first present button, or the frame's reserve when none is.
        RECT window = {};
        form.GetWindowRect(&window);
        const int w = window.right - window.left;
        // The text starts at 26 and may be w - 40 wide, less 17 for each button. With w = 300 and
        // two buttons it must end by 26 + 226 = 252, while the help button starts at 259.
        const int limit = 26 + (w - 40 - 17 * buttons);
        HDC dc = ::GetWindowDC(form.m_hWnd);
        // Up to the leftmost present button, whose own picture may hold white.
        const int end = buttons == 0 ? w - 5 : buttons == 1 ? w - 24 : buttons == 2 ? w - 41 : w - 58;
        // White stands for caption text, so no white pixel may appear between the limit and the
        // first button.
        int whiteBeyond = 0;
        for (int x = limit + 1; x < end; ++x)
            for (int y = 5; y < 20; ++y)
                whiteBeyond += ::GetPixel(dc, x, y) == RGB(255, 255, 255) ? 1 : 0;
        ::ReleaseDC(form.m_hWnd, dc);
        EXPECT_EQ(whiteBeyond, 0) << buttons;
        form.DestroyWindow();
    }
}
} // namespace

namespace
{
// A mirrored frame repaints the pieces that lie, mirrored, in the update region: a stripe at
// the physical left of the caption is the logical right of the window.
TEST(FrameMirrored, ThePiecesAreTestedAtTheirMirroredPlaces)
{
    // The switch for the mirrored layout is read from the texts, so it has to be loaded before the
    // form is created.
    fwtest::LoadTexts("[Common]\r\nMirrorLayout=1\r\n[Framed Dialog]\r\nCaption=Gespiegelt\r\n");
    // Without buttons the marked strip holds nothing but the caption's background.
    FramedForm form(0, 0, 0);
    ASSERT_NE(form.Create(nullptr), nullptr);
    // If the window were not mirrored, the rest would run without testing anything of interest.
    ASSERT_NE(form.GetExStyle() & WS_EX_LAYOUTRTL, 0u);
    form.ShowWindow(SW_SHOWNOACTIVATE);
    form.UpdateWindow();
    uitest::PumpFor(20);
    RECT window = {};
    form.GetWindowRect(&window);
    const int w = window.right - window.left;
    // Window-DC coordinates of a mirrored window are mirrored: logical x = w - 1 - physical x.
    const RECT stripe = {window.left + 6, window.top + 2, window.left + 30, window.top + 22};
    // Mirroring swaps the two sides of the stripe. With w = 300, physical columns 6 to 29 become
    // logical 293 down to 270, which is the rectangle from 270 up to but excluding 294.
    const RECT logical = {w - 30, 2, w - 6, 22};
    const POINT probe = {w - 20, 10};
    HDC dc = ::GetWindowDC(form.m_hWnd);
    // The colour painted earlier is the expected value, which spares working out the mirrored
    // place in the skin.
    const COLORREF before = ::GetPixel(dc, probe.x, probe.y);
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(dc, &logical, magenta);
    ::DeleteObject(magenta);
    // Confirms that the marker really lies under the probe, so that a match further down means a
    // repaint.
    ASSERT_EQ(::GetPixel(dc, probe.x, probe.y), RGB(255, 0, 255));
    // The update region uses physical screen coordinates, unlike the logical ones used for
    // drawing.
    HRGN region = ::CreateRectRgnIndirect(&stripe);
    ::SendMessageA(form.m_hWnd, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    ::DeleteObject(region);
    // A frame that compared its pieces unmirrored would look for the stripe at the other end of
    // the caption, skip this piece and leave it magenta.
    EXPECT_EQ(::GetPixel(dc, probe.x, probe.y), before);
    ::ReleaseDC(form.m_hWnd, dc);
    form.DestroyWindow();
}
} // namespace

#include "../wtl/GdiCount.h"

namespace
{
// Every paint releases what it makes: the frame, the icon, the caption font and the buttons.
TEST_F(FrameTest, RepaintingTheFrameLeaksNoGdiObjects)
{
    ::SendMessageA(m_form.m_hWnd, WM_NCPAINT, 1, 0);
    // Counted after one full paint, so that anything created once and then kept is part of the
    // baseline.
    const int before = wtltest::CountGdiObjects();
    // Guards against a counter that reports nothing, for which the comparison at the end would
    // hold trivially.
    ASSERT_GT(before, 0);
    // Activation alternates so that both bitmaps are used. Over 200 rounds a single object lost
    // per paint adds up to hundreds.
    for (int i = 0; i < 200; ++i) {
        ::SendMessageA(m_form.m_hWnd, WM_NCACTIVATE, i % 2, 0);
        ::SendMessageA(m_form.m_hWnd, WM_NCPAINT, 1, 0);
    }
    ::SendMessageA(m_form.m_hWnd, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(wtltest::CountGdiObjects(), before);
}
} // namespace
