#pragma once
// What the favorites-box and summary tests share: the program stands in for the module
// (Defaults.ini with this area's product name, Presets.ini and a copy of the shipped English
// language data beside it), the real main window over the simulated scanner, and a user who
// types and clicks with the real keyboard and cursor from a second thread while the window's
// thread runs, answering the message boxes the window opens.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../common/LogCapture.h"
#include "MainFrame.h"
#include "ScanSettings.h"
#include "SimScanner.h"

namespace boxtest
{
constexpr const char kProductName[] = "LUMBRA2 favorites box tests";
// One preset, listed as "Pre-set: Photo".
constexpr const char kPresets[] = "[Photo]\r\nColorMode=TrueColor\r\nResolution=300\r\n";

// The program's folder and its copy of the language data.
std::string ProgramFolder();
std::string LanguageFile();

// Raw access to the stored favorites, bypassing the code under test.
std::string FavoritesKey();
void DeleteProductKey();
void StoreRecord(const char* name, const ScanSettings& record);
void StoreCurrentName(const char* name);
std::vector<unsigned char> StoredBytes(const char* name);
bool IsStored(const char* name);
// The stored value names in registry order, the default value left out.
std::vector<std::string> StoredNames();
std::string StoredCurrentName();
bool SameBytes(const std::vector<unsigned char>& stored, const ScanSettings& record);
// A record unlike the host's settings: `resolution` tells two of them apart.
ScanSettings DistinctRecord(uint32_t resolution);

// The texts and item data of the box's rows, in order.
std::vector<std::string> Rows(HWND combo);
std::vector<int> Checks(HWND combo);
std::string Text(HWND window);

// ---- the user, on the second thread ----

// Waits (polling, off the window's thread) until `done` holds; false when the time is up.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 3000);
// A real click in the middle of a window.
void Click(HWND window);
// Clicks into the edit, selects its text and types `text` key by key (an empty text
// deletes what was there).
void Type(HWND edit, const std::string& text);

// A message box or question that the window opened: its message and the window.
struct Box
{
    HWND window = nullptr;
    std::string message;
};
// The box the window's thread shows next, null window when none shows within the time.
Box WaitForBox(DWORD thread, DWORD timeoutMs = 3000);
// Clicks button `id` of the box and waits until it is gone.
bool Answer(const Box& box, int id);
// True when no box shows for a while.
bool NoBoxShows(DWORD thread);

// Runs `user` on a second thread while this thread dispatches the window's messages;
// boxes the user leaves open are ended so a failing test cannot hang.
void RunUser(const std::function<void(DWORD windowThread)>& user, DWORD timeoutMs = 20000);

// ---- the window ----

class BoxTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The main window over the scanner, with its box, edit and buttons found.
    void Open();
    void Close();
    // The settings changed as a page would change them, so no favorite is current.
    void ChangeSettings(uint32_t resolution);
    bool Visible(int id) const { return ::IsWindowVisible(::GetDlgItem(frame->m_hWnd, id)) != FALSE; }
    bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(frame->m_hWnd, id)) != FALSE; }
    bool EditReadOnly() const { return (::GetWindowLongPtrA(edit, GWL_STYLE) & ES_READONLY) != 0; }
    ScanSettings ModelRecord() const;

    CSimScanner scanner;
    CMainFrame* frame = nullptr;
    HWND combo = nullptr;
    HWND edit = nullptr;
    LogCapture log;
};
} // namespace boxtest
