/*
 * Checks the macro and the function that turn a failed result into a text report. The fixture puts
 * a recording logger in place of the service log, so each test runs a check and reads the lines it
 * left. A passing check must leave none; a failing one leaves a single line with the expression,
 * an error text chosen by the kind of check, the caller, the file and the line number.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CheckResult.h"
#include "TestSupport.h"

using services_test::RecordingLogger;

namespace
{
// Reads the reports while a test runs and puts the service log back afterwards.
class CheckResultTest : public ::testing::Test
{
protected:
    // Setting a logger returns the one it replaces; TearDown needs it to put the log back.
    void SetUp() override { previous = SetCheckReportLogger(&reports); }
    void TearDown() override { SetCheckReportLogger(previous); }

    // A fixture member outlives TearDown, so the pointer given to the log stays valid until the
    // old logger is back.
    RecordingLogger reports;
    AbstractLogger* previous = nullptr;
};

std::string SystemText(DWORD code)
{
    // Stays empty when the system has no text for the code. The neutral language gives the texts
    // in the user's own language, so the tests do not depend on English messages.
    char text[1024] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof(text), nullptr);
    return text;
}

int g_checkLine = 0;
bool FailingCall(int value)
{
    // Counts on the check standing on the very next line. Anything inserted between the two, even
    // a comment, makes the expected line number wrong.
    g_checkLine = __LINE__ + 1;
    return CHECK_RESULT(value == 7, rkBool);
}
} // namespace

TEST_F(CheckResultTest, SuccessReportsNothing)
{
    int object = 0;
    EXPECT_TRUE(CHECK_RESULT(true, rkBool));
    EXPECT_TRUE(CHECK_RESULT(&object, rkBool));
    // The kind decides what success means: a Win32 code succeeds when it is zero, the other kinds
    // when the value is not.
    EXPECT_TRUE(CHECK_RESULT(ERROR_SUCCESS, rkWin32Code));
    EXPECT_TRUE(CHECK_RESULT(1, rkLastError));
    EXPECT_TRUE(CHECK_RESULT(5, rkErrno));
    EXPECT_TRUE(CHECK_RESULT(2, "invariant"));
    EXPECT_TRUE(reports.lines.empty());
}

TEST_F(CheckResultTest, ReportNamesExpressionCallerFileAndLine)
{
    EXPECT_FALSE(FailingCall(3));
    ASSERT_EQ(reports.lines.size(), 1u);
    // The expression appears as written, "value == 7", not with the 3 passed in. A plain boolean
    // has no error text, so the context line stays empty.
    EXPECT_EQ(reports.lines[0], std::string("Expression  value == 7  failed!\nContext:  \n") +
                                    "bool {anonymous}::FailingCall(int),\n" + __FILE__ + "(" +
                                    std::to_string(g_checkLine) + ")");
}

TEST_F(CheckResultTest, EachKindTakesItsOwnErrorText)
{
    // Set directly before the check, because any system call in between could replace the code.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CHECK_RESULT(0, rkLastError));
    EXPECT_FALSE(CHECK_RESULT(ERROR_ACCESS_DENIED, rkWin32Code));
    errno = ENOENT;
    EXPECT_FALSE(CHECK_RESULT(nullptr, rkErrno));
    EXPECT_FALSE(CHECK_RESULT(0, "test localized file presence"));
    ASSERT_EQ(reports.lines.size(), 4u);
    auto context = [&](size_t i) {
        const std::string& r = reports.lines[i];
        // The 10 skips the line feed and "Context: ". The text then runs up to the blank and line
        // feed that close the context.
        const size_t start = r.find("\nContext: ") + 10;
        return r.substr(start, r.find(" \n", start) - start);
    };
    EXPECT_EQ(context(0), SystemText(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(context(1), SystemText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(context(2), strerror(ENOENT));
    EXPECT_EQ(context(3), "test localized file presence");
}

TEST_F(CheckResultTest, ErrorCodeWithoutSystemTextIsNamedByNumber)
{
    // Bit 29 is set in this code. Windows keeps that bit for applications, so no system message
    // exists for it.
    EXPECT_FALSE(CHECK_RESULT(0x2BADF00D, rkWin32Code));
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_NE(reports.lines[0].find("UNKNOWN ERROR 0x2BADF00D!"), std::string::npos) << reports.lines[0];
}

TEST_F(CheckResultTest, MissingCallerAndFileAreNamed)
{
    // Calls the function directly, since the macro would fill in the caller and the file itself.
    EXPECT_FALSE(CheckResult("x", 0, rkBool, nullptr, nullptr, 12));
    ASSERT_EQ(reports.lines.size(), 1u);
    EXPECT_EQ(reports.lines[0], "Expression  x  failed!\nContext:  \nUNKNOWN CALLER,\nUNKNOWN FILE(12)");
}

TEST_F(CheckResultTest, LastErrorSurvivesTheReport)
{
    SetLastError(ERROR_INVALID_DATA);
    EXPECT_FALSE(CHECK_RESULT(0, rkLastError));
    // Looking up the text and logging could both change the last error; the caller must still find
    // its own code afterwards.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

TEST_F(CheckResultTest, OverlongExpressionIsCut)
{
    const std::string expression(5000, 'e');
    EXPECT_FALSE(CheckResult(expression.c_str(), 0, "context", "f", "file", 1));
    ASSERT_EQ(reports.lines.size(), 1u);
    // The expression alone is 5000 characters, yet the report stays below 2050 and still ends with
    // caller and file: the expression is shortened, not the tail.
    EXPECT_LT(reports.lines[0].size(), 2048u + 2);
    EXPECT_NE(reports.lines[0].find("\nf,\nfile(1)"), std::string::npos);
}
