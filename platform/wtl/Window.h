/*
 * Turns calls on one stored handle into Win32 calls; the inline operations pass the handle on
 * without checking it first, so failure shows only in what the system returns. Windows found
 * through it come back as new wrappers around their own handles. The implementation classes reach
 * the same handle through ImplOver: linking a window sets it, and unlinking or the window's end
 * clears it. The style traits act earlier, when CWindowImpl::Create passes its style arguments
 * through them before the window exists.
 */
#pragma once
// CWindow: a window handle with the window operations as members. It owns
// nothing: copying it copies the handle and destroying it leaves the window.
// CWinTraits: the styles a window class template creates its windows with.

#include "CString.h"
#include "Geometry.h"

#include <windows.h>

class CWindow {
public:
    // Null means no window. ImplOver::Handle() returns a reference to this field, and Link and
    // CreateFromClass refuse an object in which it is already set. In a plain CWindow nothing
    // resets it when the window dies.
    HWND m_hWnd;

    CWindow(HWND hWnd = nullptr) : m_hWnd(hWnd) {}
    CWindow& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    // Lets the object stand wherever an HWND is expected. A test such as if (window) therefore
    // checks for null only; a handle whose window is gone still passes.
    operator HWND() const { return m_hWnd; }

    // Replaces the old handle without destroying or unlinking its window.
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach()
    {
        HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        return hWnd;
    }

