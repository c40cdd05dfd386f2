/*
 * Builds log lines, reads the settings that shape them and writes the result to the debugger or to
 * Log.txt. A Logger takes its settings once from a reader function, formats each message into a
 * fixed buffer with FormatLogLine or FormatRawText, and passes the text to its policy's Write.
 * Failed file operations are reported through CHECK_RESULT, which goes to ServiceLog() by default
 * and not back into the log that failed.
 */
#include "LoggerImpl.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "CheckResult.h"
#include "PreferencesStorage.h"
#include "ShellFolderHelpers.h"

namespace
{
const char kLogFolder[] = "Ferrovan";
const char kLineEnd[] = "\r\n";

// Appends `text` at `used` while room is left, always terminated; returns the new length.
size_t AppendBounded(char* line, size_t size, size_t used, const char* text)
{
    // One byte stays reserved for the terminator: with size 4 and used 2, one more character fits
    // and the zero goes to index 3. The caller must pass used below size.
    while (*text != '\0' && used + 1 < size)
        line[used++] = *text++;
    line[used] = '\0';
    return used;
}

// vsnprintf into `buffer`; an encoding failure leaves it empty.
void FormatMessageText(char* buffer, size_t size, const char* format, va_list args)
{
    // A null format is caught before vsnprintf sees it and gives an empty message.
    if (format == nullptr || vsnprintf(buffer, size, format, args) < 0)
        buffer[0] = '\0';
    buffer[size - 1] = '\0';
}

const char* LogFolderPath(const char* file)
{
    // One buffer serves both file names, so callers copy the path before anything can ask for the
    // other one.
    static PathHolder holder;
    const char* root = LocationOfLogRootFolder();
    return JoinPath(holder, root != nullptr ? root : "", kLogFolder, file, nullptr, false);
}
} // namespace

// With name "UI", module and thread on, time off and thread id 0x1A2C, the message "ready" becomes
// "UI {1A2C}: ready" and the line end. Each part puts a space before itself only if something
// precedes it.
void FormatLogLine(char (&line)[kLogLineSize], const char* name, bool showTime, bool showModule,
                   bool showThread, const char* format, va_list args)
{
    size_t used = 0;
    line[0] = '\0';
    if (showTime)
    {
        char time[256] = "";
        if (GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, nullptr, nullptr, time,
                           sizeof(time)) == 0)
            time[0] = '\0';
        used = AppendBounded(line, sizeof(line), used, "[");
        used = AppendBounded(line, sizeof(line), used, time);
        used = AppendBounded(line, sizeof(line), used, "]");
    }
    if (showModule)
    {
        if (used > 0)
            used = AppendBounded(line, sizeof(line), used, " ");
        used = AppendBounded(line, sizeof(line), used, name);
    }
    if (showThread)
    {
        if (used > 0)
            used = AppendBounded(line, sizeof(line), used, " ");
        char thread[128];
        snprintf(thread, sizeof(thread), "{%lX}", static_cast<unsigned long>(GetCurrentThreadId()));
        used = AppendBounded(line, sizeof(line), used, thread);
    }
    // With all switches off the line starts with the message itself, without a colon.
    if (showThread || used > 0)
        used = AppendBounded(line, sizeof(line), used, ": ");

    char message[kLogLineSize];
    FormatMessageText(message, sizeof(message), format, args);
    // Keep room for the line end, so a cut line is still a whole line.
    used = AppendBounded(line, sizeof(line) - (sizeof(kLineEnd) - 1), used, message);
    // The message stops at 1021 characters including the prefix, so these two bring the line to at
    // most 1023 and the terminator takes the last byte.
    AppendBounded(line, sizeof(line), used, kLineEnd);
}

void FormatRawText(char (&text)[kLogLineSize], const char* format, va_list args)
{
    char message[kLogLineSize];
    FormatMessageText(message, sizeof(message), format, args);
    size_t used = 0;
    for (const char* p = message; *p != '\0'; ++p)
    {
        const size_t need = *p == '\n' ? 2 : 1;
        // With 1022 characters used, a plain character still fits, but a line feed needs two and
        // ends the copy, so no lone "\r" is left behind.
        if (used + need >= sizeof(text))
            break;
        if (*p == '\n')
            text[used++] = '\r';
        text[used++] = *p;
    }
    text[used] = '\0';
}

