// The bitmap-button base on a real button, driven with synthetic mouse and
// key messages: its state bits, capture, BN_CLICKED, images and tooltip.
#include "ClickCounter.h"
#include "GdiCount.h"
#include "wtl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kButtonId = 300;
// Odd, so that an image has a true centre pixel, at 10, 10.
constexpr int kImageSize = 21;
// The colours are all different, so one pixel read back tells which image was drawn.
const COLORREF kImageColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

// Four solid images, one colour per image slot.
HIMAGELIST MakeImageList()
{
    // The caller owns the returned list and must destroy it or hand it to a button that does.
    HIMAGELIST list = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24, 4, 4);
    HDC screen = ::GetDC(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(screen);
    CBitmap strip;
    // Made compatible with the screen, not with dc: a fresh memory DC holds a monochrome bitmap,
    // and a bitmap compatible with it would lose the colours.
    strip.CreateCompatibleBitmap(screen, kImageSize * 4, kImageSize);
    ::ReleaseDC(nullptr, screen);
    HBITMAP old = dc.SelectBitmap(strip);
    for (int i = 0; i < 4; ++i) {
        CRect rect(i * kImageSize, 0, (i + 1) * kImageSize, kImageSize);
        dc.FillSolidRect(&rect, kImageColours[i]);
    }
    // The strip has to leave the DC before ImageList_Add, which cannot use a bitmap that is still
    // selected into one.
    dc.SelectBitmap(old);
    // The list cuts the strip into four images by its own image width and copies the pixels, so
    // the strip is not needed afterwards.
    ImageList_Add(list, strip, nullptr);
    return list;
}

// Counts the paints that reach DoPaint and makes the tooltip handle readable, while the drawing
// itself stays that of the base.
class TestButton : public CBitmapButtonImpl<TestButton> {
public:
    using CBitmapButtonImpl::CBitmapButtonImpl;
    void DoPaint(HDC dc)
    {
        ++paints;
        CBitmapButtonImpl::DoPaint(dc);
    }
    HWND ToolTip() const { return m_tip; }
    int paints = 0;
};

// A skinned check box: taken over without the owner-draw initialisation, so
// the button keeps its own check-box procedure below the map.
class SkinnedCheck : public CBitmapButtonImpl<SkinnedCheck> {
public:
    static constexpr COLORREF kFace = RGB(255, 0, 255);
    SkinnedCheck() : CBitmapButtonImpl(BMPBTN_HOVER) {}
    BOOL SubclassWindow(HWND hWnd) { return CWindowImpl::SubclassWindow(hWnd); }
    // Covers the whole client area with one colour, so a pixel of another colour must have been
    // drawn by something else.
    void DoPaint(HDC dc)
    {
        CRect client;
        GetClientRect(&client);
        CDCHandle(dc).FillSolidRect(&client, kFace);
    }
    // Pixels of the client area on screen that are not the face colour.
    int ForeignPixels()
    {
        // Reads the real screen contents, so the window must be visible and uncovered. GetPixel
        // returns CLR_INVALID for a clipped pixel, which counts as foreign as well.
        CClientDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        int foreign = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                foreign += dc.GetPixel(x, y) != kFace;
        return foreign;
    }
};

