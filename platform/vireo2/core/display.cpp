#include "vireo_core.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vireo
{

void standardPalette(Rgb entries[256])
{
    int n = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries[n++] = {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
    // Greys between the cube's six, so grey content keeps its tones.
    for (int i = 1; n < 256; ++i)
    {
        const auto v = static_cast<uint8_t>((i * 255 + 20) / 41);
        entries[n++] = {v, v, v};
    }
}

namespace
{

// 8x8 ordered-dither thresholds 2..254, built by the usual recursive doubling.
struct Bayer
{
    uint8_t t[8][8];
    Bayer()
    {
        int m[8][8] = {{0}};
        for (int size = 1; size < 8; size *= 2)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const int v = 4 * m[y][x];
                    m[y][x] = v;
                    m[y][x + size] = v + 2;
                    m[y + size][x] = v + 3;
                    m[y + size][x + size] = v + 1;
                }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t[y][x] = static_cast<uint8_t>(m[y][x] * 4 + 2);
    }
};
const Bayer kBayer;

// Nearest palette entry for every colour of 5 bits a channel. Building it costs a
// few milliseconds, and every picture of a session uses the same palette, so the last
// one is kept.
void inverseMap(const Rgb palette[256], std::vector<uint8_t>& out)
{
    static std::mutex lock;
    static Rgb cachedPalette[256];
    static std::vector<uint8_t> cached;
    std::lock_guard<std::mutex> guard(lock);
    if (cached.empty() || std::memcmp(cachedPalette, palette, sizeof cachedPalette) != 0)
    {
        std::vector<uint8_t> map(32768);
        for (int r = 0; r < 32; ++r)
            for (int g = 0; g < 32; ++g)
                for (int b = 0; b < 32; ++b)
                {
                    const int cr = r * 8 + 4, cg = g * 8 + 4, cb = b * 8 + 4;
                    int best = 0, bestDistance = 1 << 30;
                    for (int i = 0; i < 256; ++i)
                    {
                        const int dr = cr - palette[i].r, dg = cg - palette[i].g, db = cb - palette[i].b;
                        const int d = dr * dr + dg * dg + db * db;
                        if (d < bestDistance)
                        {
                            bestDistance = d;
                            best = i;
                        }
                    }
                    map[(r << 10) | (g << 5) | b] = static_cast<uint8_t>(best);
                }
        cached.swap(map);
        std::memcpy(cachedPalette, palette, sizeof cachedPalette);
    }
    out = cached;
}

} // namespace

void DisplayPicture::buildSpans(uint32_t source, uint32_t target, std::vector<Span>& spans,
                                std::vector<uint16_t>& weights)
{
    spans.resize(target);
    weights.clear();
    // Target pixel i covers [i * source, (i + 1) * source) in units of 1 / target of a
    // source pixel; source pixel j covers [j * target, (j + 1) * target).
    for (uint32_t i = 0; i < target; ++i)
    {
        const uint64_t begin = uint64_t(i) * source, end = begin + source;
        const uint32_t first = static_cast<uint32_t>(begin / target);
        const uint32_t last = static_cast<uint32_t>((end - 1) / target);
        Span& span = spans[i];
        span.first = first;
        span.count = last - first + 1;
        span.offset = static_cast<uint32_t>(weights.size());
        // Weights from the rounded cumulative coverage: each is the step between two
        // rounded ends, so none is negative and together they are exactly 256.
        auto rounded = [&](uint64_t at) { return ((at - begin) * 256 + source / 2) / source; };
        for (uint32_t j = first; j <= last; ++j)
        {
            const uint64_t lo = std::max<uint64_t>(begin, uint64_t(j) * target);
            const uint64_t hi = std::min<uint64_t>(end, uint64_t(j + 1) * target);
            weights.push_back(static_cast<uint16_t>(rounded(hi) - rounded(lo)));
        }
    }
}

bool DisplayPicture::create(uint32_t width, uint32_t height, uint32_t colorMode, uint32_t drawWidth,
                            uint32_t drawHeight, const Rgb* palette, uint32_t fillDirection, uint8_t* bits)
{
    if (colorMode < 1 || colorMode > 5 || fillDirection > 3)
        return false;
    if (!imageBytes(width, height, 3) || !imageBytes(drawWidth, drawHeight, 4))
        return false;
    if (colorMode != 4 && !palette)
        return false;
    m_width = width;
    m_height = height;
    m_mode = colorMode;
    m_drawWidth = drawWidth;
    m_drawHeight = drawHeight;
    m_direction = fillDirection;
    m_filled = 0;
    const uint32_t entries = colorMode == 4 ? 0 : (colorMode <= 2 ? 2 : 256);
    std::fill(std::begin(m_palette), std::end(m_palette), Rgb{0, 0, 0});
    std::copy(palette, palette + entries, m_palette);
    if (colorMode == 5)
        inverseMap(m_palette, m_inverse);
    // Left unset: the first band fills it white only when it leaves pixels uncovered.
    const size_t pictureBytes = size_t(width) * height * 3;
    if (pictureBytes != m_pictureBytes)
        m_picture.reset(new uint8_t[pictureBytes]);
    m_pictureBytes = pictureBytes;
    m_pictureWhite = false;
    m_whiteTo = 0;
    if (bits)
    {
        m_ownBits.reset();
        m_bits = bits;
    }
    else
    {
        // Written white below.
        m_ownBits.reset(new uint8_t[size_t(drawWidth) * drawHeight * 4]);
        m_bits = m_ownBits.get();
    }
    buildSpans(width, drawWidth, m_xSpans, m_xWeights);
    buildSpans(height, drawHeight, m_ySpans, m_yWeights);
    m_xTaps = 0;
    for (const Span& span : m_xSpans)
        m_xTaps = std::max(m_xTaps, span.count);
    if (m_xTaps <= 4)
    {
        m_xTaps = std::max(m_xTaps, 2u);
        m_xPadded.assign(size_t(drawWidth) * m_xTaps, 0);
        for (uint32_t x = 0; x < drawWidth; ++x)
            std::copy_n(&m_xWeights[m_xSpans[x].offset], m_xSpans[x].count, &m_xPadded[size_t(x) * m_xTaps]);
        // Per column and tap: its weight in four lanes, then the next column's in four.
        m_xLanes.assign(m_xPadded.size() * 8, 0);
        for (uint32_t x = 0; x < drawWidth; ++x)
            for (uint32_t k = 0; k < m_xTaps; ++k)
            {
                uint16_t* lanes = &m_xLanes[(size_t(x) * m_xTaps + k) * 8];
                std::fill_n(lanes, 4, m_xPadded[size_t(x) * m_xTaps + k]);
                if (x + 1 < drawWidth)
                    std::fill_n(lanes + 4, 4, m_xPadded[size_t(x + 1) * m_xTaps + k]);
            }
    }
    else
    {
        m_xTaps = 0;
        m_xPadded.clear();
        m_xLanes.clear();
    }
    // The padded taps may reach past the last column: they read zeros there (the vector
    // pass reads one lane more per tap, still inside).
    m_accumulator.assign((size_t(width) + 4) * 3, 0);
    // Nothing received yet: every drawn pixel is white's colour in this mode.
    uint8_t white[4];
    writePixel(white, 0, 0, 255, 255, 255);
    uint32_t pixel;
    std::memcpy(&pixel, white, 4);
    const size_t count = size_t(drawWidth) * drawHeight;
    if ((reinterpret_cast<uintptr_t>(m_bits) & 3) == 0)
        std::fill_n(reinterpret_cast<uint32_t*>(m_bits), count, pixel);
    else
        for (size_t i = 0; i < count; ++i)
            std::memcpy(m_bits + 4 * i, white, 4);
    return true;
}

void DisplayPicture::whiten()
{
    if (!m_pictureWhite)
        std::memset(m_picture.get(), 0xFF, m_pictureBytes);
    m_pictureWhite = true;
}

void DisplayPicture::whitenAhead(uint32_t needed)
{
    const uint32_t from = std::max(m_filled, m_whiteTo);
    if (m_pictureWhite || needed <= from)
        return;
    const size_t stride = size_t(m_width) * 3;
    if (m_direction <= 1)
    {
        const uint32_t first = m_direction == 0 ? from : m_height - needed;
        std::memset(&m_picture[first * stride], 0xFF, size_t(needed - from) * stride);
    }
    else
    {
        const uint32_t first = m_direction == 2 ? from : m_width - needed;
        for (uint32_t y = 0; y < m_height; ++y)
            std::memset(&m_picture[y * stride + size_t(first) * 3], 0xFF, size_t(needed - from) * 3);
    }
    m_whiteTo = needed;
}

bool DisplayPicture::add(uint32_t rowWidth, const uint8_t* rows, size_t bytes)
{
    if (!rows || rowWidth == 0 || !m_picture)
        return false;
    const size_t bandStride = size_t(rowWidth) * 3;
    const size_t bandRows = bytes / bandStride;
    const size_t stride = size_t(m_width) * 3;
    if (bandRows == 0)
        return false;
    if (m_direction <= 1)
    {
        // Rows placed top down (0) or bottom up (1); a band that overruns the picture
        // keeps the rows nearest the already placed ones.
        const size_t n = std::min<size_t>(bandRows, m_height - m_filled);
        if (n == 0)
            return false;
        const size_t columns = std::min<size_t>(rowWidth, m_width);
        const uint32_t top = m_direction == 0 ? m_filled : static_cast<uint32_t>(m_height - m_filled - n);
        const size_t skip = m_direction == 0 ? 0 : bandRows - n;
        // A narrow band leaves columns of its rows uncovered.
        if (columns < m_width)
            whiten();
        for (size_t i = 0; i < n; ++i)
            std::memcpy(&m_picture[(top + i) * stride], rows + (skip + i) * bandStride, columns * 3);
        m_filled += static_cast<uint32_t>(n);
        const uint32_t y0 = static_cast<uint32_t>(uint64_t(top) * m_drawHeight / m_height);
        const uint32_t y1 =
            std::min(static_cast<uint32_t>((uint64_t(top + n) * m_drawHeight + m_height - 1) / m_height), m_drawHeight);
        if (y0 < y1)
        {
            // The draw rows at the band's edge also cover rows still to come.
            const uint32_t low = m_ySpans[y0].first, high = m_ySpans[y1 - 1].first + m_ySpans[y1 - 1].count;
            whitenAhead(m_direction == 0 ? high : m_height - low);
        }
        render(0, y0, m_drawWidth, y1);
    }
    else
    {
        const uint32_t n = std::min<uint32_t>(rowWidth, m_width - m_filled);
        if (n == 0)
            return false;
        const size_t used = std::min<size_t>(bandRows, m_height);
        const uint32_t left = m_direction == 2 ? m_filled : m_width - m_filled - n;
        const size_t skip = m_direction == 2 ? 0 : rowWidth - n;
        // A short band leaves rows of its columns uncovered.
        if (used < m_height)
            whiten();
        for (size_t i = 0; i < used; ++i)
            std::memcpy(&m_picture[i * stride + size_t(left) * 3], rows + i * bandStride + skip * 3, size_t(n) * 3);
        m_filled += n;
        const uint32_t x0 = static_cast<uint32_t>(uint64_t(left) * m_drawWidth / m_width);
        const uint32_t x1 =
            std::min(static_cast<uint32_t>((uint64_t(left + n) * m_drawWidth + m_width - 1) / m_width), m_drawWidth);
        if (x0 < x1)
        {
            const uint32_t low = m_xSpans[x0].first, high = m_xSpans[x1 - 1].first + m_xSpans[x1 - 1].count;
            whitenAhead(m_direction == 2 ? high : m_width - low);
        }
        render(x0, 0, x1, m_drawHeight);
    }
    return true;
}

template <uint32_t Mode>
void DisplayPicture::put(uint8_t* out, uint32_t x, uint32_t y, uint32_t r, uint32_t g, uint32_t b) const
{
    Rgb c;
    switch (Mode)
    {
    case 1:
        c = m_palette[luma(uint8_t(r), uint8_t(g), uint8_t(b)) >= 128 ? 1 : 0];
        break;
    case 2:
        c = m_palette[luma(uint8_t(r), uint8_t(g), uint8_t(b)) > kBayer.t[y & 7][x & 7] ? 1 : 0];
        break;
    case 3:
        c = m_palette[luma(uint8_t(r), uint8_t(g), uint8_t(b))];
        break;
    case 5:
        c = m_palette[m_inverse[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)]];
        break;
    default:
        c = {uint8_t(r), uint8_t(g), uint8_t(b)};
        break;
    }
    out[0] = c.b;
    out[1] = c.g;
    out[2] = c.r;
    out[3] = 0;
}

