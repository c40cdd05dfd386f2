/*
 * Runs the blur, sharpening and descreen code over step edges, flat areas and a dot screen whose
 * results can be calculated. Both classes work in two stages on one object, but share the work
 * differently. CImageFilter takes the pixels in the first stage, writes the rows it can and keeps
 * what it still needs; the last stage gets no source and writes the rest directly behind.
 * CImageDescreen writes nothing in the first stage and is given the source again in the last.
 */
#include "VIREO2.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Runs both stages as the pipeline does and checks that they cover the image.
TestImage filtered(int32_t kernel, const TestImage& src, bool expectKnown = true)
{
    CImageFilter filter;
    // An unknown kernel makes Create return false, yet the stages below still run and copy the
    // image. The result is therefore compared with what the caller expects.
    EXPECT_EQ(filter.Create(kernel, 1), expectKnown) << kernel;
    // The 0xAB fill makes bytes that neither stage wrote stand out when the caller compares
    // images.
    TestImage dst(src.width, src.height, grey(0xAB));
    const uint32_t written = filter.Apply(src.width, src.height, 24, src.data(), fsFirst, dst.data());
    EXPECT_NE(written, VIREO_FAILED);
    EXPECT_LE(written, src.size());
    // The first stage's return value is a byte count and also the offset for the last stage;
    // together they must cover the image exactly.
    const uint32_t rest = filter.Apply(src.width, src.height, 24, nullptr, fsLast, dst.data() + written);
    EXPECT_EQ(written + rest, src.size()) << kernel;
    return dst;
}

// Left half one level, right half another; every row the same.
TestImage stepEdge(uint8_t dark, uint8_t light, uint32_t width = 8, uint32_t height = 4)
{
    return TestImage(width, height, [=](uint32_t x, uint32_t) { return grey(x < width / 2 ? dark : light); });
}

// Reads red only, which is enough for the grey images it is used on.
std::vector<int> row(const TestImage& image, uint32_t y)
{
    std::vector<int> levels;
    for (uint32_t x = 0; x < image.width; ++x)
        levels.push_back(image.at(x, y).r);
    return levels;
}

TEST(ImageFilter, LightestBlurSpreadsAStepEdgeByOnePixel)
{
    // [1 2 1] / 4 across the edge 0 | 255: 63.75 and 191.25.
    const TestImage out = filtered(sfBlur0, stepEdge(0, 255));
    for (uint32_t y = 0; y < 4; ++y)
        EXPECT_EQ(row(out, y), (std::vector<int>{0, 0, 0, 64, 191, 255, 255, 255})) << y;
}

TEST(ImageFilter, SharpeningOvershootsBothSidesOfAnEdge)
{
    // Sharpen 5 is px + (px - blur): 64 - (96 - 64) and 192 + (192 - 160).
    const TestImage out = filtered(sfSharpen1, stepEdge(64, 192));
    for (uint32_t y = 0; y < 4; ++y)
        EXPECT_EQ(row(out, y), (std::vector<int>{64, 64, 64, 32, 224, 192, 192, 192})) << y;
}

// Pixels strictly between the two levels after filtering the edge 0 | 255.
int transitionWidth(int32_t kernel)
{
    // With 200 columns the edge lies 100 pixels from either side, which leaves the blur room to
    // spread. The lightest blur gives 64 and 191 here, a width of 2.
    const TestImage out = filtered(kernel, stepEdge(0, 255, 200, 3));
    int n = 0;
    for (int v : row(out, 1))
        n += v > 0 && v < 255;
    return n;
}

TEST(ImageFilter, StrongerAndHigherResolutionBlursSpreadFurther)
{
    // Each level is stronger than the one before; each resolution class spreads the
    // same level over more pixels.
    const int32_t chains[][4] = {{sfBlur0, sfBlur1, sfBlur2, sfBlur3},
                                 {sfBlur0, sfBlur0At150, sfBlur0At300, sfBlur0At600},
                                 {sfBlur3, sfBlur3At150, sfBlur3At300, sfBlur3At600}};
    for (const auto& chain : chains)
        for (int i = 1; i < 4; ++i)
            EXPECT_GT(transitionWidth(chain[i]), transitionWidth(chain[i - 1])) << chain[i];
    // Four pixels means the blur reaches two pixels to each side of the edge.
    EXPECT_EQ(transitionWidth(sfBlur1), 4);
}

