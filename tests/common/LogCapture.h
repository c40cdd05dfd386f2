#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Collects what this process writes with OutputDebugStringA while the object lives. The
// test prefix's Debug.ini sends the "UI" log to the debugger, so this sees every line
// the module logs. OutputDebugStringA raises DBG_PRINTEXCEPTION_C; a vectored handler
// sees it before anything else does.
class LogCapture
{
public:
    LogCapture()
    {
        s_active = this;
        m_handler = AddVectoredExceptionHandler(1, &LogCapture::Handler);
    }
    ~LogCapture()
    {
        RemoveVectoredExceptionHandler(m_handler);
        s_active = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }

    // How many lines contain `text`.
    size_t Count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& line : m_lines)
            if (line.find(text) != std::string::npos)
                ++n;
        return n;
    }
    void Clear() { m_lines.clear(); }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info)
    {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || s_active == nullptr || record->NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const size_t length = static_cast<size_t>(record->ExceptionInformation[0]);
        if (text != nullptr)
            s_active->m_lines.emplace_back(text, strnlen(text, length));
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    inline static LogCapture* s_active = nullptr;
    PVOID m_handler = nullptr;
    std::vector<std::string> m_lines;
};
