#include "WindowImpl.h"

#include <cstdio>
#include <new>

#include "HandleTable.h"

namespace wtl {

// Separate names for windows and dialogs, so that a dialog subclassed as a
// window keeps both links apart.
static const char kWindowProperty[] = "Lumbra.Wtl.Window";
static const char kDialogProperty[] = "Lumbra.Wtl.Dialog";

// What the window property of a subclassed window points to. It outlives its
// object when the object goes first while someone's procedure sits on top of
// ours: the window then still reaches its previous procedure through it.
struct WindowLink {
    WindowImplCore* object;
    WNDPROC previous;
};

BOOL ImplCore::ProcessSafely(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) noexcept
{
    try {
        return ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult, 0);
    } catch (...) {
        lResult = 0;
        return FALSE;
    }
}

void ImplCore::EndAfterMessage(HWND hWnd, const MSG* outer)
{
    if (!m_windowEnded || outer)
        return;
    m_windowEnded = false;
    Handle() = nullptr;
    OnFinalMessage(hWnd);
}

ImplCore*& ImplCore::PendingWindows()
{
    static thread_local ImplCore* head = nullptr;
    return head;
}

ImplCore*& ImplCore::PendingDialogs()
{
    static thread_local ImplCore* head = nullptr;
    return head;
}

void ImplCore::PushPending(ImplCore*& head, ImplCore* object)
{
    object->m_pendingNext = head;
    head = object;
}

ImplCore* ImplCore::PopPending(ImplCore*& head)
{
    ImplCore* object = head;
    if (object) {
        head = object->m_pendingNext;
        object->m_pendingNext = nullptr;
    }
    return object;
}

// A creation that failed before its window's first message leaves its entry.
void ImplCore::RemovePending(ImplCore*& head, ImplCore* object)
{
    for (ImplCore** link = &head; *link; link = &(*link)->m_pendingNext) {
        if (*link == object) {
            *link = object->m_pendingNext;
            object->m_pendingNext = nullptr;
            return;
        }
    }
}

// Every message looks its window's object up in the process (HandleTable). The
// property is still set while a window is linked; it dies with the window, so an entry
// left by a window that ended without its last message is known as stale by its absence.
using LinkTable = HandleTable<void*>;

static LinkTable& WindowLinks()
{
    static LinkTable table;
    return table;
}

static LinkTable& DialogLinks()
{
    static LinkTable table;
    return table;
}

// Both or neither: the table entry and the window property.
static bool SetLink(LinkTable& table, HWND hWnd, const char* property, void* object)
{
    if (!::SetPropA(hWnd, property, object))
        return false;
    if (table.Set(hWnd, object))
        return true;
    ::RemovePropA(hWnd, property);
    return false;
}

static void RemoveLink(LinkTable& table, HWND hWnd, const char* property)
{
    table.Remove(hWnd);
    ::RemovePropA(hWnd, property);
}

// ---- windows ----

static WindowLink* FindLink(HWND hWnd)
{
    return static_cast<WindowLink*>(WindowLinks().Find(hWnd));
}

static bool ProcedureIs(HWND hWnd, WNDPROC proc)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(hWnd, GWLP_WNDPROC)) == proc;
}

bool WindowImplCore::Link(HWND hWnd, WNDPROC proc)
{
    if (Handle() || !::IsWindow(hWnd) || ::GetPropA(hWnd, kWindowProperty))
        return false;
    auto* link = new (std::nothrow) WindowLink{this, nullptr};
    if (!link)
        return false;
    if (!SetLink(WindowLinks(), hWnd, kWindowProperty, link)) {
        delete link;
        return false;
    }
    Handle() = hWnd;
    m_link = link;
    m_ownProc = proc;
    auto previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    if (!previous) {
        RemoveLink(WindowLinks(), hWnd, kWindowProperty);
        delete link;
        m_link = nullptr;
        Handle() = nullptr;
        return false;
    }
    link->previous = previous;
    m_superWindowProc = previous;
    return true;
}

HWND WindowImplCore::Unlink()
{
    HWND hWnd = Handle();
    if (!hWnd || !m_link || !ProcedureIs(hWnd, m_ownProc))
        return nullptr;
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superWindowProc));
    RemoveLink(WindowLinks(), hWnd, kWindowProperty);
    delete m_link;
    m_link = nullptr;
    m_superWindowProc = nullptr;
    Handle() = nullptr;
    return hWnd;
}

void WindowImplCore::Abandon()
{
    if (Unlink())
        return;
    // Someone's procedure is on top of ours: stop dispatching to this object
    // and let the link forward to the previous procedure until the window dies.
    if (m_link)
        m_link->object = nullptr;
    m_link = nullptr;
    Handle() = nullptr;
}

LRESULT WindowImplCore::DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcA(m_superWindowProc ? m_superWindowProc : ::DefWindowProcA, Handle(), uMsg, wParam, lParam);
}

