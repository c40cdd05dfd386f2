#include "Controls.h"

#include <new>
#include <vector>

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
// The shared tooltip of each top-level window and how many controls use it, kept in process:
// under Wine every window property read or write is a server round trip, four of them per
// button. A tooltip is owned by its top-level window and goes with it, so an entry whose
// tooltip is no window any more is dropped, or made again for a new user.
class SharedTipTable {
public:
    // The tooltip kept for `root` with one user more; null when none is kept or it is gone.
    HWND Use(HWND root)
    {
        Lock lock(m_lock);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].root == root) {
                if (::IsWindow(m_entries[i].tip)) {
                    ++m_entries[i].users;
                    return m_entries[i].tip;
                }
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        return nullptr;
    }
    void Keep(HWND root, HWND tip)
    {
        Lock lock(m_lock);
        try {
            m_entries.push_back({root, tip, 1});
        } catch (const std::bad_alloc&) {
            // Not kept: the tooltip serves this control alone and goes with its release.
        }
    }
    // One user fewer; true when that was the last one (or the tooltip was never kept).
    bool Leave(HWND tip)
    {
        Lock lock(m_lock);
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].tip == tip) {
                if (m_entries[i].users > 1 && ::IsWindow(tip)) {
                    --m_entries[i].users;
                    return false;
                }
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        return true;
    }

private:
    struct Entry {
        HWND root;
        HWND tip;
        UINT_PTR users;
    };
    struct Lock {
        explicit Lock(SRWLOCK& lock) : m_held(lock) { ::AcquireSRWLockExclusive(&m_held); }
        ~Lock() { ::ReleaseSRWLockExclusive(&m_held); }
        SRWLOCK& m_held;
    };
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::vector<Entry> m_entries;
};

SharedTipTable& SharedTips()
{
    static SharedTipTable table;
    return table;
}
} // namespace

HWND AcquireSharedToolTip(HWND control)
{
    HWND root = ::GetAncestor(control, GA_ROOT);
    if (!root)
        return nullptr;
    if (HWND tip = SharedTips().Use(root))
        return tip;
    CToolTipCtrl created;
    if (!created.Create(root))
        return nullptr;
    created.Activate(TRUE);
    SharedTips().Keep(root, created.m_hWnd);
    return created.m_hWnd;
}

void ReleaseSharedToolTip(HWND tooltip)
{
    if (!tooltip)
        return;
    if (SharedTips().Leave(tooltip) && ::IsWindow(tooltip))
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
