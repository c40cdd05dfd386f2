#include <windows.h>

#include "ModuleGlobals.h"

// Process attach remembers the module handle; what else the module sets up
// at attach and tears down at detach hangs off this entry point.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        SetModuleInstance(instance);
        break;
    case DLL_PROCESS_DETACH:
        break;
    }
    return TRUE;
}
