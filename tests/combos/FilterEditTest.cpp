// Filtered edits on real edit controls: typed, pasted and set text, the caret,
// the length limit and the lock that keeps the filter off its own output.
#include "ControlHost.h"
#include "FilterEdit.h"
#include "NumericEdit.h"

#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using NFilterEditStuff::SPassAlphaNum;
using NFilterEditStuff::SPassDigit;
using NFilterEditStuff::SPassNothing;

// The filter over a plain edit, with a later entry that counts what reaches it.
template <class TPolicy>
class CountingFilterEdit : public CWindowImpl<CountingFilterEdit<TPolicy>, CEdit>,
                           public CFilterEditImpl<CountingFilterEdit<TPolicy>, TPolicy, 32> {
    using Filter = CFilterEditImpl<CountingFilterEdit<TPolicy>, TPolicy, 32>;

public:
    // The fixture constructs its edit with a number, as the skinned edits need; this class accepts
    // it and ignores it.
    explicit CountingFilterEdit(UINT) {}

    // The filter comes first in the map, so the counter sees just those messages that the filter
    // lets through.
    BEGIN_MSG_MAP_EX(CountingFilterEdit)
        CHAIN_MSG_MAP(Filter)
        if (uMsg == OCM_COMMAND || uMsg == OCM_NOTIFY || uMsg == WM_COMMAND || uMsg == WM_NOTIFY)
            ++laterEntries;
    END_MSG_MAP()

    int laterEntries = 0;
};

// The background-level field and the authentication dialog's fields.
using DigitEdit = CNumericEditImpl<SPassDigit<SPassNothing>, 32>;
using AlphaNumEdit = CNumericEditImpl<SPassAlphaNum<SPassNothing>, 32>;

// The edit type is the parameter, so the skinned edits and the counting one share the same window
// set-up; the aliases below name the fixtures for TEST_F.
template <class TEdit>
class FilterEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RECT rect = {40, 40, 340, 120};
        ASSERT_NE(m_host.Create(nullptr, &rect, "filter"), nullptr);
        RECT place = {10, 10, 290, 34};
        CWindow raw;
        // ReflectChange uses the same identifier, 1140, so its message looks like one from this
        // control.
        ASSERT_TRUE(raw.Create("EDIT", m_host, &place, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 1140));
        // From here on the edit's changes go to the host and come back as OCM_COMMAND, which is
        // what runs the filter.
        ASSERT_TRUE(m_edit.SubclassWindow(raw));
        m_edit.SetFocus();
    }
    void TearDown() override { m_host.DestroyWindow(); }

    void Type(const char* keys)
    {
        // SendMessage returns after the character and the change it causes are handled, so the
        // filter has run before the next key. The cast keeps bytes above 127 from being
        // sign-extended.
        for (const char* key = keys; *key; ++key)
            m_edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*key), 1);
    }
    std::string Text() const { return combotest::TextOf(m_edit).GetString(); }
    std::pair<int, int> Selection() const
    {
        // GetSel overwrites both values; a -2 in a failure message means that it did not.
        int start = -2;
        int end = -2;
        m_edit.GetSel(start, end);
        return {start, end};
    }
    // The parent's reflection of an EN_CHANGE that the edit did not cause itself.
    void ReflectChange() { m_edit.SendMessage(OCM_COMMAND, MAKEWPARAM(1140, EN_CHANGE), reinterpret_cast<LPARAM>(m_edit.m_hWnd)); }

    combotest::ReflectingHost m_host;
    TEdit m_edit{273};
};

using DigitEditTest = FilterEditTest<DigitEdit>;
using AlphaNumEditTest = FilterEditTest<AlphaNumEdit>;
using LockedEditTest = FilterEditTest<CountingFilterEdit<SPassDigit<SPassNothing>>>;

TEST_F(DigitEditTest, TypedLetterIsDroppedAndTheCaretStaysAtTheEnd)
{
    // The letter enters the edit and is removed by the filter, which puts the caret back to 2, so
    // the 3 lands behind the 2.
    Type("12a3");
    EXPECT_EQ(Text(), "123");
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
}

