#include "vireo_core.h"

#include <algorithm>
#include <cmath>

namespace vireo
{

void buildBackgroundGain(int32_t level, uint8_t midtone, uint16_t gain[256])
{
    level = std::clamp(level, 0, 100);
    const double white = 255.0 - level * (255.0 - midtone) / 100.0;
    const double start = std::max<double>(midtone, 2.0 * white - 255.0);
    for (int y = 0; y < 256; ++y)
    {
        if (y >= white)
            gain[y] = 256;
        else if (y <= start)
            gain[y] = 0;
        else
            gain[y] = static_cast<uint16_t>(std::lround(256.0 * (y - start) / (white - start)));
    }
}

// In chunks of pixels: the gain of each pixel (a lookup by its luminosity) is spread
// over its three bytes first, so the blend towards white runs over plain byte arrays
// in 16-bit lanes ((255 - v) * 256 + 128 still fits).
void removeBackground(const uint16_t gain[256], const uint8_t* src, uint8_t* dst, uint32_t width,
                      uint32_t height)
{
    constexpr size_t kChunk = 512;
    uint16_t k[3 * kChunk];
    const size_t pixels = size_t(width) * height;
    for (size_t p0 = 0; p0 < pixels; p0 += kChunk)
    {
        const size_t m = std::min(kChunk, pixels - p0);
        const uint8_t* s = src + 3 * p0;
        for (size_t x = 0; x < m; ++x)
        {
            const uint16_t g = gain[luma(s[3 * x], s[3 * x + 1], s[3 * x + 2])];
            k[3 * x] = g;
            k[3 * x + 1] = g;
            k[3 * x + 2] = g;
        }
        uint8_t* d = dst + 3 * p0;
        for (size_t i = 0; i < 3 * m; ++i)
            d[i] = static_cast<uint8_t>(s[i] + (static_cast<uint16_t>((255 - s[i]) * k[i] + 128) >> 8));
    }
}

PaperPeak findPaperPeak(const uint64_t histogram[256], int first, int floor, uint32_t coverage, uint32_t window)
{
    PaperPeak peak;
    first = std::clamp(first, 0, 255);
    // A 5-level moving sum, so a peak split over neighbouring levels counts whole.
    uint64_t smooth[256];
    for (int y = 0; y < 256; ++y)
    {
        uint64_t s = 0;
        for (int d = -2; d <= 2; ++d)
            s += histogram[std::clamp(y + d, 0, 255)];
        smooth[y] = s;
    }
    uint64_t tallest = 0;
    for (int y = first; y < 256; ++y)
        tallest = std::max(tallest, smooth[y]);
    if (tallest == 0)
        return peak;
    // The brightest hill of some height, not the tallest: paper is lighter than a grey
    // lid around it or a large dark picture on it.
    int top = first;
    for (int y = first; y < 256; ++y)
        if (4 * smooth[y] >= tallest && (y == 255 || smooth[y] >= smooth[y + 1]) &&
            (y == first || smooth[y] >= smooth[y - 1]))
            top = y;

    const uint64_t edge = smooth[top] * std::min<uint32_t>(coverage, 10000) / 10000;
    const int lowest = std::max(std::clamp(floor, 0, 255), top - int(std::min<uint32_t>(window, 255)));
    int bottom = top;
    while (bottom > lowest && smooth[bottom - 1] >= edge)
        --bottom;
    peak.found = true;
    peak.bounded = bottom > lowest || (lowest > 0 && smooth[lowest - 1] < edge);

    // The paper's own level and noise from the raw counts: the hill's mode, and the
    // spread of its lighter side, which no content reaches (print is darker than paper).
    int mode = std::max(first, top - 2);
    for (int y = mode; y <= std::min(255, top + 2); ++y)
        if (histogram[y] >= histogram[mode])
            mode = y;
    // Up to where the smoothed hill ends, plus the smoothing's two levels: a lighter
    // hill beyond (an unfilled white rest) is no noise of this paper.
    int upper = top;
    while (upper < 255 && smooth[upper + 1] >= edge)
        ++upper;
    double above = 0, squares = 0;
    for (int y = mode + 1; y <= std::min(255, upper + 2); ++y)
    {
        above += double(histogram[y]);
        squares += double(histogram[y]) * (y - mode) * (y - mode);
    }
    const double centre = double(histogram[mode]) + 2 * above;
    const double sigma = centre > 0 ? std::sqrt(2 * squares / centre) : 0.0;
    peak.level = mode;
    // Two levels as the smoothing's own margin, and two and a half deviations of noise:
    // about one paper pixel in a hundred stays below the white point.
    peak.white = std::max(lowest, mode - 2 - static_cast<int>(std::ceil(2.5 * sigma)));
    for (int y = peak.white; y < 256; ++y)
        peak.pixels += histogram[y];
    return peak;
}

int autoBackgroundLevel(const AutoBackgroundParams& params, uint8_t midtone, const uint8_t* data,
                        uint32_t width, uint32_t height)
{
    if (midtone >= 255)
        return -1;
    uint64_t histogram[256] = {};
    const size_t bytes = size_t(width) * height * 3;
    for (size_t i = 0; i < bytes; i += 3)
        ++histogram[luma(data[i], data[i + 1], data[i + 2])];
    const uint64_t pixels = uint64_t(width) * height;
    if (pixels == 0 || pixels < params.minPixels)
        return -1;
    const int first = std::clamp<int>(int(params.minBackground), midtone, 255);
    const PaperPeak paper = findPaperPeak(histogram, first, midtone, params.coverage, params.peakWindow);
    if (!paper.found)
        return -1;
    const int level = static_cast<int>(std::ceil((255.0 - paper.white) * 100.0 / (255.0 - midtone)));
    return std::clamp(level, 0, int(std::min<uint32_t>(params.maxLevel, 100)));
}

} // namespace vireo
