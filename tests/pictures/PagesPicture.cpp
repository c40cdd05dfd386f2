// Pictures of the settings pages as the user sees them with the simulated scanner as the
// host: each page in each colour mode, in English, in German and mirrored. Saved as
// build/pictures/page-<name>.png.
#include "AdjustmentPage.h"
#include "BasicPage.h"
#include "DSCallbackHandler.h"
#include "FiltersPage.h"
#include "HistogramPage.h"
#include "PaperMngr.h"
#include "ParametersMngr.h"
#include "PictureSheet.h"
#include "ScanMngr.h"
#include "SimScanner.h"

#include "../common/HolderWindow.h"
#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Takes pictures of four settings pages, fifteen per page: three language variants times five
// colour modes. Each test hands PicturePage a page class, a sheet name and a callback that puts
// the model into a state worth seeing. For every picture the scanner, the managers and the page
// are built afresh and taken down again, so settings from one callback do not reach the next
// picture through the model. The managers are reached through static instances, which is why the
// callbacks and the prescan helper must run while PicturePage holds them alive.
struct Language
{
    const char* file;
    const char* name;
    bool mirrored;
};

const Language kLanguages[] = {
    {"LUMBRA.DAT", "English", false}, {"LUMBRAGR.DAT", "German", false}, {"LUMBRAGR.DAT", "German mirrored", true}};
const uint32_t kColorModes[] = {1, 2, 3, 4, 5};
// Indexed directly by the colour mode; the modes start at 1, so entry 0 is an empty filler. Mode
// 3, for example, gives the label "English, grey".
const char* const kModeNames[] = {"", "line art", "halftone", "grey", "true colour", "256 colours"};

// One page in every colour mode and language. `prepare` may change the model after the
// page has opened (before the colour mode is set).
template <class TPage>
void PicturePage(const char* name, const std::function<void(CParametersMngr*, TPage&)>& prepare = nullptr)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&init);
    // A sheet wraps before 1280 pixels: pages 400 wide with shorter labels start at 8, 416 and
    // 824, and the fourth would end past the edge, so five modes take two lines.
    pictures::PictureSheet sheet(1280);
    const std::string folder = scratch_language::Folder("page-pictures");
    for (const Language& language : kLanguages) {
        const std::string dat = scratch_language::LoadShipped(language.file, folder);
        ASSERT_NE(dat, "") << language.file;
        // The flag is written into the copy after it was loaded, so the copy has to be loaded a
        // second time for the mirrored layout to take effect.
        if (language.mirrored) {
            ::WritePrivateProfileStringA("Common", "MirrorLayout", "1", dat.c_str());
            ASSERT_TRUE(scratch_language::Load(dat, folder));
        }
        for (uint32_t mode : kColorModes) {
            CSimScanner scanner;
            // Registered before the model loads its parameters, and reset below before this local
            // scanner goes out of scope, so the handler is not left pointing at a dead object.
            CDSCallbackHandler::setInstance(&scanner);
            CParametersMngr* model = CParametersMngr::create();
            model->loadParameters();
            if (CPaperMngr* papers = CPaperMngr::create())
                papers->attach();
            if (CScanMngr* scan = CScanMngr::create())
                scan->attach(75);
            HWND holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 400, 760);
            {
                // The inner scope ends the page object before its holder window and the managers
                // go.
                TPage page;
                ASSERT_NE(page.Create(holder), nullptr);
                ::ShowWindow(page.m_hWnd, SW_SHOW);
                model->notifyAll();
                // An empty function tests false, so a page without a callback is pictured with the
                // loaded parameters.
                if (prepare)
                    prepare(model, page);
                // Set after the callback, so the page is pictured as it reacts to the mode change
                // with the prepared settings already in place.
                model->setColorMode(mode, true);
                ::RedrawWindow(page.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                uitest::PumpFor(40);
                sheet.Add(page.m_hWnd, std::string(language.name) + ", " + kModeNames[mode]);
                page.DestroyWindow();
            }
            ::DestroyWindow(holder);
            CScanMngr::destroy();
            if (CPaperMngr* papers = CPaperMngr::instance())
                papers->destroy();
            CParametersMngr::destroy();
            CDSCallbackHandler::resetInstance();
        }
        sheet.NewRow();
    }
    EXPECT_TRUE(sheet.Save(std::string("page-") + name));
}

