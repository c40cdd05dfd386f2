#include "PreferencesPage.h"

CPreferencesPage::CPreferencesPage() : Form(nullptr), Background(271, 3) {}

const char* CPreferencesPage::GetFormName()
{
    return "Preferences Page";
}

void CPreferencesPage::updateParameter(uint32_t) {}