bool ReadLoggerSettings(const char* path, const char* name, uint32_t* flags, uint8_t* showTime,
                        uint8_t* showModule, uint8_t* showThread)
{
    *flags = 0;
    *showTime = *showModule = *showThread = 0;
    // No path or name is not a failure: the zeros set above are the settings.
    if (path == nullptr || path[0] == '\0' || name == nullptr)
        return true;
    int value = 0;
    // A missing key leaves the default 0 in place, here and for the switches below.
    if (ReadProfileInt(path, "Modules", name, &value))
        *flags = static_cast<uint32_t>(value);
    const struct
    {
        const char* key;
        uint8_t* field;
    } switches[] = {{"ShowTime", showTime}, {"ShowModule", showModule}, {"ShowThread", showThread}};
    // Any non-zero number turns a switch on, so ShowTime=5 is stored as 1.
    for (const auto& entry : switches)
        if (ReadProfileInt(path, "Format", entry.key, &value))
            *entry.field = value != 0 ? 1 : 0;
    return true;
}

bool ReadDebugIniSettings(const char* name, uint32_t* flags, uint8_t* showTime, uint8_t* showModule,
                          uint8_t* showThread)
{
    // Stays empty when no path can be built, which gives all-zero settings.
    char path[2048] = "";
    if (const char* built = DebugIniPath())
        lstrcpynA(path, built, sizeof(path));
    return ReadLoggerSettings(path, name, flags, showTime, showModule, showThread);
}

bool ServiceLogSettings(const char*, uint32_t* flags, uint8_t* showTime, uint8_t* showModule,
                        uint8_t* showThread)
{
    *flags = 2;
    *showTime = 0;
    *showModule = 1;
    *showThread = 1;
    return true;
}

const char* DebugIniPath() { return LogFolderPath("Debug.ini"); }

const char* LogTxtPath() { return LogFolderPath("Log.txt"); }

PrintingPolicyFile::PrintingPolicyFile()
{
    char path[2048] = "";
    const char* built = LogTxtPath();
    if (!CHECK_RESULT(built, "LogTxtPath"))
        return;
    lstrcpynA(path, built, sizeof(path));
    Open(path);
}

PrintingPolicyFile::PrintingPolicyFile(const char* path)
{
    if (path != nullptr)
        Open(path);
}

void PrintingPolicyFile::Open(const char* path)
{
    // OPEN_ALWAYS creates a missing file and keeps the content of an existing one; the share flags
    // let others read and write the log while it is open here.
    m_file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    CHECK_RESULT(m_file != INVALID_HANDLE_VALUE, rkLastError);
}

PrintingPolicyFile::~PrintingPolicyFile()
{
    if (CHECK_RESULT(IsValid(), "Invariant"))
        CloseHandle(m_file);
    // A line logged after the loggers are gone must not reach a handle reused by then.
    m_file = INVALID_HANDLE_VALUE;
}

bool PrintingPolicyFile::Print(const char* text)
{
    if (!CHECK_RESULT(IsValid(), "Invariant"))
        return false;
    if (m_toFile == 0 || text == nullptr || text[0] == '\0')
        return false;
    // The end is sought before each write, because another handle may have lengthened the file
    // since the last one.
    if (!CHECK_RESULT(SetFilePointer(m_file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER, rkLastError))
        return false;
    const DWORD length = static_cast<DWORD>(lstrlenA(text));
    DWORD written = 0;
    if (!CHECK_RESULT(WriteFile(m_file, text, length, &written, nullptr), rkLastError))
        return false;
    // A short write counts as failure although WriteFile succeeded, so there is no system error
    // text to report.
    return CHECK_RESULT(written == length, rkBool);
}

void PrintingPolicyCombo::Write(const char* text)
{
    // The debugger gets the text first and separately, so a failing file does not lose it there;
    // Print checks the file switch itself.
    if (m_toDebugger != 0)
        OutputDebugStringA(text);
    m_file.Print(text);
}

void PrintingPolicyDebugConsole::Write(const char* text) { OutputDebugStringA(text); }

AbstractLogger* UILog()
{
    // The settings are read when the first call builds the logger; later calls return the same
    // object.
    static Logger<PrintingPolicyCombo> log("UI", ReadDebugIniSettings);
    return &log;
}

AbstractLogger* ServiceLog()
{
    // This policy's Write makes no checked call, so reporting a failure here does not raise
    // another report.
    static Logger<PrintingPolicyDebugConsole> log("ODS", ServiceLogSettings);
    return &log;
}
