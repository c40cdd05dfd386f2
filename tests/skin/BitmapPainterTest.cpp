// The bitmap painter on memory DCs: nine-slice geometry, clipping, keyed copies, layouts
// and the update-region and clip tests.
#include "BitmapPainter.h"
#include "SkinCache.h"
#include "SkinTestSupport.h"

#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using skintest::Canvas;
using skintest::Where;

constexpr COLORREF kUntouched = RGB(1, 2, 3);

// Where a nine-slice paint takes the destination pixel (x, y) from, read off the picture:
// the corners and the left and right columns as they are, the middle of the frame
// repeated across; rows: the top border, the middle once, then bands of the last rows
// above the bottom border (b rows, 5 without a border), the bottom border last.
POINT NineSliceSource(const RECT& t, int b, int frameWidth, int height, int frame, int x, int y)
{
    const int midW = frameWidth - 2 * b;
    const int midH = height - 2 * b;
    int sx;
    if (x >= t.right - b)
        sx = frameWidth - b + (x - (t.right - b));
    else if (x < t.left + b)
        sx = x - t.left;
    else
        sx = b + (x - t.left - b) % midW;
    int sy;
    if (y >= t.bottom - b)
        sy = height - b + (y - (t.bottom - b));
    else if (y < t.top + b)
        sy = y - t.top;
    else if (y < t.top + b + midH)
        sy = b + (y - t.top - b);
    else {
        const int step = b != 0 ? b : 5;
        const int bandTop = t.top + b + midH + (y - t.top - b - midH) / step * step;
        const int h = std::min<int>(step, t.bottom - b - bandTop);
        sy = height - b - h + (y - bandTop);
    }
    return POINT{frame * frameWidth + sx, sy};
}

struct TiledCase {
    const char* name;
    int frameWidth, height, frames, frame, border;
    RECT target;
};

class DrawTiledGeometry : public ::testing::TestWithParam<TiledCase> {};

