/*
 * Drives the real main window from a second thread that acts as the user, and gives the tests
 * direct access to the stored favorites and to the box's rows. RunUser starts that thread and
 * pumps messages on the calling one, which has to own the window; the user's steps then click,
 * type, and wait for message boxes by polling. BoxTest opens the frame over the simulated scanner
 * and finds the controls the steps work on. A global environment prepares the files and texts
 * once, before the first test.
 */
#include "BoxTestSupport.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "../common/InProcessFrame.h"
#include "../common/RegistryValues.h"
#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"
#include "FavoriteMngr.h"
#include "ModuleGlobals.h"
#include "ParametersMngr.h"
#include "ProductFolderHelpers.h"

namespace boxtest
{
namespace
{
constexpr int kMessageText = 1101;

void WriteFile(const char* name, const std::string& content)
{
    std::ofstream out(ProgramFolder() + "\\" + name, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ProductKey() { return std::string("Software\\Qorvix\\") + kProductName; }

// Before the first test: the product name is read once per process and the special
// favorites resolve their texts once, so the files are in place and loaded first.
class BoxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetModuleInstance(GetModuleHandleA(nullptr));
        WriteFile("Defaults.ini", std::string("[PlugNPlay]\r\nFullProductName=") + kProductName + "\r\n");
        WriteFile("Presets.ini", kPresets);
        // The load returns something empty on failure, which stops the setup here instead of
        // letting tests run with missing texts.
        ASSERT_FALSE(scratch_language::LoadShipped("LUMBRA.DAT", ProgramFolder()).empty());
        RegisterEnumerationMaps();
        ASSERT_STREQ(GetFullProductName(), kProductName);
        DeleteProductKey();
    }
    void TearDown() override { DeleteProductKey(); }
};

// Initializing this constant registers the environment before main runs; GoogleTest owns and
// deletes the object.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new BoxEnvironment);

struct FoundBox
{
    HWND found = nullptr;
};

// Matches a visible window of the system dialog class "#32770" that also has the message control,
// so other dialogs of the thread are passed over. Returning FALSE ends the enumeration at the
// first match.
BOOL CALLBACK FindBoxWindow(HWND window, LPARAM lParam)
{
    char className[16] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "#32770" && ::IsWindowVisible(window) && ::GetDlgItem(window, kMessageText) != nullptr)
    {
        reinterpret_cast<FoundBox*>(lParam)->found = window;
        return FALSE;
    }
    return TRUE;
}

// Takes the thread id as a parameter because it is called from the user's thread as well as from
// the window's own thread.
HWND FindBox(DWORD thread)
{
    FoundBox box;
    ::EnumThreadWindows(thread, FindBoxWindow, reinterpret_cast<LPARAM>(&box));
    return box.found;
}

// Sends one half of a key press; each press needs a second call with `up` set, or the key stays
// down for the whole desktop.
void Key(WORD vk, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}
} // namespace

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    const std::string file = path;
    return file.substr(0, file.find_last_of('\\'));
}

std::string LanguageFile() { return ProgramFolder() + "\\LUMBRA.DAT"; }

std::string FavoritesKey() { return ProductKey() + "\\UserFavorites"; }

void DeleteProductKey()
{
    RegDeleteTreeA(HKEY_CURRENT_USER, ProductKey().c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, ProductKey().c_str());
}

void StoreRecord(const char* name, const ScanSettings& record)
{
    // A failed ASSERT returns from this helper only, and the test that called it continues.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, REG_BINARY, &record, sizeof(record)),
              ERROR_SUCCESS);
}

void StoreCurrentName(const char* name)
{
    // The null name selects the key's default value, and the added 1 stores the terminator with
    // the text.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), nullptr, REG_SZ, name,
                              static_cast<DWORD>(strlen(name) + 1)),
              ERROR_SUCCESS);
}

std::vector<unsigned char> StoredBytes(const char* name)
{
    DWORD size = 0;
    if (RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, RRF_RT_ANY, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<unsigned char> bytes(size);
    // A value of zero length ends here with the same empty result as a missing one; IsStored tells
    // the two apart.
    if (size == 0 ||
        RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, RRF_RT_ANY, nullptr, bytes.data(), &size) !=
            ERROR_SUCCESS)
        return {};
    bytes.resize(size);
    return bytes;
}

