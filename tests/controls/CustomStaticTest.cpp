// The transparent label: word-wrapped, centred vertically, grey when disabled.
#include "CustomStatic.h"

#include "ControlTestSupport.h"
#include "PixelCapture.h"

#include <gtest/gtest.h>

namespace {

using ctltest::Pixels;

class CustomStaticTest : public ctltest::ParentTest {
protected:

    // The height DrawText gives the text in the label's width and font.
    int MeasuredHeight(const char* text, int width)
    {
        HDC dc = ::GetDC(m_parent);
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        // DT_CALCRECT draws nothing: it wraps at the given width and sets the bottom, which is the
        // height because the top is 0.
        RECT rect = {0, 0, width, 1000};
        ::DrawTextA(dc, text, -1, &rect, DT_CALCRECT | DT_WORDBREAK);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_parent, dc);
        return rect.bottom;
    }
    // Below 100 in each channel takes in the darker smoothed edges of black text but not a light
    // background.
    static bool IsInk(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

};

TEST_F(CustomStaticTest, TheTextIsWrappedAndCentredVertically)
{
    const char* texts[] = {"One line", "A longer label that wraps over several lines of the label"};
    for (const char* text : texts) {
        CCustomStatic label;
        ASSERT_TRUE(label.SubclassWindow(m_parent.AddChild("STATIC", {10, 10, 130, 90}, SS_LEFT, 601, text)));
        const Pixels pixels = ctltest::CaptureClient(label);
        const int measured = MeasuredHeight(text, pixels.width);
        // Half the free space goes above: in 80 rows a 13-row line would start at (80 - 13) / 2 =
        // 33 and leave 34 below.
        const int top = (pixels.height - measured) / 2;
        const RECT ink = pixels.Bounds(IsInk);
        // Bounds gives an empty rectangle when nothing is dark, so a label that painted no text
        // stops here.
        ASSERT_GT(ink.bottom, ink.top) << text;
        // Glyphs needn't fill their line box, so the ink has to lie within the measured rows, not
        // match them; ink.bottom is exclusive.
        EXPECT_GE(ink.top, top) << text;
        EXPECT_LE(ink.bottom, top + measured) << text;
        EXPECT_LE(ink.right, pixels.width) << text;
        // Centred: the empty space above and below the lines differs by at most a pixel.
        EXPECT_LE(std::abs(top - (pixels.height - top - measured)), 1) << text;
        label.DestroyWindow();
    }
    // Guards the test's own data: more than twice the height of one line means the long text
    // really wraps.
    EXPECT_GT(MeasuredHeight(texts[1], 120), MeasuredHeight(texts[0], 120) * 2);
}

TEST_F(CustomStaticTest, ADisabledLabelIsGreyAndNothingButTheTextIsPainted)
{
    CCustomStatic label;
    ASSERT_TRUE(label.SubclassWindow(m_parent.AddChild("STATIC", {10, 10, 130, 50}, SS_LEFT, 601, "Disabled")));
    label.EnableWindow(FALSE);
    label.Invalidate();
    const Pixels pixels = ctltest::CaptureClient(label);
    const RECT all = {0, 0, pixels.width, pixels.height};
    // Counts only pixels of exactly the system grey; smoothed edges drop out, so the limit is low.
    EXPECT_GT(pixels.Count(all, ::GetSysColor(COLOR_GRAYTEXT)), 5);
    EXPECT_EQ(pixels.Count(all, RGB(0, 0, 0)), 0);
    // Transparent: the corners are the parent's background.
    EXPECT_EQ(pixels.At(0, 0), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(pixels.At(pixels.width - 1, pixels.height - 1), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(CustomStaticTest, ALabelPaintsIntoAGivenDeviceContext)
{
    CCustomStatic label;
    ASSERT_TRUE(label.SubclassWindow(m_parent.AddChild("STATIC", {10, 10, 130, 50}, SS_LEFT, 601, "Given")));
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the memory DC, whose default bitmap is monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 120, 40);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // A new bitmap's contents are undefined; on white, the black counted below can only come from
    // the label.
    RECT all = {0, 0, 120, 40};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SendMessageA(label, WM_PAINT, reinterpret_cast<WPARAM>(memory), 0);
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            ink += ::GetPixel(memory, x, y) == RGB(0, 0, 0);
    EXPECT_GT(ink, 5);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

} // namespace
