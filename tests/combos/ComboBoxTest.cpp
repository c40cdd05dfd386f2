// The skinned combo boxes on a real dialog: face and drop-button geometry, the
// edit held inside the face, the owner-drawn face and rows, the selection
// helpers, the check mark of the favorites box and the drop button's click.
#include "CheckComboBox.h"
#include "ControlHost.h"
#include "CustomComboBox.h"
#include "combos_test_res.h"

#include "../skin/SkinTestSupport.h"
#include "../wtl/GdiCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Canvases start out filled with this colour, so a pixel that still has it was not painted.
constexpr COLORREF kUntouched = RGB(1, 2, 3);
// COLORREF holds its bytes as 0x00BBGGRR, so the next constant, 0x885000, is blue 0x88, green 0x50
// and red 0; read as an RGB hex value it would be a brown.
constexpr COLORREF kGrey = 0x828282;
constexpr COLORREF kEditBlue = 0x885000;

class ComboDialog : public CDialogImpl<ComboDialog> {
public:
    enum { IDD = IDD_COMBO_TEST };

    CCustomComboBox list{274, 273};
    CCheckComboBox favorites{274, 273, 350, false};

    // Notifications and owner-draw requests of the combo boxes arrive at the dialog, their parent.
    // Reflection sends them back as OCM_ messages, the form in which the tests below also send
    // them by hand.
    BEGIN_MSG_MAP_EX(ComboDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The template's controls exist once WM_INITDIALOG arrives, so they can be taken over here
        // and not earlier.
        list.SubclassWindow(GetDlgItem(IDC_COMBO_LIST));
        favorites.SubclassWindow(GetDlgItem(IDC_COMBO_FAVORITES));
        // FALSE keeps the dialog manager from setting the focus to a default control.
        return FALSE;
    }
};

using skintest::SkinAt;

// How many pixels of the rectangle have exactly this colour.
int CountColour(const skintest::Canvas& canvas, const RECT& area, COLORREF colour)
{
    // Right and bottom are exclusive, so {0, 0, 150, 21} covers 3150 pixels. The match is exact: a
    // pixel of text blended by font smoothing does not count, so checks for text ask for more than
    // 10 matches and not for a fixed number.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += canvas.At(x, y) == colour;
    return count;
}

