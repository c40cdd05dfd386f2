#pragma once

#include <windows.h>

#include <cstdint>

#include "DataExchange.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "ParametersMngr.h"

// The colour-management page (template 336): rendering intent and colour profile.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Color Management Page Dialog" section.
class CColorManagementPage : public CForm<336>,
                             public CWinDataExchange<CColorManagementPage>,
                             public CGradientBkgndT<CColorManagementPage>,
                             public IParamSubscriber
{
public:
    using Form = CForm<336>;
    using Background = CGradientBkgndT<CColorManagementPage>;

    CColorManagementPage();

    const char* GetFormName() override;
    // The model's notifications; no control of the page is bound to the model yet.
    void updateParameter(uint32_t id) override;

    BEGIN_MSG_MAP_EX(CColorManagementPage)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
