#include "ToolRelay.h"

#include <commctrl.h>

#include <mutex>
#include <unordered_map>

namespace framework
{
namespace
{
struct Relay
{
    WNDPROC previous;
    HWND tooltip;
};

std::mutex& RelayLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<HWND, Relay>& Relays()
{
    static std::unordered_map<HWND, Relay> relays;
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
    Relay relay{nullptr, nullptr};
    {
        std::lock_guard<std::mutex> guard(RelayLock());
        auto found = Relays().find(window);
        if (found != Relays().end())
            relay = found->second;
        if (message == WM_NCDESTROY && found != Relays().end())
            Relays().erase(found);
    }
    if (relay.previous == nullptr)
        return ::DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY && reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(window, GWLP_WNDPROC)) == RelayProc)
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(relay.previous));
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
    {
        std::lock_guard<std::mutex> guard(RelayLock());
        auto found = Relays().find(window);
        if (found != Relays().end())
        {
            found->second.tooltip = tooltip;
            return true;
        }
        // Entered before the procedure changes, so the first message already finds it.
        try
        {
            Relays().emplace(window, Relay{nullptr, tooltip});
        }
        catch (...)
        {
            return false;
        }
    }
    const auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RelayProc)));
    std::lock_guard<std::mutex> guard(RelayLock());
    auto found = Relays().find(window);
    if (previous == nullptr)
    {
        if (found != Relays().end())
            Relays().erase(found);
        return false;
    }
    if (found != Relays().end())
        found->second.previous = previous;
    return true;
}

HWND RelayedToolTipOf(HWND window)
{
    std::lock_guard<std::mutex> guard(RelayLock());
    auto found = Relays().find(window);
    return found != Relays().end() ? found->second.tooltip : nullptr;
}
} // namespace framework
