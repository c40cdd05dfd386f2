// The main window when one of the managers its dialog makes cannot be made: the failure is
// logged and the host is asked once to close the window, after ShowUI has returned, so the
// host never hears of a window it has not been given yet.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../common/LogCapture.h"
#include "../common/UiInput.h"
#include "FavoriteMngr.h"
#include "MainFrame.h"
#include "MainFrameManagers.h"
#include "PaperMngr.h"
#include "ScanMngr.h"
#include "SimScanner.h"
#include "UIExports.h"

namespace
{
template <class T>
T* NoManager()
{
    return nullptr;
}

struct FailureCase
{
    const char* name;
    bool scan, paper, favorites;
};

class ManagerFailure : public ::testing::TestWithParam<FailureCase>
{
protected:
    void SetUp() override { m_saved = ManagerFactories(); }
    void TearDown() override
    {
        CloseUI(nullptr);
        uitest::PumpFor(10);
        ManagerFactories() = m_saved;
    }

    MainFrameManagerFactories m_saved{};
};

TEST_P(ManagerFailure, IsLoggedAndTheHostIsAskedOnceToCloseAfterShowUIReturned)
{
    const FailureCase& c = GetParam();
    if (c.scan)
        ManagerFactories().createScan = &NoManager<CScanMngr>;
    if (c.paper)
        ManagerFactories().createPaper = &NoManager<CPaperMngr>;
    if (c.favorites)
        ManagerFactories().createFavorites = &NoManager<CFavoriteMngr>;
    CSimScanner scanner;
    scanner.current.docSource = dsFlatbed;
    LogCapture log;
    HWND window = ShowUI(nullptr, &scanner, true, nullptr);
    const int requestsDuringShowUI = scanner.closeRequests;
    uitest::PumpFor(50);
    if (window == nullptr)
    {
        // A window the host never got needs no close request.
        EXPECT_EQ(scanner.closeRequests, 0);
        return;
    }
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(requestsDuringShowUI, 0) << "the request waits until ShowUI has returned";
    EXPECT_EQ(scanner.closeRequests, 1) << "one request, however many managers failed";
    EXPECT_EQ(log.Count("CMainFrame::OnInitDialog: can't create CScanMngr"), c.scan ? 1u : 0u);
    EXPECT_EQ(log.Count("CMainFrame::OnInitDialog: can't create CPaperMngr"), c.paper ? 1u : 0u);
    EXPECT_EQ(log.Count("CMainFrame::OnInitDialog: can't create Favorite Mngr"), c.favorites ? 1u : 0u);
    // The host answers the request with CloseUI, which still ends the window.
    EXPECT_EQ(CloseUI(nullptr), TRUE);
    EXPECT_FALSE(::IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Managers, ManagerFailure,
                         ::testing::Values(FailureCase{"ScanData", true, false, false},
                                           FailureCase{"Paper", false, true, false},
                                           FailureCase{"Favorites", false, false, true},
                                           FailureCase{"All", true, true, true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// With every manager made, nobody asks the host to close.
TEST(ManagerFailureNone, AWindowWhoseManagersAreMadeAsksNothing)
{
    CSimScanner scanner;
    scanner.current.docSource = dsFlatbed;
    HWND window = ShowUI(nullptr, &scanner, true, nullptr);
    ASSERT_NE(window, nullptr);
    uitest::PumpFor(50);
    EXPECT_EQ(scanner.closeRequests, 0);
    EXPECT_NE(CScanMngr::instance(), nullptr);
    EXPECT_NE(CFavoriteMngr::instance(), nullptr);
    CloseUI(nullptr);
    uitest::PumpFor(10);
}
} // namespace
