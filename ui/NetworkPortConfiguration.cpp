#include "ConfigureActions.h"

#include <cstring>
#include <vector>

#include "CString.h"
#include "DSCallbackHandler.h"
#include "Logger.h"
#include "MessageDialog.h"
#include "ModuleGlobals.h"
#include "ModuleInstance.h"
#include "PortConfigurator.h"
#include "ProductFolderHelpers.h"
#include "Window.h"

namespace
{
// "The scanner model has changed ...": the port now leads to another device.
constexpr int kModelChangedMessage = 22;

bool IsFile(const char* path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The main window's handle while it lives, else null. Read again after every wait: the
// host may close the scan dialog while the configurator runs.
HWND LiveMainWindow()
{
    const CWindow* main = MainWindowPtr();
    return main != nullptr && ::IsWindow(main->m_hWnd) ? main->m_hWnd : nullptr;
}

// Holds the configurator-running flag for one run: set here, cleared by Release or, on any
// way out (an exception included), by the destructor.
class CRunningFlag
{
public:
    CRunningFlag() { ConfiguratorRunning() = true; }
    ~CRunningFlag() { Release(); }
    CRunningFlag(const CRunningFlag&) = delete;
    CRunningFlag& operator=(const CRunningFlag&) = delete;
    void Release() { ConfiguratorRunning() = false; }
};

// The command line to start: the host's, or the default program by its full path in
// quotes (the folders may hold blanks). False when there is nothing to start.
bool ConfiguratorCommandLine(CString& commandLine)
{
    if (CDSCallbackHandler::instance() == nullptr)
        UILog()->Print("ERROR: ConfigureNetworkPort(): DSCallback is NULL");
    else if (!CDSCallbackHandler::GetPortConfiguratorName(&commandLine))
        UILog()->Print("ConfigureNetworkPort(): can't get ptPortConfiguratorName parameter");
    if (!commandLine.IsEmpty())
        return true;
    char path[PATH_STRING_LENGTH_LIMIT] = {};
    if (!FindPortConfigurator(kDefaultPortConfigurator, wtl::GetModuleInstance(), ::GetModuleHandleA(nullptr), path,
                              sizeof path))
    {
        UILog()->Print("ConfigureNetworkPort(): can't find <%s> beside the module or the application",
                       kDefaultPortConfigurator);
        return false;
    }
    commandLine = "\"";
    commandLine += path;
    commandLine += "\"";
    return true;
}

// Dispatches the thread's messages until the process ends. A WM_QUIT taken off the queue
// ends the wait at once and is handed back through `quitCode`: the application is closing,
// and the configurator goes on by itself.
bool WaitDispatching(HANDLE process, WPARAM& quitCode)
{
    for (;;)
    {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
            {
                quitCode = message.wParam;
                return false;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
        if (::WaitForSingleObject(process, 10) != WAIT_TIMEOUT)
            return true;
    }
}

void TellHostAndRefreshCaption(HWND owner)
{
    DSCallback* host = CDSCallbackHandler::instance();
    if (host == nullptr)
        return;
    if (host->onPortChanged())
    {
        UILog()->Print("ConfigureNetworkPort(): onPortChanged return true");
    }
    else
    {
        UILog()->Print("ConfigureNetworkPort(): onPortChanged return false - model info was changed");
        if (LiveMainWindow() != nullptr)
        {
            CMessageDialog<309> box(kModelChangedMessage, 0);
            box.DoModal(GetParentForMB(owner));
        }
    }
    // The box above runs a message loop of its own: look for the main window again.
    if (LiveMainWindow() == nullptr)
        return;
    CString name;
    if (!CDSCallbackHandler::GetDeviceName(&name))
        return;
    HWND main = LiveMainWindow();
    if (main == nullptr)
        return;
    ::SetWindowTextA(main, name.GetString());
    // The skinned frame paints the caption: redraw it with the new name.
    ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// Gives the owner back what the run took, if it still lives. Without a scan dialog the
// owner is the host's own box, which the configurator may have covered: bring it back up.
void GiveOwnerBack(HWND owner)
{
    if (owner == nullptr || !::IsWindow(owner))
        return;
    ::EnableWindow(owner, TRUE);
    if (LiveMainWindow() == nullptr)
    {
        ::ShowWindow(owner, SW_SHOWNORMAL);
        ::SetForegroundWindow(owner);
    }
    ::SetActiveWindow(owner);
}

void RunConfigurator(HWND& owner, CRunningFlag& flag)
{
    CString commandLine;
    const bool found = ConfiguratorCommandLine(commandLine);

    if (owner == nullptr)
        owner = LiveMainWindow();
    if (owner != nullptr && ::IsWindow(owner))
        ::EnableWindow(owner, FALSE);

    UILog()->Print("ConfigureNetworkPort(): executing <%s>...", found ? commandLine.GetString() : kDefaultPortConfigurator);
    PROCESS_INFORMATION process = {};
    DWORD error = ERROR_FILE_NOT_FOUND;
    bool started = false;
    if (found)
    {
        // CreateProcessA may write into its command line.
        const char* text = commandLine.GetString();
        std::vector<char> writable(text, text + std::strlen(text) + 1);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        started = ::CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                                   nullptr, &startup, &process) != FALSE;
        if (!started)
            error = ::GetLastError();
    }
    if (!started)
    {
        UILog()->Print("ConfigureNetworkPort(): can't run port configurator... (error: %u)",
                       static_cast<unsigned>(error));
        if (owner != nullptr && ::IsWindow(owner))
            ::EnableWindow(owner, TRUE);
        return;
    }

    UILog()->Print("ConfigureNetworkPort(): executing successful");
    WPARAM quitCode = 0;
    const bool finished = WaitDispatching(process.hProcess, quitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    flag.Release();
    if (!finished)
    {
        // The application's own loop must still see the quit it asked for.
        UILog()->Print("ConfigureNetworkPort(): quit while the port configurator runs; it is left running");
        GiveOwnerBack(owner);
        ::PostQuitMessage(static_cast<int>(quitCode));
        return;
    }
    UILog()->Print("ConfigureNetworkPort(): port configurator finished successful");

    TellHostAndRefreshCaption(owner);
    GiveOwnerBack(owner);
}
} // namespace

bool FindPortConfigurator(const char* program, HINSTANCE module, HINSTANCE application, char* path, size_t size)
{
    if (path == nullptr || size == 0)
        return false;
    path[0] = '\0';
    if (program == nullptr || program[0] == '\0')
        return false;
    for (HINSTANCE folderOf : {module, application})
    {
        if (folderOf == nullptr)
            continue;
        const char* candidate = SoftwareComponentPath(folderOf, program);
        if (candidate == nullptr || !IsFile(candidate))
            continue;
        const size_t length = std::strlen(candidate);
        if (length >= size)
            continue;
        std::memcpy(path, candidate, length + 1);
        return true;
    }
    return false;
}

void ConfigureNetworkPort(HWND owner)
{
    if (ConfiguratorRunning())
        return;
    CRunningFlag flag;
    try
    {
        RunConfigurator(owner, flag);
    }
    catch (...)
    {
        // Nothing may pass into the window procedure that called us.
        UILog()->Print("ConfigureNetworkPort(): failed while the port configurator ran");
        if (owner != nullptr && ::IsWindow(owner))
            ::EnableWindow(owner, TRUE);
    }
}
