// The skinned up-down control: docking to its buddy, its pressed and hot halves, and the
// page's routing of its notifications and hit tests.
#include "CustomSpin.h"

#include "ControlTestSupport.h"
#include "LogCapture.h"
#include "PixelCapture.h"

#include <gtest/gtest.h>

namespace {

using ctltest::Pixels;

// Resource ids of the bitmaps StateOf samples; the test without docking passes the same pair to
// the constructor, upper half first.
constexpr UINT kUpSkin = 319;
constexpr UINT kDownSkin = 318;
constexpr int kSpinId = 502;

// Mapping two POINTs converts the whole RECT. The result is in the parent's coordinates, the ones
// MakePair takes, so the two compare directly.
CRect InParent(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// DeltaPos sends to the parent, which hands the notification to the spin only once RouteToSpin has
// installed the route. Shown then makes the spin paint and reads both halves' states back from its
// pixels.
class CustomSpinTest : public ctltest::ParentTest {
protected:
    void SetUp() override
    {
        ctltest::ParentTest::SetUp();
        ::SetCursorPos(5, 5);
        // The move has to be processed before a control exists, or a cursor left there by an
        // earlier test could make a half hot.
        ctltest::PumpFor(20);
    }

    // An edit and the up-down after it, as a template creates them.
    HWND MakePair(const RECT& edit, int spinHeight = 0)
    {
        m_edit = m_parent.AddChild("EDIT", edit, WS_BORDER, 501, "5");
        const int height = spinHeight ? spinHeight : edit.bottom - edit.top;
        return m_parent.AddChild(UPDOWN_CLASSA, {edit.right, edit.top, edit.right + 12, edit.top + height}, 0, kSpinId);
    }
    // The page's routing: the spin's notifications and the page's own hit tests.
    void RouteToSpin(CCustomSpin& spin)
    {
        m_parent.route = [&spin](HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->idFrom == static_cast<UINT_PTR>(spin.GetControlId()))
                return spin.ProcessWindowMessage(hWnd, msg, wParam, lParam, result) != FALSE;
            // The spin may only take note of the hit test: its answer is dropped, and false leaves
            // the message to the page.
            if (msg == WM_NCHITTEST)
                spin.ProcessWindowMessage(hWnd, msg, wParam, lParam, result);
            return false;
        };
    }
    void DeltaPos(CCustomSpin& spin, int delta)
    {
        NMUPDOWN change = {};
        change.hdr.hwndFrom = spin;
        change.hdr.idFrom = kSpinId;
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = delta;
        ::SendMessageA(m_parent, WM_NOTIFY, kSpinId, reinterpret_cast<LPARAM>(&change));
    }
    // The states the two halves show, read from the screen: each frame has a border colour
    // of its own, sampled in the middle of the half's top row.
    static int StateOf(COLORREF border, UINT skin)
    {
        // -1 stands for no matching frame and -2 for several, so a skin whose frames share a
        // colour fails instead of passing by chance. The frames lie side by side, 21 pixels wide:
        // x is 10, 31, 52 and 73. In the tests 0 is normal, 1 hot, 2 pressed and 3 disabled.
        int found = -1;
        for (int frame = 0; frame < 4; ++frame)
            if (ctltest::SkinPixel(skin, frame * 21 + 10, 0) == border)
                found = found == -1 ? frame : -2;
        return found;
    }
    std::pair<int, int> Shown(CCustomSpin& spin)
    {
        // Makes the UpdateWindow in CaptureClient repaint the whole control. A paint also changes
        // the remembered pressed half, so an extra Shown in a test may change what the next one
        // returns.
        spin.Invalidate();
        const Pixels pixels = ctltest::CaptureClient(spin);
        RECT upper, lower;
        CCustomSpin::SplitHalves({0, 0, pixels.width, pixels.height}, upper, lower);
        return {StateOf(pixels.At(pixels.width / 2, upper.top), kUpSkin),
                StateOf(pixels.At(pixels.width / 2, lower.top), kDownSkin)};
    }

    HWND m_edit = nullptr;
};

TEST_F(CustomSpinTest, ADockedSpinSitsAtTheRightEndOfItsEdit)
{
    // Each edit gives up 23 pixels, kWidth plus kGap: 110 - 10 - 23 = 77. The last is only 15
    // wide, and 15 - 23 is cut off at 0.
    const struct {
        RECT edit;
        int editWidth;
    } cases[] = {
        {{10, 10, 110, 31}, 77},
        {{20, 40, 80, 64}, 37},
        {{5, 70, 205, 90}, 177},
        {{5, 95, 20, 110}, 0}, // narrower than the spin: the edit shrinks to nothing
    };
    for (const auto& c : cases) {
        CCustomSpin spin;
        // 30 differs from the height of each edit here (21, 24, 20, 15), so the height check can't
        // pass without docking.
        HWND raw = MakePair(c.edit, 30);
        ASSERT_TRUE(spin.SubclassWindow(raw));
        const CRect edit = InParent(m_edit);
        const CRect placed = InParent(spin);
        EXPECT_EQ(edit.left, c.edit.left);
        EXPECT_EQ(edit.top, c.edit.top);
        EXPECT_EQ(edit.Width(), c.editWidth);
        EXPECT_EQ(edit.Height(), c.edit.bottom - c.edit.top);
        EXPECT_EQ(placed.left, c.edit.right - CCustomSpin::kWidth);
        EXPECT_EQ(placed.top, c.edit.top);
        EXPECT_EQ(placed.Width(), CCustomSpin::kWidth);
        EXPECT_EQ(placed.Height(), c.edit.bottom - c.edit.top) << "as high as the edit";
        if (c.editWidth > 0)
            EXPECT_EQ(placed.left - edit.right, CCustomSpin::kGap);
        // Docking is placement alone: the native control has no buddy, so it doesn't write its
        // position into the edit.
        EXPECT_EQ(spin.GetBuddy().m_hWnd, nullptr);
        EXPECT_EQ(spin.GetControlId(), kSpinId);
        spin.DestroyWindow();
        ::DestroyWindow(m_edit);
    }
}

TEST_F(CustomSpinTest, WithoutAWindowBeforeItTheSpinStaysAndLogs)
{
    LogCapture log;
    HWND raw = m_parent.AddChild(UPDOWN_CLASSA, {40, 40, 60, 70}, 0, kSpinId);
    const CRect before = InParent(raw);
    CCustomSpin spin;
    EXPECT_TRUE(spin.SubclassWindow(raw));
    // The literal repeats the logged wording letter for letter; change both together.
    EXPECT_EQ(log.Count("CCustomSpin::SubclassWindow: no previos window"), 1u);
    const CRect placed = InParent(spin);
    EXPECT_TRUE(::EqualRect(&placed, &before));
}

TEST_F(CustomSpinTest, WithoutTheDockFlagTheSpinNarrowsAtItsOwnRightEdge)
{
    HWND raw = MakePair({10, 10, 110, 31});
    ::MoveWindow(raw, 120, 10, 40, 25, FALSE);
    // The last argument turns docking off. The window spans 120 to 160, and only its left edge
    // moves, to 160 - kWidth.
    CCustomSpin spin(319, 318, 2, false);
    ASSERT_TRUE(spin.SubclassWindow(raw));
    const CRect placed = InParent(spin);
    EXPECT_EQ(placed.left, 160 - CCustomSpin::kWidth);
    EXPECT_EQ(placed.right, 160);
    EXPECT_EQ(placed.top, 10);
    EXPECT_EQ(placed.bottom, 35);
    EXPECT_EQ(InParent(m_edit).Width(), 100) << "the edit is left alone";
}

TEST_F(CustomSpinTest, AFailedTakeOverChangesNothing)
{
    CCustomSpin spin;
    EXPECT_FALSE(spin.SubclassWindow(nullptr));
    HWND raw = MakePair({10, 10, 110, 31});
    CCustomSpin first;
    ASSERT_TRUE(first.SubclassWindow(raw));
    const CRect placed = InParent(raw);
    const CRect edit = InParent(m_edit);
    // The window already belongs to `first`. A second docking would take another 23 pixels from
    // the edit, 77 down to 54, and the rectangles would show it.
    EXPECT_FALSE(spin.SubclassWindow(raw));
    const CRect placedAfter = InParent(raw);
    const CRect editAfter = InParent(m_edit);
    EXPECT_TRUE(::EqualRect(&placedAfter, &placed));
    EXPECT_TRUE(::EqualRect(&editAfter, &edit));
}

// The expected values follow one rule: a paint that finds the pressed half already remembered
// draws it released and remembers none; otherwise it draws it pressed and remembers it. Three down
// steps therefore show pressed, released, pressed, and the up step after them differs from the
// remembered lower half and shows at once.
TEST_F(CustomSpinTest, APressIsShownByOnePaintAfterEachStep)
{
    CCustomSpin spin;
    ASSERT_TRUE(spin.SubclassWindow(MakePair({10, 10, 110, 31})));
    RouteToSpin(spin);
    EXPECT_EQ(spin.GetShownPressedHalf(), CCustomSpin::halfUpper) << "a new spin remembers the upper half";
    // The first up step before any paint finds the upper half remembered: no press shown.
    DeltaPos(spin, +1);
    EXPECT_EQ(spin.GetPressedHalf(), CCustomSpin::halfUpper);
    EXPECT_EQ(Shown(spin), std::make_pair(0, 0));
    EXPECT_EQ(spin.GetShownPressedHalf(), CCustomSpin::halfNone);

    DeltaPos(spin, -1);
    EXPECT_EQ(Shown(spin), std::make_pair(0, 2)) << "down step: lower pressed";
    DeltaPos(spin, -1);
    EXPECT_EQ(Shown(spin), std::make_pair(0, 0)) << "the paint after it: released";
    DeltaPos(spin, -1);
    EXPECT_EQ(Shown(spin), std::make_pair(0, 2)) << "pressed again";
    DeltaPos(spin, +1);
    EXPECT_EQ(Shown(spin), std::make_pair(2, 0)) << "up step";
}

TEST_F(CustomSpinTest, AnOddMiddleRowBelongsToNeitherHalf)
{
    RECT upper, lower;
    // 21 / 2 = 10: the upper half has rows 0 to 9, the lower has 11 to 20, and row 10 lies
    // between.
    CCustomSpin::SplitHalves({0, 0, 21, 21}, upper, lower);
    EXPECT_EQ(upper.bottom, 10);
    EXPECT_EQ(lower.top, 11);
    CCustomSpin spin;
    ASSERT_TRUE(spin.SubclassWindow(MakePair({10, 10, 110, 31})));
    ::SendMessageA(spin, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(spin.GetHotHalf(), CCustomSpin::halfNone);
    ::SendMessageA(spin, WM_MOUSEMOVE, 0, MAKELPARAM(10, 3));
    EXPECT_EQ(spin.GetHotHalf(), CCustomSpin::halfUpper);
    ::SendMessageA(spin, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(spin.GetHotHalf(), CCustomSpin::halfUpper) << "the middle row changes nothing";
    ::SendMessageA(spin, WM_MOUSEMOVE, 0, MAKELPARAM(10, 17));
    EXPECT_EQ(spin.GetHotHalf(), CCustomSpin::halfLower);
    EXPECT_EQ(Shown(spin), std::make_pair(0, 1));
}

TEST_F(CustomSpinTest, TheRealCursorMakesAHalfHotAndThePageClearsIt)
{
    CCustomSpin spin;
    ASSERT_TRUE(spin.SubclassWindow(MakePair({10, 10, 110, 31})));
    // Needed for the last step: the page's WM_NCHITTEST, which clears the hot half, gets to the
    // spin by this route.
    RouteToSpin(spin);
    ctltest::MoveCursorTo(spin, {10, 3});
    EXPECT_EQ(spin.GetHotHalf(), CCustomSpin::halfUpper);
    EXPECT_EQ(Shown(spin), std::make_pair(1, 0));
    ctltest::MoveCursorTo(spin, {10, 18});
    EXPECT_EQ(spin.GetHotHalf(), CCustomSpin::halfLower);
    // Over the page: its hit test reaches the spin, which forgets the hot half.
    ctltest::MoveCursorTo(m_parent, {200, 100});
    EXPECT_EQ(spin.GetHotHalf(), CCustomSpin::halfNone);
    EXPECT_EQ(Shown(spin), std::make_pair(0, 0));
}

TEST_F(CustomSpinTest, ARealClickStepsDownAndEndsWhenTheCaptureGoes)
{
    CCustomSpin spin;
    ASSERT_TRUE(spin.SubclassWindow(MakePair({10, 10, 110, 31})));
    RouteToSpin(spin);
    // A native up-down starts with its range reversed, and the lower arrow would then raise the
    // value instead of taking 5 to 4.
    spin.SetRange(0, 10);
    spin.SetPos(5);
    POINT lower = {10, 18};
    spin.ClientToScreen(&lower);
    ::SetCursorPos(lower.x, lower.y);
    ctltest::MouseInput(lower, MOUSEEVENTF_LEFTDOWN);
    // Waits for the press itself, not a fixed time; holding the button longer could let
    // auto-repeat step past 4.
    ctltest::PumpUntil([&] { return spin.GetPressedHalf() == CCustomSpin::halfLower; }, 500);
    EXPECT_EQ(spin.GetPressedHalf(), CCustomSpin::halfLower);
    ctltest::MouseInput(lower, MOUSEEVENTF_LEFTUP);
    ctltest::PumpFor(30);
    // The position is the low word; the high word is an error flag.
    EXPECT_EQ(static_cast<short>(LOWORD(spin.SendMessage(UDM_GETPOS))), 4);
    EXPECT_EQ(spin.GetPressedHalf(), CCustomSpin::halfNone) << "the capture went back";
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(CustomSpinTest, ADisabledSpinShowsBothHalvesDisabled)
{
    CCustomSpin spin;
    ASSERT_TRUE(spin.SubclassWindow(MakePair({10, 10, 110, 31})));
    ::SendMessageA(spin, WM_MOUSEMOVE, 0, MAKELPARAM(10, 3));
    spin.EnableWindow(FALSE);
    // Frame 3 in both: disabled outranks the hot state the mouse move gave the upper half.
    EXPECT_EQ(Shown(spin), std::make_pair(3, 3));
}

} // namespace
