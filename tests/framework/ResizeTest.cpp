// The resizable layout on a real resizable dialog: where the anchoring flags put the
// children, learning passes, corner drags and the minimum tracking size; and the events.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "../common/UiInput.h"
#include "Form.h"
#include "FrameworkTestSupport.h"
#include "ResizedWindow.h"
#include "framework_test_res.h"

namespace
{
// An identifier that no control of the dialog has, for testing a map row without a window.
constexpr int kMissingId = 4242;

// The resizable dialog under test. Its own WM_INITDIALOG handler comes first in the map, so it has
// to call the form's initialisation by hand; messages it does not handle pass to the form and then
// to the layout.
class ResizeForm : public CForm<IDD_FW_RESIZE>, public CResizedWindowImpl<ResizeForm>
{
public:
    ResizeForm() : CForm<IDD_FW_RESIZE>(nullptr) {}
    const char* GetFormName() override { return "Resize"; }

    BEGIN_MSG_MAP_EX(ResizeForm)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInit)
        CHAIN_MSG_MAP(CForm<IDD_FW_RESIZE>)
        CHAIN_MSG_MAP(CResizedWindowImpl<ResizeForm>)
    END_MSG_MAP()

    static const ResizeMapEntry* GetResizeMap()
    {
        // Each row pairs a control with its flags, and the order of the rows fixes the indexes the
        // tests use: 0 wide, 1 right, 2 centred, 7 bottom. Inserting a row means adjusting them.
        static const ResizeMapEntry map[] = {{IDC_FW_WIDE, RESIZE_X},
                                             {IDC_FW_RIGHT, MOVE_X},
                                             {IDC_FW_CENTRED, MOVE_X | MOVE_Y | CENTER_Y},
                                             {IDC_FW_FULL, FULL_WIDTH},
                                             {-1, RESIZE_Y}, // not the end: flags are set
                                             {kMissingId, RESIZE_X},
                                             {IDC_FW_NOTIFIED, NOTIFY_MOVE | RESIZE_X},
                                             {IDC_FW_BOTTOM, MOVE_Y | CENTER_X},
                                             {-1, 0}};
        return map;
    }
    // While this is true, a layout pass learns the current places instead of applying the flags;
    // the learning test switches the field behind it.
    bool IsInitializing() const { return initializing; }

    LRESULT OnInit(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        BOOL handled = TRUE;
        // The form initialises first, because InitResizing records where the children stand. The
        // separate flag keeps the form's verdict from changing whether this message counts as
        // handled.
        const LRESULT result = CForm<IDD_FW_RESIZE>::OnInitDialog(uMsg, wParam, lParam, handled);
        InitResizing();
        return result;
    }

    // What each raise of the move event saw.
    static LRESULT Seen(ResizeForm* owner, HWND child)
    {
        // The rectangle is brought from screen to client coordinates, both corners in one call, so
        // it can be compared with the result of Placed.
        RECT rect = {};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, owner->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        owner->seen.push_back(rect);
        return 0;
    }

    bool initializing = false;
    std::vector<RECT> seen;
};

RECT Rect(int left, int top, int right, int bottom)
{
    return RECT{left, top, right, bottom};
}