TEST(ImageFilter, EveryKernelKeepsFlatAreasAndTheWholeImageWritten)
{
    // Three different channel values would also reveal channels being swapped or mixed.
    const TestImage flat(23, 17, Px{12, 130, 250});
    for (int32_t k = 0; k <= 49; ++k)
    {
        // Kernels 0 to 7 and 38 to 49 are known. The numbers between them fail Create but must
        // still give the image back.
        const bool known = k <= 7 || k >= 38;
        EXPECT_EQ(filtered(k, flat, known).bytes, flat.bytes) << k;
    }
}

TEST(ImageFilter, UnknownKernelCopiesTheImage)
{
    const TestImage src(9, 5, numbered);
    // -1, 8 and 50 sit just outside the known ranges. sfDescreen2 has a name but is no kernel for
    // this class, so it is copied like the rest.
    for (int32_t k : {-1, 8, 31, int32_t(sfDescreen2), 50, 1000})
        EXPECT_EQ(filtered(k, src, false).bytes, src.bytes) << k;
}

TEST(ImageFilter, ImagesShorterThanTheKernelAreWrittenByTheLastStage)
{
    const TestImage src = stepEdge(0, 255, 16, 1);
    CImageFilter filter;
    ASSERT_TRUE(filter.Create(sfBlur3, 1));
    TestImage dst(16, 1, grey(0xAB));
    // With a single row the first stage can finish nothing and returns 0, which is a valid count
    // and not a failure. All 16 x 3 = 48 bytes then come from the last stage, at offset 0.
    EXPECT_EQ(filter.Apply(16, 1, 24, src.data(), fsFirst, dst.data()), 0u);
    EXPECT_EQ(filter.Apply(16, 1, 24, nullptr, fsLast, dst.data()), 48u);
    EXPECT_EQ(dst.at(0, 0), grey(0)) << "edges repeat: the far left stays dark";
    EXPECT_EQ(dst.at(15, 0), grey(255));
    // Columns 7 and 8 are the two sides of the edge, and both must have been blurred.
    EXPECT_GT(dst.at(7, 0).r, 0);
    EXPECT_LT(dst.at(8, 0).r, 255);
}

TEST(ImageFilter, RefusesBadCallsWithoutWriting)
{
    const TestImage src(6, 6, numbered);
    TestImage dst(6, 6, grey(0));
    CImageFilter filter;
    ASSERT_TRUE(filter.Create(sfBlur1, 1));
    EXPECT_EQ(filter.Apply(6, 6, 24, nullptr, fsLast, dst.data()), VIREO_FAILED) << "last stage first";
    EXPECT_EQ(filter.Apply(6, 6, 24, nullptr, fsFirst, dst.data()), VIREO_FAILED);
    EXPECT_EQ(filter.Apply(6, 6, 8, src.data(), fsFirst, dst.data()), VIREO_FAILED);
    EXPECT_EQ(filter.Apply(0, 6, 24, src.data(), fsFirst, dst.data()), VIREO_FAILED);
    EXPECT_EQ(filter.Apply(6, 6, 24, src.data(), 1, dst.data()), VIREO_FAILED);
    // The destination starts one pixel into the source, so this checks partial overlap and not
    // just equal pointers.
    EXPECT_EQ(filter.Apply(6, 6, 24, src.data(), fsFirst, const_cast<uint8_t*>(src.data()) + 3), VIREO_FAILED);
    EXPECT_EQ(dst.bytes, TestImage(6, 6, grey(0)).bytes);

    const uint32_t n = filter.Apply(6, 6, 24, src.data(), fsFirst, dst.data());
    ASSERT_NE(n, VIREO_FAILED);
    // A wrong size is refused without dropping the kept rows, so the correct call after it still
    // delivers the remaining 108 - n bytes. That call uses them up, and a repeat fails.
    EXPECT_EQ(filter.Apply(6, 5, 24, nullptr, fsLast, dst.data() + n), VIREO_FAILED) << "another size";
    EXPECT_EQ(filter.Apply(6, 6, 24, nullptr, fsLast, dst.data() + n), 36 * 3 - n) << "the rows were kept";
    EXPECT_EQ(filter.Apply(6, 6, 24, nullptr, fsLast, dst.data() + n), VIREO_FAILED) << "and written once";
}

