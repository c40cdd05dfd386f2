// The message boxes and the question as the user meets them: each box runs modally on the
// test's thread while a second thread finds it, reads its texts and buttons, and answers
// it with the real cursor or keyboard. What a box returns is what the caller sees.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ConfigureActions.h"
#include "DSCallbackHandler.h"
#include "LocalizationMngr.h"
#include "MessageDialog.h"
#include "ModuleGlobals.h"
#include "QuestionDialog.h"
#include "RetryConfigureMessageDlg.h"
#include "RetryMessageDlg.h"
#include "StdIcon.h"
#include "UIExports.h"

#include "../common/HolderWindow.h"
#include "../common/LogCapture.h"
#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"

namespace
{
// Control ids in the dialog templates, through which the driving thread finds the parts of a box.
constexpr int kMessageText = 1101;
constexpr int kIcon = 1100;
constexpr int kConfigure = 1121;

// ---- the second thread's view of a box ----

struct FindBox
{
    HWND found = nullptr;
};

// Returning FALSE ends the enumeration at the first match; TRUE moves on to the next window of the
// thread.
BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM lParam)
{
    char className[16] = {};
    ::GetClassNameA(window, className, sizeof className);
    // "#32770" is the window class of Windows dialogs. The visibility test passes over a dialog
    // that exists but is not shown yet, so the driver does not act on it too early.
    if (std::string(className) == "#32770" && ::IsWindowVisible(window))
    {
        reinterpret_cast<FindBox*>(lParam)->found = window;
        return FALSE;
    }
    return TRUE;
}

// The visible dialog of `thread`, waited for; null when none shows within the time.
HWND WaitForBox(DWORD thread, DWORD timeoutMs = 5000)
{
    // The loop looks at least once, even with a timeout of 0. Unsigned subtraction stays right
    // when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms.
    const DWORD start = ::GetTickCount();
    do
    {
        FindBox box;
        ::EnumThreadWindows(thread, FindVisibleDialog, reinterpret_cast<LPARAM>(&box));
        if (box.found != nullptr)
            return box.found;
        ::Sleep(10);
    } while (::GetTickCount() - start < timeoutMs);
    return nullptr;
}

