#pragma once

#include <windows.h>

#include <cstdint>

#include "DataExchange.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "ParametersMngr.h"

// The scan-settings page (template 129): colour mode, resolution, paper and size, scale
// and document source.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Scan Settings Page Dialog" section.
class CBasicPage : public CForm<129>,
                   public CWinDataExchange<CBasicPage>,
                   public CGradientBkgndT<CBasicPage>,
                   public IParamSubscriber
{
public:
    using Form = CForm<129>;
    using Background = CGradientBkgndT<CBasicPage>;

    CBasicPage();

    const char* GetFormName() override;
    // The model's notifications; no control of the page is bound to the model yet.
    void updateParameter(uint32_t id) override;

    BEGIN_MSG_MAP_EX(CBasicPage)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