TEST_P(DrawTiledGeometry, EveryPixelComesFromItsPieceAndNothingOutsideTheTargetChanges)
{
    const TiledCase& c = GetParam();
    CBitmap bitmap(skintest::MakeBitmap(c.frameWidth * c.frames, c.height,
                                        [](int x, int y) { return Where(x, y, 77); }));
    Canvas canvas(c.target.right + 4, c.target.bottom + 4);
    CBitmapPainter(canvas.dc(), bitmap).DrawTiled(c.target, c.border, nullptr, c.frame, c.frames);

    int wrong = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            COLORREF expected = kUntouched;
            if (::PtInRect(&c.target, POINT{x, y})) {
                POINT s = NineSliceSource(c.target, c.border, c.frameWidth, c.height, c.frame, x, y);
                expected = Where(s.x, s.y, 77);
            }
            if (canvas.At(x, y) != expected && wrong++ < 5)
                ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") is " << std::hex << canvas.At(x, y)
                              << ", wanted " << expected;
        }
    EXPECT_EQ(wrong, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTiledGeometry,
    ::testing::Values(
        // A push button frame (30 x 25) over 120 x 25: the 26-pixel middle four and a half times.
        TiledCase{"button", 30, 25, 4, 1, 2, {3, 2, 123, 27}},
        // Border 0: no corners, no side columns; below the picture, bands of its last 5 rows.
        TiledCase{"border0_tall", 16, 12, 1, 0, 0, {0, 0, 40, 39}},
        // Taller and wider than the frame with a border: repeated last rows above the bottom.
        TiledCase{"border3_tall", 12, 14, 2, 1, 3, {5, 1, 47, 60}},
        // Narrower than two borders: overlapping corners and side pieces, no tiled rows.
        TiledCase{"narrow", 20, 20, 1, 0, 6, {4, 4, 13, 30}},
        // Shorter than the middle: only its top part, no repeated bands.
        TiledCase{"short", 20, 30, 1, 0, 4, {2, 2, 50, 20}},
        // Shorter than two borders: top and bottom rows overlap.
        TiledCase{"flat", 20, 20, 3, 2, 5, {0, 3, 33, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawTiled, PiecesOutsideTheClipAreSkippedAndAMissedClipPaintsNothing)
{
    CBitmap bitmap(skintest::MakeBitmap(30, 25, [](int x, int y) { return Where(x, y, 5); }));
    Canvas canvas(200, 100);
    const RECT target = {0, 0, 200, 100};

    const RECT missed = {300, 300, 310, 310};
    CBitmapPainter(canvas.dc(), bitmap).DrawTiled(target, 2, &missed, 0, 1);
    for (int y = 0; y < 100; y += 3)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ(canvas.At(x, y), kUntouched) << x << ", " << y;

    // A clip in the middle: the pieces under it are painted, the far corners are not.
    const RECT clip = {100, 50, 104, 53};
    CBitmapPainter(canvas.dc(), bitmap).DrawTiled(target, 2, &clip, 0, 1);
    for (int y = clip.top; y < clip.bottom; ++y)
        for (int x = clip.left; x < clip.right; ++x) {
            POINT s = NineSliceSource(target, 2, 30, 25, 0, x, y);
            EXPECT_EQ(canvas.At(x, y), Where(s.x, s.y, 5)) << x << ", " << y;
        }
    EXPECT_EQ(canvas.At(0, 0), kUntouched);
    EXPECT_EQ(canvas.At(199, 99), kUntouched);
    EXPECT_EQ(canvas.At(1, 60), kUntouched);
}

TEST(DrawTiled, AFrameTooSmallForItsBorderOrNoBitmapPaintsWhatFitsAndReturns)
{
    // 8 x 8 frames with border 6 would leave a middle of -4 columns: the border shrinks
    // to what the frame holds and the whole target is still covered from the frame.
    CBitmap bitmap(skintest::MakeBitmap(16, 8, [](int x, int y) { return Where(x, y, 9); }));
    Canvas canvas(64, 40);
    const RECT target = {2, 2, 60, 36};
    CBitmapPainter(canvas.dc(), bitmap).DrawTiled(target, 6, nullptr, 1, 2);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            COLORREF pixel = canvas.At(x, y);
            if (::PtInRect(&target, POINT{x, y})) {
                ASSERT_EQ(GetBValue(pixel), 9) << x << ", " << y;
                ASSERT_GE(GetRValue(pixel), 8) << "from frame 1 only, at " << x << ", " << y;
            } else {
                ASSERT_EQ(pixel, kUntouched) << x << ", " << y;
            }
        }

    // No bitmap, no frames, a frame that does not exist, an empty or inverted target.
    Canvas untouched(40, 40);
    CBitmapPainter(untouched.dc(), nullptr).DrawTiled(target, 2, nullptr, 0, 1);
    CBitmapPainter(untouched.dc(), bitmap).DrawTiled({0, 0, 30, 30}, 2, nullptr, 0, 0);
    CBitmapPainter(untouched.dc(), bitmap).DrawTiled({0, 0, 30, 30}, 2, nullptr, 2, 2);
    CBitmapPainter(untouched.dc(), bitmap).DrawTiled({0, 0, 30, 30}, 2, nullptr, -1, 2);
    CBitmapPainter(untouched.dc(), bitmap).DrawTiled({30, 30, 0, 0}, 2, nullptr, 0, 1);
    CBitmap zero(skintest::MakeBitmap(1, 1, [](int, int) { return RGB(200, 0, 0); }));
    CBitmapPainter(untouched.dc(), zero).DrawTiled({0, 0, 30, 30}, 2, nullptr, 0, 4); // frame width 0
    for (int y = 0; y < 40; y += 2)
        for (int x = 0; x < 40; x += 2)
            ASSERT_EQ(untouched.At(x, y), kUntouched) << x << ", " << y;
}

// Frame 0 keyed on green, frame 1 on magenta, and frame 1 holds green pixels that must stay.
CBitmap KeyedFixture()
{
    return CBitmap(skintest::MakeBitmap(16, 8, [](int x, int y) {
        bool frame1 = x >= 8;
        int fx = x % 8;
        if (fx < 2 || y < 2 || fx == 7 || y == 7)
            return frame1 ? RGB(255, 0, 255) : RGB(0, 255, 0);
        if (frame1 && fx == 4)
            return RGB(0, 255, 0);
        return Where(x, y, 40);
    }));
}

TEST(DrawTransparent, LeavesOutOnlyTheKeyOfTheFrameBeingDrawnAndKeepsTheSource)
{
    CBitmap bitmap = KeyedFixture();
    const std::vector<COLORREF> before = skintest::Pixels(bitmap);
    const std::vector<COLORREF> source = before;
    for (int frame = 0; frame < 2; ++frame) {
        const COLORREF key = frame == 0 ? RGB(0, 255, 0) : RGB(255, 0, 255);
        for (int pass = 0; pass < 2; ++pass) { // the same loaded bitmap twice: the same picture
            Canvas canvas(20, 12, RGB(10, 20, 30));
            CBitmapPainter(canvas.dc(), bitmap).DrawTransparent(3, 2, 8, 8, frame * 8, 0);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    COLORREF s = source[y * 16 + frame * 8 + x];
                    COLORREF expected = s == key ? RGB(10, 20, 30) : s;
                    ASSERT_EQ(canvas.At(3 + x, 2 + y), expected)
                        << "frame " << frame << " pass " << pass << " at " << x << ", " << y;
                }
            EXPECT_EQ(canvas.At(2, 2), RGB(10, 20, 30));
            EXPECT_EQ(canvas.At(11, 9), RGB(10, 20, 30));
        }
    }
    EXPECT_EQ(skintest::Pixels(bitmap), before) << "the source bitmap changed";
}

TEST(DrawTransparent, TheToolButtonSkinShowsItsButtonAndLeavesItsKeyOut)
{
    CBitmap bitmap;
    ASSERT_NE(bitmap.LoadBitmap(297), nullptr);
    const std::vector<COLORREF> source = skintest::Pixels(bitmap);
    const CSize size = bitmap.GetSize();
    const int fw = size.cx / 4;
    for (int frame = 0; frame < 4; ++frame) {
        Canvas canvas(fw, size.cy, RGB(0, 200, 0));
        CBitmapPainter(canvas.dc(), bitmap).DrawTransparent(0, 0, fw, size.cy, frame * fw, 0);
        const COLORREF key = source[frame * fw];
        int shown = 0;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < fw; ++x) {
                COLORREF s = source[y * size.cx + frame * fw + x];
                ASSERT_EQ(canvas.At(x, y), s == key ? RGB(0, 200, 0) : s) << frame << ": " << x << ", " << y;
                shown += s != key;
            }
        EXPECT_GT(shown, fw * size.cy / 2) << "frame " << frame << " is mostly key";
    }
}

