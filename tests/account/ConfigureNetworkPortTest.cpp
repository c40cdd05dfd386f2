// The network-port configurator's run: which program starts, that the module waits for it
// while its windows keep working, what the host and the windows are told afterwards. A
// configurator of the tests' own records each start and end and holds until the test
// releases it; the run happens on the test's thread while a second thread watches.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ConfigureActions.h"
#include "DSCallbackHandler.h"
#include "LocalizationMngr.h"
#include "ModuleGlobals.h"
#include "PortConfigurator.h"
#include "RetryConfigureMessageDlg.h"
#include "SimScanner.h"

#include "../common/DialogDriver.h"
#include "../common/HolderWindow.h"
#include "../common/InProcessFrame.h"
#include "../common/LogCapture.h"
#include "AccountLanguage.h"
#include "PortRecord.h"
#include "ShippedModule.h"

namespace
{
using account_test::PortRecord;

constexpr int kMessageText = 1101;
constexpr int kConfigureButton = 1121;

size_t CountCalls(const CSimScanner& scanner, const std::string& name)
{
    size_t count = 0;
    for (const SimCall& call : scanner.calls)
        count += call.name == name ? 1 : 0;
    return count;
}

class ConfigureNetworkPortTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(account_test::LoadLanguage()); }
    static void TearDownTestSuite() { GetLocalizationMngr().Clear(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_record.Prepare("port"));
        ConfiguratorRunning() = false;
        m_owner = CreateHolderWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200);
        ASSERT_NE(m_owner, nullptr);
        CDSCallbackHandler::resetInstance();
        ::SetCursorPos(2, 2);
    }
    void TearDown() override
    {
        m_record.Finish();
        CDSCallbackHandler::resetInstance();
        if (::IsWindow(m_owner))
            ::DestroyWindow(m_owner);
        ConfiguratorRunning() = false;
    }

    // The host names our configurator with an argument of its own.
    void HostNamesConfigurator()
    {
        m_scanner.texts[ptPortConfiguratorName] = "\"" + PortRecord::Configurator() + "\" --from-host";
        CDSCallbackHandler::setInstance(&m_scanner);
    }

    // Runs ConfigureNetworkPort(owner) while `drive` watches; a drive that leaves the
    // configurator holding has it released, so the run cannot hang.
    bool Run(HWND owner, const std::function<void(DWORD thread)>& drive)
    {
        bool rescued = false;
        dialogdriver::RunDriven<int>(
            [&] {
                ConfigureNetworkPort(owner);
                return 0;
            },
            drive,
            [&](DWORD thread) {
                m_record.Release();
                dialogdriver::CloseDialogs(thread);
            },
            &rescued, 8000);
        return !rescued;
    }

    // One run that lets the configurator end as soon as it has started; it must have run
    // once, as `program` with no argument.
    void ExpectDefaultProgramRuns(const std::string& program)
    {
        EXPECT_TRUE(Run(m_owner, [&](DWORD) {
            if (m_record.WaitStarted(1))
                m_record.Release();
        }));
        const std::vector<std::string> lines = m_record.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "started|" + program + "|\"" + program + "\"");
    }

    PortRecord m_record;
    CSimScanner m_scanner;
    HWND m_owner = nullptr;
};

TEST_F(ConfigureNetworkPortTest, HostsProgramRunsAndIsWaitedForWhileMessagesFlow)
{
    HostNamesConfigurator();
    LogCapture log;
    static int s_ticks;
    s_ticks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) { ++s_ticks; });
    bool ownerDisabled = false, runningFlag = false, endedEarly = true, answered = false;
    int ticksWhileRunning = 0;
    EXPECT_TRUE(Run(m_owner, [&](DWORD) {
        if (!m_record.WaitStarted(1))
            return;
        ownerDisabled = !::IsWindowEnabled(m_owner);
        runningFlag = ConfiguratorRunning();
        const int ticks = s_ticks;
        ::Sleep(200);
        ticksWhileRunning = s_ticks - ticks;
        DWORD_PTR ignored = 0;
        answered = ::SendMessageTimeoutA(m_owner, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored) != 0;
        endedEarly = m_record.Lines().size() > 1;
        m_record.Release();
    }));
    ::KillTimer(nullptr, timer);

    const std::vector<std::string> lines = m_record.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "started|" + PortRecord::WindowsPath(PortRecord::Configurator()) + "|\"" +
                            PortRecord::Configurator() + "\" --from-host");
    EXPECT_EQ(lines[1], "ended") << "the run returned only after the program had ended";
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(runningFlag);
    EXPECT_FALSE(endedEarly);
    EXPECT_GT(ticksWhileRunning, 2) << "timer messages are dispatched during the wait";
    EXPECT_TRUE(answered) << "sent messages are answered during the wait";
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
    EXPECT_FALSE(ConfiguratorRunning());
    EXPECT_EQ(CountCalls(m_scanner, "onPortChanged"), 1u);
    EXPECT_EQ(log.Count("ConfigureNetworkPort(): executing <\"" + PortRecord::Configurator() + "\" --from-host>..."),
              1u);
    EXPECT_EQ(log.Count("ConfigureNetworkPort(): executing successful"), 1u);
    EXPECT_EQ(log.Count("ConfigureNetworkPort(): port configurator finished successful"), 1u);
    EXPECT_EQ(log.Count("ConfigureNetworkPort(): onPortChanged return true"), 1u);
}

