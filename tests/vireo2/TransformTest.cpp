#include "VIREO2.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{

using TransformFn = uint32_t (*)(uint32_t, uint32_t, uint32_t, const uint8_t*, uint8_t*);

struct TransformCase
{
    const char* name;
    TransformFn fn;
    bool swapsSides;
    // Where the source pixel (x, y) of a 3 x 2 image lands.
    Px (*expected)(const TestImage& src, uint32_t x, uint32_t y);
};

// A 3 x 2 image, A B C over D E F:
//   Rotate90 (anticlockwise)  C F / B E / A D
//   Rotate270 (clockwise)     D A / E B / F C
//   Rotate180                 F E D / C B A
//   VerticalFlip (columns)    C B A / F E D
//   HorizontalFlip (rows)     D E F / A B C
const TransformCase kTransforms[] = {
    {"Rotate90", CImageTransform::Rotate90, true,
     [](const TestImage& s, uint32_t x, uint32_t y) { return s.at(s.width - 1 - y, x); }},
    {"Rotate270", CImageTransform::Rotate270, true,
     [](const TestImage& s, uint32_t x, uint32_t y) { return s.at(y, s.height - 1 - x); }},
    {"Rotate180", CImageTransform::Rotate180, false,
     [](const TestImage& s, uint32_t x, uint32_t y) { return s.at(s.width - 1 - x, s.height - 1 - y); }},
    {"VerticalFlip", CImageTransform::VerticalFlip, false,
     [](const TestImage& s, uint32_t x, uint32_t y) { return s.at(s.width - 1 - x, y); }},
    {"HorizontalFlip", CImageTransform::HorizontalFlip, false,
     [](const TestImage& s, uint32_t x, uint32_t y) { return s.at(x, s.height - 1 - y); }},
};

TEST(ImageTransform, ThreeByTwoImageLandsWhereTheGeometryPutsIt)
{
    const Px A{1, 0, 0}, B{2, 0, 0}, C{3, 0, 0}, D{4, 0, 0}, E{5, 0, 0}, F{6, 0, 0};
    const Px grid[2][3] = {{A, B, C}, {D, E, F}};
    const TestImage src(3, 2, [&](uint32_t x, uint32_t y) { return grid[y][x]; });

    TestImage quarter(2, 3, grey(0));
    ASSERT_EQ(CImageTransform::Rotate90(3, 2, 24, src.data(), quarter.data()), 18u);
    const Px left[3][2] = {{C, F}, {B, E}, {A, D}};
    TestImage other(2, 3, grey(0));
    ASSERT_EQ(CImageTransform::Rotate270(3, 2, 24, src.data(), other.data()), 18u);
    const Px right[3][2] = {{D, A}, {E, B}, {F, C}};
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 2; ++x)
        {
            EXPECT_EQ(quarter.at(x, y), left[y][x]) << x << "," << y;
            EXPECT_EQ(other.at(x, y), right[y][x]) << x << "," << y;
        }

    TestImage mirrored(3, 2, grey(0));
    ASSERT_EQ(CImageTransform::VerticalFlip(3, 2, 24, src.data(), mirrored.data()), 18u);
    EXPECT_EQ(mirrored.at(0, 0), C);
    EXPECT_EQ(mirrored.at(2, 1), D);
    ASSERT_EQ(CImageTransform::HorizontalFlip(3, 2, 24, src.data(), mirrored.data()), 18u);
    EXPECT_EQ(mirrored.at(0, 0), D);
    EXPECT_EQ(mirrored.at(2, 1), C);
}

// Sizes that exercise the tiled quarter turns and the four-pixel row reversal.
TEST(ImageTransform, EveryTransformMovesEveryPixelOfOddSizes)
{
    for (const auto& t : kTransforms)
        for (auto [w, h] : {std::pair{1u, 1u}, {7u, 5u}, {67u, 130u}, {129u, 3u}})
        {
            const TestImage src(w, h, numbered);
            const uint32_t dw = t.swapsSides ? h : w, dh = t.swapsSides ? w : h;
            TestImage dst(dw, dh, grey(0));
            ASSERT_EQ(t.fn(w, h, 24, src.data(), dst.data()), w * h * 3) << t.name;
            for (uint32_t y = 0; y < dh; ++y)
                for (uint32_t x = 0; x < dw; ++x)
                    ASSERT_EQ(dst.at(x, y), t.expected(src, x, y)) << t.name << " " << w << "x" << h << " at " << x
                                                                   << "," << y;
        }
}

TEST(ImageTransform, RefusesBadArguments)
{
    TestImage src(4, 4, numbered), dst(4, 4, grey(0));
    const TestImage before = dst;
    for (const auto& t : kTransforms)
    {
        EXPECT_EQ(t.fn(4, 4, 24, nullptr, dst.data()), VIREO_FAILED) << t.name;
        EXPECT_EQ(t.fn(4, 4, 24, src.data(), nullptr), VIREO_FAILED) << t.name;
        EXPECT_EQ(t.fn(4, 4, 32, src.data(), dst.data()), VIREO_FAILED) << t.name;
        EXPECT_EQ(t.fn(0, 4, 24, src.data(), dst.data()), VIREO_FAILED) << t.name;
        EXPECT_EQ(t.fn(4, 0, 24, src.data(), dst.data()), VIREO_FAILED) << t.name;
        EXPECT_EQ(t.fn(kVireoMaxSide + 1, 1, 24, src.data(), dst.data()), VIREO_FAILED) << t.name;
        // 60000 x 60000 x 3 is above the byte cap although each side is allowed.
        EXPECT_EQ(t.fn(60000, 60000, 24, src.data(), dst.data()), VIREO_FAILED) << t.name;
        EXPECT_EQ(t.fn(4, 4, 24, src.data(), src.data()), VIREO_FAILED) << t.name;
        EXPECT_EQ(t.fn(4, 2, 24, src.data(), src.data() + 12), VIREO_FAILED) << t.name;
    }
    EXPECT_EQ(dst.bytes, before.bytes);
}

} // namespace
