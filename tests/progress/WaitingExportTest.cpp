// The waiting window as a host gets it from the export.
#include <windows.h>

#include <gtest/gtest.h>

#include "ProgressExports.h"
#include "WaitingDlg.h"

#include "../common/HolderWindow.h"
#include "../common/UiInput.h"

namespace
{

HWND WindowOf(IWaitingMessageDlg* wait)
{
    return static_cast<CWaitingDlg*>(wait)->m_hWnd;
}

TEST(WaitingExport, ObjectWithoutWindowThenOneWindowOverAnEnabledOwner)
{
    const HWND owner = CreateHolderWindow(WS_POPUP | WS_VISIBLE, 0, 500, 300);
    IWaitingMessageDlg* wait = CreateWaitingMessageDlg(owner, "Warming up");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(WindowOf(wait), nullptr);
    EXPECT_EQ(wait->Show(false), FALSE);

    EXPECT_EQ(wait->Show(true), FALSE);
    const HWND window = WindowOf(wait);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(owner));
    char caption[32] = {};
    GetWindowTextA(window, caption, sizeof caption);
    EXPECT_STREQ(caption, "Warming up");

    // Nothing in it reacts: Esc, Enter and close leave it where it is.
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    uitest::PumpFor(30);
    EXPECT_TRUE(IsWindowVisible(window));

    // Unlike the progress window it is not single: a second object has its own window.
    IWaitingMessageDlg* other = CreateWaitingMessageDlg(owner, "");
    ASSERT_NE(other, nullptr);
    other->Show(true);
    EXPECT_NE(WindowOf(other), window);
    EXPECT_TRUE(IsWindow(window));
    other->Destroy();

    wait->Destroy();
    EXPECT_FALSE(IsWindow(window));
    DestroyWindow(owner);
}

TEST(WaitingExport, NullCaptionIsAnEmptyCaption)
{
    IWaitingMessageDlg* wait = CreateWaitingMessageDlg(nullptr, nullptr);
    ASSERT_NE(wait, nullptr);
    wait->Show(true);
    char caption[16] = "x";
    GetWindowTextA(WindowOf(wait), caption, sizeof caption);
    EXPECT_STREQ(caption, "");
    wait->Destroy();
}

} // namespace
