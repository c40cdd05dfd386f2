// Message-map dispatch on a real window: chaining through three mix-ins,
// the handled flag of each class, alternate and member maps.
#include "wtl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Messages go to a real window whose map tries its own entries, then the Outer, Middle and Inner
// mix-ins, then a member. Each handler adds a line to a log shared by reference, so a test can
// check the order of the calls as well as the answer. An entry that leaves its handled flag set
// ends the search; one that clears it lets the next entry run, and the default procedure answers
// when none handles. LevelOne, LevelTwo and LevelWindow repeat this with base classes in place of
// members and reach the log by a cast to the window class.
constexpr UINT kHandledDeep = WM_APP + 1;  // handled by the innermost mix-in only
constexpr UINT kPassedOn = WM_APP + 2;     // every level clears the flag; the default answers
constexpr UINT kFirstWins = WM_APP + 3;    // handled by the window and by a mix-in
constexpr UINT kMiddlePasses = WM_APP + 4; // the middle mix-in passes, the inner one handles
constexpr UINT kNested = WM_APP + 5;       // the window's handler sends kHandledDeep while unhandled
constexpr UINT kAltOnly = WM_APP + 6;      // in the inner mix-in's alternate map only
constexpr UINT kMember = WM_APP + 7;       // answered by a member's map
constexpr UINT kRange = WM_APP + 20;       // WM_APP+20 .. WM_APP+29 in a range entry

// The end of the chain. Its map has a main part, number 0, and an alternate part 1, which is
// searched only when a caller names that number.
class Inner : public CMessageMap {
public:
    explicit Inner(Log& log) : m_log(log) {}

    BEGIN_MSG_MAP_EX(Inner)
        MESSAGE_HANDLER(kHandledDeep, OnHandle)
        MESSAGE_HANDLER(kPassedOn, OnPass)
        MESSAGE_HANDLER(kFirstWins, OnHandle)
        MESSAGE_HANDLER(kMiddlePasses, OnHandle)
    ALT_MSG_MAP(1)
        MESSAGE_HANDLER(kAltOnly, OnHandle)
    END_MSG_MAP()

    LRESULT OnHandle(UINT uMsg, WPARAM, LPARAM, BOOL&)
    {
        m_log.push_back("inner");
        // The answer identifies the message: WM_APP + 1 gives 301, WM_APP + 4 gives 304 and WM_APP
        // + 6 gives 306.
        return uMsg - WM_APP + 300;
    }
    LRESULT OnPass(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        m_log.push_back("inner passes");
        bHandled = FALSE;
        return 0;
    }

    Log& m_log;
};

class Middle : public CMessageMap {
public:
    explicit Middle(Log& log) : m_log(log), m_inner(log) {}

    BEGIN_MSG_MAP_EX(Middle)
        MESSAGE_HANDLER(kPassedOn, OnPass)
        MESSAGE_HANDLER(kMiddlePasses, OnPass)
        CHAIN_MSG_MAP_MEMBER(m_inner)
    END_MSG_MAP()

    LRESULT OnPass(UINT, WPARAM, LPARAM, BOOL&)
    {
        m_log.push_back("middle passes");
        // Clears the flag through the class's own function, where Inner and Outer use the
        // reference parameter, so kPassedOn exercises both ways.
        SetMsgHandled(FALSE);
        return 0;
    }

    Log& m_log;
    Inner m_inner;
};

// Chains to Middle first and then to part 1 of Inner's map. Middle chains only to Inner's main
// part, so kAltOnly goes through Middle unanswered and is found by the second chain.
class Outer : public CMessageMap {
public:
    explicit Outer(Log& log) : m_log(log), m_middle(log) {}

    BEGIN_MSG_MAP_EX(Outer)
        MESSAGE_HANDLER(kPassedOn, OnPass)
        CHAIN_MSG_MAP_MEMBER(m_middle)
        CHAIN_MSG_MAP_ALT_MEMBER(m_middle.m_inner, 1)
    END_MSG_MAP()

    LRESULT OnPass(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        m_log.push_back("outer passes");
        bHandled = FALSE;
        return 0;
    }

    Log& m_log;
    Middle m_middle;
};

class Member : public CMessageMap {
public:
    explicit Member(Log& log) : m_log(log) {}
    BEGIN_MSG_MAP_EX(Member)
        MESSAGE_HANDLER(kMember, OnMember)
    END_MSG_MAP()
    LRESULT OnMember(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        m_log.push_back("member");
        return static_cast<LRESULT>(wParam) * 2;
    }
    Log& m_log;
};

