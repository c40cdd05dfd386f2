#pragma once

#include <cstdint>
#include <type_traits>

// What counts as failure for a tested result, and where the error text of its
// report comes from.
enum ResultKind : uint32_t
{
    rkBool = 1,      // zero (false, null) fails; no error text
    rkErrno = 2,     // zero fails; the C runtime's text for errno
    rkWin32Code = 3, // non-zero fails: the result is a Win32 error code
    rkLastError = 4, // zero fails; the system text of GetLastError()
};

// Tests one result of a service call. On failure a report (what failed and why;
// where) goes to ServiceLog(). Returns true when the result counts as success.
bool CheckResult(const char* expression, long long result, ResultKind kind, const char* function,
                 const char* file, long line);
// The same with a context text in place of the kind: zero fails, the text is the reason.
bool CheckResult(const char* expression, long long result, const char* context, const char* function,
                 const char* file, long line);

class AbstractLogger;
// Where the reports go: ServiceLog() unless another logger is set (tests read the
// reports that way). Null restores ServiceLog(); returns the logger set before.
AbstractLogger* SetCheckReportLogger(AbstractLogger* logger);
// The logger that takes every report of the service classes, the checks' and their
// other lines alike.
AbstractLogger* CheckReportLogger();

// The value a tested expression stands for: pointers count by being set.
template <typename T> long long ResultValue(const T& result)
{
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
        return result != nullptr ? 1 : 0;
    else
        return static_cast<long long>(result);
}

// Evaluates `expression` once and checks it; true when it succeeded. `how` is a
// ResultKind or a context text.
#define CHECK_RESULT(expression, how)                                                                        \
    CheckResult(#expression, ResultValue(expression), (how), __PRETTY_FUNCTION__, __FILE__, __LINE__)

// Argument checks of the service classes. They stand for the platform's pointer
// probes, which are unreliable and deprecated; here they only reject null.
inline bool IsGoodWritePtr(const void* p, uintptr_t /*size*/) { return p != nullptr; }
inline bool IsGoodReadPtr(const void* p, uintptr_t /*size*/) { return p != nullptr; }
inline bool IsGoodStringPtr(const char* p, uintptr_t /*length*/) { return p != nullptr; }
