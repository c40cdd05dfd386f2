// The custom-drawn trackbar: its channel, the square thumb and the thumb's frame in each state.
#include "CustomSlider.h"

#include "ControlTestSupport.h"
#include "PixelCapture.h"
#include "SkinColors.h"

#include <gtest/gtest.h>

namespace {

using ctltest::Pixels;

// Checks CCustomSlider on a real trackbar by comparing captured pixels with the thumb bitmap and
// the skin's colours. The slider must have been drawn before its rectangles are read, so tests
// capture it first, even where the picture itself is not used. ShownFrame turns the drawn thumb
// into a frame number, and the tests bring about each state with the real cursor, a sent message
// or EnableWindow. The squaring of the thumb is plain arithmetic and is tested without a window.
constexpr UINT kThumbSkin = 330;
constexpr int kThumbFrame = 11; // 44 x 11: four frames of 11 x 11

class CustomSliderTest : public ctltest::ParentTest {
protected:
    void SetUp() override
    {
        ctltest::ParentTest::SetUp();
        HWND raw = m_parent.AddChild(TRACKBAR_CLASSA, {10, 10, 260, 40}, TBS_HORZ | TBS_NOTICKS, 401);
        ASSERT_TRUE(m_slider.SubclassWindow(raw));
        m_slider.SetRange(0, 100);
        m_slider.SetPos(40);
        ::SetCursorPos(5, 5);
        // Lets messages from the cursor's move arrive, so each test starts with the mouse away
        // from the thumb.
        ctltest::PumpFor(20);
    }