TEST(PagesPicture, ScanSettingsPage)
{
    PicturePage<CBasicPage>("scan-settings", [](CParametersMngr* model, CBasicPage&) {
        model->setDocSource(16, true);
        model->setUnits(2, true);
    });
}

TEST(PagesPicture, FiltersPage)
{
    PicturePage<CFiltersPage>("filters", [](CParametersMngr* model, CFiltersPage&) {
        model->setFilters(1, -1, 37, true);
        model->setBackgroundLevel(40, true);
        model->setFringeRemoval(true, true);
    });
}

TEST(PagesPicture, AdjustmentPage)
{
    PicturePage<CAdjustmentPage>("adjustment", [](CParametersMngr* model, CAdjustmentPage&) {
        // Only element 0 departs from the value the other three share.
        const int32_t brightness[4] = {20, 0, 0, 0}, contrast[4] = {-10, 0, 0, 0};
        const int32_t highlight[4] = {230, 255, 255, 255}, shadow[4] = {26, 0, 0, 0}, gamma[4] = {150, 100, 100, 100};
        model->setAdjustment(spBrightness, brightness, true);
        model->setAdjustment(spContrast, contrast, true);
        model->setAdjustment(spHighlight, highlight, true);
        model->setAdjustment(spShadow, shadow, true);
        model->setAdjustment(spGamma, gamma, true);
        model->setInvert(true, true);
    });
}

// A prescan of three bands of grey (dark, middle, light) under every page that draws it.
void FeedBandedPrescan()
{
    CScanMngr* scan = CScanMngr::instance();
    ASSERT_NE(scan, nullptr);
    const SIZE size = scan->getImageSize();
    ASSERT_GT(size.cx, 0);
    ASSERT_GT(size.cy, 0);
    scan->clearDefaultPicture();
    // One buffer of three bytes per pixel, without padding, refilled for each row.
    std::vector<uint8_t> row(size_t(size.cx) * 3);
    for (LONG y = 0; y < size.cy; ++y) {
        for (LONG x = 0; x < size.cx; ++x) {
            // Bands split at a quarter and half of the height: with 400 rows, 0-99 hold 50 to 89,
            // 100-199 hold 130 to 154 and the rest 215 to 244, so the sum always fits a byte.
            const uint8_t grey = uint8_t(y < size.cy / 4 ? 50 + x % 40 : y < size.cy / 2 ? 130 + x % 25 : 215 + x % 30);
            // A little colour apart, so each channel's histogram has a shape of its own.
            row[size_t(x) * 3] = grey;
            // A grey of 80 becomes 80, 70, 60 across the three bytes.
            row[size_t(x) * 3 + 1] = uint8_t(grey - grey / 8);
            row[size_t(x) * 3 + 2] = uint8_t(grey - grey / 4);
        }
        ASSERT_TRUE(scan->appendData(row.data(), uint32_t(row.size()), uint32_t(size.cx)));
    }
    // Called once, after the last row has been appended.
    scan->finishData();
}

TEST(PagesPicture, HistogramPage)
{
    PicturePage<CHistogramPage>("histogram", [](CParametersMngr* model, CHistogramPage&) {
        // The prescan is complete before the notification goes out, so whoever reacts to it finds
        // the whole picture. A failed assertion in the helper leaves only the helper, and the
        // notification still follows.
        FeedBandedPrescan();
        model->notify(spBrightness);
    });
}

} // namespace
