/*
 * Selecting from code repaints the whole combo, and read-only state goes to the edit field alone.
 */
#include "CheckComboBox.h"

CCheckComboBox::CCheckComboBox(UINT buttonBitmap, UINT faceBitmap, UINT checkBitmap, bool clearAll)
    : Impl(buttonBitmap, faceBitmap), CCheckListImpl<CCheckComboBox>(checkBitmap, clearAll)
{
}

int CCheckComboBox::SetCurSel(int index)
{
    int result = CComboBox::SetCurSel(index);
    InvalidateRect(nullptr, TRUE);
    return result;
}

void CCheckComboBox::SetReadOnly(bool readOnly)
{
    // Without an edit window the request is dropped, not remembered.
    if (GetEdit().IsWindow())
        GetEdit().SetReadOnly(readOnly ? TRUE : FALSE);
}
