// The account's way from the host into the authentication dialog and back to the host's
// SetAccount, and what the log sees of it: never the user id or the password, neither on
// the debugger nor in Log.txt.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AuthenticationDialog.h"
#include "ConfigureActions.h"
#include "DSCallbackHandler.h"
#include "DialogIds.h"
#include "ModuleGlobals.h"
#include "Logger.h"
#include "LoggerImpl.h"
#include "SimScanner.h"

#include "../common/ChildProcess.h"
#include "../common/DialogDriver.h"
#include "../common/HolderWindow.h"
#include "../common/InProcessFrame.h"
#include "../common/LogCapture.h"
#include "AccountLanguage.h"
#include "ShippedModule.h"

namespace
{
using dialogdriver::Text;

// Copies the characters without a terminating zero, so Bytes("abcdefghij") gives exactly ten
// bytes. The cases below need that to hand out a text whose end is known by its size alone.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Compares whole names and goes through every recorded call, so a test can demand exactly one
// SetAccount or none at all.
size_t CountCalls(const CSimScanner& scanner, const std::string& name)
{
    size_t count = 0;
    for (const SimCall& call : scanner.calls)
        count += call.name == name ? 1 : 0;
    return count;
}

// What the dialog showed when it opened.
struct Shown
{
    std::string userId;
    std::string password;
    std::string confirmation;
};

// Runs ConfigureUserAccount(parent); once the dialog shows, reads it into `shown` and
// then `answer`s it. False when the dialog had to be rescued.
bool RunAccount(HWND parent, Shown& shown, const std::function<void(HWND dialog)>& answer)
{
    bool rescued = false;
    dialogdriver::RunDriven<int>(
        [&] {
            // The 0 just gives RunDriven<int> something to return. What the dialog did is judged
            // from `shown`, the scanner and the log.
            ConfigureUserAccount(parent);
            return 0;
        },
        [&](DWORD thread) {
            // The confirmation field's id tells this dialog apart from other windows of the
            // thread. If it doesn't turn up, `shown` stays empty and `answer` isn't called.
            HWND dialog = dialogdriver::WaitForDialog(thread, CAuthenticationDialog::kConfirmation);
            if (dialog == nullptr)
                return;
            // The fields are read before `answer` runs, because `answer` may overwrite them and
            // close the dialog.
            shown.userId = Text(::GetDlgItem(dialog, CAuthenticationDialog::kUserId));
            shown.password = Text(::GetDlgItem(dialog, CAuthenticationDialog::kPassword));
            shown.confirmation = Text(::GetDlgItem(dialog, CAuthenticationDialog::kConfirmation));
            answer(dialog);
        },
        dialogdriver::CloseDialogs, &rescued);
    return !rescued;
}

// The user keeps the user id and types a new password twice, then presses OK.
std::function<void(HWND)> NewPassword(const char* password)
{
    // The lambda keeps the pointer, not the text, so `password` must outlive the returned
    // function. The string literals passed here do.
    return [password](HWND dialog) {
        // Both fields get the same text so that they agree. The texts are sent, so each is set
        // before the click is queued; the click is posted, so this thread doesn't wait while the
        // dialog handles OK.
        for (int id : {CAuthenticationDialog::kPassword, CAuthenticationDialog::kConfirmation})
            ::SendDlgItemMessageA(dialog, id, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
        ::PostMessageA(::GetDlgItem(dialog, CAuthenticationDialog::kOk), BM_CLICK, 0, 0);
    };
}

// Has the signature RunAccount expects of an `answer`, so it can be passed by name as well as
// called from a longer answer.
void PressCancel(HWND dialog)
{
    ::PostMessageA(::GetDlgItem(dialog, CAuthenticationDialog::kCancel), BM_CLICK, 0, 0);
}

// The language is loaded once for the whole suite, while the parent window and the scanner are new
// for each test. A test sets up the host first, then runs the dialog, then looks at what the
// scanner recorded.
class ConfigureUserAccountTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(account_test::LoadLanguage()); }
    static void TearDownTestSuite() { GetLocalizationMngr().Clear(); }
    void SetUp() override
    {
        m_parent = CreateHolderWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200);
        ASSERT_NE(m_parent, nullptr);
        ::SetCursorPos(2, 2);
    }
    void TearDown() override
    {
        // The handler was given the address of m_scanner, which is destroyed with the fixture
        // after TearDown, so the handler has to let go of it here.
        CDSCallbackHandler::resetInstance();
        ::DestroyWindow(m_parent);
    }

    // The simulated scanner as the host, holding this account.
    void HostHolds(const char* userId, const char* password)
    {
        // Both texts are in place before the scanner becomes the host, and so before the dialog
        // can ask for them.
        m_scanner.texts[ptUserId] = userId;
        m_scanner.texts[ptPassword] = password;
        CDSCallbackHandler::setInstance(&m_scanner);
    }

    HWND m_parent = nullptr;
    // gtest builds a new fixture for each test, so the recorded calls and the received account
    // don't carry over from one test to the next.
    CSimScanner m_scanner;
};

