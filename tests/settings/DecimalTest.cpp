/*
 * Checks the conversion between a decimal point and another separator, first with the separator
 * given and then with the one from the user's locale. Writing replaces only the first point, while
 * reading back replaces every separator. Results are cut to the buffer size and stay terminated.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../common/LocaleOverride.h"
#include "ModuleGlobals.h"

namespace
{
struct Case
{
    const char* separator;
    const char* source;
    const char* expected;
};

TEST(Decimal, ToSeparatorReplacesTheFirstPointOnly)
{
    // An empty separator leaves "1.5" as it is and does not delete the point.
    const Case cases[] = {
        {",", "12.50", "12,50"}, {",", "1.2.3", "1,2.3"}, {",", "12", "12"},  {",", "", ""},
        {".", "12.50", "12.50"}, {"::", "1.5", "1::5"},   {"", "1.5", "1.5"}, {",", ".5", ",5"},
    };
    for (const Case& c : cases)
    {
        char text[32];
        DecimalToSeparator(text, c.source, sizeof(text), c.separator);
        EXPECT_STREQ(text, c.expected) << c.source << " with '" << c.separator << "'";
    }
}

TEST(Decimal, ToSeparatorInPlaceWithALongerSeparator)
{
    char text[16] = "3.25";
    // Source and target are the same buffer and the separator is one character longer than the
    // point, so "25" must be moved before it is overwritten.
    DecimalToSeparator(text, text, sizeof(text), "<>");
    EXPECT_STREQ(text, "3<>25");
}

TEST(Decimal, ToSeparatorCutsAndTerminates)
{
    // The full result would be "12::345". Three characters and the terminator fit, so even the
    // separator is cut in half.
    char text[4];
    DecimalToSeparator(text, "12.345", sizeof(text), "::");
    EXPECT_STREQ(text, "12:");
    // With room for one byte, only the terminator is written.
    char one[1] = {'x'};
    DecimalToSeparator(one, "1.5", sizeof(one), ",");
    EXPECT_EQ(one[0], '\0');
}

TEST(Decimal, FromSeparatorReplacesEveryOccurrence)
{
    // A separator of several characters counts as one unit: "1::5::6" becomes "1.5.6".
    const Case cases[] = {
        {",", "1,5", "1.5"}, {",", ",5", ".5"}, {",", "1,,5", "1..5"},   {",", "", ""},
        {".", "1.5", "1.5"}, {"::", "1::5::6", "1.5.6"}, {"", "1,5", "1,5"}, {",", "12", "12"},
    };
    for (const Case& c : cases)
    {
        char text[32];
        DecimalFromSeparator(text, c.source, sizeof(text), c.separator);
        EXPECT_STREQ(text, c.expected) << c.source << " with '" << c.separator << "'";
    }
}

TEST(Decimal, FromSeparatorStopsWhenFull)
{
    char text[3];
    DecimalFromSeparator(text, "1,2,3,4", sizeof(text), ",");
    EXPECT_STREQ(text, "1.");
}

TEST(Decimal, LocaleConversionsFollowTheUserLocale)
{
    {
        LocaleOverride comma(LOCALE_SDECIMAL, ",");
        // Without the override, the checks below would measure the machine's own locale, so the
        // test stops here.
        ASSERT_TRUE(comma.applied());
        char text[16];
        DecimalToLocale(text, "12.50", sizeof(text));
        EXPECT_STREQ(text, "12,50");
        DecimalFromLocale(text, "1,5", sizeof(text));
        EXPECT_STREQ(text, "1.5");
        char separator[5];
        GetDecimalSeparator(separator, sizeof(separator));
        EXPECT_STREQ(separator, ",");
    }
    {
        LocaleOverride point(LOCALE_SDECIMAL, ".");
        char text[16];
        DecimalToLocale(text, "12.50", sizeof(text));
        EXPECT_STREQ(text, "12.50");
        DecimalFromLocale(text, "12.50", sizeof(text));
        EXPECT_STREQ(text, "12.50");
    }
}
} // namespace