void DisplayPicture::writePixel(uint8_t* out, uint32_t x, uint32_t y, uint32_t r, uint32_t g, uint32_t b) const
{
    switch (m_mode)
    {
    case 1: return put<1>(out, x, y, r, g, b);
    case 2: return put<2>(out, x, y, r, g, b);
    case 3: return put<3>(out, x, y, r, g, b);
    case 5: return put<5>(out, x, y, r, g, b);
    default: return put<4>(out, x, y, r, g, b);
    }
}

void DisplayPicture::render(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    switch (m_mode)
    {
    case 1: return renderMode<1>(x0, y0, x1, y1);
    case 2: return renderMode<2>(x0, y0, x1, y1);
    case 3: return renderMode<3>(x0, y0, x1, y1);
    case 5: return renderMode<5>(x0, y0, x1, y1);
    default: return renderMode<4>(x0, y0, x1, y1);
    }
}

template <uint32_t Mode>
void DisplayPicture::renderMode(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    switch (m_xTaps)
    {
    case 2: return renderIn<Mode, 2>(x0, y0, x1, y1);
    case 3: return renderIn<Mode, 3>(x0, y0, x1, y1);
    case 4: return renderIn<Mode, 4>(x0, y0, x1, y1);
    default: return renderIn<Mode, 0>(x0, y0, x1, y1);
    }
}

