#pragma once

#include <windows.h>

#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"
#include "GradientBkgnd.h"

// The host's two-bar transfer progress (template 219): the skinned frame without caption
// buttons over the plain background, texts from the "Progress Dialog" section. Created
// modelessly over the parent the host names.
class CProgressDialog : public CForm<219>,
                        public CFrameDlgT<CProgressDialog>,
                        public CWinDataExchange<CProgressDialog>,
                        public CGradientBkgndT<CProgressDialog>
{
public:
    using Form = CForm<219>;
    using Frame = CFrameDlgT<CProgressDialog>;
    using Background = CGradientBkgndT<CProgressDialog>;

    CProgressDialog();

    const char* GetFormName() override;

    BEGIN_MSG_MAP_EX(CProgressDialog)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Frame)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
