#pragma once

#include <windows.h>

#include <string>

// Runs the command line and waits for it; returns its exit code, or -1 when it could not
// be started. One that outlives the timeout is ended (exit code 1).
inline int RunProgram(std::string commandLine, DWORD timeoutMs = 60000)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// Runs this test executable again with `arguments` and waits for it; returns its exit
// code, or -1 when it could not be started. For what a process reads only at start-up
// (the locale from the registry, say), a child is the only way to see a change.
inline int RunSelf(const std::string& arguments, DWORD timeoutMs = 60000)
{
    char self[MAX_PATH] = {};
    if (GetModuleFileNameA(nullptr, self, MAX_PATH) == 0)
        return -1;
    return RunProgram(std::string("\"") + self + "\" " + arguments, timeoutMs);
}

// Sets a string value under HKEY_CURRENT_USER for the life of the object and puts the old
// value (or its absence) back.
class RegistryStringOverride
{
public:
    RegistryStringOverride(const char* key, const char* name, const char* value) : m_key(key), m_name(name)
    {
        char old[256] = {};
        DWORD size = sizeof(old) - 1;
        m_hadOld = RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, old, &size) ==
                   ERROR_SUCCESS;
        m_old = old;
        m_applied = RegSetKeyValueA(HKEY_CURRENT_USER, key, name, REG_SZ, value,
                                    static_cast<DWORD>(strlen(value) + 1)) == ERROR_SUCCESS;
    }
    ~RegistryStringOverride()
    {
        if (m_hadOld)
            RegSetKeyValueA(HKEY_CURRENT_USER, m_key.c_str(), m_name.c_str(), REG_SZ, m_old.c_str(),
                            static_cast<DWORD>(m_old.size() + 1));
        else
            RegDeleteKeyValueA(HKEY_CURRENT_USER, m_key.c_str(), m_name.c_str());
    }
    RegistryStringOverride(const RegistryStringOverride&) = delete;
    RegistryStringOverride& operator=(const RegistryStringOverride&) = delete;

    bool applied() const { return m_applied; }

private:
    std::string m_key;
    std::string m_name;
    std::string m_old;
    bool m_hadOld = false;
    bool m_applied = false;
};
