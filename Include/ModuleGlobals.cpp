/*
 * Holds the module's shared state (instance handle, two window pointers, configurator flag) and
 * two services: choosing the parent of a message box and converting decimal separators in number
 * text. Most accessors return references, so the same call both reads and writes the value.
 * GetParentForMB tries the stored windows before it asks Windows for one. The Locale conversions
 * fetch the user's separator and pass it to the Separator versions, which write through Append and
 * then add the terminator themselves.
 */
#include "ModuleGlobals.h"

#include <cstring>
#include <string>

#include "Logger.h"
#include "Window.h"

namespace
{
HINSTANCE g_moduleInstance = nullptr;
CWindow* g_mainWindow = nullptr;
CWindow* g_progressWindow = nullptr;
bool g_configuratorRunning = false;

// Appends at most `count` characters of `text` while room is left; false once the
// destination is full.
bool Append(char* destination, uint32_t size, uint32_t& used, const char* text, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // One byte stays reserved for the terminator that the caller writes at `used`: with size 4
        // the fourth character is refused, because 3 + 1 >= 4.
        if (used + 1 >= size)
            return false;
        destination[used++] = text[i];
    }
    return true;
}
} // namespace

void SetModuleInstance(HINSTANCE instance) { g_moduleInstance = instance; }

HINSTANCE& GetModuleInstance() { return g_moduleInstance; }

bool& ConfiguratorRunning() { return g_configuratorRunning; }

CWindow*& MainWindowPtr() { return g_mainWindow; }

CWindow*& ProgressWindowPtr() { return g_progressWindow; }

namespace
{
// The object can outlive its window, so a non-null pointer is not enough and IsWindow is asked
// too. The object itself must still exist, because its handle is read here.
bool IsAlive(const CWindow* window) { return window != nullptr && IsWindow(window->m_hWnd); }
} // namespace

HWND GetParentForMB(HWND owner)
{
    if (IsAlive(g_progressWindow))
    {
        UILog()->Print("GetParentForMB: ProgressDialog - %p", static_cast<void*>(g_progressWindow->m_hWnd));
        return g_progressWindow->m_hWnd;
    }
    // From here the chain leaves its choice in `parent`. The last two conditions assign it while
    // testing it, so a null foreground window moves on to the active window.
    HWND parent = nullptr;
    if (IsAlive(g_mainWindow))
    {
        parent = g_mainWindow->m_hWnd;
        UILog()->Print("GetParentForMB: MainFrame - %p", static_cast<void*>(parent));
    }
    else if (owner != nullptr)
    {
        parent = owner;
        UILog()->Print("GetParentForMB: external - %p", static_cast<void*>(parent));
    }
    else if ((parent = GetForegroundWindow()) != nullptr)
    {
        UILog()->Print("GetParentForMB: foreground wnd - %p", static_cast<void*>(parent));
    }
    else if ((parent = GetActiveWindow()) != nullptr)
    {
        UILog()->Print("GetParentForMB: active wnd - %p", static_cast<void*>(parent));
    }
    else
    {
        UILog()->Print("GetParentForMB: NULL parent!");
        return nullptr;
    }
    // The title is read for the log and does not affect the result. GetWindowTextA returns 0 for
    // an empty title as well as for a failure, so both are logged as "<no title>".
    char title[260] = {};
    if (GetWindowTextA(parent, title, sizeof(title)) > 0)
        UILog()->Print("GetParentForMB: %s", title);
    else
        UILog()->Print("GetParentForMB: %s", "<no title>");
    return parent;
}

void GetDecimalSeparator(char* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    char separator[5] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof(separator)) == 0)
        strcpy(separator, ".");
    separator[sizeof(separator) - 1] = '\0';
    lstrcpynA(buffer, separator, static_cast<int>(size));
}

void DecimalToSeparator(char* destination, const char* source, uint32_t size, const char* separator)
{
    if (destination == nullptr || size == 0)
        return;
    if (source == nullptr)
        source = "";
    // The destination may be the source: work from a copy, since a separator longer than
    // "." would otherwise overwrite text not yet read.
    const std::string text(source);
    const char* point = strchr(text.c_str(), '.');
    uint32_t used = 0;
    if (point == nullptr || separator == nullptr || *separator == '\0')
    {
        Append(destination, size, used, text.c_str(), text.size());
    }
    else
    {
        // "12.5" with "," gives before = 2 and a tail of 4 - 2 - 1 = 1 character, so the result is
        // "12,5". The && chain stops at the first piece that does not fit, so nothing is appended
        // behind a cut.
        const size_t before = static_cast<size_t>(point - text.c_str());
        Append(destination, size, used, text.c_str(), before) &&
            Append(destination, size, used, separator, strlen(separator)) &&
            Append(destination, size, used, point + 1, text.size() - before - 1);
    }
    destination[used] = '\0';
}

void DecimalFromSeparator(char* destination, const char* source, uint32_t size, const char* separator)
{
    if (destination == nullptr || size == 0)
        return;
    if (source == nullptr)
        source = "";
    uint32_t used = 0;
    const size_t separatorLength = separator != nullptr ? strlen(separator) : 0;
    if (separatorLength == 0)
    {
        // Without a known separator there is nothing to replace (and no way to step on).
        Append(destination, size, used, source, strlen(source));
        destination[used] = '\0';
        return;
    }
    // `rest` moves past each separator found: for "1,5" and "," the loop writes "1" and ".", then
    // finds no further match and copies "5".
    const char* rest = source;
    for (;;)
    {
        const char* found = strstr(rest, separator);
        if (found == nullptr)
        {
            Append(destination, size, used, rest, strlen(rest));
            break;
        }
        if (!Append(destination, size, used, rest, static_cast<size_t>(found - rest)) ||
            !Append(destination, size, used, ".", 1))
            break;
        rest = found + separatorLength;
    }
    destination[used] = '\0';
}

void DecimalToLocale(char* destination, const char* source, uint32_t size)
{
    char separator[5];
    GetDecimalSeparator(separator, sizeof(separator));
    DecimalToSeparator(destination, source, size, separator);
}

void DecimalFromLocale(char* destination, const char* source, uint32_t size)
{
    char separator[5];
    GetDecimalSeparator(separator, sizeof(separator));
    DecimalFromSeparator(destination, source, size, separator);
}
