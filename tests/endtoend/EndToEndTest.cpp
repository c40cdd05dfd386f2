// The module as a host uses it: LUMBRA2.DLL loaded, its exports resolved by name, the
// simulated scanner as the callback, and this thread's message loop running the dialog.

#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../common/BmpFile.h"
#include "../common/PngFile.h"
#include "../common/UiInput.h"
#include "../wtl/GdiCount.h"
#include "DialogIds.h"
#include "SimScanner.h"
#include "UIExports.h"

namespace
{
// The build tree's bin folder (where the test runs) and the folders beside it.
std::string BuildFolder()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.resize(folder.find_last_of('\\')); // bin
    // The first cut removes the program's name and this one the bin folder: X\bin\test.exe becomes
    // X\bin and then X.
    folder.resize(folder.find_last_of('\\'));
    return folder;
}
std::string ShippingFolder() { return BuildFolder() + "\\dist"; }

// The window as it is on the screen (frame included), 24-bit, top row first.
struct Capture
{
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    // Pixels are stored row after row, so y counts whole widths. The index is not checked: callers
    // must stay inside width and height, counted from the window's outer corner.
    COLORREF at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Repaints the window and its children at once, without waiting for the message loop, copies it
// into a 32-bit bitmap and turns that into COLORREF values. Positions in the result are relative
// to the window rectangle, which is why the tests subtract the frame's left and top from screen
// coordinates.
Capture CaptureWindow(HWND window)
{
    Capture capture;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT rect;
    ::GetWindowRect(window, &rect);
    capture.width = rect.right - rect.left;
    capture.height = rect.bottom - rect.top;
    HDC source = ::GetWindowDC(window);
    // A mirrored window's DC would hand the pixels over mirrored; the capture is the screen.
    ::SetLayout(source, 0);
    HDC memory = ::CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = capture.width;
    // A negative height asks for rows from top to bottom, so the first pixel in memory is the top
    // left one.
    info.bmiHeader.biHeight = -capture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, capture.width, capture.height, source, 0, 0, SRCCOPY);
    // The bits belong to the bitmap and go with it, so they are copied before DeleteObject. A
    // pixel is stored as blue, green, red and an unused byte; with four bytes each, rows need no
    // padding.
    const auto* quads = static_cast<const uint8_t*>(bits);
    capture.pixels.resize(size_t(capture.width) * capture.height);
    for (size_t i = 0; i < capture.pixels.size(); ++i)
        capture.pixels[i] = RGB(quads[i * 4 + 2], quads[i * 4 + 1], quads[i * 4]);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, source);
    return capture;
}

// Writes a capture as a PNG into the pictures folder beside bin. The folder may already exist, so
// the result of creating it is not looked at.
void SavePicture(const Capture& capture, const char* name)
{
    const std::string folder = BuildFolder() + "\\pictures";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    pngfile::WritePng(folder + "\\" + name, capture.width, capture.height, [&](int x, int y, uint8_t rgb[3]) {
        const COLORREF c = capture.at(x, y);
        rgb[0] = GetRValue(c);
        rgb[1] = GetGValue(c);
        rgb[2] = GetBValue(c);
    });
}

// The preview panel: the child dialog inside the main window's control 1087.
HWND PreviewOf(HWND window)
{
    // "#32770" is the system's window class for dialog boxes, which picks the panel out among the
    // host control's children.
    return ::FindWindowExA(::GetDlgItem(window, IDC_PREVIEW_HOST), nullptr, "#32770", nullptr);
}

// How many different colours a grid of points over the panel's picture area shows.
size_t ColoursIn(const Capture& capture, const RECT& area)
{
    // Samples a point every 7 pixels in both directions and keeps the colours not met before. The
    // area is given in capture coordinates and must lie inside the capture.
    std::vector<COLORREF> seen;
    for (int y = area.top; y < area.bottom; y += 7)
        for (int x = area.left; x < area.right; x += 7)
            if (std::find(seen.begin(), seen.end(), capture.at(x, y)) == seen.end())
                seen.push_back(capture.at(x, y));
    return seen.size();
}

// A host that answers like the simulated scanner except where a test makes it lie.
class CHostileHost final : public DSCallback
{
public:
    // Keeps a reference, so the scanner must outlive this host.
    explicit CHostileHost(CSimScanner& scanner) : m_scanner(scanner) {}

    enum class Read
    {
        Honest,
        MoreThanAsked, // reports one byte more than was asked
        EmptyMore,     // "more data" without a byte, forever
        PartialRow,    // a block that ends inside a row
        ErrorStatus,   // status 7 on the first read
    };

    bool lieAboutImage = false;
    // Reported in place of the scanner's own answer, and only while lieAboutImage is set.
    uint32_t width = 0, height = 0, bitsPerPixel = 24, resolution = 75;
    Read read = Read::Honest;
    // Counts requests for data whatever the answer is. EmptyMore and ErrorStatus do not reach the
    // scanner's own record, so this is the number to check there.
    int reads = 0;

    bool GetParameter(uint32_t id, void** data, uint32_t* size) override
    {
        return m_scanner.GetParameter(id, data, size);
    }
    void GetScanParameters(ScanSettings* settings) override { m_scanner.GetScanParameters(settings); }
    void GetDefaultScanParameters(ScanSettings* settings) override { m_scanner.GetDefaultScanParameters(settings); }
    void StartScan(ScanSettings* settings) override { m_scanner.StartScan(settings); }
    bool StartPrescan(uint32_t* source, uint32_t* w, uint32_t* h, uint32_t* bpp, uint32_t* dpi,
                      ScanSettings* settings) override
    {
        // The scanner starts its prescan first, so it can deliver data as usual; only the
        // description handed back is replaced afterwards.
        const bool result = m_scanner.StartPrescan(source, w, h, bpp, dpi, settings);
        if (lieAboutImage)
        {
            *w = width;
            *h = height;
            *bpp = bitsPerPixel;
            *dpi = resolution;
        }
        return result;
    }
    uint32_t ReadPrescanData(void* buffer, uint32_t wanted, uint32_t* received) override
    {
        ++reads;
        switch (read)
        {
        case Read::EmptyMore:
            *received = 0;
            // Claims more data without progress. A reader that trusts the status alone would ask
            // forever.
            return prMoreData;
        case Read::ErrorStatus:
            *received = 0;
            return 7;
        case Read::PartialRow:
        {
            // Half the request plus one byte does not end on a row. With 637 pixels a request is
            // 34 rows of 1911 bytes, 64974 in all; 32488 bytes are 17 rows and one byte.
            const uint32_t status = m_scanner.ReadPrescanData(buffer, wanted / 2 + 1, received);
            return status;
        }
        case Read::MoreThanAsked:
        {
            // The buffer is filled honestly and only the count is then raised to one more than the
            // buffer was said to hold.
            const uint32_t status = m_scanner.ReadPrescanData(buffer, wanted, received);
            *received = wanted + 1;
            return status;
        }
        case Read::Honest:
            break;
        }
        return m_scanner.ReadPrescanData(buffer, wanted, received);
    }
    void CloseRequest() override { m_scanner.CloseRequest(); }
    bool onPortChanged() override { return m_scanner.onPortChanged(); }
    void SetAccount(const char userId[33], const char password[33]) override { m_scanner.SetAccount(userId, password); }

private:
    CSimScanner& m_scanner;
};