TEST_F(ConfigureUserAccountTest, ConfirmedAccountReachesTheHostAndNeverTheLog)
{
    HostHolds("scanner01", "OldPass1");
    const CSimScanner& scanner = m_scanner;
    LogCapture log;
    Shown shown;
    EXPECT_TRUE(RunAccount(m_parent, shown, NewPassword("NewPass22")));
    EXPECT_EQ(shown.userId, "scanner01");
    EXPECT_EQ(shown.password, "OldPass1");
    // The confirmation is prefilled along with the password, so the two already agree when the
    // dialog opens.
    EXPECT_EQ(shown.confirmation, "OldPass1");
    EXPECT_EQ(CountCalls(scanner, "SetAccount"), 1u);
    EXPECT_EQ(scanner.accountUser, "scanner01");
    EXPECT_EQ(scanner.accountPassword, "NewPass22");
    EXPECT_EQ(log.Count("ConfigureUserAccount: account configure was changed"), 1u);
    // A capture that recorded nothing would also give zero counts below, so first make sure that
    // there are lines to search.
    EXPECT_FALSE(log.lines().empty());
    for (const char* secret : {"NewPass22", "OldPass1", "scanner01"})
        EXPECT_EQ(log.Count(secret), 0u) << secret << " was logged";
}

TEST_F(ConfigureUserAccountTest, CancelLeavesTheHostsAccountAlone)
{
    HostHolds("keepme", "keep1234");
    const CSimScanner& scanner = m_scanner;
    LogCapture log;
    Shown shown;
    // The user id is edited before cancelling, so that there is a changed account which Cancel has
    // to discard.
    EXPECT_TRUE(RunAccount(m_parent, shown, [](HWND dialog) {
        ::SendDlgItemMessageA(dialog, CAuthenticationDialog::kUserId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("other"));
        PressCancel(dialog);
    }));
    EXPECT_EQ(shown.userId, "keepme");
    EXPECT_EQ(CountCalls(scanner, "SetAccount"), 0u);
    EXPECT_EQ(log.Count("ConfigureUserAccount: account configure was canceled"), 1u);
}

// One way the host can answer the question for the user id, and what the dialog must then show.
struct HostTextCase
{
    const char* name;
    // Prepares the scanner before the dialog opens; unrelated to the `answer` that RunAccount
    // takes.
    std::function<void(CSimScanner&)> answer;
    std::string shown;
    const char* logged; // null: nothing logged about the user id
};

