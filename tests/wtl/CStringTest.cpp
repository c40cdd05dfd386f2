/*
 * Exercises the CString class and the small CSimpleMap and CSimpleArray containers through their
 * public calls. CString copies share one buffer until one of them is written, and the tests see
 * this by comparing GetString() pointers, then check that the other copies keep their text.
 * Several tests pass a string's own text back to it, which only works if the result is built
 * before the old buffer is given up. Searching and editing run from tables of input and expected
 * result, and the loading test needs the string resources of wtl_test_res.h linked in.
 */
#include "CString.h"
#include "wtl_test_res.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CStringTest, CopiesShareOneBufferUntilOneIsWritten)
{
    CString original("settings");
    CString copy = original;
    // Compares addresses, not text: equal pointers mean that nothing was copied.
    EXPECT_EQ(copy.GetString(), original.GetString());

    copy.SetAt(0, 'S');
    EXPECT_NE(copy.GetString(), original.GetString());
    EXPECT_STREQ(original, "settings");
    EXPECT_STREQ(copy, "Settings");

    CString third = original;
    // Appending also changes the length, so it has to split off its own buffer just as SetAt does.
    third += "!";
    EXPECT_STREQ(original, "settings");
    EXPECT_STREQ(third, "settings!");

    CString upper = original;
    upper.MakeUpper();
    EXPECT_STREQ(original, "settings");
    EXPECT_STREQ(upper, "SETTINGS");
}

TEST(CStringTest, SharedBufferOutlivesTheStringThatMadeIt)
{
    CString survivor;
    {
        // The maker is destroyed at the end of this block, so the buffer must live on for as long
        // as one string still refers to it.
        CString maker("kept alive");
        survivor = maker;
    }
    EXPECT_STREQ(survivor, "kept alive");
    EXPECT_EQ(survivor.GetLength(), 10);
}

TEST(CStringTest, BufferIsNotSharedWhileLocked)
{
    CString text("abc");
    CString before = text;
    // Handing out a writable buffer counts as a write: the text has to part from `before` already
    // here, because later writes go through the bare pointer unseen.
    char* buffer = text.GetBuffer(16);
    EXPECT_NE(buffer, before.GetString()) << "writing must not reach the shared copy";
    // While the buffer is out a copy gets its own characters, otherwise the strcpy_s below would
    // change it too.
    CString during = text;
    EXPECT_NE(during.GetString(), text.GetString());
    // 17 is the 16 characters asked for plus the terminator.
    strcpy_s(buffer, 17, "longer text");
    // Without an argument the length is measured up to the terminator, here 11.
    text.ReleaseBuffer();
    EXPECT_STREQ(before, "abc");
    EXPECT_STREQ(during, "abc");
    EXPECT_STREQ(text, "longer text");
    EXPECT_EQ(text.GetLength(), 11);

    CString after = text;
    EXPECT_EQ(after.GetString(), text.GetString()) << "released buffers are shared again";
}

TEST(CStringTest, ReleaseBufferTakesExplicitLengthAndClipsToCapacity)
{
    CString text;
    char* buffer = text.GetBufferSetLength(5);
    // Copies five characters and no terminator, so the explicit length of 3 below decides where
    // the text ends.
    memcpy(buffer, "hello", 5);
    text.ReleaseBuffer(3);
    EXPECT_STREQ(text, "hel");

    CString clipped;
    clipped.GetBuffer(4);
    clipped.ReleaseBuffer(1000);
    EXPECT_LE(clipped.GetLength(), 1000);
    // The capacity may be more than the four characters asked for, so the exact length is left
    // open; what counts is a terminator at the end of it.
    EXPECT_EQ(clipped.GetString()[clipped.GetLength()], '\0');
}

