/*
 * Plays the data source that owns the scan dialog: it passes itself to ShowUI as the callback and
 * turns what the module asks for into messages to its own window. A scan travels from StartScan
 * through m_pending and a posted message to Transfer, which writes the files and then calls
 * FinishScan. A close request travels the same way to CloseDialog, whose quit message ends the
 * loop in Run. An automatic run adds a timer that works through a table of steps, watching the
 * counters that ReadPrescanData and Transfer raise.
 */
#include "SampleHost.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace
{

// Posted to the host's own window: StartScan and CloseRequest come from inside the
// module's message handlers, so the host answers them after those have returned.
constexpr UINT kTransferMessage = WM_APP + 1;
constexpr UINT kCloseMessage = WM_APP + 2;
constexpr UINT_PTR kStepTimer = 1;
// The main window's own messages: start the scan, start the prescan.
constexpr UINT kScanMessage = WM_USER + 0x100;
constexpr UINT kPrescanMessage = WM_USER + 0x101;
constexpr int kAutoCropButton = 1031;

// Set at the start of Transfer and cleared just before FinishScan, so it also tells the timer that
// a transfer is running.
CSampleHost* g_transferHost = nullptr; // the host whose transfer the progress window's Cancel stops

// Empties the message queue without blocking, so windows repaint and Cancel clicks arrive while
// Transfer is busy in its own loop.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (msg.message == WM_QUIT)
        {
            // PeekMessage has taken the quit message off the queue, so it is posted again for the
            // loop in Run. Returning at once matters too: another peek here would fetch the new
            // one and go round forever.
            PostQuitMessage(int(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// EnumChildWindows also visits children of children, which GetDlgItem does not, so a control on a
// nested page is found. The first match wins; null means there is none.
HWND FindDescendant(HWND parent, int id)
{
    struct Search
    {
        int id;
        HWND found;
    } search{id, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (GetDlgCtrlID(child) == s->id)
            {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Pads the number to three digits: 7 with "bmp" gives scan-007.bmp, and 1000 simply grows to
// scan-1000.bmp.
std::string Numbered(const std::string& folder, int number, const char* extension)
{
    char name[32];
    snprintf(name, sizeof name, "scan-%03d.%s", number, extension);
    return folder + "\\" + name;
}

// Binary mode keeps the \r\n endings of the record as they are; text mode would turn each into
// \r\r\n.
bool WriteText(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that the file is closed even after a short write, and its own failure
    // counts because buffered bytes may reach the disk only then.
    return fclose(f) == 0 && ok;
}

} // namespace

bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error)
{
    const std::string folder = ProgramFolder();
    // Defaults go in before the words are read, so an option replaces them and a refused command
    // line still leaves them set.
    options.modulePath = folder + "LUMBRA2.DLL";
    options.profilePath = folder + "scanner.ini";
    options.outputDir = folder + "output";
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i] ? argv[i] : "";
        // Points at the field the word fills; null leaves only --auto, --timeout or an unknown
        // word.
        std::string* value = word == "--module"    ? &options.modulePath
                             : word == "--profile" ? &options.profilePath
                             : word == "--out"     ? &options.outputDir
                             : word == "--shots"   ? &options.shotsDir
                                                   : nullptr;
        if (word == "--auto")
        {
            options.automatic = true;
            continue;
        }
        if (word == "--timeout" && i + 1 < argc && argv[i + 1])
        {
            const long seconds = strtol(argv[++i], nullptr, 10);
            // Text that is no number reads as 0 and is refused here. The upper bound keeps the
            // product in milliseconds far inside a DWORD: 90 becomes 90000, 3600 becomes 3600000.
            if (seconds <= 0 || seconds > 3600)
            {
                error = "--timeout takes 1 to 3600 seconds";
                return false;
            }
            options.timeoutMs = DWORD(seconds) * 1000;
            continue;
        }
        if (!value)
        {
            error = "unknown option: " + word;
            return false;
        }
        // An empty value counts as a missing one.
        if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1])
        {
            error = word + " needs a value";
            return false;
        }
        *value = argv[++i];
    }
    return true;
}

CSampleHost::CSampleHost(const ModuleExports& exports) : m_exports(exports) {}

CSampleHost::~CSampleHost()
{
    if (m_window)
        DestroyWindow(m_window);
}

// Returns 5 without a host window, 2 when ShowUI gives no dialog, and otherwise the code left by
// CloseDialog: 4 after a timeout, 0 after a normal close.
int CSampleHost::Run(const HostOptions& options)
{
    m_options = options;
    outputDir = options.outputDir;
    if (!LoadProfile(options.profilePath.c_str()))
        fprintf(stderr, "lumbra-host: no device profile at %s, the built-in device serves\n",
                options.profilePath.c_str());
    // The result is not looked at because the call also fails when the folder already exists.
    CreateDirectoryA(outputDir.c_str(), nullptr);
    if (!options.shotsDir.empty())
        CreateDirectoryA(options.shotsDir.c_str(), nullptr);

    WNDCLASSA cls{};
    cls.lpfnWndProc = HostProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "LumbraSampleHost";
    RegisterClassA(&cls);
    // The application's window: the owner of the scan dialog, never shown.
    m_window = CreateWindowExA(0, cls.lpszClassName, "Lumbra sample host", WS_OVERLAPPEDWINDOW, 0, 0, 320, 200,
                               nullptr, nullptr, cls.hInstance, this);
    if (!m_window)
        return 5;

    dialog = m_exports.ShowUI(m_window, this, true, &m_state);
    if (!dialog)
    {
        fprintf(stderr, "lumbra-host: ShowUI returned no window\n");
        return 2;
    }
    m_open = true;
    printf("lumbra-host: the scan dialog is open; scans go to %s\n", outputDir.c_str());
    fflush(stdout);
    if (options.automatic)
    {
        m_runStart = m_stepStart = GetTickCount();
        SetTimer(m_window, kStepTimer, 100, nullptr);
    }
    MSG msg;
    // GetMessage answers 0 for the quit message and -1 for an error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // A quit message that did not come from CloseDialog leaves the dialog open, so it is closed
    // here.
    if (m_open)
        CloseDialog(m_exitCode);
    return m_exitCode;
}

LRESULT CALLBACK CSampleHost::HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The last argument of CreateWindowEx arrives with this message and is kept in the window, so
    // later messages find their host.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* host = reinterpret_cast<CSampleHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE have no host yet. WM_NCCREATE itself needs the default
    // answer, since a zero result would cancel the window's creation.
    if (!host || message == WM_NCCREATE)
        return DefWindowProcA(window, message, wParam, lParam);
    return host->OnMessage(message, wParam, lParam);
}

