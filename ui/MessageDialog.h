#pragma once

#include "ButtonMessageDialog.h"

// The plain message box with "OK" (template 309): an error sign and the texts of the
// "Error Dialog" section, captioned by the "ErrorCaption" text (message number 100).
// Only "OK" ends it: Esc and a close request leave it open, so the message is not lost
// to a stray key.
template <int N>
class CMessageDialog : public CButtonMessageDialog<N, IDOK>
{
public:
    CMessageDialog(int kind, UINT parameter) : CButtonMessageDialog<N, IDOK>(100, kind, parameter, IDI_HAND) {}

    const char* GetFormName() override { return "Error"; }
};
