#pragma once

#include <windows.h>

namespace framework
{
// Makes `tooltip` see the mouse messages of `window`, as a tool added with TTF_SUBCLASS
// would: the window gets a small relay procedure in front of its own. comctl32's subclass
// looks its data up in a window property on every message the window gets, a server round
// trip under Wine; the relay finds its data in the process. Installed once per window (a
// second call only changes the tooltip) and taken off at WM_NCDESTROY. False when the
// window is no window of this process or cannot be subclassed.
bool RelayMouseToToolTip(HWND window, HWND tooltip);

// The tooltip the window's mouse messages are relayed to, or null.
HWND RelayedToolTipOf(HWND window);
} // namespace framework
