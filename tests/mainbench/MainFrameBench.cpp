// Two timings of the module under Wine, each against its floor:
//  - ShowUI until the dialog is shown and the queue idle, against a plain dialog built from
//    an in-memory template of the same size with as many controls as the scan dialog has;
//  - the whole 75-dpi A4 prescan from the first request to the finished preview, against
//    the simulated scanner streaming the same bytes alone in the same 64 KiB blocks.
// The module is loaded as a host loads it, from the shipping folder with its pictures,
// language files and presets beside it; medians of several rounds.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../common/BenchClock.h"
#include "LoggerImpl.h"
#include "SimScanner.h"
#include "UIExports.h"

namespace
{

constexpr int kRounds = 15;
constexpr SIZE kA4{9921, 14031}; // 210 x 297 mm in 1/1200 inch: 620 x 876 pixels at 75 dpi
constexpr UINT kPrescanMessage = WM_USER + 0x101;

// Dispatches until nothing is queued, not even a paint.
void PumpUntilIdle()
{
    for (;;)
    {
        MSG msg;
        bool any = false;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            any = true;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (!any && GetQueueStatus(QS_ALLINPUT) == 0)
            return;
    }
}

// Posts `message` to `window`, then dispatches until `ended` is set and the queue is idle:
// a chain of messages that each post the next, as a prescan's blocks are.
void RunPostedChain(HWND window, UINT message, const bool& ended)
{
    PostMessageA(window, message, 0, 0);
    while (!ended)
    {
        MSG msg;
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    PumpUntilIdle();
}

// A block of as many whole 24-bit rows as fit in 64 KiB, as the module reads them.
uint32_t WholeRowsBlock(uint32_t width) { return width == 0 ? 0 : 65536 / (width * 3) * width * 3; }

// The simulated scanner, telling when the prescan's last block has been read.
class CBenchScanner final : public CSimScanner
{
public:
    uint32_t ReadPrescanData(void* buffer, uint32_t wanted, uint32_t* received) override
    {
        const uint32_t status = CSimScanner::ReadPrescanData(buffer, wanted, received);
        if (status != prMoreData)
            ended = true;
        return status;
    }
    bool ended = false;
};

int CountDescendants(HWND window)
{
    int count = 0;
    EnumChildWindows(
        window, [](HWND, LPARAM data) -> BOOL { return ++*reinterpret_cast<int*>(data), TRUE; },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// The size of the module's dialog template (dialog units), read from its resources.
bool TemplateSize(HMODULE module, int id, SIZE& size)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
    const auto* bytes = found ? static_cast<const BYTE*>(LockResource(LoadResource(module, found))) : nullptr;
    if (!bytes || SizeofResource(module, found) < 26)
        return false;
    const bool extended = reinterpret_cast<const WORD*>(bytes)[1] == 0xFFFF;
    // DLGTEMPLATEEX: x, y, cx, cy at byte 18; DLGTEMPLATE: at byte 10.
    const auto* xy = reinterpret_cast<const short*>(bytes + (extended ? 18 : 10));
    size = {xy[2], xy[3]};
    return true;
}

// An in-memory dialog template: a caption and font, `controls` buttons, statics and edits
// in a grid over the dialog's area.
std::vector<WORD> PlainTemplate(SIZE size, int controls)
{
    std::vector<WORD> t;
    auto dword = [&](DWORD v) {
        t.push_back(LOWORD(v));
        t.push_back(HIWORD(v));
    };
    auto text = [&](const char* s) {
        do
            t.push_back(WORD(*s));
        while (*s++);
    };
    auto align = [&] {
        if (t.size() % 2)
            t.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | DS_MODALFRAME);
    dword(0);
    t.push_back(WORD(controls));
    t.push_back(0);
    t.push_back(0);
    t.push_back(WORD(size.cx));
    t.push_back(WORD(size.cy));
    t.push_back(0); // no menu
    t.push_back(0); // the standard class
    text("Plain dialog");
    t.push_back(8);
    text("MS Shell Dlg");
    const int columns = 8, rows = (controls + columns - 1) / columns;
    const short w = short(size.cx / columns), h = short(std::max(8, int(size.cy) / std::max(rows, 1)));
    const WORD classes[] = {0x0080, 0x0082, 0x0081}; // button, static, edit
    for (int i = 0; i < controls; ++i)
    {
        align();
        dword(WS_CHILD | WS_VISIBLE | (i % 3 == 2 ? WS_BORDER : 0));
        dword(0);
        t.push_back(WORD((i % columns) * w));
        t.push_back(WORD((i / columns) * h));
        t.push_back(WORD(w - 2));
        t.push_back(WORD(std::min<int>(h - 2, 14)));
        t.push_back(WORD(1000 + i));
        t.push_back(0xFFFF);
        t.push_back(classes[i % 3]);
        text("Control");
        t.push_back(0); // no creation data
    }
    return t;
}

// Whether the module logs in this prefix: a Debug.ini where its logger looks switches it on.
bool ModuleLogConfigured()
{
    const char* ini = DebugIniPath();
    return ini != nullptr && GetFileAttributesA(ini) != INVALID_FILE_ATTRIBUTES;
}

INT_PTR CALLBACK PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The least a prescan fed by posted messages costs: a plain window that reads each block
// of the simulated scanner on one posted message of its own and posts the next, as the
// module's main window does, with no other work.
struct ChainState
{
    CSimScanner* scanner;
    std::vector<uint8_t>* buffer;
    uint32_t block;
    bool ended;
};
constexpr UINT kChainMessage = WM_APP + 1;

LRESULT CALLBACK ChainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<ChainState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message != kChainMessage || state == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    uint32_t received = 0;
    if (state->scanner->ReadPrescanData(state->buffer->data(), state->block, &received) == prMoreData)
        PostMessageA(window, kChainMessage, 0, 0);
    else
        state->ended = true;
    return 0;
}

} // namespace

int main()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    folder.resize(folder.find_last_of("\\/") + 1);
    // The benchmarks sit in the build's bin folder, the shipped files in its dist folder.
    const std::string shipping = folder + "..\\dist\\";
    // Its image library is found beside it, as when a data source loads it from its folder.
    HMODULE module = LoadLibraryExA((shipping + "LUMBRA2.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    auto showUI = module ? reinterpret_cast<ShowUIProc>(reinterpret_cast<void*>(GetProcAddress(module, "ShowUI")))
                         : nullptr;
    auto closeUI = module ? reinterpret_cast<CloseUIProc>(reinterpret_cast<void*>(GetProcAddress(module, "CloseUI")))
                          : nullptr;
    if (!showUI || !closeUI)
    {
        fprintf(stderr, "bench_mainframe: %sLUMBRA2.DLL with ShowUI and CloseUI is needed\n", shipping.c_str());
        return 1;
    }
    HWND owner = CreateWindowExA(0, "STATIC", "bench owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    CBenchScanner scanner;
    scanner.areaLimits[alFlatbedMax] = kA4;
    scanner.defaults.docSource = scanner.current.docSource = dsFlatbed;
    scanner.defaults.prescanOnStart = scanner.current.prescanOnStart = 0;
    scanner.defaults.autoCropAfterPrescan = scanner.current.autoCropAfterPrescan = 0;
    scanner.defaults.autoAdjustAfterPrescan = scanner.current.autoAdjustAfterPrescan = 0;

    // ShowUI until shown and idle, and the prescan inside the same opened dialog.
    std::vector<double> show, prescan;
    int controls = 0;
    for (int round = 0; round <= kRounds; ++round)
    {
        UiState state{};
        const double start = Now();
        HWND dialog = showUI(owner, &scanner, true, &state);
        PumpUntilIdle();
        const double shown = Now();
        if (!dialog || !IsWindowVisible(dialog))
        {
            fprintf(stderr, "bench_mainframe: ShowUI gave no visible window\n");
            return 1;
        }
        controls = CountDescendants(dialog);

        scanner.ended = false;
        const double prescanStart = Now();
        RunPostedChain(dialog, kPrescanMessage, scanner.ended);
        const double prescanEnd = Now();
        closeUI(&state);
        PumpUntilIdle();
        if (round > 0) // the first round warms caches, fonts and the library
        {
            show.push_back(shown - start);
            prescan.push_back(prescanEnd - prescanStart);
        }
    }

    // The floor of ShowUI: a plain dialog of the same size and control count.
    SIZE size{438, 353};
    TemplateSize(module, 221, size);
    const std::vector<WORD> plain = PlainTemplate(size, controls);
    std::vector<double> floorShow;
    for (int round = 0; round <= kRounds; ++round)
    {
        const double start = Now();
        HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<const DLGTEMPLATE*>(plain.data()), owner,
                                                 PlainProc, 0);
        ShowWindow(dialog, SW_SHOW);
        PumpUntilIdle();
        const double shown = Now();
        DestroyWindow(dialog);
        PumpUntilIdle();
        if (round > 0)
            floorShow.push_back(shown - start);
    }

    // The floor of the prescan: the scanner streaming the same bytes in the same blocks.
    std::vector<double> floorPrescan;
    std::vector<uint8_t> buffer(65536);
    uint32_t width = 0, height = 0;
    for (int round = 0; round <= kRounds; ++round)
    {
        uint32_t source = dsFlatbed, bits = 0, dpi = 75;
        const double start = Now();
        scanner.StartPrescan(&source, &width, &height, &bits, &dpi, &scanner.current);
        const uint32_t block = WholeRowsBlock(width);
        uint32_t received = 0;
        while (scanner.ReadPrescanData(buffer.data(), block, &received) == prMoreData)
        {
        }
        const double end = Now();
        if (round > 0)
            floorPrescan.push_back(end - start);
    }

    // The same streaming, each block behind one posted message to a plain window.
    WNDCLASSA chainClass{};
    chainClass.lpfnWndProc = ChainProc;
    chainClass.hInstance = GetModuleHandleA(nullptr);
    chainClass.lpszClassName = "bench posted chain";
    RegisterClassA(&chainClass);
    HWND chain = CreateWindowExA(0, chainClass.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 chainClass.hInstance, nullptr);
    ChainState chainState{&scanner, &buffer, 0, false};
    SetWindowLongPtrA(chain, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&chainState));
    std::vector<double> floorChain;
    for (int round = 0; round <= kRounds; ++round)
    {
        uint32_t source = dsFlatbed, bits = 0, dpi = 75;
        const double start = Now();
        scanner.StartPrescan(&source, &width, &height, &bits, &dpi, &scanner.current);
        chainState.block = WholeRowsBlock(width);
        chainState.ended = false;
        RunPostedChain(chain, kChainMessage, chainState.ended);
        const double end = Now();
        if (round > 0)
            floorChain.push_back(end - start);
    }
    DestroyWindow(chain);

    printf("the module's log: %s\n", ModuleLogConfigured() ? "on (a Debug.ini is in the prefix)" : "off, as installed");
    const double s = Median(show), fs = Median(floorShow), p = Median(prescan), fp = Median(floorPrescan);
    printf("ShowUI until shown and idle, %ldx%ld dialog units, %d controls, median of %d\n", size.cx, size.cy,
           controls, kRounds);
    printf("  module ShowUI:                  %10.1f us\n", s);
    printf("  plain in-memory dialog:         %10.1f us\n", fs);
    printf("  ratio: %.2f (goal: at most 1.50)\n", s / fs);
    printf("prescan of a 75-dpi A4 page (%ux%u), first request to finished preview, median of %d\n", width, height,
           kRounds);
    printf("  module prescan:                 %10.1f us\n", p);
    printf("  scanner streaming alone:        %10.1f us\n", fp);
    printf("  ratio: %.2f (goal: at most 1.20)\n", p / fp);
    const double fc = Median(floorChain);
    printf("  the streaming with one posted message a block and no other work: %10.1f us, %.2f of the streaming "
           "alone\n",
           fc, fc / fp);
    DestroyWindow(owner);
    FreeLibrary(module);
    return 0;
}