// The host's retry box without a scan dialog: its "Change Port..." starts the program once,
// a second press during the run does nothing, and the box comes back enabled in front.
TEST_F(ConfigureNetworkPortTest, SecondPressWhileRunningDoesNothingAndTheBoxComesBack)
{
    HostNamesConfigurator();
    CRetryConfigureMessageDlg<342> box(17, 0, &ConfigureNetworkPort);
    bool boxDisabled = false, boxEnabledAfter = false, boxInFront = false;
    size_t startsAfterSecondPress = 0;
    bool rescued = false;
    const int result = dialogdriver::RunDriven<int>(
        [&] { return static_cast<int>(box.DoModal(nullptr)); },
        [&](DWORD thread) {
            HWND window = dialogdriver::WaitForDialog(thread, kConfigureButton);
            if (window == nullptr)
                return;
            ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(kConfigureButton, BN_CLICKED), 0);
            if (!m_record.WaitStarted(1))
                return;
            boxDisabled = !::IsWindowEnabled(window);
            ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(kConfigureButton, BN_CLICKED), 0);
            ::Sleep(300);
            startsAfterSecondPress = m_record.Starts();
            m_record.Release();
            dialogdriver::WaitFor([&] { return !ConfiguratorRunning() && ::IsWindowEnabled(window); });
            dialogdriver::WaitFor([&] { return ::GetForegroundWindow() == window; }, 1000);
            boxEnabledAfter = ::IsWindowEnabled(window) != FALSE;
            boxInFront = ::GetForegroundWindow() == window && ::IsWindowVisible(window);
            ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        },
        [&](DWORD thread) {
            m_record.Release();
            dialogdriver::CloseDialogs(thread);
        },
        &rescued, 8000);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(boxDisabled);
    EXPECT_EQ(startsAfterSecondPress, 1u);
    EXPECT_EQ(m_record.Starts(), 1u);
    EXPECT_TRUE(boxEnabledAfter);
    EXPECT_TRUE(boxInFront);
}

struct DefaultCase
{
    const char* name;
    std::function<void(CSimScanner&)> host; // null: no callback at all
    const char* logged;
};

TEST_F(ConfigureNetworkPortTest, DefaultProgramBesideTheModuleWhenTheHostNamesNone)
{
    const DefaultCase cases[] = {
        {"no callback", nullptr, "ERROR: ConfigureNetworkPort(): DSCallback is NULL"},
        {"host refuses", [](CSimScanner& s) { s.RefuseParameter(ptPortConfiguratorName); },
         "ConfigureNetworkPort(): can't get ptPortConfiguratorName parameter"},
        {"size 0", [](CSimScanner& s) { s.OverrideParameter(ptPortConfiguratorName, true, {'x', 0}, 0); },
         "ConfigureNetworkPort(): can't get ptPortConfiguratorName parameter"},
        {"empty text", [](CSimScanner& s) { s.OverrideParameter(ptPortConfiguratorName, true, {0}, 1); }, nullptr},
    };
    const std::string beside = m_record.PlaceBesideProgram();
    ASSERT_FALSE(beside.empty());
    for (const DefaultCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_record.Clear();
        CSimScanner scanner;
        CDSCallbackHandler::resetInstance();
        if (c.host)
        {
            c.host(scanner);
            CDSCallbackHandler::setInstance(&scanner);
        }
        LogCapture log;
        ExpectDefaultProgramRuns(beside);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Count(c.logged), 1u);
        }
        EXPECT_EQ(CountCalls(scanner, "onPortChanged"), c.host ? 1u : 0u);
        EXPECT_TRUE(::IsWindowEnabled(m_owner));
        m_record.Hold();
    }
}

