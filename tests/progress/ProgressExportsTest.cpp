// The progress exports as a host drives them: results before, during and after the window,
// its texts, bars and buttons, and the host's callbacks, also one that ends the window.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ModuleGlobals.h"
#include "ProgressDialog.h"
#include "ProgressExports.h"

#include "../common/HolderWindow.h"
#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"

namespace
{

// The exports take plain function pointers, which cannot carry a test object, so the calls are
// counted in globals that SetUp puts back to 0.
int g_cancels = 0;
int g_starts = 0;
void CountCancel() { ++g_cancels; }
void CountStart() { ++g_starts; }
// The host's answer to Cancel that ends the window at once, from inside the callback.
void DestroyFromCancel()
{
    // Counted before the window goes, so a test sees the call whatever happens afterwards.
    ++g_cancels;
    EXPECT_EQ(DestroyProgress(), 1);
    // Still inside the callback, the module already has to answer as if there were no window.
    EXPECT_EQ(SetProgress(0, 1), 0);
}

std::string TextOf(HWND window)
{
    // The buffer is longer than the 255 characters a line is expected to keep, so a cut text was
    // cut by the dialog and not by this read.
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

RECT ScreenRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

void ClickCentre(HWND window)
{
    // The rectangle is read anew for every click, because showing or hiding Start moves the Cancel
    // button.
    const RECT rect = ScreenRect(window);
    const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    SetCursorPos(centre.x, centre.y);
    uitest::MouseInput(centre);
    uitest::PumpFor(30);
    uitest::MouseInput(centre, MOUSEEVENTF_LEFTDOWN);
    // The pauses let the button handle the press before the release arrives, and the release
    // before the caller looks at the result.
    uitest::PumpFor(30);
    uitest::MouseInput(centre, MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(60);
    // The pointer is parked in the corner so that it does not rest on a button during the checks
    // that follow.
    SetCursorPos(0, 0);
}

class ProgressExports : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The progress bar class has to be registered before a dialog with such controls can be
        // created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        const std::string folder = scratch_language::Folder("progress-exports");
        const std::string dat = folder + "\\LUMBRA.DAT";
        // Binary mode keeps the line ends as written; text mode would turn each \r\n into \r\r\n.
        std::ofstream out(dat, std::ios::binary | std::ios::trunc);
        // The Error text holds placeholders that a single number cannot fill. One of the text
        // cases uses it to see that such a format is shown unformatted.
        out << "[Common]\r\nMirrorLayout=0\r\n"
               "[Progress Dialog]\r\nCaption=Transfer\r\nFormat=%d percent\r\nStart=Start\r\nCancel=Cancel\r\n"
               "[StringIdentifier]\r\nScanning=Scanning page %d...\r\nReading=Reading the image...\r\n"
               "Error=%s%n\r\n";
        // Closing writes out what is still buffered, so the loader finds the complete file.
        out.close();
        ASSERT_TRUE(scratch_language::Load(dat, folder));
    }
    static void TearDownTestSuite() { GetLocalizationMngr().Clear(); }

    void SetUp() override
    {
        g_cancels = 0;
        g_starts = 0;
        // The owner is a visible window, so that it can be disabled by the dialog and become
        // active again afterwards.
        m_owner = CreateHolderWindow(WS_POPUP | WS_VISIBLE, 0, 600, 400);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override
    {
        // This answers 1 even without a window, so it can run after every test, whether or not the
        // test closed its own.
        DestroyProgress();
        uitest::PumpFor(30);
        // A window ended from inside a callback leaves its object for later. After the pumping
        // none may be left over for the next test.
        EXPECT_TRUE(CProgressDialog::endRetired());
        DestroyWindow(m_owner);
    }

    // The two bars get different ranges, 0 to 100 and 10 to 60, so a mix-up between them shows in
    // the numbers.
    HWND Open(void (*onCancel)() = CountCancel, void (*onStart)() = CountStart)
    {
        return CreateProgress(m_owner, 0, 100, 10, 60, onCancel, onStart);
    }

    HWND m_owner = nullptr;
};

TEST_F(ProgressExports, WithoutWindowEveryExportGivesItsNoWindowAnswer)
{
    EXPECT_EQ(SetProgress(0, 5), 0);
    // SetText gives 0 with a window too, so here the value mainly shows that the call gets by
    // without one.
    EXPECT_EQ(SetText(0, 0, reinterpret_cast<intptr_t>("x")), 0);
    EXPECT_EQ(ShowStartButton(), 0);
    EXPECT_EQ(HideStartButton(), 0);
    EXPECT_EQ(DestroyProgress(), 1);
    // Destroying twice is allowed and gives the same answer, so a host need not keep track.
    EXPECT_EQ(DestroyProgress(), 1);
    EXPECT_EQ(ProgressWindowPtr(), nullptr);
}

TEST_F(ProgressExports, CreateOpensOneWindowOverTheDisabledOwner)
{
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(m_owner));
    // For a popup window GetParent gives the owner, so this checks ownership and not a child
    // relation.
    EXPECT_EQ(GetParent(window), m_owner);
    EXPECT_EQ(GetParentForMB(nullptr), window);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, CProgressDialog::kStart)));
    EXPECT_EQ(TextOf(window), "Transfer");

    PBRANGE range = {};
    // The limits come back through the structure; the return value holds just one of them and is
    // not used.
    SendDlgItemMessageA(window, CProgressDialog::kBar1, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 10);
    EXPECT_EQ(range.iHigh, 60);
    EXPECT_STREQ(CProgressDialog::instance()->Bar(0).GetTextFormat(), "%d percent");

    // A second create focuses the same window; ranges and callbacks stay the first ones.
    SetFocus(m_owner);
    // The different range and the null callbacks would show in the checks below if the second call
    // had taken them over.
    EXPECT_EQ(CreateProgress(m_owner, 0, 5, 0, 5, nullptr, nullptr), window);
    // The dialog hands its focus on to its first control.
    EXPECT_TRUE(GetFocus() == window || IsChild(window, GetFocus()));
    SendDlgItemMessageA(window, CProgressDialog::kBar0, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iHigh, 100);
    SendDlgItemMessageA(window, CProgressDialog::kCancel, BM_CLICK, 0, 0);
    // The null callback of the second create has not replaced the first, so the click still
    // counts.
    EXPECT_EQ(g_cancels, 1);

    EXPECT_EQ(DestroyProgress(), 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    // Windows activates the owner again only if it is enabled by the time the dialog goes away.
    // Otherwise another window would come to the front.
    EXPECT_EQ(GetActiveWindow(), m_owner);
    EXPECT_EQ(CProgressDialog::instance(), nullptr);
    EXPECT_EQ(SetProgress(0, 1), 0);
    EXPECT_EQ(ShowStartButton(), 0);
    EXPECT_EQ(DestroyProgress(), 1);
}

