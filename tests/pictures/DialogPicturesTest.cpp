// Pictures of every dialog of the module as the user sees it, in English, in German and in
// the mirrored layout: each dialog is created from its class, shown on the screen and
// captured into picture sheets in the build tree for a person to look at. The checks are
// what a person would notice first: the mirrored layout where the language asks for it,
// and no single-line text wider than its control.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AboutDialog.h"
#include "AdjustmentPage.h"
#include "AuthenticationDialog.h"
#include "BasicPage.h"
#include "ColorManagementPage.h"
#include "FiltersPage.h"
#include "HistogramPage.h"
#include "LocalizationMngr.h"
#include "MainFrame.h"
#include "MessageDialog.h"
#include "ParametersMngr.h"
#include "PreferencesPage.h"
#include "Preview.h"
#include "ProgressDialog.h"
#include "QuestionDialog.h"
#include "RetryConfigureMessageDlg.h"
#include "WaitingDlg.h"

#include "../common/HolderWindow.h"
#include "PictureLanguage.h"
#include "PictureSheet.h"
#include "../common/ScratchLanguage.h"

namespace {

// The scan dialog on the settings model's defaults, without a host: the single instance,
// which ends itself when its window closes.
std::shared_ptr<void> OpenMainFrame(HWND, HWND& window)
{
    if (CParametersMngr::instance() == nullptr)
        CParametersMngr::create()->loadParameters();
    CMainFrame* frame = CMainFrame::create();
    window = frame != nullptr ? frame->Create(nullptr) : nullptr;
    return std::shared_ptr<void>(frame, [](void* object) {
        if (object != nullptr)
            static_cast<CMainFrame*>(object)->Close();
        CParametersMngr::destroy();
    });
}

void NoAction(HWND) {}

// One dialog: how to make its object and whether it is a child of the page holder.
struct DialogCase
{
    int id;
    const char* name;
    const char* sheet; // the picture it goes into
    bool child;
    std::function<std::shared_ptr<void>(HWND parent, HWND& window)> create;
};

// The object and its window end together when the last reference goes.
template <class T, class... Args>
std::function<std::shared_ptr<void>(HWND, HWND&)> Maker(Args... args)
{
    return [=](HWND parent, HWND& window) {
        T* dialog = new T(args...);
        window = dialog->Create(parent);
        return std::shared_ptr<void>(dialog, [](void* object) {
            T* ended = static_cast<T*>(object);
            if (ended->m_hWnd)
                ::DestroyWindow(ended->m_hWnd);
            delete ended;
        });
    };
}

const std::vector<DialogCase>& Cases()
{
    static const std::vector<DialogCase> cases = {
        { 221, "main-window", "main", false, &OpenMainFrame },
        { 304, "preview", "main", true, Maker<CPreviewEx>() },
        { 341, "retry", "boxes", false, Maker<CRetryMessageDlg<341>>(16, 0u) },
        { 342, "retry-port", "boxes", false, Maker<CRetryConfigureMessageDlg<342>>(17, 0u, &NoAction) },
        { 357, "retry-user", "boxes", false, Maker<CRetryConfigureMessageDlg<357>>(9, 0u, &NoAction) },
        { 309, "message", "boxes", false, Maker<CMessageDialog<309>>(22, 0u) },
        { 329, "question", "boxes", false, Maker<CQuestionDialog<329>>(207, 0u) },
        { 344, "waiting", "boxes", false, Maker<CWaitingDlg>(static_cast<HWND>(nullptr), "Scanner") },
        { 219, "progress", "boxes", false, Maker<CProgressDialog>() },
        { 305, "about", "boxes", false, Maker<CAboutDialog>() },
        { 356, "authentication", "boxes", false, Maker<CAuthenticationDialog>() },
        { 129, "page-scan-settings", "pages", true, Maker<CBasicPage>() },
        { 220, "page-adjustment", "pages", true, Maker<CAdjustmentPage>() },
        { 336, "page-color-management", "pages", true, Maker<CColorManagementPage>() },
        { 216, "page-filters", "pages", true, Maker<CFiltersPage>() },
        { 337, "page-histogram", "pages", true, Maker<CHistogramPage>() },
        { 308, "page-preferences", "pages", true, Maker<CPreferencesPage>() },
    };
    return cases;
}

// A language as the pictures show it: a scratch copy of the shipped data, optionally
// switched to the mirrored layout.
using pictures::Language;

const Language kLanguages[] = {
    { "en", "LUMBRA.DAT", false },
    { "de", "LUMBRAGR.DAT", false },
    { "en-mirrored", "LUMBRA.DAT", true },
};

void Pump()
{
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
}

// Single-line statics, check boxes and radio buttons whose text is wider than the control.
// Push buttons are left out: their skinned faces draw the text themselves.
std::vector<std::string> CutTexts(HWND dialog)
{
    std::vector<std::string> cut;
    for (HWND ctl = GetWindow(dialog, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(ctl, cls, sizeof cls);
        const LONG style = GetWindowLongA(ctl, GWL_STYLE);
        const LONG type = style & BS_TYPEMASK;
        const bool isStatic = lstrcmpiA(cls, "Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
        const bool isCheck = lstrcmpiA(cls, "Button") == 0 && (style & BS_MULTILINE) == 0
                             && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON
                                 || type == BS_RADIOBUTTON);
        if (!(style & WS_VISIBLE) || !(isStatic || isCheck))
            continue;
        char text[256] = {};
        GetWindowTextA(ctl, text, sizeof text);
        if (!text[0])
            continue;
        RECT client;
        GetClientRect(ctl, &client);
        HDC dc = GetDC(ctl);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(ctl, WM_GETFONT, 0, 0)));
        SIZE extent = {};
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &extent);
        SelectObject(dc, old);
        ReleaseDC(ctl, dc);
        // A static whose text wraps onto a second line fits when it has room for that line;
        // a check box draws its mark before the text.
        const bool wraps = isStatic && client.bottom >= 2 * extent.cy;
        const int needed = extent.cx + (isCheck ? GetSystemMetrics(SM_CXMENUCHECK) + 4 : 0);
        if (!wraps && needed > client.right)
            cut.push_back(std::to_string(GetDlgCtrlID(ctl)) + " \"" + text + "\" needs " + std::to_string(needed)
                          + " of " + std::to_string(client.right) + " pixels");
    }
    return cut;
}

