#include "AdjustmentPage.h"

CAdjustmentPage::CAdjustmentPage() : Form(nullptr), Background(271, 3) {}

const char* CAdjustmentPage::GetFormName()
{
    return "Adjustment Page";
}

void CAdjustmentPage::updateParameter(uint32_t) {}
