#include "vireo_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vireo
{

namespace
{

int32_t clampPercent(int32_t v) { return std::clamp(v, 0, 100); }

// Sixteen lookups gathered into two independent 8-byte stores (a byte's place in the
// word is the same on the way in and out, whatever the byte order).
void lookUpBytes(const uint8_t* lut, const uint8_t* s, uint8_t* d, size_t bytes)
{
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16)
    {
        uint64_t lo = 0, hi = 0;
        for (unsigned k = 0; k < 8; ++k)
        {
            lo |= uint64_t(lut[s[i + k]]) << (8 * k);
            hi |= uint64_t(lut[s[i + 8 + k]]) << (8 * k);
        }
        std::memcpy(d + i, &lo, 8);
        std::memcpy(d + i + 8, &hi, 8);
    }
    for (; i < bytes; ++i)
        d[i] = lut[s[i]];
}

} // namespace

// Levels first (shadow and highlight stretch the range), then gamma on the stretched
// value, then contrast around the middle and brightness as a shift; the order a
// scanner user knows from levels and curves tools.
void buildToneCurve(const ToneChannel& channel, uint8_t lut[256])
{
    double low = clampPercent(channel.shadow) * 255.0 / 100.0;
    double high = 255.0 - clampPercent(channel.highlight) * 255.0 / 100.0;
    // Shadow at or past the highlight: keep a one-level ramp at the shadow point, a
    // hard threshold, instead of dividing by zero or turning the curve around.
    if (high <= low)
    {
        low = std::min(low, 254.0);
        high = low + 1.0;
    }
    const double gamma = (channel.gamma > 0.0 && std::isfinite(channel.gamma)) ? channel.gamma : 1.0;
    const double exponent = 1.0 / std::clamp(gamma, 0.01, 100.0);
    // tan maps -100..100 onto 0..steep; 0 gives 1 (unchanged), -100 a flat grey.
    const double c = std::clamp(channel.contrast, -100, 99) / 100.0;
    const double slope = std::tan((c + 1.0) * 0.78539816339744831);
    const double shift = std::clamp(channel.brightness, -100, 100) / 200.0;

    for (int x = 0; x < 256; ++x)
    {
        double t = std::clamp((x - low) / (high - low), 0.0, 1.0);
        if (exponent != 1.0)
            t = std::pow(t, exponent);
        t = (t - 0.5) * slope + 0.5 + shift;
        t = std::clamp(t, 0.0, 1.0);
        lut[x] = static_cast<uint8_t>(std::lround(t * 255.0));
    }
}

void buildToneTables(const ToneChannel channels[4], bool invert, ToneTables& tables)
{
    uint8_t main[256];
    buildToneCurve(channels[0], main);
    for (int c = 0; c < 3; ++c)
    {
        uint8_t own[256];
        buildToneCurve(channels[c + 1], own);
        for (int x = 0; x < 256; ++x)
        {
            const uint8_t v = main[own[x]];
            tables.lut[c][x] = invert ? uint8_t(255 - v) : v;
        }
    }
    tables.identity = true;
    for (int c = 0; c < 3 && tables.identity; ++c)
        for (int x = 0; x < 256; ++x)
            if (tables.lut[c][x] != x)
            {
                tables.identity = false;
                break;
            }
    tables.uniform = std::memcmp(tables.lut[0], tables.lut[1], 256) == 0 &&
                     std::memcmp(tables.lut[0], tables.lut[2], 256) == 0;
}

void applyTone(const ToneTables& tables, const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t rows,
               size_t stride)
{
    size_t rowBytes = size_t(width) * 3;
    // Rows without padding are one run, with no short tail at each row's end.
    if (stride == rowBytes)
    {
        rowBytes *= rows;
        rows = 1;
    }
    for (uint32_t y = 0; y < rows; ++y)
    {
        const uint8_t* s = src + y * stride;
        uint8_t* d = dst + y * stride;
        if (tables.identity)
        {
            std::memcpy(d, s, rowBytes);
        }
        else if (tables.uniform)
        {
            lookUpBytes(tables.lut[0], s, d, rowBytes);
        }
        else
        {
            const uint8_t* r = tables.lut[0];
            const uint8_t* g = tables.lut[1];
            const uint8_t* b = tables.lut[2];
            for (size_t i = 0; i < rowBytes; i += 3)
            {
                d[i] = r[s[i]];
                d[i + 1] = g[s[i + 1]];
                d[i + 2] = b[s[i + 2]];
            }
        }
    }
}

namespace
{

// The level below which `share` of the pixels lie.
int percentileLevel(const uint64_t histogram[256], uint64_t total, double share)
{
    const uint64_t wanted = static_cast<uint64_t>(std::ceil(total * share));
    uint64_t sum = 0;
    for (int level = 0; level < 256; ++level)
    {
        sum += histogram[level];
        if (sum >= wanted && sum > 0)
            return level;
    }
    return 255;
}

} // namespace

ExposureResult analyseExposure(const uint64_t histogram[256])
{
    ExposureResult result;
    uint64_t total = 0;
    for (int i = 0; i < 256; ++i)
        total += histogram[i];
    if (total == 0)
        return result;

    // Half a percent at each end is clipped: enough to ignore dust and specular
    // spots, little enough to keep real shadows.
    const int low = percentileLevel(histogram, total, 0.005);
    int high = percentileLevel(histogram, total, 0.995);
    // A page whose paper holds a fifth of the pixels or more: its white point is the
    // paper less its noise, so the paper comes out white, not speckled by its noise.
    const PaperPeak paper = findPaperPeak(histogram, 128, 0, 5000, 32);
    const bool onPaper = paper.bounded && paper.pixels * 5 >= total;
    if (onPaper && paper.white > low)
        high = std::min(high, paper.white);
    if (high - low < 2)
        return result; // a flat image: a stretch would only amplify noise

    result.shadow = static_cast<int32_t>(std::lround(low * 100.0 / 255.0));
    result.highlight = static_cast<int32_t>(std::lround((255 - high) * 100.0 / 255.0));

    // A document (mostly paper) keeps its mid-tones: its median is the paper itself,
    // which no gamma should pull down to the middle grey.
    if (onPaper && paper.pixels * 2 >= total)
        return result;
    // Gamma that brings the median of the stretched range to the middle grey.
    const int median = percentileLevel(histogram, total, 0.5);
    const double lo = result.shadow * 255.0 / 100.0;
    const double hi = 255.0 - result.highlight * 255.0 / 100.0;
    const double m = std::clamp((median + 0.5 - lo) / (hi - lo), 0.02, 0.98);
    result.gamma = std::clamp(std::log(m) / std::log(0.5), 0.4, 2.5);
    return result;
}

} // namespace vireo