// Polls until the handle no longer names a window; false means it still did when the time was up.
bool WaitGone(HWND window, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    while (::IsWindow(window))
    {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}

// Still there after the input had time to arrive.
bool StaysOpen(HWND window)
{
    ::Sleep(300);
    return ::IsWindow(window) && ::IsWindowVisible(window);
}

// The buffer holds 511 characters, so a message cut at 255 was cut by the box and not by this
// reading. A control that does not exist gives an empty string.
std::string Text(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

void BringToTop(HWND control) { uitest::BringToTop(control); }

void Click(HWND control) { uitest::ClickMiddle(control); }

// SendInput delivers to whichever window has the keyboard, not to a given handle, so the box must
// be in the foreground first. The wait is at most about 50 times 10 ms; after that the key is sent
// regardless.
void PressKey(HWND box, WORD key)
{
    BringToTop(box);
    for (int wait = 0; wait < 50 && ::GetForegroundWindow() != box; ++wait)
        ::Sleep(10);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    // The first entry is the press, the second the release of the same key.
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

// A double click on the caption icon in the frame's top-left corner.
void DoubleClickCaptionIcon(HWND box)
{
    // The y value is -13 in client coordinates, which lies above the client area. It is converted
    // because non-client mouse messages carry screen coordinates.
    POINT point = {8, 8 - 21};
    ::ClientToScreen(box, &point);
    ::SendMessageA(box, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(point.x, point.y));
}

// Runs `show` (a modal box) on this thread while `drive` answers the box from a second
// one. A box that the drive leaves open is ended by every command a box knows, and
// counts as a failure, so a broken box cannot hang the test.
int RunDriven(const std::function<int()>& show, const std::function<void(HWND box)>& drive, bool* shown = nullptr,
              DWORD waitMs = 5000)
{
    // Taken here because inside the lambda the same call would name the driver thread, which owns
    // no box.
    const DWORD thread = ::GetCurrentThreadId();
    std::atomic<bool> seen{false};
    std::atomic<bool> rescued{false};
    std::thread driver([&] {
        // When no box shows, the driver ends without calling drive, and show has to return by
        // itself. The test with the invalid parent relies on this.
        HWND box = WaitForBox(thread, waitMs);
        if (box == nullptr)
            return;
        seen = true;
        drive(box);
        if (!WaitGone(box, 3000))
        {
            rescued = true;
            // One of the three fits each sort of box: OK ends the plain one, Cancel a retry box,
            // No the question. They are posted, not sent, so the driver does not block on a box
            // that has stopped answering.
            for (int command : {IDOK, IDCANCEL, IDNO})
                ::PostMessageA(box, WM_COMMAND, command, 0);
        }
    });
    // Blocks in the box's modal loop, which is why the driver has to be started first.
    const int result = show();
    // The drive writes into the caller's local variables by reference. After the join those values
    // are complete and can be read without a lock.
    driver.join();
    EXPECT_FALSE(rescued.load()) << "the box was still open after its answer";
    if (shown != nullptr)
        *shown = seen;
    return result;
}

// Presses the configure button, then the button `endId` once the box has stayed open.
std::function<void(HWND)> ConfigureThen(int endId)
{
    // endId is captured by value because the returned function outlives this call.
    return [endId](HWND box) {
        Click(::GetDlgItem(box, kConfigure));
        // The result is dropped; the call serves as a 300 ms pause in which the action can run
        // before the box is ended.
        StaysOpen(box);
        Click(::GetDlgItem(box, endId));
    };
}

// ---- the host ----

class CQuietHost final : public DSCallback
{
public:
    // The tests compare just the address of a host. Its answers report no parameter, no prescan
    // and no data.
    bool GetParameter(uint32_t, void**, uint32_t*) override { return false; }
    void GetScanParameters(ScanSettings*) override {}
    void GetDefaultScanParameters(ScanSettings*) override {}
    void StartScan(ScanSettings*) override {}
    bool StartPrescan(uint32_t*, uint32_t*, uint32_t*, uint32_t*, uint32_t*, ScanSettings*) override { return false; }
    uint32_t ReadPrescanData(void*, uint32_t, uint32_t*) override { return 0; }
    void CloseRequest() override {}
    bool onPortChanged() override { return true; }
    void SetAccount(const char[33], const char[33]) override {}
};

// What a configure action saw each time it ran.
struct ActionRun
{
    // Points to a string literal, so it stays valid for as long as the record is kept.
    const char* action;
    HWND window;
    bool windowVisible;
    DSCallback* callback; // the module's callback at that moment
};
// Filled while a box is up and read after RunDriven has returned. SetUp empties it, and tests that
// press the configure button in a loop empty it again each round.
std::vector<ActionRun> g_runs;
std::function<void()> g_duringAction; // what the action does besides recording

// Notes the callback before g_duringAction runs, since that function may install another one. With
// no callback set, null is recorded without asking for the instance.
void Record(const char* action, HWND window)
{
    g_runs.push_back({action, window, ::IsWindowVisible(window) != FALSE,
                      CDSCallbackHandler::hasInstance() ? CDSCallbackHandler::instance() : nullptr});
    if (g_duringAction)
        g_duringAction();
}
// The action table takes plain function pointers, which can carry no state, so each action has its
// own function to tell them apart.
void PortAction(HWND window) { Record("port", window); }
void AccountAction(HWND window) { Record("account", window); }

// ---- fixture ----

std::string g_dat;

class MessageBoxes : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The texts are written to the scratch copy first and loaded
    // last, so the text service sees the changed file.
    static void SetUpTestSuite()
    {
        const std::string folder = scratch_language::Folder("msgbox");
        g_dat = scratch_language::LoadShipped("LUMBRA.DAT", folder);
        // Texts to see the formatting on, and a section caption the box must not show.
        const char* dat = g_dat.c_str();
        WritePrivateProfileStringA("StringIdentifier", "NoPaper", "No placeholder here.", dat);
        // Nothing is formatted while writing, so the file holds both percent signs and the box has
        // to reduce them to one.
        WritePrivateProfileStringA("StringIdentifier", "CoverOpen", "100%% sure of %u", dat);
        // Longer than the 255 characters a box shows, so the cut becomes visible.
        WritePrivateProfileStringA("StringIdentifier", "PaperJam", std::string(300, 'J').c_str(), dat);
        WritePrivateProfileStringA("StringIdentifier", "ScannerBusy", "Busy %s%n", dat);
        WritePrivateProfileStringA("StringIdentifier", "ScannerLocked", "%u of %u", dat);
        WritePrivateProfileStringA("StringIdentifier", "NoMemory", "Code %08X", dat);
        WritePrivateProfileStringA("StringIdentifier", "BigFile", "Page %d is %5.1f cm", dat);
        // Decoys: a box that took its caption from its own section would show these instead of
        // ErrorCaption or QuestionCaption.
        WritePrivateProfileStringA("Error Dialog", "Caption", "Section caption", dat);
        WritePrivateProfileStringA("Question Dialog", "Caption", "Section question", dat);
        scratch_language::Load(g_dat, folder);
    }

    void SetUp() override
    {
        // Stops each test here when loading failed in SetUpTestSuite, instead of letting it fail
        // later on missing texts.
        ASSERT_FALSE(g_dat.empty()) << "the language data could not be loaded";
        m_owner = CreateHolderWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200);
        ASSERT_NE(m_owner, nullptr);
        // The table outlives a single test, so it is kept here and put back in TearDown.
        m_savedActions = MessageBoxConfigureActions();
        // The order matters: the port action comes first, the account action second.
        MessageBoxConfigureActions() = {&PortAction, &AccountAction};
        g_runs.clear();
        g_duringAction = nullptr;
        // Starts without a callback, so a test that wants one present has to set it itself.
        CDSCallbackHandler::resetInstance();
        ::SetCursorPos(2, 2);
    }
    void TearDown() override
    {
        MessageBoxConfigureActions() = m_savedActions;
        g_duringAction = nullptr;
        // Some tests leave the address of a local host in the handler; it is dropped here before
        // the next test could meet it.
        CDSCallbackHandler::resetInstance();
        ::DestroyWindow(m_owner);
        uitest::PumpFor(20);
    }

    // Expected texts come from the same loaded data that the boxes use, so a reworded shipped text
    // does not break these comparisons.
    static std::string Identifier(const char* key)
    {
        return GetLocalizationMngr().GetString("StringIdentifier", key).GetString();
    }

    HWND m_owner = nullptr;
    ConfigureActions m_savedActions{};
};

// ---- every kind through ShowMessageBox ----

enum class Answer
{
    Ok,
    Retry,
    Cancel,
    ConfigureThenRetry,
    ConfigureTwiceThenCancel,
};

struct KindCase
{
    int kind;
    const char* key;      // its text in "StringIdentifier"
    bool retry;           // Retry and Cancel instead of OK
    const char* configure; // the third button's text, or null
    // Null when the kind has no third button; such a row must not use an answer that presses it.
    const char* action;   // the action it runs
    Answer answer;
    int result;
};

// The result has to agree with the answer in each row: Retry gives IDRETRY, Cancel gives IDCANCEL,
// OK gives IDOK. Kinds 16 and 17 appear twice to cover both ways of ending them.
const KindCase kKinds[] = {
    {16, "NotRespond", true, nullptr, nullptr, Answer::Retry, IDRETRY},
    {16, "NotRespond", true, nullptr, nullptr, Answer::Cancel, IDCANCEL},
    {17, "NotRespondNW", true, "Change Port...", "port", Answer::ConfigureThenRetry, IDRETRY},
    {17, "NotRespondNW", true, "Change Port...", "port", Answer::ConfigureTwiceThenCancel, IDCANCEL},
    {9, "SecurityError", true, "Change User...", "account", Answer::ConfigureThenRetry, IDRETRY},
    {23, "InvalidUserId", true, "Change User...", "account", Answer::Cancel, IDCANCEL},
    {24, "InvalidUserPassword", true, "Change User...", "account", Answer::Retry, IDRETRY},
    {25, "AuthenticationError", true, "Change User...", "account", Answer::ConfigureTwiceThenCancel, IDCANCEL},
    {26, "UserIdOrPasswordIsEmpty", true, "Change User...", "account", Answer::Retry, IDRETRY},
    {27, "NoPermission", true, "Change User...", "account", Answer::ConfigureThenRetry, IDRETRY},
    {22, "MWRModelChanged", false, nullptr, nullptr, Answer::Ok, IDOK},
    {28, "NoPagesAccount", false, nullptr, nullptr, Answer::Ok, IDOK},
    {20, "NoDiskSpace", false, nullptr, nullptr, Answer::Ok, IDOK},
    {200, "FavoriteIsNotSelected", false, nullptr, nullptr, Answer::Ok, IDOK},
};

TEST_F(MessageBoxes, EveryKindShowsItsButtonsTextsAndEndsWithThePressedButton)
{
    CQuietHost host;
    for (const KindCase& c : kKinds)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " " + c.key);
        g_runs.clear();
        // Declared inside the loop so that each kind starts from the defaults and nothing is
        // carried over from the box before. The driver thread fills it and the checks read it
        // after RunDriven has joined that thread.
        struct Seen
        {
            std::string message, caption;
            bool ok = false, retry = false, cancel = false, configure = false, icon = false;
            std::string retryText, cancelText, configureText, okText;
            HWND owner = nullptr;
            // Starts as true so that rows without a configure press pass the check below.
            bool openAfterConfigure = true;
            HWND box = nullptr;
        } seen;
        const int result = RunDriven(
            [&] { return ShowMessageBox(c.kind, 0, m_owner, &host); },
            [&](HWND box) {
                seen.box = box;
                // The contents are read before any button is pressed, because the answer destroys
                // the box and its controls.
                seen.message = Text(::GetDlgItem(box, kMessageText));
                seen.caption = Text(box);
                seen.owner = ::GetWindow(box, GW_OWNER);
                // A control that exists but is hidden counts as absent, though its text is still
                // read.
                auto present = [&](int id, std::string* text) {
                    HWND control = ::GetDlgItem(box, id);
                    if (control != nullptr && text != nullptr)
                        *text = Text(control);
                    return control != nullptr && ::IsWindowVisible(control);
                };
                seen.ok = present(IDOK, &seen.okText);
                seen.retry = present(IDRETRY, &seen.retryText);
                seen.cancel = present(IDCANCEL, &seen.cancelText);
                seen.configure = present(kConfigure, &seen.configureText);
                seen.icon = present(kIcon, nullptr);
                switch (c.answer)
                {
                case Answer::Ok:
                    Click(::GetDlgItem(box, IDOK));
                    break;
                case Answer::Retry:
                    Click(::GetDlgItem(box, IDRETRY));
                    break;
                case Answer::Cancel:
                    Click(::GetDlgItem(box, IDCANCEL));
                    break;
                case Answer::ConfigureThenRetry:
                    Click(::GetDlgItem(box, kConfigure));
                    seen.openAfterConfigure = StaysOpen(box);
                    Click(::GetDlgItem(box, IDRETRY));
                    break;
                case Answer::ConfigureTwiceThenCancel:
                    Click(::GetDlgItem(box, kConfigure));
                    // The second press follows without a pause, and both have to run the action:
                    // two records are expected.
                    Click(::GetDlgItem(box, kConfigure));
                    seen.openAfterConfigure = StaysOpen(box);
                    Click(::GetDlgItem(box, IDCANCEL));
                    break;
                }
            });

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.message, Identifier(c.key));
        EXPECT_EQ(seen.caption, Identifier("ErrorCaption")) << "the caption is ErrorCaption, not the section's";
        EXPECT_NE(seen.caption, "Section caption");
        EXPECT_EQ(seen.owner, m_owner) << "without scan dialog or progress window the host's owner holds the box";
        EXPECT_TRUE(seen.icon);
        // A box has either OK alone or Retry together with Cancel, so one flag decides all three
        // checks.
        EXPECT_EQ(seen.ok, !c.retry);
        EXPECT_EQ(seen.retry, c.retry);
        EXPECT_EQ(seen.cancel, c.retry);
        EXPECT_EQ(seen.configure, c.configure != nullptr);
        if (c.retry)
        {
            EXPECT_EQ(seen.retryText, "Retry");
            EXPECT_EQ(seen.cancelText, "Cancel");
        }
        else
        {
            EXPECT_EQ(seen.okText, "OK");
        }
        if (c.configure != nullptr)
        {
            EXPECT_EQ(seen.configureText, c.configure);
        }
        // Worked from the answer alone: kind 25 presses twice and expects 2 records, while kind 26
        // goes straight to Retry and expects 0 although it has the button.
        const size_t presses = c.answer == Answer::ConfigureThenRetry ? 1 : c.answer == Answer::ConfigureTwiceThenCancel ? 2 : 0;
        ASSERT_EQ(g_runs.size(), presses) << "each press of the third button runs the action once";
        EXPECT_TRUE(seen.openAfterConfigure) << "the box stays open after its action";
        // With no presses there are no records and the loop body is skipped, so a null action name
        // is not compared.
        for (const ActionRun& run : g_runs)
        {
            EXPECT_STREQ(run.action, c.action);
            EXPECT_EQ(run.window, seen.box) << "the action gets the box as its window";
            EXPECT_TRUE(run.windowVisible);
        }
    }
}