LRESULT WindowImplCore::DefWindowProc()
{
    const MSG* msg = m_currentMsg;
    return msg ? DefWindowProc(msg->message, msg->wParam, msg->lParam) : 0;
}

// The window is going; our procedure comes off only when it is still on top.
static void UnlinkDestroyed(HWND hWnd, WindowLink* link, WNDPROC ownProc)
{
    if (ProcedureIs(hWnd, ownProc))
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(link->previous));
    RemoveLink(WindowLinks(), hWnd, kWindowProperty);
    delete link;
}

LRESULT CALLBACK WindowImplCore::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    WindowLink* link = FindLink(hWnd);
    if (!link)
        return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
    WindowImplCore* object = link->object;
    if (!object) {
        WNDPROC previous = link->previous;
        LRESULT result = ::CallWindowProcA(previous, hWnd, uMsg, wParam, lParam);
        if (uMsg == WM_NCDESTROY)
            UnlinkDestroyed(hWnd, link, WindowProc);
        return result;
    }

    const MSG* outer = object->m_currentMsg;
    MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
    object->m_currentMsg = &msg;
    LRESULT result = 0;
    if (!object->ProcessSafely(hWnd, uMsg, wParam, lParam, result))
        result = ::CallWindowProcA(object->m_superWindowProc, hWnd, uMsg, wParam, lParam);
    object->m_currentMsg = outer;

    if (uMsg == WM_NCDESTROY && object->m_link) {
        UnlinkDestroyed(hWnd, object->m_link, object->m_ownProc);
        object->m_link = nullptr;
        object->m_windowEnded = true;
    }
    object->EndAfterMessage(hWnd, outer);
    return result;
}

LRESULT CALLBACK WindowImplCore::StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Below the object's map lies the system's default, not this function.
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(::DefWindowProcA));
    auto* object = static_cast<WindowImplCore*>(PopPending(PendingWindows()));
    if (!object || !object->Link(hWnd, object->GetWindowProc()))
        return ::DefWindowProcA(hWnd, uMsg, wParam, lParam);
    return ::CallWindowProcA(object->m_ownProc, hWnd, uMsg, wParam, lParam);
}

static ATOM RegisterOnce(WindowClassInfo& info, HINSTANCE instance)
{
    if (info.atom)
        return info.atom;
    LPCSTR name = info.name;
    if (!name) {
        std::snprintf(info.generatedName, sizeof info.generatedName, "Lumbra.Wtl:%p", static_cast<void*>(&info));
        name = info.generatedName;
    }
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = info.style;
    wc.lpfnWndProc = WindowImplCore::StartWindowProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = info.background;
    wc.lpszClassName = name;
    info.atom = ::RegisterClassExA(&wc);
    if (!info.atom && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
        info.atom = static_cast<ATOM>(::GetClassInfoExA(instance, name, &wc));
    return info.atom;
}

HWND WindowImplCore::CreateFromClass(WindowClassInfo& info, WNDPROC proc, HWND parent, const RECT* rect,
                                     LPCSTR name, DWORD style, DWORD exStyle, UINT_PTR idOrMenu, LPVOID param)
{
    if (Handle())
        return nullptr;
    HINSTANCE instance = GetModuleInstance();
    ATOM atom = RegisterOnce(info, instance);
    if (!atom)
        return nullptr;
    m_ownProc = proc;
    RECT place = rect ? *rect : RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    int width = rect ? place.right - place.left : CW_USEDEFAULT;
    int height = rect ? place.bottom - place.top : CW_USEDEFAULT;
    // The class procedure takes this object from the stack at the window's first message.
    PushPending(PendingWindows(), this);
    HWND hWnd = ::CreateWindowExA(exStyle, MAKEINTATOM(atom), name, style, place.left, place.top, width, height,
                                  parent, reinterpret_cast<HMENU>(idOrMenu), instance, param);
    RemovePending(PendingWindows(), this);
    return hWnd;
}

// ---- dialogs ----

static DialogImplCore* FindDialog(HWND hWnd)
{
    return static_cast<DialogImplCore*>(DialogLinks().Find(hWnd));
}

// The messages whose dialog-procedure result is the answer itself; every other
// handled message answers through DWLP_MSGRESULT.
static bool AnswersDirectly(UINT uMsg)
{
    switch (uMsg) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
        return true;
    default:
        return uMsg >= WM_CTLCOLORMSGBOX && uMsg <= WM_CTLCOLORSTATIC;
    }
}

