#include "vireo_core.h"

#include <algorithm>
#include <cstring>

namespace vireo
{

uint64_t imageBytes(uint32_t width, uint32_t height, uint32_t pixelBytes)
{
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return 0;
    const uint64_t bytes = uint64_t(width) * height * pixelBytes;
    return bytes > kMaxBytes ? 0 : bytes;
}

bool overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes)
{
    const auto pa = reinterpret_cast<uintptr_t>(a);
    const auto pb = reinterpret_cast<uintptr_t>(b);
    return pa < pb + bBytes && pb < pa + aBytes;
}

namespace
{

inline void copyPixel(uint8_t* d, const uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Reverses the pixel order of one row. Four pixels (12 bytes) at a time keep the
// loop free of per-pixel branches; the compiler turns the body into wide moves.
void reverseRow(const uint8_t* src, uint8_t* dst, uint32_t width)
{
    const uint8_t* s = src + size_t(width) * 3;
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4)
    {
        s -= 12;
        uint8_t block[12];
        std::memcpy(block, s, 12);
        uint8_t out[12] = {block[9], block[10], block[11], block[6], block[7], block[8],
                           block[3], block[4],  block[5],  block[0], block[1], block[2]};
        std::memcpy(dst + size_t(x) * 3, out, 12);
    }
    for (; x < width; ++x)
    {
        s -= 3;
        copyPixel(dst + size_t(x) * 3, s);
    }
}

// Tile edge for the quarter turns: 64 x 64 pixels of source and destination (24 KiB)
// stay in the first-level cache together.
constexpr uint32_t kTile = 64;

} // namespace

void mirrorColumns(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    const size_t stride = size_t(width) * 3;
    for (uint32_t y = 0; y < height; ++y)
        reverseRow(src + y * stride, dst + y * stride, width);
}

void mirrorRows(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    const size_t stride = size_t(width) * 3;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(dst + y * stride, src + size_t(height - 1 - y) * stride, stride);
}

void rotateHalf(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    const size_t stride = size_t(width) * 3;
    for (uint32_t y = 0; y < height; ++y)
        reverseRow(src + size_t(height - 1 - y) * stride, dst + y * stride, width);
}

namespace
{

// A quarter turn: dst[j][i] = *pixel(i, j), dst height pixels wide and width high,
// walked in tiles so source columns are read from the cache.
template <class Pixel>
void rotateQuarter(uint8_t* dst, uint32_t width, uint32_t height, Pixel pixel)
{
    const size_t dstStride = size_t(height) * 3;
    for (uint32_t j0 = 0; j0 < width; j0 += kTile)
    {
        const uint32_t j1 = std::min(width, j0 + kTile);
        for (uint32_t i0 = 0; i0 < height; i0 += kTile)
        {
            const uint32_t i1 = std::min(height, i0 + kTile);
            for (uint32_t j = j0; j < j1; ++j)
            {
                uint8_t* d = dst + j * dstStride;
                for (uint32_t i = i0; i < i1; ++i)
                    copyPixel(d + size_t(i) * 3, pixel(i, j));
            }
        }
    }
}

} // namespace

// Walked along source rows within each tile: reading columns from the right edge
// down measured twice as slow as this on a 620-pixel prescan.
void rotateQuarterLeft(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    const size_t srcStride = size_t(width) * 3;
    const size_t dstStride = size_t(height) * 3;
    for (uint32_t i0 = 0; i0 < height; i0 += kTile)
    {
        const uint32_t i1 = std::min(height, i0 + kTile);
        for (uint32_t j0 = 0; j0 < width; j0 += kTile)
        {
            const uint32_t j1 = std::min(width, j0 + kTile);
            for (uint32_t i = i0; i < i1; ++i)
            {
                const uint8_t* row = src + i * srcStride;
                uint8_t* d = dst + size_t(i) * 3;
                for (uint32_t j = j0; j < j1; ++j)
                    copyPixel(d + j * dstStride, row + size_t(width - 1 - j) * 3);
            }
        }
    }
}

void rotateQuarterRight(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    const size_t stride = size_t(width) * 3;
    rotateQuarter(dst, width, height,
                  [=](uint32_t i, uint32_t j) { return src + size_t(height - 1 - i) * stride + size_t(j) * 3; });
}

} // namespace vireo
