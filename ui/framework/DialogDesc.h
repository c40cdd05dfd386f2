#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <new>

#include "CString.h"
#include "IDialogDescSupport.h"
#include "MessageMap.h"
#include "ModuleInstance.h"
#include "ToolRelay.h"

namespace framework
{
// Holds a TOOLINFOA of the size the tooltip expects on this platform (72 bytes on x64).
inline TOOLINFOA MakeToolInfo(UINT flags, HWND hwnd, UINT_PTR id)
{
    TOOLINFOA info = {};
    info.cbSize = sizeof(info);
    info.uFlags = flags;
    info.hwnd = hwnd;
    info.uId = id;
    info.hinst = wtl::GetModuleInstance();
    return info;
}
} // namespace framework

// The dialog's side of the descriptions: its tooltip window with one tool per control that
// has a tooltip, and one help topic per control. T is the dialog class (its m_hWnd, IDD and
// GetCurrentMessage are used). Chained behind the dialog's own map entries: mouse messages
// are relayed to the tooltip and stay unhandled.
template <class T>
class CDialogDesc : public IDialogDescSupport
{
public:
    static constexpr int kTopicSize = 256;
    static constexpr int kMaxTipWidth = 300;

    CDialogDesc(UINT tooltipStyle, UINT toolFlags) : m_tooltipStyle(tooltipStyle), m_toolFlags(toolFlags | TTF_SUBCLASS)
    {
    }
    ~CDialogDesc()
    {
        for (int i = 0; i < m_topics.GetSize(); ++i)
            delete[] m_topics.GetValueAt(i);
        m_topics.RemoveAll();
    }
    CDialogDesc(const CDialogDesc&) = delete;
    CDialogDesc& operator=(const CDialogDesc&) = delete;

    BEGIN_MSG_MAP_EX(CDialogDesc)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, 0x20D, OnMouseMessage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    END_MSG_MAP()

    HWND GetToolTipWindow() const { return m_tooltip; }