// Gives each test a fresh visible parent and a plain 60 x 30 push button in m_raw, which the test
// then subclasses itself with the styles it needs.
class BitmapButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RECT rect = {0, 0, 200, 100};
        ASSERT_NE(m_parent.Create(nullptr, &rect, "parent"), nullptr);
        // Shown without activation, so that running the tests does not pull the foreground away
        // from another window.
        m_parent.ShowWindow(SW_SHOWNOACTIVATE);
        RECT place = {10, 10, 70, 40};
        ASSERT_TRUE(m_raw.Create("BUTTON", m_parent, &place, "b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, kButtonId));
    }
    // Capture is released first so that a test which stopped with the button held down does not
    // leave it to the next one. Destroying the parent takes its child windows along.
    void TearDown() override
    {
        ::ReleaseCapture();
        m_parent.DestroyWindow();
    }

    // Moves carry no button flag even during a press, so the button has to remember the press
    // itself. MAKELPARAM keeps 16 bits per coordinate: -15 travels as 0xFFF1 and is only outside
    // the button if the receiver reads it as signed.
    void Send(TestButton& button, UINT msg, int x, int y)
    {
        button.SendMessage(msg, msg == WM_LBUTTONUP || msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    }
    // The colour the button paints at its centre, through WM_PRINTCLIENT.
    COLORREF PaintedColour(TestButton& button)
    {
        // Painting goes into a memory bitmap, so the result does not depend on what is visible on
        // screen.
        HDC screen = ::GetDC(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(screen);
        CBitmap target;
        target.CreateCompatibleBitmap(screen, kImageSize, kImageSize);
        ::ReleaseDC(nullptr, screen);
        HBITMAP old = dc.SelectBitmap(target);
        button.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.m_hDC), PRF_CLIENT);
        COLORREF colour = dc.GetPixel(kImageSize / 2, kImageSize / 2);
        dc.SelectBitmap(old);
        return colour;
    }

    wtltest::ClickCounter<kButtonId> m_parent;
    CWindow m_raw;
};

