#pragma once
// What the settings-page tests share: the simulated scanner as the host, the settings model
// with the paper and scan-data managers as the main window sets them up, a visible holder
// window (the page accordion's place) and input helpers that act as a user would.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DSCallbackHandler.h"
#include "PaperMngr.h"
#include "ParametersMngr.h"
#include "ScanMngr.h"
#include "SimScanner.h"

#include "../common/HolderWindow.h"
#include "../common/LogCapture.h"
#include "../common/UiInput.h"

namespace pagetest {

inline std::string TextOf(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

inline int SpinPos(HWND spin)
{
    return static_cast<short>(LOWORD(::SendMessageA(spin, UDM_GETPOS, 0, 0)));
}

// The item data of every row of a combo box, in order.
inline std::vector<uint32_t> ItemData(HWND combo)
{
    std::vector<uint32_t> data;
    const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        data.push_back(static_cast<uint32_t>(::SendMessageA(combo, CB_GETITEMDATA, i, 0)));
    return data;
}

inline std::string ItemText(HWND combo, int index)
{
    char text[256] = {};
    if (::SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof text))
        ::SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

inline uint32_t SelectedData(HWND combo)
{
    const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(::SendMessageA(combo, CB_GETITEMDATA, index, 0));
}

// The user picks the row with this data: the list selects it and tells its parent, as it
// does when the user chooses in the dropped list. False when no row has the data.
inline bool Choose(HWND combo, uint32_t data)
{
    const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (static_cast<uint32_t>(::SendMessageA(combo, CB_GETITEMDATA, i, 0)) != data)
            continue;
        ::SendMessageA(combo, CB_SETCURSEL, i, 0);
        ::SendMessageA(::GetParent(combo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo));
        return true;
    }
    return false;
}

// The user clicks into the edit, replaces its text key by key and, with leave, moves the
// focus on (EN_KILLFOCUS).
inline void Type(HWND edit, const std::string& text, bool leave = true)
{
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    for (char c : text)
        ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    if (leave)
        ::SetFocus(::GetParent(edit));
}

// A real click at a screen point.
inline void ClickAt(POINT point)
{
    ::SetCursorPos(point.x, point.y);
    uitest::MouseInput(point, MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(30);
    uitest::MouseInput(point, MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(60);
}

// A real click on the upper or lower half of an up-down control.
inline void ClickSpin(HWND spin, bool upper)
{
    RECT client = {};
    ::GetClientRect(spin, &client);
    POINT point = {(client.right - client.left) / 2, upper ? 2 : client.bottom - 3};
    ::ClientToScreen(spin, &point);
    ClickAt(point);
}

// A real click near the left end of a window (a radio button's or check box's box, a button).
inline void Click(HWND window)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    ClickAt(POINT{rect.left + 6, (rect.top + rect.bottom) / 2});
}

// The window's place in its parent's client, in pixels.
inline RECT InParent(HWND window)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Host and managers as the main window has them when it creates its pages. The host is
// set up in each test before OpenPage, which creates the page and sends the spAll that
// the favorites manager's attachment causes.
template <class TPage>
class PageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&init);
        scanner.areaLimits = {{1200, 1200}, {10200, 16800}, {600, 600}, {10200, 14040}};
        scanner.flags[ptAdfLoaded] = 0;
        scanner.flags[ptRightAligned] = 0;
        holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 400, 700);
        ASSERT_NE(holder, nullptr);
    }
    void TearDown() override
    {
        if (page && page->m_hWnd)
            page->DestroyWindow();
        page.reset();
        if (holder)
            ::DestroyWindow(holder);
        if (CScanMngr::instance())
            CScanMngr::destroy();
        if (CPaperMngr* papers = CPaperMngr::instance())
            papers->destroy();
        CParametersMngr::destroy();
        CDSCallbackHandler::resetInstance();
    }

    // withHost false leaves the module without a callback; refreshed false leaves out the
    // favorites' spAll, as the page stands between its creation and that broadcast.
    void OpenPage(bool withHost = true, bool refreshed = true)
    {
        if (withHost)
            CDSCallbackHandler::setInstance(&scanner);
        model = CParametersMngr::create();
        model->loadParameters();
        if (CPaperMngr* papers = CPaperMngr::create())
            papers->attach();
        if (CScanMngr* scan = CScanMngr::create())
            scan->attach(75);
        page = std::make_unique<TPage>();
        ASSERT_NE(page->Create(holder), nullptr);
        ::ShowWindow(page->m_hWnd, SW_SHOW);
        if (refreshed)
            model->notifyAll();
        uitest::PumpFor(20);
    }

    HWND Item(int id) const { return ::GetDlgItem(page->m_hWnd, id); }

    // A dialog-unit rectangle of the page in pixels.
    RECT Dlu(int left, int top, int right, int bottom) const
    {
        RECT rect = {left, top, right, bottom};
        ::MapDialogRect(page->m_hWnd, &rect);
        return rect;
    }

    CSimScanner scanner;
    CParametersMngr* model = nullptr;
    HWND holder = nullptr;
    std::unique_ptr<TPage> page;
};

} // namespace pagetest
