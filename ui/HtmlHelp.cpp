#include "HtmlHelp.h"

#include "Logger.h"

HtmlHelpAProc& HtmlHelpAPointer()
{
    static HtmlHelpAProc pointer = &LoadedHtmlHelpA;
    return pointer;
}

HWND WINAPI LoadedHtmlHelpA(HWND owner, LPCSTR address, UINT command, DWORD_PTR data)
{
    // Loaded once and kept: its help window lives on the thread and needs the library.
    static HMODULE library = ::LoadLibraryA("hhctrl.ocx");
    if (library == nullptr)
    {
        UILog()->Print("HtmlHelp: can't load hhctrl.ocx");
        return nullptr;
    }
    auto proc = reinterpret_cast<HtmlHelpAProc>(reinterpret_cast<void*>(::GetProcAddress(library, "HtmlHelpA")));
    if (proc == nullptr)
    {
        UILog()->Print("HtmlHelp: hhctrl.ocx has no HtmlHelpA");
        return nullptr;
    }
    return proc(owner, address, command, data);
}