// A shared skin bitmap keeps what a keyed copy is made of after its first paint: the same
// pixels as a privately loaded copy of the same bitmap, left to right and mirrored, and no
// new GDI object at later paints.
TEST(DrawTransparent, ASharedSkinPaintsAsAPrivateCopyAndKeepsWhatItMade)
{
    HBITMAP shared = SharedSkinBitmap(297, ::GetModuleHandleA(nullptr));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(IsSharedSkinBitmap(shared));
    CBitmap own;
    ASSERT_NE(own.LoadBitmap(297), nullptr);
    EXPECT_FALSE(IsSharedSkinBitmap(own));
    const CSize size = own.GetSize();
    const int fw = size.cx / 4;
    auto paint = [&](HBITMAP bitmap, int frame, DWORD layout) {
        Canvas canvas(fw + 6, size.cy + 4, RGB(0, 200, 0));
        SetDCLayout(canvas.dc(), layout);
        CBitmapPainter(canvas.dc(), bitmap).DrawTransparent(3, 2, fw, size.cy, frame * fw, 0);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < size.cy + 4; ++y)
            for (int x = 0; x < fw + 6; ++x)
                pixels.push_back(canvas.At(x, y));
        return pixels;
    };
    for (const DWORD layout : {DWORD(0), DWORD(LAYOUT_RTL)})
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_EQ(paint(shared, frame, layout), paint(own, frame, layout)) << "frame " << frame << " layout " << layout;
    const int objects = wtltest::CountGdiObjects();
    for (int i = 0; i < 50; ++i)
        paint(shared, i % 4, i % 2 ? LAYOUT_RTL : 0);
    EXPECT_EQ(wtltest::CountGdiObjects(), objects);
}

