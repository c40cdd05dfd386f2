/*
 * Creates the wait window on demand and destroys it on hide, so the stored caption is set again at
 * each creation.
 */
#include "WaitingDlg.h"

CWaitingDlg::CWaitingDlg(HWND owner, const char* caption)
    : Form(owner), Frame(257, 334, 0, 0, 0), Background(258, 0), m_caption(caption ? caption : "")
{
}

const char* CWaitingDlg::GetFormName()
{
    return "Waiting";
}

BOOL CWaitingDlg::Show(bool show)
{
    if (!show)
        return m_hWnd ? Form::DestroyWindow() : FALSE;
    if (!m_hWnd && Form::Create(GetParentWindow())) {
        // The host's caption wins over the localized one; centred again with it.
        ::SetWindowTextA(m_hWnd, m_caption.GetString());
        CenterWindow();
    }
    // The handle is still null here if creation failed.
    return m_hWnd ? ::ShowWindow(m_hWnd, SW_SHOW) : FALSE;
}

void CWaitingDlg::Destroy()
{
    // The window must go first, because its messages are handled by this object.
    Show(false);
    delete this;
}
