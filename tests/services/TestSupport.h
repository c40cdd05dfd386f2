#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Logger.h"

namespace services_test
{
// A folder of its own under the prefix's temporary folder, removed with everything
// in it when the object goes. Path() ends without a separator.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "\\" + name; }
    void Write(const std::string& name, const std::string& content) const;

private:
    std::string m_path;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& content);
bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);

// Collects what this thread sends to the debugger while the object lives.
class DebugOutputCapture
{
public:
    DebugOutputCapture();
    ~DebugOutputCapture();
    DebugOutputCapture(const DebugOutputCapture&) = delete;
    DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info);
    void* m_handler = nullptr;
    DWORD m_thread = 0;
    std::vector<std::string> m_texts;
};

// A logger that keeps every formatted text, for reading reports back.
class RecordingLogger : public AbstractLogger
{
public:
    void Print(const char* format, ...) override;
    void PrintRaw(const char* format, ...) override;
    std::vector<std::string> lines;
};

// A copy of the empty test DLL, loaded from a scratch folder, so that "the module's
// folder" is a folder the test owns. The copy is freed before the folder goes.
class ScratchModule
{
public:
    explicit ScratchModule(const ScratchFolder& folder, const char* fileName = "LUMBRA2.DLL");
    ~ScratchModule();
    ScratchModule(const ScratchModule&) = delete;
    ScratchModule& operator=(const ScratchModule&) = delete;

    HINSTANCE Handle() const { return m_module; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    HINSTANCE m_module = nullptr;
};

// The folder of the running test program.
std::string ProgramFolder();
} // namespace services_test
