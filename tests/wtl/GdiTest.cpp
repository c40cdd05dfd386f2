// GDI wrappers: what they create is released exactly once, what they only
// refer to is left alone. Counted through the shared GDI handle table.
#include "GdiCount.h"
#include "wtl.h"

#include <gtest/gtest.h>

namespace {

using wtltest::CountGdiObjects;

// The lifetime tests compare the process-wide GDI object count with a baseline and probe single
// handles with Alive, while the drawing tests read pixels back from memory DCs. The count covers
// the whole process, so a baseline is taken only after WarmUpDcCache has made the system fill its
// DC cache. The wrappers under test live in an inner block, whose end runs their destructors
// before the next count. WhitePicture supplies a canvas for drawing, and PaintCounter a window
// that records how it was painted.
bool Alive(HGDIOBJ object)
{
    return ::GetObjectType(object) != 0;
}

// The system keeps the DCs that GetDC hands out in a cache that grows on first
// use; counts are taken after that.
void WarmUpDcCache(HWND hWnd = nullptr)
{
    CClientDC client(hWnd);
    CWindowDC whole(hWnd);
}

TEST(GdiTest, OwningWrappersDeleteWhatTheyCreate)
{
    WarmUpDcCache();
    int baseline = CountGdiObjects();
    // CountGdiObjects gives -1 when it cannot read the table. Two such results would compare
    // equal, so the test stops here instead of passing without having counted.
    ASSERT_GT(baseline, 0);
    // Raw handles kept outside the block, so that they can still be probed after the wrappers are
    // gone.
    HGDIOBJ made[5] = {};
    {
        CBrush brush;
        CPen pen;
        CFont font;
        CRgn region;
        CBitmap bitmap;
        LOGFONTA logFont = {};
        logFont.lfHeight = 15;
        made[0] = brush.CreateSolidBrush(RGB(1, 2, 3));
        made[1] = pen.CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
        made[2] = font.CreateFontIndirect(&logFont);
        made[3] = region.CreateRectRgn(0, 0, 10, 10);
        HDC screen = ::GetDC(nullptr);
        made[4] = bitmap.CreateCompatibleBitmap(screen, 8, 8);
        ::ReleaseDC(nullptr, screen);
        for (HGDIOBJ object : made)
            ASSERT_TRUE(Alive(object));
        EXPECT_EQ(CountGdiObjects(), baseline + 5);
    }
    for (HGDIOBJ object : made)
        EXPECT_FALSE(Alive(object));
    EXPECT_EQ(CountGdiObjects(), baseline);
}

TEST(GdiTest, ReplacingDetachingAndReferring)
{
    WarmUpDcCache();
    int baseline = CountGdiObjects();
    HBRUSH handedOver = nullptr;
    {
        CBrush brush;
        HBRUSH first = brush.CreateSolidBrush(RGB(10, 0, 0));
        brush.CreateSolidBrush(RGB(20, 0, 0));
        EXPECT_FALSE(Alive(first)) << "a second creation releases the first brush";
        EXPECT_EQ(CountGdiObjects(), baseline + 1);

        // Detach hands ownership to the test, which has to delete the brush itself below.
        handedOver = brush.Detach();
        EXPECT_TRUE(brush.IsNull());

        // Neither handle wrapper owns the brush. Both end with the block, together with the
        // emptied CBrush, and the brush must survive all three.
        CBrushHandle reference(handedOver);
        CBrushHandle copy = reference;
        EXPECT_EQ(static_cast<HBRUSH>(copy), handedOver);
    }
    EXPECT_TRUE(Alive(handedOver)) << "detached and referred-to brushes stay";
    EXPECT_TRUE(::DeleteObject(handedOver));
    EXPECT_EQ(CountGdiObjects(), baseline);

    CBitmap loaded;
    EXPECT_EQ(loaded.LoadBitmap(9999), nullptr) << "a missing resource gives no bitmap";
    EXPECT_EQ(loaded.GetSize(), CSize());
}

TEST(GdiTest, DeviceContextsAreReleasedOnce)
{
    CWindow window;
    RECT rect = {0, 0, 64, 48};
    ASSERT_TRUE(window.Create("STATIC", nullptr, &rect, "", WS_POPUP));
    // Warmed with this very window, because the loop below takes its DCs and the cache must not
    // grow after the baseline.
    WarmUpDcCache(window);
    int baseline = CountGdiObjects();
    HDC created = nullptr;
    {
        CDC memory;
        created = memory.CreateCompatibleDC();
        ASSERT_NE(created, nullptr);
        CDCHandle reference(created);
        // Only the memory DC adds to the count; wrapping its handle a second time creates no
        // object.
        EXPECT_EQ(CountGdiObjects(), baseline + 1);
    }
    EXPECT_FALSE(Alive(created));
    // A hundred DCs are taken in all, so even a leak in only some of the rounds would move the
    // count.
    for (int i = 0; i < 50; ++i) {
        CClientDC client(window);
        CWindowDC whole(window);
        ASSERT_FALSE(client.IsNull());
        ASSERT_FALSE(whole.IsNull());
    }
    EXPECT_EQ(CountGdiObjects(), baseline) << "window DCs go back to the cache, none leaks";
    window.DestroyWindow();
}

TEST(GdiTest, MemoryDcCopiesItsPictureOnceAndCleansUp)
{
    WarmUpDcCache();
    HDC screen = ::GetDC(nullptr);
    CDC target;
    target.CreateCompatibleDC(screen);
    CBitmap picture;
    picture.CreateCompatibleBitmap(screen, 40, 30);
    ::ReleaseDC(nullptr, screen);
    HBITMAP old = target.SelectBitmap(picture);
    CRect all(0, 0, 40, 30);
    target.FillSolidRect(&all, RGB(255, 255, 255));

    // Taken with the target and its picture already in place, so that only the objects of the
    // buffer can raise the count.
    int baseline = CountGdiObjects();
    CRect band(10, 5, 30, 25);
    {
        CMemoryDC buffer(target, band);
        // Drawing into the buffer uses the target's coordinates: (15, 10) here is the same point
        // that is read from the target below.
        CRect inside(10, 5, 30, 25);
        buffer.FillSolidRect(&inside, RGB(200, 0, 0));
        EXPECT_EQ(target.GetPixel(15, 10), RGB(255, 255, 255)) << "nothing reaches the target before the copy";
        EXPECT_GT(CountGdiObjects(), baseline);
    }
    EXPECT_EQ(CountGdiObjects(), baseline);
    EXPECT_EQ(target.GetPixel(15, 10), RGB(200, 0, 0));
    // The right and bottom edges are exclusive: with a band of 10..30 by 5..25, (29, 24) is its
    // last pixel, while x = 9 and x = 30 lie just outside.
    EXPECT_EQ(target.GetPixel(29, 24), RGB(200, 0, 0));
    EXPECT_EQ(target.GetPixel(9, 10), RGB(255, 255, 255)) << "outside the band nothing changes";
    EXPECT_EQ(target.GetPixel(30, 10), RGB(255, 255, 255));
    // The picture is destroyed before the target, and GDI does not delete a bitmap that a DC still
    // has selected.
    target.SelectBitmap(old);
}

class PaintCounter : public CWindowImpl<PaintCounter, CWindow, CWinTraits<WS_POPUP>> {
public:
    BEGIN_MSG_MAP_EX(PaintCounter)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&)
    {
        // Painting through CPaintDC validates the window. Without it the update region would stay,
        // and every UpdateWindow would send WM_PAINT again.
        CPaintDC dc(m_hWnd);
        paintRect = dc.m_ps.rcPaint;
        ++paints;
        return 0;
    }
    CRect paintRect;
    int paints = 0;
};

