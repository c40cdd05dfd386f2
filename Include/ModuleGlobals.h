#pragma once

#include <windows.h>
#include <cstdint>

// Process-wide values shared by the whole module. User-interface thread only;
// nothing is locked.

// The module's own instance handle, stored at process attach.
void SetModuleInstance(HINSTANCE instance);
HINSTANCE& GetModuleInstance();

class CWindow;

// The single main window and progress window while their objects live (their classes set
// and clear these); null otherwise.
CWindow*& MainWindowPtr();
CWindow*& ProgressWindowPtr();

// The parent for a message box: the progress window when it is alive, else the main window,
// else `owner`, else the foreground window, else the active window; null when none is found.
// The given owner is ignored while the main window is alive.
HWND GetParentForMB(HWND owner);

// Set while the external network-port configurator runs, so a second request returns at once.
bool& ConfiguratorRunning();

// The user's decimal separator (LOCALE_SDECIMAL of the user default locale) into `buffer`,
// at most size - 1 characters; "." when the locale cannot be read.
void GetDecimalSeparator(char* buffer, uint32_t size);

// `source` with its first "." replaced by the user's decimal separator. `destination` may be
// `source` itself; `size` is the destination's size, terminator included. Text that does not
// fit is cut; the result is always terminated.
void DecimalToLocale(char* destination, const char* source, uint32_t size);

// `source` with every occurrence of the user's decimal separator replaced by ".".
// `destination` and `source` are different buffers.
void DecimalFromLocale(char* destination, const char* source, uint32_t size);

// The same two conversions with the separator given, for callers (and tests) that hold it.
void DecimalToSeparator(char* destination, const char* source, uint32_t size, const char* separator);
void DecimalFromSeparator(char* destination, const char* source, uint32_t size, const char* separator);
