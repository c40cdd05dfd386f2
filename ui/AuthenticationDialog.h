#pragma once

#include <windows.h>

#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"
#include "GradientBkgnd.h"

// The scanner account's user ID and password (template 356), shown modally over the
// window of the account action: the skinned frame with the close caption button over the
// plain background, texts from the "Authentication Dialog" section.
class CAuthenticationDialog : public CForm<356>,
                              public CFrameDlgT<CAuthenticationDialog>,
                              public CWinDataExchange<CAuthenticationDialog>,
                              public CGradientBkgndT<CAuthenticationDialog>
{
public:
    using Form = CForm<356>;
    using Frame = CFrameDlgT<CAuthenticationDialog>;
    using Background = CGradientBkgndT<CAuthenticationDialog>;

    CAuthenticationDialog();

    const char* GetFormName() override;

    BEGIN_MSG_MAP_EX(CAuthenticationDialog)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Frame)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
