// The image library's portable core, built natively under the sanitizers: every
// kernel over awkward sizes (one pixel, one row, odd widths), the two-stage filter
// split, and the display picture's band placement, so any read or write outside the
// buffers stops the run.

#include "vireo_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

std::vector<uint8_t> randomImage(uint32_t w, uint32_t h, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(w) * h * 3);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

const std::pair<uint32_t, uint32_t> kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {5, 130}, {131, 7}, {67, 66}};

// Pixel by pixel against the definition, on sizes that end inside and on tile edges.
TEST(Core, QuarterTurnsMovePixelsWhereTheyBelong)
{
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {130, 67}, {128, 257}, {300, 129}};
    for (auto [w, h] : sizes)
    {
        const auto src = randomImage(w, h, w + 7 * h);
        std::vector<uint8_t> left(src.size()), right(src.size());
        vireo::rotateQuarterLeft(src.data(), left.data(), w, h);
        vireo::rotateQuarterRight(src.data(), right.data(), w, h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t c = 0; c < 3; ++c)
                {
                    const uint8_t v = src[(size_t(y) * w + x) * 3 + c];
                    ASSERT_EQ(left[(size_t(w - 1 - x) * h + y) * 3 + c], v) << w << "x" << h;
                    ASSERT_EQ(right[(size_t(x) * h + (h - 1 - y)) * 3 + c], v) << w << "x" << h;
                }
    }
}

TEST(Core, QuarterTurnsAndMirrorsComposeToTheIdentity)
{
    for (auto [w, h] : kSizes)
    {
        const auto src = randomImage(w, h, w * 31 + h);
        std::vector<uint8_t> a(src.size()), b(src.size());
        vireo::rotateQuarterLeft(src.data(), a.data(), w, h);
        vireo::rotateQuarterRight(a.data(), b.data(), h, w);
        EXPECT_EQ(b, src) << w << "x" << h;
        vireo::mirrorColumns(src.data(), a.data(), w, h);
        vireo::mirrorRows(a.data(), b.data(), w, h);
        std::vector<uint8_t> half(src.size());
        vireo::rotateHalf(src.data(), half.data(), w, h);
        EXPECT_EQ(b, half) << "both mirrors are a half turn";
        vireo::rotateQuarterLeft(src.data(), a.data(), w, h);
        vireo::rotateQuarterLeft(a.data(), b.data(), h, w);
        EXPECT_EQ(b, half) << "two quarter turns are a half turn";
    }
}

// The DLL's split: rows [0, h - r) from the image, the rest from its last 2r rows.
std::vector<uint8_t> twoStages(const vireo::Kernel& k, const std::vector<uint8_t>& src, uint32_t w, uint32_t h)
{
    const uint32_t r = k.radius();
    const size_t stride = size_t(w) * 3;
    auto table = [&](const uint8_t* base, uint32_t first) {
        std::vector<const uint8_t*> rows(h + 2 * size_t(r));
        for (int64_t y = -int64_t(r); y < int64_t(h) + r; ++y)
            rows[size_t(y + r)] = base + size_t(std::clamp<int64_t>(y, first, h - 1) - first) * stride;
        return rows;
    };
    std::vector<uint8_t> dst(src.size(), 0xAB);
    const uint32_t ready = h > r ? h - r : 0;
    auto rows = table(src.data(), 0);
    vireo::filterRows(k, rows.data() + r, w, h, 0, ready, dst.data(), stride);
    if (ready == h)
        return dst;
    const uint32_t tailFirst = h > 2 * r ? h - 2 * r : 0;
    const std::vector<uint8_t> tail(src.begin() + tailFirst * stride, src.end());
    rows = table(tail.data(), tailFirst);
    vireo::filterRows(k, rows.data() + r, w, h, ready, h, dst.data() + ready * stride, stride);
    return dst;
}

TEST(Core, TwoStageFilteringEqualsOnePass)
{
    for (int32_t number : {0, 1, 2, 3, 4, 7, 38, 45, 49, 99})
    {
        const vireo::Kernel k = vireo::kernelFor(number, nullptr);
        for (auto [w, h] : kSizes)
        {
            const auto src = randomImage(w, h, number + w);
            std::vector<uint8_t> whole(src.size());
            vireo::filterImage(k, src.data(), whole.data(), w, h);
            EXPECT_EQ(twoStages(k, src, w, h), whole) << number << " " << w << "x" << h;
        }
    }
}

