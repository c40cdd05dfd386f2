#pragma once

#include "BmpBtn.h"
#include "CommonMessageDialog.h"

// The plain message box with "OK" (template 309): an error sign and the texts of the
// "Error Dialog" section, captioned by the "ErrorCaption" text (message number 100).
// Only "OK" ends it: Esc and a close request leave it open, so the message is not lost
// to a stray key.
template <int N>
class CMessageDialog : public CCommonMessageDialog<N>
{
public:
    using Base = CCommonMessageDialog<N>;

    CMessageDialog(int kind, UINT parameter) : Base(100, kind, parameter, IDI_HAND), m_okButton(278, 2) {}

    const char* GetFormName() override { return "Error"; }

    BEGIN_MSG_MAP_EX(CMessageDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDOK, Base::OnEndCommand)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        Base::OnInitDialog(message, wParam, lParam, handled);
        this->TakeOverButton(m_okButton, IDOK);
        return TRUE;
    }

    CBmpBtn m_okButton;
};
