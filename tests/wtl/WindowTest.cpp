// Window implementations on real windows: subclassing, the previous procedure,
// stacked subclasses, the current message and the end of the window.
#include "FreedBlock.h"
#include "wtl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Private messages in the WM_APP range, which neither the edit nor the tooltip uses. The nested
// message test relies on their distance: kInner - kOuter is 1.
constexpr UINT kDestroySelf = WM_APP + 1;
constexpr UINT kOuter = WM_APP + 2;
constexpr UINT kInner = WM_APP + 3;
constexpr UINT kForward = WM_APP + 4;

// Records what reaches an edit through the message map, and the state the object is in when its
// window ends. The tests read these fields directly.
class SpyEdit : public CWindowImpl<SpyEdit, CEdit> {
public:
    BEGIN_MSG_MAP_EX(SpyEdit)
        MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
        MESSAGE_HANDLER(kDestroySelf, OnDestroySelf)
        MESSAGE_HANDLER(kOuter, OnOuter)
        MESSAGE_HANDLER(kInner, OnInner)
        MESSAGE_HANDLER(kForward, OnForward)
    END_MSG_MAP()

    // Counts, then lets the edit's own procedure store the text.
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        ++setTextCount;
        // FALSE passes the message on to the previous procedure; with TRUE the text would never be
        // stored.
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnDestroySelf(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The window is gone when this returns, but the handler is still on the stack. Reading
        // finalCount right after it tells whether the final call waits for the handler to end.
        DestroyWindow();
        events.push_back(finalCount == 0 ? "handler ends before final" : "final ran inside handler");
        return 0;
    }
    LRESULT OnOuter(UINT uMsg, WPARAM, LPARAM, BOOL&)
    {
        // The difference is 0 while the current message is the one being handled.
        seen.push_back(GetCurrentMessage()->message - uMsg);
        // A send within one thread runs OnInner before it returns, so its two entries land between
        // the two pushes made here. The second push shows whether the outer message was put back.
        SendMessage(kInner, 5);
        seen.push_back(GetCurrentMessage()->message - uMsg);
        return 0;
    }
    LRESULT OnInner(UINT, WPARAM, LPARAM, BOOL&)
    {
        seen.push_back(GetCurrentMessage()->message - kOuter);
        seen.push_back(static_cast<UINT>(GetCurrentMessage()->wParam));
        return 0;
    }
    // Rewrites the message to WM_GETTEXTLENGTH for the edit's own procedure.
    LRESULT OnForward(UINT, WPARAM, LPARAM, BOOL&) { return DefWindowProc(WM_GETTEXTLENGTH, 0, 0); }

    void OnFinalMessage(HWND hWnd) override
    {
        // Everything is sampled here because this is the last moment the object hears of the
        // window: the handle, the procedure then installed and the current message.
        ++finalCount;
        handleAtFinal = m_hWnd;
        procAtFinal = ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
        messageAtFinal = GetCurrentMessage();
        events.push_back("final");
    }

    int setTextCount = 0;
    int finalCount = 0;
    // Starts at 1, not null, so a null found at the end proves that OnFinalMessage stored it.
    // messageAtFinal does the same.
    HWND handleAtFinal = reinterpret_cast<HWND>(1);
    LONG_PTR procAtFinal = 0;
    const MSG* messageAtFinal = reinterpret_cast<const MSG*>(1);
    std::vector<std::string> events;
    std::vector<UINT> seen;
};

class SubclassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tooltip's window class must be registered before AddSubclassingTooltip can create
        // one.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        ASSERT_TRUE(m_host.Create("STATIC", nullptr, nullptr, "host", WS_POPUP));
        RECT rect = {0, 0, 120, 24};
        ASSERT_TRUE(m_edit.Create("EDIT", m_host, &rect, "", WS_CHILD | WS_VISIBLE, 0, 1));
        // Taken before a test subclasses anything, as the value to compare with later.
        m_originalProc = m_edit.GetWindowLongPtr(GWLP_WNDPROC);
    }
    // The edit is a child of the host and goes with it if the test has not destroyed it already.
    void TearDown() override { ::DestroyWindow(m_host); }

    // A tooltip that subclasses the edit on top of whatever is there.
    void AddSubclassingTooltip()
    {
        ASSERT_TRUE(m_tip.Create(m_host));
        // TTF_IDISHWND makes the id field the tool's window handle, and TTF_SUBCLASS has the
        // tooltip put its own procedure on that window.
        CToolInfo info(TTF_IDISHWND | TTF_SUBCLASS, m_host, reinterpret_cast<UINT_PTR>(m_edit.m_hWnd), nullptr,
                       const_cast<LPSTR>("tip"));
        ASSERT_TRUE(m_tip.AddTool(&info));
    }

    CWindow m_host;
    CWindow m_edit;
    CToolTipCtrl m_tip;
    LONG_PTR m_originalProc = 0;
};

