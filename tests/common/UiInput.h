#pragma once
// Message pumping and real mouse input for UI tests under Wine: synthetic
// mouse messages do not start leave tracking there, the real cursor does.

#include <windows.h>

#include <functional>

namespace uitest {

// Dispatches messages until done() holds or the time is up; returns done().
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 1000)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(5);
    }
}

inline void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

// Real input at a screen point, in absolute coordinates (relative moves are accelerated).
inline void MouseInput(POINT point, DWORD buttonFlags = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = point.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = point.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttonFlags;
    ::SendInput(1, &input, sizeof input);
}

// Other tests' windows share the display: the window's top-level window is put on top and
// in the foreground before real input goes to it.
inline void BringToTop(HWND window)
{
    HWND root = ::GetAncestor(window, GA_ROOT);
    ::SetWindowPos(root, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(root);
}

// A real click in the middle of a window, once the window is under that point; the cursor
// leaves afterwards, so the next window does not open under a pressed or hot button. For a
// second thread that clicks while the window's own thread runs.
inline void ClickMiddle(HWND window)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    const POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    BringToTop(window);
    for (int wait = 0; wait < 50 && ::WindowFromPoint(middle) != window; ++wait)
        ::Sleep(10);
    ::SetCursorPos(middle.x, middle.y);
    MouseInput(middle);
    ::Sleep(30);
    MouseInput(middle, MOUSEEVENTF_LEFTDOWN);
    ::Sleep(30);
    MouseInput(middle, MOUSEEVENTF_LEFTUP);
    ::Sleep(30);
    ::SetCursorPos(2, 2);
}

} // namespace uitest
