/*
 * Drives background removal, the content box and the histograms with small images built pixel by
 * pixel, so that expected levels, edges and counts can be worked out by hand. Data goes in as
 * tight rows of three bytes per pixel. The calls follow a fixed order: Create comes before Apply
 * or AddStatistics, and rows go into a profile before MakeBBox, whose result GetBBox then hands
 * out. The failure cases break that order or pass unusable arguments and check the value that
 * comes back.
 */
#include "VIREO2.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{

// ------------------------------------------------------------ background removal

TestImage removed(int level, const TestImage& src)
{
    CImageBkgRemoval removal;
    // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions returning
    // void, and this one returns the image.
    EXPECT_TRUE(removal.Create(level, DEFAULT_MIDTONE_VALUE, 1));
    TestImage dst(src.width, src.height, grey(0));
    // Apply answers with the number of bytes written, so a full run equals the source size.
    EXPECT_EQ(removal.Apply(src.width, src.height, 24, src.data(), dst.data()), src.size());
    return dst;
}

// Paper 225 with dark text 40 and a mid-grey 140.
TestImage page()
{
    // Of the 1200 pixels, 30 x 4 = 120 are text and 5 x 2 = 10 are mid-grey, which leaves 1070 of
    // paper. Paper is therefore by far the commonest level, which the automatic level test relies
    // on. The three paper channels differ, so whitening has to bring each of them to 255.
    return TestImage(40, 30, [](uint32_t x, uint32_t y) {
        if (y >= 10 && y < 14 && x >= 5 && x < 35)
            return grey(40);
        if (y >= 20 && y < 22 && x >= 5 && x < 10)
            return grey(140);
        return Px{230, 225, 215};
    });
}

TEST(ImageBkgRemoval, LevelZeroLeavesTheImageAsItIs)
{
    const TestImage src(13, 7, numbered);
    EXPECT_EQ(removed(0, src).bytes, src.bytes);
}

TEST(ImageBkgRemoval, WhitensPaperAndKeepsDarkContent)
{
    const TestImage src = page();
    const TestImage out = removed(40, src);
    EXPECT_EQ(out.at(0, 0), grey(255));
    EXPECT_EQ(out.at(10, 11), grey(40));
    EXPECT_EQ(out.at(6, 20), grey(140)) << "darker than the ramp below the background point";
    // Higher levels whiten more: 140 goes at level 100, whose background point is the mid-tone.
    EXPECT_EQ(removed(100, src).at(6, 20), grey(255));
    // A light grey between the ramp's ends is lightened part of the way.
    const TestImage light(1, 1, grey(200));
    // The source is grey, so one channel is enough to place the result between untouched (200) and
    // white (255).
    const uint8_t v = removed(40, light).at(0, 0).r;
    EXPECT_GT(v, 200);
    EXPECT_LT(v, 255);
}

TEST(ImageBkgRemoval, AutomaticLevelWhitensThePaperOfThePage)
{
    SAutoBkgRemovalParams params;
    params.coverage = 5000;
    params.peakWindow = 32;
    const TestImage src = page();
    CImageBkgRemoval removal;
    // Level 0 is enough here, as this object only measures. The level it finds is applied by a
    // second object inside removed().
    ASSERT_TRUE(removal.Create(0, DEFAULT_MIDTONE_VALUE, 1));
    const int level = removal.CalcAutoBackgroundLevel(params, src.width, src.height, 24, src.data());
    // Stops at the failure value, because the level is passed on to removed() below.
    ASSERT_NE(level, BAD_BACKGROUND_STRENGTH_VALUE);
    EXPECT_GT(level, 0);
    EXPECT_LT(level, 50);
    const TestImage out = removed(level, src);
    EXPECT_EQ(out.at(0, 0), grey(255));
    EXPECT_EQ(out.at(10, 11), grey(40));
}

TEST(ImageBkgRemoval, FailureValues)
{
    CImageBkgRemoval removal;
    const TestImage dark(20, 20, grey(30));
    TestImage dst(20, 20, grey(0));
    EXPECT_EQ(removal.Apply(20, 20, 24, dark.data(), dst.data()), VIREO_FAILED) << "not created";
    // Levels run from 0 to 100, so these two lie just outside each end.
    EXPECT_FALSE(removal.Create(-1, DEFAULT_MIDTONE_VALUE, 1));
    EXPECT_FALSE(removal.Create(101, DEFAULT_MIDTONE_VALUE, 1));
    EXPECT_EQ(removal.Apply(20, 20, 24, dark.data(), dst.data()), VIREO_FAILED) << "failed Create";
    ASSERT_TRUE(removal.Create(10, DEFAULT_MIDTONE_VALUE, 1));
    // The object is now created, so each refusal comes from its own argument: first 16 bits per
    // pixel, then a missing destination.
    EXPECT_EQ(removal.Apply(20, 20, 16, dark.data(), dst.data()), VIREO_FAILED);
    EXPECT_EQ(removal.Apply(20, 20, 24, dark.data(), nullptr), VIREO_FAILED);

    SAutoBkgRemovalParams params;
    EXPECT_EQ(removal.CalcAutoBackgroundLevel(params, 20, 20, 24, dark.data()), BAD_BACKGROUND_STRENGTH_VALUE)
        << "no light background";
    EXPECT_EQ(removal.CalcAutoBackgroundLevel(params, 20, 20, 24, nullptr), BAD_BACKGROUND_STRENGTH_VALUE);
    EXPECT_EQ(removal.CalcAutoBackgroundLevel(params, 0, 20, 24, dark.data()), BAD_BACKGROUND_STRENGTH_VALUE);
    // At 250 this is light enough for paper, so the refusal comes from having only 2 x 2 = 4
    // pixels.
    const TestImage tiny(2, 2, grey(250));
    EXPECT_EQ(removal.CalcAutoBackgroundLevel(params, 2, 2, 24, tiny.data()), BAD_BACKGROUND_STRENGTH_VALUE)
        << "fewer pixels than minPixels";
}