TEST_F(ProgressExports, OwnerDisabledBeforeIsEnabledAfterAndNoOwnerIsLeftAlone)
{
    EnableWindow(m_owner, FALSE);
    ASSERT_NE(Open(), nullptr);
    DestroyProgress();
    // The owner's state before the dialog is not restored: it was disabled and still ends up
    // enabled.
    EXPECT_TRUE(IsWindowEnabled(m_owner));

    // Without an owner there is nothing to disable, so the holder window from SetUp has to stay as
    // it is.
    const HWND alone = CreateProgress(nullptr, 0, 1, 0, 1, nullptr, nullptr);
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    EXPECT_EQ(GetParent(alone), nullptr);
    EXPECT_EQ(DestroyProgress(), 1);
}

TEST_F(ProgressExports, DeadParentGivesNoWindowAndNoObject)
{
    const HWND dead = CreateHolderWindow();
    DestroyWindow(dead);
    // The handle is not null but names no window any more, so creation fails, and the object made
    // for it must not stay behind.
    EXPECT_EQ(CreateProgress(dead, 0, 1, 0, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(CProgressDialog::instance(), nullptr);
    EXPECT_EQ(SetProgress(0, 1), 0);
}

TEST_F(ProgressExports, PositionsArePostedAndOnlyTwoBarsExist)
{
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SetProgress(0, 40), 1);
    EXPECT_EQ(SetProgress(1, 35), 1);
    // A bar number out of range is still answered with 1. The positions below show that neither
    // bar took the 77.
    EXPECT_EQ(SetProgress(2, 77), 1);
    EXPECT_EQ(SetProgress(-1, 77), 1);
    // Nothing moves until the host's loop runs.
    EXPECT_EQ(SendDlgItemMessageA(window, CProgressDialog::kBar0, PBM_GETPOS, 0, 0), 0);
    uitest::PumpFor(30);
    EXPECT_EQ(SendDlgItemMessageA(window, CProgressDialog::kBar0, PBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(SendDlgItemMessageA(window, CProgressDialog::kBar1, PBM_GETPOS, 0, 0), 35);
    char percent[40] = {};
    CProgressDialog::instance()->Bar(1).GetPercentText(percent, sizeof percent);
    // The percentage counts from the lower limit: (35 - 10) / (60 - 10) is 50, not 35.
    EXPECT_STREQ(percent, "50 percent");
}

struct TextCase
{
    const char* name;
    int line;
    // With 0 the argument is a pointer to the host's own text; with another id it is the number
    // put into that message.
    int stringId;
    intptr_t argument;
    int control; // 0: the caption
    std::string expected;
};

TEST_F(ProgressExports, TextsOfTheLinesAndTheCaption)
{
    // The table stores just the pointer to this text, so the string has to live as long as the
    // table does.
    const std::string longText(300, 'w');
    // The order matters, as the cases share one window: the null text is expected to leave the
    // "Sending" that the case before it set. Number 4 gives "Scanning page 4...", while 99 has no
    // placeholder to go into and is dropped.
    const TextCase cases[] = {
        {"own text on line 0", 0, 0, reinterpret_cast<intptr_t>("Page 1 of 3"), CProgressDialog::kLine0,
         "Page 1 of 3"},
        {"message with its number", 1, 13, 4, CProgressDialog::kLine1, "Scanning page 4..."},
        {"message without placeholder", 1, 14, 99, CProgressDialog::kLine1, "Reading the image..."},
        {"message whose format asks too much", 0, 6, 7, CProgressDialog::kLine0, "%s%n"},
        {"own text on the caption", 2, 0, reinterpret_cast<intptr_t>("Sending"), 0, "Sending"},
        {"a null text leaves the caption", 2, 0, 0, 0, "Sending"},
        {"a long text is cut", 0, 0, reinterpret_cast<intptr_t>(longText.c_str()), CProgressDialog::kLine0,
         std::string(255, 'w')},
    };
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    for (const TextCase& c : cases)
    {
        EXPECT_EQ(SetText(c.line, c.stringId, c.argument), 0) << c.name;
        // The caption belongs to the window itself, so a control of 0 selects the dialog and not
        // one of its children.
        const HWND target = c.control ? GetDlgItem(window, c.control) : window;
        EXPECT_EQ(TextOf(target), c.expected) << c.name;
    }
    // Line 3 is no line: nothing of the window changes.
    EXPECT_EQ(SetText(3, 0, reinterpret_cast<intptr_t>("stray")), 0);
    EXPECT_EQ(TextOf(window), "Sending");
    EXPECT_EQ(TextOf(GetDlgItem(window, CProgressDialog::kLine0)), std::string(255, 'w'));
    // The texts compared here are the last ones set by the table, so a stray line number that hit
    // a real line would show.
    EXPECT_EQ(TextOf(GetDlgItem(window, CProgressDialog::kLine1)), "Reading the image...");
}

TEST_F(ProgressExports, StartStandsLeftOfCancelThePairCentredAndHideRestoresCancel)
{
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    const HWND start = GetDlgItem(window, CProgressDialog::kStart);
    const HWND cancel = GetDlgItem(window, CProgressDialog::kCancel);
    const RECT cancelBefore = ScreenRect(cancel);

    // Hide before any show changes nothing.
    EXPECT_EQ(HideStartButton(), 1);
    EXPECT_EQ(ScreenRect(cancel).left, cancelBefore.left);

    EXPECT_EQ(ShowStartButton(), 1);
    EXPECT_TRUE(IsWindowVisible(start));
    const RECT dialog = ScreenRect(window);
    const RECT startRect = ScreenRect(start);
    const RECT cancelRect = ScreenRect(cancel);
    const int startWidth = startRect.right - startRect.left;
    const int cancelWidth = cancelRect.right - cancelRect.left;
    // The pair is both widths plus a gap of 3. In a dialog 300 wide at 100, with buttons of 75,
    // (300 - 150 - 3) / 2 is 73, so Start begins at 173 and Cancel at 251.
    EXPECT_EQ(startRect.left, dialog.left + (dialog.right - dialog.left - cancelWidth - startWidth - 3) / 2);
    EXPECT_EQ(cancelRect.left, startRect.right + 3);
    EXPECT_EQ(cancelRect.top, cancelBefore.top);
    EXPECT_EQ(startRect.top, cancelBefore.top);
    // The pair's middle is the window's middle, within the rounding of the halves.
    EXPECT_LE(std::abs((startRect.left + cancelRect.right) - (dialog.left + dialog.right)), 1);

    // A second show places nothing anew.
    EXPECT_EQ(ShowStartButton(), 1);
    // Placing the pair again from its current position would be a likely way to make it drift, so
    // both edges are compared.
    EXPECT_EQ(ScreenRect(start).left, startRect.left);
    EXPECT_EQ(ScreenRect(cancel).left, cancelRect.left);

    EXPECT_EQ(HideStartButton(), 1);
    EXPECT_FALSE(IsWindowVisible(start));
    const RECT cancelAfter = ScreenRect(cancel);
    // The whole rectangle is compared, so the size has to be restored as well as the place.
    EXPECT_TRUE(EqualRect(&cancelBefore, &cancelAfter));
    EXPECT_FALSE(CProgressDialog::instance()->IsStartShown());
}

TEST_F(ProgressExports, PressedButtonsCallTheHostOnceAndStayDisabled)
{
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    const HWND cancel = GetDlgItem(window, CProgressDialog::kCancel);
    const HWND start = GetDlgItem(window, CProgressDialog::kStart);
    ShowStartButton();
    uitest::PumpFor(30);

    ClickCentre(cancel);
    EXPECT_EQ(g_cancels, 1);
    EXPECT_FALSE(IsWindowEnabled(cancel));
    // A disabled button takes no click, so the host hears of one cancel however often the user
    // presses.
    ClickCentre(cancel);
    EXPECT_EQ(g_cancels, 1);
    EXPECT_TRUE(IsWindowVisible(window));

    ClickCentre(start);
    EXPECT_EQ(g_starts, 1);
    EXPECT_FALSE(IsWindowEnabled(start));
    // Hiding and showing Start again does not enable it.
    HideStartButton();
    ShowStartButton();
    // The disabled state marks a press already reported, and hiding the button must not forget
    // that.
    EXPECT_FALSE(IsWindowEnabled(start));
}

TEST_F(ProgressExports, EscEnterAndCloseNeitherCancelNorClose)
{
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    // These are the commands a dialog makes of Esc and Enter. They are sent directly first, and
    // the real keys follow below.
    SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    // Key presses go to the foreground window, so without this they could miss the dialog and the
    // test would prove nothing.
    SetForegroundWindow(window);
    keybd_event(VK_ESCAPE, 0, 0, 0);
    keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(VK_RETURN, 0, 0, 0);
    keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
    uitest::PumpFor(60);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(g_cancels, 0);
    EXPECT_EQ(CProgressDialog::instance()->m_hWnd, window);
}

// The host ends the window from inside its Cancel callback: the window goes at once for
// the host, the object once the button has returned, and nothing touches it in between.
TEST_F(ProgressExports, CallbackThatDestroysTheWindowLeavesNothingBehind)
{
    const HWND window = Open(DestroyFromCancel);
    ASSERT_NE(window, nullptr);
    const HWND cancel = GetDlgItem(window, CProgressDialog::kCancel);
    // The window ends while its own button is still handling the release, which is the hardest
    // moment for the object to go.
    ClickCentre(cancel);
    EXPECT_EQ(g_cancels, 1);
    EXPECT_EQ(CProgressDialog::instance(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    // The window may take until the next messages to disappear, whereas the module has already let
    // go of it above.
    EXPECT_TRUE(uitest::PumpUntil([&] { return !IsWindow(window); }, 1000));
    EXPECT_TRUE(CProgressDialog::endRetired());

    // The same from a message click, then a new window opens as usual.
    const HWND second = Open(DestroyFromCancel);
    ASSERT_NE(second, nullptr);
    // This click runs the callback inside the send, so the call returns through a dialog that the
    // host has already ended.
    SendDlgItemMessageA(second, CProgressDialog::kCancel, BM_CLICK, 0, 0);
    EXPECT_EQ(g_cancels, 2);
    EXPECT_TRUE(uitest::PumpUntil([&] { return !IsWindow(second); }, 1000));
    const HWND third = Open();
    EXPECT_NE(third, nullptr);
    // The retired objects must not get in the way: the new window accepts positions as usual.
    EXPECT_EQ(SetProgress(0, 3), 1);
}

// A window destroyed behind the module's back leaves the object until DestroyProgress.
TEST_F(ProgressExports, WindowDestroyedFromOutsideKeepsTheObject)
{
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    // Called on the handle directly, past DestroyProgress, so the module learns of it through the
    // window's own messages alone.
    DestroyWindow(window);
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    // The object still exists, so the answer is 1 although no bar is left to move, while the
    // button exports need the window and give 0.
    EXPECT_EQ(SetProgress(0, 1), 1);
    EXPECT_EQ(ShowStartButton(), 0);
    EXPECT_EQ(HideStartButton(), 0);
    EXPECT_EQ(SetText(2, 0, reinterpret_cast<intptr_t>("gone")), 0);
    // This is the call that frees the remaining object, so a host has to make it even when the
    // window is already gone.
    EXPECT_EQ(DestroyProgress(), 1);
    EXPECT_EQ(CProgressDialog::instance(), nullptr);
}

} // namespace
