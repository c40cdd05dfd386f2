#pragma once

#include "RetryMessageDlg.h"

// The retry box with a third button that runs a configuration action while the box stays
// open (template 342 with the network port, 357 with the user account). The action takes
// the box's window as the parent of what it shows.
template <int N, class Action = void (*)(HWND)>
class CRetryConfigureMessageDlg : public CRetryMessageDlg<N>
{
public:
    using Base = CRetryMessageDlg<N>;

    CRetryConfigureMessageDlg(int kind, UINT parameter, Action action) : Base(kind, parameter), m_action(action) {}

    BEGIN_MSG_MAP_EX(CRetryConfigureMessageDlg)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    Action m_action;
};