    // The tooltip window, with the dialog itself as its first tool so that the tooltip
    // watches the dialog's mouse messages (the rectangle tools of static controls live on it).
    // A dialog inside the window of another (a settings page) uses the tooltip of its
    // top-level dialog: each tooltip is a native top-level window under Wine, costly to make,
    // and the tools of the two dialogs are keyed apart by their own windows.
    void CreateToolTip()
    {
        HWND dialog = static_cast<T*>(this)->m_hWnd;
        m_tooltip = SharedToolTipFor(dialog);
        m_sharedTooltip = m_tooltip != nullptr;
        if (m_tooltip == nullptr) {
            m_tooltip = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, m_tooltipStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, wtl::GetModuleInstance(),
                                          nullptr);
            if (m_tooltip == nullptr)
                return;
            if ((::GetWindowLongPtrA(dialog, GWL_STYLE) & WS_CHILD) == 0)
                ::SetPropA(dialog, kSharedToolTipProperty, m_tooltip);
        }
        TOOLINFOA info =
            framework::MakeToolInfo(m_toolFlags | TTF_IDISHWND, ::GetParent(dialog), reinterpret_cast<UINT_PTR>(dialog));
        // The module has no string table: the tool shows nothing, it only makes the tooltip watch.
        info.lpszText = MAKEINTRESOURCEA(T::IDD);
        AddTool(info);
        ::SendMessageA(m_tooltip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
        ::SendMessageA(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    }

    void SetDescriptorName(const char* name) override { m_descriptorName = name != nullptr ? name : ""; }
    const char* GetDescriptorName() override { return m_descriptorName.GetString(); }

    bool SetToolTip(HWND control, const char* text, bool update) override
    {
        TOOLINFOA info = ToolOf(control);
        if (text == nullptr || text[0] == '\0') {
            SendToTooltip(TTM_DELTOOLA, &info);
            return false;
        }
        info.lpszText = const_cast<char*>(text);
        if (update) {
            TOOLINFOA found = ToolOf(control);
            if (m_tooltip != nullptr && SendToTooltip(TTM_GETTOOLINFOA, &found)) {
                SendToTooltip(TTM_UPDATETIPTEXTA, &info);
                return true;
            }
        }
        if ((info.uFlags & TTF_IDISHWND) == 0) {
            ::GetWindowRect(control, &info.rect);
            ::MapWindowPoints(nullptr, info.hwnd, reinterpret_cast<POINT*>(&info.rect), 2);
        }
        AddTool(info);
        return true;
    }

    bool SetTopic(HWND control, const char* text) override
    {
        if (text == nullptr)
            text = "";
        char* buffer = m_topics.Lookup(control);
        const bool added = buffer == nullptr;
        if (added) {
            buffer = new (std::nothrow) char[kTopicSize];
            if (buffer == nullptr)
                return false;
        }
        std::strncpy(buffer, text, kTopicSize - 1);
        buffer[kTopicSize - 1] = '\0';
        if (added) {
            try {
                m_topics.Add(control, buffer);
            } catch (const std::bad_alloc&) {
                delete[] buffer;
                return false;
            }
        }
        return true;
    }
    const char* GetTopic(HWND control) override { return m_topics.Lookup(control); }
    const char* FindTopic(HWND control) override { return GetTopic(control); }

protected:
    LRESULT OnMouseMessage(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        const MSG* message = static_cast<T*>(this)->GetCurrentMessage();
        if (m_tooltip != nullptr && ::IsWindow(m_tooltip) && message != nullptr)
            ::SendMessageA(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        CreateToolTip();
        bHandled = FALSE;
        return 1;
    }
    // A tooltip of its own goes with the dialog; in a shared one the dialog's tools go
    // with it, so the tooltip keeps no tool of a window that is no more.
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        if (m_sharedTooltip && m_tooltip != nullptr && ::IsWindow(m_tooltip)) {
            const auto dialog = static_cast<T*>(this)->m_hWnd;
            for (int i = static_cast<int>(::SendMessageA(m_tooltip, TTM_GETTOOLCOUNT, 0, 0)) - 1; i >= 0; --i) {
                char text[INFOTIPSIZE] = {};
                TOOLINFOA info = framework::MakeToolInfo(0, nullptr, 0);
                info.lpszText = text;
                if (::SendMessageA(m_tooltip, TTM_ENUMTOOLSA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info)) &&
                    (info.hwnd == dialog || info.uId == reinterpret_cast<UINT_PTR>(dialog)))
                    ::SendMessageA(m_tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
            }
        }
        if (m_sharedTooltip)
            m_tooltip = nullptr;
        m_sharedTooltip = false;
        bHandled = FALSE;
        return 0;
    }

private:
    // On a top-level dialog: its tooltip, which the dialogs inside its window share.
    static constexpr char kSharedToolTipProperty[] = "Lumbra.Form.ToolTip";

    // The tooltip of the top-level dialog that `dialog` lies inside, when it has one of the
    // same style; null for a top-level dialog.
    HWND SharedToolTipFor(HWND dialog) const
    {
        if ((::GetWindowLongPtrA(dialog, GWL_STYLE) & WS_CHILD) == 0)
            return nullptr;
        HWND root = ::GetAncestor(dialog, GA_ROOT);
        if (root == nullptr || root == dialog)
            return nullptr;
        HWND tooltip = static_cast<HWND>(::GetPropA(root, kSharedToolTipProperty));
        if (tooltip == nullptr || !::IsWindow(tooltip) ||
            (static_cast<UINT>(::GetWindowLongPtrA(tooltip, GWL_STYLE)) & m_tooltipStyle) != m_tooltipStyle)
            return nullptr;
        return tooltip;
    }

    // A static control with an identifier is a rectangle of its parent (statics take no
    // mouse input of their own); everything else is a window tool.
    TOOLINFOA ToolOf(HWND control) const
    {
        char className[256] = {};
        ::GetClassNameA(control, className, sizeof(className));
        HWND parent = ::GetParent(control);
        const int id = ::GetDlgCtrlID(control);
        if (lstrcmpiA(className, "STATIC") == 0 && id != 0)
            return framework::MakeToolInfo(m_toolFlags, parent, static_cast<UINT_PTR>(id));
        return framework::MakeToolInfo(m_toolFlags | TTF_IDISHWND, parent, reinterpret_cast<UINT_PTR>(control));
    }
    // A tool that asks to watch its window's mouse messages (TTF_SUBCLASS) gets our relay
    // in front of that window instead of the tooltip's own subclass, which costs a window
    // property lookup, a server round trip under Wine, on every message the window gets.
    // The tooltip sees the same messages.
    void AddTool(TOOLINFOA info)
    {
        const bool watch = (info.uFlags & TTF_SUBCLASS) != 0;
        info.uFlags &= ~static_cast<UINT>(TTF_SUBCLASS);
        if (SendToTooltip(TTM_ADDTOOLA, &info) && watch)
            framework::RelayMouseToToolTip(
                (info.uFlags & TTF_IDISHWND) != 0 ? reinterpret_cast<HWND>(info.uId) : info.hwnd, m_tooltip);
    }
    LRESULT SendToTooltip(UINT message, TOOLINFOA* info)
    {
        return m_tooltip != nullptr ? ::SendMessageA(m_tooltip, message, 0, reinterpret_cast<LPARAM>(info)) : 0;
    }

    HWND m_tooltip = nullptr;
    bool m_sharedTooltip = false;
    UINT m_tooltipStyle;
    UINT m_toolFlags;
    CSimpleMap<HWND, char*> m_topics;
    CString m_descriptorName;
};
