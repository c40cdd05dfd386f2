#pragma once
// The test configurator's side of a test: where it records its runs, the event that lets
// it end, and the copies of it that a test places beside the program or plants in the
// working folder under the default configurator's name. Everything placed is removed
// again by Finish.

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PortConfigurator.h"

#include "../common/DialogDriver.h"

namespace account_test
{
class PortRecord
{
public:
    PortRecord() = default;
    PortRecord(const PortRecord&) = delete;
    PortRecord& operator=(const PortRecord&) = delete;
    ~PortRecord() { Finish(); }

    // The configurator as the build made it.
    static std::string Configurator() { return LUMBRA_TEST_CONFIGURATOR; }
    // A path as Windows names the file (backslashes).
    static std::string WindowsPath(std::string path)
    {
        for (char& ch : path)
            if (ch == '/')
                ch = '\\';
        return path;
    }

    bool Prepare(const char* name)
    {
        char current[MAX_PATH] = {};
        ::GetCurrentDirectoryA(sizeof current, current);
        m_workingFolder = current;
        m_file = ScratchFolder("records") + "\\" + name + ".txt";
        Clear();
        const std::string event = "LumbraTestConfiguratorRelease-" + std::to_string(::GetCurrentProcessId());
        m_release = ::CreateEventA(nullptr, TRUE, FALSE, event.c_str());
        ::SetEnvironmentVariableA("LUMBRA_CONFIGURATOR_RECORD", m_file.c_str());
        ::SetEnvironmentVariableA("LUMBRA_CONFIGURATOR_RELEASE", event.c_str());
        ::DeleteFileA(BesideProgram().c_str());
        return m_release != nullptr;
    }

    // Lets every held configurator end, waits a moment for them, and takes back all that
    // was placed.
    void Finish()
    {
        if (m_release == nullptr)
            return;
        Release();
        dialogdriver::WaitFor([&] { return Starts() == Ends(); }, 3000);
        ::SetEnvironmentVariableA("LUMBRA_CONFIGURATOR_RECORD", nullptr);
        ::SetEnvironmentVariableA("LUMBRA_CONFIGURATOR_RELEASE", nullptr);
        ::SetCurrentDirectoryA(m_workingFolder.c_str());
        for (const std::string& placed : {BesideProgram(), m_planted})
            if (!placed.empty())
                dialogdriver::WaitFor([&] { return ::DeleteFileA(placed.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND; },
                                      2000);
        ::CloseHandle(m_release);
        m_release = nullptr;
    }

    void Release() { ::SetEvent(m_release); }
    // The next configurator holds again.
    void Hold() { ::ResetEvent(m_release); }
    void Clear() { ::DeleteFileA(m_file.c_str()); }

    std::vector<std::string> Lines() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    size_t Starts() const { return Count("started|"); }
    size_t Ends() const { return Count("ended"); }
    bool WaitStarted(size_t count) const
    {
        return dialogdriver::WaitFor([&] { return Starts() >= count; }, 5000);
    }

    // The folder `name` below the test's working folder, made when missing.
    std::string ScratchFolder(const char* name) const
    {
        const std::string root = m_workingFolder + "\\account-scratch";
        ::CreateDirectoryA(root.c_str(), nullptr);
        const std::string folder = root + "\\" + name;
        ::CreateDirectoryA(folder.c_str(), nullptr);
        return folder;
    }

    // The default configurator's place beside this program.
    static std::string BesideProgram()
    {
        char self[MAX_PATH] = {};
        ::GetModuleFileNameA(nullptr, self, sizeof self);
        std::string path = self;
        return path.substr(0, path.find_last_of("\\/") + 1) + kDefaultPortConfigurator;
    }
    // A copy under the default name beside this program; its path, or "".
    std::string PlaceBesideProgram() const
    {
        const std::string path = BesideProgram();
        return ::CopyFileA(LUMBRA_TEST_CONFIGURATOR, path.c_str(), FALSE) ? path : "";
    }
    // A copy under the default name in a folder that becomes the working folder; its path,
    // or "".
    std::string PlantInWorkingFolder()
    {
        const std::string folder = ScratchFolder("planted");
        m_planted = folder + "\\" + kDefaultPortConfigurator;
        if (!::CopyFileA(LUMBRA_TEST_CONFIGURATOR, m_planted.c_str(), FALSE) || !::SetCurrentDirectoryA(folder.c_str()))
            return "";
        return m_planted;
    }

private:
    size_t Count(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& line : Lines())
            count += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    std::string m_workingFolder;
    std::string m_file;
    std::string m_planted;
    HANDLE m_release = nullptr;
};
} // namespace account_test
