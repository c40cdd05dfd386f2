#include <windows.h>

// A module with nothing in it: the tests copy it into a scratch folder and make it the
// module whose folder holds the product files.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
