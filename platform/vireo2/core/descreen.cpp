#include "vireo_core.h"

#include <algorithm>
#include <cmath>

namespace vireo
{

// The screen shows as a periodic ripple along the rows. The luminosity of a sample
// of rows, with its local mean taken away, is correlated with itself at lags 0 to
// kScreenLags.
void screenCorrelation(const uint8_t* src, uint32_t width, uint32_t height, double corr[kScreenLags + 1])
{
    constexpr int kMaxLag = kScreenLags;
    constexpr int kBox = 16; // half-width of the local mean
    std::fill(corr, corr + kMaxLag + 1, 0.0);
    const size_t stride = size_t(width) * 3;
    const uint32_t step = std::max<uint32_t>(1, height / 48);
    // Each detail value is the sum of at most 32 differences of luminosities, so
    // |detail| <= 8160 fits 16 bits and any 32 products sum within 32 bits: the
    // compiler turns the chunks into pair products (exact, in any order). Zeros past
    // the row end stand for the products the shorter overlap leaves out.
    constexpr uint32_t kChunk = 32;
    const size_t chunks = (size_t(width) + kChunk - 1) / kChunk;
    std::vector<int32_t> prefix(size_t(width) + 1);
    std::vector<int16_t> detail(chunks * kChunk + kMaxLag, 0);
    for (uint32_t y = step / 2; y < height; y += step)
    {
        const uint8_t* row = src + y * stride;
        for (uint32_t x = 0; x < width; ++x)
            prefix[x + 1] = prefix[x] + luma(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        // Local mean over [x - kBox, x + kBox], clipped at the ends.
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t lo = x > uint32_t(kBox) ? x - kBox : 0;
            const uint32_t hi = std::min(width - 1, x + kBox);
            const int32_t own = prefix[x + 1] - prefix[x];
            detail[x] = static_cast<int16_t>(own * int32_t(hi - lo + 1) - (prefix[hi + 1] - prefix[lo]));
        }
        for (int lag = 0; lag <= kMaxLag; ++lag)
        {
            const int16_t* a = detail.data();
            const int16_t* b = detail.data() + lag;
            int64_t s = 0;
            for (size_t c = 0; c < chunks; ++c, a += kChunk, b += kChunk)
            {
                int32_t part = 0;
                for (uint32_t k = 0; k < kChunk; ++k)
                    part += int32_t(a[k]) * b[k];
                s += part;
            }
            corr[lag] += double(s);
        }
    }
}

// A halftone gives a clear peak after a dip, text and photographs a smooth decay.
double measureScreenPeriod(const uint8_t* src, uint32_t width, uint32_t height)
{
    constexpr int kMaxLag = kScreenLags;
    if (width < 4 * kMaxLag || height == 0)
        return 0;
    double corr[kMaxLag + 1];
    screenCorrelation(src, width, height, corr);
    if (corr[0] <= 0)
        return 0;
    double rho[kMaxLag + 1];
    for (int lag = 0; lag <= kMaxLag; ++lag)
        rho[lag] = corr[lag] / corr[0];
    double dip = rho[1];
    for (int lag = 2; lag < kMaxLag; ++lag)
    {
        dip = std::min(dip, rho[lag - 1]);
        const bool peak = rho[lag] > rho[lag - 1] && rho[lag] >= rho[lag + 1];
        if (peak && rho[lag] > 0.25 && rho[lag] - dip > 0.1)
        {
            const double curve = rho[lag - 1] - 2 * rho[lag] + rho[lag + 1];
            const double offset = curve < 0 ? 0.5 * (rho[lag - 1] - rho[lag + 1]) / curve : 0.0;
            return lag + std::clamp(offset, -0.5, 0.5);
        }
    }
    return 0;
}

// A Gaussian with sigma 0.45 of the period damps the screen's fundamental to a few
// percent while keeping detail coarser than the screen.
Kernel descreenKernel(double period, uint32_t dpi)
{
    if (!(period >= 1.5))
        period = (dpi == 0 ? 75 : dpi) / 133.0;
    return gaussianKernel(std::clamp(0.45 * period, 0.6, 8.0));
}

} // namespace vireo
