/*
 * Drives CImage from outside: a picture header, colour mode, draw size, palette and fill direction
 * go in through Create, unpadded R, G, B bands follow through AddData, and the result is read
 * straight from the memory of the image's bitmap. The helper created does the first step and Drawn
 * the last, so a picture test mainly chooses its bands and expected pixels. Create has to succeed
 * before AddData is accepted. Drawn keeps a bare pointer into the bitmap, so the image must
 * outlive it.
 */
#include "VIREO2.h"

#include "TestImages.h"
#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Rows in biSizeImage are rounded up to 4 bytes: a width of 5 gives (120 + 31) / 32 = 4 units, so
// 16 bytes for 15 bytes of colour. Width and height go in unchecked, which lets the refusal tests
// build bad headers.
BITMAPINFO pictureInfo(LONG width, LONG height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = ((width * 24 + 31) / 32) * 4 * height;
    return info;
}

struct Palettes
{
    // Entry 0 is black and entry 1 white; the fourth byte of an RGBQUAD is reserved and stays 0.
    RGBQUAD bilevel[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    RGBQUAD greys[256];
    RGBQUAD colours[256];
    Palettes()
    {
        for (int i = 0; i < 256; ++i)
            greys[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        CImagePalette::GetPalette(colours);
    }
    // Mode 4, true colour, gets a null palette, which Create accepts for that mode alone among
    // those tested.
    const RGBQUAD* forMode(uint32_t mode) const
    {
        return mode <= 2 ? bilevel : mode == 3 ? greys : mode == 5 ? colours : nullptr;
    }
};
const Palettes kPalettes;

// The drawn picture, read back from the bitmap the image owns.
class Drawn
{
  public:
    // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section, so the size
    // check also rejects other bitmaps. On failure the sizes stay 0 and bits stays null, and at
    // must not be called.
    explicit Drawn(CImage& image)
    {
        HBITMAP bitmap = image.GetBitmap(nullptr);
        DIBSECTION section{};
        if (bitmap && GetObjectA(bitmap, sizeof section, &section) == sizeof section)
        {
            // GDI may still hold batched drawing; without the flush the memory could be read
            // before the drawing reaches it.
            GdiFlush();
            width = section.dsBm.bmWidth;
            height = section.dsBm.bmHeight;
            bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
            bitsPerPixel = section.dsBm.bmBitsPixel;
        }
    }
    Px at(int x, int y) const
    {
        // Takes 4 bytes a pixel in B, G, R order, so rows need no padding: in a bitmap 5 wide, (2,
        // 1) starts at byte (5 + 2) * 4 = 28. Coordinates are not checked.
        const uint8_t* p = bits + (size_t(y) * width + x) * 4;
        return {p[2], p[1], p[0]};
    }
    int width = 0, height = 0, bitsPerPixel = 0;
    const uint8_t* bits = nullptr;
};

std::unique_ptr<CImage> created(LONG w, LONG h, uint32_t mode, SIZE draw, uint32_t direction)
{
    auto image = std::make_unique<CImage>();
    const BITMAPINFO info = pictureInfo(w, h);
    // ASSERT_TRUE needs a void function, so a refused Create is only recorded here and the image
    // is still returned. The header and draw size live no longer than this call.
    EXPECT_TRUE(image->Create(&info, mode, &draw, kPalettes.forMode(mode), direction));
    return image;
}

TEST(Image, TrueColourAtItsOwnSizeShowsThePixels)
{
    const TestImage src(5, 3, numbered);
    auto image = created(5, 3, 4, {5, 3}, 0);
    ASSERT_TRUE(image->AddData(5, src.data(), src.size()));
    const Drawn drawn(*image);
    ASSERT_EQ(drawn.width, 5);
    ASSERT_EQ(drawn.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(drawn.at(x, y), src.at(x, y)) << x << "," << y;
    EXPECT_EQ(image->GetBitmap(nullptr), image->GetBitmap(nullptr)) << "one bitmap, kept by the image";
}

// Each band one colour; where the first and second band show for each direction.
struct DirectionCase
{
    // As the table shows, 0 fills from the top down, 1 from the bottom up, 2 from left to right
    // and 3 from right to left.
    uint32_t direction;
    // A band is one full row (4 x 1) for directions 0 and 1, and one full column (1 x 4) for 2 and
    // 3.
    uint32_t rowWidth, bandRows; // of each band
    POINT first, second;         // a drawn pixel of each band
    POINT unfilled;              // still white after two bands
};

const DirectionCase kDirections[] = {
    {0, 4, 1, {0, 0}, {3, 1}, {0, 3}},
    {1, 4, 1, {0, 3}, {3, 2}, {0, 0}},
    {2, 1, 4, {0, 0}, {1, 3}, {3, 0}},
    {3, 1, 4, {3, 0}, {2, 3}, {0, 0}},
};

TEST(Image, BandsArePlacedInTheFillDirection)
{
    const Px red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};
    for (const auto& d : kDirections)
    {
        auto image = created(4, 4, 4, {4, 4}, d.direction);
        const TestImage band1(d.rowWidth, d.bandRows, red), band2(d.rowWidth, d.bandRows, blue);
        ASSERT_TRUE(image->AddData(d.rowWidth, band1.data(), band1.size())) << d.direction;
        ASSERT_TRUE(image->AddData(d.rowWidth, band2.data(), band2.size())) << d.direction;
        const Drawn drawn(*image);
        EXPECT_EQ(drawn.at(d.first.x, d.first.y), red) << d.direction;
        EXPECT_EQ(drawn.at(d.second.x, d.second.y), blue) << d.direction;
        EXPECT_EQ(drawn.at(d.unfilled.x, d.unfilled.y), white) << d.direction;
    }
}

TEST(Image, ABandKeepsItsOwnRowOrderInEveryDirection)
{
    // Two rows, red over blue, added bottom up: they stay red over blue at the bottom.
    const TestImage band(3, 2, [](uint32_t, uint32_t y) { return y == 0 ? Px{255, 0, 0} : Px{0, 0, 255}; });
    auto image = created(3, 4, 4, {3, 4}, 1);
    ASSERT_TRUE(image->AddData(3, band.data(), band.size()));
    const Drawn drawn(*image);
    // The two rows land on picture rows 2 and 3. If the band were flipped along with the fill
    // direction, blue would show at row 2.
    EXPECT_EQ(drawn.at(1, 2), (Px{255, 0, 0}));
    EXPECT_EQ(drawn.at(1, 3), (Px{0, 0, 255}));
}

TEST(Image, ScalesToTheDrawSizeByAveraging)
{
    // 4 x 4 checkerboard of 2 x 2 blocks into 2 x 2: each drawn pixel one block.
    const TestImage blocks(4, 4, [](uint32_t x, uint32_t y) { return grey((x / 2 + y / 2) % 2 ? 200 : 20); });
    auto image = created(4, 4, 4, {2, 2}, 0);
    ASSERT_TRUE(image->AddData(4, blocks.data(), blocks.size()));
    Drawn drawn(*image);
    EXPECT_EQ(drawn.at(0, 0), grey(20));
    // Drawn pixel (1, 0) covers source columns 2 and 3 of rows 0 and 1, where 2 / 2 + 0 is odd, so
    // the level is 200.
    EXPECT_EQ(drawn.at(1, 0), grey(200));
    // A fine checkerboard averages to its mean, also at an uneven ratio.
    const TestImage fine(6, 6, [](uint32_t x, uint32_t y) { return grey((x + y) % 2 ? 200 : 0); });
    // Each drawn pixel covers 3 x 2 source pixels, three at 200 and three at 0, so the mean is
    // 100; the tolerance of 1 leaves room for rounding.
    auto small = created(6, 6, 4, {2, 3}, 0);
    ASSERT_TRUE(small->AddData(6, fine.data(), fine.size()));
    drawn = Drawn(*small);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_NEAR(drawn.at(x, y).g, 100, 1) << x << "," << y;
    // Enlarging repeats the pixels.
    auto large = created(2, 1, 4, {4, 2}, 0);
    const TestImage pair(2, 1, [](uint32_t x, uint32_t) { return grey(x ? 255 : 0); });
    ASSERT_TRUE(large->AddData(2, pair.data(), pair.size()));
    drawn = Drawn(*large);
    // Each source pixel spreads over 2 x 2 drawn ones, so columns 0 and 1 are black and 2 and 3
    // white, with no blend between them.
    EXPECT_EQ(drawn.at(1, 1), grey(0));
    EXPECT_EQ(drawn.at(2, 0), grey(255));
}

TEST(Image, EachColourModeShowsItsOwnPicture)
{
    // A horizontal grey ramp 0..255 over 64 x 8 pixels, and a red square.
    const TestImage ramp(64, 8, [](uint32_t x, uint32_t) { return grey(uint8_t(x * 4 + 2)); });

    auto lineArt = created(64, 8, 1, {64, 8}, 0);
    ASSERT_TRUE(lineArt->AddData(64, ramp.data(), ramp.size()));
    Drawn drawn(*lineArt);
    // Column 31 holds 31 * 4 + 2 = 126 and column 32 holds 130, so the cut between black and white
    // must fall between these levels.
    EXPECT_EQ(drawn.at(31, 4), grey(0)) << "level 126";
    EXPECT_EQ(drawn.at(32, 4), grey(255)) << "level 130";

    auto halftone = created(64, 8, 2, {64, 8}, 0);
    ASSERT_TRUE(halftone->AddData(64, ramp.data(), ramp.size()));
    drawn = Drawn(*halftone);
    // In an 8 x 8 cell of the pattern, the share of light dots follows the level.
    auto lightDots = [&](int x0) {
        int n = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = x0; x < x0 + 8; ++x)
            {
                const Px p = drawn.at(x, y);
                EXPECT_TRUE(p == grey(0) || p == grey(255));
                n += p == grey(255);
            }
        return n;
    };
    // The middle window holds levels 114 to 142, on average 128, so about half of its 64 dots
    // should be light. The outer windows hold 2 to 30 and 226 to 254.
    const int dark = lightDots(0), middle = lightDots(28), light = lightDots(56);
    EXPECT_LT(dark, middle);
    EXPECT_LT(middle, light);
    EXPECT_NEAR(middle, 32, 6);

    auto greyImage = created(64, 8, 3, {64, 8}, 0);
    const TestImage colour(64, 8, Px{255, 0, 0});
    ASSERT_TRUE(greyImage->AddData(64, colour.data(), colour.size()));
    drawn = Drawn(*greyImage);
    // With the usual weight of 0.299 for red, 255 gives 76.2; a plain mean of the three channels
    // would give 85.
    EXPECT_EQ(drawn.at(5, 5), grey(76)) << "the luminosity of red";

    auto palette = created(64, 8, 5, {64, 8}, 0);
    const TestImage mixed(64, 8, [](uint32_t x, uint32_t) { return x < 32 ? Px{250, 5, 3} : Px{120, 120, 118}; });
    ASSERT_TRUE(palette->AddData(64, mixed.data(), mixed.size()));
    drawn = Drawn(*palette);
    EXPECT_EQ(drawn.at(3, 3), (Px{255, 0, 0})) << "the nearest entry of the cube";
    const Px greyish = drawn.at(40, 3);
    EXPECT_EQ(greyish.r, greyish.g);
    // If the cube's six levels are evenly spaced, its greys nearest to 120 are 102 and 153, both
    // outside this tolerance.
    EXPECT_NEAR(greyish.r, 120, 4) << "one of the extra greys";
}

TEST(Image, UnfilledPartIsWhiteAndOverrunsAreDropped)
{
    auto image = created(3, 2, 4, {3, 2}, 0);
    // Create alone already yields a white bitmap, before a band has arrived.
    EXPECT_EQ(Drawn(*image).at(2, 1), grey(255));
    const TestImage tall(3, 5, grey(7));
    // A band that fits in part still counts as success; only one with no room left at all is
    // refused, as the second call shows.
    ASSERT_TRUE(image->AddData(3, tall.data(), tall.size())) << "two of the five rows fit";
    EXPECT_EQ(Drawn(*image).at(2, 1), grey(7));
    EXPECT_FALSE(image->AddData(3, tall.data(), tall.size())) << "the picture is full";
}

// An image made again for the next picture, drawn smaller than it is so that the draw
// pixels at a band's edge also cover rows (or columns) of the picture still to come.
struct RemadeCase
{
    uint32_t direction;
    uint32_t rowWidth, bandRows; // of the first band of the new picture
    // Nine source rows on five drawn ones make 1.8 each: a first band of rows 0 to 2 fills drawn
    // row 0 (0 to 1.8), while drawn row 1 (1.8 to 3.6) also needs row 3, not yet received.
    POINT received;              // a drawn pixel inside that band
    POINT ahead;                 // a drawn pixel far from it
};

const RemadeCase kRemade[] = {
    {0, 9, 3, {1, 0}, {1, 4}},
    {1, 9, 3, {1, 4}, {1, 0}},
    {2, 3, 9, {0, 1}, {4, 1}},
    {3, 3, 9, {4, 1}, {0, 1}},
    {0, 5, 3, {0, 0}, {1, 4}}, // a band narrower than the picture
    {2, 3, 4, {0, 0}, {4, 1}}, // a band shorter than the picture
};

TEST(Image, MadeAgainItKeepsItsBitmapAndShowsNothingOfTheLastPicture)
{
    for (const auto& c : kRemade)
    {
        auto image = created(9, 9, 4, {5, 5}, c.direction);
        const TestImage black(9, 9, grey(0));
        ASSERT_TRUE(image->AddData(9, black.data(), black.size())) << "the whole last picture at once";
        const HBITMAP before = image->GetBitmap(nullptr);

        const BITMAPINFO info = pictureInfo(9, 9);
        const SIZE draw{5, 5};
        ASSERT_TRUE(image->Create(&info, 4, &draw, nullptr, c.direction));
        EXPECT_EQ(image->GetBitmap(nullptr), before) << "the same draw size keeps the bitmap";
        const TestImage band(c.rowWidth, c.bandRows, grey(100));
        ASSERT_TRUE(image->AddData(c.rowWidth, band.data(), band.size())) << c.direction;
        const Drawn drawn(*image);
        EXPECT_EQ(drawn.at(c.received.x, c.received.y), grey(100)) << c.direction;
        EXPECT_EQ(drawn.at(c.ahead.x, c.ahead.y), grey(255)) << c.direction;
        // Level 100, white and mixtures of them never fall below 100, so a darker pixel must hold
        // some of the old black picture.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_GE(drawn.at(x, y).g, 100) << "no black of the last picture at " << x << "," << y << ", direction "
                                                 << c.direction;
    }
    // Another draw size makes a bitmap of that size.
    auto image = created(9, 9, 4, {5, 5}, 0);
    const BITMAPINFO info = pictureInfo(9, 9);
    const SIZE larger{7, 6};
    ASSERT_TRUE(image->Create(&info, 4, &larger, nullptr, 0));
    const Drawn drawn(*image);
    EXPECT_EQ(drawn.width, 7);
    // The height is accepted with either sign; the pixel checked next is the last one of the
    // larger bitmap.
    EXPECT_EQ(std::abs(drawn.height), 6);
    EXPECT_EQ(drawn.at(6, 5), grey(255));
}

TEST(Image, RefusesBadArguments)
{
    // One image takes every refused call in turn, so the null checks also show that a failed
    // Create leaves no bitmap behind.
    CImage image;
    const BITMAPINFO info = pictureInfo(4, 4);
    const SIZE draw{4, 4};
    EXPECT_EQ(image.GetBitmap(nullptr), nullptr);
    // Twelve bytes are exactly one row of 4 pixels, so the length cannot be the reason for the
    // refusal.
    EXPECT_FALSE(image.AddData(4, reinterpret_cast<const uint8_t*>("rgbrgbrgbrgb"), 12)) << "not created";
    EXPECT_FALSE(image.Create(nullptr, 4, &draw, nullptr, 0));
    EXPECT_FALSE(image.Create(&info, 4, nullptr, nullptr, 0));
    EXPECT_FALSE(image.Create(&info, 6, &draw, kPalettes.greys, 0));
    EXPECT_FALSE(image.Create(&info, 0, &draw, kPalettes.greys, 0));
    EXPECT_FALSE(image.Create(&info, 3, &draw, nullptr, 0)) << "grey needs its palette";
    EXPECT_FALSE(image.Create(&info, 4, &draw, nullptr, 4));
    // Zero, negative, one side too long, and an area too large: 40000 x 40000 at 4 bytes a pixel
    // is 6.4 billion bytes, more than 32 bits can count.
    const SIZE bad[] = {{0, 4}, {4, -1}, {70000, 4}, {40000, 40000}};
    for (const SIZE& s : bad)
        EXPECT_FALSE(image.Create(&info, 4, &s, nullptr, 0)) << s.cx << "x" << s.cy;
    // A negative width is refused, unlike the negative height further down.
    for (const BITMAPINFO& b : {pictureInfo(0, 4), pictureInfo(-4, 4), pictureInfo(4, 0), pictureInfo(70000, 1)})
        EXPECT_FALSE(image.Create(&b, 4, &draw, nullptr, 0));
    EXPECT_EQ(image.GetBitmap(nullptr), nullptr);

    // A top-down picture (negative height) is as good as a bottom-up one.
    const BITMAPINFO topDown = pictureInfo(4, -4);
    ASSERT_TRUE(image.Create(&topDown, 4, &draw, nullptr, 0));
    EXPECT_NE(image.GetBitmap(nullptr), nullptr);
    EXPECT_FALSE(image.AddData(0, reinterpret_cast<const uint8_t*>("rgb"), 3));
    EXPECT_FALSE(image.AddData(4, nullptr, 12));
    EXPECT_FALSE(image.AddData(4, reinterpret_cast<const uint8_t*>("rgbrgbrgb"), 9)) << "less than a row";
}

// A caller's palette as short as its mode allows, ending where readable memory ends:
// an unknown mode or direction is refused before a palette entry is read or a
// bitmap is made, so neither an overrun nor a section is left behind.
TEST(Image, UnknownModeOrDirectionReadsNoPaletteAndMakesNoBitmap)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const DWORD page = system.dwPageSize;
    auto* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(base + page, page, PAGE_NOACCESS, &old));
    // The two entries end exactly at the no-access page; with 4096-byte pages they start at 4088,
    // and reading a third entry would fault at once.
    auto* twoEntries = reinterpret_cast<RGBQUAD*>(base + page - 2 * sizeof(RGBQUAD));
    twoEntries[0] = RGBQUAD{0, 0, 0, 0};
    twoEntries[1] = RGBQUAD{255, 255, 255, 0};

    const BITMAPINFO info = pictureInfo(8, 8);
    const SIZE draw{8, 8};
    struct Case
    {
        uint32_t mode, direction;
    };
    // Each pair has at least one bad value: modes 6, 0xFFFFFFFF and 0 come with a valid direction,
    // directions 4 and 0xFFFFFFFF with a valid mode.
    const Case refused[] = {{6, 0}, {0xFFFFFFFF, 0}, {0, 1}, {1, 4}, {2, 0xFFFFFFFF}};
    const int before = wtltest::CountGdiObjects();
    // A counter stuck at zero would let every later comparison pass.
    ASSERT_GT(before, 0);
    for (const Case& c : refused)
    {
        CImage image;
        EXPECT_FALSE(image.Create(&info, c.mode, &draw, twoEntries, c.direction)) << c.mode << "/" << c.direction;
        EXPECT_EQ(image.GetBitmap(nullptr), nullptr);
        // Counted while the image is still alive, so its destructor cannot hide a bitmap made by
        // the refused call.
        EXPECT_EQ(wtltest::CountGdiObjects(), before) << c.mode << "/" << c.direction;
    }
    // The same two entries serve a line-art picture in every direction.
    for (uint32_t direction = 0; direction < 4; ++direction)
    {
        CImage image;
        EXPECT_TRUE(image.Create(&info, 1, &draw, twoEntries, direction)) << direction;
    }
    // Each accepted image has been destroyed by now, so an equal count shows that its bitmap went
    // with it.
    EXPECT_EQ(wtltest::CountGdiObjects(), before);
    // MEM_RELEASE requires the base address of the reservation and a size of 0, and frees both
    // pages.
    VirtualFree(base, 0, MEM_RELEASE);
}

TEST(ImagePalette, CubeAndGreys)
{
    RGBQUAD entries[256];
    CImagePalette::GetPalette(entries);
    EXPECT_EQ(entries[0].rgbRed | entries[0].rgbGreen | entries[0].rgbBlue, 0);
    // The AND is 255 only if all three channels are. Entry 215 is 5 * 36 + 5 * 6 + 5, the cube's
    // last corner; 180 is 5 * 36, with only the first axis at its top.
    EXPECT_EQ(entries[215].rgbRed & entries[215].rgbGreen & entries[215].rgbBlue, 255);
    EXPECT_EQ(entries[180].rgbRed, 255) << "red is the cube's first axis";
    EXPECT_EQ(entries[180].rgbBlue, 0);
    // Starts at 217 because each grey is compared with the one before: 216 is the first after the
    // cube, and nothing can be brighter than the white at 215.
    for (int i = 217; i < 256; ++i)
    {
        EXPECT_EQ(entries[i].rgbRed, entries[i].rgbBlue);
        EXPECT_GT(entries[i].rgbRed, entries[i - 1].rgbRed);
    }
}

} // namespace
