// The bitmap-button base with the real cursor: hover and leave tracking,
// and clicks made with SendInput.
#include "ClickCounter.h"
#include "UiInput.h"
#include "wtl.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tests move the system's cursor, press its left button and pump messages until the button
// control reaches the expected state. RealMouseTest sets up a target window with a subclassed
// button and works out one screen point on the button and one off it. The target counts the clicks
// that the button reports. Input arrives through the message queue, so a test waits for the state
// one step produces before it sends input that depends on it.
constexpr int kButtonId = 310;

class HoverButton : public CBitmapButtonImpl<HoverButton> {
public:
    HoverButton() : CBitmapButtonImpl(BMPBTN_HOVER) {}
};

using ClickTarget = wtltest::ClickCounter<kButtonId, WS_POPUP | WS_VISIBLE>;

using uitest::PumpFor;
using uitest::PumpUntil;

void Input(POINT point, DWORD buttonFlags)
{
    uitest::MouseInput(point, buttonFlags);
}

class RealMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RECT rect = {300, 300, 500, 400};
        ASSERT_NE(m_target.Create(nullptr, &rect, "mouse"), nullptr);
        // Real input goes to whatever window lies under the cursor, so the target must be above
        // all ordinary windows.
        m_target.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        RECT place = {20, 20, 120, 60};
        CWindow raw;
        ASSERT_TRUE(raw.Create("BUTTON", m_target, &place, "b", WS_CHILD | WS_VISIBLE, 0, kButtonId));
        ASSERT_TRUE(m_button.SubclassWindow(raw));
        CRect screen;
        m_button.GetWindowRect(&screen);
        // Cursor positions are screen coordinates, hence the button's window rectangle and not the
        // client rectangle it was created with.
        m_inside = screen.CenterPoint();
        m_outside = CPoint(screen.right + 60, screen.bottom + 40);
        ::SetCursorPos(m_outside.x, m_outside.y);
        // Lets the messages of the move arrive, so that each test starts with the cursor off the
        // button.
        PumpFor(30);
    }
    void TearDown() override { m_target.DestroyWindow(); }

    ClickTarget m_target;
    HoverButton m_button;
    CPoint m_inside;
    CPoint m_outside;
};

TEST_F(RealMouseTest, HoverEndsWhenTheCursorLeaves)
{
    Input(m_inside, 0);
    ASSERT_TRUE(PumpUntil([&] { return m_button.IsMouseOver(); }));
    Input(m_outside, 0);
    EXPECT_TRUE(PumpUntil([&] { return !m_button.IsMouseOver(); })) << "WM_MOUSELEAVE cleared the bit";
}

TEST_F(RealMouseTest, ClickOnTheButtonNotifiesOnce)
{
    Input(m_inside, 0);
    Input(m_inside, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return m_button.IsPressed(); }));
    Input(m_inside, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return m_target.clicks > 0; }));
    // Goes on pumping after the first click, so that a second notification would still be counted.
    PumpFor(50);
    EXPECT_EQ(m_target.clicks, 1);
    EXPECT_FALSE(m_button.IsPressed());
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(RealMouseTest, ReleasingElsewhereDoesNotClick)
{
    Input(m_inside, 0);
    Input(m_inside, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return m_button.IsPressed(); }));
    // The left button is still down, so the control holds the capture and keeps receiving moves
    // from outside its area.
    Input(m_outside, 0);
    ASSERT_TRUE(PumpUntil([&] { return !m_button.IsPressed(); })) << "pressed follows the captured mouse out";
    EXPECT_FALSE(m_button.IsMouseOver());
    Input(m_outside, MOUSEEVENTF_LEFTUP);
    // Nothing is expected to happen, so there is no state to wait for; a fixed time gives a wrong
    // click the chance to arrive.
    PumpFor(50);
    EXPECT_EQ(m_target.clicks, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(RealMouseTest, HoverButtonLeavesTheFocusWhereItWas)
{
    // Starts at y = 70, below the button's bottom edge at 60, so the edit control cannot cover the
    // point that is clicked.
    RECT place = {20, 70, 120, 90};
    CWindow edit;
    ASSERT_TRUE(edit.Create("EDIT", m_target, &place, "", WS_CHILD | WS_VISIBLE, 0, kButtonId + 1));
    ::SetForegroundWindow(m_target);
    edit.SetFocus();
    // Without the focus in the edit control at the start, the later checks could not show that the
    // button left it alone.
    ASSERT_EQ(::GetFocus(), edit.m_hWnd);

    Input(m_inside, 0);
    Input(m_inside, MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(PumpUntil([&] { return m_button.IsPressed(); }));
    EXPECT_EQ(::GetFocus(), edit.m_hWnd) << "a press only captures";
    EXPECT_FALSE(m_button.HasFocus());
    Input(m_inside, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return m_target.clicks > 0; }));
    EXPECT_EQ(::GetFocus(), edit.m_hWnd) << "nor does the click move it";
}

} // namespace
