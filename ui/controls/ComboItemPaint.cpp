/*
 * Paints a combo item in two steps, fill then text, joined by the returned flag: on false the text
 * step gets no colour and draws in the DC's own.
 */
#include "ComboItemPaint.h"

#include "SkinColors.h"
#include "wtl.h"

namespace {

constexpr COLORREF kSelectedText = RGB(255, 255, 255);

} // namespace

bool FillComboItem(HDC dc, const DRAWITEMSTRUCT& item, COLORREF* textColour)
{
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    const bool face = (item.itemState & ODS_COMBOBOXEDIT) != 0;
    // False leaves *textColour unwritten; a disabled row of the open list still gets a colour.
    const bool chosen = !(face && (item.itemState & ODS_DISABLED));
    if (chosen)
        *textColour = selected ? kSelectedText : kSkinEditText;
    // A selected face is filled too; only an unselected one keeps what is already painted there.
    if (selected)
        ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(COLOR_HIGHLIGHT));
    else if (!face)
        ::FillRect(dc, &item.rcItem, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return chosen;
}

void DrawComboItemText(HDC dc, HWND combo, int index, RECT rect, const COLORREF* textColour)
{
    CString text;
    // Index -1 fails here, before any DC state is saved.
    if (!CComboBox(combo).GetLBText(index, text) || text.IsEmpty())
        return;
    const int saved = ::SaveDC(dc);
    if (textColour)
        ::SetTextColor(dc, *textColour);
    ::SetBkMode(dc, TRANSPARENT);
    ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    rect.left += 4;
    rect.right -= 4;
    ::DrawTextA(dc, text, text.GetLength(), &rect, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    ::RestoreDC(dc, saved);
}
