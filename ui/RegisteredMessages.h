#pragma once

#include <windows.h>

// The module's registered window messages. The system gives one name the same number in
// every process, so each is registered once, at load, before any other object of the
// module is built (see RegisteredMessages.cpp).
class CRegisteredMessage
{
public:
    explicit CRegisteredMessage(const char* name) : m_id(::RegisterWindowMessageA(name)) {}
    CRegisteredMessage(const CRegisteredMessage&) = delete;
    CRegisteredMessage& operator=(const CRegisteredMessage&) = delete;

    operator UINT() const { return m_id; }
    UINT id() const { return m_id; }

private:
    UINT m_id;
};

// Registered for hosts that know them; the module neither sends nor handles these two.
extern const CRegisteredMessage WM_SELECTION_CHANGED;
extern const CRegisteredMessage WM_SELECTION_DRAGGED;
// Sent or posted to the main window from outside: start a prescan.
extern const CRegisteredMessage WM_START_GET_DATA;
// Posted by the main window to itself: fetch the next block of prescan data.
extern const CRegisteredMessage WM_GET_DATA;

// The main window's own messages.
constexpr UINT WM_MAINFRAME_SCAN = WM_USER + 0x100;
constexpr UINT WM_MAINFRAME_PRESCAN = WM_USER + 0x101;
