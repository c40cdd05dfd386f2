#include "vireo_core.h"

#include <algorithm>

namespace vireo
{

namespace
{

// Neighbouring pixels often share a value; counting them in the same table would make
// each increment wait for the previous one's store. Pixel i goes to copy i % kCopies.
constexpr size_t kCopies = 4;
constexpr size_t kFewPixels = 4096;

template <bool Colour>
void countPixel(uint32_t copy[][256], const uint8_t* p)
{
    ++copy[0][luma(p[0], p[1], p[2])];
    if (Colour)
    {
        ++copy[1][p[0]];
        ++copy[2][p[1]];
        ++copy[3][p[2]];
    }
}

template <bool Colour>
void countLevels(const uint8_t* data, size_t pixels, uint32_t counts[4][256])
{
    const size_t channels = Colour ? 4 : 1;
    if (pixels < kFewPixels)
    {
        // Too few to pay for clearing and merging the copies.
        for (size_t i = 0; i < pixels; ++i, data += 3)
            countPixel<Colour>(counts, data);
        return;
    }
    uint32_t copies[kCopies][4][256];
    for (size_t k = 0; k < kCopies; ++k)
        for (size_t c = 0; c < channels; ++c)
            std::fill_n(copies[k][c], 256, 0u);
    size_t i = 0;
    for (; i + kCopies <= pixels; i += kCopies, data += 3 * kCopies)
        for (size_t k = 0; k < kCopies; ++k)
            countPixel<Colour>(copies[k], data + 3 * k);
    for (; i < pixels; ++i, data += 3)
        countPixel<Colour>(copies[0], data);
    // Unsigned sums wrap as one table's counts would.
    for (size_t c = 0; c < channels; ++c)
        for (size_t v = 0; v < 256; ++v)
        {
            uint32_t sum = counts[c][v];
            for (size_t k = 0; k < kCopies; ++k)
                sum += copies[k][c][v];
            counts[c][v] = sum;
        }
}

} // namespace

void addLevels(const uint8_t* data, size_t pixels, bool colour, uint32_t counts[4][256])
{
    if (colour)
        countLevels<true>(data, pixels, counts);
    else
        countLevels<false>(data, pixels, counts);
}

namespace
{

// A pixel is paper when all three channels are within this of white: the unfilled
// rest of a prescan is exactly white, real paper a little below it.
constexpr uint8_t kBackground = 0xF7;

} // namespace

bool ContentProfile::init(uint32_t width, uint32_t height)
{
    m_width = width;
    m_height = height;
    m_rowsSeen = 0;
    m_columns.assign(width, 0);
    m_rows.assign(height, 0);
    return true;
}

bool ContentProfile::add(const uint8_t* data, size_t bytes)
{
    if (!data || m_width == 0 || m_rowsSeen >= m_height)
        return false;
    const size_t stride = size_t(m_width) * 3;
    const size_t rows = std::min<size_t>(bytes / stride, m_height - m_rowsSeen);
    if (rows == 0)
        return false;
    for (size_t r = 0; r < rows; ++r, data += stride)
    {
        uint8_t any = 0;
        for (uint32_t x = 0; x < m_width; ++x)
        {
            const uint8_t* p = data + 3 * size_t(x);
            const uint8_t content = std::min({p[0], p[1], p[2]}) < kBackground;
            m_columns[x] |= content;
            any |= content;
        }
        m_rows[m_rowsSeen + r] = any;
    }
    m_rowsSeen += static_cast<uint32_t>(rows);
    return true;
}

bool ContentProfile::box(uint32_t& left, uint32_t& top, uint32_t& right, uint32_t& bottom) const
{
    const auto firstCol = std::find(m_columns.begin(), m_columns.end(), 1);
    const auto firstRow = std::find(m_rows.begin(), m_rows.end(), 1);
    if (firstCol == m_columns.end() || firstRow == m_rows.end())
        return false;
    left = static_cast<uint32_t>(firstCol - m_columns.begin());
    top = static_cast<uint32_t>(firstRow - m_rows.begin());
    right = static_cast<uint32_t>(m_columns.rend() - std::find(m_columns.rbegin(), m_columns.rend(), 1)) - 1;
    bottom = static_cast<uint32_t>(m_rows.rend() - std::find(m_rows.rbegin(), m_rows.rend(), 1)) - 1;
    return true;
}

} // namespace vireo