    // The centre pixel of the thumb as drawn, against the centres of the four frames.
    int ShownFrame()
    {
        // The capture comes before the rectangle is read, so both describe the same drawing.
        const Pixels pixels = ctltest::CaptureClient(m_slider);
        const RECT thumb = m_slider.GetDrawnThumbRect();
        const COLORREF centre = pixels.At((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
        // -1 means that no frame matches and -2 that several do, so an ambiguous colour cannot
        // pass as a state.
        int found = -1;
        // The centres compared lie at x = 5, 16, 27 and 38, all in row 5.
        for (int frame = 0; frame < 4; ++frame)
            if (ctltest::SkinPixel(kThumbSkin, frame * kThumbFrame + kThumbFrame / 2, kThumbFrame / 2) == centre)
                found = found == -1 ? frame : -2;
        return found;
    }
    POINT ThumbCentre() const
    {
        // In the slider's client coordinates; callers that send real input must convert them to
        // screen coordinates.
        const RECT thumb = m_slider.GetDrawnThumbRect();
        return {(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    }

    CCustomSlider m_slider;
};

TEST(CustomSliderGeometry, ATallThumbBecomesASquareCentredVertically)
{
    // The first thumb is 10 taller than wide: (10 + 1) / 2 = 5 pixels go above and 5 remain below.
    // In the second the surplus is 9, which still gives 5 above but leaves 4 below.
    const struct {
        RECT item;
        RECT square;
    } cases[] = {
        {{0, 0, 11, 21}, {0, 5, 11, 16}},
        {{20, 4, 31, 24}, {20, 9, 31, 20}}, // 11 x 20: (20 - 11 + 1) / 2 = 5
        {{0, 0, 11, 11}, {0, 0, 11, 11}},
        {{0, 0, 21, 11}, {0, 0, 21, 11}},   // wider than tall stays
    };
    for (const auto& c : cases) {
        const RECT square = CCustomSlider::SquareThumb(c.item);
        EXPECT_TRUE(::EqualRect(&square, &c.square)) << square.left << "," << square.top << "," << square.right << ","
                                                     << square.bottom;
    }
}

TEST_F(CustomSliderTest, TheChannelIsOutlinedInBlackAndGreyWhenDisabled)
{
    ctltest::CaptureClient(m_slider);
    const RECT channel = m_slider.GetChannelRect();
    // Makes sure that the channel is a real line before parts of it are counted.
    ASSERT_GT(channel.right - channel.left, 20);
    const struct {
        BOOL enabled;
        COLORREF line;
    } cases[] = {{TRUE, RGB(0, 0, 0)}, {FALSE, kSkinGrayText}};
    for (const auto& c : cases) {
        m_slider.EnableWindow(c.enabled);
        m_slider.Invalidate();
        const Pixels pixels = ctltest::CaptureClient(m_slider);
        // Read again after each capture, as the line is only visible up to the thumb's left edge.
        const RECT thumb = m_slider.GetDrawnThumbRect();
        // The top edge of the channel left of the thumb.
        const RECT top = {channel.left, channel.top, thumb.left, channel.top + 1};
        // Every pixel of this one-pixel row must have the line's colour, so a gap or a dotted line
        // fails.
        EXPECT_EQ(pixels.Count(top, c.line), top.right - top.left) << c.enabled;
        // The control's outer ring is the dialog background.
        const RECT ring = {0, 0, pixels.width, 1};
        EXPECT_EQ(pixels.Count(ring, kSkinBackground), pixels.width);
    }
}

TEST_F(CustomSliderTest, TheThumbShowsItsFrameForEachState)
{
    ctltest::CaptureClient(m_slider);
    EXPECT_EQ(ShownFrame(), 0) << "normal";

    // Under the real cursor: frame 1; the hover stays only while over the thumb.
    ctltest::MoveCursorTo(m_slider, ThumbCentre());
    EXPECT_TRUE(m_slider.IsThumbHot());
    EXPECT_EQ(ShownFrame(), 1) << "under the mouse";

    // Dragged: frame 2 while the button is down on the thumb.
    POINT screen = ThumbCentre();
    // MouseInput takes screen coordinates, while ThumbCentre gives client ones.
    m_slider.ClientToScreen(&screen);
    ctltest::MouseInput(screen, MOUSEEVENTF_LEFTDOWN);
    // Real input arrives through the message queue. The trackbar takes the capture when the button
    // goes down on it, which shows that the drag has begun.
    ctltest::PumpUntil([&] { return ::GetCapture() == m_slider.m_hWnd; }, 500);
    m_slider.Invalidate();
    EXPECT_EQ(ShownFrame(), 2) << "dragged";
    ctltest::MouseInput(screen, MOUSEEVENTF_LEFTUP);
    // The release must be handled before the cursor moves on, or the move would drag the thumb
    // along.
    ctltest::PumpFor(30);

    // Off the thumb but over the control: normal again, redrawn at once.
    const RECT thumb = m_slider.GetDrawnThumbRect();
    // 40 pixels right of the thumb is still over the control, so this tests leaving the thumb and
    // not leaving the window.
    ctltest::MoveCursorTo(m_slider, {thumb.right + 40, (thumb.top + thumb.bottom) / 2});
    EXPECT_FALSE(m_slider.IsThumbHot());
    EXPECT_EQ(ShownFrame(), 0) << "left";

    m_slider.EnableWindow(FALSE);
    m_slider.Invalidate();
    EXPECT_EQ(ShownFrame(), 3) << "disabled";
}

TEST_F(CustomSliderTest, AHoverChangeRedrawsTheThumbWithoutAFullPaint)
{
    ctltest::CaptureClient(m_slider);
    // Clears any pending paint, so a changed thumb can only come from the mouse handler.
    m_slider.ValidateRect(nullptr);
    const POINT centre = ThumbCentre();
    ::SendMessageA(m_slider, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
    EXPECT_TRUE(m_slider.IsThumbHot());
    // Read before any paint message: the thumb already shows frame 1.
    HDC dc = ::GetDC(m_slider);
    // Read directly from the window, since a capture could itself cause the drawing that is being
    // tested.
    const COLORREF shown = ::GetPixel(dc, centre.x, centre.y);
    ::ReleaseDC(m_slider, dc);
    // The centre of frame 1 is x = 11 + 5 = 16, y = 5.
    EXPECT_EQ(shown, ctltest::SkinPixel(kThumbSkin, kThumbFrame + kThumbFrame / 2, kThumbFrame / 2));
}

TEST_F(CustomSliderTest, SetPosMovesTheThumbAndTheBackgroundBrushAnswersItsOwnRequest)
{
    ctltest::CaptureClient(m_slider);
    const RECT before = m_slider.GetDrawnThumbRect();
    m_slider.SetPos(90);
    EXPECT_EQ(m_slider.GetPos(), 90);
    ctltest::CaptureClient(m_slider);
    // Going from 40 to 90 must move the thumb right; the exact distance is left open.
    EXPECT_GT(m_slider.GetDrawnThumbRect().left, before.left);

    HDC dc = ::GetDC(m_slider);
    // The lParam names the window that the colour is asked for; here it is the slider itself,
    // below its parent.
    const LRESULT own = ::SendMessageA(m_slider, OCM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(m_slider.m_hWnd));
    const LRESULT other = ::SendMessageA(m_slider, OCM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(m_parent.m_hWnd));
    ::ReleaseDC(m_slider, dc);
    ASSERT_NE(own, 0);
    LOGBRUSH brush = {};
    // Succeeds only if the answer is a live brush handle, which a plain nonzero result would not
    // show.
    ASSERT_EQ(::GetObjectA(reinterpret_cast<HBRUSH>(own), sizeof brush, &brush), static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbColor, kSkinBackground);
    // The answer for another window may be anything except the slider's own brush.
    EXPECT_NE(other, own);
}

} // namespace
