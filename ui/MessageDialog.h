#pragma once

#include "CommonMessageDialog.h"

// The plain message box with "OK" (template 309): an error sign and the texts of the
// "Error Dialog" section, captioned by the "ErrorCaption" text (message number 100).
template <int N>
class CMessageDialog : public CCommonMessageDialog<N>
{
public:
    using Base = CCommonMessageDialog<N>;

    CMessageDialog(int kind, UINT parameter) : Base(100, kind, parameter, IDI_HAND) {}

    const char* GetFormName() override { return "Error"; }

    BEGIN_MSG_MAP_EX(CMessageDialog)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
