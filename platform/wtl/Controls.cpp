#include "Controls.h"

bool CComboBox::GetLBText(int index, CString& text) const
{
    int length = GetLBTextLen(index);
    if (length == CB_ERR) {
        text.Empty();
        return false;
    }
    char* buffer = text.GetBuffer(length);
    buffer[0] = '\0';
    int copied = static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
    text.ReleaseBuffer(copied >= 0 && copied <= length ? copied : 0);
    return copied != CB_ERR;
}

BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO info) const
{
    info->cbSize = sizeof(COMBOBOXINFO);
    return static_cast<BOOL>(SendMessage(CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
}

CToolInfo::CToolInfo(UINT flags, HWND window, UINT_PTR id, const RECT* rect, LPSTR text, HINSTANCE instance)
    : TOOLINFOA{}
{
    cbSize = sizeof(TOOLINFOA);
    uFlags = flags;
    hwnd = window;
    uId = id;
    if (rect)
        this->rect = *rect;
    hinst = instance;
    lpszText = text;
}

HWND CToolTipCtrl::Create(HWND parent, DWORD style, DWORD exStyle)
{
    m_hWnd = ::CreateWindowExA(exStyle, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
    return m_hWnd;
}

namespace wtl {
namespace {
// On the top-level window: its shared tooltip. On the tooltip: how many controls use it.
// Properties go with their windows, so nothing outlives a destroyed window.
const char kSharedTipProperty[] = "Lumbra.Wtl.SharedTip";
const char kTipUsersProperty[] = "Lumbra.Wtl.TipUsers";
} // namespace

HWND AcquireSharedToolTip(HWND control)
{
    HWND root = ::GetAncestor(control, GA_ROOT);
    if (!root)
        return nullptr;
    HWND tip = static_cast<HWND>(::GetPropA(root, kSharedTipProperty));
    if (tip && !::IsWindow(tip))
        tip = nullptr;
    if (!tip) {
        CToolTipCtrl created;
        if (!created.Create(root))
            return nullptr;
        created.Activate(TRUE);
        tip = created;
        // Without the property the tooltip still serves this control alone.
        ::SetPropA(root, kSharedTipProperty, tip);
    }
    const auto users = reinterpret_cast<UINT_PTR>(::GetPropA(tip, kTipUsersProperty));
    ::SetPropA(tip, kTipUsersProperty, reinterpret_cast<HANDLE>(users + 1));
    return tip;
}

void ReleaseSharedToolTip(HWND tooltip)
{
    if (!tooltip || !::IsWindow(tooltip))
        return;
    const auto users = reinterpret_cast<UINT_PTR>(::GetPropA(tooltip, kTipUsersProperty));
    if (users > 1) {
        ::SetPropA(tooltip, kTipUsersProperty, reinterpret_cast<HANDLE>(users - 1));
        return;
    }
    ::RemovePropA(tooltip, kTipUsersProperty);
    HWND root = ::GetWindow(tooltip, GW_OWNER);
    if (root && ::GetPropA(root, kSharedTipProperty) == tooltip)
        ::RemovePropA(root, kSharedTipProperty);
    ::DestroyWindow(tooltip);
}
} // namespace wtl

HIMAGELIST CImageList::CreateFromImage(HINSTANCE instance, LPCSTR bitmap, int width, int grow, COLORREF mask,
                                       UINT type, UINT flags)
{
    m_hImageList = ImageList_LoadImageA(instance, bitmap, width, grow, mask, type, flags);
    return m_hImageList;
}

BOOL CImageList::Destroy()
{
    if (!m_hImageList)
        return FALSE;
    BOOL destroyed = ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return destroyed;
}

BOOL CImageList::GetIconSize(SIZE& size) const
{
    int width = 0;
    int height = 0;
    BOOL ok = GetIconSize(width, height);
    size.cx = width;
    size.cy = height;
    return ok;
}
