#pragma once
// Message maps. A class declares its map between BEGIN_MSG_MAP_EX and
// END_MSG_MAP; the entries are tried in order and the first that handles the
// message ends the dispatch.
//
// Every class with a map has its own handled flag (m_bMsgHandled). Before an
// entry's handler runs the flag is set; the handler may clear it (the bHandled
// argument is that flag, and SetMsgHandled(FALSE) clears it too) to let the
// following entries and the default processing see the message. The map's
// ProcessWindowMessage saves the flag and restores it afterwards, so chained
// maps and messages sent from inside a handler do not disturb each other.
//
// Handler signatures:
//   MESSAGE_HANDLER, MESSAGE_RANGE_HANDLER:
//       LRESULT OnX(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
//   COMMAND_*:  LRESULT OnX(WORD code, WORD id, HWND control, BOOL& bHandled)
//   NOTIFY_*:   LRESULT OnX(int id, LPNMHDR header, BOOL& bHandled)
// The REFLECTED_ forms match the messages a parent reflects back to the
// control (message + OCM__BASE). A class template given to CHAIN_MSG_MAP may
// contain commas; the _ALT and _MEMBER forms need a typedef for such names.

#include <windows.h>

#include <commctrl.h>

// A map: what CHAIN_MSG_MAP calls. Mix-ins derive from it for their maps.
class CMessageMap {
public:
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                                      DWORD dwMsgMapID = 0) = 0;

protected:
    ~CMessageMap() = default;
};

// Reflected messages: what a parent sends back to the control that notified it.
#ifndef OCM__BASE
#define OCM__BASE (WM_USER + 0x1C00)
#endif
#ifndef OCM_COMMAND
#define OCM_COMMAND (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLORBTN (OCM__BASE + WM_CTLCOLORBTN)
#define OCM_CTLCOLOREDIT (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORDLG (OCM__BASE + WM_CTLCOLORDLG)
#define OCM_CTLCOLORLISTBOX (OCM__BASE + WM_CTLCOLORLISTBOX)
#define OCM_CTLCOLORMSGBOX (OCM__BASE + WM_CTLCOLORMSGBOX)
#define OCM_CTLCOLORSCROLLBAR (OCM__BASE + WM_CTLCOLORSCROLLBAR)
#define OCM_CTLCOLORSTATIC (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_DRAWITEM (OCM__BASE + WM_DRAWITEM)
#define OCM_MEASUREITEM (OCM__BASE + WM_MEASUREITEM)
#define OCM_DELETEITEM (OCM__BASE + WM_DELETEITEM)
#define OCM_COMPAREITEM (OCM__BASE + WM_COMPAREITEM)
#define OCM_HSCROLL (OCM__BASE + WM_HSCROLL)
#define OCM_VSCROLL (OCM__BASE + WM_VSCROLL)
#define OCM_PARENTNOTIFY (OCM__BASE + WM_PARENTNOTIFY)
#define OCM_NOTIFY (OCM__BASE + WM_NOTIFY)
#endif

