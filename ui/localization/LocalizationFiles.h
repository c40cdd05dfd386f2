#pragma once

#include <windows.h>

#include "CString.h"

// The module's product files and its language. A file of the language data may exist in a
// localized form, the two-letter language code inserted before the extension (LUMBRAGR.DAT
// for "GR"); LUMBRA.DAT, LUMBRA.CHM and LUMBRAl.IPB use that form when it is present.

class CLocalizationFiles
{
public:
    enum Index
    {
        kLanguageData = 0, // LUMBRA.DAT, localized
        kVersionVariables, // LUMBRA.VER
        kAboutPicture,     // LUMBRAl.IPB, localized
        kMainBitmaps,      // LUMBRA.IPB
        kHelp,             // LUMBRA.CHM, localized
        kAboutBanner,      // LUMBRAt.IPB
        kFileCount
    };

    // Fills the table beside the module. The help file goes first so that the first
    // localized lookup settles the language code. Called once at process attach.
    void Init();
    // A copy of the path; empty for an index outside the table.
    CString Get(int index) const;

private:
    CString m_paths[kFileCount];
};

// The process-wide table.
CLocalizationFiles& GetLocalizationFiles();

// The two-letter language code: "TwCntCode" under the product key in HKEY_CURRENT_USER,
// else in HKEY_LOCAL_MACHINE, else derived from the user's locale and stored in
// HKEY_CURRENT_USER. A stored value that is not two ASCII letters counts as absent. Never
// null; empty when no code could be stored. The text lives in a function-static buffer that
// each call rewrites.
const char* GetLanguageCode();

// Size of the buffer LanguageCodeFromLocale writes (at most 15 characters).
constexpr int kLanguageCodeSize = 16;

// The code of the user's locale into `out` (kLanguageCodeSize bytes); "EN" when the locale
// cannot be read.
void LanguageCodeFromLocale(char* out);

// The code of one language identifier: its primary language in the low 10 bits, the
// sublanguage above them. Every language without a code of its own gives "EN".
const char* LanguageCodeForLangId(unsigned langId);
