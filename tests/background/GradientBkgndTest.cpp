// The bitmap background under dialogs and group boxes: what it paints on an
// erase, where it paints with a partial update, and the colours it gives the
// controls on it.
#include "GradientBkgnd.h"

#include "../skin/SkinTestSupport.h"
#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

namespace {

using skintest::Canvas;

// The pixels of a skin bitmap as the module's resources hold it.
class SkinBitmap {
public:
    // The bitmap stays selected into a private memory DC for the object's whole life, because
    // GetPixel reads through a DC and not from a bitmap handle.
    explicit SkinBitmap(UINT id)
    {
        m_bitmap.LoadBitmap(id, wtl::GetResourceInstance());
        m_dc = ::CreateCompatibleDC(nullptr);
        m_previous = ::SelectObject(m_dc, m_bitmap);
    }
    SkinBitmap(const SkinBitmap&) = delete;
    SkinBitmap& operator=(const SkinBitmap&) = delete;
    // The old bitmap goes back in first. m_bitmap is destroyed after this body has run, and by
    // then no DC may hold it, since GDI does not delete a selected bitmap.
    ~SkinBitmap()
    {
        ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
    }
    CSize Size() const { return m_bitmap.GetSize(); }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc, x, y); }

private:
    CBitmap m_bitmap;
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A borderless popup with no handlers of its own: whatever it answers beyond the window defaults
// comes from the chained background class.
class Page : public CWindowImpl<Page, CWindow, CWinTraits<WS_POPUP | WS_VISIBLE, 0>>, public CGradientBkgndT<Page> {
public:
    Page(UINT bitmap, UINT border) : CGradientBkgndT<Page>(bitmap, border) {}

    BEGIN_MSG_MAP_EX(Page)
        CHAIN_MSG_MAP(CGradientBkgndT<Page>)
    END_MSG_MAP()
};

constexpr COLORREF kUntouched = RGB(1, 2, 3);
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 200;

class GradientBkgndTest : public ::testing::Test {
protected:
    void Open(Page& page)
    {
        RECT rect = {50, 50, 50 + kPageWidth, 50 + kPageHeight};
        ASSERT_NE(page.Create(nullptr, &rect, "page"), nullptr);
        // Nothing pending: each test decides what the update region is.
        ::ValidateRect(page, nullptr);
    }
};

TEST_F(GradientBkgndTest, EraseStretchesTheBitmapNineSliceOverTheClient)
{
    Page page(271, 3);
    Open(page);
    Canvas canvas(kPageWidth, kPageHeight, kUntouched);
    // An erase request carries its DC in wParam, so the painting lands in the memory canvas and
    // not on the screen.
    EXPECT_EQ(page.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc())), 1);

    SkinBitmap skin(271);
    const CSize size = skin.Size();
    ASSERT_EQ(size, CSize(32, 494));
    // Corners as they are, the edges and middle repeated: the middle is 26 wide.
    EXPECT_EQ(canvas.At(0, 0), skin.At(0, 0));
    EXPECT_EQ(canvas.At(kPageWidth - 1, 0), skin.At(size.cx - 1, 0));
    EXPECT_EQ(canvas.At(0, kPageHeight - 1), skin.At(0, size.cy - 1));
    EXPECT_EQ(canvas.At(kPageWidth - 1, kPageHeight - 1), skin.At(size.cx - 1, size.cy - 1));
    // The columns sit on the seams of the repeated middle: 3 is its first column, 28 the last of
    // the first copy (3 + 25), 29 starts the second copy and reads source column 3 again, and 296
    // is the last before the right border.
    for (int x : {3, 28, 29, 150, 296}) {
        int sourceX = 3 + (x - 3) % 26;
        EXPECT_EQ(canvas.At(x, 1), skin.At(sourceX, 1)) << x;
        // The middle of the bitmap is 494 - 6 = 488 rows high, more than the client needs, so row
        // 100 is still source row 100.
        EXPECT_EQ(canvas.At(x, 100), skin.At(sourceX, 100)) << x;
        EXPECT_EQ(canvas.At(x, kPageHeight - 2), skin.At(sourceX, size.cy - 2)) << x;
    }
}

TEST_F(GradientBkgndTest, PartialUpdatePaintsOnlyThePiecesItTouches)
{
    Page page(271, 3);
    Open(page);
    // Copies of the middle start at x = 3, 29, 55, 81 and 107, so this update touches the fourth
    // and the fifth. x = 105 reads source column 3 + 102 % 26 = 27.
    RECT update = {100, 100, 110, 110};
    page.InvalidateRect(&update, FALSE);
    Canvas canvas(kPageWidth, kPageHeight, kUntouched);
    page.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()));

    SkinBitmap skin(271);
    EXPECT_EQ(canvas.At(105, 105), skin.At(3 + (105 - 3) % 26, 105)) << "inside the update";
    for (POINT outside : {POINT{10, 10}, POINT{250, 150}, POINT{0, 0}, POINT{kPageWidth - 1, kPageHeight - 1}})
        EXPECT_EQ(canvas.At(outside.x, outside.y), kUntouched) << outside.x << "," << outside.y;
    ::ValidateRect(page, nullptr);
}

