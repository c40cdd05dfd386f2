// The authentication dialog as its user meets it: the filtered edits, the check of the
// entries with its message, and the ways the dialog ends. The dialog runs modally on the
// test's thread; a second thread types, clicks and reads.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AuthenticationDialog.h"
#include "LocalizationMngr.h"

#include "../common/DialogDriver.h"
#include "../common/HolderWindow.h"
#include "AccountLanguage.h"

namespace
{
using dialogdriver::Text;

// Identifies the message box as well as its text: the check test waits for a dialog that holds
// this control and then reads the message from it.
constexpr int kMessageText = 1101;

std::string EditText(HWND dialog, int id)
{
    return Text(::GetDlgItem(dialog, id));
}

// What the dialog showed and how it ended.
struct Outcome
{
    // What DoModal returned: IDOK or IDCANCEL in the endings tested here.
    INT_PTR result = 0;
    // Filled in by RunDriven, which gets CloseDialogs as its way to end a run. The tests expect
    // false, so that an ending forced from outside does not pass for one of the dialog's own.
    bool rescued = false;
};

// Gives each test a fresh owner window and dialog object, as gtest builds a new fixture for every
// test. The language data is loaded once for the whole suite.
class AuthenticationDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(account_test::LoadLanguage()); }
    static void TearDownTestSuite() { GetLocalizationMngr().Clear(); }
    void SetUp() override
    {
        m_owner = CreateHolderWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200);
        ASSERT_NE(m_owner, nullptr);
        ::SetCursorPos(2, 2);
    }
    // gtest calls this even after a fatal failure in SetUp. The owner may then be null, which
    // DestroyWindow merely refuses.
    void TearDown() override { ::DestroyWindow(m_owner); }

    // Runs `dialog` over the owner while `drive` gets its window.
    Outcome Run(CAuthenticationDialog& dialog, const std::function<void(HWND dialog, DWORD thread)>& drive)
    {
        Outcome outcome;
        // The first function blocks in DoModal on the test's thread while the second works from
        // the other thread. Both hold references to locals of this method and of the test, so
        // neither may still be running when RunDriven returns.
        outcome.result = dialogdriver::RunDriven<INT_PTR>(
            [&] { return dialog.DoModal(m_owner); },
            [&](DWORD thread) {
                // The dialog is recognised by its confirmation edit. If it does not appear, the
                // drive is skipped and the test's captured values keep their starting contents.
                HWND dialog = dialogdriver::WaitForDialog(thread, CAuthenticationDialog::kConfirmation);
                if (dialog != nullptr)
                    drive(dialog, thread);
            },
            dialogdriver::CloseDialogs, &outcome.rescued);
        return outcome;
    }

    HWND m_owner = nullptr;
    // For tests with a single run. The table tests build a dialog per case instead, so no values
    // carry over from one case to the next.
    CAuthenticationDialog m_dialog;
};

