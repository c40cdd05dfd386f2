/*
 * Compares texts read through the section cache with those the Windows profile function gives for
 * the same scratch file. A table of awkward files feeds two tests: one calls the cache directly,
 * the other goes through a storage. The remaining tests cover moving between files, oversized and
 * unreadable files, rewrites, nested batches and the text services built on top. Where a storage
 * or service supplies the reference answers, it does so before a batch is opened, or the cache
 * would be compared with itself. The tests share one scratch file name, so a batch must end before
 * the next case's content can be seen.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../common/LogCapture.h"
#include "IniSectionCache.h"
#include "LocalizationMngr.h"
#include "ResDataStorage.h"
#include "ScratchModule.h"

// Inside a lookup batch the storages answer from sections read once; every answer must be
// the one the profile function gives for the same file, so each file below is asked both
// ways, key by key and at several buffer sizes.
namespace
{
const char kFile[] = "cache.dat";

// Widens each byte by adding a zero byte, with no code page conversion, so the text passed in
// should be plain ASCII. With mark false the two leading bytes are left out and a reader has to
// recognize the encoding from the content alone.
std::string Utf16(const std::string& text, bool bigEndian, bool mark = true)
{
    std::string wide = !mark ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text)
    {
        // The zero byte comes first in big-endian order: 'k' becomes 00 6B there and 6B 00 in
        // little-endian order.
        wide += bigEndian ? '\0' : c;
        wide += bigEndian ? c : '\0';
    }
    return wide;
}

// Ends each line with CR LF, the last one too. Cases about other line ends or a missing final
// break therefore spell out their content by hand.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

struct Query
{
    std::string section;
    std::string key;
};

std::vector<Query> InSection(const char* section, const std::vector<std::string>& keys)
{
    std::vector<Query> queries;
    for (const std::string& key : keys)
        queries.push_back({section, key});
    return queries;
}

// One file content with the lookups to try on it. It holds no expected answers: the tests take
// them from the profile function at run time, so a new case needs only content and queries. The
// queries must not be empty, because TrickyFiles takes the first one's section for its extra
// lookups.
struct FileCase
{
    const char* what;
    std::string content;
    std::vector<Query> queries;
    // Sections whose keys are not all ASCII: read key by key from the file.
    std::vector<std::string> keyByKey = {};
};

std::vector<FileCase> TrickyFiles()
{
    std::string binary;
    // The same garbage on each run, so a failure can be repeated. The product alone would repeat
    // after 256 bytes; adding i / 13 shifts the pattern by one every 13 bytes. For example, i = 1
    // gives 7919 & 0xFF = 0xEF, and i = 13 gives 102948 & 0xFF = 0x24.
    for (int i = 0; i < 6000; ++i)
        binary += static_cast<char>((i * 7919 + i / 13) & 0xFF);
    // Lengths one apart, so that an error of one character at a length limit shows. In quotes a
    // value takes two characters more in the file: q509 takes 511 there, q510 takes 512 and q511
    // takes 513.
    const std::string v510(510, 'a'), v511(511, 'b'), v512(512, 'c');
    const std::string plainKeys[] = {"k", "K", "missing", "empty", "bare", "dup"};
    // Some literals are split, as in "\xFF" "es=3", because a hex escape takes in every hex digit
    // that follows it, and 'e' is one. Keep the split when editing such names. The fourth member
    // is given only for files with a section that the cache may hand back to the file; left out,
    // it is empty and plain ASCII keys must be answered from memory.
    std::vector<FileCase> files = {
        {"quotes",
         Lines({"[Q]", "double=\"x\"", "single='y'", "unmatched=\"open", "lone=\"", "pair=\"\"", "mixed='z\"",
                "spaced=\"  kept  \"", "one=\"a\"", "two=\"ab\"", "four=\"\"\"\"", "closing=x\"", "inner=a\"b\"c",
                "lonesingle='", "quotedblank=\" \""}),
         InSection("Q", {"double", "single", "unmatched", "lone", "pair", "mixed", "spaced", "one", "two", "four",
                         "closing", "inner", "lonesingle", "quotedblank"})},
        {"blanks",
         Lines({"[B]", "  lead=v1", "trail  =v2", "\tvalue=  \t v3 \t ", "zchar=\x1av4\x1a", "empty =   ", "inner=a  b",
                "vt=\x0bv5\x0c"}),
         InSection("B", {"lead", "trail", "value", "zchar", "empty", "inner", "vt", "  lead", "trail  "})},
        {"duplicates",
         Lines({"[D]", "dup=1", "DUP=2", "Dup=3", "bare", "bare=later", "empty=", "empty=later", "[d]", "dup=second",
                "only=second section", "[D]", "third=x"}),
         InSection("D", {"dup", "DUP", "bare", "empty", "only", "third"})},
        {"comments",
         Lines({"[C]", ";c=1", "  ;d=2", "#e=3", "x=1 ;inline", "y=2 # inline", "; plain comment", "z=3"}),
         InSection("C", {";c", ";d", "#e", "x", "y", "z", "; plain comment"})},
        {"long values",
         Lines({"[L]", "v510=" + v510, "v511=" + v511, "v512=" + v512, "v600=" + std::string(600, 'd'),
                "q509=\"" + std::string(509, 'e') + "\"", "q510=\"" + v510 + "\"", "q511=\"" + v511 + "\"",
                "q600=\"" + std::string(600, 'f') + "\"", "line=" + std::string(70000, 'g'),
                std::string(3000, 'h') + "=long key", "after=fine"}),
         InSection("L", {"v510", "v511", "v512", "v600", "q509", "q510", "q511", "q600", "line", std::string(3000, 'h'),
                         "after"})},
        {"missing and empty",
         Lines({"[M]", "empty=", "bare", "=no name", "k=v", "[Empty section]"}),
         {{"M", "empty"}, {"M", "bare"}, {"M", "missing"}, {"M", "k"}, {"Empty section", "k"}, {"No section", "k"}}},
        {"odd section names",
         Lines({"[ Spaced ]", "k=spaced", "[A]]", "k=a", "[Brackets[x]", "k=brackets", "[]", "k=unnamed",
                "[sec;tion]", "k=semicolon", "[S=1]", "k=equals", "[Open", "k=open", "[\xC4rger]", "k=umlaut",
                "[Tail] trailing", "k=tail", "[Mixed Case]", "k=case"}),
         {{"Spaced", "k"}, {" Spaced ", "k"}, {"A]", "k"}, {"A", "k"}, {"Brackets[x", "k"}, {"sec;tion", "k"},
          {"S=1", "k"}, {"Open", "k"}, {"\xC4rger", "k"}, {"\xE4rger", "k"}, {"Tail", "k"}, {"mIXED cASE", "k"}}},
        {"no final line break", "[N]\r\nfirst=1\r\nlast=2", InSection("N", {"first", "last"})},
        {"other line ends", "[E]\nlf=1\n\rcr=2\rcrlf=3\r\n\r\nmixed=4\n\r\n", InSection("E", {"lf", "cr", "crlf", "mixed"})},
        {"values with equals", Lines({"[V]", "k=a=b", "j = = c", "w=x==y"}), InSection("V", {"k", "j", "w"})},
        {"case of non-ASCII keys",
         Lines({"[U]", "\xE4rger=1", "\xC4RGER=2", "\xFF" "es=3", "\x9F" "ES=4", "\x9C" "uvre=5", "\x8C" "UVRE=6",
                "stra\xDF" "e=7", "STRASSE=8", "\x9A" "koda=9", "\x8A" "KODA=10", "\xB5m=11", "\xE9t\xE9=12"}),
         InSection("U", {"\xC4RGER", "\xE4rger", "\x9F" "ES", "\xFF" "es", "\x8C" "UVRE", "\x9C" "uvre", "STRASSE",
                         "stra\xDF" "e", "\x8A" "KODA", "\xB5M", "\xC9T\xC9"}),
         {"U"}},
        {"binary garbage", binary + "\r\n[G]\r\nk=v\r\n" + binary + "\r\n[G2]\r\nk=w\r\n",
         {{"G", "k"}, {"G2", "k"}, {"G", "missing"}, {"G2", "missing"}},
         {"G"}},
        {"NUL inside names and values", std::string("[Z]\r\nab\0cd=1\r\nk=x\0y\r\n[Z\0W]\r\nk=2\r\n", 37),
         {{"Z", "ab"}, {"Z", "k"}, {"Z", "abcd"}}},
        {"UTF-16", Utf16(Lines({"[W]", "k=wide", "\"q\"='v'"}), false), InSection("W", {"k", "\"q\""})},
        {"UTF-16 big-endian", Utf16(Lines({"[W]", "k=big"}), true), InSection("W", {"k"})},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBF" + Lines({"[U8]", "k=\xC3\xA4rger", "x=\xE2\x82\xAC", "y=\xE2\x80\x94", "z=\xC4\x80",
                                 "[U8K]", "\xC3\xA4=1", "\xC4\x80=2", "k=3"}),
         {{"U8", "k"}, {"U8", "x"}, {"U8", "y"}, {"U8", "z"}, {"U8K", "\xE4"}, {"U8K", "A"}, {"U8K", "?"}, {"U8K", "k"}},
         {"U8K"}},
        {"empty file", "", InSection("S", {"k"})},
        {"UTF-16 without a mark", Utf16(Lines({"[W]", "k=wide"}), false, false), InSection("W", {"k"})},
        {"UTF-16 big-endian without a mark", Utf16(Lines({"[W]", "k=big"}), true, false), InSection("W", {"k"})},
        {"UTF-16 of odd length", Utf16(Lines({"[W]", "k=odd"}), false) + "x", InSection("W", {"k"}), {"W"}},
        {"UTF-16 with blanks and a second section", Utf16(Lines({"[W]", "  k =  v w  ", "[W]", "j=second"}), false),
         InSection("W", {"k", "j"})},
        {"ANSI code page texts",
         Lines({"[A]", "k=\xE4rger \xB5", "q=\"\xE9t\xE9\"", "e=\x80 \x8A\x9A", "h=\xFF"}),
         InSection("A", {"k", "q", "e", "h"})},
        {"one name in several sections",
         Lines({"[S]", "a=1", "[s]", "a=2", "b=2", "[ S ]", "b=3", "[S]", "c=4", "[T]", "a=t"}),
         {{"S", "a"}, {"S", "b"}, {"S", "c"}, {"s", "a"}, {"T", "a"}}},
        {"a section of other letters first", Lines({"[\xC4]", "k=1", "[S]", "k=2"}), {{"S", "k"}, {"\xC4", "k"}}},
        {"other blanks", Lines({"[O]", "nb=\xA0v\xA0", "fs=\x1cv\x1f", "nl=\x85v"}), InSection("O", {"nb", "fs", "nl"})},
        {"only CR line ends", "[R]\rk=1\rj=2\r[T]\rk=3", {{"R", "k"}, {"R", "j"}, {"T", "k"}}},
        {"headers with blanks and text after", Lines({"  [H]  ", "k=1", "\t[I] x ]", "k=2", "[J", "k=3"}),
         {{"H", "k"}, {"I] x", "k"}, {"J", "k"}, {"I", "k"}}},
    };
    // Adds seven lookups to each case, all in the section of its first query: one key that no file
    // has and the six plain ones. They show absent keys, and keys differing only in case, against
    // each kind of content, garbage and UTF-16 included.
    for (FileCase& file : files)
    {
        // The temporary Query holds its own copy of the section name before push_back runs, so the
        // name survives when the vector moves its elements to grow.
        file.queries.push_back({file.queries.front().section, "never there"});
        for (const std::string& key : plainKeys)
            file.queries.push_back({file.queries.front().section, key});
    }
    return files;
}

// No blank at either end and not a comment's name.
bool IsPlain(const std::string& name)
{
    // Only the two ends count: "Section 3" is plain, " Spaced " is not. 0x1A is treated as a blank
    // like the tab, while 0xA0 is not, so a name beginning with it would still count as plain.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\x0b' || c == '\x0c' || c == '\x1a'; };
    // The empty test has to come first, since front() and back() are undefined on an empty string.
    return !name.empty() && !blank(name.front()) && !blank(name.back()) && name.front() != ';';
}

bool IsAscii(const std::string& name)
{
    // Where char is signed, 0xE4 is -28 and would pass as less than 0x80; the cast makes it 228.
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Gives each test a folder without the scratch file, and the file's full path. A full path matters
// because the profile functions look for a bare file name in the Windows directory.
class IniSectionCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A run that was cut short may have left the file behind, so it is removed before the test
        // as well as after it.
        scratch::RemoveFile(kFile);
        m_path = scratch::PathOf(kFile);
    }
    void TearDown() override { scratch::RemoveFile(kFile); }

    // What the profile function copies, or the cache's -1 as "from the file".
    std::string FromFile(const Query& q, unsigned size) const
    {
        std::vector<char> buffer(size, '\x7F');
        // The default text is empty, so a missing key and an empty value both give length 0 and
        // cannot be told apart here. A value that does not fit is cut to size - 1 characters, and
        // that count is returned.
        const DWORD read = GetPrivateProfileStringA(q.section.c_str(), q.key.c_str(), "", buffer.data(), size, m_path.c_str());
        return std::string(buffer.data(), read);
    }

    std::string m_path;
};

TEST_F(IniSectionCacheTest, AnswersEveryKeyAsTheProfileFunctionDoes)
{
    // Size 2 leaves room for one character and the terminator. The small sizes check how cutting a
    // value combines with removing its quotes, which matters for values such as one="a" and
    // two="ab".
    const unsigned sizes[] = {kResDataValueLimit + 1, 2, 3, 4, 8};
    for (const FileCase& file : TrickyFiles())
    {
        scratch::WriteFile(kFile, file.content);
        // Opened after the file is written and closed at the end of the loop body. All cases use
        // the same path, so a batch that outlived its case would answer the next one from the old
        // content.
        CTextLookupBatch batch;
        for (const Query& q : file.queries)
        {
            for (unsigned size : sizes)
            {
                const std::string expected = FromFile(q, size);
                std::vector<char> buffer(size, '\x7F');
                // Returns the length without the terminator, or a negative number when the caller
                // has to read the key from the file. The reference comes straight from the profile
                // function, which the open batch does not affect.
                const int length = CIniSectionCache::GetString(m_path.c_str(), q.section.c_str(), q.key.c_str(),
                                                               buffer.data(), size);
                if (length < 0)
                {
                    // Plain names are answered from memory, not handed back to the file.
                    const bool keyByKey = std::find(file.keyByKey.begin(), file.keyByKey.end(), q.section) !=
                                          file.keyByKey.end();
                    // Being handed back is allowed only if the section or key is not plain, the
                    // key is not ASCII, or the case lists the section. For example, "  lead" may
                    // be handed back but "lead" may not. Without this check, a cache that refused
                    // everything would pass. The section name itself may be non-ASCII: "\xC4rger"
                    // still has to come from memory.
                    EXPECT_FALSE(IsPlain(q.section) && IsPlain(q.key) && IsAscii(q.key) && !keyByKey)
                        << file.what << ": [" << q.section << "] " << q.key.substr(0, 40) << ", buffer " << size;
                    continue;
                }
                // Builds the text from the returned length, not up to the first NUL, so a wrong
                // length fails even when the characters before it are right.
                EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(length)), expected)
                    << file.what << ": [" << q.section << "] " << q.key.substr(0, 40) << ", buffer " << size;
                // The buffer was filled with 0x7F, so a terminator that was not written shows up
                // here.
                EXPECT_EQ(buffer[static_cast<size_t>(length)], '\0') << file.what << ": " << q.key.substr(0, 40);
            }
        }
    }
}

TEST_F(IniSectionCacheTest, StoragesAnswerTheSameInsideAndOutsideABatch)
{
    for (const FileCase& file : TrickyFiles())
    {
        scratch::WriteFile(kFile, file.content);
        // One storage serves both passes, so the test also shows that a batch takes effect on a
        // storage created before it.
        CIniDataStorage storage(m_path.c_str());
        std::vector<std::string> texts;
        std::vector<bool> present;
        for (const Query& q : file.queries)
        {
            // The CString is a temporary; emplace_back copies its characters into a std::string
            // before it is destroyed.
            texts.emplace_back(storage.GetString(q.section.c_str(), q.key.c_str()).GetString());
            present.push_back(storage.KeyExists(q.section.c_str(), q.key.c_str()));
        }
        // Must stay below the first loop. Opened any earlier, both passes would use the cache and
        // agree even if it were wrong.
        CTextLookupBatch batch;
        for (size_t i = 0; i < file.queries.size(); ++i)
        {
            const Query& q = file.queries[i];
            EXPECT_EQ(std::string(storage.GetString(q.section.c_str(), q.key.c_str())), texts[i])
                << file.what << ": [" << q.section << "] " << q.key.substr(0, 40);
            EXPECT_EQ(storage.KeyExists(q.section.c_str(), q.key.c_str()), present[i])
                << file.what << ": [" << q.section << "] " << q.key.substr(0, 40);
        }
    }
}

TEST_F(IniSectionCacheTest, LookupsThatMoveBetweenFilesAndSectionsAnswerEachFromItsOwn)
{
    // Two files with the same section names and other texts, asked in turns across more
    // sections than a run of lookups keeps at hand, under several spellings of each name.
    const char kOther[] = "cache2.dat";
    std::string first, second;
    std::vector<Query> queries;
    // Builds 120 queries: 12 sections, two spellings of each name and five keys. "shared" is in
    // the first file only and "only" in the second only, so an answer from the wrong file shows as
    // text where nothing is expected, or the other way round.
    for (int i = 0; i < 12; ++i)
    {
        const std::string section = "Section " + std::to_string(i);
        first += "[" + section + "]\r\nk=first " + std::to_string(i) + "\r\nshared=1\r\n";
        second += "[" + section + "]\r\nk=second " + std::to_string(i) + "\r\nonly=2\r\n";
        std::string upper = section;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(std::toupper(c)); });
        for (const std::string& name : {section, upper})
            for (const char* key : {"k", "K", "shared", "only", "missing"})
                queries.push_back({name, key});
    }
    scratch::WriteFile(kFile, first);
    scratch::WriteFile(kOther, second);
    const std::string otherPath = scratch::PathOf(kOther);
    std::vector<std::string> fromFirst, fromSecond;
    for (const Query& q : queries)
    {
        // The reference texts of both files are collected before the batch, straight from the
        // profile function.
        fromFirst.push_back(FromFile(q, kResDataValueLimit + 1));
        std::vector<char> buffer(kResDataValueLimit + 1, '\0');
        const DWORD read = GetPrivateProfileStringA(q.section.c_str(), q.key.c_str(), "", buffer.data(),
                                                    kResDataValueLimit + 1, otherPath.c_str());
        fromSecond.emplace_back(buffer.data(), read);
    }
    CTextLookupBatch batch;
    for (int round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < queries.size(); ++i)
        {
            // Each query to one file, then the same and the query before it to the other.
            const size_t j = (i * 7 + round) % queries.size();
            // Since 7 and 120 have no common factor, j reaches each query once per round, in jumps
            // across the sections. In round 0, i = 5 asks query 35 in Section 3 and then query 5
            // in Section 0, each of them in both files.
            for (const size_t n : {j, i})
            {
                const Query& q = queries[n];
                char buffer[kResDataValueLimit + 1];
                const int a = CIniSectionCache::GetString(m_path.c_str(), q.section.c_str(), q.key.c_str(), buffer,
                                                          sizeof(buffer));
                // Stops the test on a negative length, which the cast to size_t below would turn
                // into an enormous one.
                ASSERT_GE(a, 0) << q.section << " " << q.key;
                EXPECT_EQ(std::string(buffer, static_cast<size_t>(a)), fromFirst[n]) << q.section << " " << q.key;
                const int b = CIniSectionCache::GetString(otherPath.c_str(), q.section.c_str(), q.key.c_str(),
                                                          buffer, sizeof(buffer));
                ASSERT_GE(b, 0) << q.section << " " << q.key;
                EXPECT_EQ(std::string(buffer, static_cast<size_t>(b)), fromSecond[n]) << q.section << " " << q.key;
            }
        }
        // A write to one section between the rounds: both files are answered afresh.
        CIniDataStorage storage(otherPath.c_str());
        // The batch is still open and holds this section, so the write has to make the cache drop
        // it. If it did not, round 1 would still read "2" from the second file.
        ASSERT_TRUE(storage.WriteString("Section 3", "only", "rewritten"));
        // Brings the expected texts in line with the write. Two entries change, one for each
        // spelling of the section name; those for the first file stay as they are, since that file
        // was not written.
        for (size_t n = 0; n < queries.size(); ++n)
            if (queries[n].key == "only" && _stricmp(queries[n].section.c_str(), "Section 3") == 0)
                fromSecond[n] = "rewritten";
    }
    // TearDown removes only the first file, so the second is removed here.
    scratch::RemoveFile(kOther);
}

TEST_F(IniSectionCacheTest, AHugeSectionIsReadKeyByKey)
{
    // Some five million characters in one section: more than the cache holds.
    std::string content = "[H]\r\n";
    // These lines add up to 5,088,890 bytes: 46 for each line without its number, and 488,890
    // digits in all.
    for (int i = 0; i < 100000; ++i)
        content += "key" + std::to_string(i) + "=" + std::string(40, 'v') + "\r\n";
    // "last" stands behind all the other keys, so it is found only if the read does not stop part
    // of the way through the section. [Small] shows that a section behind the huge one can still
    // be cached.
    content += "last=end\r\n[Small]\r\nk=v\r\n";
    scratch::WriteFile(kFile, content);
    LogCapture log;
    CTextLookupBatch batch;
    CIniDataStorage storage(m_path.c_str());
    // The storage gives the text although the cache cannot hold the section, because it falls back
    // to reading that key from the file.
    EXPECT_EQ(std::string(storage.GetString("H", "last")), "end");
    EXPECT_EQ(std::string(storage.GetString("H", "key99999")), std::string(40, 'v'));
    EXPECT_EQ(std::string(storage.GetString("Small", "k")), "v");
    EXPECT_EQ(log.Count("CIniSectionCache::ReadSection: a section of more than"), 1u)
        << "logged once for the section, not at every key";
    char buffer[16] = {};
    // Asked directly, the cache shows where the answers came from: 1 is the length of "v" held in
    // memory, while -1 hands the key of the huge section back to the file.
    EXPECT_EQ(CIniSectionCache::GetString(m_path.c_str(), "Small", "k", buffer, sizeof(buffer)), 1);
    EXPECT_EQ(CIniSectionCache::GetString(m_path.c_str(), "H", "last", buffer, sizeof(buffer)), -1);
}

TEST_F(IniSectionCacheTest, AnUnreadableFileReadsEmptyBothWays)
{
    scratch::WriteFile(kFile, "[S]\r\nk=v\r\n");
    // Held open without sharing, the file cannot be opened by the profile functions.
    HANDLE locked = CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // Without the lock the file would read normally and the test would no longer be about an
    // unreadable one, so it stops here.
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    const std::string direct = FromFile({"S", "k"}, kResDataValueLimit + 1);
    {
        CTextLookupBatch batch;
        CIniDataStorage storage(m_path.c_str());
        EXPECT_EQ(std::string(storage.GetString("S", "k")), direct);
        EXPECT_FALSE(storage.KeyExists("S", "k"));
    }
    // The handle shares nothing, so the file could not be deleted in TearDown while it is open.
    CloseHandle(locked);
    // A folder in the file's place.
    const std::string folder = scratch::PathOf("folder.dat");
    CreateDirectoryA(folder.c_str(), nullptr);
    {
        CTextLookupBatch batch;
        CIniDataStorage storage(folder.c_str());
        EXPECT_TRUE(std::string(storage.GetString("S", "k")).empty());
    }
    // TearDown knows only the scratch file, so the folder has to be removed here.
    RemoveDirectoryA(folder.c_str());
}

TEST_F(IniSectionCacheTest, ARewriteIsSeenByTheNextBatchAndOutsideAny)
{
    scratch::WriteFile(kFile, "[S]\r\nk=first\r\n");
    CIniDataStorage storage(m_path.c_str());
    {
        CTextLookupBatch batch;
        // The first lookup makes the batch read the section. The rewrite must come after it, or
        // the batch would simply read the new content.
        EXPECT_EQ(std::string(storage.GetString("S", "k")), "first");
        // Another program's rewrite during the batch: the batch keeps what it read.
        scratch::WriteFile(kFile, "[S]\r\nk=second\r\nj=new\r\n");
        EXPECT_EQ(std::string(storage.GetString("S", "k")), "first");
        // The new key is in the file by now, but the batch answers for absent keys from its
        // earlier read as well.
        EXPECT_FALSE(storage.KeyExists("S", "j"));
    }
    EXPECT_EQ(std::string(storage.GetString("S", "k")), "second") << "outside a batch the file is read";
    {
        CTextLookupBatch batch;
        EXPECT_EQ(std::string(storage.GetString("S", "k")), "second");
        EXPECT_TRUE(storage.KeyExists("S", "j"));
    }
    // Within milliseconds of the last read, with the same file time.
    scratch::WriteFile(kFile, "[S]\r\nk=third\r\n");
    CTextLookupBatch batch;
    EXPECT_EQ(std::string(storage.GetString("S", "k")), "third");
}

TEST_F(IniSectionCacheTest, ABatchReadsAPlainFileOnce)
{
    scratch::WriteFile(kFile, "[A]\r\nk=a\r\n[B]\r\nk=b\r\n[b]\r\nk=later\r\n");
    char buffer[16] = {};
    CTextLookupBatch batch;
    // This lookup has to succeed before the file is locked, since it is the one that reads the
    // file. The 1 is the length of "a".
    ASSERT_EQ(CIniSectionCache::GetString(m_path.c_str(), "A", "k", buffer, sizeof(buffer)), 1);
    // Locked after the first lookup: the other sections come from the batch's copy of the file.
    HANDLE locked = CreateFileA(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    // Section names match without regard to case and the first match wins, so "b" finds [B].
    // Taking the later [b] would give 5, the length of "later".
    EXPECT_EQ(CIniSectionCache::GetString(m_path.c_str(), "b", "k", buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "b");
    // A section that is not in the file gives 0, not -1: its absence is known from memory, and the
    // locked file is not asked.
    EXPECT_EQ(CIniSectionCache::GetString(m_path.c_str(), "C", "k", buffer, sizeof(buffer)), 0);
    CloseHandle(locked);
}

TEST_F(IniSectionCacheTest, BatchesNestAndTheOutermostEndsTheCache)
{
    scratch::WriteFile(kFile, "[S]\r\nk=first\r\n");
    CIniDataStorage storage(m_path.c_str());
    // Also fails if an earlier test in this process left a batch open.
    EXPECT_FALSE(CTextLookupBatch::IsActive());
    {
        CTextLookupBatch outer;
        EXPECT_EQ(std::string(storage.GetString("S", "k")), "first");
        {
            CTextLookupBatch inner;
            EXPECT_TRUE(CTextLookupBatch::IsActive());
            // Rewritten while both batches are open. If the end of the inner one dropped the
            // sections, the next lookup would read "second".
            scratch::WriteFile(kFile, "[S]\r\nk=second\r\n");
        }
        EXPECT_TRUE(CTextLookupBatch::IsActive());
        EXPECT_EQ(std::string(storage.GetString("S", "k")), "first") << "an inner batch leaves the outer's sections";
    }
    EXPECT_FALSE(CTextLookupBatch::IsActive());
    // Opened after the outermost batch has ended, so it starts with nothing held and reads the
    // file anew.
    CTextLookupBatch again;
    EXPECT_EQ(std::string(storage.GetString("S", "k")), "second");
}

TEST_F(IniSectionCacheTest, WritesOfTheModuleKeepTheBatchTrue)
{
    scratch::WriteFile(kFile, "[S]\r\nfull=kept\r\nempty=\r\n[T]\r\nk=t\r\n");
    CTextLookupBatch batch;
    CStringDataMngr texts;
    ASSERT_TRUE(texts.Open(m_path.c_str()));
    // A second storage on the same file, as the text service and a dialog may hold.
    CIniDataStorage other(m_path.c_str());
    // These two lookups put [S] into the batch before anything is written. Without them the later
    // reads would fetch fresh content and would not show that writes reach the cache.
    EXPECT_EQ(std::string(other.GetString("S", "empty")), "");
    EXPECT_FALSE(other.KeyExists("S", "added"));
    // AddIfMissing leaves a key that has a text and returns false. An empty value counts as
    // missing, so the next call writes and returns true.
    EXPECT_FALSE(texts.AddIfMissing("S", "full", "new"));
    EXPECT_TRUE(texts.AddIfMissing("S", "empty", "filled"));
    // Spelled "s", the section is still [S]. Reading drops the outer blanks and then one pair of
    // quotes, so the text comes back below as quoted.
    EXPECT_TRUE(texts.AddIfMissing("s", "added", "  \"quoted\"  "));
    // The blanks around the section name are not part of it: the write reaches the existing [T].
    EXPECT_TRUE(texts.WriteString(" T ", "k", "rewritten"));
    EXPECT_EQ(std::string(other.GetString("S", "full")), "kept");
    EXPECT_EQ(std::string(other.GetString("S", "empty")), "filled");
    EXPECT_EQ(std::string(other.GetString("S", "added")), "quoted");
    EXPECT_TRUE(other.KeyExists("S", "added"));
    EXPECT_EQ(std::string(other.GetString("T", "k")), "rewritten");
    // The section is not in the file yet, so this write has to create it, and the batch must not
    // go on taking it for absent.
    EXPECT_TRUE(texts.AddIfMissing("New section", "k", "v"));
    EXPECT_EQ(std::string(other.GetString("New section", "k")), "v");
    EXPECT_FALSE(texts.AddIfMissing("New section", "k", "again"));
}

TEST_F(IniSectionCacheTest, TheTextServiceAnswersABatchAsItDoesKeyByKey)
{
    // The shipped language data through the text service, variables included.
    scratch::CopyDataFile("LUMBRA.DAT", kFile);
    scratch::CopyDataFile("LUMBRA.VER", "cache.ver");
    CLocalizationMngr service;
    service.Load(m_path.c_str(), scratch::PathOf("cache.ver").c_str(), scratch::PathOf("cache.ver").c_str());
    std::vector<Query> queries;
    char names[32768] = {};
    GetPrivateProfileSectionNamesA(names, sizeof(names), m_path.c_str());
    // The names follow one another, each ended by a NUL, and an empty name ends the list. Adding
    // strlen + 1 steps over a name and its NUL: "A", "Bc" and the end lie at offsets 0, 2 and 5.
    for (const char* section = names; *section != '\0'; section += strlen(section) + 1)
    {
        std::vector<char> keys(32768, '\0');
        // With a null key the profile function returns the names of all keys in the section, as
        // the same kind of list.
        GetPrivateProfileStringA(section, nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), m_path.c_str());
        for (const char* key = keys.data(); *key != '\0'; key += strlen(key) + 1)
            queries.push_back({section, key});
    }
    // Guards against an empty pass: if the data file were absent or unreadable, the loops below
    // would have nothing to compare.
    ASSERT_GT(queries.size(), 300u);
    std::vector<std::string> texts;
    for (const Query& q : queries)
        texts.emplace_back(service.GetStringOrKey(q.section.c_str(), q.key.c_str(), false).GetString());
    CTextLookupBatch batch;
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_EQ(std::string(service.GetStringOrKey(queries[i].section.c_str(), queries[i].key.c_str(), false)),
                  texts[i])
            << "[" << queries[i].section << "] " << queries[i].key;
    scratch::RemoveFile("cache.ver");
}
} // namespace

namespace
{
TEST(TextsInQuotes, AOneCharacterTextInQuotesIsNotTakenForAMissingKey)
{
    // Read through a two-byte buffer, "a" in quotes comes back empty; the key is not missing.
    for (const bool inBatch : {false, true})
    {
        // Written anew for each pass, because AddIfMissing fills "none" and the second pass needs
        // it empty again.
        scratch::WriteFile(kFile, "[S]\r\ndouble=\"a\"\r\nsingle='b'\r\nnone=\"\"\r\n");
        CStringDataMngr texts;
        ASSERT_TRUE(texts.Open(scratch::PathOf(kFile).c_str()));
        // The pointer makes the batch optional within one scope. It is declared after texts, so
        // the batch ends first, and it is gone before the next pass rewrites the file.
        std::unique_ptr<CTextLookupBatch> batch(inBatch ? new CTextLookupBatch : nullptr);
        EXPECT_TRUE(texts.KeyExists("S", "double")) << inBatch;
        EXPECT_TRUE(texts.KeyExists("S", "single")) << inBatch;
        // Empty quotes hold no text, so this key does count as missing and AddIfMissing fills it
        // below.
        EXPECT_FALSE(texts.KeyExists("S", "none")) << inBatch;
        EXPECT_FALSE(texts.AddIfMissing("S", "double", "double")) << inBatch;
        EXPECT_FALSE(texts.AddIfMissing("S", "single", "single")) << inBatch;
        EXPECT_TRUE(texts.AddIfMissing("S", "none", "filled")) << inBatch;
        EXPECT_EQ(std::string(texts.GetString("S", "double")), "a") << inBatch;
        EXPECT_EQ(std::string(texts.GetString("S", "none")), "filled") << inBatch;
    }
    // This test does not use the fixture, so it cleans up by itself.
    scratch::RemoveFile(kFile);
}
} // namespace

namespace
{
TEST(EnumerationRegistration, ABatchWritesTheSameFileAsKeyByKey)
{
    // Some maps whole, some in part, some absent, one key present but empty.
    const std::string partial = "[Rotate]\r\n90 CW=Right\r\n180=\r\n[Unit]\r\ninch=Zoll\r\n[Paper]\r\n";
    const std::string path = scratch::PathOf(kFile);
    scratch::WriteFile(kFile, partial);
    CLocalizationMngr keyByKey;
    keyByKey.Load(path.c_str(), "", "");
    int count = 0;
    // Adding the registered maps one at a time, with no batch opened here, gives the reference
    // file.
    const EnumMap* const* maps = GetRegisteredEnumMaps(&count);
    for (int i = 0; i < count; ++i)
        keyByKey.AddVariableMap(maps[i]);
    keyByKey.Clear();
    const std::string expected = scratch::ReadFile(kFile);
    // If nothing had been added, two runs that did nothing would compare equal below.
    ASSERT_GT(expected.size(), partial.size());

    // Back to the same starting content. Otherwise the second run would find its keys present and
    // have nothing to write.
    scratch::WriteFile(kFile, partial);
    // RegisterEnumerationMaps takes no service as an argument and works on the shared one, so that
    // one has to be loaded with the file first.
    GetLocalizationMngr().Load(path.c_str(), "", "");
    RegisterEnumerationMaps();
    GetLocalizationMngr().Clear();
    // Compares whole files, so the order of sections and keys and the line ends have to match too,
    // not just the values.
    EXPECT_EQ(scratch::ReadFile(kFile), expected);
    scratch::RemoveFile(kFile);
}
} // namespace
