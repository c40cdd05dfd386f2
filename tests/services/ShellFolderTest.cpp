/*
 * Checks the shell folder lookups, the file probe and the path joiner against what Windows itself
 * reports. KnownFolder and TempFolder ask the system for the expected paths, so the folder tests
 * do not depend on the user name or drive of the machine. The file tests work inside a
 * ScratchFolder that is removed when the test ends. The joiner tests reuse a PathHolder across
 * calls and compare or copy a result before the next call.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "CheckResult.h"
#include "ShellFolderHelpers.h"
#include "TestSupport.h"

using services_test::FolderExists;
using services_test::RecordingLogger;
using services_test::ScratchFolder;

namespace
{
// A failed lookup is reported but does not end the test. SHGFP_TYPE_CURRENT asks for the folder's
// present place, so a redirected folder is compared by its real path and not by its default one.
std::string KnownFolder(int csidl)
{
    char path[MAX_PATH] = {};
    EXPECT_EQ(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    return path;
}

// GetTempPathA ends its result with a backslash, so comparisons with this value cover the
// separator too.
std::string TempFolder()
{
    char path[MAX_PATH] = {};
    GetTempPathA(sizeof(path), path);
    return path;
}
} // namespace

TEST(ShellFolderTest, LogRootIsLocalAppDataOnCurrentShells)
{
    // The major version sits in the high 16 bits, so 0x50000 reads as 5.0.
    EXPECT_GE(GetDllVersion("Shell32.dll"), 0x50000u);
    ASSERT_NE(LocationOfLogRootFolder(), nullptr);
    EXPECT_EQ(std::string(LocationOfLogRootFolder()), KnownFolder(CSIDL_LOCAL_APPDATA));
    // Exactly 0x50000 already counts as a current shell; the limit belongs to the new side.
    EXPECT_EQ(std::string(LocationOfLogRootFolder(0x50000)), KnownFolder(CSIDL_LOCAL_APPDATA));
}

TEST(ShellFolderTest, OldShellPutsLogRootInTemporaryFolder)
{
    // 0x4FFFF is the last value below the limit. Zero matters because GetDllVersion returns it
    // when it finds no version, so an unknown shell falls back to the temporary folder.
    for (uint32_t version : {0u, 0x40000u, 0x4FFFFu})
    {
        const char* root = LocationOfLogRootFolder(version);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::string(root), TempFolder());
    }
}

TEST(ShellFolderTest, TemporaryFolderEndsWithSeparator)
{
    const std::string temp = LocationOfTemporaryRootFolder();
    EXPECT_EQ(temp, TempFolder());
    EXPECT_EQ(temp.back(), '\\');
}

TEST(ShellFolderTest, DllVersionIsZeroWithoutTheExport)
{
    // Two ways to get zero: a module that exists but does not export DllGetVersion, and a name
    // that cannot be loaded.
    EXPECT_EQ(GetDllVersion("kernel32.dll"), 0u);
    EXPECT_EQ(GetDllVersion("no-such-module-here.dll"), 0u);
    const uint32_t comctl = GetDllVersion("comctl32.dll");
    EXPECT_GE(comctl >> 16, 5u);
}

TEST(ShellFolderTest, FolderIdAndItemListGiveTheSamePath)
{
    EXPECT_EQ(std::string(GetLocationByFolderID(CSIDL_APPDATA)), KnownFolder(CSIDL_APPDATA));
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_LOCAL_APPDATA, &list), S_OK);
    EXPECT_EQ(std::string(GetLocationByPIDL(list)), KnownFolder(CSIDL_LOCAL_APPDATA));
    // An unknown folder id and a null list give a null pointer, not an empty string, so a caller
    // must check before making a std::string from the result.
    EXPECT_EQ(GetLocationByFolderID(0x7F7F), nullptr);
    EXPECT_EQ(GetLocationByPIDL(nullptr), nullptr);
}

TEST(ShellFolderTest, FilePresenceTellsFilesFromFolders)
{
    ScratchFolder folder;
    folder.Write("file.txt", "x");
    // The flag names the kind wanted: false asks for a file, true for a folder. The same existing
    // folder therefore passes with true and fails with false.
    EXPECT_TRUE(IsFilePresent(folder.File("file.txt").c_str(), false));
    EXPECT_FALSE(IsFilePresent(folder.File("missing.txt").c_str(), false));
    EXPECT_TRUE(IsFilePresent(folder.Path().c_str(), true));
    EXPECT_FALSE(IsFilePresent(folder.Path().c_str(), false));
    EXPECT_FALSE(IsFilePresent(nullptr, false));
    // The probe holds no handle afterwards: the file can be deleted at once.
    EXPECT_TRUE(DeleteFileA(folder.File("file.txt").c_str()));
}

// The probe tells the service log what it found, as raw text with its own line end.
TEST(ShellFolderTest, FilePresenceIsToldToTheServiceLog)
{
    ScratchFolder folder;
    folder.Write("file.txt", "x");
    // The name is far beyond MAX_PATH, so the probe cannot find it, yet the log line must still
    // carry all 1500 letters uncut.
    const std::string longName = folder.File(std::string(1500, 'n') + ".txt");
    struct
    {
        std::string path;
        bool directory;
        const char* said;
    } cases[] = {{folder.File("file.txt"), false, " does exist.\n"},
                 {folder.File("missing.txt"), false, " does not exist!\n"},
                 {folder.Path(), true, " does exist.\n"},
                 {longName, false, " does not exist!\n"}};
    for (const auto& c : cases)
    {
        RecordingLogger log;
        // The recorder lives for one pass of the loop only, so the previous logger is put back
        // before it is destroyed.
        AbstractLogger* previous = SetCheckReportLogger(&log);
        IsFilePresent(c.path.c_str(), c.directory);
        SetCheckReportLogger(previous);
        // Comparing the whole vector also proves that one probe writes exactly one entry.
        EXPECT_EQ(log.lines, std::vector<std::string>{"File " + c.path + c.said});
    }
}

TEST(JoinPathTest, PartsAreJoinedWithSingleSeparators)
{
    PathHolder holder;
    // A part that already ends in a backslash gets no second one, an empty first part still yields
    // a leading backslash, and a null part is skipped: "a", null, "c" gives "a\c".
    struct
    {
        const char* parts[4];
        const char* expected;
    } cases[] = {
        {{"C:\\root", "Ferrovan", "Debug.ini", nullptr}, "C:\\root\\Ferrovan\\Debug.ini"},
        {{"C:\\temp\\", "Ferrovan", "Log.txt", nullptr}, "C:\\temp\\Ferrovan\\Log.txt"},
        {{"", "Ferrovan", "Log.txt", nullptr}, "\\Ferrovan\\Log.txt"},
        {{"a", "b", "c", "d"}, "a\\b\\c\\d"},
        {{"a", nullptr, "c", nullptr}, "a\\c"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(JoinPath(holder, c.parts[0], c.parts[1], c.parts[2], c.parts[3], false), c.expected);
}

TEST(JoinPathTest, LongPartsGetAHolderThatFits)
{
    PathHolder holder;
    // Four parts of 5000 and three separators make 20003 characters, so a holder fixed at MAX_PATH
    // would fail here.
    const std::string part(5000, 'p');
    const std::string expected = part + "\\" + part + "\\" + part + "\\" + part;
    EXPECT_EQ(std::string(JoinPath(holder, part.c_str(), part.c_str(), part.c_str(), part.c_str(), false)),
              expected);
}

TEST(JoinPathTest, CreatesFolderLevelsOnlyWhenAsked)
{
    ScratchFolder folder;
    PathHolder holder;
    JoinPath(holder, folder.Path().c_str(), "one", "two", "file.txt", false);
    EXPECT_FALSE(FolderExists(folder.File("one")));
    const std::string path = JoinPath(holder, folder.Path().c_str(), "one", "two", "file.txt", true);
    EXPECT_TRUE(FolderExists(folder.File("one\\two")));
    // The last part is taken as a file name: "one" and "one\two" are created, but "file.txt" must
    // not become a folder.
    EXPECT_FALSE(FolderExists(path));
}
