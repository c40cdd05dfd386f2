#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../common/IniLists.h"
#include "LocalizationMngr.h"

// The process-wide text service on a language file of the test's own in the temporary
// folder; every test starts from the text it writes.
namespace fwtest
{
inline std::string Folder()
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof(temp), temp);
    std::string folder = std::string(temp) + "lumbra_framework_tests";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

inline std::string DatPath()
{
    return Folder() + "\\texts.dat";
}

inline void LoadTexts(const std::string& content)
{
    GetLocalizationMngr().Clear();
    const std::string dat = DatPath();
    const std::string ver = Folder() + "\\texts.ver";
    HANDLE file = ::CreateFileA(dat.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
    ::WritePrivateProfileStringA("Version", "Product", "Lumbra", ver.c_str());
    GetLocalizationMngr().Load(dat.c_str(), ver.c_str(), ver.c_str());
}

inline std::vector<std::string> Section(const std::string& section)
{
    return ini::SectionLines(DatPath(), section);
}

inline std::string Text(HWND window)
{
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
}

inline void Pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}
} // namespace fwtest

#include "DialogDesc.h"

namespace fwtest
{
// The text of the tooltip's tool under (hwnd, id), or "<none>" when it has no such tool.
inline std::string ToolTextOf(HWND tooltip, UINT flags, HWND hwnd, UINT_PTR id)
{
    char text[512] = {};
    TOOLINFOA info = framework::MakeToolInfo(flags, hwnd, id);
    info.lpszText = text;
    if (!::SendMessageA(tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)))
        return "<none>";
    // TTM_GETTOOLINFOA put the tool's own text pointer into the record.
    info.lpszText = text;
    ::SendMessageA(tooltip, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&info));
    return text;
}

// The same for a control, keyed as the dialog keys it: a static with an identifier as a
// rectangle of its parent, everything else as a window.
inline std::string ToolText(HWND tooltip, HWND control)
{
    char className[64] = {};
    ::GetClassNameA(control, className, sizeof(className));
    const int id = ::GetDlgCtrlID(control);
    if (lstrcmpiA(className, "Static") == 0 && id != 0)
        return ToolTextOf(tooltip, 0, ::GetParent(control), static_cast<UINT_PTR>(id));
    return ToolTextOf(tooltip, TTF_IDISHWND, ::GetParent(control), reinterpret_cast<UINT_PTR>(control));
}
} // namespace fwtest
