// The preferences page in its place in the scan dialog's accordion: the transparency it
// sets becomes the main window's, its options reach the host in the next scan's record,
// and the main window's account refresh shows the host's new user id.
#include "LayeredWindowHelper.h"
#include "MainFrame.h"
#include "PreferencesPage.h"

#include "PageTestSupport.h"

#include "../common/InProcessFrame.h"

namespace {

using pagetest::TextOf;

struct PageSearch
{
    HWND found;
};

// The page is the dialog among the main window's descendants that holds both of its
// section buttons.
BOOL CALLBACK FindPage(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<PageSearch*>(data);
    if (::GetDlgItem(window, IDC_PREF_CHANGE_USER) != nullptr && ::GetDlgItem(window, IDC_PREF_CHANGE_PORT) != nullptr &&
        ::GetDlgItem(window, IDC_PREF_AUTO_FIRST_PAGE) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

class PreferencesInFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = inprocess::OpenFrame(scanner);
        ASSERT_NE(frame, nullptr);
        PageSearch search{nullptr};
        ::EnumChildWindows(frame->m_hWnd, &FindPage, reinterpret_cast<LPARAM>(&search));
        page = search.found;
        ASSERT_NE(page, nullptr);
        model = CParametersMngr::instance();
        // The user opens the advanced panel, when it is closed, and the page by its header at
        // the accordion's foot.
        if (::IsWindowVisible(::GetDlgItem(frame->m_hWnd, IDC_EXPAND)))
            ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_EXPAND, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(frame->m_hWnd, IDC_EXPAND)));
        ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FOOTER_PREFERENCES, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(frame->m_hWnd, IDC_FOOTER_PREFERENCES)));
        ASSERT_TRUE(uitest::PumpUntil([&] { return ::IsWindowVisible(page) != FALSE; }));
        ::SetForegroundWindow(frame->m_hWnd);
        uitest::PumpFor(50);
    }
    void TearDown() override { inprocess::CloseFrame(); }

    HWND Item(int id) const { return ::GetDlgItem(page, id); }
    bool Layered() const { return (::GetWindowLongA(frame->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }
    int Alpha() const
    {
        BYTE alpha = 0;
        DWORD flags = 0;
        COLORREF key = 0;
        return ::GetLayeredWindowAttributes(frame->m_hWnd, &key, &alpha, &flags) ? alpha : -1;
    }
    void Scan()
    {
        const size_t before = scanner.scans.size();
        ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SCAN, BN_CLICKED), 0);
        ASSERT_TRUE(uitest::PumpUntil([&] { return scanner.scans.size() > before; }));
    }

    CSimScanner scanner;
    CMainFrame* frame = nullptr;
    CParametersMngr* model = nullptr;
    HWND page = nullptr;
};

TEST_F(PreferencesInFrameTest, TheChosenTransparencyIsTheMainWindows)
{
    ASSERT_TRUE(pagetest::Choose(Item(IDC_PREF_TRANSPARENCY), ttNone));
    EXPECT_FALSE(Layered());
    ASSERT_TRUE(pagetest::Choose(Item(IDC_PREF_TRANSPARENCY), ttAlways));
    pagetest::Type(Item(IDC_PREF_OPACITY), "50");
    EXPECT_TRUE(Layered());
    EXPECT_EQ(Alpha(), CLayeredWindowHelper::AlphaFromPercent(50));
    pagetest::ClickSpin(Item(IDC_PREF_OPACITY_SPIN), false);
    EXPECT_EQ(model->params().opacity, 49u);
    EXPECT_EQ(Alpha(), CLayeredWindowHelper::AlphaFromPercent(49));

    // "Auto" is see-through only while the host scans.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_PREF_TRANSPARENCY), ttAuto));
    EXPECT_FALSE(Layered());
    Scan();
    EXPECT_TRUE(Layered());
    EXPECT_EQ(Alpha(), CLayeredWindowHelper::AlphaFromPercent(49));
    frame->finishScan();
    EXPECT_FALSE(Layered());

    ASSERT_TRUE(pagetest::Choose(Item(IDC_PREF_TRANSPARENCY), ttNone));
    EXPECT_FALSE(Layered());
}

TEST_F(PreferencesInFrameTest, TheOptionsReachTheHostInTheNextScan)
{
    const uint8_t cropBefore = model->params().autoCropAfterPrescan;
    const uint8_t startBefore = model->params().startFromScanner;
    pagetest::Click(Item(IDC_PREF_AUTO_CROP));
    pagetest::Click(Item(IDC_PREF_START_FROM_SCANNER));
    Scan();
    const ScanSettings& record = scanner.scans.back();
    EXPECT_EQ(record.autoCropAfterPrescan, cropBefore ? 0 : 1);
    EXPECT_EQ(record.startFromScanner, startBefore ? 0 : 1);
}

TEST_F(PreferencesInFrameTest, TheAccountRefreshShowsTheHostsNewUserId)
{
    scanner.texts[ptUserId] = "erin";
    frame->updateUserIdLabel();
    EXPECT_EQ(TextOf(Item(IDC_PREF_USER_ID)), "User ID: erin");
}

} // namespace
