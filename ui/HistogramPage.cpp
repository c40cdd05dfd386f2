#include "HistogramPage.h"

CHistogramPage::CHistogramPage() : Form(nullptr), Background(271, 3) {}

const char* CHistogramPage::GetFormName()
{
    return "Histogram Page";
}

void CHistogramPage::updateParameter(uint32_t) {}