// Area average: each draw pixel is the weighted mean of the picture pixels it covers,
// rows first into the accumulator (16-bit lanes: the weights sum to 256), then
// columns. The colour mode and the padded column taps (0: the spans as they are) are
// fixed per instance, so the pixel loop has neither a switch nor a varying length.
template <uint32_t Mode, uint32_t Taps>
void DisplayPicture::renderIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    const size_t stride = size_t(m_width) * 3;
    const size_t from = size_t(m_xSpans[x0].first) * 3;
    const size_t to = size_t(m_xSpans[x1 - 1].first + m_xSpans[x1 - 1].count) * 3;
    uint16_t* __restrict acc = m_accumulator.data();
    for (uint32_t y = y0; y < y1; ++y)
    {
        const Span& sy = m_ySpans[y];
        const uint16_t* wy = &m_yWeights[sy.offset];
        {
            const uint8_t* __restrict row = &m_picture[sy.first * stride];
            const uint16_t w = wy[0];
            for (size_t i = from; i < to; ++i)
                acc[i] = static_cast<uint16_t>(w * row[i]);
        }
        for (uint32_t k = 1; k < sy.count; ++k)
        {
            const uint8_t* __restrict row = &m_picture[(sy.first + k) * stride];
            const uint16_t w = wy[k];
            for (size_t i = from; i < to; ++i)
                acc[i] = static_cast<uint16_t>(acc[i] + w * row[i]);
        }
        uint8_t* out = m_bits + (size_t(y) * m_drawWidth + x0) * 4;
        uint32_t x = x0;
        if constexpr (Taps != 0)
            if (m_vectorColumns)
                x = columnsVector<Mode, Taps>(acc, out, x0, x1, y);
        out += size_t(x - x0) * 4;
        for (; x < x1; ++x, out += 4)
        {
            const Span& sx = m_xSpans[x];
            const uint16_t* wx = Taps ? &m_xPadded[size_t(x) * Taps] : &m_xWeights[sx.offset];
            const uint32_t count = Taps ? Taps : sx.count;
            const uint16_t* a = acc + size_t(sx.first) * 3;
            uint32_t r = 1u << 15, g = 1u << 15, b = 1u << 15;
            for (uint32_t k = 0; k < count; ++k, a += 3)
            {
                r += uint32_t(wx[k]) * a[0];
                g += uint32_t(wx[k]) * a[1];
                b += uint32_t(wx[k]) * a[2];
            }
            put<Mode>(out, x, y, r >> 16, g >> 16, b >> 16);
        }
    }
}

