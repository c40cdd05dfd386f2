#pragma once

// The exports with which the host shows the progress of a transfer in the module's single
// two-bar progress window, and its "please wait" windows. Undecorated names, resolved by
// the host with GetProcAddress; all run on the host's user-interface thread.

#include <windows.h>

#include <cstdint>

#include "IWaitingMessageDlg.h"

extern "C" {
// Opens the progress window over `parent` (disabled while the window lives) with the ranges
// of the two bars and returns its window; null when it cannot be created. While it exists
// a second call focuses it and returns the same window, the arguments ignored. Either
// callback may be null; they run when the user presses Cancel or Start.
HWND CreateProgress(HWND parent, int min1, int max1, int min2, int max2, void (*onCancel)(), void (*onStart)());
// Moves bar 0 or 1 when the host's loop next runs. 1 while the progress exists, else 0.
int SetProgress(int bar, int position);
// Line 0 and 1 are the texts above the bars, 2 the caption. A non-zero stringId names a
// message text that takes `argument` as its integer; 0 means `argument` points to the
// host's own text (null leaves the text). At most 255 characters are shown. Always 0.
int SetText(int line, int stringId, intptr_t argument);
// Closes the progress window and gives the owner back. Always 1.
int DestroyProgress();
// Show or hide the Start button beside Cancel; 1 while the window exists, else 0.
int ShowStartButton();
int HideStartButton();

// A new waiting window object over `owner` with its own copy of `caption` (null is empty);
// no window exists until Show(true). Null when memory runs out.
IWaitingMessageDlg* CreateWaitingMessageDlg(HWND owner, const char* caption);
}
