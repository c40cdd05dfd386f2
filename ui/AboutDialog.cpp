#include "AboutDialog.h"

CAboutDialog::CAboutDialog() : Form(nullptr), Frame(257, 334, 269, 0, 0) {}

const char* CAboutDialog::GetFormName()
{
    return "About TWAIN";
}