// The box sits over the progress window while there is one, else over the scan dialog,
// and over the host's owner only without either.
TEST_F(MessageBoxes, TheBoxIsOwnedByTheProgressWindowElseTheScanDialogElseTheHostsOwner)
{
    CQuietHost host;
    HWND mainWindow = CreateHolderWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200);
    HWND progressWindow = CreateHolderWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200);
    CWindow mainObject(mainWindow), progressObject(progressWindow);
    struct
    {
        CWindow* main;
        CWindow* progress;
        HWND expected;
    } const cases[] = {{&mainObject, &progressObject, progressWindow},
                       {&mainObject, nullptr, mainWindow},
                       {nullptr, nullptr, m_owner}};
    for (const auto& c : cases)
    {
        MainWindowPtr() = c.main;
        ProgressWindowPtr() = c.progress;
        HWND owner = nullptr;
        const int result = RunDriven([&] { return ShowMessageBox(22, 0, m_owner, &host); },
                                     [&](HWND box) {
                                         owner = ::GetWindow(box, GW_OWNER);
                                         Click(::GetDlgItem(box, IDOK));
                                     });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(owner, c.expected);
    }
    // The pointers lead to objects local to this test, so they are cleared before it returns. The
    // checks above are EXPECTs, which do not leave the test early and skip this.
    MainWindowPtr() = nullptr;
    ProgressWindowPtr() = nullptr;
    ::DestroyWindow(progressWindow);
    ::DestroyWindow(mainWindow);
}

