// Pictures of the preferences page in each layout the host's answers give, in English and
// mirrored German, with the simulated scanner as the host. Saved as
// build/pictures/page-preferences.png.
#include "DSCallbackHandler.h"
#include "ParametersMngr.h"
#include "PictureLanguage.h"
#include "PictureSheet.h"
#include "PreferencesPage.h"
#include "SimScanner.h"

#include "../common/HolderWindow.h"
#include "../common/UiInput.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

namespace {

// One set of answers from the host. The four flags go into the simulated scanner, while the
// transparency goes into the settings record.
struct Layout
{
    const char* name;
    bool start, autoFirst, port, authentication;
    uint32_t transparency;
};

const Layout kLayouts[] = {
    {"everything", true, true, true, true, ttAlways},
    {"no second option", true, false, true, true, ttAuto},
    {"no options", false, false, true, true, ttNone},
    {"no port", true, true, false, true, ttAlways},
    {"no port, no account", false, false, false, false, ttAlways},
};

const pictures::Language kLanguages[] = {{"English", "LUMBRA.DAT", false}, {"German-mirrored", "LUMBRAGR.DAT", true}};

TEST(PagesPicture, PreferencesPage)
{
    // The common control classes must be registered before a page that may use them is created.
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&init);
    pictures::PictureSheet sheet(1280);
    for (const pictures::Language& language : kLanguages) {
        ASSERT_TRUE(pictures::LoadLanguage("preferences-pictures", language)) << language.name;
        for (const Layout& layout : kLayouts) {
            // A fresh host for each picture, so no flag carries over from the layout before. It is
            // filled in and installed before the model is created and loads its parameters.
            CSimScanner scanner;
            scanner.flags[ptStartFromScanner] = layout.start;
            scanner.flags[ptAutoStartFirstPage] = layout.autoFirst;
            scanner.flags[ptPortConfigurable] = layout.port;
            scanner.flags[ptAuthentication] = layout.authentication;
            scanner.texts[ptUserId] = "scan-operator";
            CDSCallbackHandler::setInstance(&scanner);
            CParametersMngr* model = CParametersMngr::create();
            model->loadParameters();
            HWND holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 400, 760);
            {
                // The inner scope ends the page object's life before its parent window is
                // destroyed.
                CPreferencesPage page;
                ASSERT_NE(page.Create(holder), nullptr);
                ::ShowWindow(page.m_hWnd, SW_SHOW);
                // Sent once the page exists, so that it can receive the model's present values
                // before they are changed below.
                model->notifyAll();
                // A local copy: editing it leaves the model alone until setParameters hands it
                // back as a whole.
                ScanSettings record = model->params();
                // The same values in every layout, apart from the transparency, so the pictures
                // differ by what the host allows and not by what is switched on.
                record.prescanOnStart = 1;
                record.autoCropAfterPrescan = 1;
                record.startFromScanner = 1;
                record.autoStartFirstPage = 0;
                record.transparencyType = layout.transparency;
                record.opacity = 70;
                model->setParameters(&record, true);
                ::RedrawWindow(page.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                // Handles messages still waiting in the queue before the page is captured.
                uitest::PumpFor(40);
                sheet.Add(page.m_hWnd, std::string(language.name) + ", " + layout.name);
                page.DestroyWindow();
            }
            ::DestroyWindow(holder);
            // Taken down in the reverse order of setup: the model goes while its host is still
            // installed, and the host is a local that dies at the end of this pass.
            CParametersMngr::destroy();
            CDSCallbackHandler::resetInstance();
        }
        // One row per language, so the layouts of both stand below each other for comparison.
        sheet.NewRow();
    }
    EXPECT_TRUE(sheet.Save("page-preferences"));
}

} // namespace
