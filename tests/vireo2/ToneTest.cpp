/*
 * Checks the tone filter and the automatic settings by running small in-memory RGB images through
 * them and comparing pixels with curves worked out separately in floating point. Most filter tests
 * go through corrected(), which creates a filter for the whole image, applies it once and returns
 * the result. automatic() feeds an image to the analysis in two pieces and returns the settings,
 * and one test passes those back into corrected() to close the loop. Create has to succeed before
 * Apply, AddData or GetFilterInfo is accepted. In the settings arrays index 0 is the main curve
 * for all components and index 1 is red.
 */
#include "VIREO2.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace
{

tagECFILTERINFO neutral()
{
    // Zero is neutral for every setting except gamma, so value-initialisation does the rest and
    // only the gammas need 1.0.
    tagECFILTERINFO f{};
    for (double& g : f.gamma)
        g = 1.0;
    return f;
}

// Rows are packed without padding: a 37 pixel wide image has rows of 111 bytes.
tagECIMAGEINFO infoOf(const TestImage& image) { return {3, image.width, image.height, image.width * 3}; }

// A 256 x 1 grey ramp: pixel x has level x.
TestImage ramp() { return TestImage(256, 1, [](uint32_t x, uint32_t) { return grey(uint8_t(x)); }); }

// Uses EXPECT rather than ASSERT because gtest's fatal checks only work in functions that return
// void. The filter is local, so each call builds its curves anew.
TestImage corrected(const tagECFILTERINFO& filter, const TestImage& src)
{
    TestImage dst(src.width, src.height, grey(0));
    CExpcorrFilter f;
    const tagECIMAGEINFO info = infoOf(src);
    EXPECT_TRUE(f.Create(&filter, &info, 0, 0));
    EXPECT_EQ(f.Apply(src.height, src.data(), 0, dst.data()), src.size());
    return dst;
}

TEST(ExpcorrFilter, NeutralSettingsLeaveEveryPixelAlone)
{
    // 37 pixels make 111 bytes a row, which is not a multiple of four, so the end of each row is
    // exercised too.
    const TestImage src(37, 11, numbered);
    EXPECT_EQ(corrected(neutral(), src).bytes, src.bytes);
}

struct CurveCase
{
    const char* name;
    void (*set)(tagECFILTERINFO&);
    uint8_t (*expected)(int x);
};

// Turns a fraction of the range into a level. Clamping comes first, so callers may pass values
// outside 0 to 1: level 0 in the "levels" case gives -51 / 153 and ends at 0. Halves round away
// from zero, so 0.5 is 127.5 and becomes 128.
int curve(double t) { return int(std::lround(std::clamp(t, 0.0, 1.0) * 255.0)); }

// All cases act on the main channel. Percentages are taken of 255, the highlight from the top:
// shadow 60 is 153 and highlight 40 is 255 - 102 = 153, so both points meet. With 80 and 80 they
// cross (204 and 51) and the threshold stays at the shadow point. Shadow 100 puts it at 255, yet
// level 255 itself stays white.
const CurveCase kCurves[] = {
    // Shadow 20 % and highlight 20 % map 51..204 onto the whole range.
    {"levels", [](tagECFILTERINFO& f) { f.shadow[0] = 20, f.highlight[0] = 20; },
     [](int x) { return uint8_t(curve((x - 51.0) / 153.0)); }},
    {"gamma 2 lightens", [](tagECFILTERINFO& f) { f.gamma[0] = 2.0; },
     [](int x) { return uint8_t(curve(std::sqrt(x / 255.0))); }},
    {"invert", [](tagECFILTERINFO& f) { f.invert = 1; }, [](int x) { return uint8_t(255 - x); }},
    {"brightness 40 lifts by a fifth of the range", [](tagECFILTERINFO& f) { f.brightness[0] = 40; },
     [](int x) { return uint8_t(std::min(255, x + 51)); }},
    {"contrast -100 is flat grey", [](tagECFILTERINFO& f) { f.contrast[0] = -100; },
     [](int) { return uint8_t(128); }},
    // The shadow point meeting the highlight point becomes a threshold there.
    {"shadow at the highlight", [](tagECFILTERINFO& f) { f.shadow[0] = 60, f.highlight[0] = 40; },
     [](int x) { return uint8_t(x <= 153 ? 0 : 255); }},
    {"shadow past the highlight", [](tagECFILTERINFO& f) { f.shadow[0] = 80, f.highlight[0] = 80; },
     [](int x) { return uint8_t(x <= 204 ? 0 : 255); }},
    {"shadow 100", [](tagECFILTERINFO& f) { f.shadow[0] = 100; }, [](int x) { return uint8_t(x <= 254 ? 0 : 255); }},
};

TEST(ExpcorrFilter, GreyRampFollowsTheKnownCurve)
{
    const TestImage src = ramp();
    for (const auto& c : kCurves)
    {
        tagECFILTERINFO f = neutral();
        c.set(f);
        const TestImage out = corrected(f, src);
        // Fatal on purpose: a wrong curve stops at its first wrong level instead of reporting up
        // to 256 of them.
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(out.at(x, 0), grey(c.expected(x))) << c.name << " at level " << x;
    }
}

// Filters made one after the other, each differing from the one before in a single
// value of a single channel, each give their own curve and not the one made before.
TEST(ExpcorrFilter, EachFilterFollowsItsOwnSettingsAfterAnotherOne)
{
    const TestImage src = ramp();
    const TestImage plain = corrected(neutral(), src);
    for (int c = 0; c < 4; ++c)
    {
        // The invert change has no channel of its own and ignores the index, so it runs
        // identically in all four rounds.
        void (*const changes[])(tagECFILTERINFO&, int) = {
            [](tagECFILTERINFO& f, int i) { f.brightness[i] = 30; },
            [](tagECFILTERINFO& f, int i) { f.contrast[i] = 40; },
            [](tagECFILTERINFO& f, int i) { f.gamma[i] = 1.7; },
            [](tagECFILTERINFO& f, int i) { f.shadow[i] = 15; },
            [](tagECFILTERINFO& f, int i) { f.highlight[i] = 15; },
            [](tagECFILTERINFO& f, int) { f.invert = 1; },
        };
        for (size_t k = 0; k < std::size(changes); ++k)
        {
            tagECFILTERINFO f = neutral();
            changes[k](f, c);
            EXPECT_NE(corrected(f, src).bytes, plain.bytes) << "channel " << c << ", change " << k;
            // Going back to neutral right after the changed filter shows that nothing of the
            // changed curve is carried over.
            EXPECT_EQ(corrected(neutral(), src).bytes, plain.bytes) << "channel " << c << ", change " << k;
        }
    }
}

TEST(ExpcorrFilter, ColourChannelsAdjustOnlyTheirOwnComponent)
{
    const TestImage src = ramp();
    tagECFILTERINFO f = neutral();
    f.shadow[1] = 20; // red only
    // Inversion comes after the red levels. Shadow 20 puts red's black point at 51 and leaves 204
    // levels above it, so level 153 maps to 127.5 before inversion, one of the half steps allowed
    // for below.
    f.invert = 1;
    const TestImage out = corrected(f, src);
    for (int x = 0; x < 256; ++x)
    {
        // Levels that fall on a half step may round either way.
        EXPECT_NEAR(out.at(x, 0).r, 255 - curve((x - 51.0) / 204.0), 1) << x;
        EXPECT_EQ(out.at(x, 0).g, 255 - x);
        EXPECT_EQ(out.at(x, 0).b, 255 - x);
    }
}

TEST(ExpcorrFilter, TheMainChannelAppliesAfterTheColourChannel)
{
    const TestImage src(1, 1, Px{100, 100, 100});
    tagECFILTERINFO f = neutral();
    f.invert = 0;
    f.brightness[1] = 100; // red 100 -> 228
    f.gamma[0] = 2.0;      // then every channel through the main curve
    // The numbers tell the two orders apart. Red goes 100 to 228 and then through the square root
    // to 241; with gamma first it would be 160 and then clip at 255. Green skips the brightness
    // and ends at 160.
    const Px out = corrected(f, src).at(0, 0);
    EXPECT_EQ(out.r, curve(std::sqrt(curve(100 / 255.0 + 0.5) / 255.0)));
    EXPECT_EQ(out.g, curve(std::sqrt(100 / 255.0)));
}

TEST(ExpcorrFilter, RefusesBadImagesAndLineCounts)
{
    const tagECFILTERINFO f = neutral();
    CExpcorrFilter filter;
    // In order: four bytes per pixel, no width, no height, a row one byte short of 10 * 3, a side
    // that is too long, and an image whose 40000 rows of 120000 bytes make 4.8 billion bytes, more
    // than 32 bits can hold.
    const tagECIMAGEINFO bad[] = {{4, 10, 10, 40}, {3, 0, 10, 30}, {3, 10, 0, 30}, {3, 10, 10, 29},
                                  {3, 70000, 1, 210000}, {3, 40000, 40000, 120000}};
    for (const auto& info : bad)
        EXPECT_FALSE(filter.Create(&f, &info, 0, 0)) << info.bytesPerPixel << " " << info.width;
    tagECIMAGEINFO info{3, 2, 2, 6};
    EXPECT_FALSE(filter.Create(nullptr, &info, 0, 0));
    EXPECT_FALSE(filter.Create(&f, nullptr, 0, 0));
    uint8_t src[12] = {}, dst[12] = {};
    EXPECT_EQ(filter.Apply(2, src, 0, dst), VIREO_FAILED) << "not created";
    ASSERT_TRUE(filter.Create(&f, &info, 0, 0));
    EXPECT_EQ(filter.Apply(3, src, 0, dst), VIREO_FAILED) << "more lines than the image";
    EXPECT_EQ(filter.Apply(2, nullptr, 0, dst), VIREO_FAILED);
    // Source and destination must be different buffers; working in place is refused.
    EXPECT_EQ(filter.Apply(2, src, 0, src), VIREO_FAILED);
    EXPECT_EQ(filter.Apply(2, src, 0, dst), 12u);
}

TEST(ExpcorrFilter, PaddedRowsKeepTheirPadding)
{
    // Two pixels in rows of 8 bytes: the two padding bytes are not touched.
    uint8_t src[16] = {10, 20, 30, 40, 50, 60, 1, 2, 70, 80, 90, 100, 110, 120, 3, 4};
    uint8_t dst[16];
    std::fill(std::begin(dst), std::end(dst), uint8_t(0xEE));
    tagECFILTERINFO f = neutral();
    f.invert = 1;
    const tagECIMAGEINFO info{3, 2, 2, 8};
    CExpcorrFilter filter;
    ASSERT_TRUE(filter.Create(&f, &info, 0, 0));
    // The returned count covers whole rows including padding: 2 * 8 = 16, not the 12 bytes of
    // pixels.
    EXPECT_EQ(filter.Apply(2, src, 0, dst), 16u);
    EXPECT_EQ(dst[0], 245);
    // Byte 13 is the last component of the second row, 8 + 5, so 255 - 120 = 135 also proves that
    // the second row starts at the stride and not at byte 6.
    EXPECT_EQ(dst[13], 135);
    EXPECT_EQ(dst[6], 0xEE);
    EXPECT_EQ(dst[15], 0xEE);
}

tagECFILTERINFO automatic(const TestImage& image)
{
    CDefineExpcorrParams define;
    const tagECIMAGEINFO info = infoOf(image);
    EXPECT_EQ(define.Create(&info, 0, 0), 1);
    // Two calls: the analysis takes the rows in pieces.
    const uint32_t half = image.height / 2;
    EXPECT_EQ(define.AddData(half, image.data(), 0), 1);
    // The second piece takes the remaining rows, so an odd height loses none. The size_t cast
    // keeps the byte offset out of 32-bit arithmetic.
    EXPECT_EQ(define.AddData(image.height - half, image.data() + size_t(half) * info.rowBytes, 0), 1);
    tagECFILTERINFO f{};
    EXPECT_EQ(define.GetFilterInfo(&f), 1);
    return f;
}

TEST(DefineExpcorrParams, ShadowAndHighlightComeFromTheTails)
{
    // Levels 50 to 200, evenly spread: the tails give about 20 % and 22 %.
    const TestImage image(151, 20, [](uint32_t x, uint32_t) { return grey(uint8_t(50 + x)); });
    // Level 50 is 19.6 % of 255, and 200 lies 21.6 % below the top. The median, 125, is halfway
    // between them, which calls for no gamma.
    const tagECFILTERINFO f = automatic(image);
    EXPECT_NEAR(f.shadow[0], 20, 1);
    EXPECT_NEAR(f.highlight[0], 22, 1);
    EXPECT_NEAR(f.gamma[0], 1.0, 0.05) << "the median is already in the middle";
    for (int c = 1; c < 4; ++c)
    {
        EXPECT_EQ(f.shadow[c], 0);
        EXPECT_EQ(f.highlight[c], 0);
        EXPECT_EQ(f.gamma[c], 1.0);
    }

    // Applied, the result spans the whole range.
    const TestImage out = corrected(f, image);
    // The bounds leave room for the one percent allowed above: with shadow 19 black sits at 48.45,
    // and level 50 comes out at about 3.
    EXPECT_LE(out.at(0, 0).r, 3);
    EXPECT_GE(out.at(150, 0).r, 252);
}

TEST(DefineExpcorrParams, DarkMidTonesGetAGammaThatLightensThem)
{
    // Most pixels dark, a few white: the median sits low.
    const TestImage image(100, 10, [](uint32_t x, uint32_t) { return grey(x < 90 ? uint8_t(30 + x / 3) : 255); });
    const tagECFILTERINFO f = automatic(image);
    // The dark columns hold levels 30 to 59, and with a tenth of the image white the median is
    // about 46, far below the middle of 30 to 255. Gamma above 1 lightens, as in the curve table.
    EXPECT_GT(f.gamma[0], 1.3);
}

TEST(DefineExpcorrParams, FlatImageAndBadCallsStayNeutralOrFail)
{
    // With one single level there is no range between the tails to stretch, so the settings have
    // to stay neutral.
    const tagECFILTERINFO flat = automatic(TestImage(10, 10, grey(90)));
    EXPECT_EQ(flat.shadow[0], 0);
    EXPECT_EQ(flat.highlight[0], 0);
    EXPECT_EQ(flat.gamma[0], 1.0);

    CDefineExpcorrParams define;
    tagECFILTERINFO f{};
    uint8_t row[30] = {};
    EXPECT_EQ(define.AddData(1, row, 0), 0) << "not created";
    EXPECT_EQ(define.GetFilterInfo(&f), 0);
    // Ten pixels need 30 bytes, so a row of 20 is refused.
    const tagECIMAGEINFO bad{3, 10, 1, 20};
    EXPECT_EQ(define.Create(&bad, 0, 0), 0);
    const tagECIMAGEINFO info{3, 10, 1, 30};
    ASSERT_EQ(define.Create(&info, 0, 0), 1);
    EXPECT_EQ(define.AddData(2, row, 0), 0) << "more rows than the image";
    EXPECT_EQ(define.AddData(1, nullptr, 0), 0);
    EXPECT_EQ(define.GetFilterInfo(nullptr), 0);
}

} // namespace