// RECT has no comparison operator, so rectangles are compared as text, which also makes a failure
// readable.
std::string Show(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Builds a fresh dialog for each test and shows it without activating it, since most of the layout
// is driven by direct calls and needs no focus.
class ResizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fwtest::LoadTexts("");
        ASSERT_NE(m_form.Create(nullptr), nullptr);
        m_form.ShowWindow(SW_SHOWNOACTIVATE);
    }
    void TearDown() override { m_form.DestroyWindow(); }

    // Gives a child's present place in client coordinates, the system in which the references are
    // kept too.
    RECT Placed(int id)
    {
        RECT rect = {};
        ::GetWindowRect(m_form.GetDlgItem(id), &rect);
        ::MapWindowPoints(nullptr, m_form.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // The child's reference rectangle, by its place in the list.
    RECT Reference(size_t index) { return m_form.GetChildren().at(index).reference; }
    SIZE Client()
    {
        RECT client = {};
        m_form.GetClientRect(&client);
        return {client.right, client.bottom};
    }
    // Changes the outer size and keeps the position. The borders stay the same, so the client area
    // grows by the same amounts.
    void GrowBy(int dx, int dy)
    {
        RECT window = {};
        m_form.GetWindowRect(&window);
        m_form.SetWindowPos(nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    ResizeForm m_form;
};

TEST_F(ResizeTest, TheMapIsReadUpToItsEndRowAndTheReferencesAreTheTemplatePlaces)
{
    // The map has nine rows, and the last one, -1 without flags, is the end. The -1 row with flags
    // counts as an entry.
    ASSERT_EQ(m_form.GetChildren().size(), 8u);
    // Rows without a window keep their slot with a null handle, so the indexes of the rows after
    // them do not shift.
    EXPECT_EQ(m_form.GetChildren()[4].window, nullptr);
    EXPECT_EQ(m_form.GetChildren()[5].window, nullptr);
    // The dialog manager maps the template's origin and size, each on its own.
    RECT units = {7, 7, 30, 10};
    m_form.MapDialogRect(&units);
    // The third and fourth numbers are a width and a height, so they are added after the
    // conversion. Converting the sums 37 and 17 directly could round differently.
    EXPECT_EQ(Show(Reference(0)), Show(Rect(units.left, units.top, units.left + units.right, units.top + units.bottom)));
    EXPECT_EQ(m_form.GetReferenceClientSize().cx, Client().cx);
    RECT window = {};
    m_form.GetWindowRect(&window);
    EXPECT_EQ(m_form.GetReferenceWindowSize().cx, window.right - window.left);
    EXPECT_EQ(m_form.GetReferenceWindowSize().cy, window.bottom - window.top);
}

TEST_F(ResizeTest, EachFlagPlacesItsChildByTheGrowthOfTheClientArea)
{
    // References are copied before the growth, so the expected places do not depend on what the
    // layout does next.
    const RECT wide = Reference(0), right = Reference(1), centred = Reference(2), bottom = Reference(7);
    const RECT notifiedBefore = Placed(IDC_FW_NOTIFIED);
    GrowBy(100, 60);
    const SIZE client = Client();
    const int dW = client.cx - m_form.GetReferenceClientSize().cx;
    const int dH = client.cy - m_form.GetReferenceClientSize().cy;
    ASSERT_EQ(dW, 100);
    ASSERT_EQ(dH, 60);
    EXPECT_EQ(Show(Placed(IDC_FW_WIDE)), Show(Rect(wide.left, wide.top, wide.right + 100, wide.bottom)));
    EXPECT_EQ(Show(Placed(IDC_FW_RIGHT)), Show(Rect(right.left + 100, right.top, right.right + 100, right.bottom)));
    // A centred child keeps its height, and its top comes from the new client height alone, so its
    // MOVE_Y flag adds nothing to the result.
    const int height = centred.bottom - centred.top;
    const int top = ResizeForm::CentreOffset(client.cy - height);
    EXPECT_EQ(Show(Placed(IDC_FW_CENTRED)),
              Show(Rect(centred.left + 100, top, centred.right + 100, top + height)));
    // The full-width child spans the client area from edge to edge, whatever its place in the
    // template.
    EXPECT_EQ(Placed(IDC_FW_FULL).left, 0);
    EXPECT_EQ(Placed(IDC_FW_FULL).right, client.cx);
    // CENTER_X follows the width's growth before it centres.
    const int width = bottom.right - bottom.left + 100;
    const int left = ResizeForm::CentreOffset(client.cx - width);
    EXPECT_EQ(Show(Placed(IDC_FW_BOTTOM)), Show(Rect(left, bottom.top + 60, left + width, bottom.bottom + 60)));
    EXPECT_EQ(Show(Placed(IDC_FW_NOTIFIED)),
              Show(Rect(notifiedBefore.left, notifiedBefore.top, notifiedBefore.right + 100, notifiedBefore.bottom)));
}

TEST(ResizeCentre, TheOffsetIsHalfTheDifferencePlusAHalfTruncatedTowardZero)
{
    const int cases[][2] = {{-3, -1}, {3, 2}, {0, 0}, {-1, 0}, {-4, -1}, {348, 174}, {-2, 0}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ResizeForm::CentreOffset(c[0]), c[1]) << c[0];
}

TEST_F(ResizeTest, TheMoveEventSeesTheOldPlaceDuringABatchAndTheNewOneAfterIt)
{
    m_form.GetMoveEvent().Subscribe(&ResizeForm::Seen);
    const RECT before = Placed(IDC_FW_NOTIFIED);
    // The notified child widens: its move goes through the batch that the handler runs inside.
    GrowBy(40, 0);
    ASSERT_FALSE(m_form.seen.empty());
    // During the batch the new positions are collected but not yet applied, so a handler that asks
    // the window still gets the old rectangle.
    EXPECT_EQ(Show(m_form.seen.back()), Show(before));
    const RECT after = Placed(IDC_FW_NOTIFIED);
    EXPECT_EQ(after.right, before.right + 40);
    m_form.seen.clear();
    m_form.Relayout();
    // A second pass has nothing to move but still raises the event once, now with the child at its
    // new place.
    ASSERT_EQ(m_form.seen.size(), 1u);
    EXPECT_EQ(Show(m_form.seen[0]), Show(after));
}

// Moves of one child, seen by its own window procedure.
int g_positionChanges = 0;
// The procedure that was replaced. A window procedure has no object to keep it in, so it is a
// global, and the counting procedure passes each message on to it.
WNDPROC g_childProcedure = nullptr;
// WM_WINDOWPOSCHANGING is sent even when a SetWindowPos call changes nothing, so needless calls
// are counted as well.
LRESULT CALLBACK CountingChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WINDOWPOSCHANGING)
        ++g_positionChanges;
    return ::CallWindowProcA(g_childProcedure, window, message, wParam, lParam);
}

TEST_F(ResizeTest, AChildAlreadyInItsPlaceIsNotRepositionedAgain)
{
    HWND right = m_form.GetDlgItem(IDC_FW_RIGHT);
    g_childProcedure = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(right, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingChildProc)));
    // Reset after the hook is in place, so that only what follows is counted.
    g_positionChanges = 0;
    const RECT before = Placed(IDC_FW_RIGHT);
    m_form.Relayout();
    EXPECT_EQ(g_positionChanges, 0) << "same size, the child stands where the layout puts it";
    GrowBy(30, 0);
    EXPECT_EQ(g_positionChanges, 1);
    EXPECT_EQ(Show(Placed(IDC_FW_RIGHT)), Show(Rect(before.left + 30, before.top, before.right + 30, before.bottom)));
    m_form.Relayout();
    m_form.Relayout();
    EXPECT_EQ(g_positionChanges, 1);
    // A child someone else moved sideways goes back to its place at the next pass.
    ::SetWindowPos(right, nullptr, 0, before.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The test's own call passes through the hook too, which makes this the second change; the
    // correcting pass adds the third.
    ASSERT_EQ(g_positionChanges, 2);
    m_form.Relayout();
    EXPECT_EQ(g_positionChanges, 3);
    EXPECT_EQ(Show(Placed(IDC_FW_RIGHT)), Show(Rect(before.left + 30, before.top, before.right + 30, before.bottom)));
    ::SetWindowLongPtrA(right, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_childProcedure));
}