// A picture whose left half is red and right half blue, drawn into a right-to-left DC: it
// lands mirrored in place but reads left to right.
TEST(DrawAndDrawTransparent, DoNotMirrorThePictureInARightToLeftDestination)
{
    CBitmap bitmap(skintest::MakeBitmap(10, 4, [](int x, int y) {
        if (y == 0 && x == 0)
            return RGB(255, 0, 255);
        return x < 5 ? RGB(200, 0, 0) : RGB(0, 0, 200);
    }));
    for (bool transparent : {false, true}) {
        Canvas canvas(50, 10, RGB(0, 90, 0));
        ASSERT_EQ(SetDCLayout(canvas.dc(), LAYOUT_RTL), 0u);
        CBitmapPainter painter(canvas.dc(), bitmap);
        if (transparent)
            painter.DrawTransparent(5, 2, 10, 4, 0, 0);
        else
            painter.Draw(5, 2, 10, 4, 0, 0);
        EXPECT_EQ(GetDCLayout(canvas.dc()), static_cast<DWORD>(LAYOUT_RTL)) << "the destination's layout stays";
        // Logical x 5..14 of a 50-pixel right-to-left DC is device x 35..44 (Wine puts an
        // unmirrored copy one pixel further left): the picture reads left to right there.
        int first = -1, last = -1;
        for (int x = 0; x < 50; ++x)
            if (canvas.At(x, 3) != RGB(0, 90, 0)) {
                first = first < 0 ? x : first;
                last = x;
            }
        ASSERT_GE(first, 34) << "transparent " << transparent;
        EXPECT_LE(last, 44);
        EXPECT_EQ(last - first, 9);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(canvas.At(first + i, 3), i < 5 ? RGB(200, 0, 0) : RGB(0, 0, 200)) << i;
        EXPECT_EQ(canvas.At(first, 2), transparent ? RGB(0, 90, 0) : RGB(255, 0, 255)) << "the corner is at the left";
    }
}

TEST(DrawTiled, CopiesIntoTheMirroredPlaceOfARightToLeftDestinationAndLeavesItsLayout)
{
    CBitmap bitmap(skintest::MakeBitmap(12, 6, [](int x, int y) { return Where(x * 10, y * 10, 3); }));
    Canvas canvas(40, 10);
    ASSERT_EQ(SetDCLayout(canvas.dc(), LAYOUT_RTL), 0u);
    CBitmapPainter(canvas.dc(), bitmap).DrawTiled({2, 1, 14, 7}, 0, nullptr, 0, 1);
    EXPECT_EQ(GetDCLayout(canvas.dc()), static_cast<DWORD>(LAYOUT_RTL));
    // Logical 2..13 is device 26..37; nothing else is touched.
    for (int x = 26; x < 38; ++x)
        EXPECT_NE(canvas.At(x, 3), kUntouched) << x;
    EXPECT_EQ(canvas.At(25, 3), kUntouched);
    EXPECT_EQ(canvas.At(38, 3), kUntouched);
}

TEST(DCLayout, IsReadAndSetThroughGdiAtRunTime)
{
    Canvas canvas(4, 4);
    EXPECT_EQ(GetDCLayout(canvas.dc()), 0u);
    EXPECT_EQ(SetDCLayout(canvas.dc(), LAYOUT_RTL), 0u);
    EXPECT_EQ(GetDCLayout(canvas.dc()), static_cast<DWORD>(LAYOUT_RTL));
    EXPECT_EQ(SetDCLayout(canvas.dc(), 0), static_cast<DWORD>(LAYOUT_RTL));
    EXPECT_EQ(GetDCLayout(canvas.dc()), 0u);
}

struct RegionCase {
    const char* name;
    RECT region; // empty: the handle 1
    int x, y, w, h;
    bool withOffset;
    POINT offset;
    int mirrorWidth;
    BOOL expected;
};