TEST_F(BitmapButtonTest, SubclassingMakesAnOwnerDrawnButtonWithATooltip)
{
    TestButton button(BMPBTN_HOVER | BMPBTN_AUTOSIZE, MakeImageList());
    ASSERT_TRUE(button.SubclassWindow(m_raw));
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_TRUE(::IsWindow(button.ToolTip()));
    CRect client;
    button.GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(kImageSize, kImageSize)) << "BMPBTN_AUTOSIZE";

    CToolTipCtrl tip(button.ToolTip());
    // A tool exists only while there is a text: the first text adds it, a second one replaces the
    // text in the same tool, and an empty one removes it and returns FALSE.
    EXPECT_EQ(tip.GetToolCount(), 0);
    EXPECT_TRUE(button.SetToolTipText("Zoom in"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_TRUE(button.SetToolTipText("Zoom out"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    EXPECT_FALSE(button.SetToolTipText(""));
    EXPECT_EQ(tip.GetToolCount(), 0);

    // Kept in a local because the handle is needed after the button is gone.
    HWND tipWindow = button.ToolTip();
    button.DestroyWindow();
    EXPECT_FALSE(::IsWindow(tipWindow)) << "the tooltip goes with its button";
}

// The tip text of `button`'s tool in `tooltip`, "" when it has none.
std::string TipText(HWND tooltip, HWND button)
{
    // Zero-filled so that a tooltip which writes nothing leaves an empty string.
    char text[80] = {};
    // A tooltip finds a tool by its window and id together. Both are the button's handle here and
    // must match what the button registered.
    CToolInfo info(TTF_IDISHWND, button, reinterpret_cast<UINT_PTR>(button), nullptr, text);
    ::SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
    return text;
}

TEST_F(BitmapButtonTest, ButtonsOfOneWindowShareOneTooltipThatGoesWithTheLastOfThem)
{
    RECT place = {80, 10, 140, 40};
    CWindow secondRaw;
    ASSERT_TRUE(secondRaw.Create("BUTTON", m_parent, &place, "c", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, kButtonId + 1));
    TestButton first(BMPBTN_HOVER), second(BMPBTN_HOVER);
    ASSERT_TRUE(first.SubclassWindow(m_raw));
    ASSERT_TRUE(second.SubclassWindow(secondRaw));
    const HWND shared = first.ToolTip();
    ASSERT_TRUE(::IsWindow(shared));
    EXPECT_EQ(second.ToolTip(), shared);
    // The tooltip is owned by the top-level window, which is what lets the buttons inside that
    // window share it.
    EXPECT_EQ(::GetWindow(shared, GW_OWNER), m_parent.m_hWnd);

    // Each button keeps a tool and a text of its own in it.
    EXPECT_TRUE(first.SetToolTipText("Zoom in"));
    EXPECT_TRUE(second.SetToolTipText("Zoom out"));
    CToolTipCtrl tip(shared);
    EXPECT_EQ(tip.GetToolCount(), 2);
    EXPECT_EQ(TipText(shared, first), "Zoom in");
    EXPECT_EQ(TipText(shared, second), "Zoom out");

    // A button of another top-level window has a tooltip of its own.
    wtltest::ClickCounter<kButtonId> otherParent;
    // Placed to the right of the first parent, which ends at x = 200, so the two windows do not
    // overlap.
    RECT rect = {220, 0, 420, 100};
    ASSERT_NE(otherParent.Create(nullptr, &rect, "other"), nullptr);
    CWindow otherRaw;
    ASSERT_TRUE(otherRaw.Create("BUTTON", otherParent, &place, "d", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, kButtonId));
    TestButton other(BMPBTN_HOVER);
    ASSERT_TRUE(other.SubclassWindow(otherRaw));
    EXPECT_TRUE(::IsWindow(other.ToolTip()));
    EXPECT_NE(other.ToolTip(), shared);

    first.DestroyWindow();
    EXPECT_TRUE(::IsWindow(shared)) << "the second button still uses it";
    EXPECT_EQ(tip.GetToolCount(), 1) << "the destroyed button's tool goes with it";
    EXPECT_EQ(TipText(shared, second), "Zoom out");
    second.DestroyWindow();
    EXPECT_FALSE(::IsWindow(shared)) << "the tooltip goes with the last button that used it";

    // A button that comes later gets a working tooltip again.
    CWindow laterRaw;
    ASSERT_TRUE(laterRaw.Create("BUTTON", m_parent, &place, "e", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, kButtonId));
    TestButton later(BMPBTN_HOVER);
    ASSERT_TRUE(later.SubclassWindow(laterRaw));
    // Only tested for being a window, not for differing from the old handle, because Windows may
    // reuse handle values.
    ASSERT_TRUE(::IsWindow(later.ToolTip()));
    EXPECT_TRUE(later.SetToolTipText("Rotate"));
    EXPECT_EQ(TipText(later.ToolTip(), later), "Rotate");
    // The fixture only destroys m_parent, so this window is removed by hand.
    otherParent.DestroyWindow();
}

TEST_F(BitmapButtonTest, ReleaseOverTheButtonClicksOnce)
{
    TestButton button(BMPBTN_HOVER);
    ASSERT_TRUE(button.SubclassWindow(m_raw));
    // Taken after subclassing, so that paints caused by the setup do not count.
    int paints = button.paints;
    Send(button, WM_LBUTTONDOWN, 5, 5);
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(::GetCapture(), button.m_hWnd);
    // No message loop runs here, so the paint has to happen while the press is being handled.
    EXPECT_GT(button.paints, paints) << "pressing repaints";

    Send(button, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(m_parent.clicks, 1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(::GetCapture(), nullptr);
}

// Walks one press out of the button and back, then out again on the other side, and lets go there.
// The first step expects pressed without hover because only a mouse move sets the hover bit.
TEST_F(BitmapButtonTest, PressedFollowsTheMouseWhileCaptured)
{
    TestButton button(BMPBTN_HOVER);
    ASSERT_TRUE(button.SubclassWindow(m_raw));
    CRect client;
    button.GetClientRect(&client);
    struct {
        UINT message;
        int x;
        bool pressed;
        bool over;
    } steps[] = {
        {WM_LBUTTONDOWN, 5, true, false},
        {WM_MOUSEMOVE, client.right + 20, false, false},
        {WM_MOUSEMOVE, 6, true, true},
        {WM_MOUSEMOVE, -15, false, false},
        {WM_LBUTTONUP, -15, false, false},
    };
    for (const auto& step : steps) {
        int paints = button.paints;
        bool before = button.IsPressed();
        Send(button, step.message, step.x, 5);
        EXPECT_EQ(button.IsPressed(), step.pressed) << step.message << " at " << step.x;
        EXPECT_EQ(button.IsMouseOver(), step.over) << step.message << " at " << step.x;
        if (before != step.pressed) {
            EXPECT_GT(button.paints, paints) << "every change repaints";
        }
    }
    EXPECT_EQ(m_parent.clicks, 0) << "released outside: no click";
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(BitmapButtonTest, LostCaptureCancelsThePress)
{
    TestButton button(BMPBTN_HOVER);
    ASSERT_TRUE(button.SubclassWindow(m_raw));
    Send(button, WM_LBUTTONDOWN, 5, 5);
    ASSERT_TRUE(button.IsPressed());
    ::SetCapture(m_parent);
    // Giving the capture to the parent sends WM_CAPTURECHANGED to the button at once. That ends
    // the press, so the button-up that follows finds nothing to click.
    EXPECT_FALSE(button.IsPressed());
    Send(button, WM_LBUTTONUP, 5, 5);
    EXPECT_EQ(m_parent.clicks, 0);
}

TEST_F(BitmapButtonTest, HoverBitNeedsTheHoverStyle)
{
    struct {
        DWORD style;
        bool overAfterMove;
    } cases[] = {{BMPBTN_HOVER, true}, {0, false}};
    for (const auto& c : cases) {
        TestButton button(c.style);
        ASSERT_TRUE(button.SubclassWindow(m_raw));
        Send(button, WM_MOUSEMOVE, 5, 5);
        EXPECT_EQ(button.IsMouseOver(), c.overAfterMove) << c.style;
        // Sent by hand, since no real pointer ever entered the window. Without the hover style the
        // bit was not set and simply stays clear.
        button.SendMessage(WM_MOUSELEAVE);
        EXPECT_FALSE(button.IsMouseOver()) << c.style;
        // Both rounds use the same raw window, so it must be released before this button object
        // goes out of scope.
        ASSERT_EQ(button.UnsubclassWindow(), m_raw.m_hWnd);
    }
}

TEST_F(BitmapButtonTest, SpaceKeyClicks)
{
    TestButton button(BMPBTN_HOVER);
    ASSERT_TRUE(button.SubclassWindow(m_raw));
    // Key down only presses; the click comes with key up, just as with the mouse.
    button.SendMessage(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(button.IsPressed());
    button.SendMessage(WM_KEYUP, VK_SPACE);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(m_parent.clicks, 1);
    // Return must not click, so the count stays at the one from the space key.
    button.SendMessage(WM_KEYUP, VK_RETURN);
    EXPECT_EQ(m_parent.clicks, 1);
}

TEST_F(BitmapButtonTest, StateChangesLeaveACheckBoxWithItsOwnFace)
{
    RECT place = {80, 10, 120, 26};
    CWindow raw;
    ASSERT_TRUE(raw.Create("BUTTON", m_parent, &place, "c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, kButtonId + 1));
    SkinnedCheck check;
    ASSERT_TRUE(check.SubclassWindow(raw));
    // Invalidate followed by UpdateWindow paints at once. The check after it makes sure the face
    // is complete before any state changes.
    check.Invalidate();
    check.UpdateWindow();
    ASSERT_EQ(check.ForeignPixels(), 0);

    // The check box's own procedure paints its native look on these; the
    // base's repaint must come after it.
    struct {
        const char* what;
        void (*change)(SkinnedCheck&);
    } steps[] = {
        {"disabled", [](SkinnedCheck& c) { c.EnableWindow(FALSE); }},
        {"enabled", [](SkinnedCheck& c) { c.EnableWindow(TRUE); }},
        {"focused", [](SkinnedCheck& c) { c.SetFocus(); }},
        {"focus lost", [](SkinnedCheck&) { ::SetFocus(nullptr); }},
        {"UI state", [](SkinnedCheck& c) { c.SendMessage(WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS)); }},
    };
    // The steps build on each other: the box must be enabled again before it can take the focus,
    // and it needs the focus before it can lose it. The pixels are read right after each change,
    // so the repaint cannot wait for a message loop.
    for (const auto& step : steps) {
        step.change(check);
        EXPECT_EQ(check.ForeignPixels(), 0) << step.what;
    }
    EXPECT_FALSE(check.HasFocus());
    EXPECT_TRUE(check.IsWindowEnabled());
}

TEST_F(BitmapButtonTest, DefaultFaceIsTheImageOfTheState)
{
    TestButton button(BMPBTN_HOVER, MakeImageList());
    // The slots are normal, pushed, hover and disabled, in this order, so hover shows image 2 and
    // pushed image 1.
    button.SetImages(0, 1, 2, 3);
    ASSERT_TRUE(button.SubclassWindow(m_raw));
    EXPECT_EQ(PaintedColour(button), kImageColours[0]);
    Send(button, WM_MOUSEMOVE, 3, 3);
    EXPECT_EQ(PaintedColour(button), kImageColours[2]) << "hover";
    Send(button, WM_LBUTTONDOWN, 3, 3);
    EXPECT_EQ(PaintedColour(button), kImageColours[1]) << "pushed";
    Send(button, WM_LBUTTONUP, 3, 3);
    button.EnableWindow(FALSE);
    // The test sent no mouse leave, so this also checks that disabled takes precedence over hover.
    EXPECT_EQ(PaintedColour(button), kImageColours[3]) << "disabled";

    button.SetImages(0);
    // The button is still disabled, but that slot is now unset, so image 0 is shown instead of 3.
    EXPECT_EQ(PaintedColour(button), kImageColours[0]) << "a missing slot falls back to normal";
}

TEST_F(BitmapButtonTest, OwnedImageListsAreDestroyedSharedOnesKept)
{
    int baseline = wtltest::CountGdiObjects();
    ASSERT_GT(baseline, 0);
    HIMAGELIST shared = MakeImageList();
    int withList = wtltest::CountGdiObjects();
    ASSERT_GT(withList, baseline) << "an image list holds GDI bitmaps";
    {
        // Neither button ever gets a window: ownership of the list belongs to the object and ends
        // with its destructor.
        TestButton owner(0, MakeImageList());
        TestButton borrower(BMPBTN_SHAREIMAGELISTS, shared);
    }
    EXPECT_EQ(wtltest::CountGdiObjects(), withList) << "only the owned list went";
    // The count alone could hide a swap, so the shared list is also asked for its four images.
    EXPECT_EQ(ImageList_GetImageCount(shared), 4);
    EXPECT_TRUE(ImageList_Destroy(shared));
    EXPECT_EQ(wtltest::CountGdiObjects(), baseline);

    TestButton replaced(0, MakeImageList());
    HIMAGELIST given = replaced.SetImageList(MakeImageList());
    EXPECT_EQ(ImageList_GetImageCount(given), 4) << "the old list is handed back, not destroyed";
    // The list handed back is the caller's to destroy; the new one belongs to the button.
    ImageList_Destroy(given);
}

TEST_F(BitmapButtonTest, OnlyAButtonWithoutHoverTakesTheFocusOnPress)
{
    RECT place = {80, 10, 180, 30};
    CWindow edit;
    ASSERT_TRUE(edit.Create("EDIT", m_parent, &place, "", WS_CHILD | WS_VISIBLE, 0, kButtonId + 1));
    struct Case {
        DWORD style;
        bool takesFocus;
    } cases[] = {{BMPBTN_HOVER, false}, {0, true}};
    for (const Case& c : cases) {
        TestButton button(c.style);
        ASSERT_TRUE(button.SubclassWindow(m_raw));
        // The edit control starts each round with the focus, so a button that takes it is told
        // apart from one that leaves it.
        edit.SetFocus();
        ASSERT_EQ(::GetFocus(), edit.m_hWnd);
        Send(button, WM_LBUTTONDOWN, 5, 5);
        EXPECT_TRUE(button.IsPressed()) << c.style;
        EXPECT_EQ(::GetFocus(), c.takesFocus ? button.m_hWnd : edit.m_hWnd) << c.style;
        EXPECT_EQ(button.HasFocus(), c.takesFocus) << c.style;
        Send(button, WM_LBUTTONUP, 5, 5);
        ASSERT_TRUE(button.UnsubclassWindow());
    }
    // The counter runs on over both rounds, one click each.
    EXPECT_EQ(m_parent.clicks, 2) << "both click";
}

} // namespace