TEST_F(ResizeTest, MinimisingMovesNothingAndRestoringRelayoutsOnce)
{
    m_form.GetMoveEvent().Subscribe(&ResizeForm::Seen);
    const RECT before = Placed(IDC_FW_RIGHT);
    ::SendMessageA(m_form.m_hWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    // A minimised window reports a size of 0 by 0. Laying out against it would throw the children
    // out of place, so no pass may run.
    EXPECT_TRUE(m_form.seen.empty());
    ::SendMessageA(m_form.m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Client().cx, Client().cy));
    // One raise of the event stands for one pass, as a single child asks to be notified.
    EXPECT_EQ(m_form.seen.size(), 1u);
    EXPECT_EQ(Show(Placed(IDC_FW_RIGHT)), Show(before));
}

TEST_F(ResizeTest, ALearningPassTakesTheCurrentPlacesAsTheNewReference)
{
    m_form.initializing = true;
    const RECT right = Placed(IDC_FW_RIGHT);
    GrowBy(80, 20);
    // Nothing moved but the full-width child, and the references are the current places.
    EXPECT_EQ(Show(Placed(IDC_FW_RIGHT)), Show(right));
    EXPECT_EQ(Show(Reference(1)), Show(right));
    // The full-width child follows the client area even in a learning pass.
    EXPECT_EQ(Placed(IDC_FW_FULL).right, Client().cx);
    EXPECT_EQ(m_form.GetReferenceClientSize().cx, Client().cx);
    m_form.initializing = false;
    GrowBy(10, 0);
    // The child moves by the last 10 pixels alone. Measured from the template's size, the growth
    // would be 90.
    EXPECT_EQ(Show(Placed(IDC_FW_RIGHT)), Show(Rect(right.left + 10, right.top, right.right + 10, right.bottom)));
}