INT_PTR CALLBACK DialogImplCore::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    DialogImplCore* object = FindDialog(hWnd);
    if (!object)
        return FALSE;

    const MSG* outer = object->m_currentMsg;
    MSG msg = {hWnd, uMsg, wParam, lParam, 0, {0, 0}};
    object->m_currentMsg = &msg;
    LRESULT result = 0;
    BOOL handled = object->ProcessSafely(hWnd, uMsg, wParam, lParam, result);
    object->m_currentMsg = outer;

    INT_PTR answer = FALSE;
    if (handled) {
        if (AnswersDirectly(uMsg)) {
            answer = static_cast<INT_PTR>(result);
        } else {
            // Reading is served in the process, writing is a server round trip: most
            // answers are the value the slot holds already.
            if (::GetWindowLongPtrA(hWnd, DWLP_MSGRESULT) != result)
                ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, result);
            answer = TRUE;
        }
    }
    if (uMsg == WM_NCDESTROY) {
        RemoveLink(DialogLinks(), hWnd, kDialogProperty);
        object->m_windowEnded = true;
    }
    object->EndAfterMessage(hWnd, outer);
    return answer;
}

INT_PTR CALLBACK DialogImplCore::StartDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* object = static_cast<DialogImplCore*>(PopPending(PendingDialogs()));
    if (!object)
        return FALSE;
    // A new dialog: whatever the table held for this handle was left by a window gone before.
    if (!SetLink(DialogLinks(), hWnd, kDialogProperty, object)) {
        ::SetWindowLongPtrA(hWnd, DWLP_DLGPROC, 0);
        return FALSE;
    }
    object->Handle() = hWnd;
    DLGPROC proc = object->GetDialogProc();
    ::SetWindowLongPtrA(hWnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    return proc(hWnd, uMsg, wParam, lParam);
}

INT_PTR DialogImplCore::RunModal(LPCSTR templateName, HWND parent, LPARAM initParam)
{
    if (Handle()) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    PushPending(PendingDialogs(), this);
    INT_PTR result = ::DialogBoxParamA(GetResourceInstance(), templateName, parent, StartDialogProc, initParam);
    RemovePending(PendingDialogs(), this);
    return result;
}

HWND DialogImplCore::CreateModeless(LPCSTR templateName, HWND parent, LPARAM initParam)
{
    if (Handle()) {
        ::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    PushPending(PendingDialogs(), this);
    HWND hWnd = ::CreateDialogParamA(GetResourceInstance(), templateName, parent, StartDialogProc, initParam);
    RemovePending(PendingDialogs(), this);
    return hWnd;
}

// The object goes first: its dialog answers nothing more to it.
void DialogImplCore::Abandon()
{
    HWND hWnd = Handle();
    if (FindDialog(hWnd) == this)
        RemoveLink(DialogLinks(), hWnd, kDialogProperty);
    Handle() = nullptr;
}

// ---- reflection ----

// The control a notification came from, or null when the message is none:
// commands, notifications, the owner-draw messages, scroll and colour
// requests, and parent notifications; nothing else is reflected.
static HWND NotifyingControl(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_COMMAND:
        return reinterpret_cast<HWND>(lParam);
    case WM_NOTIFY:
        return lParam ? reinterpret_cast<LPNMHDR>(lParam)->hwndFrom : nullptr;
    case WM_PARENTNOTIFY:
        switch (LOWORD(wParam)) {
        case WM_CREATE:
        case WM_DESTROY:
            return reinterpret_cast<HWND>(lParam);
        case WM_LBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_XBUTTONDOWN: {
            // A click names no control, only the point: the child under it passed the notification up.
            POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            return ::ChildWindowFromPointEx(hWnd, point, CWP_SKIPINVISIBLE);
        }
        default:
            return ::GetDlgItem(hWnd, HIWORD(wParam));
        }
    // wParam 0 is a menu's, not a control's.
    case WM_DRAWITEM:
        return wParam && lParam ? reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_MEASUREITEM:
        return wParam && lParam ? ::GetDlgItem(hWnd, reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID) : nullptr;
    case WM_COMPAREITEM:
        return wParam && lParam ? reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_DELETEITEM:
        return wParam && lParam ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    default:
        return nullptr;
    }
}

LRESULT ReflectNotification(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    HWND control = NotifyingControl(hWnd, uMsg, wParam, lParam);
    if (!control || control == hWnd || !::IsWindow(control)) {
        bHandled = FALSE;
        return 1;
    }
    return ::SendMessageA(control, OCM__BASE + uMsg, wParam, lParam);
}

BOOL DefaultReflection(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    switch (uMsg) {
    case OCM_COMMAND:
    case OCM_NOTIFY:
    case OCM_PARENTNOTIFY:
    case OCM_DRAWITEM:
    case OCM_MEASUREITEM:
    case OCM_COMPAREITEM:
    case OCM_DELETEITEM:
    case OCM_HSCROLL:
    case OCM_VSCROLL:
    case OCM_CTLCOLORBTN:
    case OCM_CTLCOLORDLG:
    case OCM_CTLCOLOREDIT:
    case OCM_CTLCOLORLISTBOX:
    case OCM_CTLCOLORMSGBOX:
    case OCM_CTLCOLORSCROLLBAR:
    case OCM_CTLCOLORSTATIC:
        lResult = ::DefWindowProcA(hWnd, uMsg - OCM__BASE, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace wtl