// A child's window rectangle in its parent's client coordinates.
CRect PlaceInParent(HWND child)
{
    // The count of 2 makes MapWindowPoints treat the two points as one rectangle, converted from
    // the screen (the null window) to the parent.
    CRect rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown, which is why TearDown asks
        // whether the window exists.
        ASSERT_NE(m_dialog.Create(nullptr), nullptr);
        m_dialog.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The order matters: the tests use \"Grey\" as row 1 and \"Black and white\" as row 2.
        for (const char* text : {"Colour", "Grey", "Black and white"})
            m_dialog.list.AddString(text);
        for (const char* text : {"Device default", "Last used settings", "Office", "Photos"})
            m_dialog.favorites.AddString(text);
        uitest::PumpFor(20);
    }
    void TearDown() override
    {
        if (m_dialog.IsWindow())
            m_dialog.DestroyWindow();
    }

    void Resize(HWND combo, int width)
    {
        CRect window;
        ::GetWindowRect(combo, &window);
        ::SetWindowPos(combo, nullptr, 0, 0, width, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
    static bool Invalid(HWND window)
    {
        // FALSE asks about the update region without erasing the background, and nothing is
        // validated. A test therefore has to validate the window before the step it examines, or
        // an older invalidation would count as the step's own.
        RECT update;
        return ::GetUpdateRect(window, &update, FALSE) != FALSE;
    }
    std::vector<DWORD_PTR> CheckData()
    {
        // The check mark lives in the item data: 1 for the row that carries it and 0 for the
        // others.
        std::vector<DWORD_PTR> data;
        for (int i = 0; i < m_dialog.favorites.GetCount(); ++i)
            data.push_back(m_dialog.favorites.GetItemData(i));
        return data;
    }

    ComboDialog m_dialog;
};

TEST_F(ComboBoxTest, FaceAndDropButtonFollowTheWidth)
{
    // MapDialogRect turns 100 horizontal dialog units into pixels in place, so this width depends
    // on the dialog's font.
    RECT dialogUnits = {0, 0, 100, 0};
    m_dialog.MapDialogRect(&dialogUnits);
    // The cast gives the three widths one type, without which the braced list would not compile as
    // a loop range.
    for (int width : {150, static_cast<int>(dialogUnits.right), 90}) {
        Resize(m_dialog.list, width);
        ASSERT_EQ(m_dialog.list.GetSize().cx, width);
        ASSERT_TRUE(m_dialog.list.GetDropButton().IsWindow());
        // The button is a square of 21 pixels at the right edge: for width 150 it spans columns
        // 129 to 149.
        EXPECT_EQ(PlaceInParent(m_dialog.list.GetDropButton()), CRect(width - 21, 0, width, 21)) << width;

        // Three rows more than the face is high, so that row 21 can show whether painting stopped
        // in time.
        skintest::Canvas canvas(width, 24, kUntouched);
        m_dialog.list.DoPaint(canvas.dc());
        // 21 pixels of button and a gap of 2: for width 150 the face covers columns 0 to 126, and
        // column 127 is the first untouched one.
        const int faceRight = width - 23;
        EXPECT_EQ(canvas.At(0, 0), SkinAt(273, 0, 2, 0, 0)) << width;
        // The last face column has to match column 63 of the frame at all three widths, so a
        // narrower or wider face still ends with the image's own right edge.
        EXPECT_EQ(canvas.At(faceRight - 1, 20), SkinAt(273, 0, 2, 63, 20)) << width;
        EXPECT_EQ(canvas.At(faceRight, 10), kUntouched) << "the face ends 2 pixels before the button";
        EXPECT_EQ(canvas.At(0, 21), kUntouched) << "the face is 21 high";
    }
}

TEST_F(ComboBoxTest, MirroredFaceKeepsTheFrameOfItsState)
{
    const int width = 150;
    Resize(m_dialog.list, width);
    // The focus goes elsewhere first, because a focused face is filled with the highlight colour
    // and would hide the frame.
    m_dialog.GetDlgItem(IDC_COMBO_NEXT).SetFocus();
    for (BOOL enabled : {TRUE, FALSE}) {
        m_dialog.list.EnableWindow(enabled);
        skintest::Canvas canvas(width, 21, kUntouched);
        ::SetLayout(canvas.dc(), LAYOUT_RTL);
        m_dialog.list.DoPaint(canvas.dc());
        // The face's middle columns are alike, so a mirrored one shows the same colour.
        const int frame = enabled ? 0 : 1;
        // Under the right-to-left layout, logical column 40 lands at 150 - 1 - 40 = 109 of the
        // canvas.
        EXPECT_EQ(canvas.At(width - 1 - 40, 10), SkinAt(273, frame, 2, 32, 10)) << (enabled ? "enabled" : "disabled");
        // Canvas column 10 is logical column 139, past the end of the face at 127, so painting
        // leaves it alone.
        EXPECT_EQ(canvas.At(10, 10), kUntouched) << "the button's side is on the left";
    }
    m_dialog.list.EnableWindow(TRUE);
}

TEST_F(ComboBoxTest, SelectionAndFocusChangesRepaintTheFace)
{
    // The codes are sent as the dialog would reflect them, so no real selection or focus change is
    // involved. Painting and validating before each one leaves the message itself as the cause of
    // the invalid area.
    for (WORD code : {CBN_SELCHANGE, CBN_SETFOCUS, CBN_KILLFOCUS}) {
        m_dialog.list.UpdateWindow();
        ::ValidateRect(m_dialog.list, nullptr);
        EXPECT_EQ(m_dialog.list.SendMessage(OCM_COMMAND, MAKEWPARAM(IDC_COMBO_LIST, code),
                                            reinterpret_cast<LPARAM>(m_dialog.list.m_hWnd)), 0);
        EXPECT_TRUE(Invalid(m_dialog.list)) << code;
    }
    m_dialog.list.UpdateWindow();
    ::ValidateRect(m_dialog.list, nullptr);
    // The counterpart to the loop: it would fail if the combo repainted on any notification at
    // all.
    m_dialog.list.SendMessage(OCM_COMMAND, MAKEWPARAM(IDC_COMBO_LIST, CBN_DROPDOWN), reinterpret_cast<LPARAM>(m_dialog.list.m_hWnd));
    EXPECT_FALSE(Invalid(m_dialog.list)) << "other notifications leave the face alone";
}

TEST_F(ComboBoxTest, EditStaysInsideTheFaceWhateverMovesIt)
{
    CComboBoxEdit& edit = m_dialog.favorites.GetEdit();
    ASSERT_TRUE(edit.IsWindow()) << "the favorites box took its edit over";
    Resize(m_dialog.favorites, 150);
    // The right edge is the width less 26: 150 - 26 = 124, which is 3 pixels inside the face that
    // ends at 127. The left, top and bottom edges do not depend on the width.
    EXPECT_EQ(PlaceInParent(edit), CRect(5, 3, 124, 16));

    // The edit is asked to go to another place and size, and the rectangle of the face has to win
    // over the request.
    edit.MoveWindow(0, 0, 40, 40);
    EXPECT_EQ(PlaceInParent(edit), CRect(5, 3, 124, 16));
    // The combo box control places its edit again when its field height changes.
    m_dialog.favorites.SetItemHeight(-1, 17);
    EXPECT_EQ(PlaceInParent(edit), CRect(5, 3, 124, 16));

    Resize(m_dialog.favorites, 200);
    // The same rule at the new width: 200 - 26 = 174.
    EXPECT_EQ(PlaceInParent(edit), CRect(5, 3, 174, 16));
    // Narrower than the face: the edit keeps a positive size.
    Resize(m_dialog.favorites, 20);
    // At width 20 the rule would give a right edge of 20 - 26 = -6, left of the edit's left edge
    // at 5.
    CRect narrow = PlaceInParent(edit);
    EXPECT_GE(narrow.Width(), 0);
    EXPECT_EQ(narrow.top, 3);
}

TEST_F(ComboBoxTest, EditHasTheSkinColoursNoBorderAndTheGuiFont)
{
    CComboBoxEdit& edit = m_dialog.favorites.GetEdit();
    ASSERT_TRUE(edit.IsWindow());
    EXPECT_FALSE(edit.GetStyle() & WS_BORDER);
    EXPECT_EQ(edit.GetFont(), static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));

    // The handlers set the text colour and background mode on this device context, so it is read
    // back after each message and before the next one overwrites it.
    HDC dc = ::GetDC(edit);
    // What the edit asks its parent, the combo, comes back from the edit's own answer.
    LRESULT brush = m_dialog.favorites.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), edit.GetNormalBrush());
    EXPECT_EQ(::GetTextColor(dc), kEditBlue);
    EXPECT_EQ(::GetBkMode(dc), OPAQUE);
    // A read-only or disabled edit asks for its colours with WM_CTLCOLORSTATIC instead, hence the
    // other brush, grey text and transparent background.
    brush = m_dialog.favorites.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), edit.GetReadOnlyBrush());
    EXPECT_EQ(::GetTextColor(dc), kGrey);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    // Only for its own window.
    EXPECT_EQ(edit.SendMessage(OCM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(m_dialog.m_hWnd)), 0);
    ::ReleaseDC(edit, dc);

    // For a solid brush GetObject reports the fill colour in lbColor, which can be compared with a
    // skin pixel.
    LOGBRUSH normal = {};
    ::GetObjectA(edit.GetNormalBrush(), sizeof normal, &normal);
    EXPECT_EQ(normal.lbColor, SkinAt(273, 0, 1, 2, 2));
    LOGBRUSH readOnly = {};
    ::GetObjectA(edit.GetReadOnlyBrush(), sizeof readOnly, &readOnly);
    // Here the image is addressed as one frame. Column 125 lies in the right half of its 128
    // columns, at column 61 of the frame that the disabled face uses.
    EXPECT_EQ(readOnly.lbColor, SkinAt(273, 0, 1, 128 - 3, 2));
}

