#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace regtest
{
// The value names under HKEY_CURRENT_USER\<key> in registry order, the default value left
// out; empty when the key is missing.
inline std::vector<std::string> ValueNames(const std::string& key)
{
    std::vector<std::string> names;
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i)
    {
        char name[256] = {};
        DWORD length = sizeof name;
        if (RegEnumValueA(opened, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (name[0] != '\0')
            names.push_back(name);
    }
    RegCloseKey(opened);
    return names;
}
} // namespace regtest