// Loads the module once for the suite and keeps its exports in static members, while each test
// gets its own scanner and owner window. Tests drive the dialog through Show, Click and the pump
// helpers, then check the calls the scanner recorded.
class EndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // From the shipping folder, as a data source installs it: the language data and the
        // module's pictures lie beside it there.
        s_dll = ::LoadLibraryA((ShippingFolder() + "\\LUMBRA2.DLL").c_str());
        ASSERT_NE(s_dll, nullptr) << ::GetLastError();
        // The cast goes through void* because GetProcAddress returns a function type unrelated to
        // the export's own.
        s_showUI = reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(::GetProcAddress(s_dll, "ShowUI")));
        s_closeUI = reinterpret_cast<CloseUIProc>(reinterpret_cast<void*>(::GetProcAddress(s_dll, "CloseUI")));
        s_finishScan =
            reinterpret_cast<FinishScanProc>(reinterpret_cast<void*>(::GetProcAddress(s_dll, "FinishScan")));
        // Registering the same name gives the same number throughout the session, so the test can
        // post the message the module listens for.
        s_startGetData = ::RegisterWindowMessageA("WM_START_GET_DATA");
    }
    static void TearDownTestSuite()
    {
        // Lets go of the suite's reference. The ModuleUnload tests further down need the module
        // out of the process, since they check that their own FreeLibrary really removes it.
        if (s_dll != nullptr)
            ::FreeLibrary(s_dll);
        s_dll = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running with an export that was not found.
        ASSERT_NE(s_showUI, nullptr);
        ASSERT_NE(s_closeUI, nullptr);
        ASSERT_NE(s_finishScan, nullptr);
        m_owner = ::CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override
    {
        // Also runs after tests that closed the window themselves, as a repeated CloseUI has
        // nothing left to do. The dialog has to go before its owner window and before m_scanner,
        // which it calls back.
        s_closeUI(nullptr);
        uitest::PumpFor(20);
        ::DestroyWindow(m_owner);
    }

    HWND Show(DSCallback* callback, bool scanMode = true, UiState* state = nullptr)
    {
        HWND window = s_showUI(m_owner, callback, scanMode, state);
        // Gives the messages posted while the window opens time to run before the test looks at
        // it.
        uitest::PumpFor(30);
        return window;
    }
    // Sends the notification a button would send and returns when the dialog has handled it. It
    // does not ask whether the button is visible or enabled, so tests can also click while the
    // dialog is busy.
    static void Click(HWND window, int id)
    {
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    }
    size_t Count(const char* name) const
    {
        return size_t(std::count_if(m_scanner.calls.begin(), m_scanner.calls.end(),
                                    [&](const SimCall& call) { return call.name == name; }));
    }
    // Runs the loop until the host has been asked for nothing new for a while.
    void PumpUntilQuiet()
    {
        // No list has this size, so the loop runs at least once.
        size_t seen = size_t(-1);
        // Stops when a 25 ms round has brought no new call, or after 400 rounds, about ten
        // seconds. It watches m_scanner's record and so cannot follow answers that another host
        // gives by itself.
        for (int i = 0; i < 400 && seen != m_scanner.calls.size(); ++i)
        {
            seen = m_scanner.calls.size();
            uitest::PumpFor(25);
        }
    }
    // The dialog windows of this thread (the main window's class).
    static int DialogCount()
    {
        // EnumThreadWindows lists top-level windows only, so the preview panel, a child window of
        // the same class, is not counted.
        int count = 0;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM counter) {
                char name[16] = {};
                ::GetClassNameA(window, name, sizeof(name));
                if (strcmp(name, "#32770") == 0 && ::IsWindow(window))
                    ++*reinterpret_cast<int*>(counter);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&count));
        return count;
    }

    CSimScanner m_scanner;
    HWND m_owner = nullptr;

    static inline HMODULE s_dll = nullptr;
    static inline ShowUIProc s_showUI = nullptr;
    static inline CloseUIProc s_closeUI = nullptr;
    static inline FinishScanProc s_finishScan = nullptr;
    static inline UINT s_startGetData = 0;
};

TEST_F(EndToEnd, ShowUIOpensOneOwnedWindowAndCloseUIEndsIt)
{
    HWND window = Show(&m_scanner);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(::GetWindow(window, GW_OWNER), m_owner);
    // Scan mode offers the Scan button and hides OK; the second ShowUI below, without scan mode,
    // must show the reverse.
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(window, IDC_SCAN)));
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, IDC_OK)));
    // The device name from the host is the caption.
    char caption[128] = {};
    ::GetWindowTextA(window, caption, sizeof(caption));
    EXPECT_EQ(std::string(caption), m_scanner.deviceName);
    EXPECT_EQ(DialogCount(), 1);

    // A second ShowUI replaces the open window instead of adding one: the first handle is dead and
    // the count stays 1.
    HWND second = Show(&m_scanner, false);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(DialogCount(), 1);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(second, IDC_SCAN)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(second, IDC_OK)));

    EXPECT_EQ(s_closeUI(nullptr), TRUE);
    EXPECT_FALSE(::IsWindow(second));
    EXPECT_EQ(DialogCount(), 0);
    EXPECT_EQ(s_closeUI(nullptr), TRUE) << "a second CloseUI has nothing to close";
}

TEST_F(EndToEnd, PrescanAsksWholeRowsThatFitTheBufferAndNothingAfterTheLastBlock)
{
    HWND window = Show(&m_scanner);
    ASSERT_NE(window, nullptr);
    // Drops the calls made while opening, so what is recorded from here on belongs to the prescan.
    m_scanner.calls.clear();
    Click(window, IDC_PRESCAN);
    PumpUntilQuiet();

    const auto start = std::find_if(m_scanner.calls.begin(), m_scanner.calls.end(),
                                    [](const SimCall& call) { return call.name == "StartPrescan"; });
    ASSERT_NE(start, m_scanner.calls.end());
    EXPECT_NE(start->args.find("resolution=75"), std::string::npos) << start->args;
    // The search ends at the StartPrescan call and returns that position when the query is not
    // found before it, which the expectation below relies on.
    const auto query29 = std::find_if(m_scanner.calls.begin(), start, [](const SimCall& call) {
        return call.name == "GetParameter" && call.args == std::to_string(ptPrescanFromAdf);
    });
    EXPECT_NE(query29, start) << "the feeder permission is asked before the prescan starts";

    const uint32_t width = m_scanner.prescanWidth(), height = m_scanner.prescanHeight();
    ASSERT_GT(width, 0u);
    // As many whole rows as 64 KiB hold, and then the blocks needed, rounded up. For 637 x 1050
    // pixels a row has 1911 bytes, 34 rows fit, and (1050 + 33) / 34 gives 31 blocks.
    const uint32_t rows = 65536 / (width * 3);
    const uint32_t blocks = (height + rows - 1) / rows;
    std::vector<std::string> reads;
    for (const SimCall& call : m_scanner.calls)
        if (call.name == "ReadPrescanData")
            reads.push_back(call.args);
    ASSERT_EQ(reads.size(), blocks) << "one read per block, none after the last";
    // The last request has the full size too, even when fewer rows remain: 30 blocks of 34 rows
    // leave 30 of the 1050.
    for (const std::string& wanted : reads)
        EXPECT_EQ(wanted, std::to_string(rows * width * 3));
    EXPECT_TRUE(::IsWindowEnabled(window));
}

