/*
 * Checks how the scan area takes its size limits from the host and uses them to convert, clamp and
 * place selections. setSource and update read the limits for the chosen source, and later
 * conversions and placements work on those stored values, which is why the tests set up the
 * simulated scanner before they build an area. Sizes are in units of 1/1200 inch. Selections are
 * kept in scanner coordinates; the displayed view differs by the flips and the quarter turns.
 * changeSource joins the parts: it switches the limits, shifts or re-places the selection and
 * clamps it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "../common/LogCapture.h"
#include "RectCompare.h"
#include "DSCallbackHandler.h"
#include "ScanArea.h"
#include "SimScanner.h"

namespace
{
constexpr LONG kW = 10200; // 8.5 inch
constexpr LONG kH = 14040; // 11.7 inch
// 210 x 297 mm at 1200 units per inch, cut to whole units: 210 / 25.4 x 1200 = 9921.3.
constexpr SIZE kA4{9921, 14031};
// Three units wider than kA4 and 276 narrower than kW; the source-change tests rest on both
// differences.
constexpr LONG kNarrowW = 9924; // 8.27 inch (A4)

// A paper table standing in for the paper manager: a size is a paper when it is listed.
class FakePapers final : public IPaperSizeLookup
{
public:
    // Both sides must match exactly; the result is the index of the first match. The counter lets
    // a test see whether the geometry asked at all.
    uint32_t findBySize(const SIZE* size) override
    {
        ++asked;
        for (size_t i = 0; i < sizes.size(); ++i)
            if (sizes[i].cx == size->cx && sizes[i].cy == size->cy)
                return static_cast<uint32_t>(i);
        return kNoPaper;
    }
    std::vector<SIZE> sizes;
    int asked = 0;
};

class Geometry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // feeder smallest, feeder largest, flatbed smallest, flatbed largest
        scanner.areaLimits = {{1200, 1200}, {kW, 16800}, {600, 600}, {kW, kH}};
        CDSCallbackHandler::setInstance(&scanner);
    }
    void TearDown() override
    {
        // The lookup is static and points at the fixture's own member, so it must be cleared
        // before that member is destroyed.
        CScanArea::setPaperLookup(nullptr);
        CDSCallbackHandler::resetInstance();
    }

    // A right-aligned device whose feeder is 8.5 inch wide and whose flatbed is narrower.
    void UseNarrowerRightAlignedFlatbed()
    {
        scanner.areaLimits = {{1200, 1200}, {kW, 16800}, {600, 600}, {kNarrowW, kH}};
        scanner.flags[ptRightAligned] = 1;
    }

    // The paper manager's query, knowing A4 only.
    void RegisterA4Paper()
    {
        papers.sizes = {kA4};
        CScanArea::setPaperLookup(&papers);
    }

    // An area on the flatbed with the given transform.
    CScanArea Area(uint8_t vflip, uint8_t hflip, uint32_t rotate, uint32_t source = dsFlatbed)
    {
        CScanArea area;
        area.update(vflip, hflip, rotate, source);
        return area;
    }

    CSimScanner scanner;
    LogCapture log;
    FakePapers papers;
};

TEST_F(Geometry, EverythingIsZeroAtConstruction)
{
    // A host with non-zero limits is already set, so the zeros show that the constructor does not
    // query it.
    const CScanArea area;
    EXPECT_EQ(area.getMaxSize(false).cx, 0);
    EXPECT_EQ(area.getMaxSize(false).cy, 0);
    EXPECT_EQ(area.getMinSelectionSize(false).cx, 0);
    EXPECT_EQ(area.getMinSourceSize(false).cy, 0);
    EXPECT_EQ(area.rotate(), 0u);
    EXPECT_EQ(area.verticalFlip(), 0);
    EXPECT_EQ(area.horizontalFlip(), 0);
    EXPECT_FALSE(area.centred());
    EXPECT_FALSE(area.alignRight());
}

TEST_F(Geometry, SourcesTakeTheirLimits)
{
    CScanArea area;
    area.setSource(dsFlatbed);
    EXPECT_EQ(area.getMaxSize(false).cx, kW);
    EXPECT_EQ(area.getMaxSize(false).cy, kH);
    EXPECT_EQ(area.getMinSourceSize(false).cx, 600);
    EXPECT_EQ(area.getMinSelectionSize(false).cx, 600);
    EXPECT_FALSE(area.centred());

    // Every source but the flatbed is the feeder; the smallest selection stays the flatbed's.
    for (uint32_t source : {1u, 8u, 16u, 24u, 4u, 0u})
    {
        // The feeder's sizes come from the first two limits, but the selection minimum is taken
        // from the third, the flatbed's 600, for either kind of source.
        area.setSource(source);
        EXPECT_EQ(area.getMaxSize(false).cy, 16800) << source;
        EXPECT_EQ(area.getMinSourceSize(false).cx, 1200) << source;
        EXPECT_EQ(area.getMinSelectionSize(false).cx, 600) << source;
        EXPECT_TRUE(area.centred()) << source;
    }
}

TEST_F(Geometry, FewerThanFourLimitsKeepTheSizes)
{
    CScanArea area;
    area.setSource(dsFlatbed);
    // The feeder's own two entries are still there, yet a list shorter than four is refused as a
    // whole: the height stays 14040 and does not become 16800.
    scanner.areaLimits.resize(3);
    area.setSource(dsAdf);
    EXPECT_EQ(area.getMaxSize(false).cy, kH);
    EXPECT_TRUE(area.centred()); // the placement rule follows the source all the same

    scanner.RefuseParameter(ptAreaLimits);
    area.setSource(dsFlatbed);
    EXPECT_EQ(area.getMaxSize(false).cx, kW);

    // Without a host: nothing asked, the sizes stay.
    CDSCallbackHandler::resetInstance();
    area.setSource(dsAdf);
    EXPECT_EQ(area.getMaxSize(false).cx, kW);
}

TEST_F(Geometry, AnswerWithoutDataKeepsTheSizes)
{
    CScanArea area;
    area.setSource(dsFlatbed);
    scanner.OverrideParameter(ptAreaLimits, true, {}, 4); // claims four entries, gives none
    SIZE smallest{1, 1}, largest{2, 2}, source{3, 3};
    EXPECT_FALSE(CScanArea::getAreaLimits(dsFlatbed, &smallest, &largest, &source));
    EXPECT_EQ(largest.cx, 2);
    area.setSource(dsAdf);
    EXPECT_EQ(area.getMaxSize(false).cx, kW);
}

TEST_F(Geometry, NegativeLimitsCountAsZero)
{
    scanner.areaLimits = {{-5, 10}, {-1, -1}, {600, -600}, {kW, -kH}};
    SIZE smallest, largest, source;
    ASSERT_TRUE(CScanArea::getAreaLimits(dsFlatbed, &smallest, &largest, &source));
    EXPECT_EQ(smallest.cy, 0);
    EXPECT_EQ(largest.cx, kW);
    EXPECT_EQ(largest.cy, 0);
    ASSERT_TRUE(CScanArea::getAreaLimits(dsAdf, &smallest, &largest, nullptr));
    EXPECT_EQ(largest.cx, 0);
}

TEST_F(Geometry, UpdateReadsTheRightAlignmentWhenTheHostAnswers)
{
    scanner.flags[ptRightAligned] = 1;
    CScanArea area = Area(1, 0, 3, dsAdf);
    EXPECT_TRUE(area.alignRight());
    EXPECT_EQ(area.verticalFlip(), 1);
    EXPECT_EQ(area.horizontalFlip(), 0);
    EXPECT_EQ(area.rotate(), 3u);
    EXPECT_TRUE(area.centred());

    // No answer: unchanged.
    scanner.RefuseParameter(ptRightAligned);
    area.update(0, 0, 0, dsFlatbed);
    EXPECT_TRUE(area.alignRight());
    CDSCallbackHandler::resetInstance();
    area.update(0, 0, 0, dsFlatbed);
    EXPECT_TRUE(area.alignRight());

    CDSCallbackHandler::setInstance(&scanner);
    scanner.flags[ptRightAligned] = 0;
    // An answered 0 clears the flag, whereas a refusal or a missing host leaves the old value.
    scanner.OverrideParameter(ptRightAligned, true, {0}, 1);
    area.update(0, 0, 0, dsFlatbed);
    EXPECT_FALSE(area.alignRight());
}

TEST_F(Geometry, SizesAreExchangedForTheDisplayOnlyWhenTurnedByAQuarter)
{
    for (uint32_t rotate = 0; rotate < 4; ++rotate)
    {
        const CScanArea area = Area(0, 0, rotate);
        const bool exchanged = rotate == 1 || rotate == 3;
        EXPECT_EQ(area.getMaxSize(true).cx, exchanged ? kH : kW) << rotate;
        EXPECT_EQ(area.getMaxSize(false).cx, kW) << rotate;
        SIZE size{1, 2};
        area.rotateSize(&size);
        EXPECT_EQ(size.cx, exchanged ? 2 : 1) << rotate;
        EXPECT_EQ(size.cy, exchanged ? 1 : 2) << rotate;
    }
}

TEST_F(Geometry, TheOriginShowsAtTheBottomLeftWhenTurnedOnce)
{
    const CScanArea area = Area(0, 0, 1);
    POINT p{0, 0};
    area.pointToDisplay(&p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, kW - 1);
    area.pointToScanner(&p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

// The point rule of the geometry, written out once more for every transform.
POINT Expected(POINT p, uint8_t vflip, uint8_t hflip, uint32_t rotate)
{
    // vflip mirrors x and hflip mirrors y, both before the turn. The - 1 is there because points
    // are pixel indexes: 0 and 10199 trade places.
    if (vflip)
        p.x = kW - p.x - 1;
    if (hflip)
        p.y = kH - p.y - 1;
    // The order matters: with vflip and rotate 1, (0, 0) first becomes (10199, 0) and then (0, 0).
    // Without flips, the turns 1, 2 and 3 take (100, 2000) to (2000, 10099), (10099, 12039) and
    // (12039, 100).
    switch (rotate)
    {
    case 1:
        return POINT{p.y, kW - p.x - 1};
    case 2:
        return POINT{kW - p.x - 1, kH - p.y - 1};
    case 3:
        return POINT{kH - p.y - 1, p.x};
    default:
        return p;
    }
}

TEST_F(Geometry, CornerPointsForEveryRotationAndFlip)
{
    // The corners use the last valid index, not the size. The fifth point is neither a corner nor
    // on an axis of symmetry, so mixed-up axes show in its values.
    const POINT corners[] = {{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}, {100, 2000}};
    for (uint32_t rotate = 0; rotate < 4; ++rotate)
        for (uint8_t vflip = 0; vflip < 2; ++vflip)
            for (uint8_t hflip = 0; hflip < 2; ++hflip)
            {
                const CScanArea area = Area(vflip, hflip, rotate);
                const SIZE display = area.getMaxSize(true);
                for (const POINT& corner : corners)
                {
                    POINT p = corner;
                    area.pointToDisplay(&p);
                    const POINT e = Expected(corner, vflip, hflip, rotate);
                    EXPECT_EQ(p.x, e.x) << rotate << vflip << hflip;
                    EXPECT_EQ(p.y, e.y) << rotate << vflip << hflip;
                    // A pixel of the area stays a pixel of the displayed area.
                    EXPECT_TRUE(p.x >= 0 && p.x < display.cx && p.y >= 0 && p.y < display.cy);
                    area.pointToScanner(&p);
                    EXPECT_EQ(p.x, corner.x) << rotate << vflip << hflip;
                    EXPECT_EQ(p.y, corner.y) << rotate << vflip << hflip;
                }
            }
}

TEST_F(Geometry, TheFourCornersOfTheAreaMapOntoTheFourCornersOfTheDisplay)
{
    // Rotation 1 without flip: top-left goes to bottom-left, top-right to top-left.
    const CScanArea area = Area(0, 0, 1);
    POINT topRight{kW - 1, 0};
    area.pointToDisplay(&topRight);
    EXPECT_EQ(topRight.x, 0);
    EXPECT_EQ(topRight.y, 0);
    POINT bottomLeft{0, kH - 1};
    area.pointToDisplay(&bottomLeft);
    EXPECT_EQ(bottomLeft.x, kH - 1);
    EXPECT_EQ(bottomLeft.y, kW - 1);
}

TEST_F(Geometry, RectanglesAreConvertedCornerByCornerAndOrdered)
{
    const RECT selection{100, 200, 1300, 2600};
    for (uint32_t rotate = 0; rotate < 4; ++rotate)
        for (uint8_t vflip = 0; vflip < 2; ++vflip)
            for (uint8_t hflip = 0; hflip < 2; ++hflip)
            {
                const CScanArea area = Area(vflip, hflip, rotate);
                RECT r = selection;
                // A turn can reverse corners: with rotate 1 and no flips, (100, 200) goes to (200,
                // 10099) and (1300, 2600) to (2600, 8899), so top and bottom have to be sorted to
                // give {200, 8899, 2600, 10099}.
                area.rectToDisplay(&r);
                EXPECT_LE(r.left, r.right);
                EXPECT_LE(r.top, r.bottom);
                const POINT a = Expected(POINT{selection.left, selection.top}, vflip, hflip, rotate);
                const POINT b = Expected(POINT{selection.right, selection.bottom}, vflip, hflip, rotate);
                EXPECT_EQ(r.left, std::min(a.x, b.x));
                EXPECT_EQ(r.right, std::max(a.x, b.x));
                EXPECT_EQ(r.top, std::min(a.y, b.y));
                EXPECT_EQ(r.bottom, std::max(a.y, b.y));
                // Width and height follow the rotation.
                const bool exchanged = rotate == 1 || rotate == 3;
                EXPECT_EQ(r.right - r.left, exchanged ? 2400 : 1200);
                area.rectToScanner(&r);
                EXPECT_EQ(r, selection) << rotate << vflip << hflip;
            }
}

TEST_F(Geometry, TheExclusiveEdgesAreConvertedAsPoints)
{
    // Nothing compensates: the whole area turned once reaches one unit beyond the top.
    const CScanArea area = Area(0, 0, 1);
    RECT r{0, 0, kW, kH};
    // (0, 0) goes to (0, 10199) and (10200, 14040) to (14040, -1); a right or bottom edge is one
    // past the last pixel, and the pixel rule takes it at face value.
    area.rectToDisplay(&r);
    EXPECT_EQ(r, (RECT{0, -1, kH, kW - 1}));
}

TEST_F(Geometry, ASmallSelectionGrowsAroundItsCentre)
{
    const CScanArea area = Area(0, 0, 0); // smallest selection 600 x 600
    RECT r{950, 5000, 1050, 5000};        // 100 wide, centre 1000; empty height, centre 5000
    area.clampSelection(&r);
    EXPECT_EQ(r, (RECT{700, 4700, 1300, 5300}));

    // Odd sizes: the extra unit goes to the right and bottom edge.
    scanner.areaLimits[2] = SIZE{601, 601};
    // The limits are read with the source, so the area built above still has 600; a new one is
    // needed to see 601.
    CScanArea odd;
    odd.setSource(dsFlatbed);
    RECT s{1000, 1000, 1000, 1000};
    odd.clampSelection(&s);
    EXPECT_EQ(s, (RECT{700, 700, 1301, 1301}));
}

TEST_F(Geometry, TooLargeSelectionsBecomeTheWholeArea)
{
    const CScanArea area = Area(0, 0, 0);
    RECT r{-500, 100, kW + 1, 200 + kH};
    area.clampSelection(&r);
    EXPECT_EQ(r, (RECT{0, 0, kW, kH}));
}

TEST_F(Geometry, SelectionsOutsideMoveInside)
{
    const CScanArea area = Area(0, 0, 0);
    RECT left{-50, -10, 950, 990};
    // The size of 1000 x 1000 is kept: the box moves by 50 and 10 instead of being cut at the
    // edge.
    area.clampSelection(&left);
    EXPECT_EQ(left, (RECT{0, 0, 1000, 1000}));
    RECT right{kW - 900, kH - 500, kW + 100, kH + 500};
    area.clampSelection(&right);
    EXPECT_EQ(right, (RECT{kW - 1000, kH - 1000, kW, kH}));
    RECT inside{10, 20, 5000, 6000};
    area.clampSelection(&inside);
    EXPECT_EQ(inside, (RECT{10, 20, 5000, 6000}));
}

TEST_F(Geometry, BeforeAnyLimitsEverySelectionIsEmptyAtZero)
{
    // The largest size is zero here, so the inputs collapse to nothing, including reversed edges
    // and a width of 4294967295, which a LONG cannot hold.
    const CScanArea area;
    for (RECT r : {RECT{0, 0, 1200, 1200}, RECT{-50, -50, 10, 10}, RECT{500, 600, 100, 50},
                   RECT{LONG_MIN, LONG_MIN, LONG_MAX, LONG_MAX}, RECT{LONG_MAX, 7, LONG_MAX, 9}})
    {
        area.clampSelection(&r);
        EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
    }
}

TEST_F(Geometry, ExtremeStoredValuesClampIntoTheArea)
{
    const CScanArea area = Area(0, 0, 0);
    for (RECT r : {RECT{LONG_MIN, LONG_MIN, LONG_MAX, LONG_MAX}, RECT{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN},
                   RECT{LONG_MAX - 1, LONG_MIN + 1, LONG_MAX, LONG_MIN + 2}, RECT{5, 5, 4, 4}})
    {
        // Only the promises are checked, not the exact place: ordered edges, inside the area, at
        // least 600 each way. Even {5, 5, 4, 4}, one unit inside out, has to grow to that.
        area.clampSelection(&r);
        EXPECT_GE(r.left, 0);
        EXPECT_LE(r.left, r.right);
        EXPECT_LE(r.right, kW);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.top, r.bottom);
        EXPECT_LE(r.bottom, kH);
        EXPECT_GE(r.right - r.left, 600);
        EXPECT_GE(r.bottom - r.top, 600);
    }
}

TEST_F(Geometry, SelectionFromTheDisplayIsConvertedThenClamped)
{
    const CScanArea area = Area(0, 0, 2);
    RECT out;
    const RECT display{0, 0, 100, 100}; // a small box at the displayed top-left
    // The box turns into {10099, 13939, 10199, 14039}, grows around its centre to x 9849 to 10449,
    // and slides back to end at 10200. Clamping before converting would work on the wrong corner.
    area.selectionFromDisplay(&out, &display);
    // Turned by half: the scanner's bottom-right corner, then grown to 600 and moved inside.
    EXPECT_EQ(out, (RECT{kW - 600, kH - 600, kW, kH}));
}

TEST_F(Geometry, AnA4OnTheFeederIsCentredAcrossTheWidth)
{
    const CScanArea area = Area(0, 0, 0, dsAdf); // 10200 x 16800, W < H
    RECT out;
    // 10200 - 9921 leaves 279 units, an odd number: 140 go to the left and 139 to the right.
    area.placeSelection(&out, &kA4, nullptr, true);
    EXPECT_EQ(out, (RECT{140, 0, 10061, kA4.cy}));
}

TEST_F(Geometry, AWideFeederCentresDownwards)
{
    // Wider than high, so the free space is split on the height: (10200 - 9000) / 2 = 600.
    scanner.areaLimits[1] = SIZE{16800, 10200};
    const CScanArea area = Area(0, 0, 0, dsAdf);
    const SIZE size{9000, 9000};
    RECT out;
    area.placeSelection(&out, &size, nullptr, true);
    EXPECT_EQ(out, (RECT{0, 600, 9000, 9600}));
}

TEST_F(Geometry, TheFlatbedPlacesAtTheOrigin)
{
    const CScanArea area = Area(0, 0, 0);
    RECT out;
    area.placeSelection(&out, &kA4, nullptr, true);
    EXPECT_EQ(out, (RECT{0, 0, kA4.cx, kA4.cy}));
}

TEST_F(Geometry, ARightAlignedDevicePlacesAtTheRightEdge)
{
    scanner.flags[ptRightAligned] = 1;
    const CScanArea flatbed = Area(0, 0, 0);
    const SIZE size{6000, 8000};
    RECT out;
    flatbed.placeSelection(&out, &size, nullptr, true);
    EXPECT_EQ(out, (RECT{kW - 6000, 0, kW, 8000}));

    // Centred and right-aligned: the centred place mirrored, the same place for a centred one.
    const CScanArea feeder = Area(0, 0, 0, dsAdf);
    // Mirroring the edges 140 and 10061 gives 10200 - 10061 = 139 and 10200 - 140 = 10060; the odd
    // unit changes sides. At 4000 wide both margins are 3100, so the mirror changes nothing.
    feeder.placeSelection(&out, &kA4, nullptr, true);
    EXPECT_EQ(out, (RECT{139, 0, 10060, kA4.cy}));
    const SIZE narrow{4000, 4000};
    feeder.placeSelection(&out, &narrow, nullptr, true);
    EXPECT_EQ(out, (RECT{3100, 0, 7100, 4000}));
}

TEST_F(Geometry, PlacingInRotatedViewExchangesTheSize)
{
    const CScanArea area = Area(0, 0, 1);
    const SIZE display{8000, 6000}; // as the user sees it: landscape
    RECT out;
    // The size is given as seen, 8000 x 6000, and is exchanged to 6000 x 8000 before it is placed
    // in scanner coordinates.
    area.placeSelection(&out, &display, nullptr, true);
    EXPECT_EQ(out, (RECT{0, 0, 6000, 8000}));
    RECT shown = out;
    area.rectToDisplay(&shown);
    EXPECT_EQ(shown.right - shown.left, 8000);
    EXPECT_EQ(shown.bottom - shown.top, 6000);
}

TEST_F(Geometry, OutsideTheStandardPlaceTheCurrentEdgesStay)
{
    const RECT current{1000, 2000, 5000, 7000};
    const SIZE size{2000, 3000};
    RECT out;
    const CScanArea area = Area(0, 0, 0);
    // Only the size changes: left and top stay at 1000 and 2000. On a right-aligned device the
    // right edge 5000 is the fixed one, so left becomes 5000 - 2000 = 3000.
    area.placeSelection(&out, &size, &current, false);
    EXPECT_EQ(out, (RECT{1000, 2000, 3000, 5000}));

    scanner.flags[ptRightAligned] = 1;
    const CScanArea right = Area(0, 0, 0);
    right.placeSelection(&out, &size, &current, false);
    EXPECT_EQ(out, (RECT{3000, 2000, 5000, 5000}));

    // `current` may be the output, and the result is clamped.
    RECT inPlace{9000, 13000, 9500, 13500};
    // `area` was updated before the flag was set and still keeps the left edge. 9000 + 2000 and
    // 13000 + 3000 both pass the limits, so the result slides back to 8200 and 11040. The current
    // edges must be read before the output is written.
    area.placeSelection(&inPlace, &size, &inPlace, false);
    EXPECT_EQ(inPlace, (RECT{kW - 2000, kH - 3000, kW, kH}));
}

TEST_F(Geometry, ZeroSizesArePlacedAsTheSmallestSelection)
{
    const CScanArea area = Area(0, 0, 0);
    const SIZE zero{0, 0};
    RECT out;
    area.placeSelection(&out, &zero, nullptr, true);
    EXPECT_EQ(out, (RECT{0, 0, 600, 600}));
    const CScanArea empty;
    empty.placeSelection(&out, &kA4, nullptr, true);
    EXPECT_EQ(out, (RECT{0, 0, 0, 0}));
}

TEST_F(Geometry, ASizeBeyondTheAreaIsPlacedAsTheWholeArea)
{
    // Edges that do not fit 32 bits are clamped as computed, not after wrapping.
    struct Case
    {
        const char* name;
        bool rightAligned;
        uint32_t source;
        bool standardPlace;
        LONG height; // of the source's largest area
    };
    const Case cases[] = {
        {"flatbed, current place", false, dsFlatbed, false, kH},
        {"flatbed, standard place", false, dsFlatbed, true, kH},
        {"feeder, centred", false, dsAdf, true, 16800},
        {"right-aligned, current place", true, dsFlatbed, false, kH},
        {"right-aligned feeder, centred", true, dsAdf, true, 16800},
    };
    const RECT current{1000, 2000, 5000, 7000};
    // 2000 + (LONG_MAX - 1000) is 1000 beyond a 32-bit edge; wrapped, it would be negative and
    // look like a reversed rectangle rather than one too large.
    for (const SIZE size : {SIZE{LONG_MAX, LONG_MAX}, SIZE{kW + 1, LONG_MAX - 1000}})
        for (const Case& c : cases)
        {
            scanner.flags[ptRightAligned] = c.rightAligned ? 1 : 0;
            const CScanArea area = Area(0, 0, 0, c.source);
            RECT out;
            area.placeSelection(&out, &size, &current, c.standardPlace);
            EXPECT_EQ(out, (RECT{0, 0, kW, c.height})) << c.name << " " << size.cy;
        }
}

TEST_F(Geometry, AnUnclampedSelectionChangesSourceWithoutWrapping)
{
    UseNarrowerRightAlignedFlatbed();
    RegisterA4Paper();
    CScanArea area = Area(0, 0, 0, dsAdf);
    // Wider than 32 bits can count: no paper, and shifted by the difference it is still
    // wider than the flatbed.
    RECT wide{LONG_MIN, 0, LONG_MAX, 100};
    // The width is 4294967295, which no SIZE can carry, so the lookup is not asked at all. The
    // height of 100 grows to 600 around 50 and then slides to start at 0.
    area.changeSource(dsFlatbed, &wide);
    EXPECT_EQ(wide, (RECT{0, 0, kNarrowW, 600}));
    EXPECT_EQ(papers.asked, 0);
}

TEST_F(Geometry, ARightAlignedDeviceKeepsTheRightMarginAcrossSources)
{
    UseNarrowerRightAlignedFlatbed();
    CScanArea area = Area(0, 0, 0, dsAdf);
    RECT user{5000, 100, 9000, 4000};
    // The distance to the right edge is what stays: 10200 - 9000 = 1200 before and 9924 - 8724 =
    // 1200 after.
    area.changeSource(dsFlatbed, &user);
    EXPECT_EQ(user, (RECT{5000 - 276, 100, 9000 - 276, 4000}));
    area.changeSource(dsAdf, &user);
    EXPECT_EQ(user, (RECT{5000, 100, 9000, 4000}));
}

TEST_F(Geometry, APaperAtItsStandardPlaceIsPlacedAnew)
{
    UseNarrowerRightAlignedFlatbed();
    RegisterA4Paper();

    CScanArea area = Area(0, 0, 0, dsAdf);
    RECT a4;
    area.placeSelection(&a4, &kA4, nullptr, true);
    ASSERT_EQ(a4, (RECT{139, 0, 10060, kA4.cy}));
    // A shift would give 139 - 276 = -137 and, once clamped, a left edge of 0; placing anew gives
    // 9924 - 9921 = 3. The call also leaves the area on the flatbed, from which the next change
    // starts.
    area.changeSource(dsFlatbed, &a4);
    // The flatbed's standard place of A4 at the right edge, not shifted by the difference.
    EXPECT_EQ(a4, (RECT{kNarrowW - kA4.cx, 0, kNarrowW, kA4.cy}));
    EXPECT_GT(papers.asked, 0);

    // The same paper away from its standard place is a user's selection: shifted.
    RECT moved{1, 0, 1 + kA4.cx, kA4.cy};
    // The flatbed's standard left edge for A4 is 3, so 1 is two units off, and the size alone does
    // not make it a placed paper.
    area.changeSource(dsAdf, &moved);
    EXPECT_EQ(moved, (RECT{1 + 276, 0, 1 + 276 + kA4.cx, kA4.cy}));
}

TEST_F(Geometry, WithoutAPaperManagerNoSelectionIsAPaper)
{
    UseNarrowerRightAlignedFlatbed();
    CScanArea area = Area(0, 0, 0, dsAdf);
    RECT a4;
    area.placeSelection(&a4, &kA4, nullptr, true);
    area.changeSource(dsFlatbed, &a4);
    // Shifted left by 276 to -137, then clamped inside the flatbed.
    EXPECT_EQ(a4, (RECT{0, 0, kA4.cx, kA4.cy}));
}

TEST_F(Geometry, ChangingSourceClampsToTheNewLimits)
{
    CScanArea area = Area(0, 0, 0, dsAdf);
    RECT long_page{0, 10000, 8000, 16000};
    // 6000 high and ending at 16000, the selection moves up to end at 14040 without being
    // shortened. Nothing shifts sideways, since both sources are 10200 wide.
    area.changeSource(dsFlatbed, &long_page);
    EXPECT_EQ(long_page, (RECT{0, kH - 6000, 8000, kH}));
    EXPECT_FALSE(area.centred());
    EXPECT_EQ(area.getMaxSize(false).cy, kH);
}
} // namespace
