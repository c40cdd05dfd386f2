// The preview's zoom, ruler, scroll and selection geometry as plain functions.

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>

#include "Rubber.h"
#include "Rulers.h"
#include "ScanSettings.h"

namespace
{
// A 75-dpi A4 flatbed page (8.5 x 14 inch area) fitted into a 460-pixel panel.
constexpr SIZE kNative{10200, 16800};

// Scales both sides by the same FitRate and rounds to the nearest pixel. For a 460 x 460 panel and
// the 10200 x 16800 page the height comes out as 440, so the rate is 440 / 16800 and the width is
// 267.
SIZE FitOf(SIZE outer, SIZE native)
{
    const double rate = FitRate(outer, native);
    return SIZE{LONG(native.cx * rate + 0.5), LONG(native.cy * rate + 0.5)};
}

// Model units are 1/1200 inch, so dividing by 1200 and multiplying by dpi gives prescan pixels,
// doubled for the zoom cap. At 75 dpi the 16800-unit side becomes 2100. The cast truncates here,
// while FitOf rounds.
SIZE MaxOf(SIZE native, int dpi)
{
    return SIZE{LONG(2.0 * native.cx / 1200 * dpi), LONG(2.0 * native.cy / 1200 * dpi)};
}
} // namespace

TEST(ZoomGeometry, ZoomStepsGoByOneAndAHalfBetweenTheFitAndTwiceThePrescan)
{
    const SIZE fit = FitOf(SIZE{460, 460}, kNative);
    const SIZE maxSize = MaxOf(kNative, 75);
    // These two checks stop the test when they fail, because the expected sizes below are built on
    // a fit of 440 and a cap of 2100.
    ASSERT_EQ(fit.cy, 440);
    ASSERT_EQ(maxSize.cy, 2100);
    double scale = 1.0;
    ZoomResult zoom = ComputeZoom(fit, maxSize, scale);
    EXPECT_EQ(zoom.size.cy, fit.cy);
    const double expected[] = {1.5, 2.25, 3.375};
    for (double step : expected)
    {
        // Each pass feeds the returned scale back in, as repeated zoom clicks would, so the steps
        // multiply: heights of 660, 990 and 1485, all below the cap.
        zoom = ComputeZoom(fit, maxSize, zoom.scale * 1.5);
        EXPECT_DOUBLE_EQ(zoom.scale, step);
        EXPECT_EQ(zoom.size.cy, LONG(fit.cy * step + 0.5));
    }
    // 5.0625 would pass 2100 rows: the size stops at the cap, the scale stays on the grid.
    zoom = ComputeZoom(fit, maxSize, zoom.scale * 1.5);
    EXPECT_EQ(zoom.size.cy, maxSize.cy);
    EXPECT_DOUBLE_EQ(zoom.scale, 5.0625);
    // One step further at the cap must leave both sides alone, so the width is held together with
    // the height and the proportions do not drift.
    const ZoomResult again = ComputeZoom(fit, maxSize, zoom.scale * 1.5);
    EXPECT_EQ(again.size.cy, zoom.size.cy);
    EXPECT_EQ(again.size.cx, zoom.size.cx);
}

TEST(ZoomGeometry, ZoomingOutAtTheFitKeepsTheFit)
{
    const SIZE fit = FitOf(SIZE{460, 460}, kNative);
    // The requested scale of about 0.67 is raised to 1.0. The returned scale has to be raised too,
    // or the next zoom in would start from below the fit.
    const ZoomResult zoom = ComputeZoom(fit, MaxOf(kNative, 75), 1.0 / 1.5);
    EXPECT_EQ(zoom.size.cx, fit.cx);
    EXPECT_EQ(zoom.size.cy, fit.cy);
    EXPECT_DOUBLE_EQ(zoom.scale, 1.0);
}

