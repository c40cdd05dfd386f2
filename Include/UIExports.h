#pragma once

// The exports through which the host opens and closes the scan dialog and reports the end
// of a scan. A host resolves them by these undecorated names (GetProcAddress).

#include <windows.h>

#include "DSCallback.h"

extern "C" {
// Opens the scan dialog owned by `parent` and returns its window (null when it could not be
// created). A second call closes the open dialog first. `callback` and `state` stay the
// host's; the callback is kept until CloseUI.
HWND ShowUI(HWND parent, DSCallback* callback, bool scanMode, UiState* state);
// Writes the dialog's window state into `state` (may be null), closes the dialog and forgets
// the callback. Always 1.
BOOL CloseUI(UiState* state);
// The host's scan has ended: a window made translucent for the scan becomes opaque. Always 1.
BOOL FinishScan();
// Shows the module's message box for message number `kind`, with `parameter` formatted
// into its text, over the progress window, the scan dialog or else `owner`, and returns
// the button that ended it: 1 OK, 4 Retry, 2 Cancel; -1 (0 for an invalid parent) when
// the box cannot be shown. `callback` serves the box only while no scan dialog holds one.
int ShowMessageBox(int kind, unsigned parameter, HWND owner, DSCallback* callback);
}

using ShowUIProc = HWND (*)(HWND, DSCallback*, bool, UiState*);
using CloseUIProc = BOOL (*)(UiState*);
using FinishScanProc = BOOL (*)();
using ShowMessageBoxProc = int (*)(int, unsigned, HWND, DSCallback*);
