/*
 * Carries out window operations that need more than a single API call, on the window named by
 * m_hWnd. Creating and destroying update that handle; the other methods leave it alone. Style
 * edits share one read-modify-write helper, and reads into caller buffers share one that guards
 * the terminator. Sizing and centring first measure the window on screen, then finish with a
 * single SetWindowPos.
 */
#include "Window.h"

HWND CWindow::Create(LPCSTR className, HWND parent, const RECT* rect, LPCSTR text, DWORD style, DWORD exStyle,
                     UINT_PTR idOrMenu, LPVOID createParam)
{
    CRect place = rect ? CRect(*rect) : CRect(CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    // Without a rect the size must be CW_USEDEFAULT itself: place.Width() would subtract two equal
    // edges and give 0.
    int width = rect ? place.Width() : CW_USEDEFAULT;
    int height = rect ? place.Height() : CW_USEDEFAULT;
    // A failed creation leaves m_hWnd null.
    m_hWnd = ::CreateWindowExA(exStyle, className, text, style, place.left, place.top, width, height, parent,
                               reinterpret_cast<HMENU>(idOrMenu), nullptr, createParam);
    return m_hWnd;
}

BOOL CWindow::DestroyWindow()
{
    if (!::DestroyWindow(m_hWnd))
        return FALSE;
    // Cleared only after success, so a failed call keeps the handle usable.
    m_hWnd = nullptr;
    return TRUE;
}

// FALSE means the bits already had the wanted values. Removal comes before adding, so a bit named
// in both ends up set: 5 with 4 removed and 2 added gives 3.
static BOOL ModifyLong(HWND hWnd, int index, DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD old = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, index));
    DWORD changed = (old & ~remove) | add;
    if (changed == old)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, index, static_cast<LONG_PTR>(changed));
    // Some style changes show only after SetWindowPos with SWP_FRAMECHANGED, which callers pass
    // here; zero skips the call.
    if (swpFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, swpFlags);
}

BOOL CWindow::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, swpFlags);
}

// A text read into a caller's buffer: always terminated, empty on failure.
template <typename Read>
static int ReadBounded(LPSTR buffer, int maxCount, Read read)
{
    if (!buffer || maxCount <= 0)
        return 0;
    // Terminated before the read for the case where it writes nothing, and again after it at the
    // last position.
    buffer[0] = '\0';
    int length = static_cast<int>(read(buffer, maxCount));
    buffer[maxCount - 1] = '\0';
    return length;
}

int CWindow::GetClassName(LPSTR buffer, int maxCount) const
{
    return ReadBounded(buffer, maxCount, [this](LPSTR b, int n) { return ::GetClassNameA(m_hWnd, b, n); });
}

int CWindow::GetWindowText(LPSTR buffer, int maxCount) const
{
    return ReadBounded(buffer, maxCount, [this](LPSTR b, int n) { return ::GetWindowTextA(m_hWnd, b, n); });
}

bool CWindow::GetWindowText(CString& text) const
{
    if (!::IsWindow(m_hWnd)) {
        text.Empty();
        return false;
    }
    // The reported length can exceed what a multibyte text holds, never fall short.
    int capacity = ::GetWindowTextLengthA(m_hWnd);
    char* buffer = text.GetBuffer(capacity);
    // ReleaseBuffer is given no length, so a terminator must be there even if the read fails. The
    // read itself is passed capacity + 1 because its count includes the terminator.
    buffer[0] = '\0';
    ::GetWindowTextA(m_hWnd, buffer, capacity + 1);
    text.ReleaseBuffer();
    return true;
}

UINT CWindow::GetDlgItemText(int id, LPSTR buffer, int maxCount) const
{
    return ReadBounded(buffer, maxCount, [this, id](LPSTR b, int n) { return ::GetDlgItemTextA(m_hWnd, id, b, n); });
}

bool CWindow::GetDlgItemText(int id, CString& text) const
{
    return GetDlgItem(id).GetWindowText(text);
}

CWindow CWindow::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    // The style is tested before climbing because GetParent returns the owner of a popup; the walk
    // must stop at the popup itself. A null handle yields a null CWindow.
    while (hWnd && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return CWindow(hWnd);
}

// MapWindowPoints returns 0 both on failure and for a zero offset, so the
// window's validity decides the result.
BOOL CWindow::ClientToScreen(LPRECT rect) const
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
    return TRUE;
}

// The rectangle is passed as two corner points.
BOOL CWindow::ScreenToClient(LPRECT rect) const
{
    if (!::IsWindow(m_hWnd))
        return FALSE;
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
    return TRUE;
}

BOOL CWindow::ResizeClient(int width, int height, BOOL repaint)
{
    CRect window;
    CRect client;
    if (!GetWindowRect(&window) || !GetClientRect(&client))
        return FALSE;
    // The frame's share of the size is kept constant. A 200 x 150 window with a 184 x 111 client
    // area has 16 and 39 extra, so a 300 x 200 client needs 316 x 239.
    int dx = window.Width() - client.Width();
    int dy = window.Height() - client.Height();
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(nullptr, 0, 0, width + dx, height + dy, flags);
}

// A hidden or minimized window gives no useful place to centre on.
static bool CanCenterOn(HWND hWnd)
{
    return hWnd && ::IsWindowVisible(hWnd) && !::IsIconic(hWnd);
}

BOOL CWindow::CenterWindow(HWND hWndCenter)
{
    bool child = (GetStyle() & WS_CHILD) != 0;
    // The default is the parent for a child and the owner otherwise; a window without an owner
    // leaves this null and is centred in the work area.
    if (!hWndCenter)
        hWndCenter = child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);

    CRect window;
    if (!GetWindowRect(&window))
        return FALSE;

    CRect area;
    CRect center;
    HWND parent = child ? ::GetParent(m_hWnd) : nullptr;
    if (child) {
        // Child windows are placed in their parent's client coordinates.
        if (!parent || !::GetClientRect(parent, &area))
            return FALSE;
        // GetWindowRect answers in screen coordinates, so another window's rectangle must be
        // mapped into the parent's client area.
        if (CanCenterOn(hWndCenter) && hWndCenter != parent) {
            ::GetWindowRect(hWndCenter, &center);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&center), 2);
        } else {
            center = area;
        }
    } else {
        HMONITOR monitor = ::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        // If the monitor query fails, the primary monitor's work area is used instead.
        if (!::GetMonitorInfoA(monitor, &info))
            ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &info.rcWork, 0);
        area = info.rcWork;
        if (CanCenterOn(hWndCenter))
            ::GetWindowRect(hWndCenter, &center);
        else
            center = area;
    }

    // Centres are aligned: a target from 100 to 500 and a width of 200 give 300 - 100 = 200.
    int left = (center.left + center.right) / 2 - window.Width() / 2;
    int top = (center.top + center.bottom) / 2 - window.Height() / 2;
    // Top-level windows are kept in the work area. Left and top are checked last so that they win
    // for an oversized window: 1200 wide in an area from 0 to 1000, left becomes -200, then 0.
    if (!child) {
        if (left + window.Width() > area.right)
            left = area.right - window.Width();
        if (left < area.left)
            left = area.left;
        if (top + window.Height() > area.bottom)
            top = area.bottom - window.Height();
        if (top < area.top)
            top = area.top;
    }
    // SWP_NOSIZE makes the -1 sizes ignored.
    return SetWindowPos(nullptr, left, top, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
