#pragma once
// Driving a modal dialog from a second thread while the test's own thread runs it: finding
// the dialog among the thread's windows, waiting for what it shows, real clicks and keys.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "UiInput.h"

namespace dialogdriver
{
inline std::string Text(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

inline bool IsVisibleDialog(HWND window)
{
    char className[16] = {};
    ::GetClassNameA(window, className, sizeof className);
    return std::string(className) == "#32770" && ::IsWindowVisible(window);
}

// The first visible dialog of `thread` that holds control `id`, or null.
inline HWND FindDialog(DWORD thread, int id)
{
    struct Search
    {
        int id;
        HWND found;
    } search = {id, nullptr};
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM lParam) -> BOOL {
            Search* s = reinterpret_cast<Search*>(lParam);
            if (IsVisibleDialog(window) && ::GetDlgItem(window, s->id) != nullptr)
            {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls `done` every 10 ms; false when it does not hold within the time.
inline bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 5000)
{
    const DWORD start = ::GetTickCount();
    while (!done())
    {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}

inline HWND WaitForDialog(DWORD thread, int id, DWORD timeoutMs = 5000)
{
    HWND found = nullptr;
    WaitFor([&] { return (found = FindDialog(thread, id)) != nullptr; }, timeoutMs);
    return found;
}

// The window that has the keyboard focus in `thread`.
inline HWND FocusOf(DWORD thread)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// Other tests' windows share the display: the dialog stands on top and in the foreground
// before real input goes to it.
inline void BringToTop(HWND control)
{
    uitest::BringToTop(control);
    HWND root = ::GetAncestor(control, GA_ROOT);
    WaitFor([&] { return ::GetForegroundWindow() == root; }, 500);
}

inline void Click(HWND control)
{
    uitest::ClickMiddle(control);
}

// Real key strokes of the virtual keys in `keys` (letters as capitals, digits), typed
// into whatever has the focus of the foreground window.
inline void TypeKeys(const std::string& keys, bool shift = false)
{
    for (char key : keys)
    {
        INPUT input[4] = {};
        int count = 0;
        if (shift)
        {
            input[count].type = INPUT_KEYBOARD;
            input[count++].ki.wVk = VK_SHIFT;
        }
        input[count].type = INPUT_KEYBOARD;
        input[count++].ki.wVk = static_cast<WORD>(static_cast<unsigned char>(key));
        input[count].type = INPUT_KEYBOARD;
        input[count].ki.wVk = static_cast<WORD>(static_cast<unsigned char>(key));
        input[count++].ki.dwFlags = KEYEVENTF_KEYUP;
        if (shift)
        {
            input[count].type = INPUT_KEYBOARD;
            input[count].ki.wVk = VK_SHIFT;
            input[count++].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        ::SendInput(static_cast<UINT>(count), input, sizeof(INPUT));
        ::Sleep(10);
    }
}

// Runs `run` (a call that blocks in a loop of this thread) while `drive` works on it from
// a second thread with this thread's id. When the drive is done and the call still runs
// after `graceMs`, `rescue` is called every 50 ms until it returns (it ends what the drive
// left open), so a broken dialog fails the test instead of hanging it; `rescued` tells.
template <class Result>
Result RunDriven(const std::function<Result()>& run, const std::function<void(DWORD thread)>& drive,
                 const std::function<void(DWORD thread)>& rescue, bool* rescued = nullptr, DWORD graceMs = 3000)
{
    const DWORD thread = ::GetCurrentThreadId();
    std::atomic<bool> returned{false};
    std::atomic<bool> ended{false};
    std::thread driver([&] {
        drive(thread);
        if (!WaitFor([&] { return returned.load(); }, graceMs))
        {
            ended = true;
            while (!returned.load())
            {
                rescue(thread);
                ::Sleep(50);
            }
        }
    });
    Result result = run();
    returned = true;
    driver.join();
    if (rescued != nullptr)
        *rescued = ended;
    return result;
}

// Closes every visible dialog of the thread the way its user could: its close request and
// the commands of OK and Cancel buttons.
inline void CloseDialogs(DWORD thread)
{
    ::EnumThreadWindows(
        thread,
        [](HWND window, LPARAM) -> BOOL {
            if (IsVisibleDialog(window))
            {
                ::PostMessageA(window, WM_CLOSE, 0, 0);
                ::PostMessageA(window, WM_COMMAND, IDOK, 0);
                ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
            }
            return TRUE;
        },
        0);
}
} // namespace dialogdriver