TEST(Core, KernelsSumToTheirShift)
{
    for (int32_t number = 0; number <= 49; ++number)
    {
        bool known = false;
        const vireo::Kernel k = vireo::kernelFor(number, &known);
        if (!known)
            continue;
        uint32_t sum = 0;
        for (uint16_t t : k.taps)
            sum += t;
        EXPECT_EQ(sum, 1u << k.shift) << number;
        EXPECT_TRUE(std::equal(k.taps.begin(), k.taps.end(), k.taps.rbegin())) << "symmetric " << number;
    }
    for (double sigma : {0.0, 0.3, 1.0, 7.5, 1e9, -3.0})
    {
        const vireo::Kernel k = vireo::gaussianKernel(sigma);
        uint32_t sum = 0;
        for (uint16_t t : k.taps)
            sum += t;
        EXPECT_EQ(sum, 256u) << sigma;
    }
}

TEST(Core, AnalysesTakeTinyAndFlatImages)
{
    for (auto [w, h] : kSizes)
    {
        const auto src = randomImage(w, h, 7);
        std::vector<uint8_t> dst(src.size());
        EXPECT_EQ(vireo::measureScreenPeriod(src.data(), w, h), 0.0) << "noise has no screen";
        uint16_t gain[256];
        vireo::buildBackgroundGain(60, 128, gain);
        vireo::removeBackground(gain, src.data(), dst.data(), w, h);
        const vireo::AutoBackgroundParams params{1, 5000, 160, 100, 32};
        const int level = vireo::autoBackgroundLevel(params, 128, src.data(), w, h);
        EXPECT_GE(level, -1);
        EXPECT_LE(level, 100);
        uint32_t counts[4][256] = {};
        vireo::addLevels(src.data(), size_t(w) * h, true, counts);
        uint64_t total = 0;
        for (uint32_t c : counts[2])
            total += c;
        EXPECT_EQ(total, uint64_t(w) * h);
        vireo::ContentProfile profile;
        ASSERT_TRUE(profile.init(w, h));
        EXPECT_TRUE(profile.add(src.data(), src.size() + 2));
        EXPECT_FALSE(profile.add(src.data(), src.size())) << "full";
    }
    const uint64_t empty[256] = {};
    EXPECT_EQ(vireo::analyseExposure(empty).gamma, 1.0);
}

// The correlation sums, term by term in 64 bits, over noise, the largest ripple a row
// can hold and halftone dot screens at the prescan and page resolutions' periods.
TEST(Core, ScreenCorrelationIsExact)
{
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> images; // pixels, width
    images.emplace_back(randomImage(877, 40, 3), 877);
    images.emplace_back(randomImage(97, 5, 4), 97);
    std::vector<uint8_t> spikes(size_t(700) * 3 * 3, 0);
    for (size_t x = 0; x < 700; x += 33)
        std::fill_n(&spikes[x * 3], 3, 255);
    images.emplace_back(spikes, 700);
    for (double period : {1.6, 2.25, 3.5, 4.51, 9.0, 15.2})
        for (double angle : {0.0, 0.26, 0.79})
        {
            const uint32_t w = 620, h = 120;
            std::vector<uint8_t> screen(size_t(w) * h * 3);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                {
                    const double u = (x * std::cos(angle) + y * std::sin(angle)) / period;
                    const double v = (y * std::cos(angle) - x * std::sin(angle)) / period;
                    const double dot = std::cos(2 * M_PI * u) * std::cos(2 * M_PI * v);
                    std::fill_n(&screen[(size_t(y) * w + x) * 3], 3, dot > 0.1 * (x % 7) - 0.3 ? 0 : 255);
                }
            EXPECT_GT(vireo::measureScreenPeriod(screen.data(), w, h), period > 2 ? 0.0 : -1.0) << period;
            images.emplace_back(std::move(screen), w);
        }
    for (const auto& [pixels, w] : images)
    {
        const uint32_t h = static_cast<uint32_t>(pixels.size() / (size_t(w) * 3));
        double expected[vireo::kScreenLags + 1] = {};
        const uint32_t step = std::max<uint32_t>(1, h / 48);
        for (uint32_t y = step / 2; y < h; y += step)
        {
            std::vector<int64_t> lum(w), detail(w);
            for (uint32_t x = 0; x < w; ++x)
            {
                const uint8_t* p = &pixels[(size_t(y) * w + x) * 3];
                lum[x] = vireo::luma(p[0], p[1], p[2]);
            }
            for (int x = 0; x < int(w); ++x)
                for (int k = std::max(0, x - 16); k <= std::min(int(w) - 1, x + 16); ++k)
                    detail[x] += lum[x] - lum[k];
            for (int lag = 0; lag <= vireo::kScreenLags; ++lag)
            {
                int64_t sum = 0;
                for (int x = 0; x + lag < int(w); ++x)
                    sum += detail[x] * detail[x + lag];
                expected[lag] += double(sum);
            }
        }
        double corr[vireo::kScreenLags + 1];
        vireo::screenCorrelation(pixels.data(), w, h, corr);
        for (int lag = 0; lag <= vireo::kScreenLags; ++lag)
            ASSERT_EQ(corr[lag], expected[lag]) << w << "x" << h << " lag " << lag;
    }
}

