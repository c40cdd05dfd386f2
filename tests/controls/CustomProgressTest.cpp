// The skinned progress bar: percentages, the fill, the text split at the fill's edge and
// formats from the language data.
#include "CustomProgress.h"

#include "ControlTestSupport.h"
#include "LogCapture.h"
#include "PixelCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ctltest::Pixels;

// Checks CCustomProgress on a real progress bar through its text, through the rectangles from
// ComputeLayout and through captured pixels. Show sets the state, LayoutFor computes where fill
// and text should be, and the captures confirm that the screen agrees. The expected rectangles
// rest on LayoutFor, so its font and sample text must stay those the bar uses. The format tests
// also count log lines, to tell a refused format from an accepted one.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class CustomProgressTest : public ctltest::ParentTest {
protected:
    void SetUp() override
    {
        ctltest::ParentTest::SetUp();
        HWND raw = m_parent.AddChild(PROGRESS_CLASSA, {10, 10, 250, 40}, 0, 301);
        ASSERT_TRUE(m_bar.SubclassWindow(raw));
    }

    void Show(int low, int high, int pos)
    {
        // The range goes first, since a progress bar clamps a new position to the range it has at
        // that moment.
        m_bar.SetRange32(low, high);
        m_bar.SetPos(pos);
        m_bar.Invalidate();
    }
    std::string Text() const
    {
        char text[64] = {};
        m_bar.GetPercentText(text, sizeof text);
        return text;
    }
    // The layout the bar uses for its own client and the text of "100%".
    CCustomProgress::Layout LayoutFor(int low, int high, int pos) const
    {
        CRect client;
        m_bar.GetClientRect(&client);
        HDC dc = ::GetDC(m_bar);
        HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        RECT measured = {};
        ::DrawTextA(dc, "100%", -1, &measured, DT_CALCRECT | DT_INTERNAL | DT_SINGLELINE);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_bar, dc);
        // The measured rectangle starts at 0, 0, so its right and bottom are the text's width and
        // height. "100%" is measured whatever the position is.
        return CCustomProgress::ComputeLayout(client, {measured.right, measured.bottom}, low, high, pos);
    }
    // The right end of the fill, found where the picture differs from the empty bar on a
    // row above the text.
    int FillRightOnScreen(const Pixels& empty, const Pixels& now, int row) const
    {
        int right = 0;
        // The last differing column wins, plus one, so the result is exclusive like RECT.right;
        // two equal pictures give 0.
        for (int x = 0; x < now.width; ++x)
            if (empty.At(x, row) != now.At(x, row))
                right = x + 1;
        return right;
    }

    CCustomProgress m_bar;
};

TEST_F(CustomProgressTest, PercentAndFillFollowTheRange)
{
    Show(0, 100, 0);
    // The bar at 0% is the reference against which each fill is found.
    const Pixels empty = ctltest::CaptureClient(m_bar);
    // 10..110 at 60 gives (60 - 10) / 100 = 50%. For 0..3 at 1 the text is cut to 33%, but the
    // fill is a true third: of 236 inner pixels that is 78, where 33% would give 77.
    const struct {
        int low, high, pos;
        const char* text;
        int fillNum, fillDen; // the fill as a fraction of the inner width
    } cases[] = {
        {0, 200, 50, "25%", 1, 4},
        {10, 110, 60, "50%", 1, 2},
        {0, 100, 100, "100%", 1, 1},
        {0, 3, 1, "33%", 1, 3},
        {-50, 50, 0, "50%", 1, 2},
        {0, 100, 0, "0%", 0, 1},
    };
    for (const auto& c : cases) {
        Show(c.low, c.high, c.pos);
        EXPECT_EQ(Text(), c.text) << c.low << ".." << c.high << " at " << c.pos;
        const CCustomProgress::Layout layout = LayoutFor(c.low, c.high, c.pos);
        const int innerWidth = layout.fill.right - layout.fill.left + 0;
        CRect client;
        m_bar.GetClientRect(&client);
        // Two pixels at each side stay outside the fill, matching the expected fill.left of 2.
        const int inner = client.Width() - 4;
        EXPECT_EQ(layout.fill.left, 2);
        EXPECT_EQ(innerWidth, inner * c.fillNum / c.fillDen) << c.text;
        const Pixels now = ctltest::CaptureClient(m_bar);
        // Halfway between the top of the fill and the top of the text, so changed digits are not
        // taken for fill.
        const int row = (layout.text.top + layout.fill.top) / 2;
        ASSERT_LT(row, layout.text.top);
        // At 0% nothing differs and the scan gives 0, although the empty fill's right edge in the
        // layout is 2.
        EXPECT_EQ(FillRightOnScreen(empty, now, row), c.fillNum == 0 ? 0 : layout.fill.right) << c.text;
    }
}

