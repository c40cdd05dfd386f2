#pragma once
// Small helpers the settings pages share for controls whose look follows their state.

#include <windows.h>

#include <initializer_list>

#include "CustomSpin.h"

// A transparent label is drawn over the page's background once; a new enabled state or
// text shows only when the label is hidden, changed and shown again. A hidden label is
// only changed, so it stays hidden.
template <class Change>
void ChangePageLabel(HWND label, Change change)
{
    const bool visible = (::GetWindowLongA(label, GWL_STYLE) & WS_VISIBLE) != 0;
    if (visible)
        ::ShowWindow(label, SW_HIDE);
    change();
    if (visible)
        ::ShowWindow(label, SW_SHOW);
}

// Nothing happens when the state is already right.
void EnablePageLabel(HWND label, bool enable);
// A new text for a transparent label, shown at once.
void SetPageLabelText(HWND label, const char* text);

// Whether the window's text is exactly this (in the process: no message leaves it). Under
// Wine an edit sends EN_UPDATE and EN_CHANGE for every text it is given, the same one too.
bool ShowsText(HWND window, const char* text);

// A check box over the page's background is redrawn at once (invalidate, erase, update)
// when its enabled state changes.
void EnablePageCheck(HWND check, bool enable);

// A child's window rectangle in its parent's client coordinates (in a mirrored parent too:
// mapping both corners at once keeps left below right); empty when there is no such child.
RECT ChildRect(HWND parent, int id);
RECT ChildRect(HWND child);

// Offers a page's WM_NCHITTEST to each skinned spin's map in turn, and a WM_NOTIFY to the
// map of the spin that sent it; TRUE when a spin handled the message.
BOOL RouteToPageSpins(std::initializer_list<CCustomSpin*> spins, HWND hWnd, UINT message, WPARAM wParam,
                      LPARAM lParam, LRESULT& result);
