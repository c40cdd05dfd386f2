#include "ConfigureActions.h"

#include "Logger.h"

// Stand-ins until the port configurator and the account dialog are wired in: the retry
// boxes' third button then says so in the log and leaves the box as it is.
void ConfigureNetworkPort(HWND)
{
    UILog()->Print("ConfigureNetworkPort: the port configuration is not available yet");
}

void ConfigureUserAccount(HWND)
{
    UILog()->Print("ConfigureUserAccount: the account configuration is not available yet");
}
