#include "vireo_core.h"

#include <algorithm>

namespace vireo
{

void addLevels(const uint8_t* data, size_t pixels, bool colour, uint32_t counts[4][256])
{
    if (colour)
    {
        for (size_t i = 0; i < pixels; ++i, data += 3)
        {
            ++counts[0][luma(data[0], data[1], data[2])];
            ++counts[1][data[0]];
            ++counts[2][data[1]];
            ++counts[3][data[2]];
        }
    }
    else
    {
        for (size_t i = 0; i < pixels; ++i, data += 3)
            ++counts[0][luma(data[0], data[1], data[2])];
    }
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
