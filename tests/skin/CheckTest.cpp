// Skinned check boxes and radio buttons on a real dialog under Wine: the box and its
// frame per state from real-cursor input, clicks reaching the parent, the radio group,
// the focus moving on, the parent's background kept under them, and no GDI growth.
#include "CustomCheck.h"
#include "SkinDialog.h"

#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

namespace {

using skintest::ShownFrame;
using uitest::MouseInput;
using uitest::PumpFor;
using uitest::PumpUntil;

// Each test gets a fresh dialog whose controls are already subclassed and painted. TearDown
// destroys the dialog before the control members are destructed, so no live window is left
// pointing at a dead object.
class CheckTest : public ::testing::Test {
protected:
    // The cursor is parked near the screen corner first, because the hover frames depend on the
    // real cursor and an earlier test may have left it over a control. A failed ASSERT here
    // returns from SetUp at once, and googletest then skips the test body.
    void SetUp() override
    {
        ::SetCursorPos(5, 5);
        ASSERT_TRUE(m_dialog.Open());
        ASSERT_TRUE(m_check.SubclassWindow(m_dialog.GetDlgItem(IDC_CHECK)));
        ASSERT_TRUE(m_long.SubclassWindow(m_dialog.GetDlgItem(IDC_CHECK_LONG)));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_radios[i].SubclassWindow(m_dialog.GetDlgItem(IDC_RADIO1 + i)));
        // The plain buttons may have painted before they were subclassed. This repaints everything
        // at once through the skinned handlers, so the first capture sees the skin.
        m_dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpFor(20);
    }
    void TearDown() override
    {
        ::SetCursorPos(5, 5);
        m_dialog.DestroyWindow();
        PumpFor(10);
    }

