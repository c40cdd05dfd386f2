/*
 * Checks which window GetParentForMB picks and what it logs: a live progress window first, then a
 * live main window, then the owner passed in, then the foreground window. The fixture creates
 * three real windows, and each test publishes the ones it needs through the global pointers before
 * calling.
 */
#include <gtest/gtest.h>

#include "../common/LogCapture.h"
#include "ModuleGlobals.h"
#include "Window.h"

namespace
{
HWND MakeWindow(const char* title)
{
    HWND hwnd = CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    return hwnd;
}

class ParentForMB : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.m_hWnd = MakeWindow("Main window");
        progress.m_hWnd = MakeWindow("Progress");
        owner = MakeWindow("Owner");
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(main.IsWindow() && progress.IsWindow() && IsWindow(owner));
    }
    void TearDown() override
    {
        // The pointers are global and refer to members of this fixture, so they would dangle into
        // the next test if left set.
        MainWindowPtr() = nullptr;
        ProgressWindowPtr() = nullptr;
        for (HWND hwnd : {main.m_hWnd, progress.m_hWnd, owner})
            if (IsWindow(hwnd))
                DestroyWindow(hwnd);
    }

    CWindow main;
    CWindow progress;
    HWND owner = nullptr;
    LogCapture log;
};

TEST_F(ParentForMB, ProgressWindowWinsOverEverything)
{
    MainWindowPtr() = &main;
    ProgressWindowPtr() = &progress;
    EXPECT_EQ(GetParentForMB(owner), progress.m_hWnd);
    EXPECT_EQ(log.Count("GetParentForMB: ProgressDialog - "), 1u);
    // The progress window's title is not logged: its line is the only one.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(ParentForMB, MainWindowIgnoresTheOwner)
{
    MainWindowPtr() = &main;
    EXPECT_EQ(GetParentForMB(owner), main.m_hWnd);
    EXPECT_EQ(log.Count("GetParentForMB: MainFrame - "), 1u);
    EXPECT_EQ(log.Count("GetParentForMB: Main window"), 1u);
}

TEST_F(ParentForMB, DeadWindowsAreSkipped)
{
    MainWindowPtr() = &main;
    ProgressWindowPtr() = &progress;
    // Only the windows go: both pointers stay set and m_hWnd keeps its old value, so a null check
    // alone would not skip them.
    DestroyWindow(progress.m_hWnd);
    DestroyWindow(main.m_hWnd);
    EXPECT_EQ(GetParentForMB(owner), owner);
    EXPECT_EQ(log.Count("GetParentForMB: external - "), 1u);
    EXPECT_EQ(log.Count("GetParentForMB: Owner"), 1u);
}

TEST_F(ParentForMB, WithoutOwnerTheForegroundWindow)
{
    ASSERT_TRUE(SetForegroundWindow(owner));
    ASSERT_EQ(GetForegroundWindow(), owner);
    EXPECT_EQ(GetParentForMB(nullptr), owner);
    EXPECT_EQ(log.Count("GetParentForMB: foreground wnd - "), 1u);
}

TEST_F(ParentForMB, UntitledParentIsLoggedAsNoTitle)
{
    SetWindowTextA(owner, "");
    EXPECT_EQ(GetParentForMB(owner), owner);
    EXPECT_EQ(log.Count("GetParentForMB: <no title>"), 1u);
}
} // namespace