TEST(RectInUpdateRegion, Cases)
{
    const RegionCase cases[] = {
        {"whole window: far away", {}, 5000, 5000, 1, 1, false, {}, 0, TRUE},
        {"whole window: empty rect", {}, 0, 0, 0, 0, false, {}, 0, TRUE},
        {"inside", {0, 0, 50, 50}, 10, 10, 5, 5, false, {}, 0, TRUE},
        {"beside", {0, 0, 50, 50}, 50, 10, 5, 5, false, {}, 0, FALSE},
        {"mirrored into the region", {70, 0, 90, 10}, 10, 0, 20, 10, false, {}, 100, TRUE},
        {"mirrored out of the region", {10, 0, 30, 10}, 10, 0, 20, 10, false, {}, 100, FALSE},
        {"moved into the region", {110, 120, 130, 140}, 10, 20, 20, 20, true, {100, 100}, 0, TRUE},
        {"not moved: outside", {110, 120, 130, 140}, 10, 20, 20, 20, false, {}, 0, FALSE},
        {"mirrored, then moved", {170, 100, 190, 110}, 10, 0, 20, 10, true, {100, 100}, 100, TRUE},
    };
    for (const RegionCase& c : cases) {
        CRgn region;
        HRGN handle = reinterpret_cast<HRGN>(1);
        if (!::IsRectEmpty(&c.region)) {
            region.CreateRectRgnIndirect(&c.region);
            handle = region;
        }
        EXPECT_EQ(RectInUpdateRegion(handle, c.x, c.y, c.w, c.h, c.withOffset ? &c.offset : nullptr, c.mirrorWidth),
                  c.expected)
            << c.name;
    }
}

TEST(RectTouchesClip, Cases)
{
    const RECT clip = {10, 10, 20, 20};
    struct {
        const RECT* clip;
        int x, y, w, h;
        BOOL expected;
    } cases[] = {
        {nullptr, -5, -5, 1, 1, TRUE}, {&clip, 15, 15, 1, 1, TRUE}, {&clip, 0, 0, 11, 11, TRUE},
        {&clip, 0, 0, 10, 10, FALSE},  {&clip, 20, 10, 5, 5, FALSE}, {&clip, 12, 12, 0, 5, FALSE},
        {&clip, 5, 5, 30, 30, TRUE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RectTouchesClip(c.clip, c.x, c.y, c.w, c.h), c.expected) << c.x << ", " << c.y << ", " << c.w;
}

TEST(CopyBitmapFrame, CopiesOneFrameAndRefusesMissingOnes)
{
    CBitmap bitmap(skintest::MakeBitmap(12, 3, [](int x, int y) { return Where(x, y, 1); }));
    Canvas canvas(1, 1);
    CBitmap frame(CopyBitmapFrame(canvas.dc(), bitmap, 2, 3));
    ASSERT_FALSE(frame.IsNull());
    EXPECT_EQ(frame.GetSize(), CSize(4, 3));
    std::vector<COLORREF> pixels = skintest::Pixels(frame);
    EXPECT_EQ(pixels[0], Where(8, 0, 1));
    EXPECT_EQ(pixels[11], Where(11, 2, 1));
    EXPECT_EQ(CopyBitmapFrame(canvas.dc(), bitmap, 3, 3), nullptr);
    EXPECT_EQ(CopyBitmapFrame(canvas.dc(), bitmap, 0, 0), nullptr);
    EXPECT_EQ(CopyBitmapFrame(canvas.dc(), nullptr, 0, 1), nullptr);
}

TEST(BitmapPainter, ReleasesEverythingItCreatesOverAThousandPaints)
{
    CBitmap skin;
    ASSERT_NE(skin.LoadBitmap(278), nullptr);
    CBitmap keyed;
    ASSERT_NE(keyed.LoadBitmap(297), nullptr);
    Canvas canvas(200, 60);
    const RECT target = {0, 0, 200, 60};
    const RECT clip = {20, 10, 90, 40};
    auto paint = [&](int i) {
        CBitmapPainter painter(canvas.dc(), skin);
        painter.DrawTiled(target, 2, (i & 1) ? &clip : nullptr, i % 4, 4);
        CBitmapPainter(canvas.dc(), keyed).DrawTransparent(i % 50, 5, 36, 37, (i % 4) * 36, 0);
        CBitmapPainter(canvas.dc(), keyed).Draw(i % 50, 5, 36, 37, 0, 0);
        CBitmap frame(CopyBitmapFrame(canvas.dc(), skin, i % 4, 4));
    };
    for (int i = 0; i < 20; ++i)
        paint(i);
    const int before = wtltest::CountGdiObjects();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 1000; ++i)
        paint(i);
    EXPECT_LE(wtltest::CountGdiObjects(), before);
}

} // namespace
