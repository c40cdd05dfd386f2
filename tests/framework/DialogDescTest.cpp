// Tooltips and help topics of a dialog (CDialogDesc through CForm) on real windows.
#include <gtest/gtest.h>

#include <string>

#include "../common/UiInput.h"
#include "Form.h"
#include "ToolRelay.h"
#include "FrameworkTestSupport.h"
#include "framework_test_res.h"

namespace
{
// Counts the mouse messages relayed to a tooltip, by the window they came to.
struct RelaySpy
{
    // The window procedure is a plain function without an object, so everything it needs is in
    // statics. It counts first and then hands each message on, so the tooltip goes on working
    // while it is watched.
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == TTM_RELAYEVENT && lParam != 0) {
            // The lParam of TTM_RELAYEVENT is the address of the original mouse message. The
            // window stored there tells the source, since the message itself always arrives at the
            // tooltip.
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg->hwnd == s_watched)
                ++s_count;
        }
        return ::CallWindowProcA(s_previous, window, message, wParam, lParam);
    }
    static WNDPROC s_previous;
    // One tooltip serves several windows, so the count is limited to this one. The test points it
    // first at a button and later at the dialog.
    static HWND s_watched;
    static int s_count;
};
WNDPROC RelaySpy::s_previous = nullptr;
HWND RelaySpy::s_watched = nullptr;
int RelaySpy::s_count = 0;

int MessagesOfAControlProc = 0;
WNDPROC ControlPrevious = nullptr;
LRESULT CALLBACK CountingControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts messages of every kind, including those the control sends itself while handling
    // another. Callers should therefore compare with "at least", not with an exact number.
    ++MessagesOfAControlProc;
    return ::CallWindowProcA(ControlPrevious, window, message, wParam, lParam);
}

class TipForm : public CForm<IDD_FW_DESC>
{
public:
    TipForm() : CForm<IDD_FW_DESC>(nullptr) {}
    const char* GetFormName() override { return "Tips"; }
};

class ChildTipForm : public CForm<IDD_FW_CHILD>
{
public:
    ChildTipForm() : CForm<IDD_FW_CHILD>(nullptr) {}
    const char* GetFormName() override { return "Child tips"; }
};

class DialogDescTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loaded before Create so that the section is there when the dialog initialises. The topic
        // test reads "tips" back from the dialog without ever setting it.
        fwtest::LoadTexts("[Tips Dialog]\r\nCaption=Tips\r\nTopic=tips\r\n");
        ASSERT_NE(m_form.Create(nullptr), nullptr);
        m_tooltip = m_form.GetToolTipWindow();
        // A failed assertion in SetUp keeps the test body from running, so the tests can use
        // m_tooltip without checking it again.
        ASSERT_NE(m_tooltip, nullptr);
    }
    void TearDown() override { m_form.DestroyWindow(); }

    HWND Item(int id) { return m_form.GetDlgItem(id); }
    int Count() { return static_cast<int>(::SendMessageA(m_tooltip, TTM_GETTOOLCOUNT, 0, 0)); }
    std::string TextOf(UINT flags, HWND hwnd, UINT_PTR id) { return fwtest::ToolTextOf(m_tooltip, flags, hwnd, id); }
    std::string WindowToolText(HWND control)
    {
        // A window tool is found by the pair of its parent and its own handle, the handle taking
        // the place of a number in uId. The control must still exist, because its parent is asked
        // for here.
        return TextOf(TTF_IDISHWND, ::GetParent(control), reinterpret_cast<UINT_PTR>(control));
    }

    TipForm m_form;
    // Borrowed from the form in SetUp; the fixture never destroys it.
    HWND m_tooltip = nullptr;
};

