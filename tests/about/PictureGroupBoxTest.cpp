// The picture box: where its picture comes from (file, else resource), how it is drawn
// (centred, keyed or opaque) and what it does with a file that is no picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "PictureGroupBox.h"

#include "../common/BmpFile.h"
#include "../common/HolderWindow.h"
#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"
#include "../controls/PixelCapture.h"

namespace
{

// The picture is drawn in two colours only, the one that should vanish when keyed and the one that
// should stay, so exact pixel counts are possible.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kMark = RGB(200, 20, 20);

std::string Folder()
{
    return scratch_language::Folder("picture-box");
}

// A 20 x 10 picture: a key-coloured frame of 2 pixels around a red mark.
std::string WriteMarkPicture()
{
    const std::string path = Folder() + "\\mark.bmp";
    WriteBmp24(path, 20, 10, [](int x, int y, uint8_t rgb[3]) {
        // Columns 2 to 17 and rows 2 to 7 are left for the mark, which makes it 16 x 6.
        const bool frame = x < 2 || y < 2 || x >= 18 || y >= 8;
        const COLORREF c = frame ? kKey : kMark;
        rgb[0] = GetRValue(c);
        rgb[1] = GetGValue(c);
        rgb[2] = GetBValue(c);
    });
    return path;
}

// No bitmap gives 0 x 0, so a missing picture shows up as a wrong width in the comparison.
SIZE SizeOf(HBITMAP bitmap)
{
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0)
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

class PictureBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE, 0, 200, 120);
        // A failed ASSERT in SetUp keeps the test body from running without its windows.
        ASSERT_NE(m_holder, nullptr);
        m_static = CreateWindowExA(0, "Static", "Image Group", WS_CHILD | WS_VISIBLE, 10, 10, 100, 60, m_holder,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_static, nullptr);
    }
    // Destroying the holder also destroys the static, its child.
    void TearDown() override { DestroyWindow(m_holder); }

    ctltest::Pixels Paint(CPictureGroupBox& box)
    {
        // Paints at once, so the capture and GetPicture show the state after this paint.
        RedrawWindow(box.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return ctltest::CaptureClient(box.m_hWnd);
    }

    HWND m_holder = nullptr;
    HWND m_static = nullptr;
};

TEST_F(PictureBox, FilePictureIsDrawnCentredWithoutItsKeyColour)
{
    CPictureGroupBox box(0, 0, 355);
    box.SetBitmap(WriteMarkPicture().c_str(), true);
    EXPECT_EQ(SizeOf(box.GetPicture()).cx, 20);
    ASSERT_TRUE(box.SubclassWindow(m_static));
    const ctltest::Pixels pixels = Paint(box);
    const RECT mark = pixels.Bounds([](COLORREF c) { return c == kMark; });
    // The mark (16 x 6) sits in the middle of the 100 x 60 box.
    EXPECT_EQ(mark.left, (100 - 20) / 2 + 2);
    EXPECT_EQ(mark.top, (60 - 10) / 2 + 2);
    EXPECT_EQ(mark.right - mark.left, 16);
    EXPECT_EQ(mark.bottom - mark.top, 6);
    EXPECT_EQ(pixels.Count(RECT{0, 0, 100, 60}, kKey), 0);
}

TEST_F(PictureBox, OpaquePictureShowsItsKeyColour)
{
    CPictureGroupBox box(0, 0, 0);
    box.SetBitmap(WriteMarkPicture().c_str(), false);
    ASSERT_TRUE(box.SubclassWindow(m_static));
    const ctltest::Pixels pixels = Paint(box);
    // The whole frame must be visible: 200 pixels of picture less 96 of mark leaves 104.
    EXPECT_EQ(pixels.Count(RECT{0, 0, 100, 60}, kKey), 20 * 10 - 16 * 6);
}

struct SourceCase
{
    const char* name;
    std::string content; // written as the file; empty: no file at all
    LONG width;          // expected picture width: 77 is resource bitmap 355
};

// Header of a BMP file claiming `width` x `height` and nothing more.
std::string BmpHeader(LONG width, LONG height)
{
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    // The pixel data would start right after the two headers, and the file size is set to the same
    // value, so the headers are consistent but no pixel follows.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits;
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    return bytes;
}

TEST_F(PictureBox, FileThatGivesNoPictureFallsBackToTheResource)
{
    // The claimed sizes go wrong in different ways: 100000 x 100000 at 24 bits needs about 30 GB
    // and overflows 32-bit arithmetic, LONG_MIN has no positive counterpart, and 16 x 16 is
    // reasonable but lacks its 768 bytes.
    const SourceCase cases[] = {
        {"missing file", "", 77},
        {"text file", "this is no bitmap at all, just words", 77},
        {"header only", "BM", 77},
        {"claims a huge picture", BmpHeader(100000, 100000), 77},
        {"claims a picture of LONG_MIN rows", BmpHeader(16, LONG_MIN), 77},
        {"claims a picture with no pixels", BmpHeader(16, 16), 77},
    };
    for (const SourceCase& c : cases)
    {
        const std::string path = Folder() + "\\case.ipb";
        // The rows share one path, so the file of the row before is removed first; otherwise a
        // leftover could stand in for the missing one.
        DeleteFileA(path.c_str());
        if (!c.content.empty())
        {
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(c.content.data(), 1, c.content.size(), f);
            fclose(f);
        }
        CPictureGroupBox box(0, 0, 355);
        box.SetBitmap(path.c_str(), true);
        EXPECT_EQ(SizeOf(box.GetPicture()).cx, c.width) << c.name;
    }
    // With neither a file nor a resource number there is nothing to fall back to, and the picture
    // stays null.
    CPictureGroupBox none(0, 0, 0);
    none.SetBitmap("", true);
    EXPECT_EQ(none.GetPicture(), nullptr);
}

TEST_F(PictureBox, AnotherResourcePictureIsLoadedAtTheNextPaint)
{
    CPictureGroupBox box(0, 0, 0);
    ASSERT_TRUE(box.SubclassWindow(m_static));
    Paint(box);
    EXPECT_EQ(box.GetPicture(), nullptr);
    box.SetPictureId(355, false);
    // Setting the number loads nothing yet, while the transparency flag already holds. The picture
    // of width 77 appears only after the paint below.
    EXPECT_EQ(box.GetPicture(), nullptr);
    EXPECT_FALSE(box.IsDrawnTransparent());
    Paint(box);
    EXPECT_EQ(SizeOf(box.GetPicture()).cx, 77);
    EXPECT_EQ(box.GetPictureId(), 355u);
}

} // namespace
