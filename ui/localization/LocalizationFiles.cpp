#include "LocalizationFiles.h"

#include <cstdlib>
#include <cstring>

#include "CrossProductStorage.h"
#include "Logger.h"
#include "ModuleGlobals.h"
#include "ProductFolderHelpers.h"

namespace
{
const char kLanguageCodeValue[] = "TwCntCode";

struct ProductFile
{
    int index;
    const char* name;
    bool localized;
};

// The order of the lookups, not of the table: the help file's localized lookup comes first.
constexpr ProductFile kProductFiles[] = {
    {CLocalizationFiles::kHelp, "LUMBRA.CHM", true},
    {CLocalizationFiles::kMainBitmaps, "LUMBRA.IPB", false},
    {CLocalizationFiles::kLanguageData, "LUMBRA.DAT", true},
    {CLocalizationFiles::kAboutPicture, "LUMBRAl.IPB", true},
    {CLocalizationFiles::kVersionVariables, "LUMBRA.VER", false},
    {CLocalizationFiles::kAboutBanner, "LUMBRAt.IPB", false},
};

// Every call reads the registry again; a refused value of each root is logged once, not at
// every call. `root` is 3 (current user) or 4 (local machine).
void LogRefusedCode(unsigned root, const char* value)
{
    static char logged[2][kLanguageCodeSize] = {};
    char* last = logged[root == 4 ? 1 : 0];
    if (std::strcmp(last, value) == 0)
        return;
    lstrcpynA(last, value, kLanguageCodeSize);
    UILog()->Print("GetLanguageCode: stored language code <%s> is not usable, ignored", value);
}

// Reads the code stored under `root`; false when it is missing, not a string, too long or unusable.
bool ReadStoredCode(unsigned root, const char* keyPath, char* code)
{
    CrossProductStorage storage(root, keyPath, 0);
    char value[kLanguageCodeSize] = {};
    if (!storage.GetString(kLanguageCodeValue, value, sizeof(value)))
        return false;
    value[sizeof(value) - 1] = '\0';
    if (value[0] == '\0')
        return false; // an empty code counts as none
    if (!IsUsableLanguageCode(value))
    {
        LogRefusedCode(root, value);
        return false;
    }
    lstrcpynA(code, value, kLanguageCodeSize);
    return true;
}

struct LanguageRow
{
    unsigned primary;
    const char* code;
};

// Languages whose code does not depend on the sublanguage.
constexpr LanguageRow kLanguages[] = {
    {1, "AB"},  {2, "BG"},  {3, "CA"},  {5, "CZ"},  {6, "DN"},  {7, "GR"},  {8, "EL"},  {10, "SP"},
    {11, "FI"}, {13, "HB"}, {14, "HU"}, {15, "IS"}, {16, "IT"}, {17, "JP"}, {18, "KR"}, {19, "DT"},
    {20, "NR"}, {21, "PO"}, {24, "RO"}, {25, "RU"}, {26, "HR"}, {27, "SK"}, {28, "SQ"}, {29, "SW"},
    {30, "TI"}, {31, "TK"}, {32, "UR"}, {33, "IN"}, {34, "UK"}, {35, "BE"}, {36, "SL"}, {37, "ET"},
    {38, "LV"}, {39, "LT"}, {41, "FA"}, {42, "VI"}, {43, "HY"}, {44, "AZ"}, {45, "EU"},
};
} // namespace

void CLocalizationFiles::Init()
{
    for (const ProductFile& file : kProductFiles)
    {
        const char* path = file.localized ? LocationOfLocalizedFileInProductFolder(file.name)
                                          : SoftwareComponentPath(GetModuleInstance(), file.name);
        m_paths[file.index] = path != nullptr ? path : "";
    }
}

CString CLocalizationFiles::Get(int index) const
{
    if (index < 0 || index >= kFileCount)
        return CString();
    return m_paths[index];
}

CLocalizationFiles& GetLocalizationFiles()
{
    static CLocalizationFiles files;
    return files;
}

const char* LanguageCodeForLangId(unsigned langId)
{
    const unsigned primary = langId & 0x3FF;
    const unsigned sublanguage = langId >> 10;
    switch (primary)
    {
    case 4:
        return sublanguage == 2 ? "CP" : "CT";
    case 12:
        return sublanguage == 3 ? "FC" : "FN";
    case 22:
        return sublanguage == 2 ? "PT" : "BP";
    default:
        break;
    }
    for (const LanguageRow& row : kLanguages)
    {
        if (row.primary == primary)
            return row.code;
    }
    return "EN";
}

void LanguageCodeFromLocale(char* out)
{
    if (out == nullptr)
        return;
    char text[16] = {};
    const char* code = "EN";
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDEFAULTLANGUAGE, text, sizeof(text)) != 0)
    {
        char* end = nullptr;
        const unsigned long langId = std::strtoul(text, &end, 16);
        if (end != text)
            code = LanguageCodeForLangId(static_cast<unsigned>(langId));
    }
    lstrcpynA(out, code, kLanguageCodeSize);
}

const char* GetLanguageCode()
{
    static char code[kLanguageCodeSize];
    code[0] = '\0';
    const char* productKey = ProductKeyPath();
    if (productKey == nullptr)
        return code;
    // The key path lives in a buffer that the next path call overwrites.
    char keyPath[2048];
    lstrcpynA(keyPath, productKey, sizeof(keyPath));

    if (ReadStoredCode(3, keyPath, code) || ReadStoredCode(4, keyPath, code))
        return code;

    CrossProductStorage storage(3, keyPath, 2);
    if (!storage.IsValid())
        return code;
    LanguageCodeFromLocale(code);
    storage.SetString(kLanguageCodeValue, code);
    return code;
}