class MapWindow : public CWindowImpl<MapWindow, CWindow, CWinTraits<WS_POPUP>>, public Outer {
public:
    // Bases are constructed before members, so m_log does not exist yet when Outer receives it.
    // The mix-in constructors may only bind the reference; logging from one of them would write to
    // an unconstructed vector.
    MapWindow() : Outer(m_log), m_member(m_log) {}

    BEGIN_MSG_MAP_EX(MapWindow)
        MESSAGE_HANDLER(kFirstWins, OnFirst)
        MESSAGE_HANDLER(kNested, OnNested)
        MESSAGE_RANGE_HANDLER(kRange, kRange + 9, OnRange)
        CHAIN_MSG_MAP(Outer)
        CHAIN_MSG_MAP_MEMBER(m_member)
    END_MSG_MAP()

    LRESULT OnFirst(UINT, WPARAM, LPARAM, BOOL&)
    {
        m_log.push_back("window");
        return 1;
    }
    // Leaves its own flag cleared, then a nested message runs and handles:
    // the flag must come back cleared, so this message still goes on.
    LRESULT OnNested(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        bHandled = FALSE;
        // Sending to a window of the same thread calls its procedure directly, so the nested
        // dispatch has finished, and set its own flags, before the next line reads the flag.
        m_nestedAnswer = SendMessage(kHandledDeep);
        m_flagAfterNested = IsMsgHandled();
        m_log.push_back("window nested");
        return 0;
    }
    LRESULT OnRange(UINT uMsg, WPARAM, LPARAM, BOOL&)
    {
        m_log.push_back("range");
        // Returns the position within the range. Both ends are included: kRange + 9 is still
        // answered here, while kRange + 10 falls through to the default.
        return uMsg - kRange;
    }

    Log m_log;
    Member m_member;
    LRESULT m_nestedAnswer = 0;
    // Starts as TRUE, so that the FALSE the test expects can only come from the handler.
    BOOL m_flagAfterNested = TRUE;
};

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(m_window.Create(nullptr, nullptr, "map test"), nullptr); }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed, and then there may be no window to destroy.
        if (m_window.m_hWnd)
            m_window.DestroyWindow();
    }
    LRESULT Send(UINT msg, WPARAM wParam = 0)
    {
        // Drops what creating the window or an earlier message logged, so the log describes this
        // message alone.
        m_window.m_log.clear();
        return m_window.SendMessage(msg, wParam);
    }

    MapWindow m_window;
};

TEST_F(MessageMapTest, EntriesRunInChainOrderUntilOneHandles)
{
    // For kMiddlePasses the window and Outer have no entry, Middle logs and clears its flag, and
    // Inner then handles with 304. The last row lies one past the range and must leave the log
    // empty.
    struct {
        UINT message;
        LRESULT result;
        Log log;
    } cases[] = {
        {kHandledDeep, 301, {"inner"}},
        {kFirstWins, 1, {"window"}},
        {kPassedOn, 0, {"outer passes", "middle passes", "inner passes"}},
        {kMiddlePasses, 304, {"middle passes", "inner"}},
        {kAltOnly, 306, {"inner"}},
        {kMember, 14, {"member"}},
        {kRange + 3, 3, {"range"}},
        {kRange + 10, 0, {}},
    };
    for (const auto& c : cases) {
        // The 7 matters only to kMember, whose handler doubles it to 14.
        LRESULT result = Send(c.message, 7);
        EXPECT_EQ(result, c.result) << "message " << c.message - WM_APP;
        EXPECT_EQ(m_window.m_log, c.log) << "message " << c.message - WM_APP;
    }
}

TEST_F(MessageMapTest, UnhandledMessagesReachTheDefaultProcedure)
{
    m_window.SetWindowText("abc");
    // No map has an entry for this message, so the 3 is the default procedure's count of "abc".
    EXPECT_EQ(Send(WM_GETTEXTLENGTH), 3);
    EXPECT_EQ(Send(kPassedOn), 0) << "DefWindowProc answers 0 to an application message";
}

TEST_F(MessageMapTest, EveryClassGetsItsFlagBackAfterDispatch)
{
    Send(kPassedOn);
    Send(kMiddlePasses);
    // Handlers at several levels cleared their flags during these messages. Between messages the
    // flag of each class must read TRUE again.
    EXPECT_TRUE(m_window.IsMsgHandled());
    EXPECT_TRUE(m_window.Outer::IsMsgHandled());
    EXPECT_TRUE(m_window.m_middle.IsMsgHandled());
    EXPECT_TRUE(m_window.m_middle.m_inner.IsMsgHandled());
}

TEST_F(MessageMapTest, NestedMessageRestoresTheOuterFlag)
{
    EXPECT_EQ(Send(kNested), 0);
    EXPECT_EQ(m_window.m_nestedAnswer, 301);
    EXPECT_FALSE(m_window.m_flagAfterNested);
    // "inner" comes first because the nested message is sent before the outer handler writes its
    // own line.
    EXPECT_EQ(m_window.m_log, (Log{"inner", "window nested"}));
}