TEST_F(ComboBoxTest, FaceShowsTheCurrentItemByState)
{
    const int width = 150;
    Resize(m_dialog.list, width);
    m_dialog.list.SetCurSel(1);
    // For width 150 this is columns 2 to 124 and rows 2 to 18, so the border of the face stays out
    // of the colour counts.
    const RECT text = {2, 2, width - 25, 19};
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);

    // DoPaint picks the look from the live state of the control, so focus, enabling and selection
    // are really changed before each canvas is painted.
    m_dialog.list.SetFocus();
    skintest::Canvas focused(width, 21, kUntouched);
    m_dialog.list.DoPaint(focused.dc());
    EXPECT_EQ(focused.At(3, 3), highlight) << "the focused face is a highlight bar";
    EXPECT_GT(CountColour(focused, text, RGB(255, 255, 255)), 10) << "with its text in white";

    m_dialog.GetDlgItem(IDC_COMBO_NEXT).SetFocus();
    skintest::Canvas normal(width, 21, kUntouched);
    m_dialog.list.DoPaint(normal.dc());
    EXPECT_EQ(normal.At(3, 3), SkinAt(273, 0, 2, 3, 3)) << "the face shows through";
    EXPECT_GT(CountColour(normal, text, kEditBlue), 10);

    m_dialog.list.EnableWindow(FALSE);
    // The drop button is a window of its own and has to follow the combo's enabled state in both
    // directions.
    EXPECT_FALSE(m_dialog.list.GetDropButton().IsWindowEnabled());
    skintest::Canvas disabled(width, 21, kUntouched);
    m_dialog.list.DoPaint(disabled.dc());
    EXPECT_EQ(disabled.At(3, 3), SkinAt(273, 1, 2, 3, 3)) << "the disabled frame";
    EXPECT_GT(CountColour(disabled, text, kGrey), 10) << "grey text";
    // Rules out text drawn in the normal colour as well as in grey.
    EXPECT_EQ(CountColour(disabled, text, kEditBlue), 0);
    m_dialog.list.EnableWindow(TRUE);
    EXPECT_TRUE(m_dialog.list.GetDropButton().IsWindowEnabled());

    // The combo is enabled and without focus again, so any text would be drawn in the blue counted
    // below.
    m_dialog.list.SetCurSel(-1);
    skintest::Canvas empty(width, 21, kUntouched);
    m_dialog.list.DoPaint(empty.dc());
    EXPECT_EQ(CountColour(empty, text, kEditBlue), 0) << "no item, no text";
}

