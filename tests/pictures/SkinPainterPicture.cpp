// Picture of the skin as the painter lays it out: nine-slice faces at the sizes the
// controls use, keyed tool buttons over a page background, and the same panel painted
// into a right-to-left DC. Saved as build/pictures/skin-painter.png.
#include "BitmapPainter.h"
#include "PictureSheet.h"

#include <gtest/gtest.h>

namespace {

// A memory DC of width x height over the page background, for one sample.
class Sample {
public:
    Sample(int width, int height, DWORD layout = 0) : m_width(width), m_height(height)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc.CreateCompatibleDC(screen);
        // Compatible with the screen and not with m_dc: a new memory DC holds a monochrome bitmap,
        // and one made to match it would lose the colours.
        m_bitmap.CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        m_previous = m_dc.SelectBitmap(m_bitmap);
        // The layout is set before the first drawing, so that the background too is painted under
        // it.
        SetDCLayout(m_dc, layout);
        Tiled(271, 3, {0, 0, width, height}, 0, 1);
    }
    // The bitmap must be out of the DC before it can be deleted, and this body runs before the
    // members are destroyed.
    ~Sample() { m_dc.SelectBitmap(m_previous); }

    HDC Dc() const { return m_dc; }

    // Paints one frame of a skin stretched over the target; frame counts from 0 and frames is the
    // number of them in the bitmap.
    void Tiled(UINT id, int border, const RECT& target, int frame, int frames)
    {
        CBitmap skin;
        skin.LoadBitmap(id);
        CBitmapPainter(m_dc, skin).DrawTiled(target, border, nullptr, frame, frames);
    }
    void Keyed(UINT id, int x, int y, int frame, int frames)
    {
        CBitmap skin;
        skin.LoadBitmap(id);
        CSize size = skin.GetSize();
        // The frames lie side by side, so one is the bitmap's width divided by their number: in a
        // strip 40 wide with 4 frames, frame 2 starts at 20 and is 10 wide. It is drawn at its own
        // size.
        CBitmapPainter(m_dc, skin).DrawTransparent(x, y, size.cx / frames, size.cy, frame * (size.cx / frames), 0);
    }
    // The text colour is whatever the DC holds, so the caller sets it first through Dc().
    void Text(const char* text, RECT rect)
    {
        HGDIOBJ font = ::SelectObject(m_dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(m_dc, TRANSPARENT);
        ::DrawTextA(m_dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(m_dc, font);
    }
    void AddTo(pictures::PictureSheet& sheet, const std::string& label)
    {
        // Read back through a left-to-right DC, so the sheet shows the device pixels.
        CDC plain;
        plain.CreateCompatibleDC(m_dc);
        // A bitmap can be selected into only one DC at a time, so m_dc lets go of it before the
        // plain DC takes it.
        m_dc.SelectBitmap(m_previous);
        HBITMAP previous = plain.SelectBitmap(m_bitmap);
        sheet.AddFromDC(plain, m_width, m_height, label);
        plain.SelectBitmap(previous);
        // Selected again, so the sample can be drawn on further and the destructor finds the state
        // it expects.
        m_previous = m_dc.SelectBitmap(m_bitmap);
    }

private:
    int m_width, m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    HBITMAP m_previous = nullptr;
};

// Draws the same coordinates whatever the layout of the sample's DC, so the two panels on the
// sheet differ by mirroring alone.
void Panel(Sample& s)
{
    s.Tiled(275, 6, {8, 8, 232, 150}, 0, 1);
    const char* states[] = {"Normal", "Hover", "Pressed", "Disabled"};
    for (int f = 0; f < 4; ++f) {
        // A grid of two by two, with columns 106 and rows 30 apart. For f = 3 the button is 122,
        // 46 to 222, 71, so each one is 100 x 25.
        RECT button = {16 + (f % 2) * 106, 16 + (f / 2) * 30, 116 + (f % 2) * 106, 41 + (f / 2) * 30};
        s.Tiled(278, 2, button, f, 4);
        ::SetTextColor(s.Dc(), f == 3 ? RGB(130, 130, 130) : RGB(0, 0, 0));
        s.Text(states[f], button);
    }
    s.Tiled(273, 2, {16, 80, 116, 101}, 0, 2);
    s.Tiled(273, 2, {122, 80, 222, 101}, 1, 2);
    s.Tiled(314, 2, {16, 110, 222, 130}, 0, 1);
    // Painted after 314 and two pixels inside its left, top and bottom edges; the other order
    // would cover it.
    s.Tiled(313, 2, {18, 112, 140, 128}, 0, 1);
}

TEST(Pictures, SkinPainter)
{
    pictures::PictureSheet sheet(1000);
    {
        Sample buttons(520, 40);
        for (int f = 0; f < 4; ++f)
            buttons.Tiled(278, 2, {8 + f * 126, 8, 128 + f * 126, 33}, f, 4);
        buttons.AddTo(sheet, "278 at 120 x 25: normal, hover, pressed, disabled");
    }
    {
        Sample headers(520, 40);
        for (int f = 0; f < 4; ++f) {
            headers.Tiled(279, 3, {8 + f * 126, 8, 128 + f * 126, 33}, f, 4);
            // Bitmap 280 has two frames against the header's four: the second goes with the
            // pressed face and the first with the others.
            headers.Keyed(280, 14 + f * 126, 14, f == 2 ? 1 : 0, 2);
        }
        headers.AddTo(sheet, "279 headers with 280 icons");
    }
    sheet.NewRow();
    {
        Sample tools(200, 50);
        const UINT ids[] = {297, 298, 300, 299, 346};
        // Each tool button shows another state, and the fifth starts again at frame 0.
        for (int i = 0; i < 5; ++i)
            tools.Keyed(ids[i], 6 + i * 38, 6, i % 4, 4);
        tools.AddTo(sheet, "tool buttons, keyed");
    }
    {
        Sample marks(330, 50);
        // 331 and 335 hold eight frames, while the bitmaps in the next loop hold four. The count
        // passed must match the bitmap, or the frames are cut in the wrong places.
        for (int f = 0; f < 8; ++f) {
            marks.Tiled(331, 2, {8 + f * 20, 8, 20 + f * 20, 20}, f, 8);
            marks.Tiled(335, 0, {8 + f * 20, 28, 21 + f * 20, 41}, f, 8);
        }
        for (int f = 0; f < 4; ++f) {
            marks.Tiled(330, 2, {180 + f * 16, 8, 191 + f * 16, 19}, f, 4);
            marks.Tiled(274, 0, {180 + f * 24, 24, 201 + f * 24, 45}, f, 4);
            // The frames of 350 go in two rows of two: frame 3 lands at 296, 24.
            marks.Keyed(350, 280 + (f % 2) * 16, 8 + (f / 2) * 16, f, 4);
        }
        marks.AddTo(sheet, "331, 335; 330, 274, 350");
    }
    sheet.NewRow();
    {
        Sample ltr(240, 158);
        Panel(ltr);
        ltr.AddTo(sheet, "panel, left to right");
    }
    {
        // Only the layout differs from the sample before. AddTo reads the pixels back unmirrored,
        // so the mirroring stays visible on the sheet.
        Sample rtl(240, 158, LAYOUT_RTL);
        Panel(rtl);
        rtl.AddTo(sheet, "the same panel in a right-to-left DC");
    }
    {
        Sample frames(260, 120);
        frames.Tiled(258, 0, {0, 0, 260, 120}, 0, 1);
        CBitmap active, inactive;
        active.LoadBitmap(257);
        inactive.LoadBitmap(334);
        // Drawn before the caption colour is read: the point 30, 20 read below lies inside this
        // frame, which covers 8, 8 to 74, 60.
        CBitmapPainter(frames.Dc(), active).Draw(8, 8, 66, 52, 0, 0);
        CBitmapPainter(frames.Dc(), inactive).Draw(90, 8, 66, 52, 0, 0);
        // The caption buttons sit on the caption: its colour behind them.
        COLORREF caption = ::GetPixel(frames.Dc(), 30, 20);
        RECT behind = {170, 8, 220, 60};
        CDCHandle(frames.Dc()).FillSolidRect(&behind, caption);
        // Three of the four frames are shown. The count passed is still 4, since it sets the width
        // of a frame.
        for (int f = 0; f < 3; ++f) {
            frames.Keyed(269, 176 + f * 14, 12, f, 4);
            frames.Keyed(270, 176 + f * 14, 28, f, 4);
            frames.Keyed(353, 176 + f * 14, 44, f, 4);
        }
        frames.AddTo(sheet, "frames 257, 334; caption buttons");
    }
    ASSERT_TRUE(sheet.Save("skin-painter"));
}

} // namespace
