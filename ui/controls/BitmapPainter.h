#pragma once
// Painting from the module's skin bitmaps. A CBitmapPainter lives for one paint on the
// stack of the routine that paints: it draws one loaded bitmap onto one device context.
// It owns neither; every memory DC, mask and temporary bitmap it makes is released before
// the operation returns, and the destination's selections are left as they were.
//
// A skin bitmap may hold several frames of equal width side by side: frame i is the
// columns i * (width / count) to (i + 1) * (width / count) - 1. A nine-slice picture keeps
// its border x border corners, repeats its edges along the sides and its middle over the
// centre.

#include <windows.h>

#include "Gdi.h"

// The device context's layout (0 left to right, LAYOUT_RTL right to left), or
// kNoDCLayout when GDI offers no GetLayout. Looked up in GDI32.DLL at every call.
constexpr DWORD kNoDCLayout = 0xFFFFFFFF;
DWORD GetDCLayout(HDC dc);
// Sets the layout and returns the previous one, or kNoDCLayout without SetLayout.
DWORD SetDCLayout(HDC dc, DWORD layout);

// Whether the rectangle (x, y, w, h), mirrored in a window mirrorWidth wide (0: not
// mirrored) and moved by offset (null: not moved), touches the update region. The region
// handle 1 (what WM_NCPAINT passes for the whole window) touches everything.
BOOL RectInUpdateRegion(HRGN region, int x, int y, int w, int h, const POINT* offset, int mirrorWidth);

// TRUE when clip is null or (x, y, x + w, y + h) overlaps it.
BOOL RectTouchesClip(const RECT* clip, int x, int y, int w, int h);

// A copy of frame frameIndex of a frameCount-frame bitmap in a bitmap of its own,
// compatible with dc; the caller deletes it. Null when the bitmap or the frame is not there.
HBITMAP CopyBitmapFrame(HDC dc, HBITMAP bitmap, int frameIndex, int frameCount);

class CBitmapPainter
{
public:
    // Takes HDC and HBITMAP so that every DC wrapper (CDC, CPaintDC, CDCHandle) and both
    // bitmap wrappers serve.
    CBitmapPainter(HDC dc, HBITMAP bitmap) : m_dc(dc), m_bitmap(bitmap) {}

    // Frame frameIndex of frameCount painted nine-slice into target; pieces that do not
    // touch clip (when given) are skipped. Nothing is painted outside target. A frame too
    // small for the border is painted with the largest border it holds; a missing
    // bitmap, an empty target or a frame that does not exist paints nothing.
    void DrawTiled(const RECT& target, int border, const RECT* clip, int frameIndex, int frameCount);
    // The source rectangle copied to (x, y) without the pixels of the colour of its
    // top-left pixel. The source bitmap is left as it was; never mirrored.
    void DrawTransparent(int x, int y, int width, int height, int sourceX, int sourceY);
    // A plain copy of the source rectangle to (x, y); never mirrored.
    void Draw(int x, int y, int width, int height, int sourceX, int sourceY);

private:
    CDCHandle m_dc;
    CBitmapHandle m_bitmap;
};
