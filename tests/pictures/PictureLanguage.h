#pragma once
// The languages a picture test shows its windows in: a shipped language file, mirrored
// or not, loaded from a copy in a folder of the test's own.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "../common/ScratchLanguage.h"

namespace pictures {

struct Language
{
    const char* name;
    const char* file;
    bool mirrored;
};

// Loads `language` from a copy below folder `area`; false when it cannot be loaded.
inline bool LoadLanguage(const char* area, const Language& language)
{
    scratch_language::Folder(area);
    const std::string data = scratch_language::Folder((std::string(area) + "\\" + language.name).c_str());
    const std::string dat = scratch_language::LoadShipped(language.file, data);
    if (dat.empty())
        return false;
    if (!language.mirrored)
        return true;
    WritePrivateProfileStringA("Common", "MirrorLayout", "1", dat.c_str());
    return scratch_language::Load(dat, data);
}

// The parameter's name for GoogleTest, which takes letters, digits and underscores.
inline std::string LanguageName(const ::testing::TestParamInfo<Language>& info)
{
    std::string name = info.param.name;
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name;
}

} // namespace pictures
