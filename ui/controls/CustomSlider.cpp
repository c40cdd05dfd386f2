/*
 * Draws a trackbar by answering its custom draw notifications: the pre-paint stage asks for the
 * later ones, the item stage draws the channel and the thumb, and the post-paint stage frames the
 * client and draws the thumb again. The item stage also stores the thumb's rectangle, which the
 * mouse handlers test against, so before the first paint no point hits it. A hover change sends a
 * thumb notification of the slider's own through the parent, and so ends in the same drawing code.
 */
#include "CustomSlider.h"

#include "SkinColors.h"

namespace {

constexpr int kThumbFrames = 4;

void FrameSolid(HDC dc, const RECT& rect, COLORREF colour)
{
    CBrush brush;
    if (brush.CreateSolidBrush(colour))
        ::FrameRect(dc, &rect, brush);
}

} // namespace

CCustomSlider::CCustomSlider(UINT thumbBitmap, UINT border) : m_thumbBitmap(thumbBitmap), m_border(border)
{
    // Kept as a member because the trackbar uses the brush after OnCtlColorStatic has returned it.
    m_background.CreateSolidBrush(kSkinBackground);
}

void CCustomSlider::SetPos(int pos)
{
    CTrackBarCtrl::SetPos(pos, TRUE);
    Invalidate(TRUE);
}

LRESULT CCustomSlider::OnCtlColorStatic(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
        bHandled = FALSE;
        return 0;
    }
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_background));
}

// Disabled wins over dragged, and dragged over hover.
int CCustomSlider::ThumbFrame(UINT itemState) const
{
    if (!IsWindowEnabled())
        return 3;
    // Wine's trackbar reports no selected state while the thumb is dragged; a press on
    // the thumb that still holds the capture counts as dragging too.
    if ((itemState & CDIS_SELECTED) || (m_dragging && ::GetCapture() == m_hWnd))
        return 2;
    return m_hover ? 1 : 0;
}

RECT CCustomSlider::SquareThumb(const RECT& item)
{
    RECT square = item;
    const int width = item.right - item.left;
    const int height = item.bottom - item.top;
    if (height > width) {
        // The odd pixel goes above: a thumb 11 wide and 20 high moves down by 5 and leaves 4
        // below.
        square.top += (height - width + 1) / 2;
        square.bottom = square.top + width;
    }
    return square;
}

void CCustomSlider::DrawThumb(HDC dc, UINT itemState, const RECT& rect)
{
    DrawSkinFrame(dc, m_thumbBitmap, rect, static_cast<int>(m_border), ThumbFrame(itemState), kThumbFrames);
}

DWORD CCustomSlider::OnPrePaint(int, LPNMCUSTOMDRAW)
{
    // Without these two flags the trackbar would send neither the item stages nor the post-paint
    // stage.
    return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
}

DWORD CCustomSlider::OnItemPrePaint(int, LPNMCUSTOMDRAW draw)
{
    switch (draw->dwItemSpec) {
    case TBCD_TICS:
        return CDRF_DODEFAULT;
    case TBCD_CHANNEL: {
        RECT channel = draw->rc;
        channel.top += 1;
        FrameSolid(draw->hdc, channel, IsWindowEnabled() ? RGB(0, 0, 0) : kSkinGrayText);
        m_channel = channel;
        return CDRF_SKIPDEFAULT;
    }
    case TBCD_THUMB: {
        const RECT thumb = SquareThumb(draw->rc);
        DrawThumb(draw->hdc, draw->uItemState, thumb);
        // A hover redraw passes this rectangle back in; already square, it goes through
        // SquareThumb unchanged.
        m_thumb = thumb;
        return CDRF_SKIPDEFAULT;
    }
    // Any other part is left undrawn.
    default:
        return CDRF_SKIPDEFAULT;
    }
}

DWORD CCustomSlider::OnPostPaint(int, LPNMCUSTOMDRAW draw)
{
    CRect client;
    GetClientRect(&client);
    FrameSolid(draw->hdc, client, kSkinBackground);
    // This stage concerns the whole control, so the thumb's place comes from the item stage; it is
    // drawn last to lie over the frame.
    DrawThumb(draw->hdc, draw->uItemState, m_thumb);
    return CDRF_SKIPDEFAULT;
}

LRESULT CCustomSlider::OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    bHandled = FALSE;
    // The casts keep the sign: 0xFFFF is -1, not 65535.
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    m_dragging = ::PtInRect(&m_thumb, point) != FALSE;
    return 0;
}

LRESULT CCustomSlider::OnButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    // If the capture goes without a button-up the flag stays set, but ThumbFrame also asks for the
    // capture, and the next press sets the flag anew.
    m_dragging = false;
    return 0;
}

LRESULT CCustomSlider::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    // The trackbar's own procedure follows the mouse too (dragging).
    bHandled = FALSE;
    // During a drag the hover state is frozen; the first move after it brings it up to date.
    if (::GetCapture() == m_hWnd)
        return 0;
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const bool hover = ::PtInRect(&m_thumb, point) != FALSE;
    if (hover == m_hover)
        return 0;
    // Set before the notification goes out, since ThumbFrame reads it to choose the frame; the
    // item state sent is 0.
    m_hover = hover;
    // Only the thumb is redrawn: the notification goes out through the parent,
    // which reflects it back to the thumb's custom draw.
    m_hoverDraw = {};
    m_hoverDraw.hdr.hwndFrom = m_hWnd;
    m_hoverDraw.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    m_hoverDraw.hdr.code = NM_CUSTOMDRAW;
    m_hoverDraw.dwDrawStage = CDDS_ITEMPREPAINT;
    m_hoverDraw.hdc = GetDC();
    m_hoverDraw.rc = m_thumb;
    m_hoverDraw.dwItemSpec = TBCD_THUMB;
    m_hoverDraw.uItemState = 0;
    if (m_hoverDraw.hdc) {
        ::SendMessageA(GetParent(), WM_NOTIFY, m_hoverDraw.hdr.idFrom, reinterpret_cast<LPARAM>(&m_hoverDraw));
        // SendMessage returns only after the thumb is drawn, so the DC can be released here.
        ReleaseDC(m_hoverDraw.hdc);
    }
    m_hoverDraw.hdc = nullptr;
    return 0;
}
