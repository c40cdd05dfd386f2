#pragma once
// The painting steps that every owner-drawn item of the module's combo boxes
// shares: the face of a drop-down list and the rows of its list.

#include "wtl.h"

#include <windows.h>

// The colour and fill of one item: white text on the highlight bar when
// selected, the skin's edit blue on white in the list, the face showing
// through under the item of a closed combo. A disabled face item keeps the
// text colour its painter set (grey). Returns whether a text colour was chosen.
bool FillComboItem(HDC dc, const DRAWITEMSTRUCT& item, COLORREF* textColour);

// The item's text (from the combo box) into rect, 4 pixels in from each side,
// in the stock GUI font on a transparent background, on one line, centred
// vertically, ampersands shown as they are. The DC's font, colour and
// background mode are left as they were.
void DrawComboItemText(HDC dc, HWND combo, int index, RECT rect, const COLORREF* textColour);

// The owner-draw entries of the module's combo lists, for the face and the
// rows alike. T supplies RowHeight() and DrawItemPicture(item, textRect),
// which draws what comes before the text and moves the text's left edge.
template <class T>
class CComboItemsT : public COwnerDraw<T> {
public:
    void DrawItem(LPDRAWITEMSTRUCT item)
    {
        T* self = static_cast<T*>(this);
        if (item->CtlType != ODT_COMBOBOX && item->CtlType != ODT_LISTBOX) {
            self->SetMsgHandled(FALSE);
            return;
        }
        COLORREF colour = 0;
        const bool chosen = FillComboItem(item->hDC, *item, &colour);
        RECT text = item->rcItem;
        self->DrawItemPicture(*item, text);
        // No item (index -1) has no text.
        DrawComboItemText(item->hDC, self->m_hWnd, static_cast<int>(item->itemID), text, chosen ? &colour : nullptr);
    }

    void MeasureItem(LPMEASUREITEMSTRUCT item)
    {
        T* self = static_cast<T*>(this);
        if (item->CtlType != ODT_COMBOBOX) {
            self->SetMsgHandled(FALSE);
            return;
        }
        item->itemHeight = static_cast<UINT>(self->RowHeight());
    }

    int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
    void DeleteItem(LPDELETEITEMSTRUCT) {}
};