TEST_F(DialogDescTest, TheDialogIsItsOwnFirstToolAndTipsWrapAt300Pixels)
{
    // This one tool is the base of the counts in the other tests: two added tools make three, and
    // removing a control's only tool leads back to one.
    EXPECT_EQ(Count(), 1);
    // The fields can stay empty because TTM_ENUMTOOLS picks the tool by its index, here 0, and
    // fills in the structure.
    TOOLINFOA info = framework::MakeToolInfo(0, nullptr, 0);
    ASSERT_TRUE(::SendMessageA(m_tooltip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(m_form.m_hWnd));
    EXPECT_EQ(info.uFlags & TTF_IDISHWND, static_cast<UINT>(TTF_IDISHWND));
    // The tooltip watches the dialog's own mouse messages through the relay, not its subclass.
    EXPECT_EQ(framework::RelayedToolTipOf(m_form.m_hWnd), m_tooltip);
    // Its text is the template number as a string resource, which the module does not have.
    EXPECT_EQ(TextOf(TTF_IDISHWND, nullptr, reinterpret_cast<UINT_PTR>(m_form.m_hWnd)), "");
    EXPECT_EQ(::SendMessageA(m_tooltip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    // Without this style the tooltip would treat an ampersand in a tip as a prefix character and
    // not show it as written.
    EXPECT_EQ(::GetWindowLongPtrA(m_tooltip, GWL_STYLE) & TTS_NOPREFIX, TTS_NOPREFIX);
}

TEST_F(DialogDescTest, UpdatingTwiceLeavesOneToolWithTheSecondText)
{
    struct Case
    {
        int id;
        bool rectangle;
    };
    for (const Case c : {Case{IDC_FW_START, false}, Case{IDC_FW_LABEL, true}}) {
        HWND control = Item(c.id);
        // Taken anew in each pass because the tool of the pass before stays: the button takes the
        // count from 1 to 2, the label from 2 to 3.
        const int before = Count();
        // The update flag is set although no tool exists yet, so this call also covers the case
        // where an update finds nothing and has to add.
        EXPECT_TRUE(m_form.SetToolTip(control, "first", true));
        EXPECT_TRUE(m_form.SetToolTip(control, "second", true));
        EXPECT_EQ(Count(), before + 1) << c.id;
        if (c.rectangle) {
            // A static with an identifier is a rectangle of the dialog, placed where the control is.
            EXPECT_EQ(TextOf(0, m_form.m_hWnd, static_cast<UINT_PTR>(c.id)), "second");
            // The tooltip copies the tool's text into the caller's buffer, so lpszText must point
            // to enough room before the message is sent.
            char text[64] = {};
            TOOLINFOA info = framework::MakeToolInfo(0, m_form.m_hWnd, static_cast<UINT_PTR>(c.id));
            info.lpszText = text;
            ASSERT_TRUE(::SendMessageA(m_tooltip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)));
            // The tool keeps its rectangle in client coordinates of the dialog, while
            // GetWindowRect answers in screen coordinates. Both corners have to be converted
            // before the two can be compared.
            RECT expected = {};
            ::GetWindowRect(control, &expected);
            ::MapWindowPoints(nullptr, m_form.m_hWnd, reinterpret_cast<POINT*>(&expected), 2);
            EXPECT_TRUE(::EqualRect(&info.rect, &expected));
            EXPECT_EQ(info.uFlags & TTF_IDISHWND, 0u);
        } else {
            EXPECT_EQ(WindowToolText(control), "second");
        }
    }
}

TEST_F(DialogDescTest, WithoutUpdateEveryCallAddsATool)
{
    HWND control = Item(IDC_FW_START);
    m_form.SetToolTip(control, "one", false);
    m_form.SetToolTip(control, "two", false);
    // The dialog's own tool and the two added here: 1 + 2 = 3. Both new ones carry the same window
    // and identifier, so the count alone shows that the second did not replace the first.
    EXPECT_EQ(Count(), 3);
}

TEST_F(DialogDescTest, AnEmptyTextRemovesTheToolAndANewTextAddsItAgain)
{
    HWND control = Item(IDC_FW_START);
    ASSERT_TRUE(m_form.SetToolTip(control, "tip", true));
    // The result says whether the control has a tip afterwards, so a removal that works still
    // returns false.
    EXPECT_FALSE(m_form.SetToolTip(control, "", true));
    EXPECT_EQ(WindowToolText(control), "<none>");
    // Null is treated like an empty text, and here the tool is already gone: removing nothing is
    // allowed and leaves the dialog's own tool alone.
    EXPECT_FALSE(m_form.SetToolTip(control, nullptr, true));
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(m_form.SetToolTip(control, "again", true));
    EXPECT_EQ(WindowToolText(control), "again");
}

TEST_F(DialogDescTest, AStaticWithIdentifierZeroIsAWindowTool)
{
    // The null menu argument gives the child the identifier 0. As rectangles of the dialog, all
    // such statics would share one window and identifier pair, whereas a handle tells them apart.
    // The form's window destroys this child along with itself.
    HWND zero = ::CreateWindowExA(0, "Static", "zero", WS_CHILD | WS_VISIBLE, 0, 0, 30, 10, m_form.m_hWnd, nullptr,
                                  nullptr, nullptr);
    ASSERT_EQ(::GetDlgCtrlID(zero), 0);
    EXPECT_TRUE(m_form.SetToolTip(zero, "zero tip", true));
    EXPECT_EQ(WindowToolText(zero), "zero tip");
}

TEST_F(DialogDescTest, TopicsAreCutTo255AndReplacedInPlace)
{
    HWND control = Item(IDC_FW_START);
    // A control that was never given a topic yields null, not an empty string.
    EXPECT_EQ(m_form.GetTopic(control), nullptr);
    const std::string longTopic(400, 't');
    ASSERT_TRUE(m_form.SetTopic(control, longTopic.c_str()));
    const char* stored = m_form.GetTopic(control);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(stored), longTopic.substr(0, 255));
    ASSERT_TRUE(m_form.SetTopic(control, "short"));
    // The address is the same as before, so a pointer obtained earlier stays usable but now reads
    // "short". The long text therefore has to be compared before this second SetTopic.
    EXPECT_EQ(m_form.GetTopic(control), stored);
    EXPECT_STREQ(m_form.FindTopic(control), "short");
    EXPECT_STREQ(m_form.GetTopic(m_form.m_hWnd), "tips");
}

// The relay leaves mouse messages unhandled: a map after CForm's still sees them.
class MouseWatcher : public CForm<IDD_FW_PLAIN>
{
public:
    MouseWatcher() : CForm<IDD_FW_PLAIN>(nullptr) {}
    const char* GetFormName() override { return "Watcher"; }
    BEGIN_MSG_MAP_EX(MouseWatcher)
        CHAIN_MSG_MAP(CForm<IDD_FW_PLAIN>)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_MOUSELAST, OnMouse)
    END_MSG_MAP()
    LRESULT OnMouse(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The range handler counts as handled unless it says otherwise, so the message ends here.
        // It gets this far only if the chained map in front left it unhandled.
        ++mouse;
        return 0;
    }
    int mouse = 0;
};

