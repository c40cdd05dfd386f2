#pragma once
// The drop-down list of a skinned combo box, held without redrawing while it is
// closed. The list is a hidden top-level window; with redrawing on, every item added
// to it updates its scroll bar and invalidates the rows, a round trip to the Wine
// server each (some 60 microseconds an item). Nobody sees a closed list, so it
// catches up once, with one scroll-bar update and one invalidation, as it opens.
//
// The list also shows whole rows only, whatever height the combo gives it: the height
// is cut to whole rows before it is applied. The list box's own rounding does the same
// after the size has changed, with a second size change of the top-level window (a new
// window surface under Wine, about half a millisecond) each time the combo places it.

#include "wtl.h"

class CComboDropList : public CWindowImpl<CComboDropList> {
public:
    // Takes the combo's list over; a list that is open at that moment keeps redrawing.
    BOOL SubclassWindow(HWND hWnd);

    BEGIN_MSG_MAP_EX(CComboDropList)
        MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
        MESSAGE_HANDLER(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
    END_MSG_MAP()

private:
    LRESULT OnWindowPosChanging(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnWindowPosChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    void SetRedraw(bool on);
};