    // Pumps messages so that a pending repaint reaches the screen, then asks which of the bitmap's
    // 8 frames is shown in the box. Frames 0 to 3 are unchecked: normal, under the mouse, pressed,
    // disabled. Checked adds 4, so checked and pressed is 2 + 4 = 6. The defaults suit the check
    // boxes; radios must pass 335 and 0.
    int Frame(CCustomCheck& control, UINT bitmap = 331, int border = 2)
    {
        PumpFor(10);
        return ShownFrame(control, bitmap, 8, border, control.GetBoxRect());
    }
    // The box rectangle is in the control's client coordinates, so its middle is converted to a
    // screen point for the cursor. A box of {0, 4, 12, 16} gives (6, 10) before the conversion.
    POINT BoxCentre(CCustomCheck& control)
    {
        const RECT& box = control.GetBoxRect();
        return skintest::ScreenPoint(control, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // A point in the dialog that must stay clear of the controls under test, or the tests that
    // move the mouse away would still find one of them hot.
    POINT Outside() { return skintest::ScreenPoint(m_dialog, 180, 120); }
    void MoveTo(POINT point) { skintest::MoveCursor(point); }
    void Press(DWORD flag) { skintest::ButtonAtCursor(flag); }

    skintest::SkinDialog<IDD_SKIN_TEST> m_dialog;
    CCustomCheck m_check{331, 2};
    CCustomCheck m_long{331, 2};
    CCustomRadio m_radios[3] = {{335, 0}, {335, 0}, {335, 0}};
};

TEST_F(CheckTest, TheBoxSitsAtTheLeftCentredOrIsASquareOfTheSmallerSide)
{
    // The side is one frame's width: 96 / 8 = 12 for bitmap 331 and 104 / 8 = 13 for 335. If the
    // control is smaller than that, the box shrinks to its smaller dimension, so 20 x 8 gives 8 x
    // 8. Otherwise the top is the spare height halved and rounded down: (21 - 12) / 2 = 4 and (20
    // - 13) / 2 = 3.
    const struct {
        int width, height, side;
        RECT box;
    } cases[] = {
        {20, 8, 12, {0, 0, 8, 8}},     {10, 30, 12, {0, 0, 10, 10}}, {100, 20, 12, {0, 4, 12, 16}},
        {100, 21, 12, {0, 4, 12, 16}}, {100, 20, 13, {0, 3, 13, 16}}, {12, 12, 12, {0, 0, 12, 12}},
    };
    for (const auto& c : cases) {
        RECT place = {10, 100, 10 + c.width, 100 + c.height};
        CWindow raw;
        ASSERT_TRUE(raw.Create("BUTTON", m_dialog, &place, "Box",
                               WS_CHILD | WS_VISIBLE | (c.side == 13 ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX)));
        CCustomCheck check(331, 2);
        CCustomRadio radio(335, 0);
        // A side of 13 also selects the radio class. Both objects exist in each round, but only
        // the chosen one is attached to the window.
        CCustomCheck& control = c.side == 13 ? radio : check;
        ASSERT_TRUE(c.side == 13 ? radio.SubclassWindow(raw) : check.SubclassWindow(raw));
        EXPECT_TRUE(::EqualRect(&control.GetBoxRect(), &c.box))
            << c.width << " x " << c.height << ": " << control.GetBoxRect().left << ", " << control.GetBoxRect().top
            << ", " << control.GetBoxRect().right << ", " << control.GetBoxRect().bottom;
        control.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        if (c.side == 13)
            EXPECT_EQ(Frame(control, 335, 0), 0) << c.width << " x " << c.height;
        else
            EXPECT_EQ(Frame(control), 0) << c.width << " x " << c.height;
        // Destroyed while check and radio are still in scope. ATL detaches a subclass on the
        // window's last message, and an object that died first would leave the window calling into
        // freed memory.
        raw.DestroyWindow();
    }
}

TEST_F(CheckTest, TheTextStartsFiveToTheRightOfTheBoxAndIsCentredAsABlock)
{
    skintest::Capture shown(m_check);
    const int boxRight = m_check.GetBoxRect().right;
    int firstText = -1, top = shown.height(), bottom = -1;
    // Columns are the outer loop, so the first dark pixel met is also the leftmost one. Starting
    // at the box's right edge keeps the box's own dark border out of the measurement.
    for (int x = boxRight; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y) {
            COLORREF p = shown.At(x, y);
            if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 200) {
                if (firstText < 0)
                    firstText = x;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // If no dark pixel was found, firstText is still -1 and the test stops here, before top and
    // bottom are compared with their starting values. The upper bound of 8 leaves three pixels for
    // the blank space a glyph may carry on its left.
    ASSERT_GE(firstText, boxRight + 5);
    EXPECT_LE(firstText, boxRight + 8);
    // Compares the blank rows above the text with those below it. In a control 20 high, ink from
    // row 5 to row 14 leaves 5 above and 20 - 1 - 14 = 5 below.
    EXPECT_LE(std::abs(top - (shown.height() - 1 - bottom)), 2) << "top " << top << ", bottom " << bottom;

    // The long text wraps into two lines inside its control.
    skintest::Capture wrapped(m_long);
    int rows = 0;
    bool inLine = false;
    for (int y = 0; y < wrapped.height(); ++y) {
        bool dark = false;
        for (int x = m_long.GetBoxRect().right; x < wrapped.width() && !dark; ++x) {
            COLORREF p = wrapped.At(x, y);
            dark = GetRValue(p) + GetGValue(p) + GetBValue(p) < 200;
        }
        // Counts only the step from a blank row to a dark one, so a run of dark rows adds one.
        // Dark rows 3 to 11 and 15 to 23 make two.
        rows += dark && !inLine;
        inLine = dark;
    }
    EXPECT_GE(rows, 2);
}

TEST_F(CheckTest, FramesFollowTheRealMouseAndAClickFlipsTheStateBeforeTheParentHearsIt)
{
    // The callback reads the check state while the dialog is handling the click, and its result is
    // what stateSeen holds below. Reading the state only after the click could not show that it
    // changed before the parent was told.
    m_dialog.onClick = [this](int id) { return id == IDC_CHECK ? m_check.GetCheck() : -1; };
    EXPECT_EQ(Frame(m_check), 0);
    MoveTo(BoxCentre(m_check));
    EXPECT_EQ(Frame(m_check), 1) << "under the mouse";
    Press(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(Frame(m_check), 2) << "pressed";
    // The press alone changes the frame, not the state; the flip belongs to the release.
    EXPECT_EQ(m_check.GetCheck(), 0);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_check.GetCheck(), 1);
    EXPECT_EQ(Frame(m_check), 5) << "checked under the mouse";
    ASSERT_EQ(m_dialog.clicks.size(), 1u);
    EXPECT_EQ(m_dialog.clicks[0].id, IDC_CHECK);
    EXPECT_EQ(m_dialog.clicks[0].stateSeen, 1) << "the parent reads the new state";
    Press(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(Frame(m_check), 6) << "checked, pressed";
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_check.GetCheck(), 0);
    MoveTo(Outside());
    // Windows reports that the mouse has left through a later message, so the test waits for the
    // control to notice before it looks at the frame.
    EXPECT_TRUE(PumpUntil([&] { return !m_check.IsMouseOver(); }));
    EXPECT_EQ(Frame(m_check), 0);
    m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(Frame(m_check), 4);
    // Both entries come from the two mouse releases. SetCheck changed the state and the frame
    // without reporting a click.
    EXPECT_EQ(m_dialog.clicks.size(), 2u);
}

TEST_F(CheckTest, TheSpaceKeyPressesAndClicksLikeTheMouse)
{
    m_dialog.onClick = [this](int) { return m_check.GetCheck(); };
    // With the cursor resting on the box, the frame after the key is released is 5, checked and
    // hot, rather than 4.
    MoveTo(BoxCentre(m_check));
    // The key messages are sent straight to the control because a skinned check box passes the
    // focus on, so typed keys would go elsewhere.
    m_check.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(Frame(m_check), 2);
    m_check.SendMessage(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(m_check.GetCheck(), 1);
    EXPECT_EQ(Frame(m_check), 5);
    ASSERT_EQ(m_dialog.clicks.size(), 1u);
    EXPECT_EQ(m_dialog.clicks[0].stateSeen, 1);
    // Other keys do nothing.
    m_check.SendMessage(WM_KEYDOWN, 'A', 0);
    m_check.SendMessage(WM_KEYUP, 'A', 0);
    EXPECT_EQ(m_check.GetCheck(), 1);
    EXPECT_EQ(m_dialog.clicks.size(), 1u);
}

TEST_F(CheckTest, PressingThenLeavingBeforeTheReleaseChangesNothing)
{
    MoveTo(BoxCentre(m_check));
    Press(MOUSEEVENTF_LEFTDOWN);
    MoveTo(Outside());
    // The button is still held down here, yet the box shows its normal frame, because the pressed
    // look needs the cursor over the control as well.
    EXPECT_EQ(Frame(m_check), 0) << "neither under the mouse nor pressed while away";
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_check.GetCheck(), 0);
    EXPECT_TRUE(m_dialog.clicks.empty());
}

TEST_F(CheckTest, ADisabledCheckedBoxShowsFrameSevenWhateverTheMouseDoes)
{
    m_check.SetCheck(BST_CHECKED);
    m_check.EnableWindow(FALSE);
    PumpFor(10);
    EXPECT_EQ(Frame(m_check), 7);
    MoveTo(BoxCentre(m_check));
    // Disabled outranks hot and pressed, so the frame stays at 3 + 4 = 7 through the whole click.
    // Windows sends no mouse input to a disabled window, which is why the state and the click list
    // stay as they were.
    EXPECT_EQ(Frame(m_check), 7);
    Press(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(Frame(m_check), 7);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(Frame(m_check), 7);
    EXPECT_EQ(m_check.GetCheck(), 1);
    EXPECT_TRUE(m_dialog.clicks.empty());
    // Code can still change the state of a disabled control, and the frame follows from 7 to 3.
    m_check.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(Frame(m_check), 3);
}

TEST_F(CheckTest, TheButtonsOwnCheckStateStaysInStepBothWays)
{
    // A dialog's own call reaches the skinned box, which keeps its face.
    m_dialog.CheckDlgButton(IDC_CHECK, BST_CHECKED);
    EXPECT_EQ(m_check.GetCheck(), 1);
    EXPECT_EQ(Frame(m_check), 4);
    m_dialog.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
    EXPECT_EQ(m_check.GetCheck(), 0);
    EXPECT_EQ(Frame(m_check), 0);
    // A click and SetCheck reach what the dialog reads.
    MoveTo(BoxCentre(m_check));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_CHECK), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Frame(m_check), 5);
    m_check.SetCheck(BST_UNCHECKED);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_CHECK), static_cast<UINT>(BST_UNCHECKED));
    // The cursor has not moved since the click, so unchecking leads to the hot frame 1, not to 0.
    EXPECT_EQ(Frame(m_check), 1);
}

