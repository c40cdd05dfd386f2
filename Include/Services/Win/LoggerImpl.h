#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Logger.h"
#include "PrintingPolicyFile.h"

// Fills the output flags and the three prefix switches for the logger `name`.
// False when the settings could not be read (everything then stays 0).
using LoggerSettingsReader = bool (*)(const char* name, uint32_t* flags, uint8_t* showTime,
                                      uint8_t* showModule, uint8_t* showThread);

// The "UI" logger's settings from Debug.ini.
bool ReadDebugIniSettings(const char* name, uint32_t* flags, uint8_t* showTime, uint8_t* showModule,
                          uint8_t* showThread);
// The same from the INI file `path`: [Modules] name, [Format] ShowTime/ShowModule/ShowThread.
bool ReadLoggerSettings(const char* path, const char* name, uint32_t* flags, uint8_t* showTime,
                        uint8_t* showModule, uint8_t* showThread);
// The "ODS" logger's fixed settings: no debugger output, so nothing is written.
bool ServiceLogSettings(const char* name, uint32_t* flags, uint8_t* showTime, uint8_t* showModule,
                        uint8_t* showThread);

// Paths of Debug.ini and Log.txt in the "Ferrovan" folder under the log root. Both
// return one shared function-static buffer that the next call of either rewrites;
// null when the path cannot be built.
const char* DebugIniPath();
const char* LogTxtPath();

// Size of every formatting buffer; lines hold at most kLogLineSize - 1 characters.
constexpr size_t kLogLineSize = 1024;

// Formats one line: the prefix, the message, "\r\n". A message too long for the
// line is cut so that the line still ends with "\r\n".
void FormatLogLine(char (&line)[kLogLineSize], const char* name, bool showTime, bool showModule,
                   bool showThread, const char* format, va_list args);
// Formats text without prefix and widens every "\n" to "\r\n"; cut where it no
// longer fits, never inside a "\r\n".
void FormatRawText(char (&text)[kLogLineSize], const char* format, va_list args);

// A logger over a printing policy. The settings reader is called once, when the
// logger is built; later changes to the settings take effect at the next load.
template <typename Policy> class Logger final : public AbstractLogger
{
public:
    template <typename... PolicyArgs>
    Logger(const char* name, LoggerSettingsReader reader, PolicyArgs&&... policyArgs)
        : m_policy(std::forward<PolicyArgs>(policyArgs)...)
    {
        size_t i = 0;
        for (; name != nullptr && name[i] != '\0' && i < sizeof(m_name) - 1; ++i)
            m_name[i] = name[i];
        m_name[i] = '\0';
        if (reader != nullptr)
            reader(m_name, &m_flags, &m_showTime, &m_showModule, &m_showThread);
        m_policy.Apply(m_flags);
    }

    void Print(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Emit(true, format, args);
        va_end(args);
    }

    void PrintRaw(const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Emit(false, format, args);
        va_end(args);
    }

private:
    // Formats nothing when there is no output: most loggers are off most of the time.
    void Emit(bool asLine, const char* format, va_list args)
    {
        if (!m_policy.HasOutput())
            return;
        char text[kLogLineSize];
        if (asLine)
            FormatLogLine(text, m_name, m_showTime != 0, m_showModule != 0, m_showThread != 0, format, args);
        else
            FormatRawText(text, format, args);
        m_policy.Write(text);
    }

    char m_name[128] = {};
    uint32_t m_flags = 0;
    uint8_t m_showTime = 0;
    uint8_t m_showModule = 0;
    uint8_t m_showThread = 0;
    Policy m_policy;
};
