#pragma once

#include <windows.h>

#include <cstdint>

#include "DataExchange.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "ParametersMngr.h"

// The tone-adjustment page (template 220): brightness, contrast, highlight, shadow and
// gamma per channel.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Adjustment Page Dialog" section.
class CAdjustmentPage : public CForm<220>,
                        public CWinDataExchange<CAdjustmentPage>,
                        public CGradientBkgndT<CAdjustmentPage>,
                        public IParamSubscriber
{
public:
    using Form = CForm<220>;
    using Background = CGradientBkgndT<CAdjustmentPage>;

    CAdjustmentPage();

    const char* GetFormName() override;
    // The model's notifications; no control of the page is bound to the model yet.
    void updateParameter(uint32_t id) override;

    BEGIN_MSG_MAP_EX(CAdjustmentPage)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