// ------------------------------------------------------------ content box

TEST(ImageProfile, BlackBoxOnWhiteGivesItsBoxCountedFromTheBottom)
{
    // 10 x 8, black in columns 2..5 and rows 1..3 (from the top).
    const TestImage src(10, 8, [](uint32_t x, uint32_t y) { return grey(x >= 2 && x <= 5 && y >= 1 && y <= 3 ? 0 : 255); });
    // A row is 10 x 3 = 30 bytes. The first piece holds rows 0 to 2 and the second starts at byte
    // 90 with row 3, so the black box is split between the calls and the profile has to join it.
    CImageProfile profile(10, 8, 1);
    // In two pieces, the second with a stray half row that is not taken.
    ASSERT_NE(profile.AddData(src.data(), 30 * 3), 0);
    ASSERT_NE(profile.AddData(src.data() + 90, 50 * 3 + 7), 0);
    ASSERT_NE(profile.MakeBBox(), 0);
    // Right and bottom are exclusive ends. Columns 2..5 give 2 to 6. Rows are counted upwards, so
    // rows 1..3 of 8 give top = 8 - 4 = 4 and bottom = 8 - 1 = 7, and top remains the smaller
    // number.
    const RECT box = profile.GetBBox();
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 6);
    EXPECT_EQ(box.top, 4) << "the lowest content row, 3, is 4 rows above the bottom row";
    EXPECT_EQ(box.bottom, 7);
    // The caller's rows from the top: height - bottom to height - top.
    EXPECT_EQ(8 - box.bottom, 1);
    EXPECT_EQ(8 - box.top, 4);
}

TEST(ImageProfile, ContentAtTheEdgesAndFaintPaper)
{
    // Off-white paper (0xF8) is background, and so is a lone pixel a little off it in one
    // channel; content touching the edges is content up to the edge.
    TestImage src(60, 50, grey(0xF8));
    src.set(30, 30, Px{0xF8, 0xE0, 0xF8});
    // Two runs of three pixels in opposite corners reach all four sides: this one touches left and
    // top, the one in row 49 touches right and bottom. Three in a row is enough to count as
    // content, unlike the lone pixel above.
    for (uint32_t y = 0; y < 3; ++y)
        src.set(0, y, grey(0));
    for (uint32_t x = 57; x < 60; ++x)
        src.set(x, 49, grey(40));
    CImageProfile profile(60, 50, 1);
    ASSERT_NE(profile.AddData(src.data(), src.size()), 0);
    ASSERT_NE(profile.MakeBBox(), 0);
    const RECT box = profile.GetBBox();
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 60);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 50);
}

TEST(ImageProfile, FailureValues)
{
    const TestImage white(4, 4, grey(255));
    CImageProfile blank(4, 4, 1);
    EXPECT_NE(blank.AddData(white.data(), white.size()), 0);
    // Zero stands for "no box", so a blank page and a failure look alike to the caller.
    EXPECT_EQ(blank.MakeBBox(), 0) << "nothing on the page";
    EXPECT_EQ(blank.AddData(white.data(), white.size()), 0) << "every row was given";

    CImageProfile empty(4, 4, 1);
    EXPECT_EQ(empty.MakeBBox(), 0);
    EXPECT_EQ(empty.AddData(nullptr, 48), 0);
    // A row here is 4 x 3 = 12 bytes; with 11 there is no whole row to take.
    EXPECT_EQ(empty.AddData(white.data(), 11), 0) << "less than a row";

    // A constructor returns no status, so a bad size only shows in the zeros from the later calls.
    CImageProfile zero(0, 4, 1);
    EXPECT_EQ(zero.AddData(white.data(), white.size()), 0);
    EXPECT_EQ(zero.MakeBBox(), 0);
    CImageProfile huge(kVireoMaxSide + 1, 4, 1);
    EXPECT_EQ(huge.AddData(white.data(), white.size()), 0);
}