// The column pass of renderIn for two draw pixels at once: lanes 0-2 hold the first
// pixel's red, green and blue, lanes 4-6 the second's (lanes 3 and 7 carry a neighbour's
// value that nothing reads). The accumulator's lanes reach 255 * 256, so each product is
// split: the high and the low byte times the weight each fit 16 bits, and so do their sums
// over the taps, whose weights add up to 256; sum = high * 256 + low, exactly the plain
// loop's. Returns the first column it left to the plain loop.
template <uint32_t Mode, uint32_t Taps>
uint32_t DisplayPicture::columnsVector(const uint16_t* acc, uint8_t* out, uint32_t x0, uint32_t x1, uint32_t y) const
{
#if defined(__SSE2__)
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << 15);
    const auto pair = [](const uint16_t* a, const uint16_t* b) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    };
    uint32_t x = x0;
    for (; x + 2 <= x1; x += 2, out += 8)
    {
        const uint16_t* a0 = acc + size_t(m_xSpans[x].first) * 3;
        const uint16_t* a1 = acc + size_t(m_xSpans[x + 1].first) * 3;
        const uint16_t* lanes = &m_xLanes[size_t(x) * Taps * 8];
        __m128i high = zero, low = zero;
        for (uint32_t k = 0; k < Taps; ++k)
        {
            const __m128i a = pair(a0 + 3 * k, a1 + 3 * k);
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + 8 * k));
            high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_srli_epi16(a, 8), w));
            low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_and_si128(a, lowByte), w));
        }
        __m128i first = _mm_add_epi32(_mm_slli_epi32(_mm_unpacklo_epi16(high, zero), 8), _mm_unpacklo_epi16(low, zero));
        __m128i second =
            _mm_add_epi32(_mm_slli_epi32(_mm_unpackhi_epi16(high, zero), 8), _mm_unpackhi_epi16(low, zero));
        first = _mm_srli_epi32(_mm_add_epi32(first, half), 16);
        second = _mm_srli_epi32(_mm_add_epi32(second, half), 16);
        if constexpr (Mode == 4)
        {
            // Blue, green, red, 0 for each pixel, as put<4> writes them.
            __m128i both = _mm_packs_epi32(first, second);
            both = _mm_shufflehi_epi16(_mm_shufflelo_epi16(both, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
            both = _mm_and_si128(both, _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(both, zero));
        }
        else
        {
            alignas(16) uint32_t c[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(c), first);
            _mm_store_si128(reinterpret_cast<__m128i*>(c + 4), second);
            put<Mode>(out, x, y, c[0], c[1], c[2]);
            put<Mode>(out + 4, x + 1, y, c[4], c[5], c[6]);
        }
    }
    return x;
#else
    (void)acc, (void)out, (void)x1, (void)y;
    return x0;
#endif
}

} // namespace vireo