class DialogPictures : public ::testing::TestWithParam<Language>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pictures::LoadLanguage("dialog-pictures", GetParam()));
    }
    void TearDown() override { GetLocalizationMngr().Clear(); }

};

TEST_P(DialogPictures, EveryDialogIsShownLocalizedAndSaved)
{
    const Language& language = GetParam();
    std::map<std::string, pictures::PictureSheet> sheets = {
        { "main", pictures::PictureSheet(1000) }, { "boxes", pictures::PictureSheet(1300) },
        { "pages", pictures::PictureSheet(1500) },
    };
    for (const DialogCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Pages and the preview sit in a plain window, as in the accordion and the main window.
        HWND holder = nullptr;
        if (c.child) {
            holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_TOPMOST, 400, 700);
            ASSERT_NE(holder, nullptr);
        }
        HWND window = nullptr;
        std::shared_ptr<void> dialog = c.create(holder, window);
        ASSERT_NE(window, nullptr) << GetLastError();

        if (c.child) {
            // The preview has no size of its own: its owner gives it that of its host control.
            if (c.id == 304)
                SetWindowPos(window, nullptr, 0, 0, 240, 240, SWP_NOZORDER);
            SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        } else {
            SetWindowPos(window, HWND_TOPMOST, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        }
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();

        EXPECT_EQ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, language.mirrored);
        sheets.at(c.sheet).Add(window, std::to_string(c.id) + " " + c.name);
        for (const std::string& cut : CutTexts(window))
            ADD_FAILURE() << language.name << " dialog " << c.id << ": text cut: " << cut;

        dialog.reset();
        if (holder)
            DestroyWindow(holder);
        Pump();
    }
    for (const auto& [name, sheet] : sheets)
        EXPECT_TRUE(sheet.Save(std::string("dialogs-") + language.name + "-" + name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogPictures, ::testing::ValuesIn(kLanguages), pictures::LanguageName);

} // namespace