LRESULT CSampleHost::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case kTransferMessage:
        Transfer(m_pending);
        return 0;
    case kCloseMessage:
        CloseDialog(m_exitCode);
        return 0;
    case WM_TIMER:
        // Transfer pumps messages, so the timer also ticks in the middle of a scan. scansDone is
        // already raised by then, and without this check the last step could close the dialog
        // under the running transfer.
        if (wParam == kStepTimer && !g_transferHost)
            AutomaticStep();
        return 0;
    default:
        return DefWindowProcA(m_window, message, wParam, lParam);
    }
}

// The automatic run: the dialog as it opens, a prescan, the automatic crop, a scan. Each
// step waits for the one before it to have shown its result, then a moment for painting.
void CSampleHost::AutomaticStep()
{
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 it
    // gives 356 ms.
    if (now - m_runStart > m_options.timeoutMs)
    {
        fprintf(stderr, "lumbra-host: the automatic run stopped at step %d (timeout)\n", m_step);
        CloseDialog(4);
        return;
    }
    // Each step: what it waits for, how long the dialog then gets to paint, the
    // screenshot of what it shows, and what the host does next.
    struct Step
    {
        int CSampleHost::*counter; // the step waits until this is above 0; null: no wait
        DWORD settleMs;
        const char* shot;
        void (*act)(CSampleHost&);
    };
    // The screenshot is taken before the step acts, so it shows what the previous step brought
    // about.
    static const Step steps[] = {
        {nullptr, 1000, "1-before-prescan", [](CSampleHost& h) { PostMessageA(h.dialog, kPrescanMessage, 0, 0); }},
        {&CSampleHost::prescansEnded, 800, "2-after-prescan",
         [](CSampleHost& h) {
             // The click is sent to the button's direct parent, as a real button notifies it.
             // Without such a button the run goes on uncropped.
             if (HWND crop = FindDescendant(h.dialog, kAutoCropButton))
                 PostMessageA(GetParent(crop), WM_COMMAND, MAKEWPARAM(kAutoCropButton, BN_CLICKED),
                              reinterpret_cast<LPARAM>(crop));
         }},
        {nullptr, 600, "3-after-auto-crop", [](CSampleHost& h) { PostMessageA(h.dialog, kScanMessage, 0, 0); }},
        {&CSampleHost::scansDone, 500, nullptr,
         [](CSampleHost& h) {
             printf("lumbra-host: the automatic run is done\n");
             h.CloseDialog(0);
         }},
    };
    // The last step has run; a tick still in the queue does nothing.
    if (m_step >= int(std::size(steps)))
        return;
    const Step& step = steps[m_step];
    // The start time moves along with each tick while the counter is 0. With ticks at 2000 and
    // 2100 and a prescan ending at 2050, the 800 ms count from 2000 and the step acts at 2800.
    if (step.counter && this->*step.counter == 0)
    {
        m_stepStart = now; // the settling time counts from what the step waits for
        return;
    }
    if (now - m_stepStart < step.settleMs)
        return;
    if (step.shot)
        Capture(step.shot);
    // Moved on before the action, so a tick handled while it runs cannot repeat the same step.
    ++m_step;
    m_stepStart = now;
    step.act(*this);
}

