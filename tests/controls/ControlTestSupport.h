#pragma once
// What the control tests share: a top-level parent that reflects control
// notifications back to the controls (as the module's dialogs do), message
// pumping and real mouse input.

#include "UiInput.h"
#include "wtl.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>

namespace ctltest {

inline void InitControls()
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&init);
}

// A popup that reflects notifications; `route` sees every message first (a
// page routing WM_NOTIFY and WM_NCHITTEST to its spin).
class ReflectingParent : public CWindowImpl<ReflectingParent, CWindow, CWinTraits<WS_POPUP | WS_VISIBLE>> {
public:
    DECLARE_WND_CLASS_EX("LumbraControlTestParent", CS_DBLCLKS, COLOR_BTNFACE)
    BEGIN_MSG_MAP_EX(ReflectingParent)
        if (route && route(hWnd, uMsg, wParam, lParam, lResult))
            return TRUE;
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> route;

    // A child control of a standard class at `rect` (client coordinates).
    HWND AddChild(LPCSTR className, const RECT& rect, DWORD style, int id, LPCSTR text = "")
    {
        return ::CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleA(nullptr),
                                 nullptr);
    }
};

using uitest::MouseInput;
using uitest::PumpFor;
using uitest::PumpUntil;

// A visible reflecting parent for the controls of one test, on top of everything.
class ParentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitControls();
        RECT rect = {80, 80, 480, 300};
        ASSERT_NE(m_parent.Create(nullptr, &rect, "controls"), nullptr);
        m_parent.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    void TearDown() override { m_parent.DestroyWindow(); }

    ReflectingParent m_parent;
};

// Moves the real cursor to a point of `hWnd`'s client area and lets the messages arrive.
inline void MoveCursorTo(HWND hWnd, POINT client)
{
    ::ClientToScreen(hWnd, &client);
    ::SetCursorPos(client.x, client.y);
    MouseInput(client);
    PumpFor(30);
}

inline std::string TextOf(HWND hWnd)
{
    char text[512] = {};
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

} // namespace ctltest