// Level counts against one table per channel, added to counts already there, on
// sizes below and above the split into interleaved copies and with odd remainders.
TEST(Core, LevelCountsMatchOneTablePerChannel)
{
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {7, 3}, {67, 66}, {4099, 1}, {131, 77}};
    for (auto [w, h] : sizes)
        for (bool colour : {true, false})
        {
            auto src = randomImage(w, h, w * 3 + h);
            std::fill_n(src.begin(), std::min<size_t>(src.size(), 600), uint8_t(200)); // a flat run
            uint32_t counts[4][256], expected[4][256];
            for (int c = 0; c < 4; ++c)
                for (int v = 0; v < 256; ++v)
                    counts[c][v] = expected[c][v] = uint32_t(c * 1000 + v);
            const size_t pixels = size_t(w) * h;
            for (size_t i = 0; i < pixels; ++i)
            {
                const uint8_t* p = &src[i * 3];
                ++expected[0][vireo::luma(p[0], p[1], p[2])];
                if (colour)
                    for (int c = 0; c < 3; ++c)
                        ++expected[c + 1][p[c]];
            }
            vireo::addLevels(src.data(), pixels, colour, counts);
            for (int c = 0; c < 4; ++c)
                for (int v = 0; v < 256; ++v)
                    ASSERT_EQ(counts[c][v], expected[c][v]) << w << "x" << h << " channel " << c << " level " << v;
        }
}

// Tone tables byte by byte against the definition, rows padded or not, widths whose
// rows end inside a word.
TEST(Core, ToneTablesApplyToEveryByte)
{
    vireo::ToneChannel channels[4];
    channels[0] = {10, 20, 1.4, 5, 8};
    for (bool perChannel : {false, true})
    {
        channels[2].gamma = perChannel ? 0.8 : 1.0;
        vireo::ToneTables t;
        vireo::buildToneTables(channels, true, t);
        ASSERT_EQ(t.uniform, !perChannel);
        for (auto [w, h] : kSizes)
            for (size_t pad : {0, 5})
            {
                const size_t stride = size_t(w) * 3 + pad;
                const auto src = randomImage(uint32_t(stride), h, w + h);
                std::vector<uint8_t> dst(src.size(), 7);
                vireo::applyTone(t, src.data(), dst.data(), w, h, stride);
                for (size_t y = 0; y < h; ++y)
                    for (size_t x = 0; x < stride; ++x)
                    {
                        const size_t i = y * stride + x;
                        const uint8_t want = x < size_t(w) * 3 ? t.lut[x % 3][src[i]] : 7;
                        ASSERT_EQ(dst[i], want) << w << "x" << h << " pad " << pad << " at " << x << "," << y;
                    }
            }
    }
}

