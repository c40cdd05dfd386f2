// A stand-in module with the exports a host calls: each call is written into a log the
// test reads back through FakeLog, so the host's order of calls can be checked.

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

struct DSCallback;
struct UiState;

namespace
{
std::string g_log;
void (*g_onCancel)() = nullptr;
int g_cancelAt = 0; // SetProgress call on which Cancel is "pressed"; 0: never
int g_setProgressCalls = 0;

void Log(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_log += line;
    g_log += '\n';
}
} // namespace

extern "C" {

HWND ShowUI(HWND, DSCallback* callback, bool scanMode, UiState*)
{
    Log("ShowUI %d %d", callback != nullptr, scanMode);
    return nullptr;
}
BOOL CloseUI(UiState*)
{
    Log("CloseUI");
    return 1;
}
BOOL FinishScan()
{
    Log("FinishScan");
    return 1;
}
HWND CreateProgress(HWND, int min1, int max1, int min2, int max2, void (*onCancel)(), void (*onStart)())
{
    Log("CreateProgress %d %d %d %d %d %d", min1, max1, min2, max2, onCancel != nullptr, onStart != nullptr);
    g_onCancel = onCancel;
    g_setProgressCalls = 0;
    return nullptr;
}
int SetProgress(int bar, int position)
{
    Log("SetProgress %d %d", bar, position);
    if (++g_setProgressCalls == g_cancelAt && g_onCancel)
        g_onCancel();
    return 1;
}
int SetText(int line, int stringId, INT_PTR argument)
{
    Log("SetText %d %d %s", line, stringId, stringId == 0 && argument ? reinterpret_cast<const char*>(argument) : "");
    return 0;
}
int DestroyProgress()
{
    Log("DestroyProgress");
    g_onCancel = nullptr;
    return 1;
}

// The log so far (and cleared), and the Cancel press to play.
const char* FakeLog()
{
    static std::string last;
    last = g_log;
    g_log.clear();
    return last.c_str();
}
void FakeCancelAt(int call) { g_cancelAt = call; }
}
