#pragma once

#include "ButtonMessageDialog.h"

// The yes/no question (template 329): the question sign and the texts of the "Question
// Dialog" section, captioned by the "QuestionCaption" text (message number 101). DoModal
// gives 6 for "Yes" and 7 for "No"; nothing else ends it, Esc and a close request
// included, so the caller always gets an answer.
template <int N>
class CQuestionDialog : public CButtonMessageDialog<N, IDNO, IDYES>
{
public:
    CQuestionDialog(int kind, UINT parameter) : CButtonMessageDialog<N, IDNO, IDYES>(101, kind, parameter, IDI_QUESTION)
    {
    }

    const char* GetFormName() override { return "Question"; }
};
