#include "vireo_core.h"

#include <algorithm>
#include <cmath>

namespace vireo
{

// The screen shows as a periodic ripple along the rows. The luminosity of a sample
// of rows, with its local mean taken away, is correlated with itself at lags 1 to
// 24; a halftone gives a clear peak after a dip, text and photographs a smooth decay.
double measureScreenPeriod(const uint8_t* src, uint32_t width, uint32_t height)
{
    constexpr int kMaxLag = 24;
    constexpr int kBox = 16; // half-width of the local mean
    if (width < 4 * kMaxLag || height == 0)
        return 0;
    const size_t stride = size_t(width) * 3;
    const uint32_t step = std::max<uint32_t>(1, height / 48);
    std::vector<int32_t> luminosity(width), detail(width);
    double corr[kMaxLag + 1] = {};
    for (uint32_t y = step / 2; y < height; y += step)
    {
        const uint8_t* row = src + y * stride;
        for (uint32_t x = 0; x < width; ++x)
            luminosity[x] = luma(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        // Running sum over [x - kBox, x + kBox], clipped at the ends.
        int64_t sum = 0;
        int lo = 0, hi = -1;
        for (int x = 0; x < int(width); ++x)
        {
            while (hi < std::min(int(width) - 1, x + kBox))
                sum += luminosity[++hi];
            while (lo < x - kBox)
                sum -= luminosity[lo++];
            detail[x] = luminosity[x] * (hi - lo + 1) - int32_t(sum);
        }
        for (int lag = 0; lag <= kMaxLag; ++lag)
        {
            int64_t s = 0;
            for (uint32_t x = 0; x + lag < width; ++x)
                s += int64_t(detail[x]) * detail[x + lag];
            corr[lag] += double(s);
        }
    }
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