TEST_F(EndToEnd, ScanHandsTheRecordToTheHostOncePerClick)
{
    HWND window = Show(&m_scanner);
    ASSERT_NE(window, nullptr);
    Click(window, IDC_SCAN);
    Click(window, IDC_SCAN); // busy: the first has not run yet
    PumpUntilQuiet();
    // The second click came before the message loop had run the first, so just one scan reaches
    // the host. After the pump the dialog takes clicks again.
    ASSERT_EQ(m_scanner.scans.size(), 1u);
    Click(window, IDC_SCAN);
    PumpUntilQuiet();
    ASSERT_EQ(m_scanner.scans.size(), 2u);
    // Scanning must not alter the settings: an unchanged dialog hands over an equal record the
    // second time.
    EXPECT_EQ(m_scanner.scans[0], m_scanner.scans[1]);
    EXPECT_EQ(m_scanner.scans[0].resolution, m_scanner.current.resolution);
}

TEST_F(EndToEnd, FeederPrescanFollowsTheHostsPermission)
{
    struct Case
    {
        uint32_t source;
        uint8_t allowed;
        // The trailing space closes the number, so "source=2 " cannot match a longer one starting
        // with the same digit.
        const char* expected; // the StartPrescan arguments, or null for no prescan
    };
    const Case cases[] = {
        {dsAdf, 0, nullptr},
        {dsDuplexLongEdge, 0, nullptr},
        {dsAuto, 0, "source=2 "},
        {dsAuto, 1, "source=4 "},
        {dsAdf, 1, "source=1 "},
        {dsFlatbed, 0, "source=2 "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.source) + " allowed " + std::to_string(c.allowed));
        m_scanner.calls.clear();
        // The permission and the source are set before Show, so the new dialog starts with them.
        // Without permission a feeder source gives no prescan, while "auto" falls back to the same
        // source number as the flatbed row.
        m_scanner.flags[ptPrescanFromAdf] = c.allowed;
        m_scanner.current.docSource = c.source;
        HWND window = Show(&m_scanner);
        ASSERT_NE(window, nullptr);
        Click(window, IDC_PRESCAN);
        PumpUntilQuiet();
        const auto start = std::find_if(m_scanner.calls.begin(), m_scanner.calls.end(),
                                        [](const SimCall& call) { return call.name == "StartPrescan"; });
        if (c.expected == nullptr)
            EXPECT_EQ(start, m_scanner.calls.end());
        else
        {
            ASSERT_NE(start, m_scanner.calls.end());
            // rfind with position 0 looks at the start of the text only, which makes this a prefix
            // check.
            EXPECT_EQ(start->args.rfind(c.expected, 0), 0u) << start->args;
        }
        s_closeUI(nullptr);
    }
}

TEST_F(EndToEnd, PrescanOnStartRunsUnlessTheSourceIsTheFeeder)
{
    struct Case
    {
        uint32_t source;
        uint8_t paperInFeeder;
        size_t prescans;
    };
    // "Auto" with paper in the feeder resolves to the feeder.
    const Case cases[] = {{dsFlatbed, 0, 1}, {dsAuto, 0, 1}, {dsAdf, 0, 0}, {dsAuto, 1, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.source) + " paper " + std::to_string(c.paperInFeeder));
        m_scanner.calls.clear();
        m_scanner.current.prescanOnStart = 1;
        m_scanner.current.docSource = c.source;
        m_scanner.flags[ptAdfLoaded] = c.paperInFeeder;
        // Nothing is clicked here; a prescan that shows up in the record was started by opening
        // the dialog.
        ASSERT_NE(Show(&m_scanner), nullptr);
        PumpUntilQuiet();
        EXPECT_EQ(Count("StartPrescan"), c.prescans);
        s_closeUI(nullptr);
    }
}

TEST_F(EndToEnd, StartGetDataFromOutsideStartsAPrescan)
{
    HWND window = Show(&m_scanner);
    ASSERT_NE(window, nullptr);
    ::PostMessageA(window, s_startGetData, 0, 0);
    PumpUntilQuiet();
    EXPECT_EQ(Count("StartPrescan"), 1u);
    // More than one block was requested, so the prescan went on past its first read.
    EXPECT_GT(Count("ReadPrescanData"), 1u);
}

TEST_F(EndToEnd, UiStateRoundTripsThroughCloseUIAndShowUI)
{
    // A zeroed state counts as no stored placement: the window is centred and not expanded, and
    // its Expand button is visible.
    UiState none{};
    HWND window = Show(&m_scanner, true, &none);
    ASSERT_NE(window, nullptr);
    // Remembered as the default position, to be compared with the window opened at the end.
    RECT placed;
    ::GetWindowRect(window, &placed);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(window, IDC_EXPAND)));

    Click(window, IDC_EXPAND);
    RECT expanded;
    ::GetWindowRect(window, &expanded);
    EXPECT_GT(expanded.right - expanded.left, placed.right - placed.left);
    ::SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    UiState saved{};
    s_closeUI(&saved);
    EXPECT_EQ(saved.expanded, 1);
    EXPECT_EQ(saved.left, 40);
    EXPECT_EQ(saved.top, 30);
    // The move above kept the size, so the saved width must be that of the expanded window.
    EXPECT_EQ(saved.right - saved.left, expanded.right - expanded.left);

    // Given reversed, the rectangle is put in order before use.
    UiState reversed = saved;
    std::swap(reversed.left, reversed.right);
    window = Show(&m_scanner, true, &reversed);
    ASSERT_NE(window, nullptr);
    RECT restored;
    ::GetWindowRect(window, &restored);
    EXPECT_EQ(restored.left, saved.left);
    EXPECT_EQ(restored.top, saved.top);
    EXPECT_EQ(restored.right, saved.right);
    EXPECT_EQ(restored.bottom, saved.bottom);
    // Expand is hidden because the restored window is already expanded.
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(window, IDC_EXPAND)));

    // A right edge of 0 leaves the window where the template and the centring put it.
    UiState unplaced{0, 0, 5, 5, 0, 500};
    s_closeUI(nullptr);
    window = Show(&m_scanner, true, &unplaced);
    RECT centred;
    ::GetWindowRect(window, &centred);
    EXPECT_EQ(centred.left, placed.left);
    EXPECT_EQ(centred.top, placed.top);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(window, IDC_EXPAND)));
}

TEST_F(EndToEnd, CloseAsksTheHostAndTheWindowStays)
{
    HWND window = Show(&m_scanner);
    ASSERT_NE(window, nullptr);
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    uitest::PumpFor(30);
    // Closing the window is just a request to the host. The dialog stays until the host calls
    // CloseUI.
    EXPECT_EQ(m_scanner.closeRequests, 1);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
}