TEST(Core, ToneCurvesStayMonotonicForEverySetting)
{
    std::mt19937 rng(5);
    for (int i = 0; i < 500; ++i)
    {
        vireo::ToneChannel c;
        c.brightness = int32_t(rng() % 400) - 200;
        c.contrast = int32_t(rng() % 400) - 200;
        c.gamma = (rng() % 1000) / 100.0 - 2.0;
        c.shadow = int32_t(rng() % 300) - 100;
        c.highlight = int32_t(rng() % 300) - 100;
        uint8_t lut[256];
        vireo::buildToneCurve(c, lut);
        EXPECT_TRUE(std::is_sorted(lut, lut + 256)) << c.brightness << " " << c.contrast << " " << c.gamma << " "
                                                    << c.shadow << " " << c.highlight;
    }
}

// Bands of every size in every direction end as the same picture as one call.
TEST(Core, DisplayPictureBandsMatchOneCall)
{
    vireo::Rgb palette[256];
    vireo::standardPalette(palette);
    std::mt19937 rng(11);
    for (uint32_t mode = 1; mode <= 5; ++mode)
        for (uint32_t direction = 0; direction < 4; ++direction)
            for (auto [w, h] : kSizes)
            {
                const uint32_t dw = 1 + rng() % 40, dh = 1 + rng() % 40;
                const auto src = randomImage(w, h, mode * 4 + direction);
                const bool columns = direction >= 2;
                // Column bands hold `band` columns of every row.
                vireo::DisplayPicture whole, banded;
                ASSERT_TRUE(whole.create(w, h, mode, dw, dh, palette, direction, nullptr));
                ASSERT_TRUE(banded.create(w, h, mode, dw, dh, palette, direction, nullptr));
                const uint32_t across = columns ? w : h;
                std::vector<uint8_t> all;
                for (uint32_t done = 0; done < across;)
                {
                    const uint32_t n = std::min<uint32_t>(across - done, 1 + rng() % 5);
                    std::vector<uint8_t> band;
                    if (columns)
                    {
                        // The band as the pipeline hands it: n columns, in screen order.
                        const uint32_t x0 = direction == 2 ? done : w - done - n;
                        for (uint32_t y = 0; y < h; ++y)
                            band.insert(band.end(), src.begin() + (size_t(y) * w + x0) * 3,
                                        src.begin() + (size_t(y) * w + x0 + n) * 3);
                        ASSERT_TRUE(banded.add(n, band.data(), band.size() + 1));
                    }
                    else
                    {
                        const uint32_t y0 = direction == 0 ? done : h - done - n;
                        band.assign(src.begin() + size_t(y0) * w * 3, src.begin() + size_t(y0 + n) * w * 3);
                        ASSERT_TRUE(banded.add(w, band.data(), band.size()));
                    }
                    done += n;
                }
                // One band of every row or column: the image as it is.
                ASSERT_TRUE(whole.add(w, src.data(), src.size()));
                ASSERT_TRUE(std::equal(whole.bits(), whole.bits() + size_t(dw) * dh * 4, banded.bits()))
                    << mode << " " << direction << " " << w << "x" << h;
                EXPECT_FALSE(banded.add(columns ? 1 : w, src.data(), src.size())) << "full";
            }
}