TEST(CStringTest, ResourceNumberLoadsTheStringResource)
{
    // MAKEINTRESOURCEA packs the number into a pointer whose upper bits are zero, which is how the
    // constructor tells it from a real address.
    EXPECT_STREQ(CString(MAKEINTRESOURCEA(IDS_TEST_SHORT)), "Scan settings");

    CString longText(MAKEINTRESOURCEA(IDS_TEST_LONG));
    EXPECT_EQ(longText.GetLength(), 280) << "longer than any fixed first buffer";
    EXPECT_EQ(longText.Right(10), "0123456789");

    // Small numbers are never read as addresses: a missing string is just empty.
    for (UINT id : {1u, 0xFFFFu, static_cast<UINT>(IDS_TEST_MISSING)}) {
        CString missing(MAKEINTRESOURCEA(id));
        EXPECT_TRUE(missing.IsEmpty()) << id;
    }

    CString assigned("old");
    assigned = MAKEINTRESOURCEA(IDS_TEST_SHORT);
    EXPECT_STREQ(assigned, "Scan settings");

    CString loaded;
    EXPECT_TRUE(loaded.LoadString(IDS_TEST_SHORT));
    EXPECT_STREQ(loaded, "Scan settings");
    // A failed load also clears the text that the successful one left behind.
    EXPECT_FALSE(loaded.LoadString(IDS_TEST_MISSING));
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST(CStringTest, FormatMeasuresBeforeWriting)
{
    const std::string big(5000, 'x');
    CString text;
    ASSERT_TRUE(text.Format("[%s] %d", big.c_str(), 42));
    // The 5 are the opening bracket and the four characters "] 42" after the big text.
    EXPECT_EQ(text.GetLength(), 5000 + 5);
    EXPECT_EQ(text.Right(4), "] 42");

    text.Format("%5.2f|%-3s|%x", 3.14159, "a", 255);
    EXPECT_STREQ(text, " 3.14|a  |ff");

    // The arguments may be the string itself.
    CString self("ab");
    // Both arguments point into the buffer being replaced, so it must stay intact until the new
    // text is complete.
    self.Format("%s-%s", self.GetString(), self.GetString());
    EXPECT_STREQ(self, "ab-ab");

    CString appended("n=");
    appended.AppendFormat("%u", 7u);
    EXPECT_STREQ(appended, "n=7");

    CString failed("kept?");
    // A null format fails and empties the string instead of keeping the old text.
    EXPECT_FALSE(failed.FormatV(nullptr, va_list{}));
    EXPECT_TRUE(failed.IsEmpty());
}

struct SubstringCase {
    const char* what;
    CString (*take)(const CString&);
    const char* expected;
};

TEST(CStringTest, SubstringsClipOutOfRangeArguments)
{
    // Arguments are clipped before use. Mid(-3,2) moves its start to 0 and still takes two
    // characters, "ab"; Mid(4,99) is cut to the two that are left.
    const SubstringCase cases[] = {
        {"Left(3)", [](const CString& s) { return s.Left(3); }, "abc"},
        {"Left(99)", [](const CString& s) { return s.Left(99); }, "abcdef"},
        {"Left(-1)", [](const CString& s) { return s.Left(-1); }, ""},
        {"Mid(2)", [](const CString& s) { return s.Mid(2); }, "cdef"},
        {"Mid(2,2)", [](const CString& s) { return s.Mid(2, 2); }, "cd"},
        {"Mid(-3,2)", [](const CString& s) { return s.Mid(-3, 2); }, "ab"},
        {"Mid(4,99)", [](const CString& s) { return s.Mid(4, 99); }, "ef"},
        {"Mid(9)", [](const CString& s) { return s.Mid(9); }, ""},
        {"Right(2)", [](const CString& s) { return s.Right(2); }, "ef"},
        {"Right(99)", [](const CString& s) { return s.Right(99); }, "abcdef"},
        {"Right(0)", [](const CString& s) { return s.Right(0); }, ""},
    };
    const CString source("abcdef");
    for (const auto& c : cases)
        EXPECT_STREQ(c.take(source), c.expected) << c.what;
}

TEST(CStringTest, FindReportsFirstMatchOrMinusOne)
{
    const CString s("a.b.c");
    // The dots are at 1 and 3. A negative start counts as 0, and a start beyond the end finds
    // nothing, but an empty text is still found at 5, right at the end.
    struct {
        int found;
        int expected;
    } cases[] = {
        {s.Find('.'), 1},        {s.Find('.', 2), 3},     {s.Find('.', 4), -1}, {s.Find('.', -5), 1},
        {s.Find("b.c"), 2},      {s.Find("b.c", 3), -1},  {s.Find("z"), -1},    {s.Find("", 5), 5},
        {s.Find('a', 99), -1},   {s.ReverseFind('.'), 3}, {s.ReverseFind('z'), -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].found, cases[i].expected) << "case " << i;
}

TEST(CStringTest, ReplaceAndRemoveCountTheirChanges)
{
    // Inserted text is not searched again, so "aaa" makes three changes and not an endless run. An
    // empty search text changes nothing, and a null replacement deletes.
    struct {
        const char* source;
        const char* oldText;
        const char* newText;
        int count;
        const char* result;
    } cases[] = {
        {"a\\nb\\n", "\\n", "\r\n", 2, "a\r\nb\r\n"},
        {"aaa", "a", "aa", 3, "aaaaaa"},
        {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},
        {"abcabc", "bc", "", 2, "aa"},
        {"abc", "abc", nullptr, 1, ""},
    };
    for (const auto& c : cases) {
        CString s(c.source);
        // Shares the buffer with s, so an edit made in place would show up here.
        CString shared = s;
        EXPECT_EQ(s.Replace(c.oldText, c.newText), c.count) << c.source;
        EXPECT_STREQ(s, c.result) << c.source;
        EXPECT_STREQ(shared, c.source);
    }

    CString chars("1.000.000");
    EXPECT_EQ(chars.Replace('.', ','), 2);
    EXPECT_STREQ(chars, "1,000,000");
    EXPECT_EQ(chars.Remove(','), 2);
    EXPECT_STREQ(chars, "1000000");

    CString own("x-y");
    // The replacement is the string itself: the "-" in "x-y" becomes "x-y", giving "xx-yy".
    EXPECT_EQ(own.Replace("-", own.GetString()), 1);
    EXPECT_STREQ(own, "xx-yy");
}

TEST(CStringTest, TrimStripsTheChosenCharacters)
{
    // The argument is a set of characters, not a prefix: "+-" strips "-+" in either order. Each
    // trim changes the string and returns it by reference.
    struct {
        const char* source;
        CString& (*trim)(CString&);
        const char* result;
    } cases[] = {
        {" \t a b \r\n", [](CString& s) -> CString& { return s.Trim(); }, "a b"},
        {"  a  ", [](CString& s) -> CString& { return s.TrimLeft(); }, "a  "},
        {"  a  ", [](CString& s) -> CString& { return s.TrimRight(); }, "  a"},
        {"xxaxx", [](CString& s) -> CString& { return s.Trim('x'); }, "a"},
        {"-+a+-", [](CString& s) -> CString& { return s.TrimLeft("+-"); }, "a+-"},
        {"-+a+-", [](CString& s) -> CString& { return s.TrimRight("+-"); }, "-+a"},
        {"   ", [](CString& s) -> CString& { return s.Trim(); }, ""},
        {"", [](CString& s) -> CString& { return s.Trim(); }, ""},
    };
    for (const auto& c : cases) {
        CString s(c.source);
        EXPECT_STREQ(c.trim(s), c.result) << '"' << c.source << '"';
    }
}

TEST(CStringTest, ConcatenationHandlesItsOwnText)
{
    CString s("ab");
    s += s;
    EXPECT_STREQ(s, "abab");
    // The added text starts in the middle of the string's own buffer, so growing must not free it
    // before "ab" is copied.
    s += s.GetString() + 2;
    EXPECT_STREQ(s, "ababab");
    s += 'c';
    EXPECT_STREQ(s, "abababc");

    CString joined = "x" + CString("y") + 'z' + "w";
    EXPECT_STREQ(joined, "xyzw");
    EXPECT_STREQ('<' + CString(">"), "<>");
    EXPECT_STREQ(CString('-', 3), "---");

    CString grown;
    for (int i = 0; i < 1000; ++i)
        grown += "0123456789";
    EXPECT_EQ(grown.GetLength(), 10000);
    // The last "90123" would have to start at 9989, one before the search start, and the final 9
    // at 9999 has nothing after it.
    EXPECT_EQ(grown.Find("90123", 9990), -1);
    EXPECT_EQ(grown.Mid(9995), "56789");
}

TEST(CStringTest, ComparisonsAndEmptiness)
{
    CString a("Abc");
    EXPECT_TRUE(a == "Abc");
    EXPECT_TRUE("Abc" == a);
    EXPECT_TRUE(a != CString("abc"));
    EXPECT_EQ(a.CompareNoCase("aBC"), 0);
    EXPECT_LT(a.Compare("Abd"), 0);
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(CString(nullptr).IsEmpty());
    // Reading past the end gives a terminator rather than a stray character.
    EXPECT_EQ(a.GetAt(7), '\0');
    EXPECT_EQ(a[1], 'b');

    a.Empty();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_STREQ(a, "");
    CString lower("MiXeD");
    EXPECT_STREQ(lower.MakeLower(), "mixed");
}

TEST(CSimpleMapTest, KeepsPairsInOrderAndLooksUpTheFirst)
{
    CSimpleMap<HWND, int> map;
    // The handles are plain keys here and are never used as windows.
    const HWND a = reinterpret_cast<HWND>(0x10);
    const HWND b = reinterpret_cast<HWND>(0x20);
    map.Add(a, 1);
    map.Add(b, 2);
    map.Add(a, 3);
    EXPECT_EQ(map.GetSize(), 3);
    EXPECT_EQ(map.Lookup(a), 1);
    // A key that is missing yields 0, so Lookup alone cannot tell it from a stored 0.
    EXPECT_EQ(map.Lookup(reinterpret_cast<HWND>(0x30)), 0);
    EXPECT_EQ(map.FindVal(2), 1);
    EXPECT_EQ(map.GetKeyAt(2), a);

    map.SetAt(b, 20);
    EXPECT_EQ(map.Lookup(b), 20);
    EXPECT_TRUE(map.Remove(a));
    // Only the first pair of a was removed, so the later one with 3 now answers.
    EXPECT_EQ(map.Lookup(a), 3);
    EXPECT_FALSE(map.RemoveAt(5));
    map.RemoveAll();
    EXPECT_EQ(map.GetSize(), 0);
}

TEST(CSimpleArrayTest, AddFindRemove)
{
    CSimpleArray<CString> list;
    list.Add("one");
    list.Add("two");
    list.Add("one");
    EXPECT_EQ(list.Find("one"), 0);
    EXPECT_TRUE(list.Remove("one"));
    // The first "one" is gone and "two" has moved to the front, so the second "one" is at 1.
    EXPECT_EQ(list.Find("one"), 1);
    EXPECT_STREQ(list[0], "two");
    EXPECT_FALSE(list.RemoveAt(-1));
    // Index 2 equals the size, and setting there is refused rather than appending.
    EXPECT_FALSE(list.SetAtIndex(2, "x"));
    EXPECT_EQ(list.GetSize(), 2);
}

} // namespace