TEST_F(ConfigureUserAccountTest, HostsUserIdIsTakenBySizeAtMost32Characters)
{
    // Each letter starts a group of ten characters and "d2" adds two, giving 32. Losing even the
    // last character would show as a missing 2.
    const std::string exactly32 = "A234567890b234567890c234567890d2";
    // The last argument of OverrideParameter is the size the host reports, and it decides how much
    // is taken: 5 of "abcdefghij" gives "abcde", 0 of "zzzz" gives nothing, and 40 is cut to 32.
    // Characters can be dropped too: "my user.1" loses its blank and its dot and becomes
    // "myuser1".
    const HostTextCase cases[] = {
        {"exactly 32, terminated", [&](CSimScanner& s) { s.texts[ptUserId] = exactly32; }, exactly32, nullptr},
        {"40 bytes, no terminator",
         [](CSimScanner& s) { s.OverrideParameter(ptUserId, true, Bytes(std::string(40, 'w')), 40); },
         std::string(32, 'w'), nullptr},
        {"size 5 of a longer text",
         [](CSimScanner& s) { s.OverrideParameter(ptUserId, true, Bytes("abcdefghij"), 5); }, "abcde", nullptr},
        {"a blank and a dot", [](CSimScanner& s) { s.texts[ptUserId] = "my user.1"; }, "myuser1", nullptr},
        {"size 0", [](CSimScanner& s) { s.OverrideParameter(ptUserId, true, Bytes("zzzz"), 0); }, "", nullptr},
        {"refused", [](CSimScanner& s) { s.RefuseParameter(ptUserId); }, "",
         "ERROR: ConfigureUserAccount: can't get ptUserId from DS"},
    };
    for (const HostTextCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has its own scanner instead of the fixture's, so an override or refusal from
        // one case can't reach the next.
        CSimScanner scanner;
        c.answer(scanner);
        CDSCallbackHandler::setInstance(&scanner);
        LogCapture log;
        Shown shown;
        EXPECT_TRUE(RunAccount(m_parent, shown, PressCancel));
        EXPECT_EQ(shown.userId, c.shown);
        // Of these cases, the refused one names a log line, and it must appear exactly once.
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Count(c.logged), 1u);
        }
        EXPECT_EQ(CountCalls(scanner, "SetAccount"), 0u);
        // The scanner ends with this pass of the loop, so the handler must drop it first.
        CDSCallbackHandler::resetInstance();
    }
}

TEST_F(ConfigureUserAccountTest, PasswordOfTheHostIsTakenBySizeToo)
{
    CSimScanner scanner;
    scanner.texts[ptUserId] = "user";
    // 36 characters are reported and 32 must arrive, in the password and in the confirmation
    // alike.
    scanner.OverrideParameter(ptPassword, true, Bytes(std::string(36, 'q')), 36);
    CDSCallbackHandler::setInstance(&scanner);
    Shown shown;
    EXPECT_TRUE(RunAccount(m_parent, shown, PressCancel));
    EXPECT_EQ(shown.password, std::string(32, 'q'));
    EXPECT_EQ(shown.confirmation, std::string(32, 'q'));
}

TEST_F(ConfigureUserAccountTest, WithoutHostTheDialogStillRunsAndNothingIsSent)
{
    CDSCallbackHandler::resetInstance();
    LogCapture log;
    Shown shown;
    // Without a host the fields open empty, so the user id is typed here as well before
    // NewPassword fills in the rest and presses OK.
    EXPECT_TRUE(RunAccount(m_parent, shown, [](HWND dialog) {
        ::SendDlgItemMessageA(dialog, CAuthenticationDialog::kUserId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("lonely"));
        NewPassword("alone123")(dialog);
    }));
    EXPECT_EQ(shown.userId, "");
    EXPECT_EQ(shown.password, "");
    EXPECT_EQ(log.Count("ERROR: ConfigureUserAccount: CDSCallbackHandler::instance() is NULL"), 1u);
    EXPECT_EQ(log.Count("ConfigureUserAccount: account configure was changed"), 1u);
    // At least one warning is required; the exact number is left open.
    EXPECT_GE(log.Count("Warning! Attempt to use NULL DSCallback!"), 1u);
}

// The retry box of the shipped module's ShowMessageBox: "Change User..." opens the
// dialog with the host's account, and the confirmed account reaches the host.
TEST_F(ConfigureUserAccountTest, ShippedModuleHandsTheAccountToTheHost)
{
    const std::string folder = scratch_language::Folder("account-shipped-module");
    // Must live as long as `show` is used: its destructor unloads the module that the function
    // pointer leads into.
    account_test::ShippedModule module(folder);
    const auto show = module.ShowMessageBox();
    // Null if a product file couldn't be copied, the module didn't load or the export wasn't
    // found.
    ASSERT_NE(show, nullptr);
    // The scanner goes to the module as an argument of the call, so HostHolds, which sets this
    // program's own handler, isn't used.
    m_scanner.texts[ptUserId] = "dlluser";
    m_scanner.texts[ptPassword] = "dllpass1";
    Shown shown;
    bool rescued = false;
    constexpr int kChangeUser = 1121;
    const int result = dialogdriver::RunDriven<int>(
        [&] { return show(9, 0, m_parent, &m_scanner); },
        [&](DWORD thread) {
            // Two windows are driven in turn, the retry box and then the account dialog it opens,
            // which is why RunAccount doesn't fit here.
            HWND box = dialogdriver::WaitForDialog(thread, kChangeUser);
            if (box == nullptr)
                return;
            ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(kChangeUser, BN_CLICKED), 0);
            HWND dialog = dialogdriver::WaitForDialog(thread, CAuthenticationDialog::kConfirmation);
            if (dialog == nullptr)
                return;
            shown.userId = Text(::GetDlgItem(dialog, CAuthenticationDialog::kUserId));
            NewPassword("dllpass2")(dialog);
            // The box is cancelled only after waiting for the account dialog to go, so that the
            // command doesn't reach the box while the dialog is still open over it.
            dialogdriver::WaitFor([&] { return !::IsWindow(dialog); });
            ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        },
        dialogdriver::CloseDialogs, &rescued);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown.userId, "dlluser");
    EXPECT_EQ(CountCalls(m_scanner, "SetAccount"), 1u);
    EXPECT_EQ(m_scanner.accountUser, "dlluser");
    EXPECT_EQ(m_scanner.accountPassword, "dllpass2");
}