TEST_F(GradientBkgndTest, MissingBitmapPaintsNothingAndStillAnswersTheErase)
{
    Page page(4711, 3);
    Open(page);
    Canvas canvas(kPageWidth, kPageHeight, kUntouched);
    EXPECT_EQ(page.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc())), 1);
    EXPECT_EQ(canvas.At(0, 0), kUntouched);
    EXPECT_EQ(canvas.At(150, 100), kUntouched);
}

TEST_F(GradientBkgndTest, ControlsGetTheBrushesOfTheBackground)
{
    Page page(271, 3);
    Open(page);
    // Windows sends WM_CTLCOLORSTATIC for read-only and disabled edits as well as for statics, so
    // the message alone does not tell which answer is due.
    struct Case {
        const char* className;
        DWORD style;
        bool handled;
        bool solid;
    } cases[] = {
        {"EDIT", ES_READONLY, false, false},     // keeps the colours of its own reflected answer
        {"EDIT", WS_DISABLED, true, false},      // disabled but not read-only: on the background
        {"STATIC", SS_LEFT, true, false},
        {"BUTTON", BS_AUTOCHECKBOX, true, false},
        {TRACKBAR_CLASSA, 0, true, true},
        {"MSCTLS_TRACKBAR32", 0, true, true},    // class names compare without case
    };
    for (const Case& c : cases) {
        RECT place = {10, 10, 110, 40};
        CWindow control;
        ASSERT_TRUE(control.Create(c.className, page, &place, "text", WS_CHILD | WS_VISIBLE | c.style, 0, 1000))
            << c.className;
        HDC dc = ::GetDC(control);
        ::SetBkMode(dc, OPAQUE);
        LRESULT result = 0;
        // The map is called directly because SendMessage returns only the result, while here the
        // handled flag matters too.
        BOOL handled = page.ProcessWindowMessage(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control.m_hWnd), result);
        EXPECT_EQ(handled != FALSE, c.handled) << c.className << " " << c.style;
        if (c.handled) {
            // The DC was set to OPAQUE before the call, so TRANSPARENT can only come from the
            // handler.
            EXPECT_EQ(::GetBkMode(dc), TRANSPARENT) << c.className;
            HBRUSH expected = c.solid ? page.GetBackgroundBrush() : page.GetHollowBrush();
            EXPECT_EQ(reinterpret_cast<HBRUSH>(result), expected) << c.className;
        } else {
            EXPECT_EQ(::GetBkMode(dc), OPAQUE) << c.className;
        }
        ::ReleaseDC(control, dc);
        control.DestroyWindow();
    }
    LOGBRUSH solid = {};
    ASSERT_EQ(::GetObjectA(page.GetBackgroundBrush(), sizeof solid, &solid), static_cast<int>(sizeof solid));
    EXPECT_EQ(solid.lbStyle, static_cast<UINT>(BS_SOLID));
    // A COLORREF is 0x00BBGGRR, so this is red 241, green 241, blue 244.
    EXPECT_EQ(solid.lbColor, static_cast<COLORREF>(0xF4F1F1));
    LOGBRUSH hollow = {};
    ASSERT_EQ(::GetObjectA(page.GetHollowBrush(), sizeof hollow, &hollow), static_cast<int>(sizeof hollow));
    EXPECT_EQ(hollow.lbStyle, static_cast<UINT>(BS_NULL));
}

TEST_F(GradientBkgndTest, NoGdiObjectOutlivesItsPaintOrItsOwner)
{
    const int before = wtltest::CountGdiObjects();
    ASSERT_GT(before, 0);
    // These temporaries never get a window. One brush lost per object would raise the count by
    // 100.
    for (int i = 0; i < 100; ++i)
        Page(271, 3);
    EXPECT_EQ(wtltest::CountGdiObjects(), before) << "both brushes go with their owner";

    Page page(271, 3);
    Open(page);
    Canvas canvas(kPageWidth, kPageHeight, kUntouched);
    page.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()));
    // Counted after a first paint, so an object that is kept from then on does not look like a
    // leak.
    const int painting = wtltest::CountGdiObjects();
    for (int i = 0; i < 1000; ++i) {
        // Odd rounds erase a moving 50 x 50 piece, even rounds the whole client: i = 151 gives
        // {151, 51, 201, 101}. Right and bottom reach 249 and 149 at the most, so the piece stays
        // inside the client.
        RECT update = {i % 200, i % 100, i % 200 + 50, i % 100 + 50};
        page.InvalidateRect(i % 2 ? &update : nullptr, FALSE);
        page.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()));
        ::ValidateRect(page, nullptr);
    }
    EXPECT_EQ(wtltest::CountGdiObjects(), painting) << "every bitmap loaded for a paint is released in it";
}

} // namespace
