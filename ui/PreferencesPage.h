#pragma once

#include <windows.h>

#include <cstdint>

#include "DataExchange.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "ParametersMngr.h"

// The preferences page (template 308): transparency, prescan options, network port and
// user account.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Preferences Page Dialog" section.
class CPreferencesPage : public CForm<308>,
                         public CWinDataExchange<CPreferencesPage>,
                         public CGradientBkgndT<CPreferencesPage>,
                         public IParamSubscriber
{
public:
    using Form = CForm<308>;
    using Background = CGradientBkgndT<CPreferencesPage>;

    CPreferencesPage();

    const char* GetFormName() override;
    // The model's notifications; no control of the page is bound to the model yet.
    void updateParameter(uint32_t id) override;

    BEGIN_MSG_MAP_EX(CPreferencesPage)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