// Esc reaches a box as IDCANCEL: a retry box ends as Cancel, the plain box ignores it and
// only OK ends it.
TEST_F(MessageBoxes, EscapeCancelsARetryBoxAndLeavesThePlainBoxOpen)
{
    CQuietHost host;
    struct
    {
        int kind;
        bool closes;
        int result;
    } const cases[] = {{16, true, IDCANCEL}, {17, true, IDCANCEL}, {9, true, IDCANCEL}, {27, true, IDCANCEL},
                       {22, false, IDOK}, {6, false, IDOK}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        // Both stay false for a retry box: it is gone after Esc, the drive returns, and no close
        // request is posted. That matches the expected !closes.
        bool openAfterEscape = false, openAfterClose = false;
        const int result = RunDriven([&] { return ShowMessageBox(c.kind, 0, m_owner, &host); },
                                     [&](HWND box) {
                                         PressKey(box, VK_ESCAPE);
                                         openAfterEscape = StaysOpen(box);
                                         if (!openAfterEscape)
                                             return;
                                         ::PostMessageA(box, WM_CLOSE, 0, 0);
                                         openAfterClose = StaysOpen(box);
                                         // Neither Esc nor the close request ended the plain box,
                                         // so OK has to, or RunDriven would report it as left
                                         // open.
                                         Click(::GetDlgItem(box, IDOK));
                                     });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(openAfterEscape, !c.closes);
        EXPECT_EQ(openAfterClose, !c.closes) << "a close request is Esc's command";
        EXPECT_TRUE(g_runs.empty()) << "Esc runs no action";
    }
}

