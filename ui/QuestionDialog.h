#pragma once

#include "CommonMessageDialog.h"

// The yes/no question (template 329): the question sign and the texts of the "Question
// Dialog" section, captioned by the "QuestionCaption" text (message number 101).
template <int N>
class CQuestionDialog : public CCommonMessageDialog<N>
{
public:
    using Base = CCommonMessageDialog<N>;

    CQuestionDialog(int kind, UINT parameter) : Base(101, kind, parameter, IDI_QUESTION) {}

    const char* GetFormName() override { return "Question"; }

    BEGIN_MSG_MAP_EX(CQuestionDialog)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
