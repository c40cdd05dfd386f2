#pragma once
// What a person checks first on a picture: the texts of the windows and whether they fit.

#include <windows.h>

#include <string>

namespace pictures {

inline std::string Text(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The width of the control's text in its font, in pixels.
inline int TextWidth(HWND control)
{
    const std::string text = Text(control);
    HDC dc = ::GetDC(control);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return extent.cx;
}

} // namespace pictures
