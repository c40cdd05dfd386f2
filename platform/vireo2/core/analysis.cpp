#include "vireo_core.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// The least distance from the background that counts as content: on a clean white
// page the box is what it always was, everything darker than 0xF7.
constexpr int kMinMargin = 8;
// Beyond the border's noise by this many of its standard deviations: about one pixel
// in a hundred thousand per channel, and the lone ones are dropped afterwards.
constexpr double kNoiseSigmas = 4.5;
// Content is linked over cells of this many pixels, so the letters of a word and the
// lines of a paragraph form one piece while a speck of dust further off stays apart.
constexpr uint32_t kCell = 4;

int medianLevel(const uint64_t histogram[256], uint64_t total)
{
    uint64_t sum = 0;
    for (int level = 0; level < 256; ++level)
    {
        sum += histogram[level];
        if (2 * sum >= total)
            return level;
    }
    return 255;
}

// Each border pixel of the received rows: a band of a fiftieth of the shorter side.
template <class Visit>
void visitBorder(const uint8_t* pixels, uint32_t width, uint32_t rows, Visit visit)
{
    const uint32_t band = std::max<uint32_t>(1, std::min(width, rows) / 50);
    for (uint32_t y = 0; y < rows; ++y)
    {
        const uint8_t* row = pixels + size_t(y) * width * 3;
        if (y < band || y >= rows - band)
        {
            for (uint32_t x = 0; x < width; ++x)
                visit(row + 3 * size_t(x));
            continue;
        }
        const uint32_t leftEnd = std::min(band, width);
        for (uint32_t x = 0; x < leftEnd; ++x)
            visit(row + 3 * size_t(x));
        for (uint32_t x = std::max(leftEnd, width - std::min(band, width)); x < width; ++x)
            visit(row + 3 * size_t(x));
    }
}

// The lid or paper around the content: per channel the border's median level and how
// far its noise reaches (the median absolute deviation scaled to a standard deviation).
struct Background
{
    int level[3];
    int margin[3];
};

Background measureBackground(const uint8_t* pixels, uint32_t width, uint32_t rows)
{
    uint64_t levels[3][256] = {};
    uint64_t total = 0;
    visitBorder(pixels, width, rows, [&](const uint8_t* p) {
        ++levels[0][p[0]];
        ++levels[1][p[1]];
        ++levels[2][p[2]];
        ++total;
    });
    Background b{};
    for (int c = 0; c < 3; ++c)
        b.level[c] = medianLevel(levels[c], total);
    uint64_t deviations[3][256] = {};
    visitBorder(pixels, width, rows, [&](const uint8_t* p) {
        for (int c = 0; c < 3; ++c)
            ++deviations[c][std::abs(int(p[c]) - b.level[c])];
    });
    for (int c = 0; c < 3; ++c)
    {
        const double sigma = 1.4826 * medianLevel(deviations[c], total);
        b.margin[c] = std::max(kMinMargin, static_cast<int>(std::ceil(kNoiseSigmas * sigma)));
    }
    return b;
}

struct Extent
{
    uint32_t left = UINT32_MAX, top = UINT32_MAX, right = 0, bottom = 0;
    uint64_t pixels = 0;
    bool empty() const { return pixels == 0; }
    void add(uint32_t x, uint32_t y)
    {
        stretch(x, y, x, y);
        ++pixels;
    }
    void add(const Extent& e)
    {
        if (e.empty())
            return;
        stretch(e.left, e.top, e.right, e.bottom);
        pixels += e.pixels;
    }

  private:
    void stretch(uint32_t l, uint32_t t, uint32_t r, uint32_t b)
    {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

} // namespace

bool ContentProfile::init(uint32_t width, uint32_t height)
{
    m_width = width;
    m_height = height;
    m_rowsSeen = 0;
    m_pixels.assign(size_t(width) * height * 3, 0);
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
    std::copy_n(data, rows * stride, m_pixels.begin() + m_rowsSeen * stride);
    m_rowsSeen += static_cast<uint32_t>(rows);
    return true;
}

bool ContentProfile::box(uint32_t& left, uint32_t& top, uint32_t& right, uint32_t& bottom) const
{
    const uint32_t w = m_width, h = m_rowsSeen;
    if (w == 0 || h == 0)
        return false;
    const Background b = measureBackground(m_pixels.data(), w, h);

    std::vector<uint8_t> mask(size_t(w) * h);
    for (size_t i = 0; i < mask.size(); ++i)
    {
        const uint8_t* p = &m_pixels[3 * i];
        mask[i] = std::abs(int(p[0]) - b.level[0]) > b.margin[0] || std::abs(int(p[1]) - b.level[1]) > b.margin[1] ||
                  std::abs(int(p[2]) - b.level[2]) > b.margin[2];
    }

    // A content pixel without a content neighbour is noise; the rest go into cells.
    const uint32_t cw = (w + kCell - 1) / kCell, ch = (h + kCell - 1) / kCell;
    std::vector<Extent> cells(size_t(cw) * ch);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            if (!mask[size_t(y) * w + x])
                continue;
            bool neighbour = false;
            for (uint32_t ny = y ? y - 1 : 0; ny <= std::min(y + 1, h - 1) && !neighbour; ++ny)
                for (uint32_t nx = x ? x - 1 : 0; nx <= std::min(x + 1, w - 1); ++nx)
                    if ((nx != x || ny != y) && mask[size_t(ny) * w + nx])
                    {
                        neighbour = true;
                        break;
                    }
            if (neighbour)
                cells[size_t(y / kCell) * cw + x / kCell].add(x, y);
        }

    // Pieces of touching cells; one that fits in a square of a hundredth of the page's
    // shorter side is a speck (dust, a hair's end) and stays out of the box, and so is a
    // few specks' cluster: no more pixels than that square, within three times its side.
    const uint32_t speck = std::min(m_width, m_height) / 100;
    std::vector<uint8_t> seen(cells.size());
    std::vector<size_t> stack;
    Extent content;
    for (size_t start = 0; start < cells.size(); ++start)
    {
        if (seen[start] || cells[start].empty())
            continue;
        Extent piece;
        seen[start] = 1;
        stack.assign(1, start);
        while (!stack.empty())
        {
            const size_t c = stack.back();
            stack.pop_back();
            piece.add(cells[c]);
            const uint32_t cx = uint32_t(c % cw), cy = uint32_t(c / cw);
            for (uint32_t ny = cy ? cy - 1 : 0; ny <= std::min(cy + 1, ch - 1); ++ny)
                for (uint32_t nx = cx ? cx - 1 : 0; nx <= std::min(cx + 1, cw - 1); ++nx)
                {
                    const size_t n = size_t(ny) * cw + nx;
                    if (!seen[n] && !cells[n].empty())
                    {
                        seen[n] = 1;
                        stack.push_back(n);
                    }
                }
        }
        const uint32_t pw = piece.right - piece.left + 1, ph = piece.bottom - piece.top + 1;
        const bool single = pw <= speck && ph <= speck;
        const bool cluster = pw <= 3 * speck && ph <= 3 * speck && piece.pixels <= uint64_t(speck) * speck;
        if (!single && !cluster)
            content.add(piece);
    }
    if (content.empty())
        return false;
    left = content.left;
    top = content.top;
    right = content.right;
    bottom = content.bottom;
    return true;
}

} // namespace vireo