TEST_F(EndToEnd, FinishScanMakesOnlyAnAutoTranslucentWindowOpaque)
{
    struct Case
    {
        uint32_t type;
        bool layeredWhileScanning;
        bool layeredAfterFinish;
    };
    const Case cases[] = {{ttNone, false, false}, {ttAlways, true, true}, {ttAuto, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        m_scanner.current.transparencyType = c.type;
        m_scanner.current.opacity = 50;
        HWND window = Show(&m_scanner);
        ASSERT_NE(window, nullptr);
        Click(window, IDC_SCAN);
        PumpUntilQuiet();
        // Reads the style afresh on each call, since FinishScan may change it between the two
        // checks.
        const auto layered = [&] { return (::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; };
        EXPECT_EQ(layered(), c.layeredWhileScanning);
        if (c.layeredWhileScanning)
        {
            BYTE alpha = 0;
            DWORD flags = 0;
            EXPECT_TRUE(::GetLayeredWindowAttributes(window, nullptr, &alpha, &flags));
            // An opacity of 50 percent is 50 x 255 / 100 = 127.5, cut to 127.
            EXPECT_EQ(alpha, 127);
        }
        EXPECT_EQ(s_finishScan(), TRUE);
        EXPECT_EQ(layered(), c.layeredAfterFinish);
        s_closeUI(nullptr);
    }
    EXPECT_EQ(s_finishScan(), TRUE) << "without a window FinishScan does nothing";
}

// With no host to call, the buttons and the close request must do nothing. The window must also
// not be left disabled, as it could be if a prescan had begun and not ended.
TEST_F(EndToEnd, WithoutCallbackTheDialogOpensAndStartsNothing)
{
    HWND window = Show(nullptr, true, nullptr);
    ASSERT_NE(window, nullptr);
    Click(window, IDC_PRESCAN);
    Click(window, IDC_SCAN);
    ::SendMessageA(window, WM_CLOSE, 0, 0);
    uitest::PumpFor(50);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowEnabled(window));
    EXPECT_EQ(s_closeUI(nullptr), TRUE);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(EndToEnd, HostilePrescanAnswersEndThePrescanAndLeaveTheWindowUsable)
{
    struct Case
    {
        const char* name;
        bool lie;
        uint32_t width, height, bitsPerPixel, resolution;
        CHostileHost::Read read;
        // The most data requests the module may make before it gives up. It is 0 where the image
        // description alone must already be refused.
        int mostReads;
    };
    // Two rows sit just past or beyond a limit: 21846 pixels of 3 bytes make 65538 bytes, two more
    // than 64 KiB, and 20000 x 3 x 40000 is 2.4 billion bytes, above 2147483648. The last row is
    // accepted and read as 24 bits, so it may take the 31 blocks of a normal 637 x 1050 prescan.
    const Case cases[] = {
        {"width 0", true, 0, 100, 24, 75, CHostileHost::Read::Honest, 0},
        {"height 0", true, 100, 0, 24, 75, CHostileHost::Read::Honest, 0},
        {"negative width", true, 0x80000000u, 100, 24, 75, CHostileHost::Read::Honest, 0},
        {"negative height", true, 100, 0xFFFFFFFFu, 24, 75, CHostileHost::Read::Honest, 0},
        {"row above 64 KiB", true, 21846, 10, 24, 75, CHostileHost::Read::Honest, 0},
        {"resolution 0", true, 637, 1050, 24, 0, CHostileHost::Read::Honest, 0},
        {"image beyond 31 bits", true, 20000, 40000, 24, 75, CHostileHost::Read::Honest, 0},
        {"more than asked", false, 0, 0, 0, 0, CHostileHost::Read::MoreThanAsked, 1},
        {"more without bytes", false, 0, 0, 0, 0, CHostileHost::Read::EmptyMore, 8},
        {"partial row", false, 0, 0, 0, 0, CHostileHost::Read::PartialRow, 1},
        {"error status", false, 0, 0, 0, 0, CHostileHost::Read::ErrorStatus, 1},
        {"bit count 1 read as 24", true, 637, 1050, 1, 75, CHostileHost::Read::Honest, 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so the CloseUI at the loop's end must come before this host
        // goes out of scope.
        CHostileHost host(m_scanner);
        host.lieAboutImage = c.lie;
        host.width = c.width;
        host.height = c.height;
        host.bitsPerPixel = c.bitsPerPixel;
        host.resolution = c.resolution;
        host.read = c.read;
        HWND window = Show(&host);
        ASSERT_NE(window, nullptr);
        Click(window, IDC_PRESCAN);
        // A fixed 400 ms instead of PumpUntilQuiet, because some of these answers leave no trace
        // in the scanner's record and the wait would end too early.
        for (int i = 0; i < 40; ++i)
            uitest::PumpFor(10);
        EXPECT_LE(host.reads, c.mostReads);
        EXPECT_TRUE(::IsWindow(window));
        // Usable: with an honest host again, the next prescan runs to its end.
        host.lieAboutImage = false;
        host.read = CHostileHost::Read::Honest;
        host.reads = 0;
        m_scanner.calls.clear();
        Click(window, IDC_PRESCAN);
        PumpUntilQuiet();
        EXPECT_EQ(Count("StartPrescan"), 1u);
        // The rounded-up block count again: a complete prescan after the bad one takes exactly as
        // many reads as an undisturbed one.
        EXPECT_EQ(uint32_t(host.reads), (m_scanner.prescanHeight() + 65536 / (m_scanner.prescanWidth() * 3) - 1) /
                                            (65536 / (m_scanner.prescanWidth() * 3)));
        s_closeUI(nullptr);
    }
}

TEST_F(EndToEnd, AreaLimitsOfNoSizeMakeASourceThatCannotBePrescanned)
{
    // No width, no height, and both negative.
    for (const SIZE bad : {SIZE{0, 16800}, SIZE{10200, 0}, SIZE{-5, -5}})
    {
        SCOPED_TRACE(std::to_string(bad.cx) + "x" + std::to_string(bad.cy));
        // A scanner of its own, so the spoiled limits do not reach the fixture's. The window is
        // closed before it goes out of scope.
        CSimScanner scanner;
        scanner.areaLimits[alFlatbedMax] = bad;
        scanner.areaLimits[alAdfMax] = bad;
        scanner.current.docSource = dsFlatbed;
        HWND window = s_showUI(m_owner, &scanner, true, nullptr);
        uitest::PumpFor(30);
        ASSERT_NE(window, nullptr);
        Click(window, IDC_PRESCAN);
        uitest::PumpFor(100);
        // Count looks at the fixture's scanner, so the calls of this local one are counted here.
        EXPECT_EQ(std::count_if(scanner.calls.begin(), scanner.calls.end(),
                                [](const SimCall& call) { return call.name == "StartPrescan"; }),
                  0);
        EXPECT_TRUE(::IsWindow(window));
        s_closeUI(nullptr);
    }
}

TEST_F(EndToEnd, ThePreviewShowsTheModulesPictureThenThePrescan)
{
    const std::string page = BuildFolder() + "\\pictures-red-page.bmp";
    // A page with a dark blue square in the middle of white paper.
    ASSERT_TRUE(WriteBmp24(page, 120, 160, [](int x, int y, uint8_t rgb[3]) {
        // The square covers the middle third of the width and rows 50 to 109 of 160, so the page's
        // centre is well inside it and the top edge is white.
        const bool square = x >= 40 && x < 80 && y >= 50 && y < 110;
        rgb[0] = square ? 20 : 255;
        rgb[1] = square ? 40 : 255;
        rgb[2] = square ? 160 : 255;
    }));
    ASSERT_TRUE(m_scanner.LoadPrescanImage(page.c_str()));
    m_scanner.current.docSource = dsFlatbed;
    HWND window = Show(&m_scanner);
    ASSERT_NE(window, nullptr);
    HWND preview = PreviewOf(window);
    ASSERT_NE(preview, nullptr);
    RECT panel;
    ::GetWindowRect(preview, &panel);
    RECT frame;
    ::GetWindowRect(window, &frame);
    // The picture area: right of and below the 20-pixel ruler bands.
    const RECT area{panel.left - frame.left + 22, panel.top - frame.top + 22, panel.right - frame.left - 2,
                    panel.bottom - frame.top - 2};

    const Capture before = CaptureWindow(window);
    SavePicture(before, "mainframe-before-prescan.png");
    // The ruler check that follows samples 12 pixels above the area. The area begins 22 pixels
    // below the panel's top, so that point lies 10 pixels down, in the middle of the 20-pixel
    // band.
    EXPECT_GT(ColoursIn(before, area), 8u) << "the module's own picture, not an empty panel";
    // The ruler band along the top of the panel.
    EXPECT_EQ(before.at((area.left + area.right) / 2, area.top - 12), COLORREF(0xDBD6D5));

    Click(window, IDC_PRESCAN);
    PumpUntilQuiet();
    const Capture after = CaptureWindow(window);
    SavePicture(after, "mainframe-after-prescan.png");
    // The flatbed's 10200 x 16800 fill the panel's height; the page's middle is the square's.
    const int cx = area.left + (area.bottom - area.top) * 10200 / 16800 / 2;
    const COLORREF middle = after.at(cx, (area.top + area.bottom) / 2);
    // The square was written as red 20 and blue 160; the limits leave room for what scaling and
    // display adjustments do to it.
    EXPECT_LT(GetRValue(middle), 80);
    EXPECT_GT(GetBValue(middle), 120);
    EXPECT_EQ(after.at(cx, area.top + 3), RGB(255, 255, 255));
    ::DeleteFileA(page.c_str());
}

SIZE_T PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    // The size tells GetProcessMemoryInfo that the extended structure was passed, the one with the
    // PrivateUsage field.
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof(counters));
    return counters.PrivateUsage;
}

// USER objects of this thread: its windows and their children.
int UserObjects()
{
    int count = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM counter) {
            // Counts the top-level window itself; the inner enumeration then adds its descendants
            // at every depth, because EnumChildWindows goes into children of children.
            ++*reinterpret_cast<int*>(counter);
            ::EnumChildWindows(
                window, [](HWND, LPARAM inner) { return ++*reinterpret_cast<int*>(inner), TRUE; }, counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(EndToEnd, TwoHundredCyclesLeaveObjectsAndMemoryFlat)
{
    // One full use of the dialog: open, prescan, close. Clearing the record first keeps it from
    // growing over the cycles and lets the wait below count the blocks of this cycle alone.
    const auto cycle = [&] {
        m_scanner.calls.clear();
        HWND window = s_showUI(m_owner, &m_scanner, true, nullptr);
        ASSERT_NE(window, nullptr);
        Click(window, IDC_PRESCAN);
        MSG msg;
        // Pumps without sleeping until the 31 blocks of a 637 x 1050 prescan have been requested.
        // The limit of 200 rounds keeps a stalled prescan from hanging the test.
        for (int i = 0; i < 200 && Count("ReadPrescanData") < 31; ++i)
            while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                ::DispatchMessageA(&msg);
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        s_closeUI(nullptr);
        // Clears what closing left in the queue, so it does not run in the next cycle or count
        // against it.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    };
    // Ten warm-up cycles come first, so whatever is allocated once on first use is part of the
    // baseline and not taken for growth.
    for (int i = 0; i < 10; ++i)
        cycle();
    const int gdi = wtltest::CountGdiObjects();
    const int user = UserObjects();
    const SIZE_T bytes = PrivateBytes();
    for (int i = 0; i < 200; ++i)
        cycle();
    EXPECT_LE(wtltest::CountGdiObjects(), gdi + 2);
    EXPECT_EQ(UserObjects(), user);
    // 2 MiB over 200 cycles allows about 10 KB per cycle, so a block of image data left behind in
    // every cycle would exceed it.
    EXPECT_LE(PrivateBytes(), bytes + 2 * 1024 * 1024) << "private bytes grew from " << bytes;
}
} // namespace

namespace
{
// Runs after the suite above has let the module go: here this test holds the only reference.
TEST(ModuleUnload, UnloadingWithTheDialogOpenDestroysItsWindowFirst)
{
    const std::string path = ShippingFolder() + "\\LUMBRA2.DLL";
    HMODULE dll = ::LoadLibraryA(path.c_str());
    ASSERT_NE(dll, nullptr);
    auto showUI = reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "ShowUI")));
    ASSERT_NE(showUI, nullptr);
    CSimScanner scanner;
    HWND window = showUI(nullptr, &scanner, true, nullptr);
    ASSERT_NE(window, nullptr);
    // Looked up while the window still exists, so that the end of the child can be checked after
    // the unload.
    HWND preview = PreviewOf(window);
    EXPECT_NE(preview, nullptr);
    uitest::PumpFor(20);
    ASSERT_TRUE(::FreeLibrary(dll));
    // Null means the module has left the process. If something still held a reference, FreeLibrary
    // would succeed but the handle would be found.
    EXPECT_EQ(::GetModuleHandleA("LUMBRA2.DLL"), nullptr) << "the module is gone";
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(preview));
    // Nothing of the module is left to receive a message.
    uitest::PumpFor(20);

    // And it comes back in full.
    dll = ::LoadLibraryA(path.c_str());
    ASSERT_NE(dll, nullptr);
    // Resolved again because the earlier address belonged to the unloaded copy, and the module may
    // be loaded at a different place.
    showUI = reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "ShowUI")));
    window = showUI(nullptr, &scanner, true, nullptr);
    EXPECT_TRUE(::IsWindow(window));
    auto closeUI = reinterpret_cast<CloseUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "CloseUI")));
    EXPECT_EQ(closeUI(nullptr), TRUE);
    EXPECT_FALSE(::IsWindow(window));
    ::FreeLibrary(dll);
}
} // namespace

