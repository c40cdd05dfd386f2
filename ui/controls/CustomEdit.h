#pragma once
// An edit box of a dialog template painted from a two-frame skin bitmap:
// frame 0 while it can be edited, frame 1 when it is read-only or disabled.
// The text of an enabled edit is painted by the edit itself, in the skin's
// colours; a disabled edit's text is drawn here in grey.

#include "MessageMap.h"
#include "WindowImpl.h"
#include "Controls.h"
#include "Gdi.h"
#include "EditColours.h"

class CCustomEdit : public CWindowImpl<CCustomEdit, CEdit> {
public:
    // Samples the two background colours of the bitmap: (2, 2) and (width - 3, 2).
    explicit CCustomEdit(UINT bitmapId = 273);
    ~CCustomEdit() override;

    // Takes over the edit and gives it WS_BORDER when it has none; in a mirrored dialog
    // its text reads left to right.
    BOOL SubclassWindow(HWND hWnd);

    COLORREF GetNormalColor() const { return m_colours.GetNormalColor(); }
    COLORREF GetReadOnlyColor() const { return m_colours.GetReadOnlyColor(); }

    BEGIN_MSG_MAP_EX(CCustomEdit)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(OCM_CTLCOLOREDIT, OnCtlColorEdit)
        MESSAGE_HANDLER(OCM_CTLCOLORSTATIC, OnCtlColorStatic)
    END_MSG_MAP()

    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

private:
    void DrawDisabledText(CDCHandle dc, HRGN clip);

    UINT m_bitmapId;
    CEditColours m_colours;
    // Set while the edit's own procedure paints the text inside our paint.
    bool m_repainting = false;
};
