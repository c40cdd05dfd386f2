/*
 * Checks how paths beside a module are built, how a two-letter language code selects a variant of
 * a file, and how the product name is read from Defaults.ini. The fixture installs a scratch
 * module as the global module instance and puts the old one back afterwards, so the helpers look
 * in a scratch folder. The product name is kept for the life of a process, so those cases start
 * this same program again with environment variables set. Such a child does its work during static
 * initialization, writes a report file and exits; the parent compares the report.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CheckResult.h"
#include "ModuleGlobals.h"
#include "ProductFolderHelpers.h"
#include "TestSupport.h"

using services_test::ReadFileBytes;
using services_test::RecordingLogger;
using services_test::ScratchFolder;
using services_test::ScratchModule;

namespace
{
// Makes a scratch module the module whose folder holds the product files.
class ProductFolderTest : public ::testing::Test
{
protected:
    // The module instance is global to the process, so the old one is kept and put back by the
    // destructor, even after a test has set another one itself.
    ProductFolderTest() : module(folder) { previous = GetModuleInstance(); SetModuleInstance(module.Handle()); }
    ~ProductFolderTest() override { SetModuleInstance(previous); }

    // The folder has to be declared before the module: the module is built from it and, as members
    // go in reverse order, destroyed before it.
    ScratchFolder folder;
    ScratchModule module;
    HINSTANCE previous = nullptr;
};
} // namespace

TEST_F(ProductFolderTest, ComponentPathIsBesideTheModule)
{
    ASSERT_NE(module.Handle(), nullptr);
    // Here the folder comes from the handle passed in. The two calls below take no handle and
    // depend on the module instance the fixture has set.
    EXPECT_STREQ(SoftwareComponentPath(module.Handle(), "Presets.ini"), folder.File("Presets.ini").c_str());
    EXPECT_STREQ(DefaultsIniPath(), folder.File("Defaults.ini").c_str());
    EXPECT_STREQ(PresetsIniPath(), folder.File("Presets.ini").c_str());
}

TEST_F(ProductFolderTest, ComponentPathOfAModuleInAFolderOfItsOwn)
{
    ASSERT_TRUE(CreateDirectoryA(folder.File("X").c_str(), nullptr));
    ScratchModule inner(folder, "X\\LUMBRA2.DLL");
    ASSERT_NE(inner.Handle(), nullptr);
    // The path follows the handle given, not the fixture's module one folder above.
    EXPECT_STREQ(SoftwareComponentPath(inner.Handle(), "Presets.ini"), folder.File("X\\Presets.ini").c_str());
}

TEST_F(ProductFolderTest, NullModuleIsNotTakenForTheProgram)
{
    // Windows takes a null module handle to mean the running program, so passing it on would give
    // a path beside the test executable.
    EXPECT_EQ(SoftwareComponentPath(nullptr, "Presets.ini"), nullptr);
    SetModuleInstance(nullptr);
    EXPECT_EQ(DefaultsIniPath(), nullptr);
    EXPECT_EQ(LocationOfLocalizedFileInProductFolder("LUMBRA.DAT", "EN"), nullptr);
}

TEST_F(ProductFolderTest, OverlongFileNameGivesNoPath)
{
    // The room left after the folder and its backslash, with the terminator counted in. If the
    // limit were 1000 and the folder 40 characters long, room would be 959: a name of 958 fits
    // with its terminator, one of 959 does not.
    const size_t room = PATH_STRING_LENGTH_LIMIT - (folder.Path().size() + 1);
    const std::string fits(room - 1, 'f');
    const std::string tooLong(room, 'f');
    EXPECT_STREQ(SoftwareComponentPath(module.Handle(), fits.c_str()), folder.File(fits).c_str());
    EXPECT_EQ(SoftwareComponentPath(module.Handle(), tooLong.c_str()), nullptr);
    EXPECT_EQ(SoftwareComponentPath(module.Handle(), std::string(5000, 'f').c_str()), nullptr);
    EXPECT_EQ(LocationOfLocalizedFileInProductFolder(std::string(5000, 'f').c_str(), "EN"), nullptr);
    // The code has no room after a name that just fits: the plain path is kept.
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder(fits.c_str(), "EN"), folder.File(fits).c_str());
}

TEST_F(ProductFolderTest, LocalizedVariantIsPreferredWhenPresent)
{
    folder.Write("LUMBRA.DAT", "");
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("LUMBRA.DAT", "EN"), folder.File("LUMBRA.DAT").c_str());
    // The same call gives another answer once the variant exists, so presence is looked up anew
    // and not remembered.
    folder.Write("LUMBRAEN.DAT", "");
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("LUMBRA.DAT", "EN"), folder.File("LUMBRAEN.DAT").c_str());
    // The plain "LUMBRAl.IPB" is never written, so a variant is found without its plain file.
    folder.Write("LUMBRAlEN.IPB", "");
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("LUMBRAl.IPB", "EN"),
                 folder.File("LUMBRAlEN.IPB").c_str());
    // A missing plain file is still named: its reader reports it.
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("LUMBRA.CHM", "GR"), folder.File("LUMBRA.CHM").c_str());
}

// A missing variant is a failed check of its presence: the probe's line, then the
// report that names the test, before the plain path is given.
TEST_F(ProductFolderTest, MissingVariantIsReportedBeforeThePlainPath)
{
    folder.Write("LUMBRA.DAT", "");
    folder.Write("LUMBRADE.DAT", "");
    struct
    {
        const char* code;
        const char* expected;
        bool reported;
    } cases[] = {{"DE", "LUMBRADE.DAT", false}, {"FR", "LUMBRA.DAT", true}};
    for (const auto& c : cases)
    {
        RecordingLogger log;
        // The report logger is global and points to a local object here. It is put back before the
        // first assertion, which could leave the test while the pointer was still set.
        AbstractLogger* previous = SetCheckReportLogger(&log);
        // Copied into a string at once, so the comparison does not rely on the returned pointer
        // staying unchanged.
        const std::string result = LocationOfLocalizedFileInProductFolder("LUMBRA.DAT", c.code);
        SetCheckReportLogger(previous);
        EXPECT_EQ(result, folder.File(c.expected)) << c.code;
        const std::string variant = folder.File(std::string("LUMBRA") + c.code + ".DAT");
        // The probe logs one line either way; only a missing variant adds the report of the failed
        // check.
        ASSERT_EQ(log.lines.size(), c.reported ? 2u : 1u) << c.code;
        EXPECT_EQ(log.lines[0], "File " + variant + (c.reported ? " does not exist!\n" : " does exist.\n"));
        if (c.reported)
        {
            // The start of the report is compared exactly. What follows is only searched for the
            // name of the function.
            const std::string head = "Expression  IsFilePresent(result)  failed!\nContext: test localized file presence \n";
            EXPECT_EQ(log.lines[1].substr(0, head.size()), head);
            EXPECT_NE(log.lines[1].find("LocationOfLocalizedFileInProductFolder("), std::string::npos) << log.lines[1];
        }
    }
}

TEST_F(ProductFolderTest, CodeGoesBeforeTheFileNamesExtensionOnly)
{
    // The dot in the folder name is the trap: "README" has none of its own, so a search through
    // the whole path would put the code into the folder, as in "dirDT.v2\README".
    ASSERT_TRUE(CreateDirectoryA(folder.File("dir.v2").c_str(), nullptr));
    ScratchModule inner(folder, "dir.v2\\LUMBRA2.DLL");
    SetModuleInstance(inner.Handle());
    folder.Write("dir.v2\\READMEDT", "");
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("README", "DT"), folder.File("dir.v2\\READMEDT").c_str());
    // Of several dots only the last starts the extension, so "a.b.c.txt" becomes "a.b.cDT.txt".
    folder.Write("dir.v2\\a.b.cDT.txt", "");
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("a.b.c.txt", "DT"),
                 folder.File("dir.v2\\a.b.cDT.txt").c_str());
}

// The code comes from the registry: only two letters may become part of a file name.
TEST_F(ProductFolderTest, CodeThatIsNotTwoLettersCountsAsNone)
{
    folder.Write("LUMBRA.DAT", "");
    ASSERT_TRUE(CreateDirectoryA(folder.File("LUMBRA").c_str(), nullptr));
    // Each of these files is what a wrongly accepted code would find: "ENG" leads to
    // LUMBRAENG.DAT, and "\x" to x.DAT in the folder LUMBRA made above. Without them the plain
    // path would come back anyway and prove nothing.
    for (const char* name : {"LUMBRAENG.DAT", "LUMBRAE1.DAT", "LUMBRA12.DAT", "LUMBRAE.DAT", "LUMBRA\\x.DAT"})
        folder.Write(name, "");
    // The last code is two bytes above 127, which must not count as letters whatever a code page
    // makes of them.
    for (const char* code : {"", "E", "ENG", "E1", "12", "\\x", "..", "E.", "\xC4\xD6"})
    {
        EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("LUMBRA.DAT", code), folder.File("LUMBRA.DAT").c_str())
            << "<" << code << ">";
    }
    EXPECT_STREQ(LocationOfLocalizedFileInProductFolder("LUMBRA.DAT", nullptr), folder.File("LUMBRA.DAT").c_str());
}

// Parts longer than the 255 characters of a classic path component are neither cut
// nor written past anything.
TEST_F(ProductFolderTest, LongNamesAreKeptWhole)
{
    // The name is 1500 + 1 + 300 = 1801 characters long. No variant of it exists, so the plain
    // path has to come back uncut.
    const std::string name = std::string(1500, 'n') + "." + std::string(300, 'e');
    EXPECT_EQ(std::string(LocationOfLocalizedFileInProductFolder(name.c_str(), "EN")), folder.File(name));
    const std::string noExtension(1900, 'n');
    EXPECT_EQ(std::string(LocationOfLocalizedFileInProductFolder(noExtension.c_str(), "EN")),
              folder.File(noExtension));
}

namespace
{
// The product name is read once per process, so each case runs in a fresh copy of this
// program. It makes the scratch module its module and writes what it finds to a file.
bool RunProductNameChild()
{
    const char* modulePath = getenv("LUMBRA_PRODUCT_MODULE");
    const char* reportPath = getenv("LUMBRA_PRODUCT_REPORT");
    // In an ordinary run the variables are absent; the function returns false and the tests start
    // as usual.
    if (modulePath == nullptr || reportPath == nullptr)
        return false;
    SetModuleInstance(LoadLibraryA(modulePath));
    std::string report;
    // Appends one block of three lines: the name, the favorites key and the product key. A null
    // name is written as "<null>", since a string cannot be built from a null pointer.
    auto add = [&report]() {
        const char* name = GetFullProductName();
        report += std::string(name != nullptr ? name : "<null>") + "\n" + UserFavoritesKeyPath() + "\n" +
                  ProductKeyPath() + "\n";
    };
    add();
    // The second block is taken after Defaults.ini has changed, so it shows whether the first
    // answer is kept.
    if (const char* rewrite = getenv("LUMBRA_PRODUCT_REWRITE"))
    {
        services_test::WriteFileBytes(DefaultsIniPath(), rewrite);
        add();
    }
    services_test::WriteFileBytes(reportPath, report);
    // Ends the child here, so it never reaches main and runs no tests.
    ExitProcess(0);
}
// The initializer runs the child's work before main. Globals of other source files may not be
// initialized yet at that point, so the function should not come to depend on them.
const bool g_productNameChild = RunProductNameChild();

// Runs this program as a child and returns its report. The variables are set in the parent because
// the child inherits the parent's environment, and are removed again whether or not the start
// succeeded.
std::string RunChild(const ScratchFolder& folder, const std::string& modulePath, const char* rewrite)
{
    SetEnvironmentVariableA("LUMBRA_PRODUCT_MODULE", modulePath.c_str());
    SetEnvironmentVariableA("LUMBRA_PRODUCT_REPORT", folder.File("report.txt").c_str());
    // A null value removes the variable, and the child then writes one block only.
    SetEnvironmentVariableA("LUMBRA_PRODUCT_REWRITE", rewrite);
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof(program));
    // The quotes keep a program path with blanks together as one argument.
    std::string commandLine = std::string("\"") + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    // CreateProcessA wants a command line it may write to, so it gets the string's own buffer and
    // not a constant.
    const BOOL started = CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                        nullptr, &startup, &process);
    SetEnvironmentVariableA("LUMBRA_PRODUCT_MODULE", nullptr);
    SetEnvironmentVariableA("LUMBRA_PRODUCT_REPORT", nullptr);
    SetEnvironmentVariableA("LUMBRA_PRODUCT_REWRITE", nullptr);
    if (!started)
        return "<not started>";
    // The wait ends after 30 seconds at the latest, so a hanging child cannot block the run for
    // good.
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return ReadFileBytes(folder.File("report.txt"));
}

// Name and path part are separate because a missing name is reported as "<null>" while the key
// paths then contain "(null)".
std::string Expected(const char* name, const char* pathPart)
{
    return std::string(name) + "\nSoftware\\Qorvix\\" + pathPart + "\\UserFavorites\nSoftware\\Qorvix\\" + pathPart +
           "\n";
}
} // namespace

TEST(ProductNameTest, ReadFromDefaultsIniOncePerProcess)
{
    // Inherited child variables would have ended this process before any test, so false is the
    // only value expected here.
    ASSERT_FALSE(g_productNameChild);
    const std::string longDefaults = "[PlugNPlay]\r\nFullProductName=" + std::string(400, 'n') + "\r\n";
    // Text from the semicolon on is dropped, but a blank before it stays: "Name X ;comment" gives
    // "Name X ". An empty value or the marker text counts as no name, and 400 letters are cut to
    // 255. A rewrite doubles the expected block, because the first answer is kept, even when it
    // was "no name".
    struct
    {
        const char* defaults; // null: no Defaults.ini
        const char* rewrite;  // Defaults.ini written after the first read, or null
        std::string expected;
    } cases[] = {
        {"[PlugNPlay]\r\nFullProductName=Lumbra Scan 2;shipped name\r\n",
         "[PlugNPlay]\r\nFullProductName=Other\r\n",
         Expected("Lumbra Scan 2", "Lumbra Scan 2") + Expected("Lumbra Scan 2", "Lumbra Scan 2")},
        {"[PlugNPlay]\r\nFullProductName=Name X ;comment\r\n", nullptr, Expected("Name X ", "Name X ")},
        {nullptr, "[PlugNPlay]\r\nFullProductName=Late\r\n",
         Expected("<null>", "(null)") + Expected("<null>", "(null)")},
        {"[PlugNPlay]\r\nOther=1\r\n", nullptr, Expected("<null>", "(null)")},
        {"[PlugNPlay]\r\nFullProductName=\r\n", nullptr, Expected("<null>", "(null)")},
        {"[PlugNPlay]\r\nFullProductName=#$@SRC@$#\r\n", nullptr, Expected("<null>", "(null)")},
        {longDefaults.c_str(), nullptr,
         Expected(std::string(255, 'n').c_str(), std::string(255, 'n').c_str())},
    };
    for (const auto& c : cases)
    {
        // Each child gets a folder of its own, so no Defaults.ini or report is left over from the
        // case before.
        ScratchFolder folder;
        ScratchModule module(folder);
        if (c.defaults != nullptr)
            folder.Write("Defaults.ini", c.defaults);
        EXPECT_EQ(RunChild(folder, module.Path(), c.rewrite), c.expected)
            << (c.defaults != nullptr ? c.defaults : "no Defaults.ini");
    }
}
