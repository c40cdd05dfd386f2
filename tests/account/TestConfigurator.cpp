// A stand-in for the host's network-port configurator: records that it ran and how, then
// holds until the test lets it go, so the test can see the module wait for it.
//
// LUMBRA_CONFIGURATOR_RECORD names the file it appends to: "started|<its own path>|<its
// command line>" when it starts and "ended" when it ends. LUMBRA_CONFIGURATOR_RELEASE
// names an event it waits for (at most 20 seconds) before it ends.
#include <windows.h>

#include <string>

namespace
{
std::string Environment(const char* name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Append(const std::string& file, const std::string& line)
{
    HANDLE handle = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(handle);
}
} // namespace

int main()
{
    const std::string record = Environment("LUMBRA_CONFIGURATOR_RECORD");
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, sizeof self);
    if (!record.empty())
        Append(record, std::string("started|") + self + "|" + GetCommandLineA());
    const std::string release = Environment("LUMBRA_CONFIGURATOR_RELEASE");
    if (!release.empty())
    {
        HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, release.c_str());
        if (event != nullptr)
        {
            WaitForSingleObject(event, 20000);
            CloseHandle(event);
        }
    }
    if (!record.empty())
        Append(record, "ended");
    return 0;
}
