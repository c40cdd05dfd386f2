#pragma once
// The shipped English language data for the account tests, from a copy of their own.

#include <string>

#include "LocalizationMngr.h"

#include "../common/ScratchLanguage.h"

namespace account_test
{
inline bool LoadLanguage()
{
    const std::string folder = scratch_language::Folder("account-language");
    return !scratch_language::LoadShipped("LUMBRA.DAT", folder).empty();
}

// A message text of the "StringIdentifier" section as the language data gives it.
inline std::string Message(const char* key)
{
    return GetLocalizationMngr().GetString("StringIdentifier", key).GetString();
}
} // namespace account_test
