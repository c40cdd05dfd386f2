/*
 * Builds the paths of files beside the module and of the product's registry keys.
 * SoftwareComponentPath replaces the file name in the module's own path, and the INI and localized
 * file paths start from it. The key paths contain the product name, which comes from Defaults.ini
 * by the same route, so the module instance must be stored before the first call.
 */
#include "ProductFolderHelpers.h"

#include <cstdio>
#include <cstring>

#include "CheckResult.h"
#include "ModuleGlobals.h"
#include "PreferencesStorage.h"
#include "ShellFolderHelpers.h"

namespace
{
const char kVendorKey[] = "Qorvix";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

const char* FormatKeyPath(char (&buffer)[2048], const char* format)
{
    // Each caller passes its own static buffer, so asking for one key path does not overwrite the
    // other.
    const char* name = GetFullProductName();
    snprintf(buffer, sizeof(buffer), format, kVendorKey, name != nullptr ? name : "(null)");
    return buffer;
}
} // namespace

bool IsUsableLanguageCode(const char* code)
{
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // The tests stop at the first failure, so a code shorter than two characters is not read past
    // its terminator.
    return code != nullptr && isLetter(code[0]) && isLetter(code[1]) && code[2] == '\0';
}

const char* SoftwareComponentPath(HINSTANCE module, const char* file)
{
    static char path[PATH_STRING_LENGTH_LIMIT];
    path[0] = '\0';
    if (!CHECK_RESULT(module, "bad argument"))
        return nullptr;
    const DWORD length = GetModuleFileNameA(module, path, sizeof(path));
    // GetModuleFileNameA returns the buffer size when it had to cut the path, so a length equal to
    // sizeof(path) means an incomplete path.
    if (!CHECK_RESULT(length != 0, rkLastError) || !CHECK_RESULT(length < sizeof(path), "bad argument"))
        return nullptr;
    path[length] = '\0';
    char* name = path;
    for (char* p = path; *p != '\0'; ++p)
        if (IsSeparator(*p))
            name = p + 1;
    // In "C:\X\LUMBRA2.DLL" the name starts at offset 5, which leaves 2043 bytes: `file` may have
    // up to 2042 characters plus its terminator.
    const size_t room = sizeof(path) - static_cast<size_t>(name - path);
    if (file == nullptr)
        file = "";
    if (!CHECK_RESULT(strlen(file) < room, "bad argument"))
        return nullptr;
    memcpy(name, file, strlen(file) + 1);
    return path;
}

const char* DefaultsIniPath() { return SoftwareComponentPath(GetModuleInstance(), "Defaults.ini"); }

const char* PresetsIniPath() { return SoftwareComponentPath(GetModuleInstance(), "Presets.ini"); }

const char* GetFullProductName()
{
    static char name[256];
    static bool read = false;
    if (!read)
    {
        name[0] = '\0';
        PreferencesStorage defaults(DefaultsIniPath());
        if (!defaults.GetString("PlugNPlay", "FullProductName", name, sizeof(name)))
            name[0] = '\0';
        // Set after a failed read too, so a missing name is not looked up again and later calls
        // keep returning null.
        read = true;
    }
    return name[0] != '\0' ? name : nullptr;
}

const char* UserFavoritesKeyPath()
{
    static char path[2048];
    return FormatKeyPath(path, "Software\\%s\\%s\\UserFavorites");
}

const char* ProductKeyPath()
{
    static char path[2048];
    return FormatKeyPath(path, "Software\\%s\\%s");
}

const char* LocationOfLocalizedFileInProductFolder(const char* file, const char* languageCode)
{
    const char* non_localized_file = SoftwareComponentPath(GetModuleInstance(), file);
    if (!CHECK_RESULT((non_localized_file != 0), rkBool))
        return nullptr;
    static char result[PATH_STRING_LENGTH_LIMIT];
    char plain[PATH_STRING_LENGTH_LIMIT];
    lstrcpynA(plain, non_localized_file, sizeof(plain));

    // The code goes before the extension of the file name (not of a folder name).
    const size_t length = strlen(plain);
    // Without an extension the code goes at the end: "C:\X.Y\LUMBRA" and "EN" give
    // "C:\X.Y\LUMBRAEN", since the search stops at the last separator.
    size_t insert = length;
    for (size_t i = length; i > 0 && !IsSeparator(plain[i - 1]); --i)
    {
        if (plain[i - 1] == '.')
        {
            insert = i - 1;
            break;
        }
    }
    // The two letters and the terminator must fit behind the existing text; otherwise the plain
    // path is used.
    if (IsUsableLanguageCode(languageCode) && length + 2 < sizeof(result))
    {
        memcpy(result, plain, insert);
        memcpy(result + insert, languageCode, 2);
        memcpy(result + insert + 2, plain + insert, length - insert + 1);
        if (CheckResult("IsFilePresent(result)", IsFilePresent(result, false), "test localized file presence",
                        __PRETTY_FUNCTION__, __FILE__, __LINE__))
            return result;
    }
    memcpy(result, plain, length + 1);
    return result;
}