// Does nothing without a screenshot folder. A failed shot is only reported and leaves the exit
// code alone.
void CSampleHost::Capture(const char* name, HWND window)
{
    if (m_options.shotsDir.empty())
        return;
    RgbImage shot;
    const std::string path = m_options.shotsDir + "\\" + name + ".png";
    if (CaptureWindow(window ? window : dialog, shot) && WritePngFile(path, shot))
        printf("lumbra-host: saved %s\n", path.c_str());
    else
        fprintf(stderr, "lumbra-host: no screenshot %s\n", path.c_str());
    fflush(stdout);
}

// Reached from the close message, the timeout, the last step and the end of Run; m_open lets
// CloseUI run once for an open dialog. The close message passes the stored code back in, so a
// timeout's 4 survives it.
void CSampleHost::CloseDialog(int exitCode)
{
    m_exitCode = exitCode;
    if (m_open)
    {
        m_open = false;
        KillTimer(m_window, kStepTimer);
        m_exports.CloseUI(&m_state);
        dialog = nullptr;
    }
    PostQuitMessage(exitCode);
}

bool CSampleHost::FeederScan(uint32_t docSource)
{
    // With automatic choice the feeder is used when it holds paper. A flag the profile does not
    // give is created as 0 by the map, which selects the flatbed.
    if (docSource & dsAuto)
        return flags[ptAdfLoaded] != 0;
    return (docSource & (dsAdf | dsDuplex)) != 0;
}

// The module's callback carries no context argument, so the host is found through the global. It
// only raises a flag, which the loop in Transfer checks.
void CSampleHost::OnCancel()
{
    if (g_transferHost)
        g_transferHost->m_cancelled = true;
}

int CSampleHost::Transfer(const ScanSettings& record)
{
    // Raised at the start, and it numbers the files. Counting begins at 1 for a new host, so its
    // first record replaces an earlier scan-001.txt in the same folder.
    const int number = ++scansDone;
    m_cancelled = false;
    g_transferHost = this;

    // The area the scan covers, at its resolution: what the transfer counts its rows in.
    const size_t limit = FeederScan(record.docSource) ? alAdfMax : alFlatbedMax;
    // A profile with too few limits gives an empty area instead of a read past the end.
    const SIZE area = areaLimits.size() > limit ? areaLimits[limit] : SIZE{0, 0};
    // A loaded picture takes precedence. A drawn page is held to 1 to 300 dpi: a 600 dpi scan gets
    // a 300 dpi page, and a resolution of 0 becomes 1.
    const SamplePage page =
        loadedImage().empty()
            ? DrawSamplePage(area, std::min<uint32_t>(std::max<uint32_t>(record.resolution, 1), 300))
            : ImageSamplePage(area, loadedImageWidth(), loadedImageHeight(), loadedImage());
    RgbImage picture;
    std::string why;
    const bool cut = CutScannedArea(page, record, picture, why);

    if (m_exports.HasProgress())
    {
        // The second bar counts picture rows; 1 keeps its range from being empty when nothing
        // could be cut.
        const int rows = cut ? int(picture.height) : 1;
        HWND progress = m_exports.CreateProgress(dialog, 0, 100, 0, rows, OnCancel, nullptr);
        m_exports.SetText(2, 0, reinterpret_cast<INT_PTR>("Scanning"));
        char line[64];
        snprintf(line, sizeof line, "Page %d", number);
        m_exports.SetText(0, 0, reinterpret_cast<INT_PTR>(line));
        m_exports.SetText(1, 0, reinterpret_cast<INT_PTR>("Receiving the picture"));
        constexpr int kSteps = 10;
        // The picture is already complete, so this only plays the passage of time: ten steps of
        // about 30 ms. With 2200 rows, step 5 shows 50 and 1100.
        for (int step = 1; step <= kSteps && !m_cancelled; ++step)
        {
            m_exports.SetProgress(0, step * 100 / kSteps);
            m_exports.SetProgress(1, rows * step / kSteps);
            // The loop compares a signed difference, so the wait also ends properly when the tick
            // count wraps.
            const DWORD until = GetTickCount() + 30;
            do
            {
                Pump();
                Sleep(5);
            } while (int(until - GetTickCount()) > 0 && !m_cancelled);
            // The timer's steps are held back during a transfer, so the progress window is
            // captured from here, at the halfway step.
            if (step == kSteps / 2 && progress && m_options.automatic)
                Capture("4-scan-in-progress", progress);
        }
        m_exports.DestroyProgress();
    }

    // The record is written whatever became of the picture, and its last line gives the file or
    // the reason there is none.
    std::string text = DescribeRecord(record);
    if (m_cancelled)
        text += "picture = none: the transfer was cancelled\r\n";
    else if (!cut)
        text += "picture = none: " + why + "\r\n";
    else if (WriteBmpFile(Numbered(outputDir, number, "bmp"), picture))
        text += "picture = " + Numbered(outputDir, number, "bmp") + " (" + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + " pixels)\r\n";
    else
        text += "picture = none: the file could not be written\r\n";
    const std::string textPath = Numbered(outputDir, number, "txt");
    if (WriteText(textPath, text))
        printf("lumbra-host: scan %d written to %s\n", number, textPath.c_str());
    else
        fprintf(stderr, "lumbra-host: cannot write %s\n", textPath.c_str());
    fflush(stdout);
    // Cleared before FinishScan, so a late Cancel finds no transfer to stop.
    g_transferHost = nullptr;
    // Called after a cancelled or failed transfer as well, so the module hears the end of each
    // scan.
    m_exports.FinishScan();
    return number;
}

