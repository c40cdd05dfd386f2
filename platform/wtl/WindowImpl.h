#pragma once
// Window and dialog implementation classes: an object whose message map is the
// window procedure of one window.
//
// The link from a window to its object is an entry of an in-process table,
// with a window property beside it, set when the object takes the window over
// (no code thunks); messages read only the table. Objects created while another
// window or dialog is being created (a child dialog made in a parent's
// WM_INITDIALOG) are matched to their windows by a per-thread stack of
// pending creations.
//
// Teardown order at WM_NCDESTROY: the map and the previous procedure see the
// message; then the previous procedure is put back, but only while the
// window's procedure is still ours (tooltips and the common controls subclass
// on top of us); then the link goes; last, after the outermost message of
// the window has returned, m_hWnd is cleared and OnFinalMessage runs, so a
// handler that destroys its own window never returns into a deleted object.

#include "MessageMap.h"
#include "ModuleInstance.h"
#include "Window.h"

#include <windows.h>

namespace wtl {

// What windows and dialogs share: the message being processed and the end of the window.
class ImplCore : public CMessageMap {
public:
    ImplCore(const ImplCore&) = delete;
    ImplCore& operator=(const ImplCore&) = delete;

    // The message being processed, or null outside a message; nested messages
    // save and restore it.
    const MSG* GetCurrentMessage() const { return m_currentMsg; }
    // After the window's last message; the object may delete itself here.
    virtual void OnFinalMessage(HWND /*hWnd*/) {}

protected:
    ImplCore() = default;
    ~ImplCore() = default;

    virtual HWND& Handle() = 0;

    // The map for one message; an exception never leaves a window procedure,
    // it turns the message into an unhandled one.
    BOOL ProcessSafely(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) noexcept;
    // Called when WM_NCDESTROY has been processed; ends the object's window
    // now or when the outermost message returns.
    void EndAfterMessage(HWND hWnd, const MSG* outer);

    // Pending creations of this thread, newest first; one stack for windows, one for dialogs.
    static void PushPending(ImplCore*& head, ImplCore* object);
    static ImplCore* PopPending(ImplCore*& head);
    static void RemovePending(ImplCore*& head, ImplCore* object);
    static ImplCore*& PendingWindows();
    static ImplCore*& PendingDialogs();

    const MSG* m_currentMsg = nullptr;
    bool m_windowEnded = false;
    ImplCore* m_pendingNext = nullptr;

};

// A window class of our own, registered once per process on first use.
struct WindowClassInfo {
    LPCSTR name; // null: a name is made from this record's address
    UINT style;
    HBRUSH background;
    ATOM atom;
    char generatedName[40];
};

class WindowImplCore : public ImplCore {
public:
    // The previous window procedure with a message of our own choosing.
    LRESULT DefWindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The previous window procedure with the message being processed; 0 outside a message.
    LRESULT DefWindowProc();

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The procedure this object installs; a class may supply its own.
    virtual WNDPROC GetWindowProc() { return WindowProc; }
    // The class procedure of our own window classes.
    static LRESULT CALLBACK StartWindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

protected:
    WindowImplCore() = default;
    ~WindowImplCore() = default;

    // Takes over an existing window with procedure `proc`. Fails when this
    // object already has a window, the window is invalid or another object
    // of the layer already owns it.
    bool Link(HWND hWnd, WNDPROC proc);
    // Gives the window back; fails (and changes nothing) when another
    // procedure has been put on top of ours since.
    HWND Unlink();
    // The object is going away while its window lives on.
    void Abandon();
    HWND CreateFromClass(WindowClassInfo& info, WNDPROC proc, HWND parent, const RECT* rect, LPCSTR name,
                         DWORD style, DWORD exStyle, UINT_PTR idOrMenu, LPVOID param);

