// The shared skin bitmaps: each loaded once, the same handle for every caller, the pixels
// the resource holds, and never deleted by a control that paints from one.
#include "BitmapPainter.h"
#include "BmpBtn.h"
#include "SkinCache.h"

#include "../controls/PixelCapture.h"
#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

HINSTANCE Resources() { return ::GetModuleHandleA(nullptr); }

// The bitmap is selected out again before returning. GDI lets a bitmap be selected into only one
// memory context at a time, so a shared handle left selected could not be used by the next caller.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    HBITMAP previous = memory.SelectBitmap(bitmap);
    const COLORREF colour = memory.GetPixel(x, y);
    memory.SelectBitmap(previous);
    return colour;
}

// Every pixel of a bitmap, top row first.
std::vector<uint32_t> Pixels(HBITMAP bitmap, int width, int height)
{
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    HBITMAP previous = memory.SelectBitmap(bitmap);
    // The pixels are copied out while the bitmap is still selected; the vector stays valid after
    // the context is gone.
    std::vector<uint32_t> pixels = ctltest::CopyPixels(memory, width, height).bgra;
    memory.SelectBitmap(previous);
    return pixels;
}

TEST(SkinCache, OneHandlePerBitmapWithTheResourcesPixels)
{
    HBITMAP button = SharedSkinBitmap(278, Resources());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(SharedSkinBitmap(278, Resources()), button);
    HBITMAP other = SharedSkinBitmap(279, Resources());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, button);

    // A separate copy loaded straight from the resource serves as the reference, and its CBitmap
    // deletes it. The shared handles are held as plain HBITMAPs here, so the test never deletes
    // them.
    CBitmap loaded;
    ASSERT_NE(loaded.LoadBitmap(278, Resources()), nullptr);
    EXPECT_EQ(CBitmapHandle(button).GetSize(), loaded.GetSize());
    const CSize size = loaded.GetSize();
    for (const POINT at : {POINT{0, 0}, POINT{2, 2}, POINT{size.cx / 2, size.cy / 2}, POINT{size.cx - 1, size.cy - 1}})
        EXPECT_EQ(PixelOf(button, at.x, at.y), PixelOf(loaded, at.x, at.y)) << at.x << "," << at.y;

    // Asked again, nothing new is made.
    const int objects = wtltest::CountGdiObjects();
    // Both bitmaps were loaded above, before the count was taken, so these hundred calls must all
    // be answered from what is kept.
    for (int i = 0; i < 100; ++i)
        SharedSkinBitmap(i % 2 ? 278 : 279, Resources());
    EXPECT_EQ(wtltest::CountGdiObjects(), objects);
}

TEST(SkinCache, AFrameIsCutOutOnceWithTheSkinsPixels)
{
    HBITMAP skin = SharedSkinBitmap(278, Resources());
    ASSERT_NE(skin, nullptr);
    const CSize size = CBitmapHandle(skin).GetSize();
    // The bitmap is 120 wide and holds 4 frames, so each is 30 wide. Pixel (2, 2) of frame 2 must
    // match (62, 2) in the whole bitmap.
    const int fw = size.cx / 4;
    HDC screen = ::GetDC(nullptr);
    for (int frame = 0; frame < 4; ++frame) {
        HBITMAP cut = SharedSkinFrame(278, frame, 4, screen);
        ASSERT_NE(cut, nullptr) << frame;
        EXPECT_EQ(SharedSkinFrame(278, frame, 4, screen), cut);
        EXPECT_TRUE(IsSharedSkinBitmap(cut));
        EXPECT_EQ(CBitmapHandle(cut).GetSize(), CSize(fw, size.cy));
        for (const POINT at : {POINT{0, 0}, POINT{2, 2}, POINT{fw - 1, size.cy - 1}})
            EXPECT_EQ(PixelOf(cut, at.x, at.y), PixelOf(skin, frame * fw + at.x, at.y)) << frame;
    }
    EXPECT_NE(SharedSkinFrame(278, 0, 4, screen), SharedSkinFrame(278, 1, 4, screen));
    // Valid frame numbers run from 0 to 3. One past the end, a negative number and an absent
    // bitmap each give null rather than a neighbouring frame.
    EXPECT_EQ(SharedSkinFrame(278, 4, 4, screen), nullptr);
    EXPECT_EQ(SharedSkinFrame(278, -1, 4, screen), nullptr);
    EXPECT_EQ(SharedSkinFrame(64999, 0, 4, screen), nullptr);
    ::ReleaseDC(nullptr, screen);
}

