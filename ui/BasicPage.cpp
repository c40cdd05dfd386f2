#include "BasicPage.h"

CBasicPage::CBasicPage() : Form(nullptr), Background(271, 3) {}

const char* CBasicPage::GetFormName()
{
    return "Scan Settings Page";
}

void CBasicPage::updateParameter(uint32_t) {}
