#pragma once

#include <windows.h>

#include <cstdint>

// Where a Logger's finished lines go. Each policy takes the logger's output flags
// (bit 0 debugger, bit 1 Log.txt), says whether it has any output at all, and
// writes one finished text.

// Appends texts to Log.txt. The file is opened (created when its folder exists)
// when the policy is built and stays open until it is destroyed.
class PrintingPolicyFile
{
public:
    // Opens LogTxtPath().
    PrintingPolicyFile();
    // Opens the given file; a null path leaves the policy without a file.
    explicit PrintingPolicyFile(const char* path);
    ~PrintingPolicyFile();
    PrintingPolicyFile(const PrintingPolicyFile&) = delete;
    PrintingPolicyFile& operator=(const PrintingPolicyFile&) = delete;

    bool IsValid() const { return m_file != nullptr && m_file != INVALID_HANDLE_VALUE; }
    bool IsEnabled() const { return m_toFile != 0; }
    void SetEnabled(bool on) { m_toFile = on ? 1 : 0; }

    // Appends `text` at the current end of the file, so several processes can share
    // one log. False when the file is not open, output is off or the write fails.
    bool Print(const char* text);

private:
    void Open(const char* path);

    HANDLE m_file = nullptr;
    uint8_t m_toFile = 1;
};

// The debugger and Log.txt: the "UI" logger's output.
class PrintingPolicyCombo
{
public:
    PrintingPolicyCombo() = default;
    explicit PrintingPolicyCombo(const char* logPath) : m_file(logPath) {}

    void Apply(uint32_t flags)
    {
        m_toDebugger = (flags & 1) != 0;
        m_file.SetEnabled((flags & 2) != 0);
    }
    bool HasOutput() const { return m_toDebugger != 0 || (m_file.IsValid() && m_file.IsEnabled()); }
    void Write(const char* text);

private:
    uint8_t m_toDebugger = 1;
    PrintingPolicyFile m_file;
};

// The debugger only.
class PrintingPolicyDebugConsole
{
public:
    void Apply(uint32_t flags) { m_enabled = (flags & 1) != 0; }
    bool HasOutput() const { return m_enabled != 0; }
    void Write(const char* text);

private:
    uint8_t m_enabled = 1;
};