TEST_F(ComboBoxTest, RowsAreDrawnAsItemsOfTheList)
{
    EXPECT_EQ(m_dialog.list.GetItemHeight(0), 21);
    // The check mark is 12 pixels high, so the larger value is 21.
    EXPECT_EQ(m_dialog.favorites.GetItemHeight(0), 21) << "the larger of the check mark and 21";

    struct Case {
        UINT state;
        COLORREF fill;
        COLORREF text;
    } cases[] = {
        {0, RGB(255, 255, 255), kEditBlue},
        {ODS_SELECTED, ::GetSysColor(COLOR_HIGHLIGHT), RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        skintest::Canvas canvas(150, 21, kUntouched);
        // A hand-made draw request for row 2, aimed at the canvas. The row is drawn without
        // opening the list, and the state bits can be chosen freely.
        DRAWITEMSTRUCT item = {ODT_COMBOBOX, IDC_COMBO_LIST, 2, ODA_DRAWENTIRE, c.state, m_dialog.list, canvas.dc(),
                               {0, 0, 150, 21}, 0};
        EXPECT_TRUE(m_dialog.list.SendMessage(OCM_DRAWITEM, IDC_COMBO_LIST, reinterpret_cast<LPARAM>(&item)));
        // The pixel lies left of the text, so it shows the row's fill alone.
        EXPECT_EQ(canvas.At(1, 1), c.fill) << c.state;
        EXPECT_GT(CountColour(canvas, {0, 0, 150, 21}, c.text), 10) << c.state;
        // Columns 0 to 3 must stay free of the text colour; ReadOpenList relies on this margin
        // when it samples a row at column 2.
        EXPECT_EQ(CountColour(canvas, {0, 0, 4, 21}, c.text), 0) << "4 pixels in from the left";
    }

    // A very long item text is cut at the row, and a row without an item stays empty.
    std::string longText(5000, 'W');
    // 5000 wide letters are far more than 150 pixels can show. The returned index, not a fixed
    // one, names the new row in the draw request.
    const int index = m_dialog.list.AddString(longText.c_str());
    skintest::Canvas canvas(150, 21, kUntouched);
    DRAWITEMSTRUCT item = {ODT_COMBOBOX, IDC_COMBO_LIST, static_cast<UINT>(index), ODA_DRAWENTIRE, 0, m_dialog.list,
                           canvas.dc(), {0, 0, 150, 21}, 0};
    m_dialog.list.SendMessage(OCM_DRAWITEM, IDC_COMBO_LIST, reinterpret_cast<LPARAM>(&item));
    EXPECT_GT(CountColour(canvas, {0, 0, 150, 21}, kEditBlue), 10);
    // Windows uses item -1 for a draw request without a row, as for an empty list. A fresh canvas
    // is needed, since the first one already holds text.
    item.itemID = static_cast<UINT>(-1);
    skintest::Canvas none(150, 21, kUntouched);
    item.hDC = none.dc();
    m_dialog.list.SendMessage(OCM_DRAWITEM, IDC_COMBO_LIST, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(CountColour(none, {0, 0, 150, 21}, kEditBlue), 0);
    // Draw requests of other control types are not the combo's.
    item.CtlType = ODT_BUTTON;
    // A zero result tells the sender that the request was not handled.
    EXPECT_FALSE(m_dialog.list.SendMessage(OCM_DRAWITEM, IDC_COMBO_LIST, reinterpret_cast<LPARAM>(&item)));
}

TEST_F(ComboBoxTest, SelectionHelpers)
{
    CCustomComboBox& list = m_dialog.list;
    list.SetItemData(0, 10);
    // In a 32-bit build the cast itself cuts the value to 20, so the search below expects the same
    // row there.
    list.SetItemData(1, static_cast<DWORD_PTR>(0x100000014ULL)); // 20 in its low 32 bits
    list.SetItemData(2, 30);
    EXPECT_EQ(list.IndexOfItemData(20), 1) << "item data compares as 32 bits";
    EXPECT_EQ(list.IndexOfItemData(31), -1);

    list.SetCurSel(1);
    list.UpdateWindow();
    ::ValidateRect(list, nullptr);
    // The second argument is the row to select when no item has the data. The result tells whether
    // the data was found, not whether the selection changed.
    EXPECT_TRUE(list.SelectItemByData(20, 0));
    EXPECT_FALSE(Invalid(list)) << "the current item again repaints nothing";
    EXPECT_TRUE(list.SelectItemByData(30, 0));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_TRUE(Invalid(list));
    ::ValidateRect(list, nullptr);
    // No item holds 99, so row 0 is selected although the result is FALSE.
    EXPECT_FALSE(list.SelectItemByData(99, 0));
    EXPECT_EQ(list.GetCurSel(), 0) << "the fallback";
    EXPECT_TRUE(Invalid(list));

    EXPECT_EQ(list.SelectItemByText("grey"), 1) << "whole text, any case";
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.SelectItemByText("Gre"), -1) << "a prefix is no match";
    EXPECT_EQ(list.GetCurSel(), -1) << "and clears the selection";
    // A row is selected again first; otherwise the -1 expected after the null text could be left
    // over from the failed search before.
    list.SetCurSel(0);
    EXPECT_EQ(list.SelectItemByText(nullptr), -1);
    EXPECT_EQ(list.GetCurSel(), -1);

    list.ResetContent();
    EXPECT_EQ(list.IndexOfItemData(10), -1);
    // With an empty list and a fallback of -1 there is nothing to select, and the call still has
    // to return FALSE.
    EXPECT_FALSE(list.SelectItemByData(10, -1));
}

TEST_F(ComboBoxTest, CheckMarkMovesAndOnlyOneItemCarriesIt)
{
    CCheckComboBox& box = m_dialog.favorites;
    EXPECT_EQ(box.GetCheck(), -1);
    box.SetCheck(2);
    EXPECT_EQ(CheckData(), (std::vector<DWORD_PTR>{0, 0, 1, 0}));
    box.UpdateWindow();
    ::ValidateRect(box, nullptr);
    // Repainting is skipped when the mark does not move, which shows only because the box was
    // validated just before.
    box.SetCheck(2);
    EXPECT_FALSE(Invalid(box)) << "the checked item again changes nothing";
    // Moving the mark has to clear row 2 as well as set row 0.
    box.SetCheck(0);
    EXPECT_EQ(CheckData(), (std::vector<DWORD_PTR>{1, 0, 0, 0}));
    // 7 is past the four rows and -5 is below -1. Both are ignored, unlike -1 itself, which
    // removes the mark.
    box.SetCheck(7);
    box.SetCheck(-5);
    EXPECT_EQ(CheckData(), (std::vector<DWORD_PTR>{1, 0, 0, 0})) << "indices outside the list change nothing";
    box.SetCheck(-1);
    EXPECT_EQ(CheckData(), (std::vector<DWORD_PTR>{0, 0, 0, 0}));

    // The main window empties and fills the box again, then checks the default.
    box.SetCheck(3);
    // Emptying the list drops the item data and the mark with it. Checking row 3 again must then
    // set the mark anew; a shortcut that only compared with the last index passed would leave the
    // refilled list unmarked.
    box.ResetContent();
    for (const char* text : {"Device default", "Last used settings", "Office", "Photos"})
        box.AddString(text);
    box.SetCheck(3);
    EXPECT_EQ(CheckData(), (std::vector<DWORD_PTR>{0, 0, 0, 1})) << "the refilled list gets its mark back";
}

TEST_F(ComboBoxTest, CheckRowsShowTheFrameOfTheirState)
{
    CBitmap marks;
    marks.LoadBitmap(350, wtl::GetResourceInstance());
    // Four frames of 12 by 12 pixels side by side, which the frame numbers and loop limits below
    // rely on.
    ASSERT_EQ(marks.GetSize(), CSize(48, 12));
    // An unchecked row shows frame 0 even when selected. A checked row shows 1 normally, 2 when
    // selected and 3 when disabled.
    struct Case {
        DWORD_PTR data;
        UINT state;
        int frame;
    } cases[] = {{0, 0, 0}, {0, ODS_SELECTED, 0}, {1, 0, 1}, {1, ODS_SELECTED, 2}, {1, ODS_DISABLED, 3}};
    for (const Case& c : cases) {
        skintest::Canvas canvas(150, 21, kUntouched);
        // The last field is the item data of the request, so a row can be drawn as checked
        // although no row of the box carries the mark.
        DRAWITEMSTRUCT item = {ODT_COMBOBOX, IDC_COMBO_FAVORITES, 1, ODA_DRAWENTIRE, c.state, m_dialog.favorites,
                               canvas.dc(), {0, 0, 150, 21}, c.data};
        m_dialog.favorites.SendMessage(OCM_DRAWITEM, IDC_COMBO_FAVORITES, reinterpret_cast<LPARAM>(&item));
        // The top left pixel of the frame gives the key colour, which stands for transparent.
        const COLORREF key = SkinAt(350, c.frame, 4, 0, 0);
        // Sampled outside the mark, which covers columns 0 to 11 and rows 4 to 15.
        const COLORREF fill = canvas.At(20, 0);
        int compared = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                COLORREF mark = SkinAt(350, c.frame, 4, x, y);
                // Centred: (21 - 12) / 2 = 4 rows down; key pixels show the row's fill.
                EXPECT_EQ(canvas.At(x, 4 + y), mark == key ? fill : mark) << "frame " << c.frame << " " << x << "," << y;
                compared += mark != key;
            }
        // Without a pixel that differs from the key, the loop would also pass for a row that draws
        // no mark.
        EXPECT_GT(compared, 0);
    }
}