TEST(GdiTest, PaintDcValidatesTheWindow)
{
    PaintCounter window;
    RECT rect = {0, 0, 50, 40};
    ASSERT_NE(window.Create(nullptr, &rect), nullptr);
    window.ShowWindow(SW_SHOWNOACTIVATE);
    window.UpdateWindow();
    // How often showing the window paints it is not fixed, so the later checks are relative to
    // this number.
    int paints = window.paints;
    ASSERT_GT(paints, 0);
    window.UpdateWindow();
    EXPECT_EQ(window.paints, paints) << "EndPaint validated the window";
    CRect part(5, 5, 15, 15);
    window.InvalidateRect(&part, FALSE);
    window.UpdateWindow();
    EXPECT_EQ(window.paints, paints + 1);
    // This holds only because the window was fully valid before; an update region left over would
    // have been merged into the rectangle.
    EXPECT_EQ(window.paintRect, part);
    window.DestroyWindow();
}

// A white memory picture of 20 x 10 pixels to draw on.
class WhitePicture {
public:
    WhitePicture()
    {
        HDC screen = ::GetDC(nullptr);
        dc.CreateCompatibleDC(screen);
        m_bitmap.CreateCompatibleBitmap(screen, kWidth, kHeight);
        ::ReleaseDC(nullptr, screen);
        m_old = dc.SelectBitmap(m_bitmap);
        CRect all(0, 0, kWidth, kHeight);
        dc.FillSolidRect(&all, RGB(255, 255, 255));
    }
    // The destructor body runs before the members go, and m_bitmap goes before dc. The old bitmap
    // therefore has to be selected back here, while both still exist.
    ~WhitePicture() { dc.SelectBitmap(m_old); }

