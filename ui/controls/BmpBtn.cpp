#include "BmpBtn.h"
#include "SkinCache.h"

#include "BitmapPainter.h"

#include <new>
#include <vector>

namespace
{
constexpr COLORREF kDisabledText = RGB(130, 130, 130); // 0x828282

COLORREF TextOnFace(COLORREF sample)
{
    return GetRValue(sample) + GetGValue(sample) + GetBValue(sample) > 384 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// The one pixel a face's text colour is chosen by.
COLORREF SamplePixel(HDC compatibleWith, HBITMAP bitmap, int x, int y)
{
    CDC dc;
    if (dc.CreateCompatibleDC(compatibleWith) == nullptr)
        return RGB(255, 255, 255);
    HBITMAP previous = dc.SelectBitmap(bitmap);
    const COLORREF colour = dc.GetPixel(x, y);
    dc.SelectBitmap(previous);
    return colour;
}

// The sample pixel of a shared face, read once per face and border: reading a pixel takes
// a memory DC of its own, and the shared faces never change.
COLORREF FaceSample(HDC compatibleWith, HBITMAP face, int border)
{
    struct Sample
    {
        HBITMAP face;
        int border;
        COLORREF colour;
    };
    static std::vector<Sample> samples;
    for (const Sample& sample : samples)
        if (sample.face == face && sample.border == border)
            return sample.colour;
    const COLORREF colour = SamplePixel(compatibleWith, face, border, border);
    try
    {
        samples.push_back({face, border, colour});
    }
    catch (const std::bad_alloc&)
    {
        // Not kept: read again at the next paint.
    }
    return colour;
}
} // namespace

// One copy of the face painted at the client's size, copied as the pieces would be (a right
// to left DC mirrors it as it mirrors each piece); false when there is no such face.
bool CBmpBtn::PaintWholeFace(HDC dc, int frame, const RECT& client)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    HBITMAP face = SharedSkinFace(m_bitmapId, frame, 4, static_cast<int>(m_border), width, height, dc);
    CDC memory;
    if (face == nullptr || memory.CreateCompatibleDC(dc) == nullptr)
        return false;
    HBITMAP previous = memory.SelectBitmap(face);
    const bool copied = ::BitBlt(dc, client.left, client.top, width, height, memory, 0, 0, SRCCOPY) != FALSE;
    memory.SelectBitmap(previous);
    return copied;
}

void CBmpBtn::DoPaint(HDC dc)
{
    if (m_border == 0)
    {
        CBitmapButtonImpl::DoPaint(dc);
        return;
    }
    const int state = CurrentState(m_latched);

    // The face of each state is cut out of the skin once, and its sample pixel read once; at
    // each size a button has, it is painted nine-slice once.
    HBITMAP face = SharedSkinFrame(m_bitmapId, FrameOfState(state), 4, dc);
    if (face == nullptr)
        return;
    const int border = static_cast<int>(m_border);
    const COLORREF sample = FaceSample(dc, face, border);
    RECT client = {};
    GetClientRect(&client);
    if (!PaintWholeFace(dc, FrameOfState(state), client))
        CBitmapPainter(dc, face).DrawTiled(client, border, nullptr, 0, 1);

    int textLeft = client.left;
    if (m_iconBitmapId != 0)
    {
        const CBitmapHandle icon(SharedSkinBitmap(m_iconBitmapId));
        if (!icon.IsNull())
        {
            const CSize size = icon.GetSize();
            const int iw = size.cx / 2;
            const int ih = size.cy;
            const int margin = (m_frameHeight - ih) / 2;
            CBitmapPainter(dc, icon).DrawTransparent(margin, (client.bottom - client.top - ih) / 2, iw, ih,
                                                     m_latched ? iw : 0, 0);
            textLeft = iw + 2 * margin;
        }
    }

    char text[261] = {};
    GetWindowText(text, sizeof text);
    if (text[0] == '\0')
        return;
    CDCHandle target(dc);
    const int saved = target.SaveDC();
    target.SetBkMode(TRANSPARENT);
    target.SetTextColor(IsWindowEnabled() ? TextOnFace(sample) : kDisabledText);
    target.SelectFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    if (m_iconBitmapId != 0)
    {
        RECT rect = {textLeft, client.top, client.right, client.bottom};
        target.DrawText(text, -1, &rect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    }
    else
    {
        target.DrawText(text, -1, &client, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    target.RestoreDC(saved);
}

void CTransparentBmpBtn::DoPaint(HDC dc)
{
    const DWORD layout = SetDCLayout(dc, 0);
    const int state = CurrentState(false);
    const CBitmapHandle skin(SharedSkinBitmap(m_bitmapId));
    if (!skin.IsNull())
        CBitmapPainter(dc, skin).DrawTransparent(0, 0, m_frameWidth, m_frameHeight, FrameOfState(state) * m_frameWidth,
                                                 0);
    // The caller's DC gets its layout back.
    if (layout != kNoDCLayout)
        SetDCLayout(dc, layout);
}