TEST_F(CheckTest, SetCheckTakesOnlyTheCheckedState)
{
    m_check.SetCheck(BST_CHECKED);
    EXPECT_EQ(m_check.GetCheck(), 1);
    // BST_INDETERMINATE is 2. A test for any nonzero value would take it, and the 7 below, as
    // checked; only BST_CHECKED, which is 1, may count.
    m_check.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(m_check.GetCheck(), 0);
    m_check.SetCheck(7);
    EXPECT_EQ(m_check.GetCheck(), 0);
}

TEST_F(CheckTest, ARadioChecksItselfAndItsGroupUnchecksTheOthers)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame(m_radios[i], 335, 0), 0) << i;
    MoveTo(BoxCentre(m_radios[1]));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_radios[1].GetCheck(), 1);
    EXPECT_EQ(m_dialog.IsDlgButtonChecked(IDC_RADIO2), static_cast<UINT>(BST_CHECKED)) << "the button's own state";
    // Clicking the checked radio keeps it checked.
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_radios[1].GetCheck(), 1);
    EXPECT_EQ(Frame(m_radios[1], 335, 0), 5);

    MoveTo(BoxCentre(m_radios[2]));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_radios[2].GetCheck(), 1);
    EXPECT_EQ(m_radios[1].GetCheck(), 0) << "unchecked through BM_SETCHECK";
    EXPECT_EQ(m_radios[0].GetCheck(), 0);
    MoveTo(Outside());
    EXPECT_TRUE(PumpUntil([&] { return !m_radios[2].IsMouseOver(); }));
    EXPECT_EQ(Frame(m_radios[1], 335, 0), 0);
    EXPECT_EQ(Frame(m_radios[2], 335, 0), 4);
    // Two clicks on the second radio and one on the third. The click that changed nothing still
    // reached the parent, while the radios unchecked by the group reported none.
    EXPECT_EQ(m_dialog.clicks.size(), 3u);
    // The dialog's own radio call reaches the skinned flags.
    m_dialog.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    EXPECT_EQ(m_radios[0].GetCheck(), 1);
    EXPECT_EQ(m_radios[2].GetCheck(), 0);
    EXPECT_EQ(Frame(m_radios[0], 335, 0), 4);
}

