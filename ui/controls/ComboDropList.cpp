#include "ComboDropList.h"

BOOL CComboDropList::SubclassWindow(HWND hWnd)
{
    if (!CWindowImpl::SubclassWindow(hWnd))
        return FALSE;
    if (!IsWindowVisible())
        SetRedraw(false);
    return TRUE;
}

// As the list box rounds a height itself: a client area taller than one row loses the
// part of a row at its bottom.
LRESULT CComboDropList::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    bHandled = FALSE;
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!pos || (pos->flags & SWP_NOSIZE))
        return 0;
    const int row = static_cast<int>(DefWindowProc(LB_GETITEMHEIGHT, 0, 0));
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const int clientHeight = pos->cy - (window.Height() - client.Height());
    if (row > 0 && clientHeight > row)
        pos->cy -= clientHeight % row;
    return 0;
}

// Every way the combo opens or closes its list ends here: the list is shown and hidden
// by a position change. Its own sizing runs first, so the list that opens counts its
// rows at its open size.
LRESULT CComboDropList::OnWindowPosChanged(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const LRESULT result = DefWindowProc(uMsg, wParam, lParam);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos && (pos->flags & SWP_SHOWWINDOW))
        SetRedraw(true);
    else if (pos && (pos->flags & SWP_HIDEWINDOW))
        SetRedraw(false);
    return result;
}

// The list box takes WM_SETREDRAW as its own flag and leaves its visibility alone.
void CComboDropList::SetRedraw(bool on)
{
    DefWindowProc(WM_SETREDRAW, on ? TRUE : FALSE, 0);
}