TEST(SkinCache, AFaceIsPaintedOncePerSizeAsItsPiecesWouldBeAndOnlySoManyAreKept)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP frame = SharedSkinFrame(278, 1, 4, screen);
    ASSERT_NE(frame, nullptr);
    bool refused = false;
    for (int width = 1; width <= 120 && !refused; ++width) {
        // The height changes along with the width, as in 1 x 26, 2 x 27, 3 x 25, so a face looked
        // up by one dimension alone would come back with the wrong size.
        const int height = 25 + width % 3;
        HBITMAP face = SharedSkinFace(278, 1, 4, 2, width, height, screen);
        // Null is the expected way out of the loop: it marks the point where no further size is
        // kept. A loop that gets through all 120 widths without it fails the test below.
        if (face == nullptr) {
            refused = true;
            break;
        }
        EXPECT_EQ(SharedSkinFace(278, 1, 4, 2, width, height, screen), face) << width;
        EXPECT_EQ(CBitmapHandle(face).GetSize(), CSize(width, height)) << width;
        // The same pixels as the nine-slice painting of the frame at that size.
        CDC memory;
        memory.CreateCompatibleDC(screen);
        CBitmap expected;
        expected.CreateCompatibleBitmap(screen, width, height);
        HBITMAP previous = memory.SelectBitmap(expected);
        const RECT whole = {0, 0, width, height};
        // The frame has already been cut out, so it is painted as frame 0 of 1, with the same
        // border of 2 that was asked of the face.
        CBitmapPainter(memory, frame).DrawTiled(whole, 2, nullptr, 0, 1);
        memory.SelectBitmap(previous);
        EXPECT_EQ(Pixels(face, width, height), Pixels(expected, width, height)) << width;
    }
    EXPECT_TRUE(refused) << "a window whose buttons keep changing size keeps only the first faces";
    EXPECT_EQ(SharedSkinFace(278, 1, 4, 2, 0, 25, screen), nullptr);
    EXPECT_EQ(SharedSkinFace(278, 1, 4, 2, 100000, 25, screen), nullptr);
    EXPECT_EQ(SharedSkinFace(278, 4, 4, 2, 30, 25, screen), nullptr);
    ::ReleaseDC(nullptr, screen);
}

TEST(SkinCache, ABitmapTheResourcesLackIsNullEveryTime)
{
    const int objects = wtltest::CountGdiObjects();
    EXPECT_EQ(SharedSkinBitmap(64999, Resources()), nullptr);
    EXPECT_EQ(SharedSkinBitmap(64999, Resources()), nullptr);
    EXPECT_EQ(SharedSkinBitmap(0, Resources()), nullptr);
    // A failed lookup must leave no GDI object behind, however often it is repeated.
    EXPECT_EQ(wtltest::CountGdiObjects(), objects);
}

TEST(SkinCache, AButtonThatPaintedAndWentLeavesTheBitmapToTheNext)
{
    HWND parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // Each round makes a new window and a new button, so the later rounds paint from a bitmap that
    // an earlier button has already used and left.
    for (int round = 0; round < 3; ++round) {
        HWND raw = ::CreateWindowExA(0, "BUTTON", "Scan", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 120, 25,
                                     parent, reinterpret_cast<HMENU>(1098), nullptr, nullptr);
        ASSERT_NE(raw, nullptr);
        {
            CBmpBtn button(278, 2);
            ASSERT_TRUE(button.SubclassWindow(raw));
            EXPECT_GT(button.GetFrameWidth(), 0);
            CDC memory;
            memory.CreateCompatibleDC(nullptr);
            CBitmap target;
            HDC screen = ::GetDC(nullptr);
            // Made compatible with the screen, because a new memory context holds a monochrome
            // bitmap and one compatible with that would have no colour.
            target.CreateCompatibleBitmap(screen, 120, 25);
            ::ReleaseDC(nullptr, screen);
            HBITMAP previous = memory.SelectBitmap(target);
            // WM_PRINTCLIENT makes the button paint into the given context. The parent is never
            // shown, so an ordinary paint message would not come.
            button.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.m_hDC), PRF_CLIENT);
            memory.SelectBitmap(previous);
            ::DestroyWindow(raw);
        }
        BITMAP info = {};
        // GetObject returns the structure's size only for a live bitmap and 0 for a deleted
        // handle. The check comes after the inner block, when the button's destructor has run.
        EXPECT_EQ(::GetObjectA(SharedSkinBitmap(278), sizeof(info), &info), int(sizeof(info)))
            << "still a bitmap after round " << round;
    }
    ::DestroyWindow(parent);
}

} // namespace