TEST_F(MessageMapTest, AlternateMapIsOnlyReachedThroughItsChain)
{
    Inner inner(m_window.m_log);
    LRESULT result = 0;
    // The last argument selects the part of the map. The calls bypass the window procedure, so the
    // return value shows directly whether that part had a handling entry.
    EXPECT_FALSE(inner.ProcessWindowMessage(m_window, kAltOnly, 0, 0, result, 0));
    EXPECT_TRUE(inner.ProcessWindowMessage(m_window, kAltOnly, 0, 0, result, 1));
    EXPECT_EQ(result, 306);
    EXPECT_FALSE(inner.ProcessWindowMessage(m_window, kHandledDeep, 0, 0, result, 1));
    EXPECT_FALSE(inner.ProcessWindowMessage(m_window, kHandledDeep, 0, 0, result, 9)) << "unknown map id";
}

// Mix-ins in the form the dialogs use them: templates on the window class,
// each level a base of the next, each chaining to the one below.
constexpr UINT kLevelMessage = WM_APP + 40;

template <class T>
class LevelOne : public CMessageMap {
public:
    BEGIN_MSG_MAP_EX(LevelOne)
        MESSAGE_HANDLER(kLevelMessage, OnLevel)
    END_MSG_MAP()
    LRESULT OnLevel(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        // Valid only because T is the class that derives from this one; any other argument would
        // make the cast point to a wrong object.
        T* window = static_cast<T*>(this);
        window->m_log.push_back("one");
        // Combines the window's text length with wParam, which proves that the cast reached the
        // real window: "abc" and 5 give 8.
        return static_cast<LRESULT>(::GetWindowTextLengthA(window->m_hWnd)) + static_cast<LRESULT>(wParam);
    }
};

template <class T>
class LevelTwo : public LevelOne<T> {
public:
    BEGIN_MSG_MAP_EX(LevelTwo)
        MESSAGE_HANDLER(kLevelMessage, OnLevel)
        CHAIN_MSG_MAP(LevelOne<T>)
    END_MSG_MAP()
    // Passes the message on with its own flag; the others keep theirs.
    LRESULT OnLevel(UINT, WPARAM, LPARAM, BOOL&)
    {
        T* window = static_cast<T*>(this);
        window->m_log.push_back("two passes");
        BOOL windowBefore = window->IsMsgHandled();
        // Needs the qualified name, since the plain one finds LevelTwo's own flag.
        BOOL oneBefore = LevelOne<T>::IsMsgHandled();
        SetMsgHandled(FALSE);
        othersUntouched = window->IsMsgHandled() == windowBefore && LevelOne<T>::IsMsgHandled() == oneBefore;
        ownCleared = !IsMsgHandled();
        return 0;
    }
    // Both results start as false, so the test also fails when this handler never ran.
    bool othersUntouched = false;
    bool ownCleared = false;
};

class LevelWindow : public CWindowImpl<LevelWindow, CWindow, CWinTraits<WS_POPUP>>, public LevelTwo<LevelWindow> {
public:
    BEGIN_MSG_MAP_EX(LevelWindow)
        MESSAGE_HANDLER(kLevelMessage, OnLevel)
        CHAIN_MSG_MAP(LevelTwo<LevelWindow>)
    END_MSG_MAP()
    LRESULT OnLevel(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        m_log.push_back("window");
        // With wParam 0 the window keeps the message and answers 1000. Any other value passes it
        // on, and the answer of the level that handles it replaces the 1000.
        bHandled = wParam == 0;
        return 1000;
    }
    Log m_log;
};

TEST(MixinLevelsTest, EachLevelHasItsFlagAndReachesTheWindow)
{
    LevelWindow window;
    ASSERT_NE(window.Create(nullptr, nullptr, "abc"), nullptr);
    EXPECT_EQ(window.SendMessage(kLevelMessage, 0), 1000) << "the window's own entry handles";
    EXPECT_EQ(window.m_log, (Log{"window"}));

    window.m_log.clear();
    EXPECT_EQ(window.SendMessage(kLevelMessage, 5), 3 + 5) << "passed down to the lowest level";
    EXPECT_EQ(window.m_log, (Log{"window", "two passes", "one"}));
    EXPECT_TRUE(window.ownCleared);
    EXPECT_TRUE(window.othersUntouched) << "clearing level two's flag left the window's and level one's alone";
    EXPECT_TRUE(window.IsMsgHandled());
    EXPECT_TRUE(window.LevelTwo<LevelWindow>::IsMsgHandled());
    window.DestroyWindow();
}

} // namespace