void CSampleHost::StartScan(ScanSettings* settings)
{
    CSimScanner::StartScan(settings);
    if (!settings)
        return;
    // Copied because the posted message is handled after this call has returned, when the caller's
    // record may be gone.
    m_pending = *settings;
    PostMessageA(m_window, kTransferMessage, 0, 0);
}

uint32_t CSampleHost::ReadPrescanData(void* buffer, uint32_t bytesWanted, uint32_t* bytesReceived)
{
    const uint32_t status = CSimScanner::ReadPrescanData(buffer, bytesWanted, bytesReceived);
    // Errors count as an end too, so an automatic run does not wait for a failed prescan until its
    // timeout.
    if (status != prMoreData)
        ++prescansEnded;
    return status;
}

void CSampleHost::CloseRequest()
{
    CSimScanner::CloseRequest();
    PostMessageA(m_window, kCloseMessage, 0, 0);
}


bool CaptureWindow(HWND window, RgbImage& image)
{
    RECT r;
    if (!window || !GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top)
        return false;
    // Paints what is still pending, so the copy does not show stale content.
    UpdateWindow(window);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC source = GetWindowDC(window);
    if (!source)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height stores the top row first, the order in which the copy below reads it.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    // Rows of 4-byte pixels need no padding, so one running index covers the whole picture. At 24
    // bits a row 5 pixels wide would take 16 bytes instead of 15.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP section = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = memory && section && bits;
    if (ok)
    {
        HGDIOBJ old = SelectObject(memory, section);
        ok = BitBlt(memory, 0, 0, w, h, source, 0, 0, SRCCOPY) != 0;
        // GDI may batch its drawing; the flush makes sure the pixels are in the section before
        // they are read directly.
        GdiFlush();
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back first.
        SelectObject(memory, old);
    }
    if (ok)
    {
        image.width = uint32_t(w);
        image.height = uint32_t(h);
        image.pixels.resize(size_t(w) * h * 3);
        const auto* p = static_cast<const uint8_t*>(bits);
        // The section holds blue, green, red and an unused byte; the image wants red, green, blue.
        // Bytes 10 20 30 0 become 30 20 10.
        for (size_t i = 0; i < size_t(w) * h; ++i)
        {
            image.pixels[3 * i] = p[4 * i + 2];
            image.pixels[3 * i + 1] = p[4 * i + 1];
            image.pixels[3 * i + 2] = p[4 * i];
        }
    }
    // Success and failure both pass through here, so whichever objects were created are freed. The
    // window's own context is released, not deleted.
    if (section)
        DeleteObject(section);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(window, source);
    return ok;
}