TEST_F(CustomProgressTest, AnEmptyRangeShowsZeroAndNoFill)
{
    Show(0, 100, 0);
    const Pixels empty = ctltest::CaptureClient(m_bar);
    // Low, high and position are equal, so the range is zero and cannot serve as a divisor.
    for (int value : {0, 5, -7}) {
        Show(value, value, value);
        EXPECT_EQ(m_bar.GetPercent(), 0);
        EXPECT_EQ(Text(), "0%");
        const Pixels now = ctltest::CaptureClient(m_bar);
        // The whole picture is compared, text included, since both show "0%".
        EXPECT_EQ(now.bgra, empty.bgra) << value;
    }
}

TEST_F(CustomProgressTest, TheTextIsBlackOnTheTrackWhiteOnTheFillAndSplitAtTheEdge)
{
    // Empty: all black. Full: all white.
    for (const auto& c : {std::make_pair(0, false), std::make_pair(100, true)}) {
        Show(0, 100, c.first);
        const Pixels pixels = ctltest::CaptureClient(m_bar);
        const RECT text = LayoutFor(0, 100, c.first).text;
        EXPECT_GT(pixels.Count(text, c.second ? kWhite : kBlack), 5) << c.first;
        // One stray pixel of the opposite colour fails, so the text may not be drawn in both
        // colours.
        EXPECT_EQ(pixels.Count(text, c.second ? kBlack : kWhite), 0) << c.first;
    }
    // A fill that ends inside the text: white on its left, black on its right.
    CRect client;
    m_bar.GetClientRect(&client);
    const RECT text = LayoutFor(0, 100, 50).text;
    const int inner = client.Width() - 4;
    // Turns the text's middle back into a percentage: for a text from 105 to 135 and 236 inner
    // pixels, (120 - 2) * 100 / 236 = 50.
    const int pos = ((text.left + text.right) / 2 - 2) * 100 / inner;
    Show(0, 100, pos);
    const CCustomProgress::Layout layout = LayoutFor(0, 100, pos);
    // Integer division can shift the edge, so it is confirmed to lie strictly inside the text
    // before the text is split there.
    ASSERT_GT(layout.fill.right, layout.text.left);
    ASSERT_LT(layout.fill.right, layout.text.right);
    const Pixels pixels = ctltest::CaptureClient(m_bar);
    const RECT left = {layout.text.left, layout.text.top, layout.fill.right, layout.text.bottom};
    const RECT right = {layout.fill.right, layout.text.top, layout.text.right, layout.text.bottom};
    EXPECT_GT(pixels.Count(left, kWhite), 3);
    EXPECT_EQ(pixels.Count(left, kBlack), 0);
    EXPECT_GT(pixels.Count(right, kBlack), 3);
    EXPECT_EQ(pixels.Count(right, kWhite), 0);
}

TEST_F(CustomProgressTest, LanguageFormatsAreCheckedBeforeUse)
{
    // Accepted formats hold one %d, with or without a width, and literal %% signs. The others fall
    // back to "25%" and log one line; "%d %d" and "%*d", for instance, would read arguments beyond
    // the one percentage.
    const struct {
        const char* format;
        const char* shown; // at 25%
        bool logged;
    } cases[] = {
        {"%d %%", "25 %", false},
        {"Fertig: %d%%", "Fertig: 25%", false},
        {"%3d%%", " 25%", false},
        {"%s", "25%", true},
        {"%n%d", "25%", true},
        {"%d %d", "25%", true},
        {"%f", "25%", true},
        {"no number", "25%", true},
        {"%100d", "25%", true}, // grows beyond what the bar shows
        {"%*d", "25%", true},
        {"%", "25%", true},
    };
    for (const auto& c : cases) {
        // A new bar for each case, so a format accepted earlier cannot pass for the fallback.
        CCustomProgress bar;
        ASSERT_TRUE(bar.SubclassWindow(m_parent.AddChild(PROGRESS_CLASSA, {10, 50, 250, 80}, 0, 302)));
        bar.SetRange32(0, 100);
        bar.SetPos(25);
        // Capture starts after the set-up, so only what follows from SetTextFormat on is counted.
        LogCapture log;
        bar.SetTextFormat(c.format);
        char text[64] = {};
        bar.GetPercentText(text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.format;
        EXPECT_EQ(log.Count("CCustomProgress::SetTextFormat:"), c.logged ? 1u : 0u) << c.format;
        bar.DestroyWindow();
    }
}

TEST_F(CustomProgressTest, ALongFormatIsCutToThirtyOneCharacters)
{
    // 42 characters in all. The first 31 are "%d" and 29 letters, which is why the text for 7% is
    // "7" followed by 29 letters.
    const std::string format = "%d" + std::string(40, 'a');
    m_bar.SetTextFormat(format.c_str());
    EXPECT_EQ(std::string(m_bar.GetTextFormat()), format.substr(0, 31));
    Show(0, 100, 7);
    EXPECT_EQ(Text(), "7" + std::string(29, 'a'));
    LogCapture log;
    // A null format keeps the one in use and logs nothing.
    m_bar.SetTextFormat(nullptr);
    EXPECT_EQ(std::string(m_bar.GetTextFormat()), format.substr(0, 31));
    EXPECT_EQ(log.lines().size(), 0u);
}

} // namespace
