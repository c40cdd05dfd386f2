#pragma once

#include <windows.h>

#include <string>

#include "ScratchModule.h"

namespace scratch
{
// Sets or removes the language code "TwCntCode" under the test product's key.
inline void SetStoredLanguageCode(HKEY root, const char* code)
{
    const std::string key = ProductKey();
    if (code == nullptr)
        RegDeleteKeyValueA(root, key.c_str(), "TwCntCode");
    else
        RegSetKeyValueA(root, key.c_str(), "TwCntCode", REG_SZ, code, static_cast<DWORD>(strlen(code) + 1));
}

// The REG_SZ "TwCntCode" of `root`, or "<absent>".
inline std::string StoredLanguageCode(HKEY root)
{
    char value[64] = {};
    DWORD size = sizeof(value);
    if (RegGetValueA(root, ProductKey().c_str(), "TwCntCode", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "<absent>";
    return value;
}
} // namespace scratch
