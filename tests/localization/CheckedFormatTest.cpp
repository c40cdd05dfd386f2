/*
 * Exercises a printf-style formatter that checks a format against the types of its arguments
 * before using it. An accepted format prints as the C runtime would; a refused one returns false,
 * logs a line and is copied out literally. In both cases the output is cut to the buffer and
 * terminated. Tables cover chosen formats and sizes, and a sweep of generated formats compares
 * accepted ones with snprintf.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../common/LogCapture.h"
#include "CheckedFormat.h"

namespace
{
struct Case
{
    const char* format;
    std::vector<FormatArg> args;
    const char* expected; // null: the format is refused and shown as it stands
};

// Returns the output and hands back the formatter's verdict separately. Results have to stay below
// 256 characters, or they would be cut before the comparison.
std::string FormatCase(const char* format, const std::vector<FormatArg>& args, bool* formatted)
{
    char out[256];
    // Leaves no zero in the buffer, so the end of the string has to come from the formatter.
    std::memset(out, 'x', sizeof(out));
    *formatted = FormatCheckedArgs(out, sizeof(out), format, args.data(), args.size());
    return out;
}

TEST(CheckedFormat, FormatsTextsWhoseConversionsTakeTheirArguments)
{
    // Some rows show conversion rules: 65537 as a short wraps to 1, "%10.3s" takes three
    // characters and pads them to ten, and a null text prints as nothing.
    const Case cases[] = {
        {"Scanning page %d...", {5}, "Scanning page 5..."},
        {"%u items", {4294967295u}, "4294967295 items"},
        {"%d", {-12}, "-12"},
        {"%x %08X %o", {255, 255, 8}, "ff 000000FF 10"},
        {"[%5d|%-5d|%+d]", {3, 4, 5}, "[    3|4    |+5]"},
        {"%s %.02f", {"Mean :", 12.3456}, "Mean : 12.35"},
        {"%g", {1.5}, "1.5"},
        {"%d%%", {50}, "50%"},
        {"100%%", {}, "100%"},
        {"%%d", {}, "%d"},
        {"Document Size: %s (%s x %s %s)", {"A4", "8.27", "11.69", "Inch"}, "Document Size: A4 (8.27 x 11.69 Inch)"},
        {"%ld and %lld", {7L, 1LL << 40}, "7 and 1099511627776"},
        {"%lu", {4000000000ul}, "4000000000"},
        {"%hd", {65537}, "1"},
        {"%c%c", {'O', 'K'}, "OK"},
        {"%10.3s|", {"abcdef"}, "       abc|"},
        {"%s", {static_cast<const char*>(nullptr)}, ""},
        {"Version %s", {"2.0.0.1"}, "Version 2.0.0.1"},
        {"no conversion", {}, "no conversion"},
        {"", {}, ""},
    };
    for (const Case& c : cases)
    {
        bool formatted = false;
        EXPECT_EQ(FormatCase(c.format, c.args, &formatted), c.expected) << c.format;
        EXPECT_TRUE(formatted) << c.format;
    }
}

TEST(CheckedFormat, ShowsHostileOrMismatchedFormatsLiterally)
{
    // Forty repeated flags are harmless to the meaning but make the conversion too long to be
    // accepted.
    const std::string manyFlags = "%" + std::string(40, '-') + "d";
    // Besides wrong types, a wrong number of arguments is refused in either direction. So are
    // widths taken from arguments, numbered arguments, wide texts, and "%513d", one more than the
    // largest width that passes.
    const Case cases[] = {
        {"%n", {1}, nullptr},
        {"count%d%n", {1, 2}, nullptr},
        {"%hn", {1}, nullptr},
        {"%s", {5}, nullptr},        // a number where a text is read
        {"%d", {"text"}, nullptr},   // a text where a number is read
        {"%f", {1}, nullptr},        // an integer where a double is read
        {"%d", {1.5}, nullptr},
        {"%d %d", {1}, nullptr},     // fewer arguments than conversions
        {"%d", {1, 2}, nullptr},     // more arguments than conversions
        {"no conversion", {1}, nullptr},
        {"%*d", {5, 1}, nullptr},
        {"%.*f", {2, 1.5}, nullptr},
        {"%1$d", {1}, nullptr},
        {"%2$s %1$s", {"a", "b"}, nullptr},
        {"%p", {1}, nullptr},
        {"%", {}, nullptr},
        {"50 %", {}, nullptr},
        {"%ls", {"x"}, nullptr},
        {"%S", {"x"}, nullptr},
        {"%C", {65}, nullptr},
        {"%Lf", {1.0}, nullptr},
        {"%hf", {1.0}, nullptr},
        {"%zd", {1}, nullptr},
        {"%jd", {1}, nullptr},
        {"%I64d", {1}, nullptr},
        {"%q", {1}, nullptr},
        {"% %", {}, nullptr},
        {"%99999d", {1}, nullptr},
        {"%.2147483648f", {1.0}, nullptr},
        {"%513d", {1}, nullptr},
        {manyFlags.c_str(), {1}, nullptr},
        {"%s%s%s%s%s%s%s%s", {}, nullptr},
    };
    for (const Case& c : cases)
    {
        // Created anew for each row, so the count of 1 below belongs to this format alone.
        LogCapture log;
        bool formatted = true;
        EXPECT_EQ(FormatCase(c.format, c.args, &formatted), c.format) << c.format;
        EXPECT_FALSE(formatted) << c.format;
        EXPECT_EQ(log.Count("FormatChecked: format <"), 1u) << c.format;
    }
}

TEST(CheckedFormat, LargestAllowedFieldStillFormats)
{
    char out[1024];
    EXPECT_TRUE(FormatChecked(out, sizeof(out), "%512d", 7));
    // 511 spaces and the digit, which stands at index 511.
    EXPECT_EQ(std::strlen(out), 512u);
    EXPECT_EQ(out[511], '7');
}

TEST(CheckedFormat, NeverWritesPastTheBufferAndAlwaysTerminates)
{
    const std::string longText(1000, 'a');
    const std::string longFormat = std::string(300, 'b') + "%n";
    struct Write
    {
        const char* format;
        std::vector<FormatArg> args;
        size_t size;
        std::string expected;
    };
    // The size includes the terminator: in 6 bytes "ab%dcd" with 123456 leaves room for five
    // characters, "ab123". A size of 1 leaves just the empty string.
    const Write writes[] = {
        {"%s", {longText.c_str()}, 16, std::string(15, 'a')},
        {"ab%dcd", {123456}, 6, "ab123"},
        {"%d", {123456}, 4, "123"},
        {"%.3f", {3.14159}, 3, "3."},
        {"%s%s", {"abc", "def"}, 5, "abcd"},
        {longFormat.c_str(), {1}, 256, std::string(255, 'b')}, // refused, and the literal cut too
        {"x", {}, 1, ""},
    };
    for (const Write& w : writes)
    {
        char buffer[300];
        std::memset(buffer, '#', sizeof(buffer));
        FormatCheckedArgs(buffer, w.size, w.format, w.args.data(), w.args.size());
        EXPECT_EQ(std::string(buffer), w.expected) << w.format << " in " << w.size;
        // Starts at the first byte beyond the announced size. The real buffer is larger, so an
        // overrun is seen here instead of damaging other memory.
        for (size_t i = w.size; i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], '#') << w.format << ": byte " << i << " written";
    }
}

TEST(CheckedFormat, NullFormatAndNullBuffer)
{
    char out[8] = "old";
    EXPECT_FALSE(FormatChecked(out, sizeof(out), nullptr, 1));
    // A null format has no literal to show, so the old text is replaced by an empty one.
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(FormatChecked(nullptr, 8, "%d", 1));
    out[0] = 'k';
    // With a size of 0 there is no room even for a terminator, so the buffer must stay untouched,
    // as the marker shows.
    EXPECT_FALSE(FormatChecked(out, 0, "%d", 1));
    EXPECT_EQ(out[0], 'k');
}

TEST(CheckedFormat, CompatibilityCheckAlone)
{
    const FormatArg number[] = {FormatArg(1u)};
    EXPECT_TRUE(IsFormatCompatible("Error %u", number, 1));
    EXPECT_FALSE(IsFormatCompatible("Error %s", number, 1));
    EXPECT_FALSE(IsFormatCompatible(nullptr, number, 1));
    // A null argument array is accepted only together with a count of 0, as in the last check.
    EXPECT_FALSE(IsFormatCompatible("%d", nullptr, 1));
    EXPECT_TRUE(IsFormatCompatible("plain", nullptr, 0));
}
} // namespace

namespace
{
TEST(CheckedFormat, LeadingUseLetsATextLeaveArgumentsOut)
{
    struct Leading
    {
        const char* format;
        const char* expected; // null: refused
    };
    // Leading use lets conversions take the first arguments and ignore the rest, so a translated
    // text may drop the number. The types still have to match, and asking for more than was passed
    // is still refused.
    const Leading cases[] = {
        {"Preparing...", "Preparing..."},
        {"100%% done", "100% done"},
        {"Error %u", "Error 4000000000"},
        {"Error %x, again %u", nullptr}, // takes a second value that is not there
        {"%s", nullptr},
        {"%n", nullptr},
        {"%f", nullptr},
    };
    for (const Leading& c : cases)
    {
        char out[64];
        const bool formatted = FormatCheckedLeading(out, sizeof(out), c.format, 4000000000u);
        EXPECT_EQ(formatted, c.expected != nullptr) << c.format;
        EXPECT_STREQ(out, c.expected != nullptr ? c.expected : c.format);
    }
    char out[64];
    EXPECT_FALSE(FormatChecked(out, sizeof(out), "Preparing...", 1u)) << "every argument is required by default";
}
} // namespace

namespace
{
// Formats made of random pieces: whatever the checker accepts must come out exactly as the
// C runtime prints it with arguments of the accepted types, and nothing may reach past the
// buffer.
TEST(CheckedFormat, RandomFormatsAgreeWithTheRuntimeOrAreRefused)
{
    const char* const pieces[] = {"%", "d", "s", "f", "n", "*", "$", "l", "h", ".", "1", "9", "0", "-", "+", " ",
                                  "#", "x", "u", "c", "p", "%%", "ab", "L", "z", "g", "e", "S", "%d", "%s", "%f"};
    const int count = static_cast<int>(sizeof(pieces) / sizeof(pieces[0]));
    // An accepted format must take these from the front in order: an integer, a text, a double.
    // "%s" alone is refused because the first argument is a number.
    const FormatArg args[] = {FormatArg(-42), FormatArg("text"), FormatArg(2.5)};
    // A fixed seed gives the same formats in each run, so a failure can be repeated.
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // cycle.
        return (seed >> 16) & 0x7FFF;
    };
    int accepted = 0;
    for (int round = 0; round < 20000; ++round)
    {
        std::string format;
        const int length = 1 + static_cast<int>(next() % 8);
        for (int i = 0; i < length; ++i)
            format += pieces[next() % count];
        char region[96];
        std::memset(region, '#', sizeof(region));
        // The output sits between guard bytes: 16 in front and, with a size of at most 48, at
        // least 32 behind.
        char* out = region + 16;
        const size_t size = 1 + next() % 48;
        const bool formatted = FormatCheckedArgs(out, size, format.c_str(), args, 3, ArgumentUse::Leading);
        for (size_t i = 0; i < 16; ++i)
            ASSERT_EQ(region[i], '#') << format;
        for (size_t i = 16 + size; i < sizeof(region); ++i)
            ASSERT_EQ(region[i], '#') << format << " in " << size;
        ASSERT_LT(std::strlen(out), size) << format;
        if (!formatted)
        {
            EXPECT_EQ(std::string(out), format.substr(0, size - 1)) << "refused formats stand as they are";
            continue;
        }
        // Counted before the "ll" formats are skipped, so the total covers formats that are
        // accepted but not compared.
        ++accepted;
        // The runtime reads a long long for "ll" where the reference call passes an int.
        if (format.find("ll") != std::string::npos)
            continue;
        // May itself cut a wide field, which does no harm as at most 47 characters are compared.
        // Arguments the format does not use are ignored by snprintf.
        char reference[512];
        std::snprintf(reference, sizeof(reference), format.c_str(), -42, "text", 2.5);
        EXPECT_EQ(std::string(out), std::string(reference).substr(0, size - 1)) << format;
    }
    // Without this, a checker that refused everything would pass the sweep.
    EXPECT_GT(accepted, 100) << "the sweep reaches formats that pass";
}
} // namespace
