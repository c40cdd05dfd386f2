#pragma once

#include <windows.h>

#include <cstdint>

#include "CtrlMessageLocker.h"
#include "DataExchange.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "ParametersMngr.h"

// The filters page (template 216): blur or sharpen, descreen, fringe and background
// removal.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Filters Page Dialog" section.
class CFiltersPage : public CForm<216>,
                     public CWinDataExchange<CFiltersPage>,
                     public CGradientBkgndT<CFiltersPage>,
                     public IParamSubscriber,
                     public CCtrlMessageLocker
{
public:
    using Form = CForm<216>;
    using Background = CGradientBkgndT<CFiltersPage>;

    CFiltersPage();

    const char* GetFormName() override;
    // The model's notifications; no control of the page is bound to the model yet.
    void updateParameter(uint32_t id) override;

    BEGIN_MSG_MAP_EX(CFiltersPage)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Background)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