TEST(ZoomGeometry, ZeroSizesFitNothingAndDivideByNothing)
{
    // A zero or negative native side gives the rate 0 instead of a division. A panel 20 pixels
    // wide gives 0 as well: the fit keeps 20 of the 460 pixels free, so nothing is left for the
    // image.
    EXPECT_EQ(FitRate(SIZE{460, 460}, SIZE{0, 16800}), 0.0);
    EXPECT_EQ(FitRate(SIZE{460, 460}, SIZE{10200, -5}), 0.0);
    EXPECT_EQ(FitRate(SIZE{20, 460}, kNative), 0.0);
    const ZoomResult zoom = ComputeZoom(SIZE{0, 0}, SIZE{0, 0}, 1.5);
    EXPECT_EQ(zoom.size.cx, 0);
    EXPECT_EQ(zoom.size.cy, 0);
    const RulerTicks none = ComputeRulerTicks(440, kNative, SIZE{0, 0}, unitInch, 75, nullptr);
    EXPECT_EQ(none.count, 0);
    const auto scales = MakeRuleScales();
    // The scale table is valid here, so the empty result comes from the native size of zero alone.
    // The distance must be 0 too, not an infinity or NaN from dividing by that size.
    const RulerTicks noNative = ComputeRulerTicks(440, SIZE{0, 0}, SIZE{300, 440}, unitInch, 75, &scales.at(unitInch));
    EXPECT_EQ(noNative.count, 0);
    EXPECT_EQ(noNative.distance, 0.0);
}

TEST(RulerGeometry, ElevenInchesInInchesChooseTheStepTwo)
{
    const auto scales = MakeRuleScales();
    EXPECT_DOUBLE_EQ(ChooseStep(11.0, &scales.at(unitInch)), 2.0);
    // A visible height of 11 inches: 440 pixels showing 440 x 13200 / 440 model units.
    const RulerTicks ticks = ComputeRulerTicks(440, SIZE{8800, 13200}, SIZE{293, 440}, unitInch, 75, &scales.at(unitInch));
    EXPECT_DOUBLE_EQ(ticks.step, 2.0);
    // The step is converted to model units, 2 inches x 1200 = 2400, and then to pixels, where the
    // distance is 80.
    EXPECT_EQ(ticks.stepModel, 2400);
    EXPECT_NEAR(ticks.distance, 440.0 * 2400 / 13200, 1e-3);
    EXPECT_EQ(ticks.count, 6); // 13200 / 2400 = 5.5, rounded
}

