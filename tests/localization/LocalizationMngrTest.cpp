/*
 * Runs the text service against real files: a test writes "texts.dat" and "vars.ver" into the
 * scratch folder, loads them, and compares what the lookups return. Tests of registration then
 * read "texts.dat" back, because the service adds missing keys to the file it reads from.
 * TextServiceTest works on a service object of its own, while LocalizedTextTest points the
 * process-wide one at the same two files and has to clear it afterwards. Between them the tests
 * fix the fallback to the key, the expansion of $variables with its limits, and the order in which
 * keys are written.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../common/IniLists.h"
#include "../common/LogCapture.h"
#include "LocalizationMngr.h"
#include "ScratchModule.h"
#include "TestRegistry.h"

namespace
{
std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// A text service of its own on "texts.dat" and "vars.ver" in the scratch folder, with the
// language code "GR" stored for the test product.
class TextServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The keys go first and the code is stored after, as the deletion would take the stored
        // code with it. "GR" is what makes the [Version.GR] section count in the variable tests.
        scratch::DeleteProductKeys();
        scratch::SetStoredLanguageCode(HKEY_CURRENT_USER, "GR");
        // The scratch folder lasts for the whole process, so files of an earlier test would still
        // be there.
        scratch::RemoveFile("texts.dat");
        scratch::RemoveFile("vars.ver");
    }
    void TearDown() override { scratch::DeleteProductKeys(); }

    void Load(const std::string& texts, const std::string& variables)
    {
        scratch::WriteFile("texts.dat", texts);
        scratch::WriteFile("vars.ver", variables);
        // The one variable file is passed for both variable arguments, so a test can put [Version]
        // and [Version.GR] into a single string.
        m_service.Load(Dat().c_str(), scratch::PathOf("vars.ver").c_str(), scratch::PathOf("vars.ver").c_str());
    }
    static std::string Dat() { return scratch::PathOf("texts.dat"); }

    CLocalizationMngr m_service;
};

TEST_F(TextServiceTest, TextsByKeyWithTheKeyAsFallback)
{
    // "\\n" puts a backslash and an n into the file, which the service returns as a CR LF pair.
    // GetString answers a missing key with an empty text; GetStringOrKey answers with the key, and
    // treats the present but empty "Empty=" the same way.
    Load("[Main Dialog]\r\nScan=Start scan\r\nEmpty=\r\nLines=one\\ntwo\r\n", "");
    EXPECT_EQ(Str(m_service.GetString("Main Dialog", "Scan")), "Start scan");
    EXPECT_EQ(Str(m_service.GetString("Main Dialog", "Lines")), "one\r\ntwo");
    EXPECT_EQ(Str(m_service.GetString("Main Dialog", "Missing")), "");
    EXPECT_EQ(Str(m_service.GetStringOrKey("Main Dialog", "Missing", false)), "Missing");
    EXPECT_EQ(Str(m_service.GetStringOrKey("Main Dialog", "Empty", false)), "Empty");
    // With a null key there is nothing to fall back to, so the text is empty even with
    // registration switched on.
    EXPECT_EQ(Str(m_service.GetStringOrKey("Main Dialog", nullptr, true)), "");
    // Nothing was registered so far.
    EXPECT_EQ(ini::SectionLines(Dat(), "Main Dialog"), (std::vector<std::string>{"Scan=Start scan", "Empty=", "Lines=one\\ntwo"}));
}

TEST_F(TextServiceTest, MissingKeyIsRegisteredAsItsOwnText)
{
    Load("[Main Dialog]\r\nScan=Start scan\r\n", "");
    // The last argument asks for registration: the missing key is written as "Prescan=Prescan"
    // behind the existing line, while "Scan" keeps its text. The same service then finds the new
    // key without another Load.
    EXPECT_EQ(Str(m_service.GetStringOrKey("Main Dialog", "Prescan", true)), "Prescan");
    EXPECT_EQ(Str(m_service.GetStringOrKey("Main Dialog", "Scan", true)), "Start scan");
    EXPECT_EQ(ini::SectionLines(Dat(), "Main Dialog"), (std::vector<std::string>{"Scan=Start scan", "Prescan=Prescan"}));
    EXPECT_EQ(Str(m_service.GetString("Main Dialog", "Prescan")), "Prescan");
}

TEST_F(TextServiceTest, VariablesAreExpanded)
{
    // A name runs up to a delimiter, and the delimiter stays in the text. In "$$dpi" the first
    // sign has no name and is kept, which gives "$300". Values are expanded in turn: $outer
    // becomes "[$inner]", then "[deep $dpi]", then "[deep 300]". A name without a definition stays
    // as written, sign included.
    Load("[T]\r\n"
         "dpi=Scan at $dpi dots\r\n"
         "specific=Get it at $url now\r\n"
         "undefined=Keep $nothing.\r\n"
         "lone=Costs $ 5\r\n"
         "double=Twice $$dpi\r\n"
         "end=Ends with $\r\n"
         "nested=$outer\r\n"
         "delimiters=$dpi,$dpi;$dpi($dpi)$dpi-$dpi/$dpi\r\n"
         "name=$dpi_x $dpi\"\r\n",
         "[Version]\r\ndpi=300\r\nurl=generic\r\nouter=[$inner]\r\ninner=deep $dpi\r\n"
         "[Version.GR]\r\nurl=localized\r\n");
    struct Case
    {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"dpi", "Scan at 300 dots"},
        {"specific", "Get it at localized now"}, // the language's section goes first
        {"undefined", "Keep $nothing."},
        {"lone", "Costs $ 5"},
        {"double", "Twice $300"},
        {"end", "Ends with $"},
        {"nested", "[deep 300]"},
        {"delimiters", "300,300;300(300)300-300/300"},
        {"name", "$dpi_x $dpi\""}, // "_" and a quotation mark belong to the name
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(m_service.GetString("T", c.key)), c.expected) << c.key;
}

TEST_F(TextServiceTest, SelfReferenceAndCyclesEndAtTheDepthLimit)
{
    // None of these but "word" ever comes to an end, so only the depth limit stops them. Each
    // replacement of $grow leaves one more "x" in front, hence as many of them as the limit
    // allows, followed by the unexpanded name. $ping is back at $ping after every second
    // replacement, so its expected text relies on an even limit.
    Load("", "[Version]\r\nself=$self\r\ngrow=x$grow\r\nping=$pong\r\npong=$ping\r\nword=ok\r\n");
    struct Case
    {
        const char* text;
        std::string expected;
    };
    const std::string depth(CLocalizationMngr::kVariableDepthLimit, 'x');
    const Case cases[] = {
        {"a $self b", "a $self b"},
        {"$grow", depth + "$grow"},
        {"$ping and $word", "$ping and ok"},
        {"$word", "ok"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(Str(m_service.parseString(c.text)), c.expected) << c.text;
        // Reaching the limit is logged once per call. It does not end the expansion of the rest,
        // as "$word" behind "$ping" still becomes "ok".
        const size_t lines = std::string(c.text) == "$word" ? 0u : 1u;
        EXPECT_EQ(log.Count("CLocalizationMngr::parseString: variables nested deeper"), lines) << c.text;
    }
}

TEST_F(TextServiceTest, BranchingSelfReferenceStaysBounded)
{
    // Each level of this variable names it 120 times; expanded without bounds it would never end.
    std::string fan;
    // The value is 600 characters long, and two levels already make 14,400 names, so a limit on
    // depth alone would not keep the work small.
    for (int i = 0; i < 120; ++i)
        fan += "$fan ";
    Load("", "[Version]\r\nfan=" + fan + "\r\n");
    // The steady clock does not jump when the system time is changed. The ten seconds are
    // generous, to tell an endless expansion from a slow machine.
    const auto start = std::chrono::steady_clock::now();
    const CString result = m_service.parseString("$fan");
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only the bounds are checked, not the text, so the point at which the expansion gives up may
    // change.
    EXPECT_LE(result.GetLength(), CLocalizationMngr::kExpandedTextLimit);
    EXPECT_GT(result.GetLength(), 0);
    EXPECT_LT(seconds, 10.0);
}

TEST_F(TextServiceTest, LongTextsAreCutOnlyWhenExpanded)
{
    // The length limit belongs to the expansion: 3000 characters without a variable come back
    // whole and unlogged. With "$v " in front the result would be "value " and the 3000
    // characters, 3006 in all, so it is cut to its first kExpandedTextLimit characters and logged
    // once.
    Load("", "[Version]\r\nv=value\r\n");
    const std::string plain(3000, 'p');
    LogCapture log;
    EXPECT_EQ(Str(m_service.parseString(plain.c_str())), plain);
    EXPECT_EQ(log.Count("not enough buffer length"), 0u);
    const std::string withVariable = "$v " + plain;
    const std::string expanded = Str(m_service.parseString(withVariable.c_str()));
    EXPECT_EQ(log.Count("CLocalizationMngr::parseString: not enough buffer length for parsed string saving"), 1u);
    EXPECT_EQ(expanded.size(), static_cast<size_t>(CLocalizationMngr::kExpandedTextLimit));
    EXPECT_EQ(expanded, ("value " + plain).substr(0, CLocalizationMngr::kExpandedTextLimit));
}

TEST_F(TextServiceTest, EnumerationTexts)
{
    // Number 3 leads to the key "90 CCW", which has a text; number 1 leads to "90 CW", which has
    // none and is returned itself. A number that finds no entry gives no key either, so the text
    // is empty, as it is for a null map.
    Load("[Rotate]\r\n90 CCW=Left\r\n", "");
    EXPECT_EQ(Str(m_service.GetEnumString(GetRotateMap(), 3)), "Left");
    EXPECT_EQ(Str(m_service.GetEnumString(GetRotateMap(), 1)), "90 CW");
    EXPECT_EQ(Str(m_service.GetEnumString(GetRotateMap(), 7)), "");
    EXPECT_EQ(Str(m_service.GetEnumString(GetDocSourceFlagMap(), 8)), "");
    EXPECT_EQ(Str(m_service.GetEnumString(GetResolutionMap(), 1000)), "");
    EXPECT_EQ(Str(m_service.GetEnumString(nullptr, 3)), "");
    // A lookup does not register the key it fell back to.
    EXPECT_EQ(ini::SectionLines(Dat(), "Rotate"), (std::vector<std::string>{"90 CCW=Left"}));
}

TEST_F(TextServiceTest, RegistrationWritesEveryMissingKeyInMapOrder)
{
    Load("", "");
    int count = 0;
    const EnumMap* const* maps = GetRegisteredEnumMaps(&count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(m_service.AddVariableMap(maps[i]));
    EXPECT_FALSE(m_service.AddVariableMap(nullptr));

    // The expectation is built from the maps themselves, so a new map or entry is covered without
    // a change here. Sections must follow the order of the maps, and lines the order of the
    // entries.
    std::vector<std::string> expectedNames;
    for (int i = 0; i < count; ++i)
    {
        expectedNames.emplace_back(maps[i]->name);
        std::vector<std::string> expectedLines;
        // The entries carry no count; the list runs until IsEnd recognizes its closing entry.
        for (const EnumMapEntry* e = maps[i]->entries; !EnumMap::IsEnd(e); ++e)
            expectedLines.push_back(std::string(e->key) + "=" + e->key);
        EXPECT_EQ(ini::SectionLines(Dat(), maps[i]->name), expectedLines) << maps[i]->name;
    }
    EXPECT_EQ(ini::SectionNames(Dat()), expectedNames);
    // One literal line as a cross-check, since the loop above takes its expected texts from the
    // maps it tests.
    EXPECT_EQ(ini::SectionLines(Dat(), "Resolution").front(), "75 dpi=75 dpi");
}

TEST_F(TextServiceTest, RegistrationKeepsTextsThatArePresent)
{
    // "90 CW" keeps its own text, the empty "180" is filled where it stands, and the two absent
    // keys are appended in map order.
    Load("[Rotate]\r\n90 CW=Right\r\n180=\r\n", "");
    m_service.AddVariableMap(GetRotateMap());
    EXPECT_EQ(ini::SectionLines(Dat(), "Rotate"),
              (std::vector<std::string>{"90 CW=Right", "180=180", "None=None", "90 CCW=90 CCW"}));
}

TEST_F(TextServiceTest, ResourceNumbersReadAsEmptyTexts)
{
    // MAKEINTRESOURCEA makes a pointer out of a small number, and reading through it as a string
    // would crash. Such a section or key must be recognized before it is used, and must not reach
    // the file even when registration is asked for.
    Load("[S]\r\nk=v\r\n", "");
    const std::string before = scratch::ReadFile("texts.dat");
    EXPECT_EQ(Str(m_service.GetString(MAKEINTRESOURCEA(5), "k")), "");
    EXPECT_EQ(Str(m_service.GetStringOrKey("S", MAKEINTRESOURCEA(7), true)), "");
    EXPECT_FALSE(m_service.AddString(MAKEINTRESOURCEA(9), "k", "v"));
    EXPECT_EQ(scratch::ReadFile("texts.dat"), before);
}

TEST_F(TextServiceTest, WithoutLoadEverythingIsEmpty)
{
    // The fallback to the key needs no file, so it works before Load; adding a text has nowhere to
    // write and reports false.
    CLocalizationMngr unloaded;
    EXPECT_EQ(Str(unloaded.GetString("S", "k")), "");
    EXPECT_EQ(Str(unloaded.GetStringOrKey("S", "k", true)), "k");
    EXPECT_FALSE(unloaded.AddString("S", "k", "k"));
    EXPECT_EQ(Str(unloaded.LookupVariable("v")), "");
}

// LocalizedText asks the process-wide service, which this fixture points at its files.
class LocalizedTextTest : public TextServiceTest
{
protected:
    void LoadProcessService(const std::string& texts)
    {
        scratch::WriteFile("texts.dat", texts);
        scratch::WriteFile("vars.ver", "[Version]\r\nname=Tessaro\r\n");
        GetLocalizationMngr().Load(Dat().c_str(), scratch::PathOf("vars.ver").c_str(), scratch::PathOf("vars.ver").c_str());
    }
    void TearDown() override
    {
        // The process-wide service outlives the test, and without this it would go on pointing at
        // these files in the next one.
        GetLocalizationMngr().Clear();
        TextServiceTest::TearDown();
    }
};

TEST_F(LocalizedTextTest, ResolvesOnFirstUseAndKeepsTheText)
{
    // Constructed before the service has any files, which shows that the key is looked up at the
    // first c_str() and not in the constructor.
    LocalizedText text("Device default", "Preset favorites");
    LoadProcessService("[Preset favorites]\r\nDevice default=Default of $name\r\n");
    EXPECT_STREQ(text.c_str(), "Default of Tessaro");
    // Resolved once: a later change of the file is not seen.
    LoadProcessService("[Preset favorites]\r\nDevice default=Changed\r\n");
    EXPECT_EQ(Str(text.ToString()), "Default of Tessaro");
}

TEST_F(LocalizedTextTest, MissingTextResolvesToTheKeyAndRegistersIt)
{
    LoadProcessService("[Preset favorites]\r\n");
    LocalizedText text("Last used settings", "Preset favorites");
    EXPECT_STREQ(text.c_str(), "Last used settings");
    EXPECT_EQ(ini::SectionLines(Dat(), "Preset favorites"), (std::vector<std::string>{"Last used settings=Last used settings"}));
}

TEST_F(LocalizedTextTest, EmptyKeyTriesAgainAndResourceNumbersAreEmpty)
{
    // A key that is empty or a resource number gives an empty text. A section that is a resource
    // number still leaves a usable key, so "k" itself is returned.
    LoadProcessService("[S]\r\n");
    LocalizedText empty("", "S");
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_EQ(scratch::ReadFile("texts.dat"), "[S]\r\n") << "an empty key is not registered";
    LocalizedText number(MAKEINTRESOURCEA(12), "S");
    EXPECT_STREQ(number.c_str(), "");
    LocalizedText section("k", MAKEINTRESOURCEA(3));
    EXPECT_STREQ(section.c_str(), "k");
}
} // namespace
