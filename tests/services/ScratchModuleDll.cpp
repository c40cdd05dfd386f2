#include <windows.h>

// An empty module: tests copy it into a scratch folder so that the module's own
// folder is one they own.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
