/*
 * Runs the static queries of CDSCallbackHandler against a simulated scanner that plays the host,
 * and checks what each query returns, writes, asks for and logs. A test first scripts the scanner,
 * through its fields, OverrideParameter (result, bytes, claimed count) or RefuseParameter, then
 * calls the query and compares the caller's variables. The installed callback is static state
 * shared by the whole process, so the fixture sets it before a test and clears it afterwards. Many
 * cases let the claimed count disagree with the bytes supplied, because the handler has to cope
 * with both.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "../common/LogCapture.h"
#include "DSCallbackHandler.h"
#include "SimScanner.h"

namespace
{
// Compared through log.Count, which the tests also use with just a part of a line, so this need
// not be the complete logged text.
const char kNoCallback[] = "Warning! Attempt to use NULL DSCallback!";

// Each test starts with a fresh simulated scanner installed as the host's callback.
class HostLink : public ::testing::Test
{
protected:
    // The handler is given the address of a fixture member. TearDown has to clear it before the
    // fixture is destroyed, or the static pointer would outlive the scanner.
    void SetUp() override { CDSCallbackHandler::setInstance(&scanner); }
    void TearDown() override { CDSCallbackHandler::resetInstance(); }

    // Copies the values' memory as it lies, in the machine's own byte order, because
    // OverrideParameter takes raw bytes. Three uint32_t values become 12 bytes. T has to be a type
    // that memcpy may copy.
    template <class T> static std::vector<uint8_t> Bytes(const std::vector<T>& values)
    {
        std::vector<uint8_t> bytes(values.size() * sizeof(T));
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!bytes.empty())
            memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }

    CSimScanner scanner;
    LogCapture log;
};

using ByteQuery = bool (*)(bool*);
// Pairs a yes/no query with the parameter id it has to ask the host for, so that a query wired to
// a wrong id fails by name.
struct ByteCase
{
    const char* name;
    ByteQuery query;
    // Serves both as the key for scripting the scanner's answer and as the argument expected in
    // the recorded call.
    uint32_t id;
};
const ByteCase kByteQueries[] = {
    {"IsAdfLoaded", CDSCallbackHandler::IsAdfLoaded, ptAdfLoaded},
    {"IsRightAligned", CDSCallbackHandler::IsRightAligned, ptRightAligned},
    {"IsColorManagementOffered", CDSCallbackHandler::IsColorManagementOffered, ptColorManagement},
    {"IsHistogramOffered", CDSCallbackHandler::IsHistogramOffered, ptHistogram},
    {"IsPortConfigurable", CDSCallbackHandler::IsPortConfigurable, ptPortConfigurable},
    {"IsAuthenticationOffered", CDSCallbackHandler::IsAuthenticationOffered, ptAuthentication},
    {"IsStartFromScannerOffered", CDSCallbackHandler::IsStartFromScannerOffered, ptStartFromScanner},
    {"IsAutoStartFirstPageOffered", CDSCallbackHandler::IsAutoStartFirstPageOffered, ptAutoStartFirstPage},
    {"GetBrightnessMapping", CDSCallbackHandler::GetBrightnessMapping, ptBrightnessMapping},
    {"IsPrescanFromAdfAllowed", CDSCallbackHandler::IsPrescanFromAdfAllowed, ptPrescanFromAdf},
};

TEST_F(HostLink, ByteQueriesAskTheirIdAndReadTheFirstByte)
{
    for (const ByteCase& c : kByteQueries)
    {
        // The 7 shows that any nonzero byte counts as true, not just 1.
        for (uint8_t value : {uint8_t(0), uint8_t(1), uint8_t(7)})
        {
            scanner.flags[c.id] = value;
            // The scanner keeps adding to its call list, so it is emptied here for the size check
            // below to count this query alone.
            scanner.calls.clear();
            bool out = value == 0; // the opposite of what the host says
            EXPECT_TRUE(c.query(&out)) << c.name;
            EXPECT_EQ(out, value != 0) << c.name;
            // Asserted rather than expected, because the next line indexes the first call.
            ASSERT_EQ(scanner.calls.size(), 1u) << c.name;
            EXPECT_EQ(scanner.calls[0].args, std::to_string(c.id)) << c.name;
        }
    }
}

TEST_F(HostLink, ByteQueriesKeepTheDefaultWhenTheHostGivesNothing)
{
    for (const ByteCase& c : kByteQueries)
    {
        // Refused: false, default kept.
        scanner.RefuseParameter(c.id);
        // Starts as true, the value a refused query would be least likely to leave behind by
        // clearing its output.
        bool out = true;
        EXPECT_FALSE(c.query(&out)) << c.name;
        EXPECT_TRUE(out) << c.name;
        // Answered true with size 0: true, but nothing to read.
        scanner.OverrideParameter(c.id, true, {1}, 0);
        // The override holds a byte of 1 but a size of 0. Starting from false, a query that read
        // the byte in spite of the size would turn this to true.
        out = false;
        EXPECT_TRUE(c.query(&out)) << c.name;
        EXPECT_FALSE(out) << c.name;
        // Null out: false without asking.
        scanner.calls.clear();
        // The override from the step above would still answer true, so the false comes from the
        // null check alone, and the empty call list proves the host was not reached.
        EXPECT_FALSE(c.query(nullptr)) << c.name;
        EXPECT_TRUE(scanner.calls.empty()) << c.name;
    }
}

TEST_F(HostLink, WithoutCallbackEveryQueryWarnsOnceAndKeepsDefaults)
{
    // TearDown resets once more after this test, so resetInstance has to bear being called with no
    // callback installed.
    CDSCallbackHandler::resetInstance();
    for (const ByteCase& c : kByteQueries)
    {
        log.Clear();
        bool out = true;
        EXPECT_FALSE(c.query(&out)) << c.name;
        EXPECT_TRUE(out) << c.name;
        EXPECT_EQ(log.Count(kNoCallback), 1u) << c.name;
    }
    // From here the log is left to add up: the four queries below, for a number, a text, an
    // account field and a list, give the count of 4 checked at the end.
    log.Clear();
    uint32_t number = 42;
    EXPECT_FALSE(CDSCallbackHandler::GetExpcorrParam1(&number));
    EXPECT_EQ(number, 42u);
    CString name("kept");
    EXPECT_FALSE(CDSCallbackHandler::GetDeviceName(&name));
    EXPECT_STREQ(name, "kept");
    char user[33] = "kept";
    EXPECT_FALSE(CDSCallbackHandler::GetUserId(user));
    EXPECT_STREQ(user, "kept");
    // An address that is never read, merely something other than null. Lists differ from the other
    // outputs on failure: pointer and count are set to null and 0 instead of being kept, so a
    // caller can't walk an old list.
    const uint32_t* list = reinterpret_cast<const uint32_t*>(1);
    uint32_t count = 9;
    EXPECT_FALSE(CDSCallbackHandler::GetResolutions(&list, &count));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(log.Count(kNoCallback), 4u);
    EXPECT_EQ(CDSCallbackHandler::instance(), nullptr);
    EXPECT_FALSE(CDSCallbackHandler::hasInstance());
}

TEST_F(HostLink, NumbersAreReadOnlyWhenTheAnswerHoldsThem)
{
    // Four different bytes, so a read that is too narrow or in the wrong byte order gives another
    // number.
    scanner.numbers[ptExpcorrParam1] = 0x01020304;
    scanner.numbers[ptExpcorrParam2] = 77;
    uint32_t value = 0;
    EXPECT_TRUE(CDSCallbackHandler::GetExpcorrParam1(&value));
    EXPECT_EQ(value, 0x01020304u);
    EXPECT_TRUE(CDSCallbackHandler::GetExpcorrParam2(&value));
    EXPECT_EQ(value, 77u);
    scanner.OverrideParameter(ptExpcorrParam1, true, {}, 1); // says one number, gives none
    // The query returns true and still leaves the 5 alone, so a true result does not prove that a
    // number was written. Callers need to set a default first.
    value = 5;
    EXPECT_TRUE(CDSCallbackHandler::GetExpcorrParam1(&value));
    EXPECT_EQ(value, 5u);
}

TEST_F(HostLink, TextsNeedASizeAndAreCutAtTheirSize)
{
    CString name;
    EXPECT_TRUE(CDSCallbackHandler::GetDeviceName(&name));
    EXPECT_EQ(std::string(name), scanner.deviceName);

    // Size 0 with a true answer is refused.
    scanner.OverrideParameter(ptDeviceName, true, {'A', 'B', 0}, 0);
    // Unlike the byte queries, which return true for a size of 0, a text query returns false here
    // and leaves the string untouched.
    name = "kept";
    EXPECT_FALSE(CDSCallbackHandler::GetDeviceName(&name));
    EXPECT_STREQ(name, "kept");

    // No terminator: the size bounds the copy.
    scanner.OverrideParameter(ptPortName, true, {'h', 'o', 's', 't', 'X', 'Y'}, 4);
    // Six bytes are supplied but the size is 4, so X and Y must not reach the string.
    EXPECT_TRUE(CDSCallbackHandler::GetPortName(&name));
    EXPECT_STREQ(name, "host");

    // A terminator before the size ends the text.
    scanner.OverrideParameter(ptPortConfiguratorName, true, {'c', 'f', 'g', 0, 'z', 'z'}, 6);
    // The size of 6 takes in the zero at index 3, and the copy stops there, leaving out both z
    // characters.
    EXPECT_TRUE(CDSCallbackHandler::GetPortConfiguratorName(&name));
    EXPECT_STREQ(name, "cfg");

    // Refused.
    scanner.RefuseParameter(ptDeviceName);
    name = "kept";
    EXPECT_FALSE(CDSCallbackHandler::GetDeviceName(&name));
    EXPECT_STREQ(name, "kept");
}

TEST_F(HostLink, HugeTextSizesAreCapped)
{
    // Holds 100 characters beyond the cap and no terminator. A copy that runs too far therefore
    // shows up as a longer string instead of reading outside the vector.
    std::vector<uint8_t> text(CDSCallbackHandler::kMaxTextLength + 100, 'x');
    scanner.OverrideParameter(ptDeviceName, true, text, 0xFFFFFFFF);
    CString name;
    EXPECT_TRUE(CDSCallbackHandler::GetDeviceName(&name));
    EXPECT_EQ(name.GetLength(), static_cast<int>(CDSCallbackHandler::kMaxTextLength));
}

// The caller passes a bare char pointer without a size, so the room of 33 bytes, 32 characters and
// a terminator, is a fixed agreement between caller and handler.
TEST_F(HostLink, AccountFieldsTakeAtMost32Characters)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        uint32_t size;
        const char* expected;
    };
    std::vector<uint8_t> forty(40, 'u');
    // The forty characters are cut to 32. In the last row the size of 2 ends the text before c,
    // although no zero follows, so the handler has to add the terminator itself.
    const Case cases[] = {
        {{'b', 'o', 'b', 0}, 4, "bob"},
        {forty, 40, "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"},
        {{'a', 'b', 'c', 'd'}, 2, "ab"}, // min(size, 32)
    };
    for (const Case& c : cases)
    {
        scanner.OverrideParameter(ptUserId, true, c.bytes, c.size);
        scanner.OverrideParameter(ptPassword, true, c.bytes, c.size);
        char user[33];
        // Filled with a visible character so that a terminator the handler failed to write can't
        // be hidden by a zero already there.
        memset(user, '#', sizeof(user));
        EXPECT_TRUE(CDSCallbackHandler::GetUserId(user));
        EXPECT_STREQ(user, c.expected);
        char password[33];
        memset(password, '#', sizeof(password));
        EXPECT_TRUE(CDSCallbackHandler::GetPassword(password));
        EXPECT_STREQ(password, c.expected);
        // Holds for short texts too: after "bob" the last byte is zero although the text ended at
        // index 3, so the final byte is written whatever the length.
        EXPECT_EQ(password[32], '\0');
    }
    EXPECT_FALSE(CDSCallbackHandler::GetUserId(nullptr));
    // Refused: the caller's text stays.
    scanner.RefuseParameter(ptUserId);
    char user[33] = "kept";
    EXPECT_FALSE(CDSCallbackHandler::GetUserId(user));
    EXPECT_STREQ(user, "kept");
}

TEST_F(HostLink, ListsAreHandedThroughWithTheirCount)
{
    const uint32_t* list = nullptr;
    uint32_t count = 0;
    EXPECT_TRUE(CDSCallbackHandler::GetResolutions(&list, &count));
    ASSERT_EQ(count, scanner.resolutions.size());
    // Compares addresses, not contents: the caller receives the host's own storage. The pointer is
    // good only as long as the host leaves that storage alone.
    EXPECT_EQ(list, scanner.resolutions.data());
    // The count may be null when the caller does not want it, whereas a null list pointer is
    // refused further down.
    EXPECT_TRUE(CDSCallbackHandler::GetColorModes(&list, nullptr));
    EXPECT_EQ(list, scanner.colorModes.data());

    const SIZE* limits = nullptr;
    EXPECT_TRUE(CDSCallbackHandler::GetAreaLimits(&limits, &count));
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(limits[alFlatbedMax].cx, scanner.areaLimits[alFlatbedMax].cx);

    const uint16_t* scale = nullptr;
    EXPECT_TRUE(CDSCallbackHandler::GetScaleRange(&scale, &count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(scale[0], 25);
    EXPECT_EQ(scale[1], 400);

    EXPECT_FALSE(CDSCallbackHandler::GetResolutions(nullptr, &count));

    // A short list is passed on as short; a true answer without data counts none.
    scanner.OverrideParameter(ptAreaLimits, true, Bytes(std::vector<int32_t>{100, 200}), 1);
    // Two 32-bit values make one SIZE. The handler does not insist on the four entries seen above,
    // so a caller has to check the count before indexing by limit.
    EXPECT_TRUE(CDSCallbackHandler::GetAreaLimits(&limits, &count));
    EXPECT_EQ(count, 1u);
    scanner.OverrideParameter(ptResolutions, true, {}, 50);
    // The host claims 50 entries but gives no bytes. The result stays true, while the count is
    // forced to 0 to match the null list.
    EXPECT_TRUE(CDSCallbackHandler::GetResolutions(&list, &count));
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST_F(HostLink, ColorProfilesComeAsTheHostsObject)
{
    DSProfileList* profiles = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(CDSCallbackHandler::GetColorProfiles(&profiles, &size));
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(profiles->count(), scanner.profiles.names.size());
    EXPECT_STREQ(profiles->item(0), scanner.profiles.names[0].c_str());
    // An index past the end gives null, which is how a caller walking the names can notice it went
    // too far.
    EXPECT_EQ(profiles->item(1000), nullptr);
    EXPECT_FALSE(CDSCallbackHandler::GetColorProfiles(nullptr, &size));
}

TEST_F(HostLink, DocSourcesCopyAtMostTheRoomGiven)
{
    scanner.docSources = {1, 2, 4, 8, 16};
    uint32_t count = 0;
    // With no room given, the call only reports how many sources there are, so a caller can size
    // its array first.
    EXPECT_TRUE(CDSCallbackHandler::GetDocSources(nullptr, &count));
    EXPECT_EQ(count, 5u);

    uint32_t room[3] = {0, 0, 0xDEAD};
    // The count goes in as the room available and comes out as the number copied. Here 2 stays 2
    // although the host has 5, so the result does not tell the caller that entries were left out.
    count = 2;
    EXPECT_TRUE(CDSCallbackHandler::GetDocSources(room, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(room[0], 1u);
    EXPECT_EQ(room[1], 2u);
    // The third element lies outside the room announced, and its marker shows it was not written.
    EXPECT_EQ(room[2], 0xDEADu);

    uint32_t big[8] = {};
    count = 8;
    EXPECT_TRUE(CDSCallbackHandler::GetDocSources(big, &count));
    EXPECT_EQ(count, 5u);
    EXPECT_FALSE(CDSCallbackHandler::GetDocSources(big, nullptr));
}

TEST_F(HostLink, SupportedDocSourcesAreTheOrOfTheLowBytes)
{
    struct Case
    {
        std::vector<uint32_t> sources;
        uint32_t expected;
    };
    // Only the low byte of each source is used: 0x104 gives 4 and 0x201 gives 1, together 5. In
    // the first row 1, 2 and 24 share no bits, so their OR is 27.
    const Case cases[] = {{{1, 2, 24}, 27}, {{2}, 2}, {{0x104, 0x201}, 5}, {{1, 2, 4, 8, 16}, 31}};
    for (const Case& c : cases)
    {
        scanner.docSources = c.sources;
        EXPECT_EQ(CDSCallbackHandler::GetSupportedDocSources(), c.expected);
    }
}

// Zero is returned both for an empty list and for a failure. Only the log line tells them apart,
// so an honest empty answer must stay silent.
TEST_F(HostLink, SupportedDocSourcesOfAnEmptyListIsZeroWithoutALine)
{
    scanner.OverrideParameter(ptDocSources, true, {}, 0);
    log.Clear();
    EXPECT_EQ(CDSCallbackHandler::GetSupportedDocSources(), 0u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(HostLink, SupportedDocSourcesFailuresAreLogged)
{
    scanner.RefuseParameter(ptDocSources);
    EXPECT_EQ(CDSCallbackHandler::GetSupportedDocSources(), 0u);
    EXPECT_EQ(log.Count("CDSCallbackHandler::GetSupportedDocSources: can't read doc source count"), 1u);

    // With no callback two lines are expected, one from the query underneath and one from
    // GetSupportedDocSources itself.
    CDSCallbackHandler::resetInstance();
    log.Clear();
    EXPECT_EQ(CDSCallbackHandler::GetSupportedDocSources(), 0u);
    EXPECT_EQ(log.Count(kNoCallback), 1u);
    EXPECT_EQ(log.Count("can't read doc source count"), 1u);
}

TEST_F(HostLink, SupportedDocSourcesWithAnOversizedCountReadsOnlyTheCap)
{
    // The host claims far more entries than it holds room for; the copy stops at the cap,
    // which the bytes given here cover.
    std::vector<uint32_t> many(CDSCallbackHandler::kMaxListEntries, 2);
    // A single 1 followed by 2s: the result of 3 needs the first entry and at least one later one.
    many[0] = 1;
    // The claimed count times four bytes does not fit in 32 bits, so a size worked out before
    // capping could wrap round.
    scanner.OverrideParameter(ptDocSources, true, Bytes(many), 0xFFFFFFF0u);
    EXPECT_EQ(CDSCallbackHandler::GetSupportedDocSources(), 3u);
}
// Counts that callers walk: a host claiming billions of entries gets the cap, a count at
// the cap or below is handed on as it is.
TEST_F(HostLink, WalkedCountsAreCapped)
{
    using ListQuery = bool (*)(const uint32_t**, uint32_t*);
    struct Case
    {
        const char* name;
        ListQuery query;
        uint32_t id;
    } cases[] = {{"GetResolutions", CDSCallbackHandler::GetResolutions, ptResolutions},
                 {"GetColorModes", CDSCallbackHandler::GetColorModes, ptColorModes}};
    const uint32_t cap = CDSCallbackHandler::kMaxListEntries;
    for (const Case& c : cases)
    {
        // Covers both sides of the limit: the cap itself passes without a log line, and cap + 1 is
        // the first count to be cut.
        for (uint32_t claimed : {3u, cap, cap + 1, 0xFFFFFFFFu})
        {
            // Only three entries lie behind the pointer whatever is claimed, so this test compares
            // pointer and count and must not walk the list.
            scanner.OverrideParameter(c.id, true, Bytes(std::vector<uint32_t>{75, 150, 300}), claimed);
            log.Clear();
            const uint32_t* list = nullptr;
            uint32_t count = 0;
            EXPECT_TRUE(c.query(&list, &count));
            EXPECT_NE(list, nullptr);
            EXPECT_EQ(count, claimed > cap ? cap : claimed) << c.name << " " << claimed;
            // The cut has to leave exactly one line naming the query, and an unchanged count none.
            EXPECT_EQ(log.Count(std::string("CDSCallbackHandler::") + c.name + ": the host counts"), claimed > cap ? 1u : 0u)
                << c.name << " " << claimed;
        }
    }
}

// A profile list whose count is whatever the test says.
class CountingProfiles : public DSProfileList
{
public:
    const char* item(uint32_t) override { return "profile.icc"; }
    uint64_t count() override { return claimed; }
    uint64_t claimed = 0;
};

TEST_F(HostLink, ProfileCountIsCapped)
{
    CountingProfiles profiles;
    const uint64_t cap = CDSCallbackHandler::kMaxListEntries;
    // The low 32 bits of 1 << 40 are all zero. Narrowing the count before comparing it would give
    // 0 instead of the cap.
    for (uint64_t claimed : {uint64_t{0}, uint64_t{7}, cap, cap + 1, uint64_t{1} << 40})
    {
        profiles.claimed = claimed;
        EXPECT_EQ(CDSCallbackHandler::GetProfileCount(&profiles), claimed > cap ? cap : claimed) << claimed;
    }
    EXPECT_EQ(CDSCallbackHandler::GetProfileCount(nullptr), 0u);
    EXPECT_EQ(CDSCallbackHandler::GetProfileCount(&scanner.profiles), scanner.profiles.names.size());
}

TEST_F(HostLink, ScaleLimitsNeedBothValues)
{
    uint16_t smallest = 1, largest = 2;
    EXPECT_TRUE(CDSCallbackHandler::GetScaleLimits(&smallest, &largest));
    EXPECT_EQ(smallest, 25);
    EXPECT_EQ(largest, 400);

    struct Case
    {
        bool result;
        std::vector<uint16_t> values;
        // The rows are: one value only, two values with a count of 0, a count of 2 without data,
        // and a refusal with good data. Neither output may change in any of them, not even the one
        // for which a value exists.
        uint32_t count;
    } refused[] = {{true, {50}, 1}, {true, {50, 200}, 0}, {true, {}, 2}, {false, {50, 200}, 2}};
    for (const Case& c : refused)
    {
        scanner.OverrideParameter(ptScaleRange, c.result, Bytes(c.values), c.count);
        smallest = 1;
        largest = 2;
        EXPECT_FALSE(CDSCallbackHandler::GetScaleLimits(&smallest, &largest)) << c.count;
        EXPECT_EQ(smallest, 1) << "left as it was";
        EXPECT_EQ(largest, 2);
    }
    EXPECT_FALSE(CDSCallbackHandler::GetScaleLimits(nullptr, &largest));
}
} // namespace
