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

// Tile edge for the quarter turns: 128 x 128 pixels of source and destination (96 KiB)
// stay in the second-level cache; measured faster than 64 on a 2480-pixel page.
constexpr uint32_t kTile = 128;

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

// Moves a pixel with one 4-byte load and store; the fourth byte lands on the next
// destination pixel, which is written after it.
inline void movePixel(uint8_t* d, const uint8_t* s)
{
    uint32_t v;
    std::memcpy(&v, s, 4);
    std::memcpy(d, &v, 4);
}

// A quarter turn: destination row j, column i takes source pixel (i, w - 1 - j) when
// Left, (h - 1 - i, j) otherwise. Tiles keep the source columns in the cache while
// the destination is written along its rows. The last pixel of a destination row
// (its fourth byte would reach the next row, already written) and the source's
// last pixel (its fourth byte lies outside) are copied byte by byte.
template <bool Left>
void rotateQuarter(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    const ptrdiff_t srcStride = ptrdiff_t(width) * 3;
    const size_t dstStride = size_t(height) * 3;
    const ptrdiff_t step = Left ? srcStride : -srcStride;
    for (uint32_t j0 = 0; j0 < width; j0 += kTile)
    {
        const uint32_t j1 = std::min(width, j0 + kTile);
        for (uint32_t i0 = 0; i0 < height; i0 += kTile)
        {
            const uint32_t i1 = std::min(height, i0 + kTile);
            const uint32_t fastEnd = std::min(i1, height - 1);
            for (uint32_t k = j0; k < j1; ++k)
            {
                const uint32_t j = Left ? j0 + j1 - 1 - k : k;
                uint8_t* d = dst + j * dstStride;
                const uint8_t* column = Left ? src + size_t(width - 1 - j) * 3
                                             : src + size_t(height - 1) * srcStride + size_t(j) * 3;
                uint32_t i = i0;
                if (!Left && i == 0 && j == width - 1 && height > 1)
                {
                    copyPixel(d, column);
                    i = 1;
                }
                for (; i < fastEnd; ++i)
                    movePixel(d + size_t(i) * 3, column + ptrdiff_t(i) * step);
                if (i1 == height)
                    copyPixel(d + size_t(height - 1) * 3, column + ptrdiff_t(height - 1) * step);
            }
        }
    }
}

} // namespace

void rotateQuarterLeft(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    rotateQuarter<true>(src, dst, width, height);
}

void rotateQuarterRight(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height)
{
    rotateQuarter<false>(src, dst, width, height);
}

} // namespace vireo
