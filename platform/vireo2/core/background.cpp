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

    // A 5-level moving sum, so a peak split over neighbouring levels counts whole.
    uint64_t smooth[256];
    for (int y = 0; y < 256; ++y)
    {
        uint64_t s = 0;
        for (int d = -2; d <= 2; ++d)
            s += histogram[std::clamp(y + d, 0, 255)];
        smooth[y] = s;
    }
    const int first = std::clamp<int>(int(params.minBackground), midtone, 255);
    int peak = first;
    for (int y = first; y < 256; ++y)
        if (smooth[y] >= smooth[peak])
            peak = y;
    if (smooth[peak] == 0)
        return -1;

    const uint64_t edge = smooth[peak] * std::min<uint32_t>(params.coverage, 10000) / 10000;
    const int lowest = std::max<int>(midtone, peak - int(std::min<uint32_t>(params.peakWindow, 255)));
    int bottom = peak;
    while (bottom > lowest && smooth[bottom - 1] >= edge)
        --bottom;
    const int level =
        static_cast<int>(std::ceil((255.0 - bottom) * 100.0 / (255.0 - midtone)));
    return std::clamp(level, 0, int(std::min<uint32_t>(params.maxLevel, 100)));
}

} // namespace vireo