TEST(DialogDescRelay, MouseMessagesPassOnToTheMapsBehind)
{
    fwtest::LoadTexts("");
    MouseWatcher form;
    ASSERT_NE(form.Create(nullptr), nullptr);
    ::SendMessageA(form.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    ::SendMessageA(form.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageA(form.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    // One each for the move, the press and the release. SendMessage returns only after the window
    // has dealt with the message, so no pumping is needed before the count is read.
    EXPECT_EQ(form.mouse, 3);
    form.DestroyWindow();
}
TEST_F(DialogDescTest, AFormInsideAnotherUsesItsTooltipAndTakesItsToolsAlongWhenDestroyed)
{
    ASSERT_TRUE(m_form.SetToolTip(Item(IDC_FW_START), "outer", true));
    // This is 2, the outer dialog and its button. The inner dialog makes it 3 and its label 4, and
    // destroying the inner dialog must bring it back to 2.
    const int before = Count();
    ChildTipForm child;
    ASSERT_NE(child.Create(m_form.m_hWnd), nullptr);
    EXPECT_EQ(child.GetToolTipWindow(), m_tooltip);
    // The inner dialog is a tool of its own there, and so is each of its controls with a tip.
    EXPECT_EQ(Count(), before + 1);
    EXPECT_EQ(TextOf(TTF_IDISHWND, m_form.m_hWnd, reinterpret_cast<UINT_PTR>(child.m_hWnd)), "");
    HWND label = child.GetDlgItem(IDC_FW_LABEL);
    EXPECT_TRUE(child.SetToolTip(label, "inner", true));
    EXPECT_TRUE(child.SetToolTip(label, "inner again", true));
    EXPECT_EQ(Count(), before + 2);
    // The outer dialog has a control with this identifier too. The owning window in the tool's
    // identity keeps the two apart within the shared tooltip.
    EXPECT_EQ(TextOf(0, child.m_hWnd, IDC_FW_LABEL), "inner again");
    EXPECT_EQ(WindowToolText(Item(IDC_FW_START)), "outer");

    child.DestroyWindow();
    EXPECT_TRUE(::IsWindow(m_tooltip)) << "the outer dialog keeps its tooltip";
    EXPECT_EQ(Count(), before) << "no tool of the destroyed dialog is left";
    EXPECT_EQ(WindowToolText(Item(IDC_FW_START)), "outer");
}

TEST_F(DialogDescTest, AFormInsideAPlainWindowHasATooltipOfItsOwn)
{
    HWND host = ::CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    ChildTipForm child;
    ASSERT_NE(child.Create(host), nullptr);
    // Kept in a local so that the handle can still be tested once the host, and the child dialog
    // with it, is destroyed.
    HWND tooltip = child.GetToolTipWindow();
    EXPECT_TRUE(::IsWindow(tooltip));
    EXPECT_NE(tooltip, m_tooltip);
    EXPECT_EQ(::SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    ::DestroyWindow(host);
    EXPECT_FALSE(::IsWindow(tooltip)) << "its own tooltip goes with it";
}

} // namespace

// A tool that watches its window gets the window's mouse messages relayed to the tooltip,
// the other messages not; the window's own procedure still gets them all, also when the
// window is taken over again after its tool was added, and after it is gone nothing is left.
TEST_F(DialogDescTest, MouseMessagesOfAWatchedControlReachTheTooltip)
{
    HWND control = Item(IDC_FW_START);
    ASSERT_TRUE(m_form.SetToolTip(control, "tip", true));
    EXPECT_EQ(framework::RelayedToolTipOf(control), m_tooltip);
    // The table below expects exactly one relayed message per mouse event, so a second relay for
    // the second tool would show up as 2.
    ASSERT_TRUE(m_form.SetToolTip(control, "tip again", false)); // a second tool: one relay
    RelaySpy::s_previous =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(m_tooltip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RelaySpy::Proc)));
    RelaySpy::s_watched = control;
    RelaySpy::s_count = 0;
    MessagesOfAControlProc = 0;
    // Put in after the tools were added, so this procedure is called before whatever was installed
    // earlier and has to pass each message on.
    ControlPrevious = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingControlProc)));

    struct Case
    {
        UINT message;
        int relayed;
    };
    // The seven mouse events that TTM_RELAYEVENT deals with are relayed once each. The wheel is a
    // mouse message as well but is not among them, and the key and text messages stand for
    // everything else.
    for (const Case c : {Case{WM_MOUSEMOVE, 1}, Case{WM_LBUTTONDOWN, 1}, Case{WM_LBUTTONUP, 1},
                         Case{WM_RBUTTONDOWN, 1}, Case{WM_RBUTTONUP, 1}, Case{WM_MBUTTONDOWN, 1},
                         Case{WM_MBUTTONUP, 1}, Case{WM_KEYDOWN, 0}, Case{WM_MOUSEWHEEL, 0},
                         Case{WM_SETTEXT, 0}}) {
        const int before = RelaySpy::s_count, seen = MessagesOfAControlProc;
        // WM_SETTEXT reads its lParam as a string address, so it must not be given the packed
        // point that the other messages get.
        const LPARAM parameter = c.message == WM_SETTEXT ? reinterpret_cast<LPARAM>("text") : MAKELPARAM(2, 2);
        ::SendMessageA(control, c.message, 0, parameter);
        EXPECT_EQ(RelaySpy::s_count - before, c.relayed) << std::hex << c.message;
        EXPECT_GE(MessagesOfAControlProc - seen, 1) << std::hex << c.message;
    }
    char text[16] = {};
    ::GetWindowTextA(control, text, sizeof(text));
    // Proves that WM_SETTEXT got through the whole chain to the button's own procedure and was not
    // merely counted on the way.
    EXPECT_STREQ(text, "text");

    // The dialog's rectangle tools watch the dialog.
    ASSERT_TRUE(m_form.SetToolTip(Item(IDC_FW_LABEL), "label", true));
    RelaySpy::s_watched = m_form.m_hWnd;
    const int before = RelaySpy::s_count;
    ::SendMessageA(m_form.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_GT(RelaySpy::s_count, before);

    ::SetWindowLongPtrA(m_tooltip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RelaySpy::s_previous));
    ::DestroyWindow(control);
    // The handle is only a key by now: asking for the relay of a destroyed window must give null
    // and not the tooltip it once had.
    EXPECT_EQ(framework::RelayedToolTipOf(control), nullptr);
}

