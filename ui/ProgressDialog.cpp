#include "ProgressDialog.h"

CProgressDialog::CProgressDialog() : Form(nullptr), Frame(257, 334, 0, 0, 0), Background(258, 0) {}

const char* CProgressDialog::GetFormName()
{
    return "Progress";
}