// ---- the message text ----

struct TextCase
{
    // Serves as the label in a failure message. The box itself gets just the kind and the
    // parameter, and finds its text from the kind.
    const char* key;
    int kind;
    UINT parameter;
    std::string shown;
};

TEST_F(MessageBoxes, TheMessageIsFormattedOnlyWhenItTakesTheOneNumber)
{
    // "Error" and "StartingPage" use the shipped texts, the other named rows those written in
    // SetUpTestSuite. For NoMemory, %08X pads the four digits of 0xBEEF with zeros to eight.
    const TextCase cases[] = {
        {"Error", 6, 42, "The scanner reported an error (code 42)."},
        {"StartingPage", 19, 3, "Starting page 3..."},
        {"NoPaper", 1, 7, "No placeholder here."},           // the parameter ignored
        {"CoverOpen", 2, 7, "100% sure of 7"},               // "%%" is one percent sign
        {"NoMemory", 7, 0xBEEF, "Code 0000BEEF"},
        {"PaperJam", 3, 0, std::string(255, 'J')},           // cut to 255 characters
        {"ScannerBusy", 4, 5, "Busy %s%n"},                  // a text or %n never formatted
        {"ScannerLocked", 5, 5, "%u of %u"},                 // two numbers asked, one given
        {"BigFile", 8, 5, "Page %d is %5.1f cm"},            // a floating number asked
        {"", 999, 5, ""},                                    // no key: the text service's empty text
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.key);
        std::string shown;
        const int result = RunDriven(
            [&] {
                // Built directly rather than through ShowMessageBox, so the number to be formatted
                // can be given to the constructor.
                CMessageDialog<309> box(c.kind, c.parameter);
                return box.DoModal(m_owner);
            },
            [&](HWND box) {
                // Read before the command is posted, since the text goes away with the box. A
                // posted command is enough here, as the test is about the text and not the button.
                shown = Text(::GetDlgItem(box, kMessageText));
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(MessageBoxes, AHostileFormatIsShownAsItStandsWithOneLogLine)
{
    // Has to exist before the box is built, so that the line written while formatting is captured.
    LogCapture log;
    std::string shown;
    RunDriven(
        [&] {
            // Kind 4 is the "Busy %s%n" text. Here it goes through a retry box, whereas the table
            // test above uses the plain one.
            CRetryMessageDlg<341> box(4, 1234);
            return box.DoModal(m_owner);
        },
        [&](HWND box) {
            shown = Text(::GetDlgItem(box, kMessageText));
            ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        });
    EXPECT_EQ(shown, "Busy %s%n");
    // Exactly one line: a second attempt to format the same text would show up as 2.
    EXPECT_EQ(log.Count("FormatChecked: format <Busy %s%n>"), 1u);
}

// ---- the host's callback ----

TEST_F(MessageBoxes, WithoutACallbackTheHostsServesTheBoxAndIsRemovedAfterwards)
{
    CQuietHost host;
    LogCapture log;
    const int result = RunDriven([&] { return ShowMessageBox(17, 0, m_owner, &host); },
                                 ConfigureThen(IDRETRY));
    EXPECT_EQ(result, IDRETRY);
    ASSERT_EQ(g_runs.size(), 1u);
    // Recorded while the box was open, so it shows the lent callback in place; the next check
    // shows it gone.
    EXPECT_EQ(g_runs[0].callback, &host) << "the action reaches the host through the callback passed in";
    EXPECT_FALSE(CDSCallbackHandler::hasInstance()) << "the lent callback is taken back";
    EXPECT_GE(log.Count("Warning! Attempt to use NULL DSCallback!"), 1u);
    EXPECT_EQ(log.Count("CRetryConfigureMessageDlg::onConfigure()"), 1u);
}

TEST_F(MessageBoxes, WithACallbackSetTheOnePassedInIsIgnoredAndTheSetOneKept)
{
    CQuietHost dialogHost, otherHost;
    // Set before the box opens, as a scan dialog would have done. The host passed to
    // ShowMessageBox is a different object, so the recorded address tells which one was used.
    CDSCallbackHandler::setInstance(&dialogHost);
    const int result = RunDriven([&] { return ShowMessageBox(9, 0, m_owner, &otherHost); },
                                 ConfigureThen(IDCANCEL));
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].callback, &dialogHost);
    ASSERT_TRUE(CDSCallbackHandler::hasInstance());
    EXPECT_EQ(CDSCallbackHandler::instance(), &dialogHost);
}

// The scan dialog opened while the box is up sets the callback it keeps, perhaps the very
// pointer the box was lent; the box must not take it away when it ends.
TEST_F(MessageBoxes, ACallbackSetWhileTheBoxIsOpenStaysAfterIt)
{
    CQuietHost host, dialogHost;
    // The first round sets the very pointer that was lent. Comparing addresses at the end could
    // not tell that from the loan, so the box has to notice that the callback was set again.
    for (DSCallback* setDuring : {static_cast<DSCallback*>(&host), static_cast<DSCallback*>(&dialogHost)})
    {
        // The round before leaves its callback in place, and with one set the box would not lend
        // the host at all.
        CDSCallbackHandler::resetInstance();
        g_runs.clear();
        // Runs inside the configure action, thus while the box is still open.
        g_duringAction = [setDuring] { CDSCallbackHandler::setInstance(setDuring); };
        const int result = RunDriven([&] { return ShowMessageBox(17, 0, m_owner, &host); },
                                     ConfigureThen(IDCANCEL));
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(g_runs.size(), 1u);
        ASSERT_TRUE(CDSCallbackHandler::hasInstance());
        EXPECT_EQ(CDSCallbackHandler::instance(), setDuring);
    }
}

TEST_F(MessageBoxes, ABoxThatCannotBeCreatedReturnsTheSystemsAnswerAndTakesTheCallbackBack)
{
    CQuietHost host;
    // The window is destroyed at once, which leaves a handle that no longer names a window.
    HWND gone = CreateHolderWindow();
    ::DestroyWindow(gone);
    // Starts as true, so the check for false also proves that RunDriven wrote the value.
    bool shown = true;
    // The driver waits out its whole time for a box that does not come, and the join waits for the
    // driver; 1000 ms instead of the default 5000 keeps the test short.
    const int result = RunDriven([&] { return ShowMessageBox(16, 0, gone, &host); }, [](HWND) {}, &shown, 1000);
    EXPECT_FALSE(shown);
    EXPECT_EQ(result, 0) << "an invalid parent";
    EXPECT_FALSE(CDSCallbackHandler::hasInstance());
}

TEST_F(MessageBoxes, WithoutAnyCallbackTheBoxStillRunsAndItsActionFindsNone)
{
    const int result = RunDriven([&] { return ShowMessageBox(17, 0, m_owner, nullptr); },
                                 [&](HWND box) {
                                     Click(::GetDlgItem(box, kConfigure));
                                     // Gives the click time to run the action before Esc ends the
                                     // box.
                                     StaysOpen(box);
                                     PressKey(box, VK_ESCAPE);
                                 });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0].callback, nullptr);
    EXPECT_FALSE(CDSCallbackHandler::hasInstance());
}