    WNDPROC m_superWindowProc = nullptr;
    WNDPROC m_ownProc = nullptr;
    struct WindowLink* m_link = nullptr;
};

class DialogImplCore : public ImplCore {
public:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Dialogs have no procedure below their map: unhandled messages go to
    // the dialog manager when the dialog procedure returns.
    LRESULT DefWindowProc() { return 0; }
    LRESULT DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }
    virtual DLGPROC GetDialogProc() { return DialogProc; }

protected:
    DialogImplCore() = default;
    ~DialogImplCore() = default;

    INT_PTR RunModal(LPCSTR templateName, HWND parent, LPARAM initParam);
    HWND CreateModeless(LPCSTR templateName, HWND parent, LPARAM initParam);
    void Abandon();

    static INT_PTR CALLBACK StartDialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};

// The handle of TBase joined to a core: what window and dialog objects share.
template <class TBase, class Core>
class ImplOver : public TBase, public Core {
public:
    using Core::DefWindowProc;

    virtual ~ImplOver()
    {
        if (this->m_hWnd)
            this->Abandon();
    }

    // The window's end clears m_hWnd and may delete this object (OnFinalMessage),
    // inside ::DestroyWindow when called from outside the window's messages:
    // nothing here touches the object once the call is made.
    BOOL DestroyWindow() { return ::DestroyWindow(this->m_hWnd); }

protected:
    HWND& Handle() override { return this->m_hWnd; }
};

} // namespace wtl

// A window procedure made of a message map, over the operations of TBase
// (CWindow or one of the control wrappers).
template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public wtl::ImplOver<TBase, wtl::WindowImplCore> {
public:
    // Subclasses hWnd: its messages go through this object's map first.
    BOOL SubclassWindow(HWND hWnd) { return this->Link(hWnd, this->GetWindowProc()) ? TRUE : FALSE; }
    // Null (and the window stays ours) when another procedure sits on top of ours.
    HWND UnsubclassWindow() { return this->Unlink(); }

    static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
    static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }
};

#define DECLARE_WND_CLASS(className)                                                                                \
    static wtl::WindowClassInfo& GetWndClassInfo()                                                                  \
    {                                                                                                               \
        static wtl::WindowClassInfo info = {className, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,                        \
                                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), 0, {}};                     \
        return info;                                                                                                \
    }

#define DECLARE_WND_CLASS_EX(className, classStyle, backgroundColor)                                                \
    static wtl::WindowClassInfo& GetWndClassInfo()                                                                  \
    {                                                                                                               \
        static wtl::WindowClassInfo info = {className, classStyle,                                                  \
                                            reinterpret_cast<HBRUSH>((backgroundColor) + 1), 0, {}};                \
        return info;                                                                                                \
    }

// A window of a class of our own (T::GetWndClassInfo), or a subclassed one.
template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
public:
    DECLARE_WND_CLASS(nullptr)

    HWND Create(HWND parent, const RECT* rect = nullptr, LPCSTR windowName = nullptr, DWORD style = 0,
                DWORD exStyle = 0, UINT_PTR idOrMenu = 0, LPVOID createParam = nullptr)
    {
        return this->CreateFromClass(T::GetWndClassInfo(), this->GetWindowProc(), parent, rect, windowName,
                                     T::GetWndStyle(style), T::GetWndExStyle(exStyle), idOrMenu, createParam);
    }
};

// A dialog procedure made of a message map.
template <class TBase = CWindow>
class CDialogImplBaseT : public wtl::ImplOver<TBase, wtl::DialogImplCore> {};

// A dialog from template T::IDD of the resource instance.
template <class T, class TBase = CWindow>
class CDialogImpl : public CDialogImplBaseT<TBase> {
public:
    // What DialogBoxParamA returns: the EndDialog value, -1 when the dialog
    // cannot be created, 0 for an invalid parent.
    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM initParam = 0)
    {
        return this->RunModal(MAKEINTRESOURCEA(T::IDD), parent, initParam);
    }
    HWND Create(HWND parent, LPARAM initParam = 0)
    {
        return this->CreateModeless(MAKEINTRESOURCEA(T::IDD), parent, initParam);
    }
    BOOL EndDialog(int result) { return ::EndDialog(this->m_hWnd, result); }
};
