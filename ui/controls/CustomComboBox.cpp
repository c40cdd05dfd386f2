/*
 * State changes reach the combo first, then the whole control is invalidated, so the face repaints
 * in the new state.
 */
#include "CustomComboBox.h"

BOOL CCustomComboBox::EnableWindow(BOOL enable)
{
    BOOL previous = ::EnableWindow(m_hWnd, enable);
    if (GetDropButton().IsWindow())
        GetDropButton().EnableWindow(enable);
    InvalidateRect(nullptr, TRUE);
    return previous;
}

int CCustomComboBox::SetCurSel(int index)
{
    int result = CComboBox::SetCurSel(index);
    InvalidateRect(nullptr, TRUE);
    return result;
}

int CCustomComboBox::SelectItemByText(const char* text)
{
    // Null acts like an unmatched text: CB_ERR is -1, which clears the selection.
    const int index = text ? FindStringExact(-1, text) : CB_ERR;
    CComboBox::SetCurSel(index);
    InvalidateRect(nullptr, TRUE);
    return index;
}
