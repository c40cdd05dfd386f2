/*
 * Builds small pictures in memory from a function of x and y or from one colour, stored as R, G, B
 * bytes with the top row first and no row padding. Coordinates are not checked.
 */
#pragma once

// Small hand-made 24-bit images for the image library's tests.

#include <cstdint>
#include <functional>
#include <vector>

struct Px
{
    uint8_t r, g, b;
    bool operator==(const Px&) const = default;
};

struct TestImage
{
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bytes;

    TestImage(uint32_t w, uint32_t h, const std::function<Px(uint32_t, uint32_t)>& fill) : width(w), height(h)
    {
        bytes.resize(size_t(w) * h * 3);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                set(x, y, fill(x, y));
    }
    // Hands over to the constructor above with a function that ignores its coordinates.
    TestImage(uint32_t w, uint32_t h, Px colour) : TestImage(w, h, [=](uint32_t, uint32_t) { return colour; }) {}

    Px at(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = &bytes[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void set(uint32_t x, uint32_t y, Px c)
    {
        uint8_t* p = &bytes[(size_t(y) * width + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    const uint8_t* data() const { return bytes.data(); }
    uint8_t* data() { return bytes.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }
};

inline Px grey(uint8_t v) { return {v, v, v}; }

// A different colour for every pixel of a small image, so misplaced pixels show.
inline Px numbered(uint32_t x, uint32_t y)
{
    // Red follows x and green follows y, so a wrong pixel tells where it came from: (4, 2) gives
    // 41, 22, 134.
    return {uint8_t(10 * x + 1), uint8_t(10 * y + 2), uint8_t(x * 7 + y * 3 + 100)};
}