    static constexpr int kWidth = 20;
    static constexpr int kHeight = 10;
    CDC dc;

private:
    CBitmap m_bitmap;
    HBITMAP m_old = nullptr;
};

TEST(GdiTest, NotXorPenDrawnTwiceLeavesThePictureAsItWas)
{
    WhitePicture picture;
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN oldPen = picture.dc.SelectPen(pen);
    // SetROP2 returns the previous mode, which is R2_COPYPEN in a new DC. R2_NOTXORPEN stores NOT
    // (pen XOR pixel): with a black pen, white FF becomes 00, and drawing again turns 00 back into
    // FF.
    EXPECT_EQ(picture.dc.SetROP2(R2_NOTXORPEN), R2_COPYPEN);
    picture.dc.MoveTo(0, 5);
    // LineTo leaves out its end point, so ending at x = 20 still draws the last column, 19.
    picture.dc.LineTo(WhitePicture::kWidth, 5);
    EXPECT_EQ(picture.dc.GetPixel(10, 5), RGB(0, 0, 0)) << "the first outline inverts white";
    picture.dc.MoveTo(0, 5);
    picture.dc.LineTo(WhitePicture::kWidth, 5);
    EXPECT_EQ(picture.dc.GetPixel(10, 5), RGB(255, 255, 255)) << "the second removes it";
    EXPECT_EQ(picture.dc.SetROP2(R2_COPYPEN), R2_NOTXORPEN);
    picture.dc.SelectPen(oldPen);
}

TEST(GdiTest, ClipRegionReadsBackAsSelected)
{
    WhitePicture picture;
    CRgn region;
    // GetClipRgn copies into a region that must already exist, so an empty one is created to
    // receive the result.
    region.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(picture.dc.GetClipRgn(region), 0) << "no clipping yet";
    picture.dc.IntersectClipRect(2, 3, 12, 8);
    // The answer is 1 when a clip region was copied, 0 when the DC has none and -1 on an error.
    ASSERT_EQ(picture.dc.GetClipRgn(region), 1);
    CRect box;
    region.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(2, 3, 12, 8));
    picture.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(picture.dc.GetClipRgn(region), 0) << "clipping removed";
    EXPECT_EQ(CDCHandle(nullptr).GetClipRgn(region), -1) << "no context";
}

TEST(GdiTest, RightToLeftLayoutMirrorsDrawing)
{
    WhitePicture picture;
    EXPECT_EQ(picture.dc.SetLayout(LAYOUT_RTL), 0u);
    CRect left(0, 0, 5, WhitePicture::kHeight);
    CBrush red;
    red.CreateSolidBrush(RGB(200, 0, 0));
    // Under the mirrored layout, logical columns 0 to 4 land on device columns 19 down to 15 of
    // the 20-pixel picture.
    picture.dc.FillRect(&left, red);
    // The layout goes back to left-to-right before the pixels are read; otherwise GetPixel would
    // mirror its coordinates too and hide the effect.
    EXPECT_EQ(picture.dc.SetLayout(0), static_cast<DWORD>(LAYOUT_RTL));
    EXPECT_EQ(picture.dc.GetPixel(WhitePicture::kWidth - 1, 5), RGB(200, 0, 0)) << "x = 0 is the right edge";
    EXPECT_EQ(picture.dc.GetPixel(0, 5), RGB(255, 255, 255));
}

} // namespace