// The texts are sent, not posted, so all three edits have handled theirs before the caller goes on
// to press OK.
void Fill(HWND dialog, const char* userId, const char* password, const char* confirmation)
{
    ::SendDlgItemMessageA(dialog, CAuthenticationDialog::kUserId, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(userId));
    ::SendDlgItemMessageA(dialog, CAuthenticationDialog::kPassword, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
    ::SendDlgItemMessageA(dialog, CAuthenticationDialog::kConfirmation, WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>(confirmation));
}

// Posted, so the driver does not wait inside the message box that OK may open.
void PressOk(HWND dialog)
{
    ::PostMessageA(::GetDlgItem(dialog, CAuthenticationDialog::kOk), BM_CLICK, 0, 0);
}

TEST_F(AuthenticationDialog, StartingValuesShowWithoutWhatTheFilterRefuses)
{
    // The filter also applies to values set before the dialog opens: the blank and the dot go
    // here, and the two dollar signs and the blank in the password below, which leaves "paword9".
    m_dialog.SetUserId("scan user.01");
    m_dialog.SetPassword("pa$$ word9");
    std::string user, password, confirmation;
    LONG_PTR passwordStyle = 0, confirmationStyle = 0;
    LRESULT limit = 0;
    const Outcome outcome = Run(m_dialog, [&](HWND dialog, DWORD) {
        user = EditText(dialog, CAuthenticationDialog::kUserId);
        password = EditText(dialog, CAuthenticationDialog::kPassword);
        confirmation = EditText(dialog, CAuthenticationDialog::kConfirmation);
        passwordStyle = ::GetWindowLongPtrA(::GetDlgItem(dialog, CAuthenticationDialog::kPassword), GWL_STYLE);
        confirmationStyle = ::GetWindowLongPtrA(::GetDlgItem(dialog, CAuthenticationDialog::kConfirmation), GWL_STYLE);
        limit = ::SendDlgItemMessageA(dialog, CAuthenticationDialog::kUserId, EM_GETLIMITTEXT, 0, 0);
        // Comes last because OK ends the dialog, and its edits can no longer be read after that.
        PressOk(dialog);
    });
    EXPECT_FALSE(outcome.rescued);
    EXPECT_EQ(outcome.result, IDOK);
    EXPECT_EQ(user, "scanuser01");
    EXPECT_EQ(password, "paword9");
    EXPECT_EQ(confirmation, "paword9");
    EXPECT_NE(passwordStyle & ES_PASSWORD, 0) << "the password is hidden";
    EXPECT_NE(confirmationStyle & ES_PASSWORD, 0) << "the confirmation is hidden";
    EXPECT_EQ(limit, 32);
    // OK returns the values as shown.
    EXPECT_STREQ(m_dialog.GetUserId(), "scanuser01");
    EXPECT_STREQ(m_dialog.GetPassword(), "paword9");
}

TEST_F(AuthenticationDialog, TypedAndPastedCharactersPassOnlyAsLettersAndDigits)
{
    std::string typed, pasted, longText;
    const Outcome outcome = Run(m_dialog, [&](HWND dialog, DWORD) {
        HWND user = ::GetDlgItem(dialog, CAuthenticationDialog::kUserId);
        // Characters typed one by one: blank, punctuation and bytes above 127 go.
        for (unsigned char ch : std::string("a b-c_1!\xE4\xDF" "Z9"))
            ::SendMessageA(user, WM_CHAR, ch, 0);
        // Twelve characters were sent. The blank, three punctuation marks and two high bytes are
        // dropped, which leaves "abc1Z9". The loop variable is unsigned so that a byte such as
        // 0xE4 arrives as 228 and not sign-extended.
        typed = Text(user);
        // A paste is a change like any other.
        ::SendMessageA(user, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        if (::OpenClipboard(nullptr))
        {
            ::EmptyClipboard();
            // The array's size includes the terminating zero, which CF_TEXT needs to mark the end
            // of the text.
            const char clip[] = "x y:z\t7";
            // The clipboard takes only movable memory, and owns it once SetClipboardData succeeds,
            // so it is not freed here.
            HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, sizeof clip);
            memcpy(::GlobalLock(memory), clip, sizeof clip);
            ::GlobalUnlock(memory);
            ::SetClipboardData(CF_TEXT, memory);
            ::CloseClipboard();
        }
        ::SendMessageA(user, WM_PASTE, 0, 0);
        pasted = Text(user);
        // Typing stops at 32 characters.
        HWND password = ::GetDlgItem(dialog, CAuthenticationDialog::kPassword);
        // Forty letters run from a to z and start again. The expected text ends at the second f,
        // the 32nd, which shows that later characters are refused and earlier ones stay.
        for (int i = 0; i < 40; ++i)
            ::SendMessageA(password, WM_CHAR, 'a' + i % 26, 0);
        longText = Text(password);
        ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_FALSE(outcome.rescued);
    EXPECT_EQ(typed, "abc1Z9");
    EXPECT_EQ(pasted, "xyz7");
    EXPECT_EQ(longText.size(), 32u);
    EXPECT_EQ(longText, std::string("abcdefghijklmnopqrstuvwxyzabcdef"));
}

struct CheckCase
{
    const char* name;
    const char* userId;
    const char* password;
    const char* confirmation;
    bool accepted;
    int focused; // the edit that gets the focus when refused
};

TEST_F(AuthenticationDialog, EntriesAreCheckedBeforeTheyAreReturned)
{
    // These two strings must outlive the table, which keeps only their c_str() pointers.
    const std::string id32(32, 'U');
    const std::string pw32 = std::string(31, 'p') + "9";
    // The cases mark the limits: a password of 4 passes and one of 3 does not, a user ID needs one
    // character, and 32 is accepted for both. Where both entries are wrong, the focus shows that
    // the user ID is checked first.
    const CheckCase cases[] = {
        {"password of 4", "user", "abcd", "abcd", true, 0},
        {"password of 3", "user", "abc", "abc", false, CAuthenticationDialog::kPassword},
        {"confirmation in other case", "user", "Secret1", "secret1", false, CAuthenticationDialog::kPassword},
        {"confirmation differs", "user", "Secret1", "Secret2", false, CAuthenticationDialog::kPassword},
        {"confirmation longer", "user", "abcd", "abcde", false, CAuthenticationDialog::kPassword},
        {"empty user id before the password", "", "ab", "cd", false, CAuthenticationDialog::kUserId},
        {"empty user id, good password", "", "abcd", "abcd", false, CAuthenticationDialog::kUserId},
        {"user id of 1", "u", "abcd", "abcd", true, 0},
        {"32 and 32", id32.c_str(), pw32.c_str(), pw32.c_str(), true, 0},
    };
    // Must not be empty: `message` below starts empty, so a missing language text would match a
    // box that never came.
    const std::string wrongInput = account_test::Message("WrongLoginPasswordInput");
    ASSERT_FALSE(wrongInput.empty());
    for (const CheckCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CAuthenticationDialog dialog;
        dialog.SetUserId("before");
        dialog.SetPassword("before1");
        std::string message, selectedText;
        HWND focus = nullptr, expectedFocus = nullptr;
        DWORD selection = 0;
        bool openAfterMessage = false;
        const Outcome outcome = Run(dialog, [&](HWND window, DWORD thread) {
            Fill(window, c.userId, c.password, c.confirmation);
            PressOk(window);
            // An accepted entry ends the dialog through OK itself, so there is nothing left to
            // drive.
            if (c.accepted)
                return;
            HWND box = dialogdriver::WaitForDialog(thread, kMessageText);
            if (box == nullptr)
                return;
            message = Text(::GetDlgItem(box, kMessageText));
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            // The box has to be gone before the focus is read, and the focus can be null for a
            // moment while it returns to the dialog, hence the second wait.
            dialogdriver::WaitFor([&] { return !::IsWindow(box); });
            dialogdriver::WaitFor([&] { return dialogdriver::FocusOf(thread) != nullptr; }, 1000);
            if (c.focused != 0)
                expectedFocus = ::GetDlgItem(window, c.focused);
            focus = dialogdriver::FocusOf(thread);
            // EM_GETSEL packs the start into the low word and the end into the high word. With
            // "abc" fully selected they are 0 and 3; in an empty edit both are 0.
            selection = static_cast<DWORD>(::SendMessageA(expectedFocus, EM_GETSEL, 0, 0));
            selectedText = Text(expectedFocus);
            openAfterMessage = ::IsWindowVisible(window) != FALSE;
            ::PostMessageA(window, WM_CLOSE, 0, 0);
        });
        const INT_PTR result = outcome.result;
        EXPECT_FALSE(outcome.rescued);
        if (c.accepted)
        {
            EXPECT_EQ(result, IDOK);
            EXPECT_STREQ(dialog.GetUserId(), c.userId);
            EXPECT_STREQ(dialog.GetPassword(), c.password);
            continue;
        }
        // The cancel result comes from the WM_CLOSE posted by the drive; the refusal itself leaves
        // the dialog open.
        EXPECT_EQ(result, IDCANCEL) << "closed after the message";
        EXPECT_EQ(message, wrongInput);
        EXPECT_TRUE(openAfterMessage);
        EXPECT_EQ(focus, expectedFocus);
        EXPECT_EQ(LOWORD(selection), 0);
        EXPECT_EQ(HIWORD(selection), selectedText.size()) << "the whole text is selected";
        // A refused entry changes nothing.
        EXPECT_STREQ(dialog.GetUserId(), "before");
        EXPECT_STREQ(dialog.GetPassword(), "before1");
    }
}

// The two in the name is IDCANCEL.
TEST_F(AuthenticationDialog, CloseAndCancelEndWithTwoEscAndEnterDoNothing)
{
    struct Ending
    {
        const char* name;
        std::function<void(HWND)> act;
    };
    const Ending endings[] = {
        {"close request", [](HWND w) { ::PostMessageA(w, WM_CLOSE, 0, 0); }},
        {"Cancel", [](HWND w) { ::PostMessageA(::GetDlgItem(w, CAuthenticationDialog::kCancel), BM_CLICK, 0, 0); }},
    };
    for (const Ending& ending : endings)
    {
        SCOPED_TRACE(ending.name);
        CAuthenticationDialog dialog;
        dialog.SetUserId("keeper");
        dialog.SetPassword("keep1234");
        bool openAfterKeys = false;
        const Outcome outcome = Run(dialog, [&](HWND window, DWORD) {
            // These entries would pass the check, so if the IDOK command below counted as the OK
            // button, the dialog would end and return them.
            Fill(window, "changed", "changed1", "changed1");
            // What Esc and Enter send to a dialog.
            ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
            ::SendMessageA(window, WM_COMMAND, IDOK, 0);
            // Both commands were sent and so are already handled when the window is looked at.
            openAfterKeys = ::IsWindowVisible(window) != FALSE;
            ending.act(window);
        });
        const INT_PTR result = outcome.result;
        EXPECT_FALSE(outcome.rescued);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(openAfterKeys);
        EXPECT_STREQ(dialog.GetUserId(), "keeper");
        EXPECT_STREQ(dialog.GetPassword(), "keep1234");
    }
}

TEST_F(AuthenticationDialog, UserTypesWithTheKeyboardAndClicksOk)
{
    std::string shownPassword;
    const Outcome outcome = Run(m_dialog, [&](HWND window, DWORD) {
        // The user ID edit has the focus first; Tab moves on as the template orders.
        dialogdriver::BringToTop(window);
        dialogdriver::Click(::GetDlgItem(window, CAuthenticationDialog::kUserId));
        // Letter and digit key codes equal the upper-case ASCII characters. Pressed without Shift
        // they type lower case, so "joe7" is expected.
        dialogdriver::TypeKeys("JOE7");
        // The space here and the minus key after the password are real key presses that the filter
        // must drop.
        dialogdriver::TypeKeys(" ");
        dialogdriver::TypeKeys(std::string(1, static_cast<char>(VK_TAB)));
        dialogdriver::TypeKeys("PASS1");
        dialogdriver::TypeKeys(std::string(1, static_cast<char>(VK_OEM_MINUS)));
        dialogdriver::TypeKeys(std::string(1, static_cast<char>(VK_TAB)));
        dialogdriver::TypeKeys("PASS1");
        // Keystrokes pass through the input queue and may arrive late. Clicking OK before the
        // fifth character of the confirmation would make the two passwords differ.
        dialogdriver::WaitFor([&] { return EditText(window, CAuthenticationDialog::kConfirmation).size() == 5; }, 1000);
        shownPassword = EditText(window, CAuthenticationDialog::kPassword);
        dialogdriver::Click(::GetDlgItem(window, CAuthenticationDialog::kOk));
    });
    const INT_PTR result = outcome.result;
    EXPECT_FALSE(outcome.rescued);
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(m_dialog.GetUserId(), "joe7");
    EXPECT_STREQ(m_dialog.GetPassword(), "pass1");
    EXPECT_EQ(shownPassword, "pass1");
}

// Needs no window or language data, so it does without the fixture. It has a suite name of its own
// because gtest does not allow TEST and TEST_F in one suite.
TEST(AuthenticationFields, SettersTakeAtMost32CharactersUpToTheTerminator)
{
    // A host's fixed 32-character answer with no terminator, followed by bytes that are
    // not the module's to read.
    char unterminated[40];
    // All 40 bytes are filled, so a setter that looked for a terminator would run past the 32nd
    // character; exactly 32 must come back.
    memset(unterminated, 'k', sizeof unterminated);
    CAuthenticationDialog dialog;
    dialog.SetUserId(unterminated);
    EXPECT_EQ(std::string(dialog.GetUserId()), std::string(32, 'k'));
    dialog.SetPassword("short");
    EXPECT_STREQ(dialog.GetPassword(), "short");
    // Null clears the field like an empty text. "short" was set first, so the empty result cannot
    // be just the starting state.
    dialog.SetPassword(nullptr);
    EXPECT_STREQ(dialog.GetPassword(), "");
    dialog.SetUserId("");
    EXPECT_STREQ(dialog.GetUserId(), "");
}

} // namespace