TEST(ToolRelay, NoWindowAndAForeignWindowAreRefused)
{
    // Three ways to be refused: no handle, a value that is not a window, and a window that belongs
    // to another thread.
    EXPECT_FALSE(framework::RelayMouseToToolTip(nullptr, nullptr));
    EXPECT_FALSE(framework::RelayMouseToToolTip(reinterpret_cast<HWND>(0x7fff0001), nullptr));
    EXPECT_FALSE(framework::RelayMouseToToolTip(::GetDesktopWindow(), nullptr));
    EXPECT_EQ(framework::RelayedToolTipOf(::GetDesktopWindow()), nullptr);
}

// The real cursor resting on a control with a tip shows the tip, on a control and on a
// label (a rectangle of the dialog): the tooltip learns of the pointer only through what
// its tools' windows relay.
TEST_F(DialogDescTest, TheCursorRestingOnAControlOrALabelShowsItsTip)
{
    ASSERT_TRUE(m_form.SetToolTip(Item(IDC_FW_START), "start tip", true));
    ASSERT_TRUE(m_form.SetToolTip(Item(IDC_FW_LABEL), "label tip", true));
    // The other tests work on a dialog they never show. Here it has to be visible, because
    // WindowFromPoint and real mouse input pass over hidden windows.
    m_form.ShowWindow(SW_SHOW);
    for (const int id : {IDC_FW_START, IDC_FW_LABEL}) {
        HWND control = Item(id);
        uitest::BringToTop(m_form.m_hWnd);
        RECT rect = {};
        ::GetWindowRect(control, &rect);
        const POINT middle = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        // Gives the dialog time to come up under the point. The result is not checked, so if the
        // condition is never met the test simply goes on.
        uitest::PumpUntil([&] { return ::WindowFromPoint(middle) == control; }, 1000);
        ::SetCursorPos(middle.x, middle.y);
        uitest::MouseInput(middle);
        uitest::PumpFor(30);
        // One pixel further, so that the pointer really moves even if it was already resting at
        // the middle.
        uitest::MouseInput({middle.x + 1, middle.y});
        const bool shown = uitest::PumpUntil([&] { return ::IsWindowVisible(m_tooltip) != FALSE; }, 3000);
        EXPECT_TRUE(shown) << id;
        // Starts out empty, so if no tip appears the comparison below fails on an empty string
        // instead of reading undefined memory.
        char text[64] = {};
        TOOLINFOA info = framework::MakeToolInfo(0, nullptr, 0);
        info.lpszText = text;
        if (shown)
            EXPECT_TRUE(::SendMessageA(m_tooltip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&info))) << id;
        EXPECT_STREQ(text, id == IDC_FW_START ? "start tip" : "label tip");
        ::SetCursorPos(2, 2);
        uitest::MouseInput({2, 2});
        // The tip has to be gone before the next pass, otherwise the label's wait would end at
        // once on the button's tip.
        uitest::PumpUntil([&] { return ::IsWindowVisible(m_tooltip) == FALSE; }, 2000);
    }
}
