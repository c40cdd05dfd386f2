/*
 * Checks unit conversion and number formatting, then the unit a new settings record starts with.
 * The one-inch table drives both directions of conversion as well as the text tests, so an error
 * in one row shows up in several places. Text tests pin the decimal separator for their own scope.
 * The last two tests form a pair: one writes a country code to the registry and starts this
 * executable again, the other runs in that child and hands the unit back through the exit code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "../common/ChildProcess.h"
#include "../common/LocaleOverride.h"
#include "ScanSettings.h"

namespace
{
TEST(Units, FormatTableRows)
{
    struct Row
    {
        uint32_t unit;
        const char* format;
        uint32_t limit;
    };
    const Row rows[] = {{1, "%.2f", 5}, {2, "%.1f", 5}, {3, "%.2f", 5},
                        {4, "%.1f", 4}, {5, "%.0f", 6}, {6, "%.0f", 4}};
    for (const Row& r : rows)
    {
        const UnitFormat* f = FindUnitFormat(r.unit);
        ASSERT_NE(f, nullptr) << r.unit;
        EXPECT_STREQ(f->format, r.format) << r.unit;
        EXPECT_EQ(f->textLimit, r.limit) << r.unit;
    }
    // The table covers 1 to 6; the numbers just outside at both ends must give null, not a
    // neighbouring row.
    EXPECT_EQ(FindUnitFormat(0), nullptr);
    EXPECT_EQ(FindUnitFormat(7), nullptr);
}

struct LengthCase
{
    uint32_t unit;
    double expected;
    const char* dotText;
    const char* commaText;
};

// 1200 device units = one inch in every unit (pixel at 300 dpi).
const LengthCase kOneInch[] = {
    {unitInch, 1.0, "1.00", "1,00"}, {unitCm, 2.54, "2.54", "2,54"}, {unitMm, 25.4, "25.4", "25,4"},
    {unitPica, 6.0, "6.0", "6,0"},   {unitPoint, 72.0, "72", "72"},   {unitPixel, 300.0, "300", "300"},
};

TEST(Units, FromModelLengthIsAPlainProduct)
{
    for (const LengthCase& c : kOneInch)
        EXPECT_DOUBLE_EQ(FromModelLength(1200, c.unit, 300), c.expected) << c.unit;
    EXPECT_DOUBLE_EQ(FromModelLength(1, unitMm, 300), 25.4 / 1200); // no rounding
    EXPECT_DOUBLE_EQ(FromModelLength(1200, 99, 300), 0.0);
}

TEST(Units, ToModelLengthRoundsHalfUp)
{
    for (const LengthCase& c : kOneInch)
        EXPECT_EQ(ToModelLength(c.expected, c.unit, 300), 1200) << c.unit;
    // 0.1 mm is 0.1 * 1200 / 25.4 = 4.72 model units.
    EXPECT_EQ(ToModelLength(0.1, unitMm, 300), 5);   // 4.72 -> 5
    EXPECT_EQ(ToModelLength(0.05, unitMm, 300), 2);  // 2.36 -> 2
    EXPECT_EQ(ToModelLength(1.0, 0, 300), 0);        // unknown unit
    EXPECT_EQ(ToModelLength(1.0, unitPixel, 0), 0);  // no resolution to divide by
    // The product is far beyond an int, so the result must stop at INT_MAX.
    EXPECT_EQ(ToModelLength(1e300, unitInch, 300), INT_MAX);
}

TEST(Units, FormatUnitValueWithDecimalPoint)
{
    LocaleOverride point(LOCALE_SDECIMAL, ".");
    ASSERT_TRUE(point.applied());
    for (const LengthCase& c : kOneInch)
    {
        // The preset text makes a call that writes nothing visible; the unknown unit below relies
        // on the same trick.
        char text[32] = "unchanged";
        FormatUnitValue(text, sizeof(text), FromModelLength(1200, c.unit, 300), c.unit);
        EXPECT_STREQ(text, c.dotText) << c.unit;
    }
    char text[32] = "unchanged";
    FormatUnitValue(text, sizeof(text), 1.0, 42);
    EXPECT_STREQ(text, "unchanged");
}

TEST(Units, FormatUnitValueWithDecimalComma)
{
    LocaleOverride comma(LOCALE_SDECIMAL, ",");
    ASSERT_TRUE(comma.applied());
    for (const LengthCase& c : kOneInch)
    {
        char text[32] = {};
        FormatUnitValue(text, sizeof(text), FromModelLength(1200, c.unit, 300), c.unit);
        EXPECT_STREQ(text, c.commaText) << c.unit;
    }
}

TEST(Units, FormatUnitValueCutsToTheBuffer)
{
    LocaleOverride point(LOCALE_SDECIMAL, ".");
    // Room for three digits and the terminator, so 123456 is cut to "123".
    char text[4];
    FormatUnitValue(text, sizeof(text), 123456.0, unitPixel);
    EXPECT_STREQ(text, "123");
}

TEST(Units, FormatTextIsBounded)
{
    // "12345" and its terminator fill this buffer exactly; one character more must return false
    // and still leave terminated text.
    char text[6];
    EXPECT_TRUE(FormatText(text, sizeof(text), "%d", 12345));
    EXPECT_STREQ(text, "12345");
    EXPECT_FALSE(FormatText(text, sizeof(text), "%s", "too long text"));
    EXPECT_STREQ(text, "too l");
}

// Run in a child process: it reports the unit of a new record as its exit code.
TEST(Units, DISABLED_ChildReportsRecordUnit)
{
    const ScanSettings settings;
    // ExitProcess does not return to gtest, so buffered output is flushed by hand first.
    fflush(stdout);
    // The offset of 100 keeps a unit apart from gtest's own exit codes 0 and 1.
    ExitProcess(100 + settings.units);
}

TEST(Units, RecordUnitFollowsTheLocaleCountry)
{
    struct Case
    {
        const char* country;
        uint32_t units;
    };
    const Case cases[] = {{"49", unitMm}, {"1", unitInch}, {"55", unitInch}, {"599", unitInch}, {"44", unitMm}};
    for (const Case& c : cases)
    {
        // The locale's country code is read from the registry when a process starts.
        RegistryStringOverride country("Control Panel\\International", "iCountry", c.country);
        ASSERT_TRUE(country.applied());
        // The override is still in scope while the child runs. The filter also stops the child
        // from running this test and starting children of its own.
        const int code = RunSelf("--gtest_also_run_disabled_tests "
                                 "--gtest_filter=Units.DISABLED_ChildReportsRecordUnit");
        EXPECT_EQ(code, static_cast<int>(100 + c.units)) << c.country;
    }
}
} // namespace