namespace wtl {

// Sends a control notification that reached hWnd back to the control that sent
// it, as message + OCM__BASE, and returns the control's answer. Reflected are
// WM_COMMAND, WM_NOTIFY, WM_PARENTNOTIFY, WM_DRAWITEM, WM_MEASUREITEM,
// WM_COMPAREITEM, WM_DELETEITEM, WM_HSCROLL, WM_VSCROLL and WM_CTLCOLOR*;
// other messages, and those that name no control, are left unhandled.
LRESULT ReflectNotification(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

// For a control: a reflected message that its map left alone gets the system's
// default answer to the message it reflects.
BOOL DefaultReflection(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult);

} // namespace wtl

#define BEGIN_MSG_MAP_EX(theClass)                                                                                  \
public:                                                                                                             \
    BOOL m_bMsgHandled = TRUE;                                                                                      \
    BOOL IsMsgHandled() const { return m_bMsgHandled; }                                                             \
    void SetMsgHandled(BOOL handled) { m_bMsgHandled = handled; }                                                   \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,                 \
                              DWORD dwMsgMapID = 0)                                                                 \
    {                                                                                                               \
        BOOL savedHandled = m_bMsgHandled;                                                                          \
        BOOL processed = RunMessageMapEntries(hWnd, uMsg, wParam, lParam, lResult, dwMsgMapID);                     \
        m_bMsgHandled = savedHandled;                                                                               \
        return processed;                                                                                           \
    }                                                                                                               \
    BOOL RunMessageMapEntries(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,                 \
                              DWORD dwMsgMapID)                                                                     \
    {                                                                                                               \
        BOOL& bHandled = m_bMsgHandled;                                                                             \
        (void)hWnd;                                                                                                 \
        (void)uMsg;                                                                                                 \
        (void)wParam;                                                                                               \
        (void)lParam;                                                                                               \
        (void)lResult;                                                                                              \
        (void)bHandled;                                                                                             \
        switch (dwMsgMapID) {                                                                                       \
        case 0:

// One kind of map only: every map has its handled flag.
#define BEGIN_MSG_MAP(theClass) BEGIN_MSG_MAP_EX(theClass)

// Entries after this belong to alternate map msgMapID (chained with the _ALT forms).
#define ALT_MSG_MAP(msgMapID)                                                                                       \
    break;                                                                                                          \
    case msgMapID:

#define END_MSG_MAP()                                                                                               \
    break;                                                                                                          \
    default:                                                                                                        \
        break;                                                                                                      \
        }                                                                                                           \
        return FALSE;                                                                                               \
        }

// Runs one handler call with the flag set before and honoured after it.
#define WTL_RUN_HANDLER(call)                                                                                       \
    {                                                                                                               \
        bHandled = TRUE;                                                                                            \
        lResult = call;                                                                                             \
        if (bHandled)                                                                                               \
            return TRUE;                                                                                            \
    }

#define MESSAGE_HANDLER(msg, func)                                                                                  \
    if (uMsg == static_cast<UINT>(msg))                                                                             \
    WTL_RUN_HANDLER(func(uMsg, wParam, lParam, bHandled))

#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                                              \
    if (uMsg >= static_cast<UINT>(msgFirst) && uMsg <= static_cast<UINT>(msgLast))                                  \
    WTL_RUN_HANDLER(func(uMsg, wParam, lParam, bHandled))

#define WTL_COMMAND_CALL(func) func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled)
#define WTL_NOTIFY_CALL(func) func(static_cast<int>(wParam), reinterpret_cast<LPNMHDR>(lParam), bHandled)
#define WTL_NOTIFY_ID() (reinterpret_cast<LPNMHDR>(lParam)->idFrom)
#define WTL_NOTIFY_CODE() (reinterpret_cast<LPNMHDR>(lParam)->code)

#define WTL_COMMAND_ENTRY(msg, test, func)                                                                          \
    if (uMsg == (msg) && (test))                                                                                    \
    WTL_RUN_HANDLER(WTL_COMMAND_CALL(func))

#define WTL_NOTIFY_ENTRY(msg, test, func)                                                                           \
    if (uMsg == (msg) && (test))                                                                                    \
    WTL_RUN_HANDLER(WTL_NOTIFY_CALL(func))

#define COMMAND_HANDLER(id, code, func)                                                                             \
    WTL_COMMAND_ENTRY(WM_COMMAND, LOWORD(wParam) == (id) && HIWORD(wParam) == (code), func)
#define COMMAND_ID_HANDLER(id, func) WTL_COMMAND_ENTRY(WM_COMMAND, LOWORD(wParam) == (id), func)
#define COMMAND_CODE_HANDLER(code, func) WTL_COMMAND_ENTRY(WM_COMMAND, HIWORD(wParam) == (code), func)
#define COMMAND_RANGE_HANDLER(idFirst, idLast, func)                                                                \
    WTL_COMMAND_ENTRY(WM_COMMAND, LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast), func)
