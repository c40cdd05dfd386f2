#pragma once
// The two instance handles of the layer: the module whose code runs, and the
// module that strings, dialog templates and bitmaps are loaded from. Until
// CAppModule::Init sets them, both are the module that holds this code, which is
// right for a DLL before its entry point has run.

#include <windows.h>

namespace wtl {

HINSTANCE GetModuleInstance();
HINSTANCE GetResourceInstance();
void SetModuleInstance(HINSTANCE instance);
// Returns the previous resource instance; null puts the default back.
HINSTANCE SetResourceInstance(HINSTANCE instance);

} // namespace wtl
