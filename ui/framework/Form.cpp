#include "Form.h"

#include <cstdlib>
#include <vector>

#include "LocalizationMngr.h"

bool IsMirrorLayout()
{
    const CString value = GetLocalizationMngr().GetString("Common", "MirrorLayout");
    // strtol stops at the first non-digit; a long run of digits saturates and still mirrors.
    return std::strtol(value.GetString(), nullptr, 10) != 0;
}

void UnmirrorLabelInsides(HWND dialog)
{
    if (dialog == nullptr || (::GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) == 0)
        return;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        LONG_PTR exStyle = ::GetWindowLongPtrA(child, GWL_EXSTYLE);
        const LONG_PTR mirroredLabel = WS_EX_LAYOUTRTL | WS_EX_TRANSPARENT;
        char className[16] = {};
        if ((exStyle & mirroredLabel) != mirroredLabel || ::GetClassNameA(child, className, sizeof className) == 0 ||
            ::lstrcmpiA(className, "Static") != 0)
            continue;
        // Only the aligned text types: icons, pictures and the simple and no-wrap texts,
        // which take no alignment, keep their mirrored inside.
        const LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
        switch (style & SS_TYPEMASK)
        {
        case SS_LEFT: exStyle ^= WS_EX_RIGHT; break;
        case SS_RIGHT:
            ::SetWindowLongPtrA(child, GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_LEFT);
            exStyle &= ~static_cast<LONG_PTR>(WS_EX_RIGHT);
            break;
        case SS_CENTER: break;
        default: continue;
        }
        ::SetWindowLongPtrA(child, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYOUTRTL));
    }
}

void RightAlignMirroredEdits(HWND dialog)
{
    if (dialog == nullptr || (::GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) == 0)
        return;
    const LPARAM font = ::SendMessageA(dialog, WM_GETFONT, 0, 0);
    const LONG_PTR rightToLeft = WS_EX_LAYOUTRTL | WS_EX_RTLREADING;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;)
    {
        HWND next = ::GetWindow(child, GW_HWNDNEXT);
        char className[16] = {};
        const LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
        if (::GetClassNameA(child, className, sizeof className) == 0 || ::lstrcmpiA(className, "Edit") != 0 ||
            (style & (ES_MULTILINE | ES_CENTER | ES_RIGHT)) != 0)
        {
            child = next;
            continue;
        }
        // Both corners at once give the place in the mirrored client area, where a new
        // child's position is read too.
        RECT place = {};
        ::GetWindowRect(child, &place);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        std::vector<char> text(static_cast<size_t>(::GetWindowTextLengthA(child)) + 1, '\0');
        ::GetWindowTextA(child, text.data(), static_cast<int>(text.size()));
        HWND fresh = ::CreateWindowExA(
            static_cast<DWORD>(::GetWindowLongPtrA(child, GWL_EXSTYLE) & ~rightToLeft), "Edit", text.data(),
            static_cast<DWORD>(style | ES_RIGHT), place.left, place.top, place.right - place.left, place.bottom - place.top,
            dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(::GetDlgCtrlID(child))),
            reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(child, GWLP_HINSTANCE)), nullptr);
        if (fresh != nullptr)
        {
            // The new edit inherits the mirrored layout too; it only orders the inside.
            ::SetWindowLongPtrA(fresh, GWL_EXSTYLE, ::GetWindowLongPtrA(fresh, GWL_EXSTYLE) & ~rightToLeft);
            ::SendMessageA(fresh, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
            // Its place in the tab order is the old one's.
            ::SetWindowPos(fresh, child, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            ::DestroyWindow(child);
        }
        child = next;
    }
}
