#pragma once

// The sample data source: it loads the module, hands it the simulated scanner as its
// DSCallback, runs the message loop, performs each scan the module asks for (showing
// the transfer through the module's progress window when it has one), writes what it
// received into an output folder and reports the end of the scan with FinishScan.

#include <windows.h>

#include <string>

#include "ModuleLink.h"
#include "ScanOutput.h"
#include "SimScanner.h"

struct HostOptions
{
    std::string modulePath;  // LUMBRA2.DLL, full path
    std::string profilePath; // the scanner's device profile
    std::string outputDir;   // where each scan's record and picture go
    std::string shotsDir;    // the automatic run's screenshots; empty: none
    bool automatic = false;  // prescan, crop and scan by itself, then close
    DWORD timeoutMs = 60000; // for the automatic run
};

// Reads "--module P --profile P --out D --shots D --auto --timeout S" after the
// defaults beside the program; an unknown word or a missing value is refused with the reason.
bool ParseHostOptions(int argc, const char* const* argv, HostOptions& options, std::string& error);

// The host is the simulated scanner as far as the module sees it; it only notes the
// prescan's end, performs the scans the module asks for and answers the close request.
class CSampleHost final : public CSimScanner
{
public:
    explicit CSampleHost(const ModuleExports& exports);
    ~CSampleHost();

    // Shows the dialog and runs the message loop until the dialog asks to close (or the
    // automatic run ends); the process exit code.
    int Run(const HostOptions& options);

    // One scan as the host performs it after StartScan: the progress window when the
    // module has one, the record and the picture into the output folder, FinishScan.
    // Returns the number of the scan (1, 2, ...).
    int Transfer(const ScanSettings& record);

    void StartScan(ScanSettings* settings) override;
    uint32_t ReadPrescanData(void* buffer, uint32_t bytesWanted, uint32_t* bytesReceived) override;
    void CloseRequest() override;

    std::string outputDir;
    HWND dialog = nullptr; // what ShowUI returned
    int prescansEnded = 0;
    int scansDone = 0;

private:
    static LRESULT CALLBACK HostProc(HWND, UINT, WPARAM, LPARAM);
    static void OnCancel();
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void AutomaticStep();
    // The dialog, or the given window, as a PNG in the screenshot folder.
    void Capture(const char* name, HWND window = nullptr);
    void CloseDialog(int exitCode);
    bool FeederScan(uint32_t docSource);

    ModuleExports m_exports;
    HostOptions m_options;
    HWND m_window = nullptr;
    UiState m_state{};
    ScanSettings m_pending;
    bool m_cancelled = false;
    bool m_open = false;
    int m_step = 0;
    DWORD m_stepStart = 0;
    DWORD m_runStart = 0;
    int m_exitCode = 0;
};

// The window's pixels as the screen shows them, frame included.
bool CaptureWindow(HWND window, RgbImage& image);
