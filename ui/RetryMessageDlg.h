#pragma once

#include "ButtonMessageDialog.h"

// The retry box with "Retry" and "Cancel" (templates 341, 342 and 357): an error sign and
// the texts of the "Error Dialog" section, captioned by the "ErrorCaption" text. Esc and
// a close request arrive as IDCANCEL and end it as "Cancel" does.
template <int N>
class CRetryMessageDlg : public CButtonMessageDialog<N, IDRETRY, IDCANCEL>
{
public:
    CRetryMessageDlg(int kind, UINT parameter)
        : CButtonMessageDialog<N, IDRETRY, IDCANCEL>(100, kind, parameter, IDI_HAND)
    {
    }

    const char* GetFormName() override { return "Error"; }
};