// A program of the default name in the working folder is never started: without one
// beside the module or the application the run fails, and with one there that one runs.
TEST_F(ConfigureNetworkPortTest, ProgramPlantedInTheWorkingFolderDoesNotRun)
{
    const std::string planted = m_record.PlantInWorkingFolder();
    ASSERT_FALSE(planted.empty());
    LogCapture log;
    EXPECT_TRUE(Run(m_owner, [&](DWORD) { ::Sleep(300); }));
    EXPECT_EQ(m_record.Starts(), 0u) << "the planted program ran";
    EXPECT_EQ(log.Count("ConfigureNetworkPort(): can't run port configurator... (error: 2)"), 1u);
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
    EXPECT_FALSE(ConfiguratorRunning());

    const std::string beside = m_record.PlaceBesideProgram();
    ASSERT_FALSE(beside.empty());
    ExpectDefaultProgramRuns(beside);
}

TEST_F(ConfigureNetworkPortTest, DefaultProgramIsLookedForBesideTheModuleFirst)
{
    // A module of its own in a folder of its own: a copy of the image library.
    const std::string folder = m_record.ScratchFolder("module-folder");
    const std::string module = folder + "\\FolderProbe.dll";
    ASSERT_TRUE(::CopyFileA(LUMBRA_TEST_VIREO2, module.c_str(), FALSE));
    HMODULE probe = ::LoadLibraryA(module.c_str());
    ASSERT_NE(probe, nullptr);
    HINSTANCE application = ::GetModuleHandleA(nullptr);
    const std::string besideModule = folder + "\\" + kDefaultPortConfigurator;
    ::DeleteFileA(besideModule.c_str());

    char path[MAX_PATH] = "stale";
    EXPECT_FALSE(FindPortConfigurator(kDefaultPortConfigurator, probe, application, path, sizeof path));
    EXPECT_STREQ(path, "");

    const std::string besideApplication = m_record.PlaceBesideProgram();
    ASSERT_FALSE(besideApplication.empty());
    EXPECT_TRUE(FindPortConfigurator(kDefaultPortConfigurator, probe, application, path, sizeof path));
    EXPECT_EQ(std::string(path), besideApplication);

    ASSERT_TRUE(::CopyFileA(LUMBRA_TEST_CONFIGURATOR, besideModule.c_str(), FALSE));
    EXPECT_TRUE(FindPortConfigurator(kDefaultPortConfigurator, probe, application, path, sizeof path));
    EXPECT_EQ(std::string(path), besideModule);

    // A folder of that name is no program; a path that does not fit is none either.
    ::DeleteFileA(besideModule.c_str());
    ::CreateDirectoryA(besideModule.c_str(), nullptr);
    EXPECT_TRUE(FindPortConfigurator(kDefaultPortConfigurator, probe, application, path, sizeof path));
    EXPECT_EQ(std::string(path), besideApplication);
    char tiny[8] = "stale";
    EXPECT_FALSE(FindPortConfigurator(kDefaultPortConfigurator, probe, application, tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "");
    ::RemoveDirectoryA(besideModule.c_str());
    ::FreeLibrary(probe);
}

// The shipped module in a folder of its own, with the default program beside it: the
// retry box of its ShowMessageBox starts that one, not one in the working folder.
TEST_F(ConfigureNetworkPortTest, ShippedModuleStartsTheProgramBesideItself)
{
    const std::string folder = m_record.ScratchFolder("shipped-module");
    const std::string beside = folder + "\\" + kDefaultPortConfigurator;
    ASSERT_TRUE(::CopyFileA(LUMBRA_TEST_CONFIGURATOR, beside.c_str(), FALSE));
    ASSERT_FALSE(m_record.PlantInWorkingFolder().empty());
    account_test::ShippedModule module(folder);
    const auto show = module.ShowMessageBox();
    ASSERT_NE(show, nullptr);
    m_scanner.RefuseParameter(ptPortConfiguratorName);
    bool rescued = false;
    const int result = dialogdriver::RunDriven<int>(
        [&] { return show(17, 0, m_owner, &m_scanner); },
        [&](DWORD thread) {
            HWND box = dialogdriver::WaitForDialog(thread, kConfigureButton);
            if (box == nullptr)
                return;
            ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(kConfigureButton, BN_CLICKED), 0);
            if (m_record.WaitStarted(1))
                m_record.Release();
            dialogdriver::WaitFor([&] { return m_record.Ends() == 1 && ::IsWindowEnabled(box); });
            ::PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        },
        [&](DWORD thread) {
            m_record.Release();
            dialogdriver::CloseDialogs(thread);
        },
        &rescued, 8000);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(result, IDCANCEL);
    const std::vector<std::string> lines = m_record.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "started|" + beside + "|\"" + beside + "\"");
    EXPECT_EQ(CountCalls(m_scanner, "onPortChanged"), 1u);
}

