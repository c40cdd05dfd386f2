#include "ColorManagementPage.h"

CColorManagementPage::CColorManagementPage() : Form(nullptr), Background(271, 3) {}

const char* CColorManagementPage::GetFormName()
{
    return "Color Management Page";
}

void CColorManagementPage::updateParameter(uint32_t) {}
