#include "vireo_core.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vireo
{

namespace
{

// Binomial taps of the given order (order + 1 taps, sum 2^order): the discrete
// Gaussian with sigma sqrt(order) / 2, exact in integers.
Kernel binomialKernel(uint32_t order)
{
    Kernel k;
    k.kind = Kernel::blur;
    k.taps.assign(order + 1, 0);
    k.taps[0] = 1;
    for (uint32_t n = 1; n <= order; ++n)
        for (uint32_t i = n; i > 0; --i)
            k.taps[i] = static_cast<uint16_t>(k.taps[i] + k.taps[i - 1]);
    k.shift = order;
    return k;
}

// Sigma of blur levels 0 to 3 at 75 dpi: the binomial kernels of order 2, 4, 6, 8.
double levelSigma(int level) { return std::sqrt(2.0 * (level + 1)) / 2.0; }

} // namespace

Kernel gaussianKernel(double sigma)
{
    sigma = std::clamp(sigma, 0.3, 64.0);
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<double> w(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += w[i + radius] = std::exp(-0.5 * i * i / (sigma * sigma));
    Kernel k;
    k.kind = Kernel::blur;
    k.shift = 8;
    k.taps.resize(w.size());
    int total = 0;
    for (size_t i = 0; i < w.size(); ++i)
        total += k.taps[i] = static_cast<uint16_t>(std::lround(w[i] / sum * 256.0));
    // Rounding leaves the sum a little off 256; the centre takes the difference so
    // flat areas keep their level exactly.
    k.taps[radius] = static_cast<uint16_t>(k.taps[radius] + (256 - total));
    // Tails that rounded to nothing only cost time.
    size_t trim = 0;
    while (trim + 1 < k.taps.size() / 2 && k.taps[trim] == 0)
        ++trim;
    k.taps.erase(k.taps.end() - trim, k.taps.end());
    k.taps.erase(k.taps.begin(), k.taps.begin() + trim);
    return k;
}

Kernel kernelFor(int32_t number, bool* known)
{
    bool found = true;
    Kernel k;
    if (number >= 0 && number <= 3)
    {
        k = binomialKernel(2 * (number + 1));
    }
    else if (number >= 4 && number <= 7)
    {
        k = binomialKernel(2);
        k.kind = Kernel::sharpen;
        k.amount = number - 3;
    }
    else if (number >= 38 && number <= 49)
    {
        // Three resolution classes of four levels: 150, 300 and 600 dpi, where the
        // same blur on paper spans 2, 4 and 8 times the pixels of 75 dpi.
        const int cls = (number - 38) / 4;
        const int level = (number - 38) % 4;
        k = gaussianKernel(levelSigma(level) * double(2 << cls));
    }
    else
    {
        found = false;
    }
    if (known)
        *known = found;
    return k;
}

namespace
{

bool symmetric(const std::vector<uint16_t>& t) { return std::equal(t.begin(), t.end(), t.rbegin()); }

// A symmetric kernel of radius R in one pass over the row; half points at the centre
// tap, half[j] is the weight of rows y - j and y + j.
template <int R>
void verticalSymmetric(const uint16_t* half, const uint8_t* const* rows, int y, size_t n, uint16_t* acc)
{
    uint16_t w[R + 1];
    const uint8_t* __restrict up[R + 1];
    const uint8_t* __restrict down[R + 1];
    for (int j = 0; j <= R; ++j)
    {
        w[j] = half[j];
        up[j] = rows[y - j];
        down[j] = rows[y + j];
    }
    uint16_t* __restrict out = acc;
    for (size_t i = 0; i < n; ++i)
    {
        uint16_t s = static_cast<uint16_t>(w[0] * up[0][i]);
        for (int j = 1; j <= R; ++j)
            s = static_cast<uint16_t>(s + w[j] * (up[j][i] + down[j][i]));
        out[i] = s;
    }
}

// Sum of the kernel's rows for one output row, per byte, in 16 bits (sum of taps at
// most 256, so at most 65280).
void verticalPass(const Kernel& k, const uint8_t* const* rows, int y, size_t n, uint16_t* acc)
{
    const int r = static_cast<int>(k.radius());
    const auto& t = k.taps;
    if (t.size() == 3 && t[0] == 1 && t[1] == 2)
    {
        const uint8_t* a = rows[y - 1];
        const uint8_t* b = rows[y];
        const uint8_t* c = rows[y + 1];
        for (size_t i = 0; i < n; ++i)
            acc[i] = static_cast<uint16_t>(a[i] + 2 * b[i] + c[i]);
        return;
    }
    if (t.size() == 5 && t[0] == 1 && t[1] == 4 && t[2] == 6)
    {
        const uint8_t* a = rows[y - 2];
        const uint8_t* b = rows[y - 1];
        const uint8_t* c = rows[y];
        const uint8_t* d = rows[y + 1];
        const uint8_t* e = rows[y + 2];
        for (size_t i = 0; i < n; ++i)
            acc[i] = static_cast<uint16_t>(a[i] + e[i] + 4 * (b[i] + d[i]) + 6 * c[i]);
        return;
    }
    if (symmetric(t))
    {
        switch (r)
        {
        case 1: return verticalSymmetric<1>(t.data() + r, rows, y, n, acc);
        case 2: return verticalSymmetric<2>(t.data() + r, rows, y, n, acc);
        case 3: return verticalSymmetric<3>(t.data() + r, rows, y, n, acc);
        case 4: return verticalSymmetric<4>(t.data() + r, rows, y, n, acc);
        default: break;
        }
        // Mirrored taps share one multiply: t[r + j] * (row y - j + row y + j).
        const uint8_t* __restrict c = rows[y];
        uint16_t* __restrict out = acc;
        const uint16_t centre = t[r];
        for (size_t i = 0; i < n; ++i)
            out[i] = static_cast<uint16_t>(centre * c[i]);
        for (int j = 1; j <= r; ++j)
        {
            const uint16_t w = t[r + j];
            if (w == 0)
                continue;
            const uint8_t* __restrict a = rows[y - j];
            const uint8_t* __restrict b = rows[y + j];
            for (size_t i = 0; i < n; ++i)
                out[i] = static_cast<uint16_t>(out[i] + w * (a[i] + b[i]));
        }
        return;
    }
    const uint8_t* first = rows[y - r];
    for (size_t i = 0; i < n; ++i)
        acc[i] = static_cast<uint16_t>(t[0] * first[i]);
    for (int j = 1; j <= 2 * r; ++j)
    {
        const uint8_t* s = rows[y - r + j];
        const uint16_t w = t[j];
        if (w == 0)
            continue;
        for (size_t i = 0; i < n; ++i)
            acc[i] = static_cast<uint16_t>(acc[i] + w * s[i]);
    }
}

// Repeats the edge pixels of the accumulated row into its margins of r pixels.
void padRow(uint16_t* acc, uint32_t width, uint32_t r)
{
    for (uint32_t p = 1; p <= r; ++p)
        for (int c = 0; c < 3; ++c)
        {
            acc[-int(p) * 3 + c] = acc[c];
            acc[(width - 1 + p) * 3 + c] = acc[(width - 1) * 3 + c];
        }
}

// The horizontal pass of the other kernels. The vertical sums are first brought back
// to 0..255 (into v, margins of 3 r values), so the horizontal sums (taps at most
// 256) also fit 16 bits; a fixed shift lets the compiler keep every step in 16-bit
// lanes. Symmetric kernels of radius up to 4 take one sweep.
template <int R, uint32_t FixedShift>
void horizontalSums(const Kernel& k, const uint16_t* acc, ptrdiff_t n, uint8_t* out, uint16_t* scratch)
{
    const uint32_t shift = FixedShift ? FixedShift : k.shift;
    const uint16_t round = static_cast<uint16_t>(1u << (shift - 1));
    const auto& t = k.taps;
    const int r = R ? R : static_cast<int>(k.radius());
    uint16_t* __restrict v = scratch + 3 * r;
    for (ptrdiff_t i = -3 * r; i < n + 3 * r; ++i)
        v[i] = static_cast<uint16_t>(static_cast<uint16_t>(acc[i] + round) >> shift);
    uint8_t* __restrict o = out;
    if (R)
    {
        uint16_t w[R + 1];
        for (int j = 0; j <= R; ++j)
            w[j] = t[R + j];
        for (ptrdiff_t i = 0; i < n; ++i)
        {
            uint16_t sum = static_cast<uint16_t>(round + w[0] * v[i]);
            for (int j = 1; j <= R; ++j)
                sum = static_cast<uint16_t>(sum + w[j] * (v[i - 3 * j] + v[i + 3 * j]));
            o[i] = static_cast<uint8_t>(sum >> shift);
        }
        return;
    }
    uint16_t* __restrict sums = v + n + 3 * r;
    std::fill(sums, sums + n, round);
    for (int j = 0; j <= 2 * r; ++j)
    {
        const uint16_t w = t[j];
        const uint16_t* __restrict s = v + 3 * (j - r);
        for (ptrdiff_t i = 0; i < n; ++i)
            sums[i] = static_cast<uint16_t>(sums[i] + w * s[i]);
    }
    for (ptrdiff_t i = 0; i < n; ++i)
        o[i] = static_cast<uint8_t>(sums[i] >> shift);
}

template <int R>
void horizontalSums(const Kernel& k, const uint16_t* acc, ptrdiff_t n, uint8_t* out, uint16_t* scratch)
{
    if (k.shift == 8)
        horizontalSums<R, 8>(k, acc, n, out, scratch);
    else
        horizontalSums<R, 0>(k, acc, n, out, scratch);
}

// scratch: room for 2 n + 6 r values.
void horizontalBlur(const Kernel& k, const uint16_t* acc, ptrdiff_t n, uint8_t* out, uint16_t* scratch)
{
    const auto& t = k.taps;
    if (t.size() == 3 && t[0] == 1 && t[1] == 2)
    {
        for (ptrdiff_t i = 0; i < n; ++i)
            out[i] = static_cast<uint8_t>((acc[i - 3] + 2 * acc[i] + acc[i + 3] + 8) >> 4);
        return;
    }
    if (t.size() == 5 && t[0] == 1 && t[1] == 4 && t[2] == 6)
    {
        // 16 x 16 x 255 still fits 16 bits, so the whole sum stays narrow.
        for (ptrdiff_t i = 0; i < n; ++i)
        {
            const uint16_t s = static_cast<uint16_t>(acc[i - 6] + acc[i + 6] + 4 * (acc[i - 3] + acc[i + 3]) +
                                                     6 * acc[i] + 128);
            out[i] = static_cast<uint8_t>(s >> 8);
        }
        return;
    }
    switch (symmetric(t) ? k.radius() : 0)
    {
    case 1: return horizontalSums<1>(k, acc, n, out, scratch);
    case 2: return horizontalSums<2>(k, acc, n, out, scratch);
    case 3: return horizontalSums<3>(k, acc, n, out, scratch);
    case 4: return horizontalSums<4>(k, acc, n, out, scratch);
    default: return horizontalSums<0>(k, acc, n, out, scratch);
    }
}

// Unsharp mask over the 3x3 binomial blur: out = px + amount / 2 * (px - blur).
void horizontalSharpen(const Kernel& k, const uint16_t* acc, const uint8_t* centre, ptrdiff_t n, uint8_t* out)
{
    const int16_t amount = static_cast<int16_t>(k.amount);
    for (ptrdiff_t i = 0; i < n; ++i)
    {
        const int16_t blur = static_cast<int16_t>(acc[i - 3] + 2 * acc[i] + acc[i + 3]);
        const int16_t diff = static_cast<int16_t>(16 * centre[i] - blur);
        const int16_t v = static_cast<int16_t>(centre[i] + ((amount * diff + 16) >> 5));
        out[i] = static_cast<uint8_t>(std::clamp<int16_t>(v, 0, 255));
    }
}

} // namespace

void filterRows(const Kernel& kernel, const uint8_t* const* rows, uint32_t width, uint32_t height,
                uint32_t y0, uint32_t y1, uint8_t* dst, size_t dstStride)
{
    const size_t n = size_t(width) * 3;
    y1 = std::min(y1, height);
    if (kernel.kind == Kernel::copy)
    {
        for (uint32_t y = y0; y < y1; ++y)
            std::memcpy(dst + (y - y0) * dstStride, rows[y], n);
        return;
    }
    const uint32_t r = kernel.radius();
    std::vector<uint16_t> buffer(n + 6 * size_t(r)), scratch(2 * n + 6 * size_t(r));
    uint16_t* acc = buffer.data() + 3 * size_t(r);
    for (uint32_t y = y0; y < y1; ++y)
    {
        verticalPass(kernel, rows, static_cast<int>(y), n, acc);
        padRow(acc, width, r);
        uint8_t* out = dst + (y - y0) * dstStride;
        if (kernel.kind == Kernel::sharpen)
            horizontalSharpen(kernel, acc, rows[y], ptrdiff_t(n), out);
        else
            horizontalBlur(kernel, acc, ptrdiff_t(n), out, scratch.data());
    }
}

void filterImage(const Kernel& kernel, const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    const int r = static_cast<int>(kernel.radius());
    const size_t stride = size_t(width) * 3;
    std::vector<const uint8_t*> rows(height + 2 * size_t(r));
    for (int y = -r; y < int(height) + r; ++y)
        rows[y + r] = src + size_t(std::clamp(y, 0, int(height) - 1)) * stride;
    filterRows(kernel, rows.data() + r, width, height, 0, height, dst, stride);
}

} // namespace vireo