TEST_F(DigitEditTest, PastedTextKeepsItsDigitsWithTheCaretAfterThem)
{
    // The clipboard needs an owner window: after EmptyClipboard it belongs to the host, and
    // SetClipboardData can succeed.
    ASSERT_TRUE(::OpenClipboard(m_host));
    ::EmptyClipboard();
    // Four characters and the terminating zero.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, 5);
    ASSERT_NE(memory, nullptr);
    memcpy(::GlobalLock(memory), "a1b2", 5);
    ::GlobalUnlock(memory);
    // On success the system owns the memory, so it must not be freed here.
    ASSERT_NE(::SetClipboardData(CF_TEXT, memory), nullptr);
    ::CloseClipboard();

    m_edit.SendMessage(WM_PASTE);
    EXPECT_EQ(Text(), "12");
    // The caret stood at 4 after the paste; two refused characters before it bring it to 2.
    EXPECT_EQ(Selection(), std::make_pair(2, 2));
}

TEST_F(DigitEditTest, TypingStopsAtTheLimit)
{
    Type("1234567890123456789012345678901234567890");
    // 40 keys are typed and the first 32 remain.
    EXPECT_EQ(Text(), "12345678901234567890123456789012");
}

TEST_F(DigitEditTest, SetTextKeepsThePassingCharactersOfItsFirst32)
{
    // 40 characters; the first 32 hold ten digits between letters, then twelve digits.
    m_edit.SetWindowText("0x1x2x3x4x5x6x7x8x9x01234567890123456789");
    // The cut to 32 characters comes before the filtering. The other way round, all 30 digits
    // would fit and be kept.
    EXPECT_EQ(Text(), "0123456789012345678901");
}

TEST_F(DigitEditTest, PassingTextIsRewrittenWithTheSameTextAndSelection)
{
    m_edit.SetWindowText("4711");
    m_edit.SetSel(1, 3);
    // Nothing is refused here, but the text is still written back, which would lose the selection
    // if the filter did not restore it.
    ReflectChange();
    EXPECT_EQ(Text(), "4711");
    EXPECT_EQ(Selection(), std::make_pair(1, 3));
}

TEST_F(DigitEditTest, RefusedCharactersMoveOnlySelectionEndsBehindThem)
{
    // Each selection end moves back by the number of refused characters before it. In \"1a2b3\"
    // with 1 to 4 selected, none precede 1 and two precede 4, which gives 1 to 2.
    struct Case {
        const char* text;
        int start, end;
        const char* kept;
        int keptStart, keptEnd;
    } cases[] = {
        {"1a2", 1, 1, "12", 1, 1},   // a refused character right after the caret leaves it in place
        {"a12", 0, 0, "12", 0, 0},   // nor does it take the caret before the text
        {"1a2b3", 1, 4, "123", 1, 2}, // inside the selection: the end moves, the start stays
        {"ab12", 4, 4, "12", 2, 2},
        {"xyz", 3, 3, "", 0, 0},
    };
    for (const Case& c : cases) {
        // The lock lets the raw text in unfiltered, so the selection can be set on it before
        // ReflectChange runs the filter.
        m_edit.Lock();
        m_edit.SetWindowText(c.text);
        m_edit.Unlock();
        m_edit.SendMessage(EM_SETSEL, c.start, c.end);
        ReflectChange();
        EXPECT_EQ(Text(), c.kept) << c.text;
        EXPECT_EQ(Selection(), std::make_pair(c.keptStart, c.keptEnd)) << c.text;
    }
}

