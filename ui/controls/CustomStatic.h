#pragma once
// A transparent, word-wrapped label centred vertically in its rectangle; what
// lies under it is the parent's background.

#include "MessageMap.h"
#include "WindowImpl.h"
#include "Controls.h"

class CCustomStatic : public CWindowImpl<CCustomStatic, CStatic> {
public:
    BEGIN_MSG_MAP_EX(CCustomStatic)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

    // With a DC in wParam the label paints into it, else into its own paint DC.
    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&);
    void DoPaint(HDC dc);
};
