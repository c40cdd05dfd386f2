#pragma once

#include "BmpBtn.h"
#include "CommonMessageDialog.h"

// The retry box with "Retry" and "Cancel" (templates 341, 342 and 357): an error sign and
// the texts of the "Error Dialog" section, captioned by the "ErrorCaption" text. Esc and
// a close request arrive as IDCANCEL and end it as "Cancel" does.
template <int N>
class CRetryMessageDlg : public CCommonMessageDialog<N>
{
public:
    using Base = CCommonMessageDialog<N>;

    CRetryMessageDlg(int kind, UINT parameter)
        : Base(100, kind, parameter, IDI_HAND), m_retryButton(278, 2), m_cancelButton(278, 2)
    {
    }

    const char* GetFormName() override { return "Error"; }

    BEGIN_MSG_MAP_EX(CRetryMessageDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDCANCEL, Base::OnEndCommand)
        COMMAND_ID_HANDLER(IDRETRY, Base::OnEndCommand)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        Base::OnInitDialog(message, wParam, lParam, handled);
        this->TakeOverButton(m_retryButton, IDRETRY);
        this->TakeOverButton(m_cancelButton, IDCANCEL);
        return TRUE;
    }

    CBmpBtn m_retryButton;
    CBmpBtn m_cancelButton;
};