namespace
{
// The dialog's check boxes: the skinned ones hand a focus they get on to the next tab item.
std::vector<HWND> CheckBoxesOf(HWND window)
{
    std::vector<HWND> boxes;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
            char name[16] = {};
            ::GetClassNameA(child, name, sizeof(name));
            // The button types are numbers in the low bits of the style, not separate flags, so
            // they are masked out and compared as a whole.
            const LONG_PTR type = ::GetWindowLongPtrA(child, GWL_STYLE) & BS_TYPEMASK;
            if (lstrcmpiA(name, "Button") == 0 && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

TEST(ModuleUnload, FocusHandedOnByTheCheckBoxesOfEveryPageLeavesTheModuleFreeToGo)
{
    const std::string path = ShippingFolder() + "\\LUMBRA2.DLL";
    HMODULE dll = ::LoadLibraryA(path.c_str());
    ASSERT_NE(dll, nullptr);
    auto showUI = reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "ShowUI")));
    auto closeUI = reinterpret_cast<CloseUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "CloseUI")));
    ASSERT_NE(showUI, nullptr);
    ASSERT_NE(closeUI, nullptr);
    CSimScanner scanner;
    scanner.flags[ptColorManagement] = 1;
    scanner.flags[ptHistogram] = 1;
    scanner.current.colorMode = cmTrueColor; // fringe removal is offered for colour only
    // Opens the window expanded. The rest of the state is zero, so the placement stays the
    // default.
    UiState state{};
    state.expanded = 1;
    HWND window = showUI(nullptr, &scanner, true, &state);
    ASSERT_NE(window, nullptr);
    uitest::PumpFor(20);
    int handedOn = 0;
    int handedOnInFilters = 0;
    // Clicks the page headers in turn and collects the check boxes afresh after each click. Boxes
    // on pages that are not shown are found as well and skipped by the visibility check.
    for (int header : {IDC_HEADER_SCAN_SETTINGS, IDC_HEADER_COLOR, IDC_HEADER_ADJUSTMENT, IDC_HEADER_HISTOGRAM,
                       IDC_HEADER_FILTERS, IDC_HEADER_PREFERENCES})
    {
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(header, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, header)));
        for (HWND box : CheckBoxesOf(window))
        {
            if (!::IsWindowVisible(box) || !::IsWindowEnabled(box))
                continue;
            ::SetFocus(box);
            // SetFocus delivers its messages before it returns, so the window that has the focus
            // now shows whether the box passed it on.
            HWND focus = ::GetFocus();
            if (focus != nullptr && focus != box)
            {
                ++handedOn;
                const int id = ::GetDlgCtrlID(box);
                // The condition adds 1 or 0, and only for the two named boxes while the filters
                // page is the one just clicked.
                handedOnInFilters += header == IDC_HEADER_FILTERS && (id == IDC_FLT_DESCREEN || id == IDC_FLT_FRINGE);
            }
        }
    }
    EXPECT_GT(handedOn, 2);
    EXPECT_EQ(handedOnInFilters, 2) << "descreen and fringe removal";
    EXPECT_EQ(closeUI(nullptr), TRUE);
    uitest::PumpFor(20);
    ASSERT_TRUE(::FreeLibrary(dll));
    EXPECT_EQ(::GetModuleHandleA("LUMBRA2.DLL"), nullptr) << "nothing of the dialog holds the module";
}
} // namespace