// The vector column pass gives the plain loop's bits: odd and even draw
// widths and band edges, each tap count, every mode and fill direction, bright and dark.
TEST(Core, DisplayPictureVectorColumnsMatchPlainLoop)
{
    vireo::Rgb palette[256];
    vireo::standardPalette(palette);
    std::mt19937 rng(23);
    struct Case
    {
        uint32_t w, h, dw, dh;
    };
    // Draw widths from a little over the picture (two taps) to a quarter of it (four).
    const Case cases[] = {{620, 37, 431, 25}, {9, 7, 5, 3}, {17, 5, 13, 4}, {33, 3, 9, 2},
                          {101, 11, 100, 7}, {64, 9, 17, 9}, {7, 13, 3, 13}, {255, 4, 254, 3}};
    for (const Case& c : cases)
        for (uint32_t mode = 1; mode <= 5; ++mode)
            for (uint32_t direction = 0; direction < 4; ++direction)
            {
                auto src = randomImage(c.w, c.h, mode * 7 + direction);
                // Saturated runs too: the accumulator's lanes reach their largest values there.
                for (size_t i = 0; i < src.size() / 3; ++i)
                    src[i] = 255;
                vireo::DisplayPicture plain, vector;
                ASSERT_TRUE(plain.create(c.w, c.h, mode, c.dw, c.dh, palette, direction, nullptr));
                ASSERT_TRUE(vector.create(c.w, c.h, mode, c.dw, c.dh, palette, direction, nullptr));
                plain.setVectorColumns(false);
                const bool columns = direction >= 2;
                const uint32_t across = columns ? c.w : c.h;
                for (uint32_t done = 0; done < across;)
                {
                    // Bands of 1 to 4 rows or columns, so the column range starts at odd places.
                    const uint32_t n = std::min<uint32_t>(across - done, 1 + rng() % 4);
                    std::vector<uint8_t> band;
                    if (columns)
                    {
                        const uint32_t x0 = direction == 2 ? done : c.w - done - n;
                        for (uint32_t y = 0; y < c.h; ++y)
                            band.insert(band.end(), src.begin() + (size_t(y) * c.w + x0) * 3,
                                        src.begin() + (size_t(y) * c.w + x0 + n) * 3);
                    }
                    else
                    {
                        const uint32_t y0 = direction == 0 ? done : c.h - done - n;
                        band.assign(src.begin() + size_t(y0) * c.w * 3, src.begin() + size_t(y0 + n) * c.w * 3);
                    }
                    const uint32_t rowWidth = columns ? n : c.w;
                    ASSERT_TRUE(plain.add(rowWidth, band.data(), band.size()));
                    ASSERT_TRUE(vector.add(rowWidth, band.data(), band.size()));
                    ASSERT_TRUE(std::equal(plain.bits(), plain.bits() + size_t(c.dw) * c.dh * 4, vector.bits()))
                        << c.w << "x" << c.h << " -> " << c.dw << "x" << c.dh << " mode " << mode << " direction "
                        << direction << " after " << done + n;
                    done += n;
                }
            }
}

// The vector passes against the plain loops over every kind of span they take: column
// taps 2 (drawn larger), 3 (the prescan's 620 into 450), 4, 6 and 8 and the wider ones they
// leave to the plain loops, row taps up to 16 and past it, in every mode and fill
// direction, with bands of one row up to the whole picture, wider rows than the picture
// and narrow or short bands, checked after every band.
TEST(Core, DisplayPictureVectorPassesMatchPlainLoops)
{
    vireo::Rgb palette[256];
    vireo::standardPalette(palette);
    struct Case
    {
        uint32_t w, h, dw, dh;
        std::vector<uint32_t> bands; // rows (columns) per band, repeated to the end
    };
    const Case cases[] = {
        {62, 88, 45, 64, {35}},    {100, 9, 250, 23, {1, 2}}, {33, 31, 9, 17, {4, 7}}, {90, 40, 20, 9, {3}},
        {100, 30, 14, 4, {8, 1}},  {300, 5, 20, 5, {2}},      {17, 400, 11, 20, {40}}, {5, 3, 4, 2, {1}},
        {131, 67, 97, 49, {67}}, {1, 1, 3, 2, {1}},       {50, 40, 17, 13, {5, 2}},
    };
    std::mt19937 rng(31);
    for (const Case& c : cases)
        for (uint32_t mode = 1; mode <= 5; ++mode)
            for (uint32_t direction = 0; direction < 4; ++direction)
            {
                auto src = randomImage(c.w, c.h, mode * 5 + direction);
                // A saturated run and a black one: the accumulator's lanes at both ends.
                std::fill(src.begin(), src.begin() + src.size() / 4, uint8_t(255));
                std::fill(src.end() - src.size() / 4, src.end(), uint8_t(0));
                vireo::DisplayPicture plain, vector;
                ASSERT_TRUE(plain.create(c.w, c.h, mode, c.dw, c.dh, palette, direction, nullptr));
                ASSERT_TRUE(vector.create(c.w, c.h, mode, c.dw, c.dh, palette, direction, nullptr));
                plain.setVectorColumns(false);
                const bool columns = direction >= 2;
                const uint32_t across = columns ? c.w : c.h, along = columns ? c.h : c.w;
                size_t band = 0;
                for (uint32_t done = 0; done < across; ++band)
                {
                    const uint32_t n = std::min(across - done, c.bands[band % c.bands.size()]);
                    // Now and then a band of wider rows than the picture (the extra columns
                    // are dropped) or one that leaves part of the picture out.
                    const uint32_t kind = rng() % 4;
                    const uint32_t length = kind == 0 ? along + 3 : kind == 1 ? std::max(1u, along / 2) : along;
                    std::vector<uint8_t> data;
                    const uint32_t first = columns ? (direction == 2 ? done : c.w - done - n)
                                                   : (direction == 0 ? done : c.h - done - n);
                    for (uint32_t i = 0; i < (columns ? length : n); ++i)
                        for (uint32_t j = 0; j < (columns ? n : length); ++j)
                        {
                            const uint32_t x = columns ? first + j : j, y = columns ? i : first + i;
                            for (uint32_t k = 0; k < 3; ++k)
                                data.push_back(x < c.w && y < c.h ? src[(size_t(y) * c.w + x) * 3 + k] : uint8_t(77));
                        }
                    const uint32_t rowWidth = columns ? n : length;
                    ASSERT_TRUE(plain.add(rowWidth, data.data(), data.size()));
                    ASSERT_TRUE(vector.add(rowWidth, data.data(), data.size()));
                    ASSERT_TRUE(std::equal(plain.bits(), plain.bits() + size_t(c.dw) * c.dh * 4, vector.bits()))
                        << c.w << "x" << c.h << " -> " << c.dw << "x" << c.dh << " mode " << mode << " direction "
                        << direction << " band " << band << " (" << n << " of length " << length << ")";
                    done += n;
                }
            }
}