TEST_F(ResizeTest, AddedWindowsFollowTheirFlags)
{
    HWND extra = ::CreateWindowExA(0, "Static", "extra", WS_CHILD | WS_VISIBLE, 5, 5, 20, 30, m_form.m_hWnd, nullptr,
                                   nullptr, nullptr);
    // The window's place at this moment becomes its reference.
    m_form.AddWindow(extra, RESIZE_Y | MOVE_X);
    HWND announced = ::CreateWindowExA(0, "Static", "announced", WS_CHILD | WS_VISIBLE, 40, 5, 20, 30, m_form.m_hWnd,
                                       nullptr, nullptr, nullptr);
    m_form.AddWindow(announced, NOTIFY_MOVE);
    m_form.GetMoveEvent().Subscribe(&ResizeForm::Seen);
    GrowBy(30, 50);
    // NOTIFY_MOVE alone announces its child without moving it.
    ASSERT_EQ(m_form.seen.size(), 2u);
    // The notified child from the map is announced first, so the added one is at index 1.
    EXPECT_EQ(Show(m_form.seen[1]), Show(Rect(40, 5, 60, 35)));
    RECT still = {};
    ::GetWindowRect(announced, &still);
    ::MapWindowPoints(nullptr, m_form.m_hWnd, reinterpret_cast<POINT*>(&still), 2);
    EXPECT_EQ(Show(still), Show(Rect(40, 5, 60, 35)));
    RECT rect = {};
    ::GetWindowRect(extra, &rect);
    ::MapWindowPoints(nullptr, m_form.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    // MOVE_X shifts both sides by 30, from 5 and 25 to 35 and 55. RESIZE_Y leaves the top at 5 and
    // takes the bottom from 35 to 85.
    EXPECT_EQ(Show(rect), Show(Rect(35, 5, 55, 85)));
}

TEST_F(ResizeTest, CornerDragsGrowWidthAndHeightAlike)
{
    // A round reference size makes the growths in the table easy to read: 700 by 420 has grown by
    // 100 and 20.
    m_form.SetReferenceWindowSize({600, 400});
    struct Case
    {
        UINT edge;
        RECT dragged;
        RECT expected;
    };
    // At a corner, the growth that is larger in size is applied to both directions: 100 and 20
    // give 700 by 500, while 10 and 50 give 650 by 450. With the top-left corner dragged, bottom
    // 520 stays and the height of 500 puts the top at 20. Dragging a plain edge changes nothing in
    // the rectangle.
    const Case cases[] = {
        {WMSZ_BOTTOMRIGHT, {0, 0, 700, 420}, {0, 0, 700, 500}},
        {WMSZ_BOTTOMRIGHT, {0, 0, 610, 450}, {0, 0, 650, 450}},
        {WMSZ_BOTTOMRIGHT, {0, 0, 640, 480}, {0, 0, 680, 480}},
        // Equal growths of opposite sign: the height's wins.
        {WMSZ_BOTTOMRIGHT, {0, 0, 650, 350}, {0, 0, 550, 350}},
        // 700 x 420 dragged at the other corners: the opposite corner stays.
        {WMSZ_TOPLEFT, {100, 100, 800, 520}, {100, 20, 800, 520}},
        {WMSZ_TOPRIGHT, {100, 100, 800, 520}, {100, 20, 800, 520}},
        {WMSZ_BOTTOMLEFT, {100, 100, 800, 520}, {100, 100, 800, 600}},
        {WMSZ_TOPLEFT, {0, 0, 610, 450}, {-40, 0, 610, 450}},
        {WMSZ_RIGHT, {0, 0, 650, 410}, {0, 0, 650, 410}},
        {WMSZ_BOTTOM, {0, 0, 610, 470}, {0, 0, 610, 470}},
    };
    for (const Case& c : cases) {
        // The handler rewrites the rectangle in place, so each case works on a copy.
        RECT r = c.dragged;
        EXPECT_EQ(::SendMessageA(m_form.m_hWnd, WM_SIZING, c.edge, reinterpret_cast<LPARAM>(&r)), TRUE);
        EXPECT_EQ(Show(r), Show(c.expected)) << c.edge << " " << Show(c.dragged);
    }
}

TEST_F(ResizeTest, TheReferenceWindowSizeIsTheMinimumTrackingSizeUnlessSwitchedOff)
{
    MINMAXINFO info = {};
    ::SendMessageA(m_form.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, m_form.GetReferenceWindowSize().cx);
    EXPECT_EQ(info.ptMinTrackSize.y, m_form.GetReferenceWindowSize().cy);
    m_form.SetReferenceWindowSize({-1, 300});
    // Arbitrary values that must survive, showing that a width of -1 leaves the whole minimum size
    // untouched, although the height given is valid.
    info.ptMinTrackSize = {7, 9};
    ::SendMessageA(m_form.m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 7);
    EXPECT_EQ(info.ptMinTrackSize.y, 9);
}

// A real drag of the bottom-right corner with the mouse ends with equal growth.
TEST_F(ResizeTest, ARealCornerDragKeepsTheGrowthEqual)
{
    RECT window = {};
    m_form.GetWindowRect(&window);
    const SIZE reference = m_form.GetReferenceWindowSize();
    auto input = [](int x, int y, DWORD flags) { uitest::MouseInput({x, y}, flags); };
    ::SetForegroundWindow(m_form.m_hWnd);
    // Two pixels inside the corner, where the hit test asserted further down must answer bottom
    // right; otherwise no sizing loop would start.
    const int x = window.right - 2, y = window.bottom - 2;
    ::SetCursorPos(x, y);
    fwtest::Pump();
    ASSERT_EQ(::SendMessageA(m_form.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)), HTBOTTOMRIGHT);
    // The system's sizing loop runs inside this thread's dispatch: the drag comes from another.
    std::atomic<bool> done{false};
    // The mouse moves in five steps of 12 by 4, altogether 60 by 20. The growths differ on
    // purpose, so the layout has to even them out.
    std::thread mouse([&] {
        input(x, y, MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 5; ++step) {
            ::Sleep(20);
            input(x + step * 12, y + step * 4, 0);
        }
        ::Sleep(20);
        input(x + 60, y + 20, MOUSEEVENTF_LEFTUP);
        ::Sleep(50);
        // Set after a pause, so that the release can be handled before the main thread stops
        // pumping.
        done = true;
    });
    // Waiting ends after five seconds even if the drag gets stuck. Unsigned subtraction keeps the
    // elapsed time right when the tick counter wraps around.
    const DWORD start = ::GetTickCount();
    while (!done && ::GetTickCount() - start < 5000) {
        fwtest::Pump();
        ::Sleep(2);
    }
    // The thread uses local variables by reference, so it must have finished before they go out of
    // scope.
    mouse.join();
    fwtest::Pump();
    RECT after = {};
    m_form.GetWindowRect(&after);
    const int grownW = (after.right - after.left) - reference.cx;
    const int grownH = (after.bottom - after.top) - reference.cy;
    // Excludes a drag that did nothing, for which the equality below would hold as 0 and 0.
    EXPECT_GT(grownW, 0);
    EXPECT_EQ(grownW, grownH);
}

// A plain event with handlers of its own kind, raised in order, duplicates kept.
class CountEvent : public Event<void (*)(std::vector<int>&)>
{
public:
    std::vector<int> calls;

protected:
    // Called for one handler at a time and supplies its argument, here the event's own list, so
    // the entries show who ran and in what order.
    LRESULT Invoke(Handler handler) override
    {
        handler(calls);
        return 0;
    }
};

TEST(EventTest, HandlersRunInSubscriptionOrderAndDuplicatesRunTwice)
{
    CountEvent event;
    // Raising an event without handlers is allowed and has no effect.
    event.Raise();
    EXPECT_TRUE(event.calls.empty());
    // The lambdas capture nothing, so they convert to the plain function pointers the event
    // stores.
    event.Subscribe([](std::vector<int>& c) { c.push_back(1); });
    auto two = [](std::vector<int>& c) { c.push_back(2); };
    event.Subscribe(two);
    event.Subscribe(two);
    event.Raise();
    EXPECT_EQ(event.calls, (std::vector<int>{1, 2, 2}));
    // The count includes the repeated subscription.
    EXPECT_EQ(event.GetHandlerCount(), 3);
}
} // namespace
