/*
 * Tests the conversion of preset texts to typed values, first on bare tokens and then through
 * LoadValue, which fetches a text from an INI file and converts it. Resolutions, colour modes and
 * rendering intents accept only the exact words of their tables, integers are read leniently, and
 * a bool tries its words before it tries a number. A refused text must leave the caller's variable
 * as it was, so the tests preset each variable and look at it afterwards. The last tests swap the
 * service log for a recorder and check the lines a refused token leaves there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckResult.h"
#include "EnumerationRangeStorage.h"
#include "TestSupport.h"

using services_test::RecordingLogger;
using services_test::ScratchFolder;

namespace
{
// One INI file with every value the tables know and the texts they must refuse.
class LoadValueTest : public ::testing::Test
{
protected:
    LoadValueTest()
    {
        // Some keys are named after a type and hold a valid text for it; others hold a near miss,
        // such as another letter case, a resolution outside the table or a number too large for an
        // int. Tests also read a key as a type it was not written for.
        folder.Write("Presets.ini", "[Preset]\r\n"
                                    "Resolution=300\r\n"
                                    "Commented=300 ;dpi\r\n"
                                    "Odd=301\r\n"
                                    "ColorMode=TrueColor\r\n"
                                    "Lower=truecolor\r\n"
                                    "RenderingIntent=Saturation\r\n"
                                    "Yes=YES\r\n"
                                    "No=NO\r\n"
                                    "LowerYes=yes\r\n"
                                    "Two=2\r\n"
                                    "Zero=0\r\n"
                                    "Huge=99999999999999999999\r\n"
                                    "Word=abc\r\n");
    }
    PreferencesStorage Storage() const { return PreferencesStorage(folder.File("Presets.ini").c_str()); }

    ScratchFolder folder;
};

template <typename T> struct Case
{
    const char* token;
    bool ok;
    // What the variable holds after the call. For a refused token this is normally the value it
    // started with; the resolution test compares with its own start value instead.
    T value;
};
} // namespace

TEST(StringToElementTypeTest, ResolutionTableIsExact)
{
    // The table compares whole texts, so "300 " and "0300" are refused although both read as the
    // number 300.
    const Case<uint32_t> cases[] = {{"75", true, 75},       {"100", true, 100},     {"150", true, 150},
                                    {"200", true, 200},     {"250", true, 250},     {"300", true, 300},
                                    {"350", true, 350},     {"400", true, 400},     {"600", true, 600},
                                    {"1200", true, 1200},   {"2400", true, 2400},   {"4800", true, 4800},
                                    {"9600", true, 9600},   {"19200", true, 19200}, {"300 ", false, 0},
                                    {" 300", false, 0},     {"301", false, 0},      {"", false, 0},
                                    {"0300", false, 0}};
    for (const auto& c : cases)
    {
        // 1 is not a resolution in the table, so finding it afterwards proves that nothing was
        // written.
        Resolution value = static_cast<Resolution>(1);
        EXPECT_EQ(StringToElementType(c.token, &value), c.ok) << "<" << c.token << ">";
        EXPECT_EQ(static_cast<uint32_t>(value), c.ok ? c.value : 1u) << "<" << c.token << ">";
    }
}

TEST(StringToElementTypeTest, ColorModeAndRenderingIntentTablesAreCaseSensitive)
{
    // The names are the only way in: another letter case fails, and so does a digit such as "4".
    const Case<ColorMode> modes[] = {{"LineArt", true, cmBiLevelBW},  {"Halftone", true, cmHalftoneBW},
                                     {"Gray256", true, cm256grayBW},  {"TrueColor", true, cmTrueColor},
                                     {"Color256", true, cm256color},  {"truecolor", false, cmTrueColor},
                                     {"4", false, cmTrueColor}};
    for (const auto& c : modes)
    {
        ColorMode value = cmTrueColor;
        EXPECT_EQ(StringToElementType(c.token, &value), c.ok) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
    }
    const Case<RenderingIntent> intents[] = {{"Perceptual", true, riPerceptual}, {"Relative", true, riRelative},
                                             {"Saturation", true, riSaturation}, {"Absolute", true, riAbsolute},
                                             {"absolute", false, riRelative},    {"", false, riRelative}};
    for (const auto& c : intents)
    {
        // The two refused tokens expect this start value back.
        RenderingIntent value = riRelative;
        EXPECT_EQ(StringToElementType(c.token, &value), c.ok) << c.token;
        EXPECT_EQ(value, c.value) << c.token;
    }
}

TEST(StringToElementTypeTest, NumbersReadAsPercentD)
{
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "15abc" gives 15. A text without digits is refused, and so is 99999999999, which is above
    // the largest int, 2147483647.
    const Case<int> cases[] = {{"42", true, 42},       {"-7", true, -7},          {"  12", true, 12},
                               {"300 ", true, 300},    {"15abc", true, 15},       {"abc", false, -1},
                               {"", false, -1},        {"99999999999", false, -1}, {"-", false, -1}};
    for (const auto& c : cases)
    {
        int value = -1;
        EXPECT_EQ(StringToElementType(c.token, &value), c.ok) << "<" << c.token << ">";
        EXPECT_EQ(value, c.value) << "<" << c.token << ">";
    }
    int value = -1;
    // A null token is refused like an unreadable one, not dereferenced.
    EXPECT_FALSE(StringToElementType(nullptr, &value));
}

TEST(StringToElementTypeTest, BooleansByNameOrNumber)
{
    // The words are case sensitive, so "yes" and "No" are refused. Any number other than zero is
    // true, including -1.
    const Case<bool> cases[] = {{"YES", true, true}, {"NO", true, false}, {"2", true, true},   {"0", true, false},
                                {"-1", true, true},  {"yes", false, true}, {"No", false, true}, {"", false, true}};
    for (const auto& c : cases)
    {
        // Starts as true, so the refused "No" would show up if it were taken for NO.
        bool value = true;
        EXPECT_EQ(StringToElementType(c.token, &value), c.ok) << "<" << c.token << ">";
        EXPECT_EQ(value, c.value) << "<" << c.token << ">";
    }
}

TEST_F(LoadValueTest, ReadsEachTypeThroughItsTable)
{
    const PreferencesStorage storage = Storage();
    Resolution resolution{};
    ASSERT_TRUE(LoadValue(storage, "Preset", "Resolution", &resolution));
    EXPECT_EQ(static_cast<uint32_t>(resolution), 300u);
    // Starts with a mode other than the stored one, so the comparison fails if nothing is written.
    // The intent below is set up the same way.
    ColorMode mode = cmBiLevelBW;
    ASSERT_TRUE(LoadValue(storage, "Preset", "ColorMode", &mode));
    EXPECT_EQ(mode, cmTrueColor);
    RenderingIntent intent = riPerceptual;
    ASSERT_TRUE(LoadValue(storage, "Preset", "RenderingIntent", &intent));
    EXPECT_EQ(intent, riSaturation);
    // The four reads give true, false, true, false in turn, so each has to change what the one
    // before it left.
    bool flag = false;
    ASSERT_TRUE(LoadValue(storage, "Preset", "Yes", &flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(LoadValue(storage, "Preset", "No", &flag));
    EXPECT_FALSE(flag);
    ASSERT_TRUE(LoadValue(storage, "Preset", "Two", &flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(LoadValue(storage, "Preset", "Zero", &flag));
    EXPECT_FALSE(flag);
}

// "300 ;dpi" leaves the token "300 " with its blank: no resolution, but a number.
TEST_F(LoadValueTest, CommentedResolutionFailsButReadsAsNumber)
{
    const PreferencesStorage storage = Storage();
    // 75 is a valid resolution but not the stored one. It would be replaced if the blank were
    // ignored.
    Resolution resolution = static_cast<Resolution>(75);
    EXPECT_FALSE(LoadValue(storage, "Preset", "Commented", &resolution));
    EXPECT_EQ(static_cast<uint32_t>(resolution), 75u);
    int number = 0;
    // The same stored text succeeds here, because an integer stops at the blank. The result
    // depends on the type asked for, not on the file.
    ASSERT_TRUE(LoadValue(storage, "Preset", "Commented", &number));
    EXPECT_EQ(number, 300);
}

TEST_F(LoadValueTest, RefusedTextsLeaveTheItemUnchanged)
{
    const PreferencesStorage storage = Storage();
    // True at the start, so a refused "yes" or "abc" that was written as false would be noticed.
    bool flag = true;
    EXPECT_FALSE(LoadValue(storage, "Preset", "LowerYes", &flag));
    EXPECT_FALSE(LoadValue(storage, "Preset", "Word", &flag));
    EXPECT_TRUE(flag);
    ColorMode mode = cm256color;
    EXPECT_FALSE(LoadValue(storage, "Preset", "Lower", &mode));
    EXPECT_EQ(mode, cm256color);
    Resolution resolution = static_cast<Resolution>(150);
    EXPECT_FALSE(LoadValue(storage, "Preset", "Odd", &resolution));
    EXPECT_EQ(static_cast<uint32_t>(resolution), 150u);
    int number = 5;
    EXPECT_FALSE(LoadValue(storage, "Preset", "Huge", &number));
    EXPECT_FALSE(LoadValue(storage, "Preset", "Missing", &number));
    // A missing key and a missing section fail in the same way as a text that cannot be read.
    EXPECT_FALSE(LoadValue(storage, "Nowhere", "Resolution", &number));
    // The cast gives the template its type, which a bare nullptr cannot do. The key holds a valid
    // number, so the null item is what makes the call fail.
    EXPECT_FALSE(LoadValue(storage, "Preset", "Two", static_cast<int*>(nullptr)));
    EXPECT_EQ(number, 5);
}

TEST_F(LoadValueTest, OverlongTokenIsCutNotOverrun)
{
    // Both values are far longer than any text the tables know. The 300 digits stay too large for
    // an int even if only the first dozen are kept.
    folder.Write("Long.ini", "[P]\r\nColorMode=" + std::string(5000, 'T') + "\r\nNumber=" +
                                 std::string(300, '1') + "\r\n");
    PreferencesStorage storage(folder.File("Long.ini").c_str());
    ColorMode mode = cmTrueColor;
    EXPECT_FALSE(LoadValue(storage, "P", "ColorMode", &mode));
    // A shortened run of T matches no name in the table, so the call fails and the mode keeps its
    // value.
    EXPECT_EQ(mode, cmTrueColor);
    int number = 5;
    EXPECT_FALSE(LoadValue(storage, "P", "Number", &number));
    EXPECT_EQ(number, 5);
}

namespace
{
// The lines the service log receives while one value is read.
template <typename T> std::vector<std::string> ReportsOfLoad(const PreferencesStorage& storage, const char* key)
{
    // Local to the function, so the old logger has to be back before it returns; otherwise the log
    // would keep a pointer to a destroyed recorder.
    RecordingLogger reports;
    AbstractLogger* previous = SetCheckReportLogger(&reports);
    T item{};
    // The result is ignored, because the callers are interested only in what was logged.
    LoadValue(storage, "Preset", key, &item);
    SetCheckReportLogger(previous);
    return reports.lines;
}

// One refused token.
struct ReportCase
{
    // The key in [Preset] whose text is read.
    const char* key;
    const char* type;       // the type named in the table's line, or null for a plain number
    const char* token;      // the token as read
    const char* readerType; // the reader's type argument, as its signature names it
};

// Builds the expected lines in the order they are logged: the table's line if the type has one,
// the check's report, then the token in angle brackets. It returns void because the ASSERT macros
// need that, and a failed one leaves only this function.
void ExpectReports(const std::vector<std::string>& lines, const ReportCase& c)
{
    std::vector<std::string> expected;
    if (c.type != nullptr)
        expected.push_back(std::string("can't convert string <") + c.token + "> to <" + c.type + "> type");
    // 0 for a plain number and 1 for a type with a table. The word pushed next only keeps the
    // place, since the report holds a path and a line number and is compared in pieces.
    const size_t reportAt = expected.size();
    expected.push_back("report");
    expected.push_back(std::string("<") + c.token + ">");
    // Stops here on a different count, since the loop indexes expected by the size of lines.
    ASSERT_EQ(lines.size(), expected.size()) << c.key;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i != reportAt)
        {
            EXPECT_EQ(lines[i], expected[i]) << c.key;
            continue;
        }
        // What failed, then where: the reader's own signature, the header and a line number.
        const std::string head = "Expression  StringToElementType( token,  item )  failed!\nContext:  \n";
        // Must hold before the cut in the next step, which assumes that the line begins with head.
        ASSERT_EQ(lines[i].substr(0, head.size()), head) << c.key;
        const std::string where = lines[i].substr(head.size());
        EXPECT_NE(where.find("LoadValue("), std::string::npos) << where;
        // The bracketed part is how GCC writes a template's type argument in a function signature.
        // It shows that the report names the reader of the right type.
        EXPECT_NE(where.find(std::string("[with T = ") + c.readerType + "]"), std::string::npos) << where;
        const size_t file = where.find("EnumerationRangeStorage.h(");
        ASSERT_NE(file, std::string::npos) << where;
        EXPECT_EQ(where.back(), ')') << where;
        // sizeof counts the terminating zero, so this is 27 for a text of 26 characters. With ")"
        // alone behind it the rest is 27 long and fails; one digit more makes 28 and passes, so a
        // line number must be there.
        EXPECT_GT(where.size(), file + sizeof("EnumerationRangeStorage.h(")) << where;
    }
}
} // namespace

// A refused token is named in the service log: the table's line, the check's report in
// the name of the reader, and the token itself.
TEST_F(LoadValueTest, RefusedTokensAreReportedByName)
{
    const PreferencesStorage storage = Storage();
    // Yes holds a valid word for a bool but is read here as a rendering intent, so each type is
    // seen to consult its own table. The int cases have no table line and leave two lines instead
    // of three.
    const ReportCase cases[] = {
        {"Lower", "ColorMode", "truecolor", "ColorMode"},
        {"Commented", "Resolution", "300 ", "Resolution"},
        {"Word", nullptr, "abc", "int"},
        {"Huge", nullptr, "99999999999999999999", "int"},
        {"Yes", "RenderingIntent", "YES", "RenderingIntent"},
    };
    // The type is a template argument and cannot come from the array, so each call has to name the
    // type its case describes.
    ExpectReports(ReportsOfLoad<ColorMode>(storage, cases[0].key), cases[0]);
    ExpectReports(ReportsOfLoad<Resolution>(storage, cases[1].key), cases[1]);
    ExpectReports(ReportsOfLoad<int>(storage, cases[2].key), cases[2]);
    ExpectReports(ReportsOfLoad<int>(storage, cases[3].key), cases[3]);
    ExpectReports(ReportsOfLoad<RenderingIntent>(storage, cases[4].key), cases[4]);
}

// A bool tries its table, then the number: a number is read after the table's line, a
// word that is neither is refused like any other token.
TEST_F(LoadValueTest, BooleanTokensAreTriedAsNumbersAfterTheTable)
{
    const PreferencesStorage storage = Storage();
    const std::vector<std::string> number = ReportsOfLoad<bool>(storage, "Two");
    // The table's line is logged although the value is then read as a number, so this line alone
    // does not mean that the load failed.
    EXPECT_EQ(number, std::vector<std::string>{"can't convert string <2> to <bool> type"});
    // Neither a word of the table nor a number, so all three lines appear, with bool both as the
    // table's type and as the reader's.
    ExpectReports(ReportsOfLoad<bool>(storage, "LowerYes"), {"LowerYes", "bool", "yes", "bool"});
    EXPECT_TRUE(ReportsOfLoad<bool>(storage, "Yes").empty());
    // A missing key makes the load fail silently: no token was read, so there is nothing to
    // report.
    EXPECT_TRUE(ReportsOfLoad<ColorMode>(storage, "Missing").empty());
}
