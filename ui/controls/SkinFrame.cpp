/*
 * Paints one frame of a skin bitmap into a rectangle, loading the bitmap anew on every call.
 */
#include "SkinColors.h"

#include "BitmapPainter.h"
#include "Gdi.h"

void DrawSkinFrame(HDC dc, UINT bitmapId, const RECT& target, int border, int frame, int count)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId))
        return;
    CBitmapPainter painter(dc, bitmap);
    painter.DrawTiled(target, border, nullptr, frame, count);
}
