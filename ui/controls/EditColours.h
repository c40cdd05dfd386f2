#pragma once
// The colours of the module's skinned edits, sampled once from their face
// bitmap: the normal background is the bitmap's pixel (2, 2), the read-only
// or disabled one its pixel (width - 3, 2). The skinned edits and the combo
// boxes' edit fields answer their reflected colour requests with them.

#include "wtl.h"

class CEditColours {
public:
    // White and the skin background stand in when the bitmap is missing.
    explicit CEditColours(UINT faceBitmap);
    CEditColours(const CEditColours&) = delete;
    CEditColours& operator=(const CEditColours&) = delete;

    COLORREF GetNormalColor() const { return m_normalColor; }
    COLORREF GetReadOnlyColor() const { return m_readOnlyColor; }
    HBRUSH GetNormalBrush() const { return m_normalBrush; }
    HBRUSH GetReadOnlyBrush() const { return m_readOnlyBrush; }

    // The answer for a reflected WM_CTLCOLOREDIT (editable text: blue on the
    // normal colour) or WM_CTLCOLORSTATIC (read-only or disabled: grey on
    // the read-only colour) that edit received about control; a request about
    // another window is left unhandled.
    LRESULT OnCtlColorEdit(HWND edit, WPARAM dc, LPARAM control, BOOL& bHandled) const;
    LRESULT OnCtlColorStatic(HWND edit, WPARAM dc, LPARAM control, BOOL& bHandled) const;

private:
    COLORREF m_normalColor;
    COLORREF m_readOnlyColor;
    CBrush m_normalBrush;
    CBrush m_readOnlyBrush;
};