TEST_F(CheckTest, AGroupWithoutAGroupStyleStartsAfterTheControlBeforeIt)
{
    // Take WS_GROUP off the first radio: the edit before the group ends the search.
    CWindow first = m_dialog.GetDlgItem(IDC_RADIO1);
    first.ModifyStyle(WS_GROUP, 0);
    m_radios[0].SetCheck(BST_CHECKED);
    m_dialog.CheckDlgButton(IDC_RADIO1, BST_CHECKED);
    // The clicked radio is the last of the three, so unchecking the first one needs a search back
    // over the radio between them.
    MoveTo(BoxCentre(m_radios[2]));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(m_radios[2].GetCheck(), 1);
    EXPECT_EQ(m_radios[0].GetCheck(), 0);
}

TEST_F(CheckTest, ACheckBoxNeverKeepsTheFocus)
{
    CWindow before = m_dialog.GetDlgItem(IDC_EDIT_BEFORE);
    before.SetFocus();
    ASSERT_EQ(::GetFocus(), before.m_hWnd);
    // Tab from the edit: the check box hands the focus to the next tab item.
    m_dialog.SendMessage(WM_NEXTDLGCTL, 0, FALSE);
    PumpFor(10);
    EXPECT_NE(::GetFocus(), m_check.m_hWnd);
    EXPECT_NE(::GetFocus(), before.m_hWnd);
    EXPECT_EQ(::GetFocus(), m_dialog.GetDlgItem(IDC_EDIT_AFTER).m_hWnd) << "past both check boxes and the radio";
    // The focus must move on when it is given by code too, not just by the dialog's tab order.
    m_check.SetFocus();
    EXPECT_NE(::GetFocus(), m_check.m_hWnd);
    // A click does not take the focus either.
    before.SetFocus();
    MoveTo(BoxCentre(m_check));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(::GetFocus(), before.m_hWnd);
}