// ---- the question ----

TEST_F(MessageBoxes, TheQuestionAnswersYesOrNoAndNothingElseEndsIt)
{
    struct
    {
        int button;
        int result;
    } const cases[] = {{IDYES, IDYES}, {IDNO, IDNO}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        std::string message, caption, yes, no;
        // One flag for each way of trying to close the question, so a failure names the way that
        // got through.
        bool openAfterEscape = false, openAfterClose = false, openAfterIcon = false, openAfterOk = false,
             openAfterCancel = false;
        const int result = RunDriven(
            [&] {
                // The number 77 has no place in the text of kind 203 and must leave it unchanged.
                CQuestionDialog<329> question(203, 77);
                return question.DoModal(m_owner);
            },
            [&](HWND box) {
                message = Text(::GetDlgItem(box, kMessageText));
                caption = Text(box);
                yes = Text(::GetDlgItem(box, IDYES));
                no = Text(::GetDlgItem(box, IDNO));
                // Each attempt relies on the box having survived the one before. Once it closes,
                // the remaining flags come out false as well, so the first failing flag is the one
                // to look at.
                PressKey(box, VK_ESCAPE);
                openAfterEscape = StaysOpen(box);
                ::PostMessageA(box, WM_CLOSE, 0, 0);
                openAfterClose = StaysOpen(box);
                DoubleClickCaptionIcon(box);
                openAfterIcon = StaysOpen(box);
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                openAfterOk = StaysOpen(box);
                ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                openAfterCancel = StaysOpen(box);
                // The one step meant to end the box; the returned value has to be the id of this
                // button.
                Click(::GetDlgItem(box, c.button));
            });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(message, Identifier("FavoriteRename")) << "the parameter is ignored by a text without placeholder";
        EXPECT_EQ(caption, Identifier("QuestionCaption"));
        EXPECT_NE(caption, "Section question");
        EXPECT_EQ(yes, "Yes");
        EXPECT_EQ(no, "No");
        EXPECT_TRUE(openAfterEscape);
        EXPECT_TRUE(openAfterClose);
        EXPECT_TRUE(openAfterIcon);
        EXPECT_TRUE(openAfterOk);
        EXPECT_TRUE(openAfterCancel);
    }
}

