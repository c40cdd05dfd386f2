// Pictures of the authentication dialog as the account action opens it, empty and with an
// account filled in (the user ID edit in focus with its text selected), in English, in
// German and mirrored. Checked as a person would look first: every label shows whole,
// the two password edits hide their text, and the mirrored dialog reads right to left.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "AuthenticationDialog.h"
#include "LocalizationMngr.h"

#include "../common/UiInput.h"
#include "PictureLanguage.h"
#include "PictureSheet.h"
#include "PictureText.h"

namespace authentication_pictures
{
using pictures::Language;
const Language kLanguages[] = {{"en", "LUMBRA.DAT", false}, {"de", "LUMBRAGR.DAT", false}, {"de-mirrored", "LUMBRAGR.DAT", true}};

using pictures::Text;
using pictures::TextWidth;

void Show(HWND window)
{
    ::SetWindowPos(window, HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(window);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    uitest::PumpFor(60);
}

class AuthenticationPictures : public ::testing::TestWithParam<Language>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures::LoadLanguage("authentication-pictures", GetParam()));
        ::SetCursorPos(2, 2);
    }
    void TearDown() override { GetLocalizationMngr().Clear(); }
};

TEST_P(AuthenticationPictures, EmptyAndFilledIn)
{
    const Language& language = GetParam();
    pictures::PictureSheet sheet(1400);
    struct State
    {
        const char* label;
        const char* userId;
        const char* password;
    };
    const State states[] = {
        {"empty", "", ""},
        {"filled in, user ID selected", "scanuser42", "Secret99"},
    };
    for (const State& state : states)
    {
        SCOPED_TRACE(state.label);
        CAuthenticationDialog dialog;
        dialog.SetUserId(state.userId);
        dialog.SetPassword(state.password);
        HWND window = dialog.Create(nullptr);
        ASSERT_NE(window, nullptr);
        Show(window);
        HWND user = ::GetDlgItem(window, CAuthenticationDialog::kUserId);
        ::SetFocus(user);
        ::SendMessageA(user, EM_SETSEL, 0, -1);
        uitest::PumpFor(30);

        EXPECT_EQ((::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, language.mirrored);
        EXPECT_FALSE(Text(window).empty()) << "the caption has a text";
        for (int id : {1158, 1163, 1159, 1161, 1160, 1162, int(CAuthenticationDialog::kOk), int(CAuthenticationDialog::kCancel)})
        {
            HWND control = ::GetDlgItem(window, id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_FALSE(Text(control).empty()) << "control " << id << " has a text";
            RECT client = {};
            ::GetClientRect(control, &client);
            // The buttons' faces keep a two-pixel border and a pixel of air on each side.
            const int room = id == CAuthenticationDialog::kOk || id == CAuthenticationDialog::kCancel ? client.right - 6
                                                                                                      : client.right;
            EXPECT_LE(TextWidth(control), room) << "control " << id << " \"" << Text(control) << "\" is cut";
        }
        for (int id : {int(CAuthenticationDialog::kPassword), int(CAuthenticationDialog::kConfirmation)})
            EXPECT_NE(::SendDlgItemMessageA(window, id, EM_GETPASSWORDCHAR, 0, 0), 0) << "edit " << id << " hides its text";
        sheet.Add(window, state.label);
        ::DestroyWindow(window);
        uitest::PumpFor(20);
    }
    EXPECT_TRUE(sheet.Save(std::string("authentication-") + language.name));
}

INSTANTIATE_TEST_SUITE_P(Languages, AuthenticationPictures, ::testing::ValuesIn(kLanguages), pictures::LanguageName);
} // namespace authentication_pictures
