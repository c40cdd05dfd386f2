#pragma once

#include <windows.h>

#include <string>

#include "LocalizationMngr.h"

// Loads the process-wide text service from a language-data file of the test's own, as the
// module does at process attach: `dat` is copied (or written) into `folder`, since the
// dialogs write the keys they miss into it. LUMBRA.VER comes from the source tree.
namespace scratch_language
{
inline std::string SourceData(const char* file)
{
    char root[MAX_PATH] = {};
    GetEnvironmentVariableA("LUMBRA_SOURCE_DIR", root, sizeof root);
    return std::string(root) + "\\data\\" + file;
}

// The folder `name` below the test's working folder, created when missing.
inline std::string Folder(const char* name)
{
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof current, current);
    const std::string folder = std::string(current) + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Loads `datPath` with the shipped variables; false when the text service refuses it.
inline bool Load(const std::string& datPath, const std::string& folder)
{
    const std::string ver = folder + "\\LUMBRA.VER";
    CopyFileA(SourceData("LUMBRA.VER").c_str(), ver.c_str(), FALSE);
    SetFileAttributesA(datPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    GetLocalizationMngr().Clear();
    return GetLocalizationMngr().Load(datPath.c_str(), ver.c_str(), ver.c_str());
}

// A copy of the shipped language file `file` (LUMBRA.DAT, LUMBRAGR.DAT) in `folder`,
// loaded; its path, or "" when it cannot be copied or loaded.
inline std::string LoadShipped(const char* file, const std::string& folder)
{
    const std::string dat = folder + "\\" + file;
    if (!CopyFileA(SourceData(file).c_str(), dat.c_str(), FALSE))
        return "";
    return Load(dat, folder) ? dat : "";
}
} // namespace scratch_language