// A band that covers only part of its rows (or columns) after whole ones: the draw pixels
// at the edge between them still average the earlier band's pixels with the new ones,
// and the part left out is white, as when the same picture comes in one band.
TEST(Core, DisplayPicturePartialBandKeepsTheEdgeBeforeIt)
{
    const uint32_t w = 40, h = 30, dw = 27, dh = 19;
    const auto src = randomImage(w, h, 3);
    for (const bool vector : {false, true})
        for (uint32_t direction = 0; direction < 4; ++direction)
        {
            const bool columns = direction >= 2;
            const uint32_t across = columns ? w : h, split = across / 2;
            // The reference: the whole picture, white where the second band leaves out the
            // far half of its rows (columns).
            auto whole = src;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                {
                    const uint32_t at = columns ? (direction == 2 ? x : w - 1 - x) : (direction == 0 ? y : h - 1 - y);
                    const bool leftOut = at >= split && (columns ? y >= h / 2 : x >= w / 2);
                    if (leftOut)
                        std::fill_n(whole.begin() + (size_t(y) * w + x) * 3, 3, uint8_t(255));
                }
            vireo::DisplayPicture reference, banded;
            ASSERT_TRUE(reference.create(w, h, 4, dw, dh, nullptr, direction, nullptr));
            ASSERT_TRUE(banded.create(w, h, 4, dw, dh, nullptr, direction, nullptr));
            reference.setVectorColumns(vector);
            banded.setVectorColumns(vector);
            ASSERT_TRUE(reference.add(w, whole.data(), whole.size()));
            std::vector<uint8_t> first, second;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                {
                    const uint32_t at = columns ? (direction == 2 ? x : w - 1 - x) : (direction == 0 ? y : h - 1 - y);
                    const uint8_t* pixel = &src[(size_t(y) * w + x) * 3];
                    if (at < split)
                        first.insert(first.end(), pixel, pixel + 3);
                    else if (columns ? y < h / 2 : x < w / 2)
                        second.insert(second.end(), pixel, pixel + 3);
                }
            ASSERT_TRUE(banded.add(columns ? split : w, first.data(), first.size()));
            ASSERT_TRUE(banded.add(columns ? across - split : w / 2, second.data(), second.size()));
            EXPECT_TRUE(std::equal(reference.bits(), reference.bits() + size_t(dw) * dh * 4, banded.bits()))
                << "direction " << direction << (vector ? " vector" : " plain");
        }
}

