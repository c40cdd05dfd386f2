// The colour-management page as the user sees it with the simulated scanner as the host:
// each intent with its picture and a profile chosen, and the page disabled in grey mode,
// in English, in German and mirrored German. Saved as build/pictures/page-colour-management.png.
#include "ColorManagementPage.h"
#include "DSCallbackHandler.h"
#include "ParametersMngr.h"
#include "PictureLanguage.h"
#include "PictureSheet.h"
#include "SimScanner.h"

#include "../common/HolderWindow.h"
#include "../common/UiInput.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

namespace {

// English without mirroring has to stay first: the test loads entry 0 again at its end for the
// tests that follow.
const pictures::Language kColourLanguages[] = {
    {"en", "LUMBRA.DAT", false}, {"de", "LUMBRAGR.DAT", false}, {"de-mirrored", "LUMBRAGR.DAT", true}};

struct Shot
{
    const char* label;
    uint32_t colorMode;
    uint32_t intent;
    const char* profile;
};

// Intents 0 to 2 each come with a different profile, so a stale selection would show. The last
// shot repeats intent 1 and differs in its grey colour mode.
const Shot kShots[] = {
    {"perceptual", cmTrueColor, 0, "sRGB.icc"},
    {"relative", cmTrueColor, 1, "compatibleWithAdobeRGB1998.icc"},
    {"saturation, 256 colours", cm256color, 2, "LStar-RGB.icc"},
    {"grey: disabled", cm256grayBW, 1, "sRGB.icc"},
};

TEST(ColourManagementPicture, EveryIntentAndTheDisabledPageInEachLanguage)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&init);
    pictures::PictureSheet sheet(1280);
    for (const pictures::Language& language : kColourLanguages) {
        ASSERT_TRUE(pictures::LoadLanguage("colour-pictures", language)) << language.name;
        for (const Shot& shot : kShots) {
            CSimScanner scanner;
            scanner.profiles.names = {"sRGB.icc", "compatibleWithAdobeRGB1998.icc", "LStar-RGB.icc"};
            // The instance is a pointer to a local of this loop pass, so it is set before the
            // model exists and reset after the model is destroyed, while the scanner is still
            // alive.
            CDSCallbackHandler::setInstance(&scanner);
            CParametersMngr* model = CParametersMngr::create();
            model->loadParameters();
            HWND holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 400, 760);
            {
                // The inner scope ends the page object before its holder window and the model go.
                CColorManagementPage page;
                ASSERT_NE(page.Create(holder), nullptr);
                ::ShowWindow(page.m_hWnd, SW_SHOW);
                // The page is already created here, so the settings reach it through the model,
                // not through its controls.
                model->notifyAll();
                model->setColorManagement(true, shot.intent, shot.profile, "", true);
                // The mode comes last, so the grey shot disables a page that already has an intent
                // and a profile.
                model->setColorMode(shot.colorMode, true);
                ::RedrawWindow(page.m_hWnd, nullptr, nullptr,
                               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                uitest::PumpFor(40);
                sheet.Add(page.m_hWnd, std::string(language.name) + ", " + shot.label);
                // The window must end while the object handling its messages still exists.
                page.DestroyWindow();
            }
            ::DestroyWindow(holder);
            CParametersMngr::destroy();
            CDSCallbackHandler::resetInstance();
        }
        sheet.NewRow();
    }
    EXPECT_TRUE(sheet.Save("page-colour-management"));
    // The tests after this one expect the shipped English texts.
    EXPECT_TRUE(pictures::LoadLanguage("colour-pictures", kColourLanguages[0]));
}

} // namespace
