/*
 * Runs the Logger template against real files and a captured debugger output. Most tests write a
 * Debug.ini into a scratch folder, build a logger on the Log.txt beside it, print, and compare the
 * bytes of the file or the captured texts with exact strings. The settings reach the logger
 * through a callback that takes its path from a global, so the ini has to be in place before the
 * logger is built. The loggers mostly live in an inner block, which ends them before the log file
 * is read. The last tests turn to the process-wide loggers and their paths.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "LoggerImpl.h"
#include "ShellFolderHelpers.h"
#include "TestSupport.h"

using services_test::DebugOutputCapture;
using services_test::ReadFileBytes;
using services_test::ScratchFolder;

namespace
{
// The Debug.ini the test logger reads; the reader is a plain function, so it is global.
std::string g_debugIni;

// Fits ReadLoggerSettings to the callback the Logger constructor takes by adding the path. The
// path is looked up at the time of the call, so a test may point g_debugIni elsewhere before it
// builds its logger.
bool ReadTestSettings(const char* name, uint32_t* flags, uint8_t* showTime, uint8_t* showModule,
                      uint8_t* showThread)
{
    return ReadLoggerSettings(g_debugIni.c_str(), name, flags, showTime, showModule, showThread);
}

// The null time means now and the null format means the locale's own. The buffer starts empty, so
// a failed call gives an empty text. Callers take the text on both sides of a print, since the
// second may change meanwhile.
std::string TimeText()
{
    char time[256] = "";
    GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, nullptr, nullptr, time, sizeof(time));
    return time;
}

// The id is upper-case hexadecimal without leading zeros: 0x1A2C gives "{1A2C}". It is the id of
// the calling thread, so it matches a log line only when called on the thread that printed.
std::string ThreadText()
{
    char text[32];
    snprintf(text, sizeof(text), "{%lX}", GetCurrentThreadId());
    return text;
}

class LoggerTest : public ::testing::Test
{
protected:
    // This only names the file and does not create it; a test that wants settings writes them
    // itself.
    void SetUp() override { g_debugIni = folder.File("Debug.ini"); }

    void WriteDebugIni(const std::string& content) { folder.Write("Debug.ini", content); }
    std::string LogPath() const { return folder.File("Log.txt"); }
    std::string Log() const { return ReadFileBytes(LogPath()); }

    // GoogleTest builds a new fixture object for each test, so each test also gets a newly
    // constructed folder.
    ScratchFolder folder;
};

// The expected switches are spelled out beside the ini text instead of being worked out from it,
// so a row also states how odd values are to be read.
struct PrefixCase
{
    const char* format; // the [Format] section
    bool time, module, thread;
};

class LoggerPrefixTest : public LoggerTest, public ::testing::WithParamInterface<PrefixCase>
{
};
} // namespace

// The line is "[" time "]", the name, "{" thread "}", each switched by Debug.ini and
// separated by blanks, then ": " when anything came before, the message and "\r\n".
TEST_P(LoggerPrefixTest, LineCarriesThePrefixDebugIniAsksFor)
{
    const PrefixCase& c = GetParam();
    // The value 3 turns on both outputs, so one printed line can be checked in the file and in the
    // debugger.
    WriteDebugIni(std::string("[Modules]\r\nUI=3\r\n") + c.format);
    DebugOutputCapture debugger;
    std::string before, after;
    {
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, LogPath().c_str());
        before = TimeText();
        log.Print("CTest::run: value %i of <%s>", 42, "name");
        after = TimeText();
    }
    // Builds the whole line for one time text. The blank goes in only when something stands before
    // it: with the time off, the name and thread give "UI {1A2C}: " and no leading blank.
    auto expected = [&](const std::string& time) {
        std::string prefix;
        if (c.time)
            prefix += "[" + time + "]";
        if (c.module)
            prefix += (prefix.empty() ? "" : " ") + std::string("UI");
        if (c.thread)
            prefix += (prefix.empty() ? "" : " ") + ThreadText();
        if (!prefix.empty())
            prefix += ": ";
        return prefix + "CTest::run: value 42 of <name>\r\n";
    };
    const std::string line = Log();
    // The clock may tick between the print and either reading, so a match with either of the two
    // texts is enough.
    EXPECT_TRUE(line == expected(before) || line == expected(after)) << line;
    ASSERT_EQ(debugger.Texts().size(), 1u);
    EXPECT_EQ(debugger.Texts()[0], line);
}

// The first row has no [Format] section at all and expects a bare message. ShowModule=7 shows that
// a value other than 1 also switches a part on, and ShowThread=0 that a written zero means the
// same as a missing key.
INSTANTIATE_TEST_SUITE_P(
    Combinations, LoggerPrefixTest,
    ::testing::Values(PrefixCase{"", false, false, false},
                      PrefixCase{"[Format]\r\nShowTime=1\r\nShowModule=1\r\nShowThread=1\r\n", true, true, true},
                      PrefixCase{"[Format]\r\nShowThread=1\r\n", false, false, true},
                      PrefixCase{"[Format]\r\nShowTime=1\r\n", true, false, false},
                      PrefixCase{"[Format]\r\nShowModule=7\r\n", false, true, false},
                      PrefixCase{"[Format]\r\nShowTime=1\r\nShowModule=1\r\nShowThread=0\r\n", true, true, false},
                      PrefixCase{"[Format]\r\nShowModule=1\r\nShowThread=1\r\n", false, true, true}));

// The hour is the clock's own, 0 to 23, whatever the locale's format says.
TEST_F(LoggerTest, TimeIsTheLocalesTwentyFourHourClock)
{
    WriteDebugIni("[Modules]\r\nUI=2\r\n[Format]\r\nShowTime=1\r\n");
    SYSTEMTIME before = {}, after = {};
    {
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, LogPath().c_str());
        GetLocalTime(&before);
        log.Print("x");
        GetLocalTime(&after);
    }
    const std::string line = Log();
    ASSERT_EQ(line.front(), '[');
    // For "[13:05:09]" the closing bracket is at index 9, so eight characters are taken from index
    // 1.
    const std::string time = line.substr(1, line.find(']') - 1);
    // No clock field can be 99, so a field left unparsed could not pass for a real one.
    unsigned h = 99, m = 99, s = 99;
    ASSERT_EQ(sscanf(time.c_str(), "%u:%u:%u", &h, &m, &s), 3) << time;
    // The hour or minute may turn during the print, so the readings on both sides are accepted.
    // The seconds are parsed but not compared.
    EXPECT_TRUE(h == before.wHour || h == after.wHour) << time;
    EXPECT_TRUE(m == before.wMinute || m == after.wMinute) << time;
}

TEST_F(LoggerTest, FlagsChooseDebuggerOrFile)
{
    // Only the two lowest bits choose an output: 1 is the debugger and 2 the file. 6844 is a
    // multiple of 4 and so has both clear, while 6847 is 6844 + 3 and has both set.
    struct
    {
        const char* flags;
        bool toDebugger, toFile;
    } cases[] = {{"1", true, false}, {"2", false, true}, {"3", true, true}, {"0", false, false},
                 {"6844", false, false}, {"6847", true, true}, {"4", false, false}};
    for (const auto& c : cases)
    {
        // Each case needs its own folder, because the log is appended to and a shared file would
        // still hold the lines of earlier cases.
        ScratchFolder scratch;
        g_debugIni = scratch.File("Debug.ini");
        scratch.Write("Debug.ini", std::string("[Modules]\r\nUI=") + c.flags + "\r\n");
        DebugOutputCapture debugger;
        {
            Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, scratch.File("Log.txt").c_str());
            log.Print("line");
        }
        EXPECT_EQ(debugger.Texts().size(), c.toDebugger ? 1u : 0u) << "flags " << c.flags;
        EXPECT_EQ(ReadFileBytes(scratch.File("Log.txt")), c.toFile ? "line\r\n" : "") << "flags " << c.flags;
    }
}

// The key is read with a probe default; a stored 6844 must not pass for a missing key.
TEST_F(LoggerTest, SettingsReadAStoredProbeValueAsItself)
{
    WriteDebugIni("[Modules]\r\nUI=6844\r\nODS=1\r\n[Format]\r\nShowTime=6844\r\nShowThread=0\r\n");
    uint32_t flags = 99;
    // The start values are neither 0 nor 1, so an output the reader leaves untouched is noticed.
    uint8_t time = 9, module = 9, thread = 9;
    EXPECT_TRUE(ReadTestSettings("UI", &flags, &time, &module, &thread));
    EXPECT_EQ(flags, 6844u);
    // The switch is expected as exactly 1. Merely cutting 6844 (0x1ABC) down to a byte would give
    // 188.
    EXPECT_EQ(time, 1);
    EXPECT_EQ(module, 0);
    EXPECT_EQ(thread, 0);
    EXPECT_TRUE(ReadTestSettings("ODS", &flags, &time, &module, &thread));
    EXPECT_EQ(flags, 1u);
    // A name without a key is no failure: the call succeeds and overwrites the 1 left by the read
    // before with 0.
    EXPECT_TRUE(ReadTestSettings("Other", &flags, &time, &module, &thread));
    EXPECT_EQ(flags, 0u);
}

TEST_F(LoggerTest, MissingOrEmptySettingsFileTurnsEverythingOff)
{
    for (const char* path : {"", "Z:\\no\\such\\folder\\Debug.ini"})
    {
        uint32_t flags = 99;
        uint8_t time = 9, module = 9, thread = 9;
        EXPECT_TRUE(ReadLoggerSettings(path, "UI", &flags, &time, &module, &thread));
        EXPECT_EQ(flags, 0u);
        // The three bytes are added as int, so the sum is zero only when each of them is zero.
        EXPECT_EQ(time + module + thread, 0);
    }
}

TEST_F(LoggerTest, LogFileIsOnlyAppendedTo)
{
    WriteDebugIni("[Modules]\r\nUI=2\r\n");
    folder.Write("Log.txt", "earlier run\r\n");
    {
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, LogPath().c_str());
        log.Print("first");
        // Another writer appends in between; the next line goes after it, not over it.
        HANDLE other = CreateFileA(LogPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        // The open has to succeed while the logger is still alive, so a logger that kept others
        // from writing to its file would fail here.
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        // A newly opened handle starts at offset 0; without this move the text would overwrite
        // "earlier run".
        SetFilePointer(other, 0, nullptr, FILE_END);
        DWORD written = 0;
        WriteFile(other, "other process\r\n", 15, &written, nullptr);
        CloseHandle(other);
        log.Print("second");
    }
    {
        // A second logger on the same path stands for a later run and must keep what is already
        // there.
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, LogPath().c_str());
        log.Print("next run");
    }
    EXPECT_EQ(Log(), "earlier run\r\nfirst\r\nother process\r\nsecond\r\nnext run\r\n");
}

TEST_F(LoggerTest, LogFileIsOpenedEvenWhileLoggingIsOff)
{
    WriteDebugIni("[Modules]\r\nUI=0\r\n");
    {
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, LogPath().c_str());
        log.Print("not written");
    }
    // The file must exist although the flags are 0, so opening it may not depend on them.
    EXPECT_TRUE(services_test::FileExists(LogPath()));
    EXPECT_EQ(Log(), "");
}

TEST_F(LoggerTest, MissingFolderIsNotCreated)
{
    WriteDebugIni("[Modules]\r\nUI=2\r\n");
    const std::string missing = folder.File("Ferrovan");
    {
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, (missing + "\\Log.txt").c_str());
        // With no file to write to, both print calls must return quietly and leave the folder
        // absent.
        log.Print("lost");
        log.PrintRaw("lost too\n");
    }
    EXPECT_FALSE(services_test::FolderExists(missing));
}

TEST_F(LoggerTest, RawTextWidensLineEndsAndPrintKeepsThem)
{
    WriteDebugIni("[Modules]\r\nUI=3\r\n[Format]\r\nShowModule=1\r\n");
    DebugOutputCapture debugger;
    {
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, LogPath().c_str());
        log.PrintRaw("one\ntwo\n%s", "three");
        log.Print("a\nb");
    }
    // PrintRaw adds neither prefix nor line end, so the next Print goes on in the same line, right
    // after "three". The "\n" inside the Print text stays a single character; only the "\r\n" at
    // the end is added.
    EXPECT_EQ(Log(), "one\r\ntwo\r\nthree" "UI: a\nb\r\n");
    // One text arrives for each call; the several lines of the raw text are not sent one by one.
    ASSERT_EQ(debugger.Texts().size(), 2u);
    EXPECT_EQ(debugger.Texts()[0], "one\r\ntwo\r\nthree");
}

TEST_F(LoggerTest, OverlongTextIsCutToOneLine)
{
    WriteDebugIni("[Modules]\r\nUI=2\r\n[Format]\r\nShowModule=1\r\nShowThread=1\r\n");
    const std::string longText(5000, 'x');
    const std::string newlines(1500, '\n');
    {
        Logger<PrintingPolicyCombo> log("UI", ReadTestSettings, LogPath().c_str());
        log.Print("%s", longText.c_str());
        log.PrintRaw("%s", newlines.c_str());
        log.PrintRaw("%s", (std::string(1022, 'y') + "\n").c_str());
    }
    const std::string text = Log();
    const std::string prefix = "UI " + ThreadText() + ": ";
    // A line holds 1023 characters with its prefix and "\r\n". The prefix "UI {1A2C}: " has 11,
    // which leaves 1023 - 2 - 11 = 1010 for the message, so the cut falls on the message and the
    // line end is kept.
    const std::string line = prefix + std::string(1023 - 2 - prefix.size(), 'x') + "\r\n";
    // If the log were shorter than the line, the substr below that starts at line.size() would
    // throw instead of giving a readable failure.
    ASSERT_GE(text.size(), line.size());
    EXPECT_EQ(text.substr(0, line.size()), line);
    std::string raw;
    // The 1500 line feeds would widen to 3000 characters. 511 pairs make 1022, and the one place
    // left of 1023 cannot take another pair.
    for (int i = 0; i < 511; ++i)
        raw += "\r\n";
    // A "\r\n" that would not fit whole is left out.
    raw += std::string(1022, 'y');
    EXPECT_EQ(text.substr(line.size()), raw);
}

TEST_F(LoggerTest, NameIsCutTo127Characters)
{
    const std::string name(300, 'N');
    // The ini key has only 127 letters, so the flags are found only if the name is cut before the
    // lookup. The prefix shows the same cut.
    WriteDebugIni("[Modules]\r\n" + std::string(127, 'N') + "=2\r\n[Format]\r\nShowModule=1\r\n");
    {
        Logger<PrintingPolicyCombo> log(name.c_str(), ReadTestSettings, LogPath().c_str());
        log.Print("m");
    }
    EXPECT_EQ(Log(), std::string(127, 'N') + ": m\r\n");
}

TEST(ServiceLogTest, WritesNothing)
{
    DebugOutputCapture debugger;
    ServiceLog()->Print("report %s", "text");
    ServiceLog()->PrintRaw("raw\n");
    // A failed check is run as well, so that a report sent to the debugger would show up in the
    // capture.
    CHECK_RESULT(false, rkBool);
    EXPECT_TRUE(debugger.Texts().empty());
}

TEST(ServiceLogTest, ConsolePolicyWritesWhenEnabled)
{
    // The same class with the debugger switched on shows what the service log holds back.
    auto debuggerOn = [](const char*, uint32_t* flags, uint8_t* t, uint8_t* m, uint8_t* th) {
        *flags = 1;
        *t = *m = *th = 0;
        return true;
    };
    DebugOutputCapture debugger;
    // No log path is passed here; the debugger is the only output this test looks at.
    Logger<PrintingPolicyDebugConsole> log("ODS", debuggerOn);
    log.Print("shown %i", 1);
    log.PrintRaw("a\nb");
    ASSERT_EQ(debugger.Texts().size(), 2u);
    EXPECT_EQ(debugger.Texts()[0], "shown 1\r\n");
    EXPECT_EQ(debugger.Texts()[1], "a\r\nb");
}

// The process's own "UI" logger does what the prefix's Debug.ini says, if there is one,
// and never makes the folder itself.
TEST(UILogTest, FollowsTheDebugIniOfTheLogFolder)
{
    const char* root = LocationOfLogRootFolder();
    ASSERT_NE(root, nullptr);
    const std::string folder = std::string(root) + "\\Ferrovan";
    // Noted before this test prints, so that the check at the end can tell whether printing made
    // the folder.
    const bool hadFolder = services_test::FolderExists(folder);
    uint32_t flags = 0;
    uint8_t time = 0, module = 0, thread = 0;
    // The outcome depends on the machine the test runs on, so the settings in force are read first
    // and the expectations below follow them.
    ASSERT_TRUE(ReadDebugIniSettings("UI", &flags, &time, &module, &thread));
    if (!hadFolder)
    {
        EXPECT_EQ(flags, 0u);
    }

    DebugOutputCapture debugger;
    UILog()->Print("UILogTest: %s", "real logger");
    EXPECT_EQ(UILog(), UILog());
    if (flags & 1)
    {
        ASSERT_EQ(debugger.Texts().size(), 1u);
        const std::string& line = debugger.Texts()[0];
        const std::string message = "UILogTest: real logger\r\n";
        ASSERT_GE(line.size(), message.size());
        // The prefix depends on the machine's settings, so only the end of the line is compared.
        EXPECT_EQ(line.substr(line.size() - message.size()), message);
        // The line is exactly as long as the message when all three switches are off, and longer
        // as soon as one is on.
        EXPECT_EQ(line.size() == message.size(), !time && !module && !thread) << line;
    }
    else
    {
        EXPECT_TRUE(debugger.Texts().empty());
    }
    EXPECT_EQ(services_test::FolderExists(folder), hadFolder);
    // The log file is opened, and so made, whenever the folder exists.
    EXPECT_EQ(services_test::FileExists(folder + "\\Log.txt"), hadFolder);
}

TEST(LogPathsTest, BothFilesLieInTheFerrovanFolderOfTheLogRoot)
{
    const std::string root = LocationOfLogRootFolder();
    EXPECT_EQ(std::string(DebugIniPath()), root + "\\Ferrovan\\Debug.ini");
    EXPECT_EQ(std::string(LogTxtPath()), root + "\\Ferrovan\\Log.txt");
}
