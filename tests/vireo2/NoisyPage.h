#pragma once

// A prescan as a real flatbed delivers it: a lid that is rarely pure white, sensor noise
// on every channel, dust specks, and a document with lines of print and a picture.
// Portable (no Windows headers): the native core tests and the tests under Wine share it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

struct NoisyPageLayout
{
    uint32_t width = 637, height = 877; // the flatbed's largest area at 75 dpi
    uint8_t lid = 252;
    uint8_t paper = 236;
    double sigma = 1.5;                                  // of the noise on every channel
    uint32_t left = 100, top = 150, right = 400, bottom = 600; // the document, exclusive ends
    uint32_t specks = 40;                                // dust on the lid, 1 to 3 pixels a side
    uint32_t specksOnPaper = 10;
    uint32_t seed = 1;
};

struct NoisyPage
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels; // R, G, B, rows unpadded, top row first
    uint64_t paperPixels = 0;    // pixels of bare paper (not print, not dust)
    std::vector<uint8_t> isPaper; // one flag per pixel

    uint8_t* at(uint32_t x, uint32_t y) { return &pixels[(size_t(y) * width + x) * 3]; }
    const uint8_t* at(uint32_t x, uint32_t y) const { return &pixels[(size_t(y) * width + x) * 3]; }
};

inline NoisyPage MakeNoisyPage(const NoisyPageLayout& s)
{
    NoisyPage page;
    page.width = s.width;
    page.height = s.height;
    page.pixels.resize(size_t(s.width) * s.height * 3);
    page.isPaper.assign(size_t(s.width) * s.height, 0);
    std::mt19937 rng(s.seed);
    std::normal_distribution<double> noise(0.0, s.sigma > 0 ? s.sigma : 1.0);
    auto put = [&](uint32_t x, uint32_t y, int r, int g, int b) {
        uint8_t* p = page.at(x, y);
        const int base[3] = {r, g, b};
        for (int c = 0; c < 3; ++c)
        {
            const double n = s.sigma > 0 ? noise(rng) : 0.0;
            p[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(base[c] + n)), 0, 255));
        }
    };
    const uint32_t docW = s.right - s.left, docH = s.bottom - s.top;
    for (uint32_t y = 0; y < s.height; ++y)
        for (uint32_t x = 0; x < s.width; ++x)
        {
            const bool inDoc = x >= s.left && x < s.right && y >= s.top && y < s.bottom;
            if (!inDoc)
            {
                put(x, y, s.lid, s.lid, s.lid);
                continue;
            }
            const uint32_t dx = x - s.left, dy = y - s.top;
            // A picture in the upper third, then lines of print 2 pixels high every 9 rows,
            // with word gaps, inside margins of a tenth of the document.
            const bool margin = dx < docW / 10 || dx >= docW - docW / 10 || dy < docH / 10 || dy >= docH - docH / 10;
            if (!margin && dy < docH / 3)
                put(x, y, 40 + dx % 160, 90 + dy % 120, 200 - dx % 100);
            else if (!margin && dy % 9 < 2 && (dx / 7) % 6 != 5)
                put(x, y, 25, 25, 30);
            else
            {
                put(x, y, s.paper, s.paper, s.paper);
                page.isPaper[size_t(y) * s.width + x] = 1;
            }
        }
    // Dust: dark specks of 1 to 3 pixels a side, on the lid at least 12 pixels from the
    // document, and a few on the paper.
    std::uniform_int_distribution<uint32_t> side(1, 3);
    auto speck = [&](uint32_t x, uint32_t y) {
        const uint32_t n = side(rng);
        for (uint32_t dy = 0; dy < n && y + dy < s.height; ++dy)
            for (uint32_t dx = 0; dx < n && x + dx < s.width; ++dx)
            {
                put(x + dx, y + dy, 30, 30, 30);
                page.isPaper[size_t(y + dy) * s.width + x + dx] = 0;
            }
    };
    std::uniform_int_distribution<uint32_t> anyX(0, s.width - 1), anyY(0, s.height - 1);
    for (uint32_t placed = 0; placed < s.specks;)
    {
        const uint32_t x = anyX(rng), y = anyY(rng);
        const bool nearDocument = x + 3 + 12 > s.left && x < s.right + 12 && y + 3 + 12 > s.top && y < s.bottom + 12;
        if (nearDocument)
            continue;
        speck(x, y);
        ++placed;
    }
    if (s.specksOnPaper > 0 && s.right > s.left + 8 && s.bottom > s.top + 8)
    {
        std::uniform_int_distribution<uint32_t> docX(s.left + 2, s.right - 6), docY(s.top + 2, s.bottom - 6);
        for (uint32_t i = 0; i < s.specksOnPaper; ++i)
            speck(docX(rng), docY(rng));
    }
    for (uint8_t f : page.isPaper)
        page.paperPixels += f;
    return page;
}

// The block [x0, x1) x [y0, y1) of a page, copied into its own rows.
inline std::vector<uint8_t> CutBlock(const NoisyPage& page, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
{
    std::vector<uint8_t> block;
    block.reserve(size_t(x1 - x0) * (y1 - y0) * 3);
    for (uint32_t y = y0; y < y1; ++y)
        block.insert(block.end(), page.at(x0, y), page.at(x0, y) + size_t(x1 - x0) * 3);
    return block;
}
