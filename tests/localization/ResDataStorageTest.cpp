/*
 * Checks the classes that read and write INI files by section and key, down to the bytes left in
 * the file. A test writes "storage.dat" into the scratch folder, opens it through a storage,
 * string manager, loader or variable mapper, and compares the answers. Reads that cannot be served
 * give an empty string and refused writes give false, so callers need no check of their own for a
 * missing file, name or storage.
 */
#include <gtest/gtest.h>

#include <string>

#include "../common/LogCapture.h"
#include "ResDataStorage.h"
#include "ScratchModule.h"

namespace
{
class ResDataStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the path is prepared here. The test of the missing file depends on nothing being
        // left over from an earlier one.
        scratch::RemoveFile("storage.dat");
        m_path = scratch::PathOf("storage.dat");
    }
    void Write(const std::string& content) { scratch::WriteFile("storage.dat", content); }

    std::string m_path;
};

TEST_F(ResDataStorageTest, ReadsTextsWithLineBreaksAndALengthLimit)
{
    // Long enough to pass kResDataValueLimit, so the read must return just the leading part.
    const std::string longValue(600, 'v');
    Write("[Texts]\r\nplain=Scan\r\nbreak=one\\ntwo\\n\r\nlong=" + longValue +
          "\r\nempty=\r\nslash=a\\b\\\\n\r\nquoted=\"  kept  \"\r\n");
    CIniDataStorage storage(m_path.c_str());
    struct Case
    {
        const char* key;
        std::string expected;
    };
    // The backslash has no escape of its own. The file holds a\b\\n for "slash": \b stays as it
    // is, the first of the two backslashes stays too, and the second forms a line break with the
    // n. The outer quotation marks of "quoted" are dropped, which keeps the blanks inside them.
    const Case cases[] = {
        {"plain", "Scan"},
        {"break", "one\r\ntwo\r\n"},
        {"long", longValue.substr(0, kResDataValueLimit)},
        {"empty", ""},
        {"missing", ""},
        {"slash", "a\\b\\\r\n"},
        {"quoted", "  kept  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(storage.GetString("Texts", c.key)), c.expected) << c.key;
}

TEST_F(ResDataStorageTest, KeyExistsOnlyWithText)
{
    // An empty value counts as no key at all, the same as a missing key or section.
    Write("[S]\r\nfull=x\r\nempty=\r\n");
    CIniDataStorage storage(m_path.c_str());
    EXPECT_TRUE(storage.KeyExists("S", "full"));
    EXPECT_FALSE(storage.KeyExists("S", "empty"));
    EXPECT_FALSE(storage.KeyExists("S", "missing"));
    EXPECT_FALSE(storage.KeyExists("Other", "full"));
}

TEST_F(ResDataStorageTest, AddIfMissingWritesOverAnEmptyValueOnly)
{
    Write("[S]\r\nfull=kept\r\nempty=\r\n");
    CStringDataMngr texts;
    ASSERT_TRUE(texts.Open(m_path.c_str()));
    // The result tells whether something was written: false for "full", whose text stays, and true
    // for an empty value, a new key and a new section.
    EXPECT_FALSE(texts.AddIfMissing("S", "full", "new"));
    EXPECT_TRUE(texts.AddIfMissing("S", "empty", "filled"));
    EXPECT_TRUE(texts.AddIfMissing("S", "added", "added"));
    EXPECT_TRUE(texts.AddIfMissing("New section", "k", "v"));
    EXPECT_EQ(std::string(texts.GetString("S", "full")), "kept");
    EXPECT_EQ(std::string(texts.GetString("S", "empty")), "filled");
    EXPECT_EQ(std::string(texts.GetString("S", "added")), "added");
    EXPECT_EQ(std::string(texts.GetString("New section", "k")), "v");
}

TEST_F(ResDataStorageTest, MissingFileReadsEmptyAndIsCreatedByAWrite)
{
    CStringDataMngr texts;
    // Opening succeeds without a file, and reading does not need one; the first write creates it.
    ASSERT_TRUE(texts.Open(m_path.c_str()));
    EXPECT_TRUE(std::string(texts.GetString("S", "k")).empty());
    EXPECT_TRUE(texts.AddIfMissing("S", "k", "k"));
    EXPECT_NE(scratch::ReadFile("storage.dat").find("k=k"), std::string::npos);
}

TEST_F(ResDataStorageTest, NullNamesNeitherListNorDelete)
{
    Write("[S]\r\nk=v\r\n[T]\r\nj=w\r\n");
    const std::string before = scratch::ReadFile("storage.dat");
    CIniDataStorage storage(m_path.c_str());
    // The profile functions would hand back the section or key names for a null name.
    EXPECT_TRUE(std::string(storage.GetString(nullptr, "k")).empty());
    EXPECT_TRUE(std::string(storage.GetString("S", nullptr)).empty());
    EXPECT_FALSE(storage.KeyExists(nullptr, "k"));
    EXPECT_FALSE(storage.KeyExists("S", nullptr));
    // ... and delete a section or a key for a null key or value.
    EXPECT_FALSE(storage.WriteString("S", nullptr, "x"));
    EXPECT_FALSE(storage.WriteString("S", "k", nullptr));
    EXPECT_FALSE(storage.WriteString(nullptr, "k", "x"));
    // An empty key name is refused like a null one, for writing and for the existence check.
    EXPECT_FALSE(storage.WriteString("S", "", "x"));
    EXPECT_FALSE(storage.KeyExists("S", ""));
    EXPECT_EQ(scratch::ReadFile("storage.dat"), before);
}

TEST_F(ResDataStorageTest, PathTooLongIsRefusedNotCut)
{
    // Cut to 259 characters, the path would name another file.
    const std::string tooLong = m_path + std::string(kResDataPathLimit + 1 - m_path.size(), 'x');
    ASSERT_EQ(tooLong.size(), static_cast<size_t>(kResDataPathLimit) + 1);
    Write("[S]\r\nk=v\r\n");
    LogCapture log;
    CIniDataStorage storage(tooLong.c_str());
    EXPECT_EQ(log.Count("CResDataStorage::CResDataStorage: path of 260 characters is too long"), 1u);
    // A refused path is kept as an empty one, so later reads are empty and writes fail instead of
    // reaching some other file.
    EXPECT_STREQ(storage.GetPath(), "");
    EXPECT_TRUE(std::string(storage.GetString("S", "k")).empty());
    EXPECT_FALSE(storage.WriteString("S", "k", "changed"));
    EXPECT_EQ(scratch::ReadFile("storage.dat"), "[S]\r\nk=v\r\n");

    // Replaces the four characters of ".dat" with as many "y" as bring the path to exactly
    // kResDataPathLimit, the longest one accepted. Only the stored path is compared; no such file
    // is made.
    const std::string longest = m_path.substr(0, m_path.size() - 4) + std::string(kResDataPathLimit - m_path.size() + 4, 'y');
    CIniDataStorage fits(longest.c_str());
    EXPECT_EQ(std::string(fits.GetPath()), longest);
}

TEST_F(ResDataStorageTest, LoadersWithoutStorageAnswerEmpty)
{
    // A loader that was never opened has no storage behind it, and each call has to answer without
    // one.
    CResDataLoader loader;
    EXPECT_FALSE(loader.IsOpen());
    EXPECT_TRUE(std::string(loader.GetString("S", "k")).empty());
    EXPECT_FALSE(loader.WriteString("S", "k", "v"));
    EXPECT_FALSE(loader.KeyExists("S", "k"));
    EXPECT_FALSE(loader.BeginSection("S"));
    EXPECT_FALSE(loader.EndSection());

    Write("[Version]\r\ndpi=300\r\n[Version.GR]\r\ndpi=600\r\n");
    CResVariableMapper mapper;
    // The mapper is bound to the section given here, so "dpi" is 600 and not the 300 of [Version].
    // After Close it answers like one that was never loaded.
    ASSERT_TRUE(mapper.Load(m_path.c_str(), "Version.GR"));
    EXPECT_EQ(std::string(mapper.Lookup("dpi")), "600");
    mapper.Close();
    EXPECT_TRUE(std::string(mapper.Lookup("dpi")).empty());
}
} // namespace
