// The skin bitmaps as the module's resources hold them: every number loads with the size
// and depth the painting code expects, and the pixels that code samples or keys on are
// what it needs.
#include "BitmapPainter.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct SkinBitmap {
    UINT id;
    int width, height, bits;
};

const SkinBitmap kSkin[] = {
    {257, 66, 52, 24},  {258, 64, 520, 24}, {269, 40, 10, 24},   {270, 40, 10, 24},   {271, 32, 494, 24},
    {273, 128, 21, 24}, {274, 84, 21, 24},  {275, 32, 32, 24},   {277, 32, 127, 24},  {278, 120, 25, 24},
    {279, 120, 25, 24}, {280, 26, 13, 24},  {295, 28, 85, 24},   {296, 28, 85, 24},   {297, 144, 37, 24},
    {298, 144, 37, 24}, {299, 144, 37, 24}, {300, 144, 37, 24},  {301, 144, 37, 24},  {302, 26, 21, 24},
    {307, 164, 60, 8},  {313, 24, 20, 24},  {314, 24, 24, 24},   {318, 84, 10, 24},   {319, 84, 10, 24},
    {323, 120, 17, 24}, {324, 120, 25, 24}, {327, 64, 544, 24},  {330, 44, 11, 24},   {331, 96, 12, 24},
    {334, 66, 52, 24},  {335, 104, 13, 24}, {337, 119, 163, 24}, {338, 119, 163, 24}, {339, 119, 163, 24},
    {346, 144, 37, 24}, {347, 144, 37, 24}, {348, 144, 37, 24},  {350, 48, 12, 24},   {353, 40, 10, 24},
    {354, 494, 137, 24}, {355, 77, 12, 24},
};

TEST(SkinBitmaps, EveryNumberLoadsWithItsSizeAndDepth)
{
    for (const SkinBitmap& s : kSkin) {
        HANDLE image = ::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(s.id), IMAGE_BITMAP, 0, 0,
                                    LR_CREATEDIBSECTION);
        ASSERT_NE(image, nullptr) << s.id;
        CBitmap bitmap(static_cast<HBITMAP>(image));
        BITMAP info = {};
        ASSERT_TRUE(bitmap.GetBitmap(&info)) << s.id;
        EXPECT_EQ(info.bmWidth, s.width) << s.id;
        EXPECT_EQ(info.bmHeight, s.height) << s.id;
        EXPECT_EQ(info.bmBitsPixel, s.bits) << s.id;
    }
}

// Bitmaps drawn keyed on the top-left pixel of each frame: the key is magenta in every
// frame and each frame still shows something of its own.
TEST(SkinBitmaps, KeyedFramesStartWithTheKey)
{
    const struct {
        UINT id;
        int frames;
    } keyed[] = {{269, 4}, {270, 4}, {353, 4}, {280, 2}, {297, 4}, {298, 4}, {299, 4},
                 {300, 4}, {346, 4}, {350, 4}, {355, 1}};
    for (const auto& k : keyed) {
        CBitmap bitmap;
        ASSERT_NE(bitmap.LoadBitmap(k.id), nullptr) << k.id;
        const std::vector<COLORREF> pixels = skintest::Pixels(bitmap);
        const CSize size = bitmap.GetSize();
        const int fw = size.cx / k.frames;
        for (int f = 0; f < k.frames; ++f) {
            EXPECT_EQ(pixels[f * fw], RGB(255, 0, 255)) << k.id << " frame " << f;
            int shown = 0;
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < fw; ++x)
                    shown += pixels[y * size.cx + f * fw + x] != RGB(255, 0, 255);
            EXPECT_GT(shown, 0) << k.id << " frame " << f << " is all key";
        }
    }
    // The frame's caption icon is keyed on its own top-left pixel, at (5, 25).
    for (UINT id : {257u, 334u}) {
        CBitmap frame;
        ASSERT_NE(frame.LoadBitmap(id), nullptr);
        EXPECT_EQ(skintest::Pixels(frame)[25 * 66 + 5], RGB(255, 0, 255)) << id;
    }
}

// What the controls sample: the edit brushes at (2, 2) and (width - 3, 2), and the text
// colour of a button face at (border, border), which must give black on light faces.
TEST(SkinBitmaps, SampledPixelsAreTheFacesTheyStandFor)
{
    CBitmap edit;
    ASSERT_NE(edit.LoadBitmap(273), nullptr);
    std::vector<COLORREF> pixels = skintest::Pixels(edit);
    const COLORREF normal = pixels[2 * 128 + 2];
    const COLORREF readOnly = pixels[2 * 128 + 125];
    EXPECT_EQ(normal, RGB(255, 255, 255));
    EXPECT_NE(readOnly, normal);
    EXPECT_EQ(pixels[10 * 128 + 30], normal) << "the editable frame's middle is its brush";
    EXPECT_EQ(pixels[10 * 128 + 64 + 30], readOnly) << "the read-only frame's middle is its brush";

    for (UINT id : {278u, 279u}) {
        CBitmap button;
        ASSERT_NE(button.LoadBitmap(id), nullptr);
        pixels = skintest::Pixels(button);
        for (int frame = 0; frame < 3; ++frame)
            for (int border : {2, 3, 4}) {
                COLORREF sample = pixels[border * 120 + frame * 30 + border];
                EXPECT_GT(GetRValue(sample) + GetGValue(sample) + GetBValue(sample), 384)
                    << id << " frame " << frame << " border " << border;
            }
    }
}

// Every frame of a state bitmap differs from every other.
TEST(SkinBitmaps, NoTwoFramesOfAStateBitmapAreAlike)
{
    const struct {
        UINT id;
        int frames;
    } states[] = {{269, 4}, {273, 2}, {274, 4}, {278, 4}, {279, 4}, {280, 2}, {295, 4}, {296, 4},
                  {297, 4}, {318, 4}, {319, 4}, {330, 4}, {331, 8}, {335, 8}, {346, 4}, {350, 4}};
    for (const auto& s : states) {
        CBitmap bitmap;
        ASSERT_NE(bitmap.LoadBitmap(s.id), nullptr);
        const std::vector<COLORREF> pixels = skintest::Pixels(bitmap);
        const CSize size = bitmap.GetSize();
        const int fw = size.cx / s.frames;
        for (int a = 0; a < s.frames; ++a)
            for (int b = a + 1; b < s.frames; ++b) {
                int differ = 0;
                for (int y = 0; y < size.cy; ++y)
                    for (int x = 0; x < fw; ++x)
                        differ += pixels[y * size.cx + a * fw + x] != pixels[y * size.cx + b * fw + x];
                EXPECT_GT(differ, 3) << s.id << ": frames " << a << " and " << b;
            }
    }
}

} // namespace