// The preferences page among the descendants of `window`: the child with the user-id line
// and the "Change User..." button (other pages use the line's number too), or null.
HWND FindPreferencesPage(HWND window)
{
    HWND found = nullptr;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM lParam) -> BOOL {
            // GetDlgItem looks at direct children only, while EnumChildWindows visits all
            // descendants. Each descendant is therefore tried as a possible page, and both
            // controls must be found in it.
            if (::GetDlgItem(child, IDC_PREF_USER_ID) == nullptr || ::GetDlgItem(child, IDC_PREF_CHANGE_USER) == nullptr)
                return TRUE;
            *reinterpret_cast<HWND*>(lParam) = child;
            // Ends the enumeration, so the first match is kept; without a match `found` stays
            // null.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// From the scan dialog: the new user id shows on the preferences page as soon as the
// account has gone to the host.
TEST_F(ConfigureUserAccountTest, PreferencesPageShowsTheNewUserId)
{
    // Set before the frame opens, so that the page can fill its line from the host's account.
    m_scanner.texts[ptUserId] = "olduser";
    m_scanner.texts[ptPassword] = "oldpass1";
    // Closed however the test ends, so no scan dialog is left for the next test.
    struct FrameCloser
    {
        ~FrameCloser() { inprocess::CloseFrame(); }
    } closer;
    CMainFrame* frame = inprocess::OpenFrame(m_scanner);
    ASSERT_NE(frame, nullptr);
    HWND page = FindPreferencesPage(frame->m_hWnd);
    ASSERT_NE(page, nullptr);
    const std::string before = Text(::GetDlgItem(page, IDC_PREF_USER_ID));
    Shown shown;
    EXPECT_TRUE(RunAccount(GetParentForMB(nullptr), shown, [](HWND dialog) {
        ::SendDlgItemMessageA(dialog, CAuthenticationDialog::kUserId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("newuser5"));
        NewPassword("newpass5")(dialog);
    }));
    // Read from the same page window as `before`, without reopening the frame, so a new text means
    // that the page was updated in place.
    const std::string after = Text(::GetDlgItem(page, IDC_PREF_USER_ID));
    EXPECT_EQ(shown.userId, "olduser");
    EXPECT_EQ(m_scanner.accountUser, "newuser5");
    EXPECT_NE(before.find("olduser"), std::string::npos) << before;
    // The new user id has 8 characters and must end the line: found at position 10, it needs a
    // line of 18. Remains of the old id behind it would make the difference larger.
    EXPECT_EQ(after.size() - after.find("newuser5"), 8u) << after;
}

// ---- Log.txt ----
//
// The "UI" logger reads Debug.ini once, when it is made, and the test prefix's Debug.ini
// sends it to the debugger only. A child run of this program is started with Debug.ini
// asking for Log.txt as well, and puts the file back as soon as the child's logger has
// read it.

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps line ends as they are, so text sizes are file offsets. A file that can't
    // be opened reads as empty, which gives a start of 0 for a log that doesn't exist yet.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode puts a saved file back byte for byte. The stream closes on return, so the
    // content is written before the child is started.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string Environment(const char* name)
{
    char value[256] = {};
    const DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
    // On success the length excludes the terminating zero; for a value that doesn't fit, it is the
    // size needed. A 300-character value reports 301, which isn't below 256, and gives an empty
    // string, as a missing variable does.
    return length < sizeof value ? std::string(value, length) : std::string();
}

// The child's part: runs only when the parent below starts it.
TEST(AccountLogChild, DISABLED_HandsTheAccountOverWhileLoggingToTheFile)
{
    const std::string token = Environment("LUMBRA_ACCOUNT_LOG_TOKEN");
    ASSERT_FALSE(token.empty());
    // Makes the logger, and so reads Debug.ini, before the event is set. The parent restores the
    // file on that event, so a later first use would find the old settings.
    UILog()->Print("AccountLogChild: %s", token.c_str());
    HANDLE ready = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, Environment("LUMBRA_ACCOUNT_LOG_READY").c_str());
    ASSERT_NE(ready, nullptr);
    ::SetEvent(ready);
    ::CloseHandle(ready);

    ASSERT_TRUE(account_test::LoadLanguage());
    CSimScanner scanner;
    scanner.texts[ptUserId] = "logUser77";
    scanner.texts[ptPassword] = "logOldPw88";
    CDSCallbackHandler::setInstance(&scanner);
    Shown shown;
    EXPECT_TRUE(RunAccount(nullptr, shown, NewPassword("logNewPw99")));
    EXPECT_EQ(shown.password, "logOldPw88");
    EXPECT_EQ(scanner.accountPassword, "logNewPw99");
    CDSCallbackHandler::resetInstance();
}

