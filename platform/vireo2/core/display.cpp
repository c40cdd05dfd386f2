#include "vireo_core.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>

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

#if defined(__SSE2__)
// The row pass of the vector render: acc[from .. to) = 0x8080 + the rows' bytes times
// their weights, in 16-bit lanes that wrap (the sum without the offset is at most
// 255 * 256). Count is the rows' number, 0 when it is only known at run time (`count`),
// so the common short spans keep their rows and weights in registers.
template <uint32_t Count>
void rowsVector(const uint8_t* const* rows, const uint16_t* weights, uint16_t* __restrict acc, size_t from, size_t to,
                uint32_t count = Count)
{
    constexpr uint32_t kRegisters = Count ? Count : 1;
    const __m128i zero = _mm_setzero_si128();
    __m128i w[kRegisters];
    for (uint32_t k = 0; k < kRegisters; ++k)
        w[k] = _mm_set1_epi16(static_cast<int16_t>(weights[k]));
    size_t i = from;
    for (; i + 16 <= to; i += 16)
    {
        __m128i low = _mm_set1_epi16(int16_t(0x8080)), high = low;
        for (uint32_t k = 0; k < (Count ? Count : count); ++k)
        {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
            const __m128i weight = Count ? w[k] : _mm_set1_epi16(static_cast<int16_t>(weights[k]));
            low = _mm_add_epi16(low, _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), weight));
            high = _mm_add_epi16(high, _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), weight));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + i + 8), high);
    }
    for (; i < to; ++i)
    {
        uint32_t sum = 0x8080;
        for (uint32_t k = 0; k < (Count ? Count : count); ++k)
            sum += uint32_t(weights[k]) * rows[k][i];
        acc[i] = static_cast<uint16_t>(sum);
    }
}
#endif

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
    // Left unset: bands copy in what later bands read, and the white the edges need.
    const size_t pictureBytes = size_t(width) * height * 3;
    if (pictureBytes != m_pictureBytes)
        m_picture.reset(new uint8_t[pictureBytes]);
    m_pictureBytes = pictureBytes;
    m_whiteTo = 0;
    m_band = nullptr;
    m_bandRows = 0;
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
    uint32_t widest = 0;
    for (const Span& span : m_xSpans)
        widest = std::max(widest, span.count);
    m_xTaps = widest <= 4 ? std::max(widest, 2u) : 0;
    m_xPadded.clear();
    if (m_xTaps)
    {
        m_xPadded.assign(size_t(drawWidth) * m_xTaps, 0);
        for (uint32_t x = 0; x < drawWidth; ++x)
            std::copy_n(&m_xWeights[m_xSpans[x].offset], m_xSpans[x].count, &m_xPadded[size_t(x) * m_xTaps]);
    }
    // The vector pass's taps: two, three, or an even number up to eight.
    m_xVectorTaps = widest <= 3 ? std::max(widest, 2u) : widest <= 2 * kMaxPairs ? (widest + 1) / 2 * 2 : 0;
    const uint32_t vectors = m_xVectorTaps == 3 ? 2 : m_xVectorTaps / 2;
    m_xPaired.assign(size_t(drawWidth) * vectors * 8, 0);
    m_xOffsets.resize(drawWidth);
    for (uint32_t x = 0; x < drawWidth && vectors; ++x)
    {
        const Span& span = m_xSpans[x];
        m_xOffsets[x] = span.first * 3;
        int16_t* lanes = &m_xPaired[size_t(x) * vectors * 8];
        for (uint32_t k = 0; k < span.count; ++k)
        {
            const auto w = static_cast<int16_t>(m_xWeights[span.offset + k]);
            if (m_xVectorTaps == 3 && k == 2)
            {
                // The third tap is paired with itself (see renderPairs).
                lanes[8] = lanes[8 + 2] = lanes[8 + 4] = w;
                continue;
            }
            for (uint32_t c = 0; c < 3; ++c)
                lanes[k / 2 * 8 + 2 * c + k % 2] = w;
        }
    }
    m_yTaps = 0;
    for (const Span& span : m_ySpans)
        m_yTaps = std::max(m_yTaps, span.count);
    // Two rows of lanes. The taps of a column may reach past the last one: they meet zero
    // weights there. The plain pass reads up to four taps from a column's first, the
    // vector pass four lanes from each pixel of a pair.
    m_accumulator.assign((size_t(width) + 2 * kMaxPairs + 3) * 3 * 2, 0);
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

