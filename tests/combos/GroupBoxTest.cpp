// Group boxes: the skin bitmap painted at erase time, nothing at paint time.
#include "ControlHost.h"
#include "GroupBox.h"

#include "../skin/SkinTestSupport.h"
#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

namespace {

// Checks a group box whose skin bitmap is drawn while the background is erased and not during
// painting. The fixture makes a host window with a plain static child. Each test then subclasses
// that child with its own box, using the bitmap and border of the current parameter. One test
// compares an erased canvas with the skin, one paints without erasing, and one counts GDI objects
// over many repaints. This colour marks pixels nobody has drawn on.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

struct GroupBoxCase {
    UINT bitmap;
    int border;
};

class GroupBoxTest : public ::testing::TestWithParam<GroupBoxCase> {
protected:
    void SetUp() override
    {
        RECT rect = {60, 60, 460, 300};
        ASSERT_NE(m_host.Create(nullptr, &rect, "groups"), nullptr);
        RECT place = {10, 10, 310, 190};
        ASSERT_TRUE(m_raw.Create("STATIC", m_host, &place, "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 1200));
    }
    // Destroying the host also destroys its child, the static control.
    void TearDown() override { m_host.DestroyWindow(); }

    // Pixel (x, y) of the bitmap's one frame.
    static COLORREF SkinAt(UINT id, int x, int y) { return skintest::SkinAt(id, 0, 1, x, y); }
    static CSize SkinSize(UINT id)
    {
        CBitmap bitmap;
        bitmap.LoadBitmap(id, wtl::GetResourceInstance());
        return bitmap.GetSize();
    }

    combotest::ReflectingHost m_host;
    CWindow m_raw;
};

TEST_P(GroupBoxTest, EraseShowsTheSkinNineSlice)
{
    const GroupBoxCase c = GetParam();
    CGroupBox box(c.bitmap, c.border);
    ASSERT_TRUE(box.SubclassWindow(m_raw));
    CRect client;
    box.GetClientRect(&client);
    skintest::Canvas canvas(client.Width(), client.Height(), kUntouched);
    ::ValidateRect(box, nullptr);
    EXPECT_EQ(box.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc())), 1);

    const CSize skin = SkinSize(c.bitmap);
    const int w = client.Width();
    const int h = client.Height();
    EXPECT_EQ(canvas.At(0, 0), SkinAt(c.bitmap, 0, 0));
    EXPECT_EQ(canvas.At(w - 1, h - 1), SkinAt(c.bitmap, skin.cx - 1, skin.cy - 1));
    // The inner pixel of the bottom left corner: with border 6 it is (5, h - 6), which must match
    // (5, skin.cy - 6).
    EXPECT_EQ(canvas.At(c.border - 1, h - c.border), SkinAt(c.bitmap, c.border - 1, skin.cy - c.border));
    // The middle repeats the frame's middle columns.
    const int middle = skin.cx - 2 * c.border;
    for (int x : {c.border, w / 2, w - c.border - 1}) {
        // The middle is tiled, not stretched: with border 6 and a skin 19 wide, middle is 7, so x
        // = 150 reads column 6 + 144 % 7 = 10. The skin must be wider than two borders, or this
        // divides by zero.
        int sourceX = c.border + (x - c.border) % middle;
        EXPECT_EQ(canvas.At(x, c.border), SkinAt(c.bitmap, sourceX, c.border)) << x;
    }
}

TEST_P(GroupBoxTest, PaintAloneDrawsNothing)
{
    const GroupBoxCase c = GetParam();
    CGroupBox box(c.bitmap, c.border);
    ASSERT_TRUE(box.SubclassWindow(m_raw));
    // Flushes the first pending paint and erase, which would otherwise cover the fill below.
    box.UpdateWindow();
    HDC dc = ::GetDC(box);
    RECT all;
    box.GetClientRect(&all);
    HBRUSH brush = ::CreateSolidBrush(kUntouched);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(box, dc);

    // FALSE asks for no erase, so the update sends a paint without the skin being drawn.
    box.InvalidateRect(nullptr, FALSE);
    box.UpdateWindow();
    dc = ::GetDC(box);
    EXPECT_EQ(::GetPixel(dc, 0, 0), kUntouched);
    EXPECT_EQ(::GetPixel(dc, all.right / 2, all.bottom / 2), kUntouched);
    ::ReleaseDC(box, dc);
}

TEST_P(GroupBoxTest, RepaintsLeaveNoGdiObjectBehind)
{
    const GroupBoxCase c = GetParam();
    CGroupBox box(c.bitmap, c.border);
    ASSERT_TRUE(box.SubclassWindow(m_raw));
    // One full repaint before counting keeps objects made once on first use out of the difference.
    box.InvalidateRect(nullptr, TRUE);
    box.UpdateWindow();
    const int before = wtltest::CountGdiObjects();
    for (int i = 0; i < 1000; ++i) {
        box.InvalidateRect(nullptr, TRUE);
        // Updating inside the loop forces a repaint per round; otherwise the invalid areas would
        // merge into one.
        box.UpdateWindow();
    }
    EXPECT_EQ(wtltest::CountGdiObjects(), before);
}

// The settings pages' frames, the main window's two boxes and the histogram box.
INSTANTIATE_TEST_SUITE_P(Skins, GroupBoxTest,
                         ::testing::Values(GroupBoxCase{275, 6}, GroupBoxCase{277, 2}, GroupBoxCase{302, 2}));

} // namespace