TEST_F(SubclassTest, MessagesPassTheMapAndReachThePreviousProcedure)
{
    SpyEdit spy;
    ASSERT_TRUE(spy.SubclassWindow(m_edit));
    EXPECT_EQ(spy.m_hWnd, m_edit.m_hWnd);
    EXPECT_NE(m_edit.GetWindowLongPtr(GWLP_WNDPROC), m_originalProc);

    m_edit.SetWindowText("abcd");
    EXPECT_EQ(spy.setTextCount, 1);
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_STREQ(text, "abcd");
    // OnForward turns the message into a length query, and "abcd" has 4 characters.
    EXPECT_EQ(m_edit.SendMessage(kForward), 4) << "DefWindowProc with a message of our own";

    EXPECT_EQ(spy.UnsubclassWindow(), m_edit.m_hWnd);
    EXPECT_EQ(spy.m_hWnd, nullptr);
    EXPECT_EQ(m_edit.GetWindowLongPtr(GWLP_WNDPROC), m_originalProc);
    // The count stays at 1 because the text no longer passes through the map.
    m_edit.SetWindowText("x");
    EXPECT_EQ(spy.setTextCount, 1);

    ASSERT_TRUE(spy.SubclassWindow(m_edit)) << "an object can take a window again";
    EXPECT_EQ(spy.UnsubclassWindow(), m_edit.m_hWnd);
}

TEST_F(SubclassTest, SubclassingRefusesWhatItCannotOwn)
{
    SpyEdit first;
    SpyEdit second;
    EXPECT_FALSE(first.SubclassWindow(nullptr));
    // The refusals before and after this line must leave the link made here intact, which the
    // final unsubclassing confirms.
    ASSERT_TRUE(first.SubclassWindow(m_edit));
    EXPECT_FALSE(second.SubclassWindow(m_edit)) << "one object of the layer per window";
    EXPECT_FALSE(first.SubclassWindow(m_host)) << "one window per object";
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_EQ(first.UnsubclassWindow(), m_edit.m_hWnd);
}

TEST_F(SubclassTest, TooltipOnTopKeepsOurProcedureInPlace)
{
    SpyEdit spy;
    ASSERT_TRUE(spy.SubclassWindow(m_edit));
    LONG_PTR ours = m_edit.GetWindowLongPtr(GWLP_WNDPROC);
    AddSubclassingTooltip();
    ASSERT_NE(m_edit.GetWindowLongPtr(GWLP_WNDPROC), ours) << "the tooltip subclasses on top";

    // Another procedure is on top, so ours cannot be taken out of the chain: the call gives null
    // and the object stays attached, as the next text change shows.
    EXPECT_EQ(spy.UnsubclassWindow(), nullptr);
    EXPECT_EQ(spy.m_hWnd, m_edit.m_hWnd);
    m_edit.SetWindowText("still ours");
    EXPECT_EQ(spy.setTextCount, 1);

    // Read before the destruction, since the handle cannot be asked afterwards.
    LONG_PTR tooltipProc = m_edit.GetWindowLongPtr(GWLP_WNDPROC);
    m_edit.DestroyWindow();
    EXPECT_EQ(spy.finalCount, 1);
    EXPECT_EQ(spy.m_hWnd, nullptr);
    EXPECT_EQ(spy.procAtFinal, tooltipProc) << "the procedure above ours is left alone";
}

TEST_F(SubclassTest, DestructionPutsThePreviousProcedureBackOnce)
{
    SpyEdit spy;
    ASSERT_TRUE(spy.SubclassWindow(m_edit));
    m_edit.DestroyWindow();
    EXPECT_EQ(spy.finalCount, 1);
    // With nothing on top, the previous procedure is already back when the final message runs, and
    // the object has let go of its handle.
    EXPECT_EQ(spy.procAtFinal, m_originalProc);
    EXPECT_EQ(spy.handleAtFinal, nullptr);
    EXPECT_EQ(spy.messageAtFinal, nullptr);
    EXPECT_EQ(spy.m_hWnd, nullptr);
}

TEST_F(SubclassTest, WindowDestroyedInsideItsHandlerEndsAfterTheHandler)
{
    SpyEdit spy;
    ASSERT_TRUE(spy.SubclassWindow(m_edit));
    m_edit.SendMessage(kDestroySelf);
    EXPECT_FALSE(::IsWindow(m_edit));
    // The order of the strings is the point: the handler finishes first, and only then does the
    // object get its final call.
    EXPECT_EQ(spy.events, (std::vector<std::string>{"handler ends before final", "final"}));
    EXPECT_EQ(spy.finalCount, 1);
}

