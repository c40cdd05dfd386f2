#pragma once

#include <windows.h>

// A plain top-level window that holds child dialogs (the settings pages, the preview) the
// way the accordion and the main window do in the module. Null when it cannot be made.
inline HWND CreateHolderWindow(DWORD style = WS_POPUP | WS_CLIPCHILDREN, DWORD exStyle = 0, int width = 800,
                               int height = 700)
{
    static const ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = "LumbraTestHolder";
        return RegisterClassA(&wc);
    }();
    if (atom == 0)
        return nullptr;
    return CreateWindowExA(exStyle, "LumbraTestHolder", "", style, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}
