#pragma once

#include "CommonMessageDialog.h"

// The retry box with "Retry" and "Cancel" (templates 341, 342 and 357): an error sign and
// the texts of the "Error Dialog" section, captioned by the "ErrorCaption" text.
template <int N>
class CRetryMessageDlg : public CCommonMessageDialog<N>
{
public:
    using Base = CCommonMessageDialog<N>;

    CRetryMessageDlg(int kind, UINT parameter) : Base(100, kind, parameter, IDI_HAND) {}

    const char* GetFormName() override { return "Error"; }

    BEGIN_MSG_MAP_EX(CRetryMessageDlg)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