TEST(RulerGeometry, EveryUnitChoosesAStepThatGivesAboutTenTicks)
{
    const auto scales = MakeRuleScales();
    ASSERT_EQ(scales.size(), 6u);
    struct Case
    {
        uint32_t unit;
        double length; // visible length in the unit
        double step;
    };
    // The first six rows are one length, 14 inches, written in each unit (1050 pixels is 14 x 75),
    // and each gets a step that divides it into about seven parts. The last row pins 0.5 for 1000
    // cm, a length far beyond the others.
    const Case cases[] = {
        {unitCm, 35.56, 5}, {unitMm, 355.6, 50},  {unitInch, 14, 2},  {unitPica, 84, 12},
        {unitPixel, 1050, 150}, {unitPoint, 1008, 144}, {unitInch, 2, 0.25}, {unitCm, 1000, 0.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("unit " + std::to_string(c.unit) + " length " + std::to_string(c.length));
        const RuleScaleDesc& desc = scales.at(c.unit);
        EXPECT_EQ(desc.minTicks, 10u);
        EXPECT_DOUBLE_EQ(ChooseStep(c.length, &desc), c.step);
    }
    // Without a scale description the step is 0, and the ruler built from it has no ticks.
    EXPECT_EQ(ChooseStep(11.0, nullptr), 0.0);
    EXPECT_EQ(ComputeRulerTicks(440, kNative, SIZE{267, 440}, 9, 75, nullptr).count, 0);
}

// An image exactly as long as the room counts as fitting. The old bar state of 700, 440 and 100
// must not leak into the result.
TEST(ScrollGeometry, BarsVanishWhenTheImageFits)
{
    const ScrollBarState bar = ComputeScrollBar(440, 440, 700, 440, 100);
    EXPECT_EQ(bar.max, 0);
    EXPECT_EQ(bar.page, 0);
    EXPECT_EQ(bar.pos, 0);
    EXPECT_EQ(bar.range, 0);
}

TEST(ScrollGeometry, AFirstBarCentresTheViewAndAZoomKeepsTheCentre)
{
    // Zeros for the old maximum, page and position mean there was no bar before, so there is no
    // centre to keep and the view starts in the middle: 223 / 2 = 111. The maximum is the image
    // length plus 2, and the range is 662 - 440 + 1.
    ScrollBarState bar = ComputeScrollBar(660, 440, 0, 0, 0);
    EXPECT_EQ(bar.max, 662);
    EXPECT_EQ(bar.page, 440);
    EXPECT_EQ(bar.range, 223);
    EXPECT_EQ(bar.pos, 111);
    // The view's centre at 111 + 220 of 662 stays at the same fraction of 992.
    const double centre = (bar.pos + bar.page / 2.0) / bar.max;
    const ScrollBarState zoomed = ComputeScrollBar(990, 440, bar.max, bar.page, bar.pos);
    EXPECT_NEAR((zoomed.pos + zoomed.page / 2.0) / zoomed.max, centre, 0.005);
}

TEST(ScrollGeometry, ZoomingOutNearTheTopStaysAtTheTop)
{
    // The centre of a view at the top of a large image lies above half a page of the smaller one.
    const ScrollBarState bar = ComputeScrollBar(990, 440, 2102, 440, 0);
    EXPECT_EQ(bar.pos, 0);
    // The old centre is (10 + 220) / 992, about 0.23, which falls near 153 of 662. Half a page
    // before that is negative, so the position is held at 0.
    const ScrollBarState nearTop = ComputeScrollBar(660, 440, 992, 440, 10);
    EXPECT_EQ(nearTop.pos, 0);
}

TEST(ScrollGeometry, ThePositionNeverPassesTheRange)
{
    // Keeping the centre would give (552 + 220) / 992 x 662 - 220, about 295, which is past the
    // range of 223 and has to be cut back.
    const ScrollBarState bar = ComputeScrollBar(660, 440, 992, 440, 552);
    EXPECT_LE(bar.pos, bar.range);
    EXPECT_EQ(bar.range, bar.max - bar.page + 1);
    // A line moves by 5 and a page by 50, whatever the page size of the bar is. Results are held
    // between 0 and the range, not the maximum: 200 + 50 becomes 223. Only SB_THUMBTRACK takes the
    // thumb value; SB_THUMBPOSITION and SB_ENDSCROLL leave the position as it was.
    struct Case
    {
        int code, pos, thumb, expected;
    };
    // Bar 0 .. 662, range 223.
    const Case cases[] = {
        {SB_LINEDOWN, 100, 0, 105}, {SB_LINEUP, 100, 0, 95},     {SB_PAGEDOWN, 100, 0, 150},
        {SB_PAGEUP, 100, 0, 50},    {SB_LINEUP, 3, 0, 0},        {SB_PAGEDOWN, 200, 0, 223},
        {SB_THUMBTRACK, 100, 180, 180}, {SB_THUMBTRACK, 100, 900, 223}, {SB_TOP, 100, 0, 0},
        {SB_BOTTOM, 100, 0, 223},   {SB_THUMBPOSITION, 100, 50, 100}, {SB_ENDSCROLL, 100, 50, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("code " + std::to_string(c.code));
        EXPECT_EQ(ScrollPosition(c.code, c.pos, c.thumb, 0, 662, 223), c.expected);
    }
}

TEST(ScrollGeometry, EachBarLeavesRoomForTheOther)
{
    const int bar = 17;
    SIZE room = ScrollAvailable(SIZE{460, 460}, SIZE{300, 440}, bar);
    EXPECT_EQ(room.cx, 440);
    EXPECT_EQ(room.cy, 440);
    // The width of 430 fits into 440 at first. The height of 660 needs a vertical bar, which
    // leaves 423 across, so the width must be tested again after that bar is taken off.
    room = ScrollAvailable(SIZE{460, 460}, SIZE{430, 660}, bar);
    EXPECT_EQ(room.cx, 440 - bar); // the vertical bar takes its width
    EXPECT_EQ(room.cy, 440 - bar); // the image no longer fits across
}

// With 12000 units over 300 pixels, one pixel is 40 units. A client coordinate is the image pixel
// minus the scroll position plus a margin of 20, so 2400 lands on 60 - 30 + 20 = 50. Mirrored, the
// coordinate is first counted from the other side as 12000 - 2400 - 1, which lands on 230.
TEST(RubberGeometry, ConversionsBothWaysWithAndWithoutMirroring)
{
    RubberView view;
    view.native = SIZE{12000, 16000};
    view.image = SIZE{300, 400};
    view.scrollX = 30;
    view.scrollY = 40;
    for (bool mirrored : {false, true})
    {
        SCOPED_TRACE(mirrored ? "mirrored" : "plain");
        view.mirrored = mirrored;
        const POINT doc{2400, 4000};
        const POINT client = CRubber::DocumentToClient(view, doc);
        const LONG x = mirrored ? LONG(300.0 * (12000 - 2400 - 1) / 12000 - 30 + 20 + 0.5) : 60 - 30 + 20;
        EXPECT_EQ(client.x, x);
        EXPECT_EQ(client.y, 100 - 40 + 20);
        const POINT back = CRubber::DocumentFromClient(view, client);
        EXPECT_NEAR(back.x, doc.x, 40); // one pixel is 40 model units
        EXPECT_NEAR(back.y, doc.y, 40);
        // Mirroring exchanges the two vertical edges, so the rectangle has to be put back in order
        // for left to stay below right. Its width is 4800 / 40 = 120 pixels either way.
        const RECT rect = CRubber::DocumentRectToClient(view, RECT{1200, 1600, 6000, 8000});
        EXPECT_LT(rect.left, rect.right);
        EXPECT_LT(rect.top, rect.bottom);
        EXPECT_NEAR(rect.right - rect.left, 120, 1);
    }
    // The client's left edge is the document's right edge when mirrored.
    view.mirrored = true;
    view.scrollX = 0;
    EXPECT_EQ(CRubber::DocumentFromClient(view, POINT{20, 20}).x, 12000 - 1);
}

// The image size is left at its default, which makes the view unusable. The points passed in are
// not zero, so the zeros returned come from the guard and not from the arithmetic.
TEST(RubberGeometry, AViewWithoutASizeConvertsNothing)
{
    RubberView view;
    view.native = SIZE{12000, 16000};
    EXPECT_FALSE(view.usable());
    const POINT p = CRubber::DocumentFromClient(view, POINT{100, 100});
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    const POINT c = CRubber::DocumentToClient(view, POINT{100, 100});
    EXPECT_EQ(c.x, 0);
}

// A point near two edges must be reported as the corner, not as either edge. Mirroring swaps left
// and right in the returned mode but leaves top, bottom and move alone, since the rectangle is in
// client coordinates and the mode refers to the document.
TEST(RubberGeometry, TheHitTestCountsOnlyPointsCloserThanThreePixels)
{
    const RECT r{100, 100, 200, 180};
    struct Case
    {
        POINT point;
        int mode, mirroredMode;
        const char* cursor;
    };
    const Case cases[] = {
        {{202, 98}, CRubber::kRightTop, CRubber::kLeftTop, IDC_SIZENESW},
        {{198, 182}, CRubber::kRightBottom, CRubber::kLeftBottom, IDC_SIZENWSE},
        {{100, 100}, CRubber::kLeftTop, CRubber::kRightTop, IDC_SIZENWSE},
        {{101, 179}, CRubber::kLeftBottom, CRubber::kRightBottom, IDC_SIZENESW},
        {{202, 140}, CRubber::kRight, CRubber::kLeft, IDC_SIZEWE},
        {{98, 140}, CRubber::kLeft, CRubber::kRight, IDC_SIZEWE},
        {{150, 102}, CRubber::kTop, CRubber::kTop, IDC_SIZENS},
        {{150, 178}, CRubber::kBottom, CRubber::kBottom, IDC_SIZENS},
        {{150, 140}, CRubber::kMove, CRubber::kMove, IDC_SIZEALL},
        {{103, 140}, CRubber::kMove, CRubber::kMove, IDC_SIZEALL}, // exactly 3 away: inside
        {{203, 140}, CRubber::kNone, CRubber::kNone, nullptr},     // exactly 3 away: off the edge
        {{150, 97}, CRubber::kNone, CRubber::kNone, nullptr},
        {{300, 300}, CRubber::kNone, CRubber::kNone, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("point " + std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        const char* cursor = nullptr;
        EXPECT_EQ(CRubber::HitTest(r, c.point, false, &cursor), c.mode);
        // The IDC_ values are resource numbers cast to pointers, so they are compared as pointers.
        // A string comparison would read from an invalid address.
        EXPECT_EQ(cursor, c.cursor);
        // The cursor argument is optional, and null is passed when only the mode is wanted.
        EXPECT_EQ(CRubber::HitTest(r, c.point, true, nullptr), c.mirroredMode);
    }
    // A mirrored corner turns its diagonal with the mode.
    const char* cursor = nullptr;
    CRubber::HitTest(r, POINT{202, 98}, true, &cursor);
    EXPECT_EQ(cursor, IDC_SIZENWSE);
    EXPECT_EQ(CRubber::PressCursor(CRubber::kLeftTop), IDC_SIZENWSE);
    EXPECT_EQ(CRubber::PressCursor(CRubber::kNone), nullptr);
}

TEST(RubberGeometry, DraggingAnEdgePastTheOtherStopsAtTheSmallestSize)
{
    const SIZE minSize{600, 600}, maxSize{10200, 16800};
    RECT r{2000, 2000, 5000, 6000};
    // The first point is where the mouse is now and the second is where it was. The shift of -4000
    // would put the right edge at 1000, so it stops at 2000 + 600, and the opposite edge stays
    // put.
    ASSERT_TRUE(CRubber::Drag(&r, CRubber::kRight, POINT{1000, 3000}, POINT{5000, 3000}, minSize, maxSize));
    EXPECT_EQ(r.left, 2000);
    EXPECT_EQ(r.right, 2600);
    r = RECT{2000, 2000, 5000, 6000};
    // When left or top is dragged, the limit is measured back from the fixed edge: 5000 - 600 =
    // 4400 and 6000 - 600 = 5400.
    ASSERT_TRUE(CRubber::Drag(&r, CRubber::kLeftTop, POINT{9000, 9000}, POINT{2000, 2000}, minSize, maxSize));
    EXPECT_EQ(r.left, 4400);
    EXPECT_EQ(r.top, 5400);
    EXPECT_EQ(r.right, 5000);
    EXPECT_EQ(r.bottom, 6000);
    // An edge dragged beyond the area stops at it.
    r = RECT{2000, 2000, 5000, 6000};
    ASSERT_TRUE(CRubber::Drag(&r, CRubber::kRightBottom, POINT{20000, -50}, POINT{5000, 6000}, minSize, maxSize));
    EXPECT_EQ(r.right, 10200);
    EXPECT_EQ(r.bottom, 2600);
}

TEST(RubberGeometry, MovingPastTheEdgesKeepsTheSize)
{
    const SIZE minSize{600, 600}, maxSize{10200, 16800};
    RECT r{2000, 2000, 5000, 6000};
    // The shift is -3000 across and -500 down. Left would become -1000, so the whole rectangle is
    // moved to 0 with its width of 3000, while the vertical shift applies in full.
    ASSERT_TRUE(CRubber::Drag(&r, CRubber::kMove, POINT{1000, 3000}, POINT{4000, 3500}, minSize, maxSize));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 3000);
    EXPECT_EQ(r.top, 1500);
    EXPECT_EQ(r.bottom, 5500);
    // This move starts from the rectangle left by the previous one. It ends against the far corner
    // at 7200, 12800, again without shrinking.
    ASSERT_TRUE(CRubber::Drag(&r, CRubber::kMove, POINT{99000, 99000}, POINT{0, 0}, minSize, maxSize));
    EXPECT_EQ(r.right, 10200);
    EXPECT_EQ(r.bottom, 16800);
    EXPECT_EQ(r.right - r.left, 3000);
    EXPECT_EQ(r.bottom - r.top, 4000);
}

TEST(RubberGeometry, ADragInNoModeChangesNothing)
{
    RECT r{2000, 2000, 5000, 6000};
    const RECT before = r;
    // Besides kNone, 5 and 10 are numbers that Drag does not accept as modes. It has to return
    // false before touching the rectangle, even though the points differ by 100.
    for (int mode : {int(CRubber::kNone), 5, 10})
    {
        EXPECT_FALSE(CRubber::Drag(&r, mode, POINT{0, 0}, POINT{100, 100}, SIZE{600, 600}, SIZE{10200, 16800}));
        EXPECT_TRUE(::EqualRect(&r, &before));
    }
}
