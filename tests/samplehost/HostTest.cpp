#include "SampleHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace
{

std::string Beside(const char* name) { return ProgramFolder() + name; }

// Asks the module that is already in the process for its log. GetModuleHandleA takes no reference,
// so the module must still be loaded; the unused link parameter makes the caller have one at hand.
// Reading also empties the log, so a second call returns just what was written in between. Without
// the export the answer is a text that equals no expected log.
std::string FakeLog(const CModuleLink&, const std::string& module)
{
    HMODULE m = GetModuleHandleA(module.c_str());
    // The step through void* keeps compilers from warning about a cast between unrelated function
    // types.
    auto log = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(m, "FakeLog")));
    return log ? log() : "<no log>";
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps "\r\n" as written, which the tests search for. A file that cannot be
    // opened gives an empty string, so a search in it finds nothing.
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A fresh output folder per test.
std::string OutputFolder(const char* name)
{
    const std::string folder = Beside(name);
    CreateDirectoryA(folder.c_str(), nullptr);
    // A picture left by an earlier run would break the checks that no picture was written. Two
    // numbers are enough, since no test here makes more than two scans; deleting a file that is
    // not there does no harm.
    for (const char* file : {"scan-001.txt", "scan-001.bmp", "scan-002.txt", "scan-002.bmp"})
        DeleteFileA((folder + "\\" + file).c_str());
    return folder;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(ModuleLink, AModuleWithEveryExportIsTakenWhole)
{
    CModuleLink link;
    std::string error;
    ASSERT_TRUE(link.Load(Beside("FakeModule.DLL"), error)) << error;
    EXPECT_TRUE(link.missing.empty());
    EXPECT_TRUE(link.exports.HasProgress());
    EXPECT_EQ(link.exports.FinishScan(), 1);
    // The exact match also shows that loading called none of the logging exports.
    EXPECT_EQ(FakeLog(link, "FakeModule.DLL"), "FinishScan\n");
}

// Without the progress exports the module still serves; the missing names are listed.
TEST(ModuleLink, MissingProgressExportsAreSkipped)
{
    CModuleLink link;
    std::string error;
    ASSERT_TRUE(link.Load(Beside("FakeDialogOnly.DLL"), error)) << error;
    EXPECT_FALSE(link.exports.HasProgress());
    // Vectors compare in order, so the names must be listed in this order as well.
    EXPECT_EQ(link.missing,
              (std::vector<std::string>{"CreateProgress", "SetProgress", "SetText", "DestroyProgress"}));
    EXPECT_NE(link.exports.ShowUI, nullptr);
}

// A refused module must give its reason and leave the exports empty. The bare name
// "FakeModule.DLL" is refused although that module loads by its full path, so a module is not
// looked for along the system's search path.
TEST(ModuleLink, RefusesModulesItCannotUse)
{
    const struct
    {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"no dialog exports", Beside("VIREO2.dll"), "the module lacks ShowUI CloseUI FinishScan"},
        {"no such file", Beside("NoSuchModule.DLL"), "LoadLibrary failed"},
        {"relative path", "FakeModule.DLL", "not a full path"},
        {"empty path", "", "not a full path"},
    };
    for (const auto& c : cases)
    {
        CModuleLink link;
        std::string error;
        EXPECT_FALSE(link.Load(c.path, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(link.exports.ShowUI, nullptr) << c.name;
    }
}

// A host on a stand-in module, writing into a fresh folder of its own; the module's log
// is cleared first.
class FakeHost
{
public:
    // A constructor cannot use the ASSERT macros, so the outcome is kept in loaded and a test must
    // check it before it calls Transfer.
    FakeHost(const char* module, const char* folder) : m_module(module)
    {
        std::string error;
        loaded = link.Load(Beside(module), error);
        EXPECT_TRUE(loaded) << error;
        Log();
        host = std::make_unique<CSampleHost>(link.exports);
        host->outputDir = OutputFolder(folder);
    }
    std::string Log() const { return FakeLog(link, m_module); }
    std::string File(const char* name) const { return host->outputDir + "\\" + name; }

    // Declared before host, so it is destroyed after it: the host was built from this link's
    // function pointers.
    CModuleLink link;
    std::unique_ptr<CSampleHost> host;
    bool loaded = false;

private:
    std::string m_module;
};

// An area of 5 x 7 inches: (6600 - 600) / 1200 = 5 and (9600 - 1200) / 1200 = 7. Fields not set
// here keep their defaults.
ScanSettings Letter300()
{
    ScanSettings s;
    s.resolution = 300;
    s.docSource = dsFlatbed;
    s.selection[0] = 600;
    s.selection[1] = 1200;
    s.selection[2] = 6600;
    s.selection[3] = 9600;
    return s;
}

// The host's side of a transfer: the progress window opened over the dialog, its caption
// and lines set, both bars moved to their ends, closed; then the files; then FinishScan.
TEST(Transfer, ProgressThenFilesThenFinishScan)
{
    FakeHost fake("FakeModule.DLL", "transfer-progress");
    ASSERT_TRUE(fake.loaded);
    EXPECT_EQ(fake.host->Transfer(Letter300()), 1);

    std::istringstream log(fake.Log());
    std::vector<std::string> calls;
    for (std::string line; std::getline(log, line);)
        calls.push_back(line);
    // The checks below count back from the end; with fewer than four calls the unsigned
    // subtraction would wrap. The number of progress steps in the middle is left open.
    ASSERT_GE(calls.size(), 6u);
    // 6000 x 8400 / 1200 inch at 300 dpi: 1500 x 2100 pixels, the second bar counts rows.
    EXPECT_EQ(calls[0], "CreateProgress 0 100 0 2100 1 0");
    // String id 0 means that the text itself is passed, and then the module logs it after the line
    // and the id.
    EXPECT_EQ(calls[1], "SetText 2 0 Scanning");
    EXPECT_EQ(calls[2], "SetText 0 0 Page 1");
    EXPECT_EQ(calls[calls.size() - 4], "SetProgress 0 100");
    EXPECT_EQ(calls[calls.size() - 3], "SetProgress 1 2100");
    EXPECT_EQ(calls[calls.size() - 2], "DestroyProgress");
    EXPECT_EQ(calls.back(), "FinishScan");

    const std::string text = ReadText(fake.File("scan-001.txt"));
    EXPECT_NE(text.find("resolution = 300\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("selection = 600, 1200, 6600, 9600\r\n"), std::string::npos);
    EXPECT_NE(text.find("(1500 x 2100 pixels)"), std::string::npos) << text;
    // Loading the file through Windows checks that the BMP is readable by others, not just that it
    // was written.
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, fake.File("scan-001.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 1500);
    EXPECT_EQ(info.bmHeight, 2100);
    DeleteObject(bitmap);
}

// Cancel in the progress window ends the transfer: no picture, the record says why,
// and the module still hears FinishScan.
TEST(Transfer, CancelLeavesNoPictureAndStillFinishes)
{
    FakeHost fake("FakeModule.DLL", "transfer-cancel");
    ASSERT_TRUE(fake.loaded);
    auto cancelAt = reinterpret_cast<void (*)(int)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("FakeModule.DLL"), "FakeCancelAt")));
    ASSERT_NE(cancelAt, nullptr);
    // The module counts SetProgress calls from CreateProgress on and calls the host's cancel
    // function inside the third, so Cancel arrives while the host is still moving the bars.
    cancelAt(3);
    fake.host->Transfer(Letter300());
    // CreateProgress resets the count but not this setting; left at 3 it could cancel a later
    // test's transfer in the same module.
    cancelAt(0);
    const std::string log = fake.Log();
    EXPECT_NE(log.find("DestroyProgress\nFinishScan\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("SetProgress 0 100"), std::string::npos) << "stopped before the end";
    EXPECT_FALSE(Exists(fake.File("scan-001.bmp")));
    EXPECT_NE(ReadText(fake.File("scan-001.txt")).find("picture = none: the transfer was cancelled"),
              std::string::npos);
}

// A module without progress exports: the host goes without a progress window; a record it
// cannot cut still gets its text, with the reason, and every scan its own number.
TEST(Transfer, WithoutProgressAndWithAHostileRecord)
{
    FakeHost fake("FakeDialogOnly.DLL", "transfer-plain");
    ASSERT_TRUE(fake.loaded);
    ScanSettings hostile = Letter300();
    hostile.resolution = 0;
    EXPECT_EQ(fake.host->Transfer(Letter300()), 1);
    // The refused record still takes number 2, and the module hears FinishScan for both scans.
    EXPECT_EQ(fake.host->Transfer(hostile), 2);
    EXPECT_EQ(fake.Log(), "FinishScan\nFinishScan\n");
    EXPECT_TRUE(Exists(fake.File("scan-001.bmp")));
    EXPECT_FALSE(Exists(fake.File("scan-002.bmp")));
    EXPECT_NE(ReadText(fake.File("scan-002.txt")).find("picture = none: resolution 0"), std::string::npos);
}

// The feeder's record is cut from the feeder's area, which is longer than the flatbed's.
TEST(Transfer, TheFeedersAreaServesFeederScans)
{
    FakeHost fake("FakeDialogOnly.DLL", "transfer-feeder");
    ASSERT_TRUE(fake.loaded);
    ScanSettings s = Letter300();
    s.resolution = 75;
    s.selection[0] = s.selection[1] = 0;
    // The selection is meant to reach past both areas, so the size of the cut shows which area
    // limited it.
    s.selection[2] = 20000;
    s.selection[3] = 20000;
    s.docSource = dsAdf;
    fake.host->Transfer(s);
    s.docSource = dsFlatbed;
    fake.host->Transfer(s);
    const SIZE feeder = fake.host->areaLimits[alAdfMax], flatbed = fake.host->areaLimits[alFlatbedMax];
    const auto pixels = [](SIZE a) {
        // Integer division drops the part pixel: a side of 10200 gives 10200 * 75 / 1200 = 637,
        // not 637.5.
        return "(" + std::to_string(a.cx * 75 / 1200) + " x " + std::to_string(a.cy * 75 / 1200) + " pixels)";
    };
    EXPECT_NE(ReadText(fake.File("scan-001.txt")).find(pixels(feeder)), std::string::npos);
    EXPECT_NE(ReadText(fake.File("scan-002.txt")).find(pixels(flatbed)), std::string::npos);
}

TEST(HostOptions, DefaultsBesideTheProgramAndEveryOption)
{
    HostOptions o;
    std::string error;
    const char* none[] = {"lumbra-host"};
    ASSERT_TRUE(ParseHostOptions(1, none, o, error));
    EXPECT_EQ(o.modulePath, Beside("LUMBRA2.DLL"));
    EXPECT_EQ(o.profilePath, Beside("scanner.ini"));
    EXPECT_FALSE(o.automatic);
    const char* all[] = {"lumbra-host", "--auto", "--out", "C:\\o", "--shots", "C:\\s", "--module", "C:\\m.dll",
                         "--profile", "C:\\p.ini", "--timeout", "5"};
    ASSERT_TRUE(ParseHostOptions(12, all, o, error)) << error;
    EXPECT_TRUE(o.automatic);
    EXPECT_EQ(o.outputDir, "C:\\o");
    EXPECT_EQ(o.shotsDir, "C:\\s");
    EXPECT_EQ(o.modulePath, "C:\\m.dll");
    EXPECT_EQ(o.profilePath, "C:\\p.ini");
    // The option is given in seconds and stored in milliseconds.
    EXPECT_EQ(o.timeoutMs, 5000u);

    // These argument lists have no null pointer after the last entry, unlike a real argv, so the
    // parser has to stop at the count. A missing value and an empty one give the same message.
    const struct
    {
        std::vector<const char*> argv;
        const char* reason;
    } bad[] = {
        {{"h", "--bogus"}, "unknown option: --bogus"},
        {{"h", "--out"}, "--out needs a value"},
        {{"h", "--out", ""}, "--out needs a value"},
        {{"h", "--timeout", "0"}, "--timeout takes 1 to 3600 seconds"},
        {{"h", "--timeout", "99999"}, "--timeout takes 1 to 3600 seconds"},
    };
    for (const auto& c : bad)
    {
        EXPECT_FALSE(ParseHostOptions(int(c.argv.size()), c.argv.data(), o, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

} // namespace
