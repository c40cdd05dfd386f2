#pragma once

#include <windows.h>

// HTML Help reached at run time in hhctrl.ocx. The pointer is the one place every help
// request goes through, so a test can put its own function there and read the address.
using HtmlHelpAProc = HWND(WINAPI*)(HWND owner, LPCSTR address, UINT command, DWORD_PTR data);

// Starts as the loader below.
HtmlHelpAProc& HtmlHelpAPointer();
// Loads hhctrl.ocx on first use and calls its HtmlHelpA; null when it cannot be had.
HWND WINAPI LoadedHtmlHelpA(HWND owner, LPCSTR address, UINT command, DWORD_PTR data);

constexpr UINT kHelpDisplayTopic = 0; // HH_DISPLAY_TOPIC