TEST(AccountLog, LogFileNeverHoldsTheAccount)
{
    const std::string debugIni = DebugIniPath();
    const std::string logTxt = LogTxtPath();
    const std::string savedIni = ReadFile(debugIni);
    // Checked before anything is overwritten, since this text is what gets written back.
    ASSERT_FALSE(savedIni.empty()) << "the test prefix has a Debug.ini";
    // What lies beyond this size after the run is what was added meanwhile.
    const size_t logStart = ReadFile(logTxt).size();

    // The process id keeps the token and the event name apart from those of other runs.
    const std::string token = "account-log-probe-" + std::to_string(::GetCurrentProcessId());
    const std::string readyName = "LumbraAccountLogReady-" + std::to_string(::GetCurrentProcessId());
    // Created before the child starts, because the child only opens it. It is manual-reset and
    // starts unset.
    HANDLE ready = ::CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
    ASSERT_NE(ready, nullptr);
    ::SetEnvironmentVariableA("LUMBRA_ACCOUNT_LOG_TOKEN", token.c_str());
    ::SetEnvironmentVariableA("LUMBRA_ACCOUNT_LOG_READY", readyName.c_str());

    WriteFile(debugIni, "[Modules]\r\nUI=3\r\n");
    // Differs from the expected 0, so a run that never delivers an exit code fails the check.
    int exitCode = -2;
    // The child runs from a second thread, so this one can wait for the event and restore
    // Debug.ini while the child is still working.
    std::thread child([&] {
        exitCode = RunSelf("--gtest_filter=AccountLogChild.* --gtest_also_run_disabled_tests", 60000);
    });
    // The result is kept and checked later, because leaving here would skip restoring the file and
    // joining the thread.
    const bool childReady = ::WaitForSingleObject(ready, 30000) == WAIT_OBJECT_0;
    // Other test programs start meanwhile: the prefix's settings come back at once.
    WriteFile(debugIni, savedIni);
    // Joined before exitCode and Log.txt are read, so both are final for this child.
    child.join();
    ::CloseHandle(ready);
    ::SetEnvironmentVariableA("LUMBRA_ACCOUNT_LOG_TOKEN", nullptr);
    ::SetEnvironmentVariableA("LUMBRA_ACCOUNT_LOG_READY", nullptr);

    EXPECT_TRUE(childReady);
    EXPECT_EQ(exitCode, 0);
    const std::string log = ReadFile(logTxt);
    // If the log had shrunk, substr below would throw for a start beyond its end.
    ASSERT_GE(log.size(), logStart);
    const std::string written = log.substr(logStart);
    // Shows that the child's lines really reached the file; otherwise finding no secrets would
    // prove nothing.
    EXPECT_NE(written.find(token), std::string::npos) << "the child logged to Log.txt";
    EXPECT_NE(written.find("ConfigureUserAccount: account configure was changed"), std::string::npos);
    // Searches the whole log, not just the new part, so text from earlier runs counts as well.
    for (const char* secret : {"logNewPw99", "logOldPw88", "logUser77"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " is in Log.txt";
}

} // namespace