TEST(CheckFocus, TwoCheckBoxesThatAreEachOthersNextTabItemDoNotBounceTheFocus)
{
    skintest::SkinDialog<IDD_SKIN_PAIR> dialog;
    ASSERT_TRUE(dialog.Open());
    CCustomCheck first(331, 2), second(331, 2);
    ASSERT_TRUE(first.SubclassWindow(dialog.GetDlgItem(IDC_PAIR1)));
    ASSERT_TRUE(second.SubclassWindow(dialog.GetDlgItem(IDC_PAIR2)));
    // If each box passed the focus on without limit, the two would hand it back and forth inside
    // this call and it would never return. One of them has to accept it in the end.
    first.SetFocus();
    PumpFor(10);
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == first.m_hWnd || focus == second.m_hWnd) << "one of them keeps it, and the call returned";
    second.SetFocus();
    focus = ::GetFocus();
    EXPECT_TRUE(focus == first.m_hWnd || focus == second.m_hWnd);
    dialog.DestroyWindow();
}

TEST_F(CheckTest, KeepsTheParentsBackgroundUnderItAndAnswersItsColourMessage)
{
    ASSERT_TRUE(m_check.HasBackground());
    // What the dialog paints there: its background bitmap over its client area.
    RECT client;
    m_dialog.GetClientRect(&client);
    skintest::Canvas page(client.right, client.bottom);
    CBitmap skin;
    skin.LoadBitmap(271);
    // Builds the expected page with the same painter the skin uses, as a single frame with a
    // border of 3, so the tiles fall where the dialog puts them.
    CBitmapPainter(page.dc(), skin).DrawTiled(client, 3, nullptr, 0, 1);
    RECT place;
    m_check.GetWindowRect(&place);
    // In the dialog's client coordinates, place gives the offset between the two images: pixel p
    // of the control lies at (place.left + p.x, place.top + p.y) on the page.
    m_dialog.ScreenToClient(&place);
    skintest::Capture shown(m_check);
    const RECT& box = m_check.GetBoxRect();
    // Beside the box above and below it, and at the far right where the short text ends.
    const POINT points[] = {{box.right + 1, 0}, {shown.width() - 1, 0}, {shown.width() - 1, shown.height() - 1}};
    for (POINT p : points)
        EXPECT_EQ(shown.At(p.x, p.y), page.At(place.left + p.x, place.top + p.y)) << p.x << ", " << p.y;

    // The colour message is sent in its reflected form, as a parent would bounce it back. The null
    // brush in the answer fills nothing, so the standard button code cannot paint over the kept
    // background.
    const LRESULT brush = m_check.SendMessage(OCM_CTLCOLORBTN, 0, reinterpret_cast<LPARAM>(m_check.m_hWnd));
    LOGBRUSH info = {};
    ASSERT_EQ(::GetObjectA(reinterpret_cast<HBRUSH>(brush), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.lbStyle, static_cast<UINT>(BS_NULL));
}

TEST_F(CheckTest, TakesNoSnapshotWhilePartlyHiddenAndTakesItOnceWhollyVisible)
{
    // Half of it beyond the dialog's right edge, where the dialog clips it away.
    RECT client;
    m_dialog.GetClientRect(&client);
    RECT place = {client.right - 50, 100, client.right + 50, 120};
    CWindow raw;
    // Created without WS_VISIBLE and shown only after subclassing, so that its first paint already
    // goes through the skinned control.
    ASSERT_TRUE(raw.Create("BUTTON", m_dialog, &place, "Late", WS_CHILD | BS_AUTOCHECKBOX));
    CCustomCheck late(331, 2);
    ASSERT_TRUE(late.SubclassWindow(raw));
    raw.ShowWindow(SW_SHOWNA);
    raw.UpdateWindow();
    PumpFor(20);
    EXPECT_FALSE(late.HasBackground());
    raw.SetWindowPos(nullptr, 10, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The snapshot is tied to painting, so the control is repainted once it lies wholly inside the
    // dialog.
    late.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpFor(20);
    EXPECT_TRUE(late.HasBackground());
    raw.DestroyWindow();
}

// Columns of dark pixels, left to right, of the text of a window or a canvas.
std::vector<int> InkColumns(const std::function<COLORREF(int, int)>& at, int fromX, int toX, int height)
{
    std::vector<int> columns;
    for (int x = fromX; x < toX; ++x) {
        int dark = 0;
        for (int y = 0; y < height; ++y) {
            COLORREF p = at(x, y);
            dark += GetRValue(p) + GetGValue(p) + GetBValue(p) < 300;
        }
        // Blank columns before the first ink are skipped and those after the last are removed
        // below, while gaps between letters stay as zeros. Counts of 0, 0, 3, 0, 5, 0 become 3, 0,
        // 5, so texts drawn at different offsets still compare equal.
        if (dark > 0 || !columns.empty())
            columns.push_back(dark);
    }
    while (!columns.empty() && columns.back() == 0)
        columns.pop_back();
    return columns;
}

TEST(CheckMirrored, AMirroredCheckBoxHasItsBoxAtTheRightAndItsTextReadsLeftToRight)
{
    CWindow parent;
    RECT rect = {200, 200, 400, 260};
    ASSERT_TRUE(parent.Create("#32770", nullptr, &rect, "", WS_POPUP | WS_VISIBLE, WS_EX_LAYOUTRTL | WS_EX_TOPMOST));
    CWindow raw;
    RECT place = {10, 10, 150, 30};
    // A child of a WS_EX_LAYOUTRTL parent inherits the mirrored layout, so the button needs no
    // style of its own for it.
    ASSERT_TRUE(raw.Create("BUTTON", parent, &place, "Invert", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX));
    CCustomCheck check(331, 2);
    ASSERT_TRUE(check.SubclassWindow(raw));
    check.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    PumpFor(20);

    // The screen's pixels of the control, device order.
    RECT screen;
    check.GetWindowRect(&screen);
    // Copied from the screen rather than from the control's own mirrored device context, where x
    // would run from the right and hide the very thing being tested.
    skintest::Canvas shown(140, 20);
    HDC desktop = ::GetDC(nullptr);
    ::BitBlt(shown.dc(), 0, 0, 140, 20, desktop, screen.left, screen.top, SRCCOPY);
    ::ReleaseDC(nullptr, desktop);
    // The box is the rightmost 12 columns: frame 0 drawn unmirrored is symmetric enough to
    // find by its border at the far right.
    COLORREF edge = shown.At(139, 10);
    EXPECT_LT(GetRValue(edge) + GetGValue(edge) + GetBValue(edge), 3 * 200) << "the box's border at the right";
    // The text, left of the box, has the same ink as the text drawn plainly.
    skintest::Canvas plain(140, 20, RGB(255, 255, 255));
    HGDIOBJ font = ::SelectObject(plain.dc(), ::GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(plain.dc(), TRANSPARENT);
    RECT textRect = {0, 0, 140, 20};
    ::DrawTextA(plain.dc(), "Invert", -1, &textRect, DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(plain.dc(), font);
    // Leaves out the 12 columns of the box and 2 more beside it. Mirrored text would give the
    // column counts in reverse order and fail the comparison.
    auto shownInk = InkColumns([&](int x, int y) { return shown.At(x, y); }, 0, 140 - 12 - 2, 20);
    auto plainInk = InkColumns([&](int x, int y) { return plain.At(x, y); }, 0, 140, 20);
    EXPECT_EQ(shownInk, plainInk) << "the text is not mirrored";
    parent.DestroyWindow();
}

TEST_F(CheckTest, AThousandPaintsLeaveNoGdiObjectsBehind)
{
    // Anything made once and then kept by painting should exist before the baseline is taken, or
    // it would look like a leak.
    for (int i = 0; i < 20; ++i)
        m_check.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const int before = wtltest::CountGdiObjects();
    ASSERT_GT(before, 0);
    for (int i = 0; i < 1000; ++i) {
        CCustomCheck& control = (i & 1) ? static_cast<CCustomCheck&>(m_radios[i % 3]) : m_check;
        // Even rounds paint the check box and odd ones a radio. Halving i before taking its low
        // bit makes the state alternate between visits to the same control: the check box gets 0,
        // 1, 0 in rounds 0, 2, 4.
        control.SetCheck((i / 2) & 1);
        control.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    EXPECT_LE(wtltest::CountGdiObjects(), before);
}

} // namespace
