#include "Form.h"

#include <cstdlib>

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
