#pragma once
// The client background of a dialog or group box: a one-frame skin bitmap
// stretched nine-slice over the client area. Statics on it get a hollow brush
// and a transparent text background so the bitmap shows through; trackbars,
// which paint their own background with the brush they are given, get the
// skin's background colour.
//
// T is the window class that carries the mix-in; its map chains this one.

#include "BitmapPainter.h"
#include "SkinCache.h"
#include "SkinColors.h"
#include "wtl.h"

template <class T>
class CGradientBkgndT : public CMessageMap {
public:
    CGradientBkgndT(UINT bitmapId, UINT border)
        : m_bitmapId(bitmapId), m_border(border)
    {
        LOGBRUSH hollow = {BS_NULL, 0, 0};
        m_hollowBrush = ::CreateBrushIndirect(&hollow);
        m_backgroundBrush = ::CreateSolidBrush(kSkinBackground);
    }
    CGradientBkgndT(const CGradientBkgndT&) = delete;
    CGradientBkgndT& operator=(const CGradientBkgndT&) = delete;
    ~CGradientBkgndT()
    {
        ::DeleteObject(m_backgroundBrush);
        ::DeleteObject(m_hollowBrush);
    }

    BEGIN_MSG_MAP_EX(CGradientBkgndT)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    END_MSG_MAP()

    // Paints the background into dc (the caller's; it is not released),
    // limited to the window's update rectangle when it has one.
    void DrawBackground(HDC dc)
    {
        HWND window = static_cast<T*>(this)->m_hWnd;
        const CBitmapHandle bitmap(SharedSkinBitmap(m_bitmapId, wtl::GetResourceInstance()));
        if (!dc || bitmap.IsNull())
            return;
        CRect client;
        ::GetClientRect(window, &client);
        CRect update;
        bool clipped = ::GetUpdateRect(window, &update, FALSE) != FALSE;
        CBitmapPainter painter(dc, bitmap);
        painter.DrawTiled(client, static_cast<int>(m_border), clipped ? &update : nullptr, 0, 1);
    }

    UINT GetBitmapId() const { return m_bitmapId; }
    UINT GetBorder() const { return m_border; }
    HBRUSH GetHollowBrush() const { return m_hollowBrush; }
    HBRUSH GetBackgroundBrush() const { return m_backgroundBrush; }

protected:
    LRESULT OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        DrawBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    }

    LRESULT OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        HWND control = reinterpret_cast<HWND>(lParam);
        // A read-only edit keeps the colours it chooses itself.
        if (::GetWindowLongPtrA(control, GWL_STYLE) & ES_READONLY) {
            bHandled = FALSE;
            return 0;
        }
        ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        char className[260] = {};
        ::GetClassNameA(control, className, sizeof className);
        if (::lstrcmpiA(className, TRACKBAR_CLASSA) == 0)
            return reinterpret_cast<LRESULT>(m_backgroundBrush);
        return reinterpret_cast<LRESULT>(m_hollowBrush);
    }

private:
    UINT m_bitmapId;
    HBRUSH m_hollowBrush = nullptr;
    HBRUSH m_backgroundBrush = nullptr;
    UINT m_border;
};
