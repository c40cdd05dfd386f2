#include "AuthenticationDialog.h"

CAuthenticationDialog::CAuthenticationDialog() : Form(nullptr), Frame(257, 334, 269, 0, 0), Background(258, 0) {}

const char* CAuthenticationDialog::GetFormName()
{
    return "Authentication";
}