TEST_F(ConfigureNetworkPortTest, QuitTakenDuringTheWaitIsPostedAgain)
{
    HostNamesConfigurator();
    LogCapture log;
    EXPECT_TRUE(Run(m_owner, [&](DWORD thread) {
        if (m_record.WaitStarted(1))
            ::PostThreadMessageA(thread, WM_QUIT, 7, 0);
    }));
    MSG quit = {};
    const bool posted = ::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    EXPECT_TRUE(posted);
    EXPECT_EQ(quit.wParam, 7u);
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
    EXPECT_FALSE(ConfiguratorRunning());
    EXPECT_EQ(CountCalls(m_scanner, "onPortChanged"), 0u) << "the program has not ended: nothing to tell";
    EXPECT_EQ(log.Count("ConfigureNetworkPort(): port configurator finished successful"), 0u);
    // The program goes on by itself; let it end.
    m_record.Release();
    EXPECT_TRUE(dialogdriver::WaitFor([&] { return m_record.Lines().size() == 2; }));
}

// The host's window closed while the program ran, and the host says the model changed
// with no scan dialog open: nothing is shown and the dead window is not touched.
TEST_F(ConfigureNetworkPortTest, OwnerClosedDuringTheWaitAndModelChangedWithoutScanDialog)
{
    HostNamesConfigurator();
    m_scanner.portChangeKeepsModel = false;
    bool boxShown = false;
    EXPECT_TRUE(Run(m_owner, [&](DWORD thread) {
        if (!m_record.WaitStarted(1))
            return;
        ::PostMessageA(m_owner, WM_CLOSE, 0, 0);
        dialogdriver::WaitFor([&] { return !::IsWindow(m_owner); }, 2000);
        m_record.Release();
        boxShown = dialogdriver::WaitForDialog(thread, kMessageText, 500) != nullptr;
    }));
    EXPECT_FALSE(::IsWindow(m_owner));
    EXPECT_FALSE(boxShown);
    EXPECT_EQ(CountCalls(m_scanner, "onPortChanged"), 1u);
    EXPECT_FALSE(ConfiguratorRunning());
}

// From the preferences page (no owner) with the scan dialog open: the scan dialog is
// disabled during the run; a changed model is told over it, and its caption shows the
// host's new device name.
TEST_F(ConfigureNetworkPortTest, ScanDialogIsTheOwnerAndGetsTheNewName)
{
    HostNamesConfigurator();
    m_scanner.portChangeKeepsModel = false;
    // Closed however the test ends, so no scan dialog is left for the next test.
    struct FrameCloser
    {
        ~FrameCloser() { inprocess::CloseFrame(); }
    } closer;
    CMainFrame* frame = inprocess::OpenFrame(m_scanner);
    ASSERT_NE(frame, nullptr);
    HWND main = frame->m_hWnd;
    m_scanner.texts[ptDeviceName] = "Renamed Scanner SN-9";
    bool mainDisabled = false, flagClearDuringBox = false;
    HWND boxOwner = nullptr;
    std::string message;
    EXPECT_TRUE(Run(nullptr, [&](DWORD thread) {
        if (!m_record.WaitStarted(1))
            return;
        mainDisabled = !::IsWindowEnabled(main);
        m_record.Release();
        HWND box = dialogdriver::WaitForDialog(thread, kMessageText);
        if (box == nullptr)
            return;
        message = dialogdriver::Text(::GetDlgItem(box, kMessageText));
        boxOwner = ::GetWindow(box, GW_OWNER);
        flagClearDuringBox = !ConfiguratorRunning();
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_TRUE(mainDisabled);
    EXPECT_EQ(message, account_test::Message("MWRModelChanged"));
    EXPECT_EQ(boxOwner, main);
    EXPECT_TRUE(flagClearDuringBox);
    EXPECT_EQ(dialogdriver::Text(main), "Renamed Scanner SN-9");
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_EQ(::GetActiveWindow(), main);
}

} // namespace