// ---- the icon ----

// The screen's pixels under a window, device order (left to right as the user sees them).
std::vector<COLORREF> ScreenPixels(HWND window, int width, int height)
{
    // Screen coordinates and the screen's device context are used because a mirrored window's own
    // context counts x from the right. The result is stored row by row, so pixel (x, y) is at y *
    // width + x.
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    std::vector<COLORREF> pixels;
    HDC screen = ::GetDC(nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(::GetPixel(screen, rect.left + x, rect.top + y));
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// In a mirrored box the sign moves to the right of its place but is not drawn back to
// front: a mirrored question mark reads as a different sign.
TEST(StdIcon, AMirroredLayoutMovesTheSignButDoesNotMirrorIt)
{
    const int icon = ::GetSystemMetrics(SM_CXICON);
    // The control is 16 pixels wider than the sign, which leaves room to see at which side the
    // sign stands.
    const int width = icon + 16;
    std::vector<COLORREF> shown[2];
    // Round 0 draws left to right and round 1 mirrored; the number is also the index into shown.
    for (int mirrored = 0; mirrored < 2; ++mirrored)
    {
        // Topmost and without a frame, so other windows do not cover the pixels that are read. The
        // child control inherits the mirrored layout from this holder.
        HWND holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | (mirrored ? WS_EX_LAYOUTRTL : 0), 200,
                                         100);
        ASSERT_NE(holder, nullptr);
        HWND control = ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_ICON, 20, 20, width, icon, holder,
                                         nullptr, ::GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(control, nullptr);
        ::SetWindowPos(control, nullptr, 0, 0, width, icon, SWP_NOMOVE | SWP_NOZORDER);
        CStdIcon sign(IDI_QUESTION);
        // The sign must take over the control before the redraw below, or the pixels would show
        // the control's own drawing.
        ASSERT_TRUE(sign.SubclassWindow(control));
        ::RedrawWindow(holder, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        uitest::PumpFor(50);
        shown[mirrored] = ScreenPixels(control, width, icon);
        // sign is destroyed at the end of this round, so it lets go of the control while both
        // still exist.
        sign.UnsubclassWindow();
        ::DestroyWindow(holder);
    }
    // The left-to-right sign stands at the left, the mirrored one at the right, the same
    // pixels in the same order.
    int differing = 0, differingFromFlipped = 0;
    for (int y = 0; y < icon; ++y)
        for (int x = 0; x < icon; ++x)
        {
            const COLORREF ltr = shown[0][y * width + x];
            // Moved but not flipped, column x stands at x + 16. With a 32-pixel icon the control
            // is 48 wide: column 0 goes to 16 and column 31 to 47.
            differing += ltr != shown[1][y * width + x + 16];
            // A flipped sign would have column 0 at 47 and column 31 at 16. Counting those
            // differences too shows that the first comparison can detect a flip.
            differingFromFlipped += ltr != shown[1][y * width + (width - 1 - x)];
        }
    EXPECT_EQ(differing, 0);
    // Asks for more differing pixels than one row holds, so a few stray ones are not enough.
    EXPECT_GT(differingFromFlipped, icon) << "the question sign is not symmetric, so a flip would show";
}

// ---- the shipped module ----

TEST_F(MessageBoxes, TheShippedModuleExportsShowMessageBox)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // The first cut removes the program's file name, the second its folder. From
    // C:\out\tests\t.exe this leaves C:\out, where the dist folder is expected.
    folder.resize(folder.find_last_of('\\'));
    folder.resize(folder.find_last_of('\\'));
    HMODULE dll = ::LoadLibraryA((folder + "\\dist\\LUMBRA2.DLL").c_str());
    ASSERT_NE(dll, nullptr);
    // Looked up by its plain name, so an export with a decorated name would give null here. The
    // signature of ShowMessageBoxProc has to match the export, as the cast checks nothing.
    auto show = reinterpret_cast<ShowMessageBoxProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "ShowMessageBox")));
    ASSERT_NE(show, nullptr);
    CQuietHost host;
    const int result = RunDriven([&] { return show(16, 0, m_owner, &host); },
                                 [&](HWND box) {
                                     PressKey(box, VK_ESCAPE);
                                     // Lets the box close before the drive returns; RunDriven then
                                     // does its own check that it is gone.
                                     WaitGone(box, 2000);
                                 });
    EXPECT_EQ(result, IDCANCEL);
    ::FreeLibrary(dll);
}
} // namespace
