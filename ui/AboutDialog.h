#pragma once

#include <windows.h>

#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"

// The About dialog (template 305), shown modally over the main window: the skinned frame
// with only the close caption button, texts from the "About TWAIN Dialog" section. It has
// no bitmap background of its own.
class CAboutDialog : public CForm<305>, public CWinDataExchange<CAboutDialog>, public CFrameDlgT<CAboutDialog>
{
public:
    using Form = CForm<305>;
    using Frame = CFrameDlgT<CAboutDialog>;

    CAboutDialog();

    const char* GetFormName() override;

    BEGIN_MSG_MAP_EX(CAboutDialog)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Frame)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