TEST_F(LockedEditTest, WhileLockedChangesAndNotificationsDoNothing)
{
    m_edit.laterEntries = 0; // the focus notification of the set-up
    m_edit.Lock();
    m_edit.SetWindowText("a1");
    NMHDR header = {m_edit, 1140, NM_CLICK};
    EXPECT_EQ(m_edit.SendMessage(OCM_NOTIFY, 1140, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(m_edit.SendMessage(WM_NOTIFY, 1140, reinterpret_cast<LPARAM>(&header)), 0);
    EXPECT_EQ(Text(), "a1") << "the filter did not run";
    EXPECT_EQ(m_edit.laterEntries, 0) << "no later entry of the map saw them";
    EXPECT_TRUE(m_edit.IsLocked());

    m_edit.Unlock();
    // The same notification as before, so the lock alone accounts for the difference in the
    // counter.
    m_edit.SendMessage(OCM_NOTIFY, 1140, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(m_edit.laterEntries, 1);
    ReflectChange();
    EXPECT_EQ(Text(), "1");
    // One entry from the notification above and at least one from the change.
    EXPECT_GE(m_edit.laterEntries, 2) << "the change that ran the filter goes on to later entries";
}

TEST_F(DigitEditTest, IsASkinnedEditWithItsLimit)
{
    EXPECT_EQ(m_edit.GetLimitText(), 32u);
    EXPECT_TRUE(m_edit.GetStyle() & WS_BORDER) << "the skinned edit's frame";
    HDC dc = ::GetDC(m_edit);
    LRESULT brush = m_edit.SendMessage(OCM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(m_edit.m_hWnd));
    EXPECT_NE(brush, 0) << "the skinned edit's colours follow the filter's entries";
    // The same blue as the text of the combo boxes: 0x88 blue, 0x50 green, no red.
    EXPECT_EQ(::GetTextColor(dc), static_cast<COLORREF>(0x885000));
    ::ReleaseDC(m_edit, dc);
}

TEST_F(DigitEditTest, RepaintsLeaveNoGdiObjectBehind)
{
    m_edit.SetWindowText("4711");
    for (BOOL enabled : {TRUE, FALSE}) {
        m_edit.EnableWindow(enabled);
        m_edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // Taken anew for each state, after one repaint in it, so objects first created for that
        // state do not count as lost.
        const int before = wtltest::CountGdiObjects();
        for (int i = 0; i < 1000; ++i)
            m_edit.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_EQ(wtltest::CountGdiObjects(), before) << (enabled ? "enabled" : "disabled");
    }
}

TEST_F(AlphaNumEditTest, KeepsAsciiLettersAndDigitsOnly)
{
    // The last row holds the direct ASCII neighbours of the accepted ranges: @ and [ around A to
    // Z, the backquote and { around a to z, / and : around 0 to 9. A range that is off by one
    // would let one of them pass.
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"Ab-3", "Ab3"},
        {"user_name 7", "username7"},
        {"M\xFC" "ller\xE9", "Mller"}, // bytes above 127 mean different letters in every code page
        {"Zz09", "Zz09"},
        {"@[`{/:", ""},
    };
    for (const Case& c : cases) {
        m_edit.SetWindowText(c.text);
        EXPECT_EQ(Text(), c.kept) << c.text;
    }
}

TEST(FilterPolicies, ChainsPassWhatAnyMemberPasses)
{
    using Chain = SPassDigit<SPassAlphaNum<SPassNothing>>;
    // Covers all byte values. The counter is an int because an unsigned char would wrap to 0 after
    // 255 and never end the loop.
    for (int ch = 0; ch < 256; ++ch) {
        bool digit = ch >= '0' && ch <= '9';
        bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        auto byte = static_cast<unsigned char>(ch);
        EXPECT_FALSE(SPassNothing::Pass(byte));
        EXPECT_EQ(SPassDigit<>::Pass(byte), digit) << ch;
        // This policy accepts digits by itself, so putting SPassDigit in front of it in the chain
        // adds nothing.
        EXPECT_EQ(SPassAlphaNum<>::Pass(byte), digit || letter) << ch;
        EXPECT_EQ(Chain::Pass(byte), digit || letter) << ch;
    }
}

} // namespace
