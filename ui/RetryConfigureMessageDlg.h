#pragma once

#include "Logger.h"
#include "RetryMessageDlg.h"

// The retry box with a third button that runs a configuration action while the box stays
// open (template 342 with the network port, 357 with the user account). The action takes
// the box's window as the parent of what it shows; it may run any number of times, and
// only "Retry" or "Cancel" end the box.
template <int N, class Action = void (*)(HWND)>
class CRetryConfigureMessageDlg : public CRetryMessageDlg<N>
{
public:
    using Base = CRetryMessageDlg<N>;

    CRetryConfigureMessageDlg(int kind, UINT parameter, Action action)
        : Base(kind, parameter), m_configureButton(278, 2), m_action(action)
    {
    }

    BEGIN_MSG_MAP_EX(CRetryConfigureMessageDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(kConfigureId, OnConfigure)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    static constexpr int kConfigureId = 1121;

protected:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        Base::OnInitDialog(message, wParam, lParam, handled);
        this->TakeOverButton(m_configureButton, kConfigureId);
        return TRUE;
    }
    LRESULT OnConfigure(WORD, WORD, HWND, BOOL&)
    {
        UILog()->Print("CRetryConfigureMessageDlg::onConfigure()");
        if (m_action)
            m_action(this->m_hWnd);
        return 0;
    }

    CBmpBtn m_configureButton;
    Action m_action;
};