TEST_F(ComboBoxTest, DropButtonClickOpensTheListAndFocusesTheCombo)
{
    m_dialog.GetDlgItem(IDC_COMBO_NEXT).SetFocus();
    // The button's focus notifications carry the combo's identifier too.
    CBmpBtn& button = m_dialog.list.GetDropButton();
    // A button reports to its parent, here the combo, through WM_COMMAND. Focus codes must not be
    // mistaken for a click, so the list has to remain closed.
    m_dialog.list.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMBO_LIST, BN_SETFOCUS), reinterpret_cast<LPARAM>(button.m_hWnd));
    m_dialog.list.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMBO_LIST, BN_KILLFOCUS), reinterpret_cast<LPARAM>(button.m_hWnd));
    uitest::PumpFor(30);
    EXPECT_FALSE(m_dialog.list.GetDroppedState());

    // Other tests' windows share the display: the dialog goes on top before the real click.
    ::SetWindowPos(m_dialog.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    uitest::PumpFor(10);
    CRect screen;
    button.GetWindowRect(&screen);
    const CPoint centre = screen.CenterPoint();
    // The pointer moves to the button before the press. Injected input is handled only while
    // messages are pumped, so the result is waited for below.
    uitest::MouseInput(centre);
    uitest::MouseInput(centre, MOUSEEVENTF_LEFTDOWN);
    uitest::MouseInput(centre, MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(uitest::PumpUntil([&] { return m_dialog.list.GetDroppedState() != FALSE; }));
    EXPECT_EQ(::GetFocus(), m_dialog.list.m_hWnd);
    m_dialog.list.ShowDropDown(FALSE);
    // Takes the pointer off the button, so it does not rest there after the test.
    uitest::MouseInput(CPoint(screen.right + 200, screen.bottom + 200));
    uitest::PumpFor(20);
}

// What an open list shows of its rows: the top row, the scroll bar and the list's height.
struct OpenList {
    // A list that could not be opened leaves all these defaults, and two such results compare
    // equal. Comparing two lists is therefore no proof that they opened; the row count or height
    // has to be checked as well.
    int top = -1;
    int count = -1;
    bool scrollBar = false;
    int scrollMax = -1;
    UINT scrollPage = 0;
    int scrollPos = -1;
    int height = -1;
    bool operator==(const OpenList&) const = default;
};

// GoogleTest prints both lists through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const OpenList& list)
{
    return out << "top " << list.top << ", " << list.count << " rows, scroll bar " << list.scrollBar << " (max "
               << list.scrollMax << ", page " << list.scrollPage << ", pos " << list.scrollPos << "), height "
               << list.height;
}

// Opens the combo's list the way `open` does, reads what it shows, and closes it again.
// The row of the current item is sampled in the open list's pixels into *selectedRow.
OpenList ReadOpenList(CComboBox combo, const std::function<void(HWND)>& open, COLORREF* selectedRow = nullptr)
{
    // A list closes when its dialog loses the foreground to another window of the
    // display; it is opened again then.
    for (int attempt = 0; attempt < 3 && !combo.GetDroppedState(); ++attempt) {
        const HWND dialog = ::GetAncestor(combo, GA_ROOT);
        ::SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ::SetForegroundWindow(dialog);
        open(combo);
        uitest::PumpUntil([&] { return combo.GetDroppedState() != FALSE; });
        // The extra pumping gives a list that loses the foreground time to close, so that the loop
        // condition notices it and tries again, up to three times.
        uitest::PumpFor(20);
    }
    OpenList result;
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless the size is filled in.
    info.cbSize = sizeof info;
    if (combo.GetDroppedState() && ::GetComboBoxInfo(combo, &info)) {
        CWindow list(info.hwndList);
        result.top = static_cast<int>(list.SendMessage(LB_GETTOPINDEX));
        result.count = static_cast<int>(list.SendMessage(LB_GETCOUNT));
        result.scrollBar = (list.GetStyle() & WS_VSCROLL) != 0;
        SCROLLINFO scroll = {sizeof scroll, SIF_ALL};
        // Fails for a list without scroll information, and the scroll fields then keep their
        // defaults.
        if (::GetScrollInfo(list, SB_VERT, &scroll)) {
            result.scrollMax = scroll.nMax;
            result.scrollPage = scroll.nPage;
            result.scrollPos = scroll.nPos;
        }
        CRect window;
        list.GetWindowRect(&window);
        result.height = window.Height();
        if (selectedRow) {
            // Paints what is still pending, so the pixel read below is current.
            list.UpdateWindow();
            const int row = combo.GetCurSel() - result.top;
            const int height = static_cast<int>(list.SendMessage(LB_GETITEMHEIGHT));
            HDC screen = ::GetWindowDC(list);
            CRect client;
            list.GetClientRect(&client);
            ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&client), 2);
            // A window device context starts at the outer corner of the list, border included, so
            // the client origin is taken relative to the window. Two pixels in is left of the
            // row's text.
            const int x = client.left - window.left + 2;
            // The middle of the current row, counted from the top visible one. If row 15 is
            // current, row 10 is on top and rows are 21 high, that is 5 * 21 + 10 = 115 pixels
            // below the client's top.
            const int y = client.top - window.top + row * height + height / 2;
            *selectedRow = ::GetPixel(screen, x, y);
            ::ReleaseDC(list, screen);
        }
    }
    // Closed and pumped before returning, so the next list opens from a settled state.
    combo.ShowDropDown(FALSE);
    uitest::PumpFor(20);
    return result;
}

