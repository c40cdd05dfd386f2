/*
 * Tests CrossProductStorage and the RegistryKey class on the real registry, under a key in
 * HKEY_CURRENT_USER named after the process and the test. Opening a storage with write access
 * creates the key, while read access does not. Many tests write through the storage and read back
 * through it; others store raw bytes with the Windows API first, to get values such as a text
 * without its terminator. The fixture's destructor deletes the keys, so a test need not clean up.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CrossProductStorage.h"
#include "RegistryKey.h"

namespace
{
// The root number the storage takes for HKEY_CURRENT_USER; the fixture's own API calls look for
// the same keys there.
const unsigned kCurrentUser = 3;
// Opening with 1 or 2 creates a missing key, opening with 0 leaves it missing.
const unsigned kRead = 0, kWrite = 1, kReadWrite = 2;

// A key of this test program's own under HKEY_CURRENT_USER, removed afterwards.
class RegistryTest : public ::testing::Test
{
protected:
    // The process id keeps runs at the same time apart and the test name keeps tests apart, as in
    // "Software\LumbraServicesTest\4711\StringsRoundTrip". Nothing is created yet. The member base
    // must stay declared before path, whose initializer uses it.
    RegistryTest()
        : base("Software\\LumbraServicesTest\\" + std::to_string(GetCurrentProcessId())),
          path(base + "\\" + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
    }
    ~RegistryTest() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
        // RegDeleteKeyA refuses a key that still has subkeys, so the common parent stays as long
        // as another run has its own key below it.
        RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\LumbraServicesTest");
    }

    // Asks the registry directly, not through the storage under test. Opening a key never creates
    // it, so the question does not change the answer.
    bool KeyExists() const
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // Writes a value as raw bytes, the way another program might have stored it.
    void WriteRaw(const char* name, DWORD type, const void* data, DWORD bytes)
    {
        HKEY key = nullptr;
        // Creates the key when it is missing and opens it otherwise, so several values can be
        // written one after the other.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    std::string base;
    std::string path;
};

// Notes each name and data size it is given and ends the walk by returning false once the limit is
// reached: with a limit of 1, the first call already returns false.
class Collect : public NameEnumerator
{
public:
    explicit Collect(size_t stopAfter = 1000) : m_stopAfter(stopAfter) {}
    bool operator()(const char* name, uint32_t size) override
    {
        seen.emplace_back(name, size);
        return seen.size() < m_stopAfter;
    }
    std::vector<std::pair<std::string, uint32_t>> seen;

private:
    size_t m_stopAfter;
};
} // namespace

TEST_F(RegistryTest, StringsRoundTrip)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    ASSERT_TRUE(storage.IsValid());
    const std::string longText(1000, 'L');
    // All three texts go to the same value, so a long one is replaced by an empty one and the
    // other way round.
    for (const std::string& text : {std::string("Custom favorite"), std::string(""), longText})
    {
        ASSERT_TRUE(storage.SetString("name", text.c_str()));
        char value[2048];
        // The buffer is filled with a visible character, so even the empty text passes only if the
        // read writes a terminator.
        memset(value, '#', sizeof(value));
        ASSERT_TRUE(storage.GetString("name", value, sizeof(value)));
        EXPECT_EQ(std::string(value), text);
    }
    // The default value is addressed by the empty name.
    ASSERT_TRUE(storage.SetString("", "selected"));
    char value[64] = {};
    ASSERT_TRUE(storage.GetString("", value, sizeof(value)));
    EXPECT_STREQ(value, "selected");
}

TEST_F(RegistryTest, EmptyStringIsOneByteOfRegSz)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kWrite);
    ASSERT_TRUE(storage.SetString("empty", ""));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, bytes = 0;
    // Without a data buffer the call returns only the type and the size.
    EXPECT_EQ(RegQueryValueExA(key, "empty", nullptr, &type, nullptr, &bytes), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The one byte is the terminator, which is stored along with the text.
    EXPECT_EQ(bytes, 1u);
}

TEST_F(RegistryTest, NullTextOrNameWritesNothing)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    EXPECT_FALSE(storage.SetString("name", nullptr));
    EXPECT_FALSE(storage.SetString(nullptr, "text"));
    char value[16];
    // Fails because neither write above left a value behind.
    EXPECT_FALSE(storage.GetString("name", value, sizeof(value)));
    EXPECT_FALSE(storage.GetString(nullptr, value, sizeof(value)));
    EXPECT_FALSE(storage.GetString("name", nullptr, 16));
}

TEST_F(RegistryTest, BinaryValuesRoundTrip)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    std::vector<unsigned char> record(738);
    // The factor 7 gives neighbouring bytes different values, cut to 8 bits: index 37 gives 259,
    // stored as 3. A shifted or shortened copy would not compare equal.
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(storage.SetBinary("My favorite", record.data(), static_cast<unsigned long>(record.size())));
    std::vector<unsigned char> read(1000, 0);
    // The size goes in as the room in the buffer and comes back as the bytes stored, here 1000 in
    // and 738 out.
    unsigned long size = static_cast<unsigned long>(read.size());
    ASSERT_TRUE(storage.GetBinary("My favorite", read.data(), &size));
    EXPECT_EQ(size, 738u);
    read.resize(size);
    EXPECT_EQ(read, record);

    // A buffer too small fails and reports nothing read into it as valid.
    std::vector<unsigned char> small(100, 0xEE);
    // Has to be set again, since the read above left 738 in it and the new buffer holds only 100.
    size = static_cast<unsigned long>(small.size());
    EXPECT_FALSE(storage.GetBinary("My favorite", small.data(), &size));
}

TEST_F(RegistryTest, ValueOfAnotherTypeIsRefused)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    // The bytes would make a proper text with its terminator, so only the stored type can be the
    // reason for the refusal.
    const unsigned char bytes[] = {'a', 'b', 'c', 0};
    ASSERT_TRUE(storage.SetBinary("binary", bytes, sizeof(bytes)));
    ASSERT_TRUE(storage.SetString("text", "abc"));
    const DWORD number = 5;
    WriteRaw("number", REG_DWORD, &number, sizeof(number));
    // The size 7 is the six characters of "%TEMP%" and the terminator.
    WriteRaw("expand", REG_EXPAND_SZ, "%TEMP%", 7);

    char text[16];
    EXPECT_FALSE(storage.GetString("binary", text, sizeof(text)));
    EXPECT_FALSE(storage.GetString("number", text, sizeof(text)));
    EXPECT_FALSE(storage.GetString("expand", text, sizeof(text)));
    unsigned char data[16];
    unsigned long size = sizeof(data);
    EXPECT_FALSE(storage.GetBinary("text", data, &size));
}

// A refused read must not leave another type's bytes, or a cut text without its
// terminator, where a text is expected.
TEST_F(RegistryTest, RefusedStringReadLeavesAnEmptyText)
{
    // Sixteen bytes without a zero fill the buffer below exactly; left in place, they would be
    // read past its end as a text.
    const unsigned char binary[16] = {'b', 'i', 'n', 'a', 'r', 'y', 'b', 'i', 'n', 'a', 'r', 'y', 'b', 'i', 'n', 'a'};
    // Each byte of the number is the letter 'A', so leftovers of it would look like text.
    const DWORD number = 0x41414141;
    WriteRaw("binary", REG_BINARY, binary, sizeof(binary));
    WriteRaw("number", REG_DWORD, &number, sizeof(number));
    // Sixteen characters are stored without a terminator, so 17 bytes would be needed and the
    // buffer has 16.
    WriteRaw("long", REG_SZ, "0123456789ABCDEF", 16);
    CrossProductStorage storage(kCurrentUser, path.c_str(), kRead);
    ASSERT_TRUE(storage.IsValid());
    for (const char* name : {"binary", "number", "long"})
    {
        char value[16];
        memset(value, 'X', sizeof(value));
        EXPECT_FALSE(storage.GetString(name, value, sizeof(value))) << name;
        // The first byte must be zero, so a caller that ignores the result still finds an empty
        // text.
        EXPECT_EQ(value[0], '\0') << name;
    }
}

// Another program may store a text without its terminator; it is read terminated,
// and one that leaves no room for the terminator is refused, never overrun.
TEST_F(RegistryTest, StringWithoutTerminatorIsTerminatedBySize)
{
    WriteRaw("raw", REG_SZ, "abc", 3);
    CrossProductStorage storage(kCurrentUser, path.c_str(), kRead);
    char value[16];
    memset(value, 'X', sizeof(value));
    ASSERT_TRUE(storage.GetString("raw", value, sizeof(value)));
    EXPECT_STREQ(value, "abc");

    char exact[4 + 1];
    memset(exact, 'X', sizeof(exact));
    // The read is told of 3 bytes, which the letters fill alone. The byte behind them must keep
    // its 'X', so no terminator may be written there.
    EXPECT_FALSE(storage.GetString("raw", exact, 3));
    EXPECT_EQ(exact[3], 'X');

    RegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path.c_str(), KEY_READ));
    char four[4];
    // Four bytes are just enough for the three letters and the added terminator, and the returned
    // size counts that terminator although it was not stored.
    unsigned long bytes = sizeof(four);
    ASSERT_TRUE(key.QueryStringValue("raw", four, &bytes));
    EXPECT_STREQ(four, "abc");
    EXPECT_EQ(bytes, 4u);
}

TEST_F(RegistryTest, StringThatDoesNotFitFails)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    ASSERT_TRUE(storage.SetString("name", "0123456789"));
    // Eight bytes are offered to the read and the last four are a guard. The text needs 11, so the
    // read fails and the guard must stay untouched.
    char value[8 + 4];
    memset(value, 'X', sizeof(value));
    EXPECT_FALSE(storage.GetString("name", value, 8));
    EXPECT_EQ(std::string(value + 8, 4), "XXXX");
}

TEST_F(RegistryTest, ReadAccessNeverCreatesTheKey)
{
    CrossProductStorage reader(kCurrentUser, path.c_str(), kRead);
    EXPECT_FALSE(reader.IsValid());
    char value[16];
    EXPECT_FALSE(reader.GetString("name", value, sizeof(value)));
    EXPECT_FALSE(reader.SetString("name", "x"));
    EXPECT_FALSE(KeyExists());

    for (unsigned access : {kWrite, kReadWrite})
    {
        // Removes the key a round before may have left, so its existence afterwards proves that
        // this writer made it. In the first round there is nothing to delete and the result does
        // not matter.
        RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
        CrossProductStorage writer(kCurrentUser, path.c_str(), access);
        EXPECT_TRUE(writer.IsValid()) << access;
        EXPECT_TRUE(KeyExists()) << access;
    }
}

TEST_F(RegistryTest, UnknownRootOrAccessOpensNothing)
{
    CrossProductStorage noRoot(7, path.c_str(), kReadWrite);
    EXPECT_FALSE(noRoot.IsValid());
    CrossProductStorage noPath(kCurrentUser, nullptr, kReadWrite);
    EXPECT_FALSE(noPath.IsValid());
    // Neither failed open may leave a key behind, not even the one with a usable path but an
    // unknown root.
    EXPECT_FALSE(KeyExists());
}

TEST_F(RegistryTest, ReopenSwitchesKeys)
{
    const std::string other = path + "\\Other";
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    ASSERT_TRUE(storage.SetString("where", "first"));
    storage.Reopen(kCurrentUser, other.c_str(), kReadWrite);
    ASSERT_TRUE(storage.IsValid());
    char value[16] = {};
    // The name is the same but the key is new, so finding the value here would mean the old key
    // was still open.
    EXPECT_FALSE(storage.GetString("where", value, sizeof(value)));
    // Going back with read access works because the key exists by now, and the value written
    // before the switch is still there.
    storage.Reopen(kCurrentUser, path.c_str(), kRead);
    ASSERT_TRUE(storage.GetString("where", value, sizeof(value)));
    EXPECT_STREQ(value, "first");
}

TEST_F(RegistryTest, DeleteRemovesOneValue)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    ASSERT_TRUE(storage.SetString("gone", "x"));
    ASSERT_TRUE(storage.SetString("kept", "y"));
    EXPECT_TRUE(storage.Delete("gone"));
    // A value that is already gone makes the second call fail, so the result tells whether
    // something was removed.
    EXPECT_FALSE(storage.Delete("gone"));
    char value[4];
    EXPECT_FALSE(storage.GetString("gone", value, sizeof(value)));
    EXPECT_TRUE(storage.GetString("kept", value, sizeof(value)));
}

TEST_F(RegistryTest, EnumerationSkipsDefaultValueAndStopsAtOversizedData)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    const std::vector<unsigned char> small(738, 1), large(3000, 2);
    ASSERT_TRUE(storage.SetString("", "selected"));
    ASSERT_TRUE(storage.SetBinary("a1", small.data(), 738));
    ASSERT_TRUE(storage.SetString("a2", "abc"));
    ASSERT_TRUE(storage.SetBinary("b large", large.data(), 3000));
    ASSERT_TRUE(storage.SetBinary("c after", small.data(), 738));

    Collect all;
    EXPECT_TRUE(storage.EnumerateValues(all));
    // The size of "a2" is 4 because the terminator of "abc" counts. The value with 3000 bytes ends
    // the walk instead of being skipped, so "c after" is missing too, and the call still returns
    // true.
    const std::vector<std::pair<std::string, uint32_t>> expected = {{"a1", 738}, {"a2", 4}};
    EXPECT_EQ(all.seen, expected);

    Collect first(1);
    EXPECT_TRUE(storage.EnumerateValues(first));
    ASSERT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(first.seen[0].first, "a1");
}

// Names fill a buffer of 260 characters: 259 and a terminator fit, a longer name ends the walk.
TEST_F(RegistryTest, EnumerationStopsAtANameTooLongForItsBuffer)
{
    CrossProductStorage storage(kCurrentUser, path.c_str(), kReadWrite);
    // The second name has 1 + 259 = 260 characters and would need 261 places with its terminator.
    const std::string longest(259, 'a'), tooLong = "b" + std::string(259, 'b');
    const unsigned char data[4] = {1, 2, 3, 4};
    ASSERT_TRUE(storage.SetBinary(longest.c_str(), data, sizeof(data)));
    ASSERT_TRUE(storage.SetBinary(tooLong.c_str(), data, sizeof(data)));
    ASSERT_TRUE(storage.SetBinary("c after", data, sizeof(data)));
    Collect all;
    EXPECT_TRUE(storage.EnumerateValues(all));
    const std::vector<std::pair<std::string, uint32_t>> expected = {{longest, 4}};
    EXPECT_EQ(all.seen, expected);
}

TEST_F(RegistryTest, EnumerationOfAClosedStorageFails)
{
    // The key does not exist and read access does not create it, so the storage stays closed.
    // Unlike a walk that ends early, this one returns false.
    CrossProductStorage storage(kCurrentUser, path.c_str(), kRead);
    Collect all;
    EXPECT_FALSE(storage.EnumerateValues(all));
    EXPECT_TRUE(all.seen.empty());
}

TEST(RegistryKeyTest, ClosedKeyFailsEveryOperation)
{
    RegistryKey key;
    EXPECT_FALSE(key.IsValid());
    // Closing a key that is not open counts as success, so a caller need not check first.
    EXPECT_TRUE(key.Close());
    char name[16];
    unsigned long nameLength = sizeof(name), dataLength = 0, type = 0;
    EXPECT_FALSE(key.EnumValue(0, name, &nameLength, nullptr, &dataLength, &type));
    EXPECT_FALSE(key.SetValue("v", REG_SZ, "x", 2));
    EXPECT_FALSE(key.SetStringValueNoExpand("v", "x"));
    char value[4];
    unsigned long bytes = sizeof(value);
    EXPECT_FALSE(key.QueryStringValue("v", value, &bytes));
    // Open does not create a missing key, and after the failure the object is still closed.
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, "Software\\LumbraServicesTest\\never created", KEY_READ));
    EXPECT_FALSE(key.IsValid());
}