TEST_F(SubclassTest, CurrentMessageIsSavedAroundNestedMessages)
{
    SpyEdit spy;
    ASSERT_TRUE(spy.SubclassWindow(m_edit));
    EXPECT_EQ(spy.GetCurrentMessage(), nullptr);
    m_edit.SendMessage(kOuter);
    // OnOuter pushes 0, OnInner pushes 1 and its wParam 5, then OnOuter pushes 0 again because its
    // own message is current once more.
    EXPECT_EQ(spy.seen, (std::vector<UINT>{0, kInner - kOuter, 5, 0}));
    EXPECT_EQ(spy.GetCurrentMessage(), nullptr);
}

TEST_F(SubclassTest, ObjectGoingFirstLeavesAWorkingWindow)
{
    {
        // The inner block ends the object while the window lives on, so its destructor has to
        // detach it.
        SpyEdit spy;
        ASSERT_TRUE(spy.SubclassWindow(m_edit));
    }
    EXPECT_EQ(m_edit.GetWindowLongPtr(GWLP_WNDPROC), m_originalProc) << "nothing on top: plain unsubclassing";

    // Held by pointer so that the object can be destroyed while the tooltip's procedure still sits
    // above it.
    auto spy = std::make_unique<SpyEdit>();
    ASSERT_TRUE(spy->SubclassWindow(m_edit));
    AddSubclassingTooltip();
    spy.reset();
    // The tooltip still calls the procedure it saved, so the text must pass through without the
    // object and reach the edit.
    m_edit.SetWindowText("after");
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_STREQ(text, "after");
    EXPECT_TRUE(m_edit.DestroyWindow());

    SpyEdit again;
    RECT rect = {0, 0, 50, 20};
    CWindow edit;
    ASSERT_TRUE(edit.Create("EDIT", m_host, &rect, "", WS_CHILD, 0, 2));
    EXPECT_TRUE(again.SubclassWindow(edit)) << "no stale link survives a destroyed window";
}

class OwnClassWindow : public CWindowImpl<OwnClassWindow, CWindow, CWinTraits<WS_POPUP | WS_CLIPCHILDREN>> {
public:
    BEGIN_MSG_MAP_EX(OwnClassWindow)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_NCCREATE, OnNcCreate)
    END_MSG_MAP()

    LRESULT OnNcCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        sawNcCreate = true;
        // The default procedure has to answer WM_NCCREATE; a handled 0 would make window creation
        // fail.
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnCreate(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        // This has to be the caller's own pointer, whatever the layer needs for itself during
        // creation.
        createParam = reinterpret_cast<LPCREATESTRUCTA>(lParam)->lpCreateParams;
        handleAtCreate = m_hWnd;
        return 0;
    }
    void OnFinalMessage(HWND) override { ++finalCount; }

    bool sawNcCreate = false;
    void* createParam = nullptr;
    HWND handleAtCreate = nullptr;
    int finalCount = 0;
};

TEST(WindowImplTest, CreatedWindowSeesItsFirstMessagesAndTraits)
{
    OwnClassWindow window;
    int param = 0;
    HWND hWnd = window.Create(nullptr, nullptr, "own class", 0, 0, 0, &param);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(window.sawNcCreate);
    EXPECT_EQ(window.handleAtCreate, hWnd);
    EXPECT_EQ(window.createParam, &param);
    // Create was given 0 as style, so these bits can only come from the traits.
    EXPECT_EQ(window.GetStyle() & (WS_POPUP | WS_CLIPCHILDREN), static_cast<DWORD>(WS_POPUP | WS_CLIPCHILDREN));
    EXPECT_EQ(window.Create(nullptr), nullptr) << "an object has one window";

    OwnClassWindow second;
    ASSERT_NE(second.Create(nullptr), nullptr) << "the class is registered once and reused";
    EXPECT_TRUE(second.DestroyWindow());
    EXPECT_TRUE(window.DestroyWindow());
    EXPECT_EQ(window.finalCount, 1);
    EXPECT_EQ(second.finalCount, 1);
}

// The main window's road: closed from outside, it deletes itself at its final message.
class SelfDeletingWindow : public CWindowImpl<SelfDeletingWindow, CWindow, CWinTraits<WS_POPUP>>,
                           public wtltest::FreedBlock<SelfDeletingWindow> {
public:
    BEGIN_MSG_MAP_EX(SelfDeletingWindow)
    END_MSG_MAP()
    void OnFinalMessage(HWND) override { delete this; }
};

TEST(WindowImplTest, WindowThatDeletesItselfIsNotTouchedAfterItsEnd)
{
    // Must come from new, because OnFinalMessage deletes it. After DestroyWindow the pointer is
    // dead, so the check below goes through a static function.
    auto* window = new SelfDeletingWindow;
    HWND hWnd = window->Create(nullptr, nullptr, "self-deleting");
    ASSERT_NE(hWnd, nullptr);
    EXPECT_TRUE(window->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_TRUE(SelfDeletingWindow::Untouched(sizeof(SelfDeletingWindow)))
        << "nothing was written into the object once it had deleted itself";
}

} // namespace
