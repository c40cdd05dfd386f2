/*
 * Checks how the two-letter language code is found and how it selects the product's files. A code
 * stored for the current user is taken first, then the machine's; if neither is usable, one is
 * derived from the locale and stored for the user. CLocalizationFiles then prefers a file with
 * that code in its name, for those files that may have such a variant. The tests work on real
 * registry keys and files, so the fixtures clear both around each test. Refused values are logged
 * once per process, so each test that counts log lines needs values no other test uses.
 */
#include <gtest/gtest.h>

#include <string>

#include "../common/LogCapture.h"
#include "LocalizationFiles.h"
#include "ScratchModule.h"
#include "TestRegistry.h"

namespace
{
using scratch::SetStoredLanguageCode;
using scratch::StoredLanguageCode;

// The low ten bits of the identifier are the primary language and the bits above them the
// sublanguage. 0x0C0C splits into 0x0C and 3 and gives FC, while 0x080C has sublanguage 2 and
// gives FN. Identifiers without a code of their own, such as 0x03FF, fall back to EN.
TEST(LanguageCode, PrimaryLanguageAndSublanguageGiveTheCode)
{
    struct Case
    {
        unsigned langId;
        const char* code;
    };
    const Case cases[] = {
        {0x0409, "EN"}, {0x0809, "EN"}, {0x0407, "GR"}, {0x0807, "GR"}, {0x040C, "FN"}, {0x0C0C, "FC"},
        {0x080C, "FN"}, {0x0804, "CP"}, {0x0404, "CT"}, {0x0C04, "CT"}, {0x0816, "PT"}, {0x0416, "BP"},
        {0x0413, "DT"}, {0x0401, "AB"}, {0x0411, "JP"}, {0x0419, "RU"}, {0x042D, "EU"}, {0x042C, "AZ"},
        {0x041D, "SW"}, {0x0429, "FA"}, {0x0000, "EN"}, {0x0017, "EN"}, {0x0028, "EN"}, {0x002E, "EN"},
        {0x03FF, "EN"}, {0x0009, "EN"}, {0x000A, "SP"}, {0x0C0A, "SP"}, {0x0015, "PO"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(LanguageCodeForLangId(c.langId), c.code) << std::hex << c.langId;
}

// Clears the product's registry keys on both sides of a test, so that no stored code carries over
// from one test to the next.
class StoredLanguageTest : public ::testing::Test
{
protected:
    void SetUp() override { scratch::DeleteProductKeys(); }
    void TearDown() override { scratch::DeleteProductKeys(); }
};

TEST_F(StoredLanguageTest, CurrentUserFirstThenMachine)
{
    SetStoredLanguageCode(HKEY_LOCAL_MACHINE, "GR");
    // The user has no code yet, so the machine's is used. Setting the user's afterwards shows that
    // it takes precedence although the machine's is still there.
    EXPECT_STREQ(GetLanguageCode(), "GR");
    EXPECT_EQ(StoredLanguageCode(HKEY_CURRENT_USER), "<absent>") << "a machine code is not copied to the user";

    SetStoredLanguageCode(HKEY_CURRENT_USER, "SP");
    EXPECT_STREQ(GetLanguageCode(), "SP");
}

TEST_F(StoredLanguageTest, AbsentCodeIsDerivedFromTheLocaleAndStored)
{
    char fromLocale[kLanguageCodeSize] = {};
    LanguageCodeFromLocale(fromLocale);
    // The test prefix runs in English (United States).
    ASSERT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_ENGLISH);
    EXPECT_STREQ(fromLocale, "EN");

    // The first call finds nothing stored, derives the code and writes it for the user only. The
    // last call in this test then reads that stored value.
    EXPECT_STREQ(GetLanguageCode(), "EN");
    EXPECT_EQ(StoredLanguageCode(HKEY_CURRENT_USER), "EN");
    EXPECT_EQ(StoredLanguageCode(HKEY_LOCAL_MACHINE), "<absent>");
    EXPECT_STREQ(GetLanguageCode(), "EN");
}

TEST_F(StoredLanguageTest, UnusableStoredValuesAreReplacedByTheDerivedCode)
{
    // Values are written with the registry function itself, because SetStoredLanguageCode takes
    // only a text and could not set another type.
    const std::string key = scratch::ProductKey();
    const DWORD number = 7;
    struct Case
    {
        const char* what;
        DWORD type;
        std::string data;
    };
    // The data of a REG_SZ value includes its terminating NUL, which is why it is added by hand.
    // "Empty" is that single NUL. "Binary text" holds usable letters and is refused for its type
    // alone.
    const Case cases[] = {
        {"a number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof(number))},
        {"too long", REG_SZ, std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + '\0'},
        {"a path", REG_SZ, std::string("\\..\\..\\x") + '\0'},
        {"empty", REG_SZ, std::string(1, '\0')},
        {"binary text", REG_BINARY, std::string("GR")},
    };
    for (const Case& c : cases)
    {
        // The round before left EN stored for the user, so the keys are cleared before the next
        // value is set.
        scratch::DeleteProductKeys();
        RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "TwCntCode", c.type, c.data.data(),
                        static_cast<DWORD>(c.data.size()));
        LogCapture log;
        EXPECT_STREQ(GetLanguageCode(), "EN") << c.what;
        // Only a text that reads but names no code is worth a line of its own; the
        // storage reports values of the wrong type or size.
        const bool readable = c.type == REG_SZ && c.data.size() > 1 && c.data.size() <= kLanguageCodeSize;
        // The empty text has a size of 1 and so does not count as readable: it is replaced without
        // a log line from GetLanguageCode.
        EXPECT_EQ(log.Count("GetLanguageCode: stored language code"), readable ? 1u : 0u) << c.what;
        EXPECT_EQ(StoredLanguageCode(HKEY_CURRENT_USER), "EN") << c.what;
    }
    // A machine value that names a path is not taken either.
    scratch::DeleteProductKeys();
    SetStoredLanguageCode(HKEY_LOCAL_MACHINE, "..\\");
    EXPECT_STREQ(GetLanguageCode(), "EN");
}

TEST_F(StoredLanguageTest, OnlyTwoAsciiLettersAreACode)
{
    // "@[" and "`{" are the characters just outside the two letter ranges: 0x40 and 0x5B around A
    // to Z, 0x60 and 0x7B around a to z. A range check that is off by one would accept them. "dt"
    // shows that lower case is accepted and kept as it is.
    struct Case
    {
        const char* stored;
        const char* code; // the code taken; "EN" (derived) when the value is refused
    };
    // Each refused value is one of its own: a value is logged once per process.
    const Case cases[] = {
        {"GR", "GR"},  {"dt", "dt"},   {"G", "EN"},   {"GRE", "EN"},  {"G1", "EN"},   {"12", "EN"},
        {"..", "EN"},  {"G.", "EN"},   {" G", "EN"},  {"\xC4\xD6", "EN"}, {"@[", "EN"}, {"`{", "EN"},
    };
    for (const Case& c : cases)
    {
        scratch::DeleteProductKeys();
        SetStoredLanguageCode(HKEY_CURRENT_USER, c.stored);
        LogCapture log;
        EXPECT_STREQ(GetLanguageCode(), c.code) << c.stored;
        // A value is refused exactly when the expected code differs from it, so no entry may use
        // EN as a stored value that should be refused.
        const bool refused = std::string(c.code) != c.stored;
        EXPECT_EQ(log.Count(std::string("GetLanguageCode: stored language code <") + c.stored + "> is not usable"),
                  refused ? 1u : 0u)
            << c.stored;
        EXPECT_EQ(StoredLanguageCode(HKEY_CURRENT_USER), c.code) << "a refused value is replaced: " << c.stored;
    }
}

TEST_F(StoredLanguageTest, ARefusedUserValueIsLoggedOnceWhileTheMachineCodeServes)
{
    SetStoredLanguageCode(HKEY_CURRENT_USER, "X9");
    SetStoredLanguageCode(HKEY_LOCAL_MACHINE, "SP");
    LogCapture log;
    // Three calls meet the refused user value each time, yet it may be logged only once.
    for (int call = 0; call < 3; ++call)
        EXPECT_STREQ(GetLanguageCode(), "SP");
    CLocalizationFiles files;
    // Init looks up the language code as well, and must not log the refused value again.
    files.Init();
    EXPECT_EQ(log.Count("GetLanguageCode: stored language code <X9> is not usable, ignored"), 1u);
    EXPECT_EQ(StoredLanguageCode(HKEY_CURRENT_USER), "X9") << "the machine's code was found, nothing is derived";

    // Another refused value is worth a line of its own.
    SetStoredLanguageCode(HKEY_CURRENT_USER, "X8");
    EXPECT_STREQ(GetLanguageCode(), "SP");
    EXPECT_EQ(log.Count("GetLanguageCode: stored language code <X8> is not usable, ignored"), 1u);

    // Refused in both places: each is logged once, and the derived code replaces the user's.
    SetStoredLanguageCode(HKEY_LOCAL_MACHINE, "Y8");
    for (int call = 0; call < 3; ++call)
        EXPECT_STREQ(GetLanguageCode(), "EN");
    EXPECT_EQ(log.Count("GetLanguageCode: stored language code <X8>"), 1u) << "the user's value was logged already";
    EXPECT_EQ(log.Count("GetLanguageCode: stored language code <Y8> is not usable, ignored"), 1u);
    EXPECT_EQ(StoredLanguageCode(HKEY_CURRENT_USER), "EN");
}

// Runs only in the CTest entry that starts this program under a German locale (see
// CMakeLists.txt): Wine takes a process's locale from LC_ALL when the process starts.
TEST(GermanLocale, DISABLED_CodeIsDerivedAsGRAndStoredForTheUser)
{
    // EN is both the code for an English locale and the fallback, so only a run under another
    // locale shows that the code really comes from the locale. The test stops here if the locale
    // did not take effect.
    ASSERT_EQ(GetUserDefaultLangID(), MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    // This test has no fixture, so it clears the registry keys itself, before and after.
    scratch::DeleteProductKeys();
    char fromLocale[kLanguageCodeSize] = {};
    LanguageCodeFromLocale(fromLocale);
    EXPECT_STREQ(fromLocale, "GR");
    EXPECT_STREQ(GetLanguageCode(), "GR");
    EXPECT_EQ(StoredLanguageCode(HKEY_CURRENT_USER), "GR");
    EXPECT_EQ(StoredLanguageCode(HKEY_LOCAL_MACHINE), "<absent>");
    scratch::DeleteProductKeys();
}

// Adds the product's files to what is cleared. Init chooses by which files exist, so a leftover
// variant would change the result.
class ProductFilesTest : public StoredLanguageTest
{
protected:
    void SetUp() override
    {
        StoredLanguageTest::SetUp();
        for (const char* file : {"LUMBRA.DAT", "LUMBRAGR.DAT", "LUMBRA.VER", "LUMBRAGR.VER", "LUMBRA.CHM", "LUMBRAlGR.IPB",
                                 "LUMBRAl.IPB", "LUMBRAtGR.IPB", "LUMBRADT.DAT"})
            scratch::RemoveFile(file);
    }
    static std::string Name(const CString& path)
    {
        const std::string text = path.GetString();
        // Without a backslash find_last_of returns npos, and npos + 1 wraps to 0, so the whole
        // text is returned; an empty path gives an empty name.
        return text.substr(text.find_last_of('\\') + 1);
    }
};

TEST_F(ProductFilesTest, LocalizedVariantsWinOnlyForTheirFiles)
{
    // The code has to be stored before Init, which picks the variants by it.
    SetStoredLanguageCode(HKEY_CURRENT_USER, "GR");
    for (const char* file : {"LUMBRA.DAT", "LUMBRAGR.DAT", "LUMBRA.VER", "LUMBRAGR.VER", "LUMBRAlGR.IPB", "LUMBRAtGR.IPB"})
        scratch::WriteFile(file, "");
    CLocalizationFiles files;
    files.Init();
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kLanguageData)), "LUMBRAGR.DAT");
    // LUMBRAGR.VER exists and is still passed over: this file has no localized form. The same
    // holds for LUMBRAtGR.IPB and the banner below.
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kVersionVariables)), "LUMBRA.VER");
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kAboutPicture)), "LUMBRAlGR.IPB");
    // This file was never created. Get still names its path, so a path that is not empty does not
    // mean that the file exists.
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kMainBitmaps)), "LUMBRA.IPB");
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kHelp)), "LUMBRA.CHM") << "no localized help file";
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kAboutBanner)), "LUMBRAt.IPB");
    EXPECT_EQ(std::string(files.Get(CLocalizationFiles::kLanguageData).GetString()), scratch::PathOf("LUMBRAGR.DAT"));
}

TEST_F(ProductFilesTest, PlainFilesWithoutAVariantAndOutsideTheTable)
{
    SetStoredLanguageCode(HKEY_CURRENT_USER, "DT");
    scratch::WriteFile("LUMBRA.DAT", "");
    CLocalizationFiles files;
    files.Init();
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kLanguageData)), "LUMBRA.DAT");
    scratch::WriteFile("LUMBRADT.DAT", "");
    // The variant appeared after the first Init; calling it again searches anew and replaces the
    // earlier choice.
    files.Init();
    EXPECT_EQ(Name(files.Get(CLocalizationFiles::kLanguageData)), "LUMBRADT.DAT");
    // An index outside the table gives an empty path, whether it is negative or too large, so a
    // caller can test for IsEmpty.
    EXPECT_TRUE(files.Get(6).IsEmpty());
    EXPECT_TRUE(files.Get(-1).IsEmpty());
    EXPECT_TRUE(files.Get(1000).IsEmpty());
}
} // namespace
