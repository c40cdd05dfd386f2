#include "FiltersPage.h"

CFiltersPage::CFiltersPage() : Form(nullptr), Background(271, 3) {}

const char* CFiltersPage::GetFormName()
{
    return "Filters Page";
}

void CFiltersPage::updateParameter(uint32_t) {}