    HWND Create(LPCSTR className, HWND parent, const RECT* rect, LPCSTR text, DWORD style, DWORD exStyle = 0,
                UINT_PTR idOrMenu = 0, LPVOID createParam = nullptr);
    BOOL DestroyWindow();
    // Windows reuses handle values, so a stale handle can answer TRUE for an unrelated newer
    // window.
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        // Returns only after the window's procedure has handled the message, so a window of
        // another thread can block the caller.
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    // Success means the message was queued, not handled, so pointers in the parameters must
    // outlive this call. With a null handle the message goes to the calling thread's queue.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
    }

    // Styles and window data
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    // Remove, then add; the write happens only when the style changes.
    // Non-zero flags are passed to SetWindowPos so that frame changes take effect.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    LONG_PTR GetWindowLongPtr(int index) const { return ::GetWindowLongPtrA(m_hWnd, index); }
    // Returns the previous value, so 0 may be a failure or an old value of 0; clearing the last
    // error beforehand tells them apart.
    LONG_PTR SetWindowLongPtr(int index, LONG_PTR value) { return ::SetWindowLongPtrA(m_hWnd, index, value); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int id) { return static_cast<int>(SetWindowLongPtr(GWLP_ID, id)); }
    // At most maxCount - 1 characters; an empty name when the window is invalid.
    int GetClassName(LPSTR buffer, int maxCount) const;

    // Text
    int GetWindowText(LPSTR buffer, int maxCount) const;
    // The whole text, however long.
    bool GetWindowText(CString& text) const;
    // Excludes the terminating null, and may exceed the real length, so treat it as a bound for
    // the buffer.
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    BOOL SetWindowText(LPCSTR text) { return ::SetWindowTextA(m_hWnd, text); }
    UINT GetDlgItemText(int id, LPSTR buffer, int maxCount) const;
    bool GetDlgItemText(int id, CString& text) const;
    BOOL SetDlgItemText(int id, LPCSTR text) { return ::SetDlgItemTextA(m_hWnd, id, text); }
    // A signed result still comes back as UINT: the text -5 gives 4294967291 until cast to int.
    // Since 0 is also the failure result, pass translated to tell the two apart.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    BOOL SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE)
    {
        return ::SetDlgItemInt(m_hWnd, id, value, isSigned);
    }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    // The window uses the font without owning it: the caller keeps it alive while the window uses
    // it and deletes it afterwards.
    void SetFont(HFONT font, BOOL redraw = TRUE)
    {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw, 0));
    }
    HICON SetIcon(HICON icon, BOOL big = TRUE)
    {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL,
                                                   reinterpret_cast<LPARAM>(icon)));
    }

    // Relatives
    CWindow GetParent() const { return CWindow(::GetParent(m_hWnd)); }
    // Returns the previous parent. WS_CHILD and WS_POPUP are left as they were, so the caller
    // adjusts them when a window changes between child and top-level.
    CWindow SetParent(HWND parent) { return CWindow(::SetParent(m_hWnd, parent)); }
    CWindow GetWindow(UINT relation) const { return CWindow(::GetWindow(m_hWnd, relation)); }
    CWindow GetTopLevelParent() const;
    CWindow GetDlgItem(int id) const { return CWindow(::GetDlgItem(m_hWnd, id)); }
    CWindow GetNextDlgTabItem(HWND control, BOOL previous = FALSE) const
    {
        return CWindow(::GetNextDlgTabItem(m_hWnd, control, previous));
    }
    CWindow GetNextDlgGroupItem(HWND control, BOOL previous = FALSE) const
    {
        return CWindow(::GetNextDlgGroupItem(m_hWnd, control, previous));
    }
    // The point is in client coordinates. Over no child the result is this window itself, and
    // outside it null; ReflectNotification rejects both cases for the same system call.
    CWindow ChildWindowFromPointEx(POINT point, UINT flags) const
    {
        return CWindow(::ChildWindowFromPointEx(m_hWnd, point, flags));
    }
    // True for descendants at any depth, not just direct children.
    BOOL IsChild(HWND window) const { return ::IsChild(m_hWnd, window); }

    // Position and size
    BOOL GetWindowRect(LPRECT rect) const { return ::GetWindowRect(m_hWnd, rect); }
    BOOL GetClientRect(LPRECT rect) const { return ::GetClientRect(m_hWnd, rect); }
    BOOL ClientToScreen(LPPOINT point) const { return ::ClientToScreen(m_hWnd, point); }
    BOOL ClientToScreen(LPRECT rect) const;
    BOOL ScreenToClient(LPPOINT point) const { return ::ScreenToClient(m_hWnd, point); }
    BOOL ScreenToClient(LPRECT rect) const;
    // Both corners at once, so that a mirrored window keeps left <= right.
    int MapWindowPoints(HWND to, LPRECT rect) const
    {
        return ::MapWindowPoints(m_hWnd, to, reinterpret_cast<LPPOINT>(rect), 2);
    }
    int MapWindowPoints(HWND to, LPPOINT points, UINT count) const
    {
        return ::MapWindowPoints(m_hWnd, to, points, count);
    }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    // Right and bottom are exclusive: {10, 20, 110, 70} becomes position 10, 20 and size 100 x 50.
    BOOL MoveWindow(const RECT* rect, BOOL repaint = TRUE)
    {
        return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    }
    BOOL SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags)
    {
        return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
    }
    BOOL SetWindowPos(HWND after, const RECT* rect, UINT flags)
    {
        return SetWindowPos(after, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, flags);
    }
    // Sizes the window so that its client area is width x height.
    BOOL ResizeClient(int width, int height, BOOL repaint = TRUE);
    // Centres against hWndCenter, or by default against the owner (the parent
    // for a child window); within the work area when there is none or it is
    // hidden or minimised. A top-level window is kept inside the work area.
    BOOL CenterWindow(HWND hWndCenter = nullptr);
    // After success the system owns the region, so the caller must neither use nor delete it.
    int SetWindowRgn(HRGN region, BOOL redraw = TRUE) { return ::SetWindowRgn(m_hWnd, region, redraw); }
    int GetWindowRgn(HRGN region) const { return ::GetWindowRgn(m_hWnd, region); }

    // State
    BOOL ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    // The result tells whether the window was disabled before, not whether the call succeeded.
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    CWindow SetFocus() { return CWindow(::SetFocus(m_hWnd)); }
    static CWindow GetFocus() { return CWindow(::GetFocus()); }
    CWindow SetCapture() { return CWindow(::SetCapture(m_hWnd)); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
    // Turning redraw back on does not repaint what changed meanwhile; invalidate the window
    // afterwards.
    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw); }
    // An id already in use on this window replaces that timer. Without proc the ticks arrive as
    // WM_TIMER.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr)
    {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    // WM_TIMER messages already in the queue are not removed, so a handler can still see one.
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

    // Dialog items
    BOOL CheckDlgButton(int id, UINT check) { return ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    BOOL CheckRadioButton(int first, int last, int check) { return ::CheckRadioButton(m_hWnd, first, last, check); }
    // The 1 marks wParam as a control handle rather than a direction. Going through the dialog
    // manager also updates the default button, which SetFocus does not.
    BOOL GotoDlgCtrl(HWND control) { return static_cast<BOOL>(SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), 1)); }
    // TRUE means the message has been processed and must not be translated or dispatched again.
    BOOL IsDialogMessage(LPMSG msg) { return ::IsDialogMessageA(m_hWnd, msg); }
    BOOL MapDialogRect(LPRECT rect) const { return ::MapDialogRect(m_hWnd, rect); }

    // Painting
    HDC BeginPaint(LPPAINTSTRUCT paint) { return ::BeginPaint(m_hWnd, paint); }
    void EndPaint(const PAINTSTRUCT* paint) { ::EndPaint(m_hWnd, paint); }
    // Pair each successful call with ReleaseDC on the same thread.
    HDC GetDC() { return ::GetDC(m_hWnd); }
    HDC GetWindowDC() { return ::GetWindowDC(m_hWnd); }
    int ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }
    BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL InvalidateRect(const RECT* rect, BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, rect, erase); }
    BOOL InvalidateRgn(HRGN region, BOOL erase = TRUE) { return ::InvalidateRgn(m_hWnd, region, erase); }
    BOOL ValidateRect(const RECT* rect) { return ::ValidateRect(m_hWnd, rect); }
    // Paints at once, bypassing the queue, but only when the update region is not empty.
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE)
    {
        return ::RedrawWindow(m_hWnd, rect, region, flags);
    }
    // Call it before BeginPaint, which empties the update region.
    BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, rect, erase); }
};

// Window styles as a type, for the window class templates.
template <DWORD Style = 0, DWORD ExStyle = 0>
class CWinTraits {
public:
    // A non-zero style replaces the default whole instead of adding to it: WS_BORDER alone given
    // to CControlWinTraits loses WS_CHILD and WS_VISIBLE. Zero selects the default, so it cannot
    // request a window without styles there.
    static DWORD GetWndStyle(DWORD style) { return style == 0 ? Style : style; }
    static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? ExStyle : exStyle; }
};

using CNullTraits = CWinTraits<0, 0>;
using CControlWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0>;
using CFrameWinTraits = CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE>;