#define COMMAND_RANGE_CODE_HANDLER(idFirst, idLast, code, func)                                                     \
    WTL_COMMAND_ENTRY(WM_COMMAND,                                                                                   \
                      LOWORD(wParam) >= (idFirst) && LOWORD(wParam) <= (idLast) && HIWORD(wParam) == (code), func)

#define NOTIFY_HANDLER(id, code, func)                                                                              \
    WTL_NOTIFY_ENTRY(WM_NOTIFY, WTL_NOTIFY_ID() == static_cast<UINT_PTR>(id) && WTL_NOTIFY_CODE() == static_cast<UINT>(code), func)
#define NOTIFY_ID_HANDLER(id, func) WTL_NOTIFY_ENTRY(WM_NOTIFY, WTL_NOTIFY_ID() == static_cast<UINT_PTR>(id), func)
#define NOTIFY_CODE_HANDLER(code, func) WTL_NOTIFY_ENTRY(WM_NOTIFY, WTL_NOTIFY_CODE() == static_cast<UINT>(code), func)
#define NOTIFY_RANGE_HANDLER(idFirst, idLast, func)                                                                 \
    WTL_NOTIFY_ENTRY(WM_NOTIFY,                                                                                     \
                     WTL_NOTIFY_ID() >= static_cast<UINT_PTR>(idFirst) && WTL_NOTIFY_ID() <= static_cast<UINT_PTR>(idLast), func)

#define REFLECTED_COMMAND_HANDLER(id, code, func)                                                                   \
    WTL_COMMAND_ENTRY(OCM_COMMAND, LOWORD(wParam) == (id) && HIWORD(wParam) == (code), func)
#define REFLECTED_COMMAND_ID_HANDLER(id, func) WTL_COMMAND_ENTRY(OCM_COMMAND, LOWORD(wParam) == (id), func)
#define REFLECTED_COMMAND_CODE_HANDLER(code, func) WTL_COMMAND_ENTRY(OCM_COMMAND, HIWORD(wParam) == (code), func)
#define REFLECTED_NOTIFY_HANDLER(id, code, func)                                                                    \
    WTL_NOTIFY_ENTRY(OCM_NOTIFY, WTL_NOTIFY_ID() == static_cast<UINT_PTR>(id) && WTL_NOTIFY_CODE() == static_cast<UINT>(code), func)
#define REFLECTED_NOTIFY_ID_HANDLER(id, func) WTL_NOTIFY_ENTRY(OCM_NOTIFY, WTL_NOTIFY_ID() == static_cast<UINT_PTR>(id), func)
#define REFLECTED_NOTIFY_CODE_HANDLER(code, func)                                                                   \
    WTL_NOTIFY_ENTRY(OCM_NOTIFY, WTL_NOTIFY_CODE() == static_cast<UINT>(code), func)

// Chains: the named map decides; when it handles the message, this map is done.
#define CHAIN_MSG_MAP(...)                                                                                          \
    if (__VA_ARGS__::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult))                                     \
        return TRUE;
#define CHAIN_MSG_MAP_ALT(theChainClass, msgMapID)                                                                  \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))                         \
        return TRUE;
#define CHAIN_MSG_MAP_MEMBER(theChainMember)                                                                        \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult))                                 \
        return TRUE;
#define CHAIN_MSG_MAP_ALT_MEMBER(theChainMember, msgMapID)                                                          \
    if ((theChainMember).ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, msgMapID))                       \
        return TRUE;

// Control notifications go back to the control that sent them. Put it last:
// everything after it sees only what no control answered.
#define REFLECT_NOTIFICATIONS()                                                                                     \
    WTL_RUN_HANDLER(wtl::ReflectNotification(hWnd, uMsg, wParam, lParam, bHandled))

#define DEFAULT_REFLECTION_HANDLER()                                                                                \
    if (wtl::DefaultReflection(hWnd, uMsg, wParam, lParam, lResult))                                                \
        return TRUE;