bool IsStored(const char* name)
{
    return RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

std::vector<std::string> StoredNames()
{
    return regtest::ValueNames(FavoritesKey());
}

std::string StoredCurrentName()
{
    char value[512] = {};
    DWORD size = sizeof(value);
    // Only a string value is accepted. Any failure, including text that does not fit the buffer,
    // gives the same "<absent>".
    if (RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return "<absent>";
    return value;
}

bool SameBytes(const std::vector<unsigned char>& stored, const ScanSettings& record)
{
    // Compares the raw bytes of the whole structure, not field by field.
    return stored.size() == sizeof(record) && std::memcmp(stored.data(), &record, sizeof(record)) == 0;
}

ScanSettings DistinctRecord(uint32_t resolution)
{
    ScanSettings record;
    record.colorMode = cm256grayBW;
    record.resolution = resolution;
    record.brightness[0] = 12;
    return record;
}

std::vector<std::string> Rows(HWND combo)
{
    std::vector<std::string> rows;
    const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        char text[256] = {};
        // The length excludes the terminator, so 255 characters still fit. A longer row is added
        // as an empty string, which keeps the indexes in step with the box.
        if (::SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text))
            ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

std::vector<int> Checks(HWND combo)
{
    std::vector<int> checks;
    const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // Item data is returned in row order, so entry i here belongs to entry i of Rows.
    for (int i = 0; i < count; ++i)
        checks.push_back(static_cast<int>(::SendMessageA(combo, CB_GETITEMDATA, i, 0)));
    return checks;
}

// For a window of this process the text is fetched by a message, so a call from the second thread
// returns only while the window's thread dispatches. Longer text is cut to 511 characters.
std::string Text(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs)
{
    const DWORD start = ::GetTickCount();
    while (!done())
    {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 32 ms. The condition is tested before the time, so it is checked at least once.
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(10);
    }
    return true;
}

void Click(HWND window) { uitest::ClickMiddle(window); }

void Type(HWND edit, const std::string& text)
{
    // Keys go to the foreground window: a window of a test beside this one that came up
    // meanwhile takes them, so the typing is done again while the edit does not show them
    // (a read-only edit never does).
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        Click(edit);
        // The click is handled on the other thread, so the focus arrives later; keys sent before
        // that would go elsewhere. The result is not checked, since the comparison below catches a
        // miss.
        WaitFor([&] {
            GUITHREADINFO info = {sizeof info};
            return ::GetGUIThreadInfo(::GetWindowThreadProcessId(edit, nullptr), &info) && info.hwndFocus == edit;
        });
        // What a triple click would select; then each key as the user presses it.
        ::SendMessageA(edit, EM_SETSEL, 0, -1);
        if (text.empty())
        {
            Key(VK_DELETE, false);
            Key(VK_DELETE, true);
        }
        for (char c : text)
        {
            // The low byte is the virtual key and bit 0x100 means Shift. On a US layout 'P' gives
            // 0x150: Shift goes down, key 0x50 is pressed and released, Shift goes up. Ctrl and
            // Alt states are not sent, so the text must need no more than Shift.
            const SHORT scan = ::VkKeyScanA(c);
            const bool shift = (scan & 0x100) != 0;
            if (shift)
                Key(VK_SHIFT, false);
            Key(LOBYTE(scan), false);
            Key(LOBYTE(scan), true);
            if (shift)
                Key(VK_SHIFT, true);
        }
        // Each attempt gets 1.5 seconds to show the exact text. After the third the function
        // returns without reporting a failure, so a test has to check the outcome itself.
        if (WaitFor([&] { return Text(edit) == text; }, 1500) ||
            (::GetWindowLongPtrA(edit, GWL_STYLE) & ES_READONLY) != 0)
            return;
    }
}

Box WaitForBox(DWORD thread, DWORD timeoutMs)
{
    Box box;
    // The lambda stores each search result in the box, so after a timeout the window is left null
    // and the message empty.
    WaitFor([&] { return (box.window = FindBox(thread)) != nullptr; }, timeoutMs);
    if (box.window != nullptr)
    {
        // The message is set while the box initialises; it is there once the box shows.
        WaitFor([&] { return !Text(::GetDlgItem(box.window, kMessageText)).empty(); }, 500);
        box.message = Text(::GetDlgItem(box.window, kMessageText));
    }
    return box;
}

bool Answer(const Box& box, int id)
{
    HWND button = ::GetDlgItem(box.window, id);
    if (box.window == nullptr || button == nullptr)
        return false;
    Click(button);
    // Waits for the window to be destroyed, so a following WaitForBox cannot find this same box
    // again.
    return WaitFor([&] { return !::IsWindow(box.window); });
}

// A true result always costs the full 400 ms; a box that comes up later is not noticed.
bool NoBoxShows(DWORD thread) { return WaitForBox(thread, 400).window == nullptr; }

void RunUser(const std::function<void(DWORD windowThread)>& user, DWORD timeoutMs)
{
    // Taken before the second thread starts, because inside it the call would return that thread's
    // own id and no box would be found.
    const DWORD thread = ::GetCurrentThreadId();
    std::atomic<bool> done{false};
    std::thread second([&] {
        user(thread);
        done = true;
    });
    // This thread must keep dispatching: the window belongs to it, and the user's SendMessage
    // calls wait for it to answer.
    const bool finished = uitest::PumpUntil([&] { return done.load(); }, timeoutMs);
    EXPECT_TRUE(finished) << "the user's steps did not end";
    // A box left open would hold this thread in its modal loop.
    while (!done.load())
    {
        // Both commands are posted because the loop does not look at which buttons the box has.
        // The loop runs until the user's function returns, since the thread refers to locals of
        // this function and must be joined before they go.
        if (HWND box = FindBox(thread))
            for (int command : {IDOK, IDNO})
                ::PostMessageA(box, WM_COMMAND, command, 0);
        uitest::PumpFor(50);
    }
    second.join();
    HWND left = FindBox(thread);
    EXPECT_EQ(left, nullptr) << "a box was left open";
    // Tries at most 20 times with 50 ms between, about a second, so a box that will not close
    // cannot keep the test here forever.
    for (int i = 0; i < 20 && left != nullptr; ++i)
    {
        for (int command : {IDOK, IDNO})
            ::PostMessageA(left, WM_COMMAND, command, 0);
        uitest::PumpFor(50);
        left = FindBox(thread);
    }
    uitest::PumpFor(30);
}

void BoxTest::SetUp()
{
    DeleteProductKey();
    scanner.flags[ptAdfLoaded] = 0;
    scanner.flags[ptRightAligned] = 0;
}

void BoxTest::TearDown()
{
    // The frame is closed before the key is deleted, so anything stored while closing is removed
    // as well.
    inprocess::CloseFrame();
    DeleteProductKey();
}

void BoxTest::Open()
{
    frame = inprocess::OpenFrame(scanner);
    ASSERT_NE(frame, nullptr);
    combo = ::GetDlgItem(*frame, IDC_FAVORITES);
    ASSERT_NE(combo, nullptr);
    COMBOBOXINFO info = {sizeof info};
    ASSERT_TRUE(::GetComboBoxInfo(combo, &info));
    // The edit is a child window inside the combo box; typing and the read-only check need its own
    // handle, not the combo's.
    edit = info.hwndItem;
    ASSERT_NE(edit, nullptr);
    uitest::PumpFor(30);
}

void BoxTest::Close()
{
    // Only the frame pointer is cleared. The combo and edit handles are out of date until Open
    // finds them again.
    inprocess::CloseFrame();
    frame = nullptr;
}

void BoxTest::ChangeSettings(uint32_t resolution)
{
    // Changes the model directly rather than through a control, then pumps briefly so the window
    // can handle messages that the change has posted.
    CParametersMngr::instance()->setResolution(resolution, true);
    uitest::PumpFor(20);
}

ScanSettings BoxTest::ModelRecord() const
{
    ScanSettings record;
    CParametersMngr::instance()->getParameters(&record);
    return record;
}
} // namespace boxtest
