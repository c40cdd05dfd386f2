#pragma once
// A group frame of a dialog turned into a panel painted from a skin bitmap:
// the bitmap background paints it nine-slice when it is erased, and its own
// paint draws nothing over that.

#include "GradientBkgnd.h"
#include "wtl.h"

class CGroupBox : public CWindowImpl<CGroupBox, CStatic,
                                     CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0>>,
                  public CGradientBkgndT<CGroupBox> {
    using Background = CGradientBkgndT<CGroupBox>;

public:
    CGroupBox(UINT bitmapId, UINT border) : Background(bitmapId, border) {}

    BEGIN_MSG_MAP_EX(CGroupBox)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        CHAIN_MSG_MAP(Background)
    END_MSG_MAP()

protected:
    // Everything the box shows was painted by the erase.
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&)
    {
        PAINTSTRUCT paint;
        ::BeginPaint(m_hWnd, &paint);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
};
