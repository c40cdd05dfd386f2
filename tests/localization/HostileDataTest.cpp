/*
 * Feeds malformed language files, self-referring variables and unconvertible characters to the
 * text loading and formatting code. The checks mostly ask for bounds, not for a particular text:
 * results must stay within the stated limits, and exact values are expected only where the damage
 * leaves the wanted key readable. Each file test writes its scratch files, reads them through the
 * real classes and removes them at the end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CheckedFormat.h"
#include "LocalizationMngr.h"
#include "ResDataStorage.h"
#include "ScratchModule.h"

// Language data that a broken installation or a hostile hand may leave beside the module.
namespace
{
// Builds little-endian UTF-16 with its byte order mark by adding a zero high byte to each
// character, which suits the plain ASCII used here. The result contains NUL bytes, so it must be
// passed on with its length.
std::string Utf16(const std::string& text)
{
    std::string wide = "\xFF\xFE";
    for (char c : text)
    {
        wide += c;
        wide += '\0';
    }
    return wide;
}

TEST(HostileData, BrokenFilesReadBoundedTexts)
{
    const std::string huge(1 << 20, 'h');
    std::string binary;
    // 7919 is odd, so the low byte runs through all 256 values in each 256 steps: the garbage
    // includes NUL and line ends and is the same in each run.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919) & 0xFF);
    struct Case
    {
        const char* what;
        std::string content;
        const char* expected; // null: anything of at most the value limit
    };
    // The NUL case gives its length of 12 explicitly, because a string built from the bare literal
    // would end at the NUL.
    const Case cases[] = {
        {"a line of a mebibyte", "[S]\r\nk=" + huge + "\r\n", nullptr},
        {"a key of a mebibyte before", "[S]\r\n" + huge + "=x\r\nk=v\r\n", "v"},
        {"no line end", "[S]\r\nk=v", "v"},
        {"bare CR", "[S]\rk=v\r", nullptr},
        {"a NUL in the value", std::string("[S]\r\nk=a\0b\r\n", 12), nullptr},
        {"binary garbage", binary + "\r\n[S]\r\nk=v\r\n", nullptr},
        {"UTF-16 with a long value", Utf16("[S]\r\nk=" + std::string(2000, 'w') + "\r\n"), nullptr},
        {"an unclosed section", "[S\r\nk=v\r\n", nullptr},
        {"backslashes at the end", "[S]\r\nk=" + std::string(600, '\\') + "\r\n", nullptr},
    };
    for (const Case& c : cases)
    {
        scratch::WriteFile("hostile.dat", c.content);
        CStringDataMngr texts;
        // Opening has to succeed even for garbage; damage may only show in the texts.
        ASSERT_TRUE(texts.Open(scratch::PathOf("hostile.dat").c_str()));
        const CString text = texts.GetString("S", "k");
        EXPECT_LE(text.GetLength(), kResDataValueLimit) << c.what;
        if (c.expected != nullptr)
            EXPECT_STREQ(text.GetString(), c.expected) << c.what;
    }
    scratch::RemoveFile("hostile.dat");
}

TEST(HostileData, VariablesFromAGarbledFileStayBounded)
{
    // Variables made of delimiters, dollars, very long names and names of other variables.
    std::string variables = "[Version]\r\n";
    // An odd run of delimiters, followed by a variable that names itself and by b and c, which
    // name each other. Plain recursive expansion would not end.
    std::string dollars(500, '$');
    std::string longName(400, 'n');
    variables += "a=" + dollars + "\r\n";
    variables += longName + "=$" + longName + "$" + longName + "\r\n";
    variables += "b=$a$b$c$" + longName + "\r\n";
    variables += "c=\\n$b\\n$a\r\n";
    // Each variable names the next two, so full expansion grows like the Fibonacci numbers: v199
    // yields 2 end names, v198 yields 3, v197 yields 5. Only the limit keeps v0 small.
    for (int i = 0; i < 200; ++i)
        variables += "v" + std::to_string(i) + "=$v" + std::to_string(i + 1) + " $v" + std::to_string(i + 2) + "\r\n";
    scratch::WriteFile("garbled.ver", variables);
    scratch::WriteFile("garbled.dat", "[S]\r\nk=$b $c $v0 $" + longName + "\r\n");
    CLocalizationMngr service;
    service.Load(scratch::PathOf("garbled.dat").c_str(), scratch::PathOf("garbled.ver").c_str(),
                 scratch::PathOf("garbled.ver").c_str());
    const CString text = service.GetString("S", "k");
    EXPECT_GT(text.GetLength(), 0);
    EXPECT_LE(text.GetLength(), CLocalizationMngr::kExpandedTextLimit);
    const std::string huge = "$v0 " + std::string(100000, '$') + "$" + std::string(100000, 'x');
    EXPECT_LE(service.parseString(huge.c_str()).GetLength(), CLocalizationMngr::kExpandedTextLimit);
    service.Clear();
    scratch::RemoveFile("garbled.ver");
    scratch::RemoveFile("garbled.dat");
}

// The runtime may fail on a wide character it cannot convert; what it leaves must not show
// the bytes that stood in the caller's buffer.
TEST(HostileData, WideCharactersThatDoNotConvertAreNoText)
{
    // A lone surrogate, the first number past the Unicode range, and the extremes of a negative
    // and a very large value.
    for (int value : {0xD800, 0x110000, -1, 0x7FFFFFFF})
    {
        char out[32];
        // The filler does not occur in the format, so an 'x' in the result can only be a leftover
        // of the buffer.
        std::memset(out, 'x', sizeof(out));
        EXPECT_TRUE(FormatChecked(out, sizeof(out), "[%lc]", value)) << value;
        EXPECT_LT(std::strlen(out), sizeof(out)) << value;
        EXPECT_EQ(std::string(out).find('x'), std::string::npos) << value << ": " << out;
    }
}
} // namespace