// A 300-dpi halftone: dark dots every 4 pixels each way.
TestImage halftone()
{
    // Each 4 x 4 cell has 2 x 2 dark pixels, a quarter of its area, so the mean level is (40 + 3 x
    // 230) / 4 = 182.5.
    return TestImage(160, 60, [](uint32_t x, uint32_t y) { return grey(x % 4 < 2 && y % 4 < 2 ? 40 : 230); });
}

double rowVariance(const TestImage& image, uint32_t y)
{
    double sum = 0, sq = 0;
    for (uint32_t x = 0; x < image.width; ++x)
    {
        sum += image.at(x, y).g;
        sq += double(image.at(x, y).g) * image.at(x, y).g;
    }
    const double mean = sum / image.width;
    // Variance as the mean of the squares less the square of the mean; it is 0 for a flat row.
    return sq / image.width - mean * mean;
}

TestImage descreened(const TestImage& src, uint32_t dpi)
{
    CImageDescreen d;
    EXPECT_TRUE(d.Create(dpi, 1));
    // The first stage only measures, so it takes no destination and reports 0 bytes.
    EXPECT_EQ(d.Apply(src.width, src.height, 24, src.data(), fsFirst, nullptr), 0u);
    TestImage dst(src.width, src.height, grey(0));
    EXPECT_EQ(d.Apply(src.width, src.height, 24, src.data(), fsLast, dst.data()), src.size());
    return dst;
}

TEST(ImageDescreen, SmoothsAwayAHalftoneScreen)
{
    const TestImage src = halftone();
    const TestImage out = descreened(src, 300);
    // Row 29 runs through the dots (29 % 4 = 1), so the source row alternates between 40 and 230
    // with a variance of 95 x 95 = 9025. The result must stay below about 180. A row between the
    // dots would have variance 0 and could not show anything.
    EXPECT_LT(rowVariance(out, 29), rowVariance(src, 29) / 50) << "the dots are gone";
    // The mean level is kept: the screen's grey.
    double mean = 0;
    for (uint32_t x = 0; x < out.width; ++x)
        mean += out.at(x, 30).g;
    // Row 30 lies between the dots and is 230 throughout in the source. Coming out near 182.5
    // shows that the smoothing also works across rows.
    EXPECT_NEAR(mean / out.width, (40 + 3 * 230) / 4.0, 3);
}

TEST(ImageDescreen, KeepsAFlatImageAndRefusesBadCalls)
{
    const TestImage flat(50, 20, Px{200, 100, 50});
    // Compared byte for byte: smoothing must not shift a flat colour by even one level.
    EXPECT_EQ(descreened(flat, 75).bytes, flat.bytes);

    CImageDescreen d;
    EXPECT_FALSE(d.Create(0, 1));
    TestImage dst(50, 20, grey(0));
    EXPECT_EQ(d.Apply(50, 20, 24, flat.data(), fsLast, dst.data()), VIREO_FAILED) << "not created";
    ASSERT_TRUE(d.Create(300, 1));
    // After a good Create each call has one fault: no source, no destination, an unknown stage, a
    // height of zero.
    EXPECT_EQ(d.Apply(50, 20, 24, nullptr, fsFirst, nullptr), VIREO_FAILED);
    EXPECT_EQ(d.Apply(50, 20, 24, flat.data(), fsLast, nullptr), VIREO_FAILED);
    EXPECT_EQ(d.Apply(50, 20, 24, flat.data(), 7, dst.data()), VIREO_FAILED);
    EXPECT_EQ(d.Apply(50, 0, 24, flat.data(), fsLast, dst.data()), VIREO_FAILED);
    // The last stage alone still measures and works.
    EXPECT_EQ(d.Apply(50, 20, 24, flat.data(), fsLast, dst.data()), flat.size());
    EXPECT_EQ(dst.bytes, flat.bytes);
}

} // namespace
