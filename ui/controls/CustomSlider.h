#pragma once
// A trackbar drawn through custom draw: a one-pixel channel, the default
// tick marks and a thumb from a four-frame skin bitmap (normal, under the
// mouse, dragged, disabled). A hover change redraws only the thumb.

#include "MessageMap.h"
#include "OwnerDraw.h"
#include "WindowImpl.h"
#include "Controls.h"
#include "Gdi.h"

class CCustomSlider : public CWindowImpl<CCustomSlider, CTrackBarCtrl>, public CCustomDraw<CCustomSlider> {
public:
    using CustomDrawBase = CCustomDraw<CCustomSlider>;

    CCustomSlider(UINT thumbBitmap = 330, UINT border = 2);

    // Moves the thumb and repaints the whole control.
    void SetPos(int pos);

    // The rectangles of the last paint, in client coordinates.
    const RECT& GetChannelRect() const { return m_channel; }
    const RECT& GetDrawnThumbRect() const { return m_thumb; }
    bool IsThumbHot() const { return m_hover; }
    // The thumb frame a paint in item state `itemState` shows.
    int ThumbFrame(UINT itemState) const;
    // A thumb taller than wide becomes a square of its width, centred vertically.
    static RECT SquareThumb(const RECT& item);

    BEGIN_MSG_MAP_EX(CCustomSlider)
        MESSAGE_HANDLER(OCM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnButtonUp)
        CHAIN_MSG_MAP_ALT(CustomDrawBase, 1)
        DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

    LRESULT OnCtlColorStatic(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    LRESULT OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    LRESULT OnButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled);

    DWORD OnPrePaint(int, LPNMCUSTOMDRAW);
    DWORD OnItemPrePaint(int, LPNMCUSTOMDRAW draw);
    DWORD OnPostPaint(int, LPNMCUSTOMDRAW draw);

private:
    void DrawThumb(HDC dc, UINT itemState, const RECT& rect);

    UINT m_thumbBitmap;
    UINT m_border;
    RECT m_channel = {};
    RECT m_thumb = {};
    bool m_hover = false;
    bool m_dragging = false;
    // The notification the slider sends through its parent when the hover changes.
    NMCUSTOMDRAW m_hoverDraw = {};
    CBrush m_background;
};
