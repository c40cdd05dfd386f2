// The three pages beside the real main window in this process: what the user sets on them
// reaches the host in the record of the next scan that the main window starts.
#include "AdjustmentPage.h"
#include "BasicPage.h"
#include "FiltersPage.h"
#include "MainFrame.h"

#include "PageTestSupport.h"

#include "../common/InProcessFrame.h"

namespace {

// Does not use PageTest, because here the frame brings the settings model: it is fetched with
// instance() after OpenFrame. The scanner is declared before the pages, so it outlives them.
class ScanRecordTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The pages are children of the frame and go before it. A failed assertion may leave some
        // uncreated, hence the null check.
        for (HWND page : {basic.m_hWnd, filters.m_hWnd, adjustment.m_hWnd})
            if (page != nullptr)
                ::DestroyWindow(page);
        inprocess::CloseFrame();
    }

    CSimScanner scanner;
    CBasicPage basic;
    CFiltersPage filters;
    CAdjustmentPage adjustment;
};

TEST_F(ScanRecordTest, ThePagesChoicesReachTheHostInTheNextScan)
{
    // The choices made below, mode 3 and resolution 150, have to be on offer, since Choose fails
    // when no row has the data.
    scanner.colorModes = {1, 3, 4};
    scanner.resolutions = {75, 150, 300};
    CMainFrame* frame = inprocess::OpenFrame(scanner);
    ASSERT_NE(frame, nullptr);
    CParametersMngr* model = CParametersMngr::instance();
    ASSERT_NE(basic.Create(frame->m_hWnd), nullptr);
    ASSERT_NE(filters.Create(frame->m_hWnd), nullptr);
    ASSERT_NE(adjustment.Create(frame->m_hWnd), nullptr);
    model->notifyAll();

    auto item = [](HWND page, int id) { return ::GetDlgItem(page, id); };
    ASSERT_TRUE(pagetest::Choose(item(basic, IDC_BASIC_COLOR_MODE), 3));
    ASSERT_TRUE(pagetest::Choose(item(basic, IDC_BASIC_RESOLUTION), 150));
    pagetest::Type(item(basic, IDC_BASIC_SCALE), "150");
    HWND sharpness = item(filters, IDC_FLT_SHARPNESS);
    ::SendMessageA(sharpness, TBM_SETPOS, TRUE, 6);
    ::SendMessageA(filters.m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 6), reinterpret_cast<LPARAM>(sharpness));
    pagetest::Type(item(filters, IDC_FLT_BACKGROUND), "35");
    pagetest::Type(item(adjustment, IDC_ADJ_BRIGHTNESS), "25");
    pagetest::Type(item(adjustment, IDC_ADJ_HIGHLIGHT), "90");

    // Counted just before the button, so that an earlier scan is not taken for this one.
    const size_t before = scanner.scans.size();
    ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SCAN, BN_CLICKED), 0);
    ASSERT_TRUE(uitest::PumpUntil([&] { return scanner.scans.size() > before; }));
    const ScanSettings& record = scanner.scans.back();
    EXPECT_EQ(record.colorMode, 3u);
    EXPECT_EQ(record.resolution, 150u);
    EXPECT_EQ(record.scale, 150);
    // Slider position 6 means sharpening 5.
    EXPECT_EQ(record.sharp, 5);
    EXPECT_EQ(record.backgroundLevel, 35);
    EXPECT_EQ(record.brightness[0], 25);
    // The typed percentage is converted for the record, so the expectation goes through the page's
    // own conversion.
    EXPECT_EQ(record.highlight[0], CAdjustmentPage::fromPercent(90));
}

} // namespace
