/*
 * Decides whether a call's result counts as failure and, if so, sends a two-part report to the
 * current logger. Both overloads return early on success; on failure they save the thread's last
 * error, hand the text to Report and put the error back before returning false. The logger is
 * looked up for each report, so a replacement takes effect with the next failure.
 */
#include "CheckResult.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Logger.h"

namespace
{
const size_t kReportSize = 1024;
AbstractLogger* g_reportLogger = nullptr;

// The system's text for a Win32 error code, or "UNKNOWN ERROR 0x..!" when it has none.
void SystemMessage(DWORD code, char* text, size_t size)
{
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, static_cast<DWORD>(size),
                                  nullptr);
    // Code 0x2000ABCD, if the system has no text for it, reads "UNKNOWN ERROR 0x2000ABCD!".
    if (length == 0 || length >= size)
    {
        snprintf(text, size, "UNKNOWN ERROR 0x%lX!", static_cast<unsigned long>(code));
        return;
    }
    text[length] = '\0';
}

void Report(const char* expression, const char* reason, const char* function, const char* file, long line)
{
    char what[kReportSize];
    int used = snprintf(what, sizeof(what), "Expression  %s  failed!", expression ? expression : "");
    // snprintf returns the length it wanted, so an expression too long for the buffer gives 1024
    // or more; appending then would start past the end and make the remaining size wrap around.
    if (used >= 0 && static_cast<size_t>(used) < sizeof(what))
        snprintf(what + used, sizeof(what) - used, "\nContext: %s ", reason);
    char where[kReportSize];
    snprintf(where, sizeof(where), "%s,\n%s(%ld)", function ? function : "UNKNOWN CALLER",
             file ? file : "UNKNOWN FILE", line);
    CheckReportLogger()->Print("%s\n%s", what, where);
}
} // namespace

AbstractLogger* SetCheckReportLogger(AbstractLogger* logger)
{
    AbstractLogger* previous = g_reportLogger;
    g_reportLogger = logger;
    return previous;
}

AbstractLogger* CheckReportLogger() { return g_reportLogger != nullptr ? g_reportLogger : ServiceLog(); }

bool CheckResult(const char* expression, long long result, ResultKind kind, const char* function,
                 const char* file, long line)
{
    // As a Win32 code, 5 fails and 0 passes; for the other kinds 0 fails and 5 passes.
    const bool failed = kind == rkWin32Code ? result != 0 : result == 0;
    if (!failed)
        return true;
    // Read before anything else can overwrite them.
    const int savedErrno = errno;
    const DWORD lastError = GetLastError();
    char reason[kReportSize] = "";
    switch (kind)
    {
    case rkErrno:
        snprintf(reason, sizeof(reason), "%s", strerror(savedErrno));
        break;
    case rkWin32Code:
        SystemMessage(static_cast<DWORD>(result), reason, sizeof(reason));
        break;
    case rkLastError:
        SystemMessage(lastError, reason, sizeof(reason));
        break;
    case rkBool:
        break;
    }
    Report(expression, reason, function, file, line);
    // Logging may change the last error; restoring it lets the caller still read the code found on
    // entry.
    SetLastError(lastError);
    return false;
}

bool CheckResult(const char* expression, long long result, const char* context, const char* function,
                 const char* file, long line)
{
    if (result != 0)
        return true;
    const DWORD lastError = GetLastError();
    Report(expression, context ? context : "", function, file, line);
    SetLastError(lastError);
    return false;
}