namespace
{
// The product's key, as the module names it from its Defaults.ini.
std::string ProductKey()
{
    char name[256] = {};
    ::GetPrivateProfileStringA("PlugNPlay", "FullProductName", "", name, sizeof(name),
                               (ShippingFolder() + "\\Defaults.ini").c_str());
    return std::string("Software\\Qorvix\\") + name;
}

TEST(ModuleUnload, TheGermanDialogShowsItsOwnTexts)
{
    const std::string key = ProductKey();
    char saved[16] = {};
    // One byte less than the buffer, which was zeroed, so the saved text ends in a zero when it is
    // written back.
    DWORD size = sizeof(saved) - 1;
    // Remembers whether the value was there at all, because the end of the test must either
    // restore it or delete it.
    const bool hadCode = ::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), "TwCntCode", RRF_RT_REG_SZ, nullptr, saved,
                                        &size) == ERROR_SUCCESS;
    // Written before the module is loaded, so that both loading and ShowUI find the German code.
    // The size 3 includes the terminating zero.
    ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "TwCntCode", REG_SZ, "GR", 3), ERROR_SUCCESS);

    HMODULE dll = ::LoadLibraryA((ShippingFolder() + "\\LUMBRA2.DLL").c_str());
    ASSERT_NE(dll, nullptr);
    auto showUI = reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "ShowUI")));
    auto closeUI = reinterpret_cast<CloseUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "CloseUI")));
    CSimScanner scanner;
    scanner.current.docSource = dsFlatbed;
    HWND window = showUI(nullptr, &scanner, true, nullptr);
    ASSERT_NE(window, nullptr);
    uitest::PumpFor(30);
    char text[64] = {};
    ::GetDlgItemTextA(window, IDC_FAVORITE_RENAME, text, sizeof(text));
    EXPECT_STREQ(text, "Umbenennen");
    ::GetDlgItemTextA(window, IDC_ZOOM_IN, text, sizeof(text));
    // Asks only that the English text is not shown, not what the translation is.
    EXPECT_STRNE(text, "Zoom In");
    SavePicture(CaptureWindow(window), "mainframe-german.png");
    closeUI(nullptr);
    ::FreeLibrary(dll);

    // Puts the user's setting back as it was found. The size counts the terminating zero, as
    // REG_SZ data requires.
    if (hadCode)
        ::RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "TwCntCode", REG_SZ, saved, DWORD(strlen(saved) + 1));
    else
        ::RegDeleteKeyValueA(HKEY_CURRENT_USER, key.c_str(), "TwCntCode");
}
} // namespace

