#pragma once
// What the control tests share: a top-level window that reflects control
// notifications back to the controls as a dialog of the module does.

#include "../common/UiInput.h"
#include "wtl.h"

#include <functional>

namespace combotest {

// A plain popup that sends every control notification back to its control.
class ReflectingHost : public CWindowImpl<ReflectingHost, CWindow, CWinTraits<WS_POPUP | WS_VISIBLE, 0>> {
public:
    BEGIN_MSG_MAP_EX(ReflectingHost)
        if (uMsg == WM_COMMAND && onCommand)
            onCommand(wParam, lParam);
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // Called for every WM_COMMAND before it is reflected.
    std::function<void(WPARAM, LPARAM)> onCommand;
};

inline CString TextOf(HWND window)
{
    CString text;
    CWindow(window).GetWindowText(text);
    return text;
}

} // namespace combotest
