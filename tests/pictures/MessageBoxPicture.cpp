// Pictures of the message boxes and the question with their real messages, as the host's
// ShowMessageBox and the favorites handling show them, in English, in German and in the
// mirrored layout; the retry box also with its Retry button under the mouse and pressed.
// Checked as a person would look first: every button shows its text, the message is the
// language data's, and a pressed or hot button looks different from a normal one.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LocalizationMngr.h"
#include "MessageDialog.h"
#include "QuestionDialog.h"
#include "RetryConfigureMessageDlg.h"
#include "RetryMessageDlg.h"

#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"
#include "PictureLanguage.h"
#include "PictureSheet.h"
#include "PictureText.h"

namespace msgbox_pictures
{
using pictures::Language;
const Language kLanguages[] = {{"en", "LUMBRA.DAT", false}, {"de", "LUMBRAGR.DAT", false}, {"de-mirrored", "LUMBRAGR.DAT", true}};

void NoAction(HWND) {}

struct BoxCase
{
    const char* label;
    std::function<std::shared_ptr<void>(HWND& window)> create;
};

template <class T, class... Args>
std::function<std::shared_ptr<void>(HWND&)> Make(Args... args)
{
    return [=](HWND& window) {
        auto box = std::make_shared<T>(args...);
        window = box->Create(nullptr);
        return std::shared_ptr<void>(box);
    };
}

std::vector<BoxCase> Boxes()
{
    return {
        {"309 OK: Error 42", Make<CMessageDialog<309>>(6, 42u)},
        {"309 OK: MWRModelChanged", Make<CMessageDialog<309>>(22, 0u)},
        {"341 NotRespond", Make<CRetryMessageDlg<341>>(16, 0u)},
        {"342 NotRespondNW", Make<CRetryConfigureMessageDlg<342>>(17, 0u, &NoAction)},
        {"357 SecurityError", Make<CRetryConfigureMessageDlg<357>>(9, 0u, &NoAction)},
        {"357 NoPermission", Make<CRetryConfigureMessageDlg<357>>(27, 0u, &NoAction)},
        {"329 FavoriteRename", Make<CQuestionDialog<329>>(203, 0u)},
        {"329 FavoriteSureToDelete", Make<CQuestionDialog<329>>(207, 0u)},
    };
}

void Show(HWND window)
{
    ::SetWindowPos(window, HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    uitest::PumpFor(60);
}

using pictures::Text;
using pictures::TextWidth;

// The control's pixels as the screen shows them.
std::vector<COLORREF> Pixels(HWND control)
{
    RECT rect = {};
    ::GetWindowRect(control, &rect);
    std::vector<COLORREF> pixels;
    HDC screen = ::GetDC(nullptr);
    for (int y = rect.top; y < rect.bottom; y += 2)
        for (int x = rect.left; x < rect.right; x += 2)
            pixels.push_back(::GetPixel(screen, x, y));
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

class MessageBoxPictures : public ::testing::TestWithParam<Language>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures::LoadLanguage("msgbox-pictures", GetParam()));
        ::SetCursorPos(2, 2);
    }
    void TearDown() override { GetLocalizationMngr().Clear(); }
};

TEST_P(MessageBoxPictures, EveryBoxWithItsMessageAndTheRetryButtonsStates)
{
    const Language& language = GetParam();
    pictures::PictureSheet sheet(1100);
    for (const BoxCase& c : Boxes())
    {
        SCOPED_TRACE(c.label);
        HWND window = nullptr;
        std::shared_ptr<void> box = c.create(window);
        ASSERT_NE(window, nullptr);
        Show(window);
        EXPECT_EQ((::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, language.mirrored);
        EXPECT_FALSE(Text(::GetDlgItem(window, 1101)).empty()) << "a message is shown";
        for (int id : {IDOK, IDRETRY, IDCANCEL, IDYES, IDNO, 1121})
            if (HWND button = ::GetDlgItem(window, id))
            {
                EXPECT_FALSE(Text(button).empty()) << "button " << id << " has a text";
                RECT client = {};
                ::GetClientRect(button, &client);
                // The face's two-pixel border and a pixel of air on each side.
                EXPECT_LE(TextWidth(button), client.right - 6) << "button " << id << " \"" << Text(button) << "\" is cut";
            }
        sheet.Add(window, c.label);
        ::DestroyWindow(window);
        box.reset();
        uitest::PumpFor(20);
    }

    // The Retry button normal, under the mouse and held down (released off the button, so
    // the press does not end the box).
    sheet.NewRow();
    CRetryConfigureMessageDlg<342> retry(17, 0, &NoAction);
    HWND window = retry.Create(nullptr);
    ASSERT_NE(window, nullptr);
    Show(window);
    HWND button = ::GetDlgItem(window, IDRETRY);
    RECT rect = {};
    ::GetWindowRect(button, &rect);
    const POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    const std::vector<COLORREF> normal = Pixels(button);
    sheet.Add(window, "Retry normal");

    ::SetCursorPos(middle.x, middle.y);
    uitest::MouseInput(middle);
    uitest::PumpFor(150);
    ::UpdateWindow(button);
    const std::vector<COLORREF> hot = Pixels(button);
    sheet.Add(window, "Retry under the mouse");

    uitest::MouseInput(middle, MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(150);
    ::UpdateWindow(button);
    const std::vector<COLORREF> pressed = Pixels(button);
    sheet.Add(window, "Retry pressed");

    const POINT away = {2, 2};
    uitest::MouseInput(away);
    uitest::PumpFor(50);
    uitest::MouseInput(away, MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(100);
    EXPECT_TRUE(::IsWindowVisible(window)) << "a press released off the button does not end the box";
    EXPECT_NE(hot, normal) << "the button under the mouse looks different";
    EXPECT_NE(pressed, hot) << "the pressed button looks different";
    ::DestroyWindow(window);
    uitest::PumpFor(20);

    EXPECT_TRUE(sheet.Save(std::string("msgbox-") + language.name));
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageBoxPictures, ::testing::ValuesIn(kLanguages), pictures::LanguageName);
} // namespace msgbox_pictures