namespace
{
// A copy of the shipping folder of the test's own, named `tag`.
class InstallCopy
{
public:
    explicit InstallCopy(const char* tag)
    {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPath ends its result with a backslash. The process id keeps runs that happen at
        // the same time out of each other's folder.
        m_folder = std::string(temp) + "lumbra-" + tag + "-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        WIN32_FIND_DATAA found;
        HANDLE search = ::FindFirstFileA((ShippingFolder() + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        // Copies the files of the top level and leaves subfolders out. The names are noted so that
        // the destructor can delete these files again.
        do
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            {
                m_files.push_back(found.cFileName);
                ::CopyFileA((ShippingFolder() + "\\" + found.cFileName).c_str(), Path(found.cFileName).c_str(), FALSE);
            }
        while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    // RemoveDirectory takes only an empty folder, so the files go first. Windows does not delete a
    // DLL that is still loaded, so users of the copy must free the module before this runs.
    ~InstallCopy()
    {
        for (const std::string& name : m_files)
            ::DeleteFileA(Path(name.c_str()).c_str());
        ::RemoveDirectoryA(m_folder.c_str());
    }
    std::string Path(const char* name) const { return m_folder + "\\" + name; }

private:
    std::string m_folder;
    std::vector<std::string> m_files;
};

// A copy of the shipping folder whose language data asks for the mirrored layout.
class MirroredInstall : public InstallCopy
{
public:
    // The base class has made the copy by now, so the change goes there and not into the shipping
    // folder. The second call, with null for section, key and value, flushes the profile data to
    // the file.
    MirroredInstall() : InstallCopy("mirrored")
    {
        ::WritePrivateProfileStringA("Common", "MirrorLayout", "1", Path("LUMBRA.DAT").c_str());
        ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, Path("LUMBRA.DAT").c_str());
    }
};

// The mirrored dialog from its own install, after a prescan of a page of `pixel`
// (100 x 160, written as a BMP) in true colour from the flatbed.
class MirroredPrescan
{
public:
    MirroredPrescan(const char* name, const std::function<void(int, int, uint8_t[3])>& pixel)
        : m_page(BuildFolder() + "\\" + name + ".bmp")
    {
        m_dll = ::LoadLibraryA(m_install.Path("LUMBRA2.DLL").c_str());
        // A failed step leaves the window null, which the tests check before they use anything
        // else.
        if (m_dll == nullptr || !WriteBmp24(m_page, 100, 160, pixel) || !scanner.LoadPrescanImage(m_page.c_str()))
            return;
        auto showUI = reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(::GetProcAddress(m_dll, "ShowUI")));
        m_closeUI = reinterpret_cast<CloseUIProc>(reinterpret_cast<void*>(::GetProcAddress(m_dll, "CloseUI")));
        scanner.current.docSource = dsFlatbed;
        scanner.current.colorMode = cmTrueColor;
        // Lets the module set the selection to what it finds on the page. The selection test below
        // depends on it.
        scanner.current.autoCropAfterPrescan = 1;
        window = showUI(nullptr, &scanner, true, nullptr);
        if (window == nullptr)
            return;
        ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_PRESCAN, BN_CLICKED), 0);
        for (int i = 0; i < 60; ++i)
            uitest::PumpFor(10);
        preview = PreviewOf(window);
    }
    ~MirroredPrescan()
    {
        // The order matters: the dialog closes while its module is loaded, and the module is freed
        // before m_install deletes the copied DLL. The members go after this body, and scanner,
        // declared first, goes last. The pointer is null when the constructor returned early.
        if (m_closeUI != nullptr)
            m_closeUI(nullptr);
        if (m_dll != nullptr)
            ::FreeLibrary(m_dll);
        ::DeleteFileA(m_page.c_str());
    }

    CSimScanner scanner;
    HWND window = nullptr;
    HWND preview = nullptr;

private:
    MirroredInstall m_install;
    std::string m_page;
    HMODULE m_dll = nullptr;
    CloseUIProc m_closeUI = nullptr;
};

TEST(ModuleUnload, TheMirroredDialogKeepsThePictureTheRightWayRound)
{
    // A page whose left half is dark: mirrored on the screen it would show on the right.
    MirroredPrescan run("pictures-left-page", [](int x, int, uint8_t rgb[3]) {
        rgb[0] = rgb[1] = rgb[2] = x < 50 ? 30 : 255;
    });
    HWND window = run.window;
    ASSERT_NE(window, nullptr);
    // Confirms that the mirrored layout is really in force; otherwise the colour checks below
    // would pass without testing it.
    EXPECT_NE(::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
    HWND preview = run.preview;
    ASSERT_NE(preview, nullptr);
    const Capture capture = CaptureWindow(window);
    SavePicture(capture, "mainframe-mirrored.png");
    RECT panel, frame;
    ::GetWindowRect(preview, &panel);
    ::GetWindowRect(window, &frame);
    // The picture's left and right quarters as the screen shows them.
    const int height = panel.bottom - panel.top - 22;
    // The flatbed's 10200 x 16800 scaled to the height of the picture area: 420 pixels of height
    // give 255 of width.
    const int width = height * 10200 / 16800;
    const int y = panel.top - frame.top + 22 + height / 2;
    // Mirrored, the bands sit on the right and the picture starts 20 pixels from the right edge.
    const int right = panel.right - frame.left - 21;
    // Sampled a quarter of the width in from either side, away from the border between dark and
    // white. For a width of 255 that is 192 and 63 pixels left of the right edge. A mirrored
    // picture would swap the two results.
    const COLORREF screenLeft = capture.at(right - width + width / 4, y);
    const COLORREF screenRight = capture.at(right - width / 4, y);
    EXPECT_LT(GetRValue(screenLeft), 80) << "the page's dark half is on the left of the screen";
    EXPECT_GT(GetRValue(screenRight), 200);
}
} // namespace

namespace
{
using CreateProgressProc = HWND (*)(HWND, int, int, int, int, void (*)(), void (*)());
using DestroyProgressProc = int (*)();
using ClickProc = int (*)();

// Held globally because the Cancel callback takes no arguments and has no other way to reach the
// export. The loop sets it anew after each load.
DestroyProgressProc g_destroyProgress = nullptr;
void DestroyProgressFromCancel()
{
    g_destroyProgress();
}

// The host unloads the module with its progress window still open, or just after ending
// it from its own Cancel callback, when the object's end waits for a 10 ms timer: the
// window and the timer go with the module, so nothing calls into the freed code later.
TEST(ModuleUnload, AProgressLeftOpenOrPendingGoesWithTheModule)
{
    struct Case
    {
        const char* name;
        bool endFromCancel;
    };
    for (const Case& c : {Case{"open", false}, Case{"ended from its Cancel callback", true}})
    {
        SCOPED_TRACE(c.name);
        HMODULE dll = ::LoadLibraryA((ShippingFolder() + "\\LUMBRA2.DLL").c_str());
        ASSERT_NE(dll, nullptr);
        auto create = reinterpret_cast<CreateProgressProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "CreateProgress")));
        g_destroyProgress =
            reinterpret_cast<DestroyProgressProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "DestroyProgress")));
        auto show = reinterpret_cast<ClickProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "ShowStartButton")));
        ASSERT_NE(create, nullptr);
        ASSERT_NE(g_destroyProgress, nullptr);
        HWND owner = ::CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 40, 40, 200, 100, nullptr, nullptr,
                                       nullptr, nullptr);
        HWND progress = create(owner, 0, 100, 0, 100, DestroyProgressFromCancel, nullptr);
        ASSERT_NE(progress, nullptr);
        // BM_CLICK is sent, so the callback ends the progress from inside the window's own click
        // handling.
        if (c.endFromCancel)
        {
            ::SendDlgItemMessageA(progress, 1021, BM_CLICK, 0, 0);
            // The object may still be waiting for its timer, yet the exports must already behave
            // as if no window were there.
            EXPECT_EQ(show(), 0) << "the host sees no progress window any more";
        }
        // The test pumps no messages between the click and this call, so a pending timer has not
        // had its turn yet and has to be removed by the unload itself.
        ASSERT_TRUE(::FreeLibrary(dll));
        EXPECT_EQ(::GetModuleHandleA("LUMBRA2.DLL"), nullptr);
        EXPECT_FALSE(::IsWindow(progress));
        EXPECT_TRUE(::IsWindowEnabled(owner)) << "the owner is given back";
        // A timer or window message left behind would run the module's freed code here.
        uitest::PumpFor(60);
        ::DestroyWindow(owner);
    }
}
} // namespace