TEST_F(ComboBoxTest, AListFilledWhileClosedOpensAsAListThatWasNeverTakenOver)
{
    // The plain combo of the same template is the standard control alone, rows as ours.
    CComboBox plain(m_dialog.GetDlgItem(IDC_COMBO_PLAIN));
    // Equal row heights are needed for the two lists to be comparable in height and scroll range.
    plain.SetItemHeight(0, static_cast<UINT>(m_dialog.list.RowHeight()));
    ::SetWindowPos(m_dialog.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const std::function<void(HWND)> openers[] = {
        [](HWND combo) { ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0); },
        [](HWND combo) {
            ::SetFocus(combo);
            ::SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
        },
    };
    struct Case {
        int rows;
        int current;
        const char* what;
    } cases[] = {
        {23, 15, "more rows than the list shows, a lower one current"},
        {3, 1, "fewer rows than it shows"},
        {40, 39, "the last of many"},
        {0, -1, "no rows"},
    };
    for (const Case& c : cases) {
        // CComboBox only wraps the window handle, so these copies drive the real controls and
        // destroy nothing.
        for (CComboBox combo : {static_cast<CComboBox>(m_dialog.list), plain}) {
            combo.ResetContent();
            for (int i = 0; i < c.rows; ++i)
                combo.AddString(("Row " + std::to_string(i)).c_str());
            combo.SetCurSel(c.current);
        }
        for (int way = 0; way < 2; ++way) {
            const char* how = way == 0 ? ", opened by message" : ", opened by F4";
            COLORREF selected = 0;
            const OpenList ours = ReadOpenList(m_dialog.list, openers[way], &selected);
            const OpenList standard = ReadOpenList(plain, openers[way]);
            EXPECT_EQ(ours, standard) << c.what << how;
            // This also proves that the list opened, since an unopened one reports -1 rows.
            EXPECT_EQ(ours.count, c.rows) << c.what << how;
            // An empty list has no current row, so the sampled pixel means nothing there.
            if (c.rows > 0)
                EXPECT_EQ(selected, ::GetSysColor(COLOR_HIGHLIGHT)) << c.what << how << ": the current row is drawn selected";
        }
    }
    // Rows added to a list that was open and closed again show at the next opening too.
    m_dialog.list.ResetContent();
    plain.ResetContent();
    // Opens the list while it is empty, so a height or scroll range kept from that opening would
    // show up in the comparison after the rows are added.
    ReadOpenList(m_dialog.list, openers[0]);
    for (CComboBox combo : {static_cast<CComboBox>(m_dialog.list), plain}) {
        for (int i = 0; i < 30; ++i)
            combo.AddString(("Row " + std::to_string(i)).c_str());
        combo.SetCurSel(29);
    }
    EXPECT_EQ(ReadOpenList(m_dialog.list, openers[0]), ReadOpenList(plain, openers[0]));

    // A combo given other drop heights still opens on whole rows, as the standard one.
    RECT units = {0, 0, 100, 0};
    for (int heightUnits : {57, 80, 123}) {
        // MapDialogRect overwrites the rectangle with pixels, so the height is set in dialog units
        // again for each pass.
        units.bottom = heightUnits;
        m_dialog.MapDialogRect(&units);
        for (HWND combo : {static_cast<HWND>(m_dialog.list), static_cast<HWND>(plain)}) {
            // For a drop-down combo box the height passed to SetWindowPos covers the list too, so
            // this changes how far the list drops and leaves the closed field alone.
            CRect window;
            ::GetWindowRect(combo, &window);
            ::SetWindowPos(combo, nullptr, 0, 0, window.Width(), units.bottom, SWP_NOMOVE | SWP_NOZORDER);
        }
        const OpenList ours = ReadOpenList(m_dialog.list, openers[0]);
        EXPECT_EQ(ours, ReadOpenList(plain, openers[0])) << heightUnits << " dialog units";
        // Guards against two lists that both failed to open and so compare equal.
        EXPECT_GT(ours.height, 0);
    }
}

TEST_F(ComboBoxTest, RepaintsLeaveNoGdiObjectBehind)
{
    // With a selection in both boxes and a checked row, the repaints below include drawing an
    // item's text.
    m_dialog.list.SetCurSel(0);
    m_dialog.favorites.SetCheck(1);
    m_dialog.favorites.SetCurSel(1);
    for (HWND combo : {static_cast<HWND>(m_dialog.list), static_cast<HWND>(m_dialog.favorites)}) {
        ::RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // Counted after a first full repaint, so objects created once and kept are already
        // included. One object lost per repaint would raise the count by 1000.
        const int before = wtltest::CountGdiObjects();
        for (int i = 0; i < 1000; ++i)
            ::RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_EQ(wtltest::CountGdiObjects(), before);
    }
    const int before = wtltest::CountGdiObjects();
    // The row changes at each step, starting from row 1, so no call ends early because the mark is
    // already there.
    for (int i = 0; i < 200; ++i)
        m_dialog.favorites.SetCheck(i % 4);
    EXPECT_EQ(wtltest::CountGdiObjects(), before) << "the repaint regions of the check mark go";
}

} // namespace