void DisplayPicture::whitenAhead(uint32_t needed)
{
    const uint32_t from = std::max(m_filled, m_whiteTo);
    if (needed <= from)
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
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(bandRows, m_height - m_filled));
        if (n == 0)
            return false;
        const size_t columns = std::min<size_t>(rowWidth, m_width);
        const uint32_t top = m_direction == 0 ? m_filled : m_height - m_filled - n;
        const size_t skip = m_direction == 0 ? 0 : bandRows - n;
        const uint8_t* first = rows + skip * bandStride;
        m_filled += n;
        const uint32_t y0 = static_cast<uint32_t>(uint64_t(top) * m_drawHeight / m_height);
        const uint32_t y1 =
            std::min(static_cast<uint32_t>((uint64_t(top + n) * m_drawHeight + m_height - 1) / m_height), m_drawHeight);
        // The rows of this band that the draw rows of the bands still to come read: from
        // the first source row of the next band's first draw row on (direction 0), or up
        // to the last source row of its last one (direction 1).
        uint32_t keepFrom = top + n, keepTo = top + n;
        if (m_filled < m_height)
        {
            if (m_direction == 0)
            {
                const uint32_t next = static_cast<uint32_t>(uint64_t(top + n) * m_drawHeight / m_height);
                keepFrom = next < m_drawHeight ? std::max(top, m_ySpans[next].first) : keepFrom;
            }
            else
            {
                const uint32_t next =
                    static_cast<uint32_t>((uint64_t(top) * m_drawHeight + m_height - 1) / m_height);
                if (next > 0)
                {
                    const Span& last = m_ySpans[next - 1];
                    keepFrom = top;
                    keepTo = std::min(top + n, last.first + last.count);
                }
            }
        }
        if (columns < m_width)
        {
            // A narrow band leaves columns of its rows uncovered: the whole band is kept,
            // white to the right, and read from here.
            keepFrom = top;
            keepTo = top + n;
        }
        for (uint32_t y = keepFrom; y < keepTo; ++y)
        {
            uint8_t* to = &m_picture[size_t(y) * stride];
            std::memcpy(to, first + size_t(y - top) * bandStride, columns * 3);
            std::memset(to + columns * 3, 0xFF, stride - columns * 3);
        }
        if (columns == m_width)
        {
            m_band = first;
            m_bandTop = top;
            m_bandRows = n;
            m_bandStride = bandStride;
        }
        if (y0 < y1)
        {
            // The draw rows at the band's edge also cover rows still to come.
            const uint32_t low = m_ySpans[y0].first, high = m_ySpans[y1 - 1].first + m_ySpans[y1 - 1].count;
            whitenAhead(m_direction == 0 ? high : m_height - low);
        }
        render(0, y0, m_drawWidth, y1);
        m_band = nullptr;
        m_bandRows = 0;
    }
    else
    {
        const uint32_t n = std::min<uint32_t>(rowWidth, m_width - m_filled);
        if (n == 0)
            return false;
        const size_t used = std::min<size_t>(bandRows, m_height);
        const uint32_t left = m_direction == 2 ? m_filled : m_width - m_filled - n;
        const size_t skip = m_direction == 2 ? 0 : rowWidth - n;
        for (size_t i = 0; i < used; ++i)
            std::memcpy(&m_picture[i * stride + size_t(left) * 3], rows + i * bandStride + skip * 3, size_t(n) * 3);
        // A short band leaves rows of its columns uncovered.
        for (size_t i = used; i < m_height; ++i)
            std::memset(&m_picture[i * stride + size_t(left) * 3], 0xFF, size_t(n) * 3);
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
void DisplayPicture::putLuma(uint8_t* out, uint32_t x, uint32_t y, uint32_t level) const
{
    static_assert(Mode >= 1 && Mode <= 3);
    const uint32_t entry = Mode == 3   ? level
                           : Mode == 1 ? (level >= 128 ? 1 : 0)
                                       : (level > kBayer.t[y & 7][x & 7] ? 1 : 0);
    const Rgb& c = m_palette[entry];
    out[0] = c.b;
    out[1] = c.g;
    out[2] = c.r;
    out[3] = 0;
}

template <uint32_t Mode>
void DisplayPicture::put(uint8_t* out, uint32_t x, uint32_t y, uint32_t r, uint32_t g, uint32_t b) const
{
    if constexpr (Mode <= 3)
        putLuma<Mode>(out, x, y, luma(uint8_t(r), uint8_t(g), uint8_t(b)));
    else
    {
        Rgb c;
        if constexpr (Mode == 5)
            c = m_palette[m_inverse[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)]];
        else
            c = {uint8_t(r), uint8_t(g), uint8_t(b)};
        out[0] = c.b;
        out[1] = c.g;
        out[2] = c.r;
        out[3] = 0;
    }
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
    if (m_vectorColumns && renderVector<Mode>(x0, y0, x1, y1))
        return;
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
    const size_t from = size_t(m_xSpans[x0].first) * 3;
    const size_t to = size_t(m_xSpans[x1 - 1].first + m_xSpans[x1 - 1].count) * 3;
    uint16_t* __restrict acc = m_accumulator.data();
    for (uint32_t y = y0; y < y1; ++y)
    {
        const Span& sy = m_ySpans[y];
        const uint16_t* wy = &m_yWeights[sy.offset];
        {
            const uint8_t* __restrict row = sourceRow(sy.first);
            const uint16_t w = wy[0];
            for (size_t i = from; i < to; ++i)
                acc[i] = static_cast<uint16_t>(w * row[i]);
        }
        for (uint32_t k = 1; k < sy.count; ++k)
        {
            const uint8_t* __restrict row = sourceRow(sy.first + k);
            const uint16_t w = wy[k];
            for (size_t i = from; i < to; ++i)
                acc[i] = static_cast<uint16_t>(acc[i] + w * row[i]);
        }
        uint8_t* out = m_bits + (size_t(y) * m_drawWidth + x0) * 4;
        for (uint32_t x = x0; x < x1; ++x, out += 4)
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

// The vector passes take spans of up to eight column taps and sixteen row taps; wider
// ones (a picture drawn at less than an eighth of its size) take the plain loops.
template <uint32_t Mode>
bool DisplayPicture::renderVector(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
#if defined(__SSE2__)
    if (m_yTaps > kMaxRowTaps)
        return false;
    switch (m_xVectorTaps)
    {
    case 2: return renderPairs<Mode, 2>(x0, y0, x1, y1), true;
    case 3: return renderPairs<Mode, 3>(x0, y0, x1, y1), true;
    case 4: return renderPairs<Mode, 4>(x0, y0, x1, y1), true;
    case 6: return renderPairs<Mode, 6>(x0, y0, x1, y1), true;
    case 8: return renderPairs<Mode, 8>(x0, y0, x1, y1), true;
    default: return false;
    }
#else
    (void)x0, (void)y0, (void)x1, (void)y1;
    return false;
#endif
}

// renderIn in SSE2, with the same sums. The row pass keeps each lane offset by
// -32640 (it wraps to acc + 0x8080), so the column pass can read the lanes as signed for
// _mm_madd_epi16: it interleaves the channels of a source pixel and the next one and
// multiplies them with pairs of weights, giving red, green and blue of one draw pixel in
// three 32-bit lanes (the fourth has zero weights). As the taps' weights sum to 256, each
// lane is sum w * acc - 128 * 2^16 + 2^15, so its top 16 bits are the plain loop's value
// less 128: a signed byte, turned back by flipping its top bit.
template <uint32_t Mode, uint32_t Taps>
void DisplayPicture::renderPairs(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
#if defined(__SSE2__)
    const size_t from = size_t(m_xSpans[x0].first) * 3;
    const size_t to = size_t(m_xSpans[x1 - 1].first + m_xSpans[x1 - 1].count) * 3;
    constexpr uint32_t kVectors = Taps == 3 ? 2 : Taps / 2;
    // Two draw rows at a time share each column's offset and weights.
    uint16_t* const acc[2] = {m_accumulator.data(), m_accumulator.data() + m_accumulator.size() / 2};
    const uint32_t* offsets = m_xOffsets.data();
    const __m128i zero = _mm_setzero_si128();
    const __m128i flip = _mm_set1_epi32(0x00808080);
    const auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
    // Only the low four lanes of each source pixel's load are paired.
    const auto low = [](const uint16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // One draw pixel from the accumulator at a: blue, green, red less 128 and 0 in four
    // 32-bit lanes.
    const auto pixel = [&](const uint16_t* a, const __m128i (&w)[kVectors]) {
        __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi16(low(a), low(a + 3)), w[0]);
        if constexpr (Taps == 3)
        {
            // The third tap alone, paired with itself and weighed by (w, 0).
            const __m128i third = low(a + 6);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(third, third), w[1]));
        }
        else
        {
            for (uint32_t p = 1; p < kVectors; ++p)
                sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(low(a + 6 * p), low(a + 6 * p + 3)), w[p]));
        }
        return _mm_shuffle_epi32(_mm_srai_epi32(sum, 16), _MM_SHUFFLE(3, 0, 1, 2));
    };
    const auto weightsOf = [&](uint32_t x, __m128i (&w)[kVectors]) {
        const int16_t* paired = &m_xPaired[size_t(x) * kVectors * 8];
        for (uint32_t p = 0; p < kVectors; ++p)
            w[p] = load(paired + 8 * p);
    };
    const auto columns = [&](auto rowsConstant, uint32_t y) {
        constexpr uint32_t kRows = decltype(rowsConstant)::value;
        uint8_t* out[kRows];
        for (uint32_t r = 0; r < kRows; ++r)
            out[r] = m_bits + (size_t(y + r) * m_drawWidth + x0) * 4;
        uint32_t x = x0;
        if constexpr (Mode == 4)
        {
            // Blue, green, red, 0 for each pixel, as put<4> writes them.
            for (; x + 4 <= x1; x += 4)
            {
                __m128i p[kRows][4];
                for (uint32_t i = 0; i < 4; ++i)
                {
                    __m128i w[kVectors];
                    weightsOf(x + i, w);
                    for (uint32_t r = 0; r < kRows; ++r)
                        p[r][i] = pixel(acc[r] + offsets[x + i], w);
                }
                for (uint32_t r = 0; r < kRows; ++r)
                {
                    const __m128i bytes =
                        _mm_packs_epi16(_mm_packs_epi32(p[r][0], p[r][1]), _mm_packs_epi32(p[r][2], p[r][3]));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[r]), _mm_xor_si128(bytes, flip));
                    out[r] += 16;
                }
            }
            for (; x < x1; ++x)
            {
                __m128i w[kVectors];
                weightsOf(x, w);
                for (uint32_t r = 0; r < kRows; ++r)
                {
                    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(pixel(acc[r] + offsets[x], w), zero), zero);
                    const int value = _mm_cvtsi128_si32(_mm_xor_si128(bytes, flip));
                    std::memcpy(out[r], &value, 4);
                    out[r] += 4;
                }
            }
        }
        else if constexpr (Mode <= 3)
        {
            // The modes drawn from the luminance: it is taken for two pixels at a time with
            // multiply-add (green's weight split in two halves below 2^15).
            const __m128i blueGreen = _mm_set_epi16(0, 0, 19235, 7471, 0, 0, 19235, 7471);
            const __m128i greenRed = _mm_set_epi16(0, 0, 19595, 19235, 0, 0, 19595, 19235);
            const __m128i level = _mm_set1_epi16(128), half = _mm_set1_epi32(1 << 15);
            const auto lumas = [&](__m128i first, __m128i second) {
                const __m128i q = _mm_add_epi16(_mm_packs_epi32(first, second), level);
                const __m128i sum = _mm_add_epi32(_mm_madd_epi16(q, blueGreen),
                                                  _mm_madd_epi16(_mm_srli_si128(q, 2), greenRed));
                return _mm_srli_epi32(_mm_add_epi32(sum, half), 16);
            };
            for (; x + 2 <= x1; x += 2)
            {
                __m128i w0[kVectors], w1[kVectors];
                weightsOf(x, w0);
                weightsOf(x + 1, w1);
                for (uint32_t r = 0; r < kRows; ++r)
                {
                    const __m128i l = lumas(pixel(acc[r] + offsets[x], w0), pixel(acc[r] + offsets[x + 1], w1));
                    putLuma<Mode>(out[r], x, y + r, static_cast<uint32_t>(_mm_cvtsi128_si32(l)));
                    putLuma<Mode>(out[r] + 4, x + 1, y + r,
                                  static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(l, 8))));
                    out[r] += 8;
                }
            }
            for (; x < x1; ++x)
            {
                __m128i w[kVectors];
                weightsOf(x, w);
                for (uint32_t r = 0; r < kRows; ++r)
                {
                    const __m128i l = lumas(pixel(acc[r] + offsets[x], w), zero);
                    putLuma<Mode>(out[r], x, y + r, static_cast<uint32_t>(_mm_cvtsi128_si32(l)));
                    out[r] += 4;
                }
            }
        }
        else
        {
            for (; x < x1; ++x)
            {
                __m128i w[kVectors];
                weightsOf(x, w);
                for (uint32_t r = 0; r < kRows; ++r)
                {
                    alignas(16) int32_t c[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(c), pixel(acc[r] + offsets[x], w));
                    put<Mode>(out[r], x, y + r, uint32_t(c[2] + 128), uint32_t(c[1] + 128), uint32_t(c[0] + 128));
                    out[r] += 4;
                }
            }
        }
    };
    for (uint32_t y = y0; y < y1;)
    {
        const uint32_t rows = std::min(y1 - y, 2u);
        for (uint32_t r = 0; r < rows; ++r)
        {
            const Span& sy = m_ySpans[y + r];
            const uint16_t* wy = &m_yWeights[sy.offset];
            const uint8_t* source[kMaxRowTaps];
            for (uint32_t k = 0; k < sy.count; ++k)
                source[k] = sourceRow(sy.first + k);
            switch (sy.count)
            {
            case 1: rowsVector<1>(source, wy, acc[r], from, to); break;
            case 2: rowsVector<2>(source, wy, acc[r], from, to); break;
            case 3: rowsVector<3>(source, wy, acc[r], from, to); break;
            case 4: rowsVector<4>(source, wy, acc[r], from, to); break;
            default: rowsVector<0>(source, wy, acc[r], from, to, sy.count); break;
            }
        }
        if (rows == 2)
            columns(std::integral_constant<uint32_t, 2>{}, y);
        else
            columns(std::integral_constant<uint32_t, 1>{}, y);
        y += rows;
    }
#else
    (void)x0, (void)y0, (void)x1, (void)y1;
#endif
}

} // namespace vireo
