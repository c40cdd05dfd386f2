#pragma once

#include <windows.h>

#include <cstdint>

#include "DataExchange.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "ParametersMngr.h"

// The histogram page (template 337): the histogram of the prescan per channel.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Histogram Page Dialog" section.
class CHistogramPage : public CForm<337>,
                       public CWinDataExchange<CHistogramPage>,
                       public CGradientBkgndT<CHistogramPage>,
                       public IParamSubscriber
{
public:
    using Form = CForm<337>;
    using Background = CGradientBkgndT<CHistogramPage>;

    CHistogramPage();

    const char* GetFormName() override;
    // The model's notifications; no control of the page is bound to the model yet.
    void updateParameter(uint32_t id) override;

    BEGIN_MSG_MAP_EX(CHistogramPage)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};