namespace
{
// Columns of the picture area that the selection rectangle's dotted outline crosses. The
// page's own columns are even from row to row where the square stands (its sides run
// straight down), while the dots change what lies beneath every pixel or two.
std::vector<int> OutlineColumns(const Capture& capture, int left, int right, int top, int bottom)
{
    std::vector<int> columns;
    for (int x = left; x < right; ++x)
    {
        int changes = 0;
        for (int y = top; y + 1 < bottom; ++y)
            changes += capture.at(x, y) != capture.at(x, y + 1);
        // The outline must change the colour in more than a quarter of the row steps, for 60 rows
        // more than 15 times. A plain edge crossing the column changes it once and is not counted.
        if (changes > (bottom - top) / 4)
            columns.push_back(x);
    }
    return columns;
}

// In the mirrored dialog the page reads the right way round and the selection rectangle
// stands over what it selects: after a prescan the automatic crop finds the dark square in
// the page's left part, and the outline's two sides stand at the square's sides on the
// screen, not at their mirror images.
TEST(ModuleUnload, TheMirroredSelectionRectangleStandsOverWhatItSelects)
{
    // White paper with a dark square from 10 % to 40 % of its width.
    MirroredPrescan run("pictures-square-page", [](int x, int y, uint8_t rgb[3]) {
        rgb[0] = rgb[1] = rgb[2] = x >= 10 && x < 40 && y >= 40 && y < 100 ? 30 : 255;
    });
    HWND window = run.window;
    ASSERT_NE(window, nullptr);
    HWND preview = run.preview;
    ASSERT_NE(preview, nullptr);
    const Capture capture = CaptureWindow(window);
    SavePicture(capture, "mainframe-mirrored-selection.png");
    // The selection the host would scan: the square's columns, in 1/1200 inch of the area.
    ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_SCAN, BN_CLICKED), 0);
    uitest::PumpFor(50);
    ASSERT_FALSE(run.scanner.scans.empty());
    // Points into the recorded scan, so it is valid only while no further scan is added to the
    // list.
    const int32_t* selection = run.scanner.scans.back().selection;
    // Entries 0 and 2 are the left and right side: 10 and 40 percent of 10200 are 1020 and 4080,
    // with 2 percent of the width, 204, allowed either way.
    EXPECT_NEAR(selection[0], 10200 * 10 / 100, 10200 / 50);
    EXPECT_NEAR(selection[2], 10200 * 40 / 100, 10200 / 50);

    RECT panel, frame;
    ::GetWindowRect(preview, &panel);
    ::GetWindowRect(window, &frame);
    const int top = panel.top - frame.top + 22;
    const int height = panel.bottom - panel.top - 22;
    // The page on the screen: the white run of a row above the square.
    int left = -1, right = -1;
    // Row 4 of the picture lies above the square, so the white pixels there show where the page
    // begins and ends. The right end is one past the last white pixel.
    for (int x = panel.left - frame.left; x < panel.right - frame.left; ++x)
        if (capture.at(x, top + 4) == RGB(255, 255, 255))
        {
            left = left < 0 ? x : left;
            right = x + 1;
        }
    ASSERT_GT(right - left, 50) << "the page is on the screen";
    // The rows searched next, 45 to 60 percent of the height, lie inside the square, which covers
    // rows 40 to 99 of 160, or 25 to 62 percent. Its top and bottom edges are thus left out.
    const int width = right - left;
    // The square's own rows, where both sides of the outline run.
    const std::vector<int> columns = OutlineColumns(capture, left, right, top + height * 45 / 100, top + height * 60 / 100);
    ASSERT_FALSE(columns.empty()) << "no outline found";
    const int squareLeft = left + width * 10 / 100;
    const int squareRight = left + width * 40 / 100;
    bool leftSide = false, rightSide = false;
    for (int x : columns)
    {
        leftSide = leftSide || std::abs(x - squareLeft) <= 3;
        rightSide = rightSide || std::abs(x - squareRight) <= 3;
        // Columns elsewhere fail the test as well. An outline at the mirror image would stand at
        // 60 and 90 percent of the page instead of 10 and 40.
        EXPECT_TRUE(std::abs(x - squareLeft) <= 3 || std::abs(x - squareRight) <= 3)
            << "an outline column at " << x << ", the square spans " << squareLeft << " to " << squareRight;
    }
    EXPECT_TRUE(leftSide && rightSide) << "both sides of the outline stand at the square's";
}
} // namespace

namespace
{
// The rename button's text, as a ShowUI of the install's module shows it.
std::string RenameTextOfAShowUI(ShowUIProc showUI, CloseUIProc closeUI)
{
    // Opens and closes a dialog of its own, so two calls in a row show whether the second ShowUI
    // reads the language data again.
    CSimScanner scanner;
    HWND window = showUI(nullptr, &scanner, true, nullptr);
    if (window == nullptr)
        return "<no window>";
    char text[64] = {};
    ::GetDlgItemTextA(window, IDC_FAVORITE_RENAME, text, sizeof(text));
    closeUI(nullptr);
    return text;
}

TEST(ModuleUnload, LanguageDataRewrittenBetweenTwoShowUIsIsSeenAtOnce)
{
    // Works on a copy because the language file is rewritten. It is declared before the module is
    // loaded, and the module is freed at the end of the test, before the copy is deleted.
    InstallCopy install("rewritten");
    const std::string dat = install.Path("LUMBRA.DAT");
    HMODULE dll = ::LoadLibraryA(install.Path("LUMBRA2.DLL").c_str());
    ASSERT_NE(dll, nullptr);
    auto showUI = reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "ShowUI")));
    auto closeUI = reinterpret_cast<CloseUIProc>(reinterpret_cast<void*>(::GetProcAddress(dll, "CloseUI")));
    EXPECT_EQ(RenameTextOfAShowUI(showUI, closeUI), "Rename");

    // Rewritten as another program would, within milliseconds of the last ShowUI.
    std::string content;
    {
        HANDLE file = ::CreateFileA(dat.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        content.resize(::GetFileSize(file, nullptr));
        DWORD read = 0;
        ::ReadFile(file, content.data(), DWORD(content.size()), &read, nullptr);
        ::CloseHandle(file);
    }
    // The leading line break ties the match to the start of a line, so a longer key that ends in
    // the same word is not hit.
    const size_t at = content.find("\nRename=Rename");
    ASSERT_NE(at, std::string::npos);
    // 14 characters are the line break plus the 13 of "Rename=Rename"; what follows on the line
    // stays.
    content.replace(at, 14, "\nRename=Umtaufen");
    {
        // CREATE_ALWAYS empties the file first, which is needed because the new content has a
        // different length.
        HANDLE file = ::CreateFileA(dat.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
        ::CloseHandle(file);
    }
    // The module has stayed loaded since the first ShowUI, so a copy of the old texts kept from
    // then would show "Rename" here.
    EXPECT_EQ(RenameTextOfAShowUI(showUI, closeUI), "Umtaufen");

    // And through the profile functions, as the tests and an installer write it.
    ::WritePrivateProfileStringA("Ravur2 for Tessaro Dialog", "Rename", "Neu benennen", dat.c_str());
    EXPECT_EQ(RenameTextOfAShowUI(showUI, closeUI), "Neu benennen");
    ::FreeLibrary(dll);
}
} // namespace
