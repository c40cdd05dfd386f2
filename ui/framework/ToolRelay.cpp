/*
 * Puts a relay procedure in front of a window's own and keeps the displaced procedure and the
 * tooltip in one table keyed by window. Each message looks its entry up there; mouse moves and
 * button messages go to the tooltip first, then everything continues to the displaced procedure.
 */
#include "ToolRelay.h"

#include <commctrl.h>

#include "HandleTable.h"

namespace framework
{
namespace
{
struct Relay
{
    WNDPROC previous = nullptr;
    HWND tooltip = nullptr;
};

wtl::HandleTable<Relay>& Relays()
{
    static wtl::HandleTable<Relay> relays;
    return relays;
}

// The messages a tooltip's own subclass passes on.
bool IsRelayed(UINT message)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK RelayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A local copy, so the previous procedure can still be called below after WM_NCDESTROY has
    // removed the entry.
    const Relay relay = Relays().Find(window);
    if (relay.previous == nullptr)
        return ::DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        Relays().Remove(window);
        // Restored only while RelayProc is still outermost; otherwise this would cut off a
        // procedure installed later.
        if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC)) == RelayProc)
            ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(relay.previous));
    }
    // The tooltip may be null or destroyed before the window; the message then just passes
    // through.
    if (IsRelayed(message) && relay.tooltip != nullptr && ::IsWindow(relay.tooltip))
    {
        MSG msg{window, message, wParam, lParam, 0, {0, 0}};
        ::SendMessageA(relay.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    return ::CallWindowProcA(relay.previous, window, message, wParam, lParam);
}
} // namespace

bool RelayMouseToToolTip(HWND window, HWND tooltip)
{
    DWORD process = 0;
    if (window == nullptr || !::IsWindow(window) || ::GetWindowThreadProcessId(window, &process) == 0 ||
        process != ::GetCurrentProcessId())
        return false;
    Relay relay = Relays().Find(window);
    // Already installed: subclassing again would store RelayProc as its own predecessor and
    // recurse without end.
    if (relay.previous != nullptr)
    {
        relay.tooltip = tooltip;
        return Relays().Set(window, relay);
    }
    // The entry is made before the procedure changes, so that replacing it afterwards
    // takes no memory and cannot fail.
    relay.tooltip = tooltip;
    if (!Relays().Set(window, relay))
        return false;
    relay.previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RelayProc)));
    if (relay.previous == nullptr)
    {
        Relays().Remove(window);
        return false;
    }
    Relays().Set(window, relay);
    return true;
}

HWND RelayedToolTipOf(HWND window) { return Relays().Find(window).tooltip; }
} // namespace framework
