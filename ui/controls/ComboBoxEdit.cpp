#include "ComboBoxEdit.h"

CComboBoxEdit::CComboBoxEdit(UINT faceBitmap) : m_colours(faceBitmap) {}

CComboBoxEdit::~CComboBoxEdit() = default;

BOOL CComboBoxEdit::SubclassWindow(HWND hWnd)
{
    if (!CWindowImpl::SubclassWindow(hWnd))
        return FALSE;
    ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    // A mirrored dialog hands its layout down through the combo, and the edit would run its
    // text right to left ("Office 300" shows as "300Office"); a name reads as it was typed,
    // and the edit keeps the place the mirrored combo gives it.
    if (GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING))
        ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0);
    SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    if (m_position.IsRectEmpty()) {
        GetWindowRect(&m_position);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&m_position), 2);
    }
    return TRUE;
}

LRESULT CComboBoxEdit::OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    // The combo box control places its edit after every size change; the
    // skinned face wants it elsewhere, so every move lands at our place.
    auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!pos || m_position.IsRectEmpty()) {
        bHandled = FALSE;
        return 0;
    }
    pos->x = m_position.left;
    pos->y = m_position.top;
    pos->cx = m_position.Width();
    pos->cy = m_position.Height();
    return 0;
}

LRESULT CComboBoxEdit::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    return m_colours.OnCtlColorEdit(m_hWnd, wParam, lParam, bHandled);
}

LRESULT CComboBoxEdit::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    return m_colours.OnCtlColorStatic(m_hWnd, wParam, lParam, bHandled);
}
