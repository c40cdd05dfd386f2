#pragma once

#include <windows.h>

// The two repairs of a failed connection to a network scanner. The retry boxes run them
// from their third button with the box itself as the window; the preferences page runs
// them from its own buttons.
void ConfigureNetworkPort(HWND owner);
void ConfigureUserAccount(HWND parent);

using ConfigureAction = void (*)(HWND);

// The actions ShowMessageBox hands its retry boxes: the two functions above. Kept in one
// place so a test can put its own actions in and see which box runs which.
struct ConfigureActions
{
    ConfigureAction networkPort;
    ConfigureAction userAccount;
};
ConfigureActions& MessageBoxConfigureActions();