// The picture buffer is filled white only when the first band leaves pixels out; a
// picture created again over a black one still shows white where nothing came.
TEST(Core, DisplayPictureIsWhiteWhereNoBandCame)
{
    const uint32_t w = 6, h = 4;
    const std::vector<uint8_t> black(size_t(w) * h * 3, 0);
    for (uint32_t direction = 0; direction < 4; ++direction)
    {
        vireo::DisplayPicture p;
        ASSERT_TRUE(p.create(w, h, 4, w, h, nullptr, direction, nullptr));
        ASSERT_TRUE(p.add(w, black.data(), black.size()));
        EXPECT_EQ(p.bits()[1], 0) << direction;
        ASSERT_TRUE(p.create(w, h, 4, w, h, nullptr, direction, nullptr));
        ASSERT_TRUE(p.add(direction < 2 ? w : 1, black.data(), direction < 2 ? size_t(w) * 3 : size_t(h) * 3));
        uint32_t white = 0;
        for (size_t i = 0; i < size_t(w) * h; ++i)
            white += p.bits()[i * 4 + 1] == 255;
        EXPECT_EQ(white, direction < 2 ? (h - 1) * w : (w - 1) * h) << direction;
    }
}

// Rounded weights once summed past 256 when a drawn pixel covered about a hundred
// picture pixels, and the colours wrapped.
TEST(Core, FlatPicturesKeepTheirColourAtEveryScale)
{
    for (uint32_t w : {1u, 7u, 100u, 300u})
        for (uint32_t dw : {1u, 3u, 64u, 500u})
        {
            vireo::DisplayPicture p;
            ASSERT_TRUE(p.create(w, 2, 4, dw, 1, nullptr, 0, nullptr));
            const std::vector<uint8_t> flat(size_t(w) * 2 * 3, 200);
            ASSERT_TRUE(p.add(w, flat.data(), flat.size()));
            for (uint32_t x = 0; x < dw; ++x)
                ASSERT_EQ(p.bits()[x * 4 + 1], 200) << w << " -> " << dw << " at " << x;
        }
}

TEST(Core, DisplayPictureRefusesBadSizes)
{
    vireo::Rgb palette[256] = {};
    vireo::DisplayPicture p;
    EXPECT_FALSE(p.create(0, 1, 4, 1, 1, nullptr, 0, nullptr));
    EXPECT_FALSE(p.create(1, 1, 4, 0, 1, nullptr, 0, nullptr));
    EXPECT_FALSE(p.create(1, 1, 3, 1, 1, nullptr, 0, nullptr));
    EXPECT_FALSE(p.create(1, 1, 4, 1, 1, nullptr, 4, nullptr));
    EXPECT_FALSE(p.create(vireo::kMaxSide + 1, 1, 4, 1, 1, nullptr, 0, nullptr));
    EXPECT_FALSE(p.create(1, 1, 5, 40000, 40000, palette, 0, nullptr));
    EXPECT_FALSE(p.add(1, reinterpret_cast<const uint8_t*>("abc"), 3)) << "not created";
    ASSERT_TRUE(p.create(3, 3, 4, 1000, 1, nullptr, 0, nullptr));
    const uint8_t row[9] = {};
    EXPECT_FALSE(p.add(4, row, 9)) << "less than one band row";
    EXPECT_TRUE(p.add(1, row, 9)) << "narrow rows fill the left";
}

TEST(Core, ImageBytesCapsSidesAndTotals)
{
    EXPECT_EQ(vireo::imageBytes(2, 3), 18u);
    EXPECT_EQ(vireo::imageBytes(0, 3), 0u);
    EXPECT_EQ(vireo::imageBytes(65535, 10000), 65535ull * 10000 * 3);
    EXPECT_EQ(vireo::imageBytes(65535, 65535), 0u);
    EXPECT_EQ(vireo::imageBytes(65536, 1), 0u);
    uint8_t buffer[16];
    EXPECT_TRUE(vireo::overlaps(buffer, 8, buffer + 7, 8));
    EXPECT_FALSE(vireo::overlaps(buffer, 8, buffer + 8, 8));
}

} // namespace