// ------------------------------------------------------------ histogram

TEST(ImageHistogram, CountsEveryChannelAndTheLuminosity)
{
    // 4 pixels: pure red twice, white, black.
    const Px pixels[] = {{255, 0, 0}, {255, 0, 0}, {255, 255, 255}, {0, 0, 0}};
    const TestImage src(4, 1, [&](uint32_t x, uint32_t) { return pixels[x]; });
    CImageHistogram h;
    ASSERT_TRUE(h.Create(24));
    ASSERT_TRUE(h.AddStatistics(src.data(), src.size()));
    const uint32_t* red = h.GetHistogram(1);
    const uint32_t* luminosity = h.GetHistogram(0);
    ASSERT_TRUE(red && luminosity);
    EXPECT_EQ(red[255], 3u);
    EXPECT_EQ(red[0], 1u);
    EXPECT_EQ(h.GetHistogram(2)[0], 3u);
    // 0.299 x 255 is 76.2, which lands on level 76.
    EXPECT_EQ(luminosity[76], 2u) << "0.299 x 255";
    EXPECT_EQ(luminosity[255], 1u);
    EXPECT_EQ(luminosity[0], 1u);

    // The second argument is a threshold on the counts, not a level: the result is how many levels
    // hold more pixels than that. Luminosity has levels 0, 76 and 255 with 1, 2 and 1 pixels, so
    // three levels exceed 0, one exceeds 1 and none exceeds 2.
    EXPECT_EQ(h.GetCount(0, 0), 3u);
    EXPECT_EQ(h.GetCount(0, 1), 1u);
    EXPECT_EQ(h.GetCount(0, 2), 0u);
    uint8_t level = 0;
    EXPECT_EQ(h.GetMaxCount(1, &level), 3u);
    EXPECT_EQ(level, 255);
    EXPECT_EQ(h.GetMaxCount(0, nullptr), 2u);
    uint32_t count = 0;
    // The mean is weighted by pixels, and the optional second argument receives how many there
    // were.
    EXPECT_DOUBLE_EQ(h.GetMean(1, &count), 3 * 255 / 4.0);
    EXPECT_EQ(count, 4u);
    EXPECT_DOUBLE_EQ(h.GetMean(0, nullptr), (76 * 2 + 255) / 4.0);
}

TEST(ImageHistogram, AddsUpAcrossCallsAndTakesWholePixelsOnly)
{
    const TestImage src(10, 1, [](uint32_t x, uint32_t) { return grey(uint8_t(x * 20)); });
    CImageHistogram h;
    // Create(8) chooses grey statistics, but the data still comes as three bytes per pixel.
    ASSERT_TRUE(h.Create(8));
    ASSERT_TRUE(h.AddStatistics(src.data(), 3 * 3 + 2)); // three pixels and a stray 2 bytes
    // Resumes at byte 9, the first one not taken before. The stray bytes are not carried over, so
    // the calls count 3 + 7 = 10 pixels, with levels 0 to 180 and mean 90.
    ASSERT_TRUE(h.AddStatistics(src.data() + 9, src.size() - 9));
    uint32_t count = 0;
    EXPECT_DOUBLE_EQ(h.GetMean(0, &count), 90.0);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(h.GetCount(0, 0), 10u);
    EXPECT_EQ(h.GetHistogram(1), nullptr) << "grey statistics keep the luminosity only";
    EXPECT_EQ(h.GetCount(3, 0), 0u);
}

TEST(ImageHistogram, NoCountsBeforeDataAndForBadChannels)
{
    CImageHistogram h;
    EXPECT_EQ(h.GetHistogram(0), nullptr);
    EXPECT_FALSE(h.AddStatistics(reinterpret_cast<const uint8_t*>("abc"), 3)) << "not created";
    EXPECT_FALSE(h.Create(16));
    ASSERT_TRUE(h.Create(24));
    EXPECT_EQ(h.GetHistogram(0), nullptr) << "created but empty";
    // Starting values other than zero show that the calls really write their outputs when there is
    // no data.
    uint32_t count = 7;
    uint8_t level = 9;
    EXPECT_EQ(h.GetMean(0, &count), 0.0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(h.GetMaxCount(0, &level), 0u);
    EXPECT_EQ(level, 0);
    EXPECT_FALSE(h.AddStatistics(nullptr, 30));
    EXPECT_FALSE(h.AddStatistics(reinterpret_cast<const uint8_t*>("ab"), 2));
    // One whole pixel makes the histograms available, so the null results that follow are due to
    // the channel numbers alone.
    ASSERT_TRUE(h.AddStatistics(reinterpret_cast<const uint8_t*>("abc"), 3));
    EXPECT_EQ(h.GetHistogram(-1), nullptr);
    EXPECT_EQ(h.GetHistogram(4), nullptr);
    // Create starts again from nothing.
    ASSERT_TRUE(h.Create(24));
    EXPECT_EQ(h.GetHistogram(0), nullptr);
}

} // namespace
