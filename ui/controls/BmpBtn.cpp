#include "BmpBtn.h"
#include "SkinCache.h"

#include "BitmapPainter.h"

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
} // namespace

void CBmpBtn::DoPaint(HDC dc)
{
    if (m_border == 0)
    {
        CBitmapButtonImpl::DoPaint(dc);
        return;
    }
    const int state = CurrentState(m_latched);

    const CBitmapHandle skin(SharedSkinBitmap(m_bitmapId));
    if (skin.IsNull())
        return;
    CBitmap face(CopyBitmapFrame(dc, skin, FrameOfState(state), 4));
    if (face.IsNull())
        return;
    const int border = static_cast<int>(m_border);
    const COLORREF sample = SamplePixel(dc, face, border, border);
    RECT client = {};
    GetClientRect(&client);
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
