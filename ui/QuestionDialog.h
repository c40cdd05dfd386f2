#pragma once

#include "BmpBtn.h"
#include "CommonMessageDialog.h"

// The yes/no question (template 329): the question sign and the texts of the "Question
// Dialog" section, captioned by the "QuestionCaption" text (message number 101). DoModal
// gives 6 for "Yes" and 7 for "No"; nothing else ends it, Esc and a close request
// included, so the caller always gets an answer.
template <int N>
class CQuestionDialog : public CCommonMessageDialog<N>
{
public:
    using Base = CCommonMessageDialog<N>;

    CQuestionDialog(int kind, UINT parameter)
        : Base(101, kind, parameter, IDI_QUESTION), m_yesButton(278, 2), m_noButton(278, 2)
    {
    }

    const char* GetFormName() override { return "Question"; }

    BEGIN_MSG_MAP_EX(CQuestionDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDYES, Base::OnEndCommand)
        COMMAND_ID_HANDLER(IDNO, Base::OnEndCommand)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        Base::OnInitDialog(message, wParam, lParam, handled);
        this->TakeOverButton(m_noButton, IDNO);
        this->TakeOverButton(m_yesButton, IDYES);
        return TRUE;
    }

    CBmpBtn m_yesButton;
    CBmpBtn m_noButton;
};
