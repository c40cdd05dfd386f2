// Pictures of the group boxes, the bitmap backgrounds under them, the filtered
// edits and the message boxes' icons, on real windows, left to right and
// mirrored. Saved as build/pictures/combos-*.png.
#include "CheckComboBox.h"
#include "CustomComboBox.h"
#include "GradientBkgnd.h"
#include "GroupBox.h"
#include "NumericEdit.h"
#include "PictureSheet.h"
#include "StdIcon.h"

#include "../common/UiInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A top-level window on a bitmap background that reflects notifications, as
// the module's dialogs do.
class Surface : public CWindowImpl<Surface, CWindow, CWinTraits<WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0>>,
                public CGradientBkgndT<Surface> {
public:
    // Both numbers go unchanged to the background base; the tests pass 271 with 3 for pages, and
    // 258 with 1 or 0 for the main window and message box.
    Surface(UINT bitmap, UINT border) : CGradientBkgndT<Surface>(bitmap, border) {}

    // The background gets each message first. What it leaves unhandled and is a control
    // notification, such as WM_DRAWITEM or WM_CTLCOLORSTATIC, is sent back to the child it came
    // from, which is how the subclassed controls get to draw themselves.
    BEGIN_MSG_MAP_EX(Surface)
        CHAIN_MSG_MAP(CGradientBkgndT<Surface>)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    HWND Open(int x, int y, int width, int height, bool mirrored)
    {
        // The caller gives a size, the window wants edges: x 20 and width 260 become right 280.
        // The popup has no frame, so the client area has exactly that size.
        RECT rect = {x, y, x + width, y + height};
        return Create(nullptr, &rect, "picture", 0, mirrored ? WS_EX_LAYOUTRTL : 0);
    }
    HWND Child(const char* className, const char* text, DWORD style, const RECT& place, int id)
    {
        // The place holds edges in client coordinates, so {8, 8, 252, 110} makes a child of 244 by
        // 102 pixels. On a mirrored surface x counts from the right edge. For a child window the
        // menu argument carries the control ID.
        return ::CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    HWND Label(const char* text, const RECT& place, int id, bool enabled = true)
    {
        // The font is a stock object, so nobody has to delete it and all labels can share it.
        HWND label = Child("STATIC", text, SS_LEFT, place, id);
        ::SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        ::EnableWindow(label, enabled);
        return label;
    }
};

// A settings page: group frames on the page background with labels and a trackbar.
void BuildPage(Surface& page, std::vector<std::unique_ptr<CGroupBox>>& boxes, const char* title,
               const char* disabledText)
{
    RECT frame = {8, 8, 252, 110};
    // Group frames come first in a template, so the controls on them are later
    // siblings, painted over the frame.
    boxes.push_back(std::make_unique<CGroupBox>(275, 6));
    // The static has no text of its own; the title is a separate label on top. The box object
    // lives on the heap because subclassing ties the window to its address: when the vector grows,
    // only the pointers move.
    boxes.back()->SubclassWindow(page.Child("STATIC", "", 0, frame, 1200));
    page.Label(title, {18, 16, 240, 30}, 1201);
    page.Label(disabledText, {18, 34, 240, 48}, 1202, false);
    // A trackbar starts with the range 0 to 100, so position 40 puts the thumb at two fifths
    // without setting a range.
    HWND track = page.Child(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS, {16, 56, 244, 80}, 1203);
    ::SendMessageA(track, TBM_SETPOS, TRUE, 40);
    // The second frame starts 8 pixels below the first (110 to 118) and ends at 168, leaving the
    // same margin to the bottom of the 176 pixel page.
    RECT second = {8, 118, 252, 168};
    boxes.push_back(std::make_unique<CGroupBox>(275, 6));
    boxes.back()->SubclassWindow(page.Child("STATIC", "", 0, second, 1204));
    page.Label("0123456789 ABC abc", {18, 134, 240, 150}, 1205);
}

TEST(Pictures, GroupBoxesAndBackgrounds)
{
    pictures::PictureSheet sheet(1000);
    // The boxes are declared outside the surfaces and emptied by hand, so they outlive the windows
    // they subclass.
    std::vector<std::unique_ptr<CGroupBox>> boxes;
    for (bool mirrored : {false, true}) {
        Surface page(271, 3);
        ASSERT_NE(page.Open(20, 20, 260, 176, mirrored), nullptr);
        if (mirrored)
            BuildPage(page, boxes, "Helligkeit und Kontrast", "Deaktiviert: grau");
        else
            BuildPage(page, boxes, "Brightness and contrast", "Disabled label: grey");
        // RDW_UPDATENOW paints before the call returns, so the capture that follows needs no
        // message loop.
        page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        sheet.Add(page, mirrored ? "page 271/3, frames 275/6, mirrored, German" : "page 271/3, frames 275/6");
        // The order matters: destroying the page also destroys its children, and their last
        // messages still run through the box objects, which may be freed only afterwards.
        page.DestroyWindow();
        boxes.clear();
    }
    sheet.NewRow();
    {
        // The main window's two boxes and the histogram box on the framed background.
        Surface main(258, 1);
        ASSERT_NE(main.Open(20, 20, 300, 150, false), nullptr);
        boxes.push_back(std::make_unique<CGroupBox>(277, 2));
        boxes.back()->SubclassWindow(main.Child("STATIC", "", 0, {8, 8, 292, 60}, 1300));
        main.Label("Info Group: 300 dpi, colour, A4", {16, 16, 280, 32}, 1301);
        boxes.push_back(std::make_unique<CGroupBox>(277, 2));
        boxes.back()->SubclassWindow(main.Child("STATIC", "", 0, {8, 68, 140, 142}, 1302));
        boxes.push_back(std::make_unique<CGroupBox>(302, 2));
        // The histogram box has the same height as the box on its left, 68 to 142, with 10 pixels
        // between them, so the two frame bitmaps can be compared side by side.
        boxes.back()->SubclassWindow(main.Child("STATIC", "", 0, {150, 68, 292, 142}, 1303));
        main.Label("Histogram box 302/2", {158, 76, 288, 92}, 1304);
        main.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        sheet.Add(main, "main window 258/1: boxes 277/2 and 302/2");
        main.DestroyWindow();
        boxes.clear();
    }
    {
        // A message box: background 258 without border, error and question signs.
        Surface box(258, 0);
        ASSERT_NE(box.Open(20, 20, 260, 110, false), nullptr);
        CStdIcon error(IDI_HAND);
        CStdIcon question(IDI_QUESTION);
        // SS_ICON makes the static an icon control, and the sign comes from the object that
        // subclasses it, not from the window text, which is empty.
        error.SubclassWindow(box.Child("STATIC", "", SS_ICON, {12, 12, 44, 44}, 1400));
        question.SubclassWindow(box.Child("STATIC", "", SS_ICON, {12, 60, 44, 92}, 1401));
        box.Label("The scanner did not answer.", {56, 20, 250, 36}, 1402);
        box.Label("Save the changed favorite?", {56, 68, 250, 84}, 1403);
        box.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        sheet.Add(box, "message box 258/0 with the error and question icons");
        // The icon objects are declared after the box and so are destructed before it; the windows
        // are ended here while both still exist.
        box.DestroyWindow();
    }
    sheet.NewRow();
    {
        // The filtered edits on a page frame: typed into, read-only, disabled.
        using DigitEdit = CNumericEditImpl<NFilterEditStuff::SPassDigit<NFilterEditStuff::SPassNothing>, 32>;
        using AlphaNumEdit = CNumericEditImpl<NFilterEditStuff::SPassAlphaNum<NFilterEditStuff::SPassNothing>, 32>;
        Surface page(271, 3);
        ASSERT_NE(page.Open(20, 20, 330, 100, false), nullptr);
        boxes.push_back(std::make_unique<CGroupBox>(275, 6));
        boxes.back()->SubclassWindow(page.Child("STATIC", "", 0, {8, 8, 322, 92}, 1500));
        DigitEdit level(273), readOnly(273), disabled(273);
        AlphaNumEdit user(273);
        // The texts mix accepted and doubtful characters on purpose: a and b among digits, a
        // hyphen and an underscore among letters. The picture then shows what each filter lets
        // through.
        const struct {
            CCustomEdit* edit;
            const char* typed;
            RECT place;
        } fields[] = {{&level, "12a3b4", {18, 18, 108, 38}}, {&readOnly, "255", {118, 18, 208, 38}},
                      {&disabled, "64", {218, 18, 308, 38}}, {&user, "Scan-User_7", {18, 52, 208, 72}}};
        for (const auto& field : fields) {
            HWND raw = page.Child("EDIT", "", ES_AUTOHSCROLL, field.place, 1501);
            // The subclassing goes through the concrete type. The cast is unchecked and holds
            // because user is the one row that is not a DigitEdit; a row of another type needs its
            // own branch.
            ASSERT_TRUE(field.edit == &user ? user.SubclassWindow(raw) : static_cast<DigitEdit*>(field.edit)->SubclassWindow(raw));
            field.edit->SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
            // Each character is sent as WM_CHAR, so it passes the edit's own message handling as a
            // key press would, without needing the focus. The unsigned cast keeps characters above
            // 127 from turning negative.
            for (const char* key = field.typed; *key; ++key)
                field.edit->SendMessage(WM_CHAR, static_cast<unsigned char>(*key), 1);
        }
        // These states follow the typing, because a read-only edit takes no typed characters.
        readOnly.SetReadOnly(TRUE);
        disabled.EnableWindow(FALSE);
        page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        sheet.Add(page, "filtered edits: typed 12a3b4, read-only, disabled; Scan-User_7 typed into letters and digits");
        page.DestroyWindow();
        boxes.clear();
    }
    ASSERT_TRUE(sheet.Save("combos-groups"));
}

HWND AddCombo(Surface& surface, DWORD type, const RECT& place, int id)
{
    // The combo box asks its parent to draw the items, and the surface reflects that request.
    // CBS_HASSTRINGS keeps the texts in the control, so AddString stores them although the drawing
    // is done by the owner. The height of the place includes the dropped list: 10 to 200 is not
    // the height of the closed box.
    HWND combo = surface.Child("COMBOBOX", "", type | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP,
                               place, id);
    ::SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return combo;
}

void Redraw(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The open list of a combo box, captured as the user sees it.
void AddDroppedList(pictures::PictureSheet& sheet, CComboBox& combo, const std::string& label)
{
    // The list is a window of its own and not part of the surface, so it has to be opened and
    // captured by its own handle.
    combo.ShowDropDown(TRUE);
    uitest::PumpFor(30);
    COMBOBOXINFO info = {};
    if (combo.GetComboBoxInfo(&info) && ::IsWindowVisible(info.hwndList)) {
        Redraw(info.hwndList);
        sheet.Add(info.hwndList, label);
    }
    // Closed again before returning, so that the list does not cover what is captured next.
    combo.ShowDropDown(FALSE);
    uitest::PumpFor(10);
}

// The drop-down lists of the pages in every state, then the favorites box.
void AddComboStates(pictures::PictureSheet& sheet, bool mirrored)
{
    const char* suffix = mirrored ? ", mirrored" : "";
    const char* items[] = {"Colour", "Grey", "Black and white", "Grau und Schwarz/Weiss"};
    Surface page(271, 3);
    ASSERT_NE(page.Open(20, 20, 520, 90, mirrored), nullptr);
    CCustomComboBox normal(274, 273), focused(274, 273), disabled(274, 273), empty(274, 273);
    CCustomComboBox* lists[] = {&normal, &focused, &disabled, &empty};
    for (int i = 0; i < 4; ++i) {
        // The columns are 120 wide and 126 apart; the fourth runs from 386 to 506 and still fits
        // the 520 pixel page.
        ASSERT_TRUE(lists[i]->SubclassWindow(AddCombo(page, CBS_DROPDOWNLIST, {8 + i * 126, 10, 128 + i * 126, 200}, 1600 + i)));
        for (const char* item : items)
            lists[i]->AddString(mirrored && item == items[0] ? "Farbe" : item);
    }
    // The selections follow the filling, since an index is valid only once its row exists. Row 3
    // is the longest text, which shows how the closed box copes with it.
    normal.SetCurSel(0);
    focused.SetCurSel(3);
    disabled.SetCurSel(1);
    disabled.EnableWindow(FALSE);
    // Minus one clears the selection, which gives the empty state although the list has rows.
    empty.SetCurSel(-1);
    page.Label(mirrored ? "normal, fokussiert, deaktiviert, leer" : "normal, focused, disabled, nothing selected",
               {8, 40, 500, 56}, 1610);
    focused.SetFocus();
    Redraw(page);
    sheet.Add(page, std::string("drop-down lists 273/274") + suffix);

    // The drop button under the mouse and pressed, with the real cursor.
    CRect button;
    // The rectangle is in screen coordinates, as the real mouse input needs.
    normal.GetDropButton().GetWindowRect(&button);
    uitest::MouseInput(button.CenterPoint());
    // The input arrives as queued messages, so the button knows about the mouse only after
    // pumping.
    uitest::PumpFor(40);
    Redraw(page);
    sheet.Add(normal, std::string("drop button under the mouse") + suffix);
    // The button stays down during the next capture; the release below completes the click that
    // opens the list.
    uitest::MouseInput(button.CenterPoint(), MOUSEEVENTF_LEFTDOWN);
    uitest::PumpFor(40);
    Redraw(page);
    sheet.Add(normal, std::string("drop button pressed") + suffix);
    uitest::MouseInput(button.CenterPoint(), MOUSEEVENTF_LEFTUP);
    uitest::PumpFor(40);
    COMBOBOXINFO info = {};
    if (normal.GetDroppedState() && normal.GetComboBoxInfo(&info)) {
        Redraw(info.hwndList);
        sheet.Add(info.hwndList, std::string("list opened by its button") + suffix);
    }
    normal.ShowDropDown(FALSE);
    // The cursor is parked 300 pixels away in both directions, so the button is not drawn as hot
    // in the pictures that follow.
    uitest::MouseInput(CPoint(button.right + 300, button.bottom + 300));
    uitest::PumpFor(40);
    focused.SetCurSel(2);
    AddDroppedList(sheet, focused, std::string("open list, third row selected") + suffix);
    page.DestroyWindow();

    // The favorites box on the main window's background: the default favorite checked.
    Surface main(258, 1);
    ASSERT_NE(main.Open(20, 20, 520, 70, mirrored), nullptr);
    CCheckComboBox favorites(274, 273, 350, false), readOnly(274, 273, 350, false), off(274, 273, 350, false);
    CCheckComboBox* boxes[] = {&favorites, &readOnly, &off};
    const char* names[] = {"Device default", "Pre-set: Photo", "Office letters", "Last used settings"};
    for (int i = 0; i < 3; ++i) {
        // Unlike the lists above, CBS_DROPDOWN has an edit part. The boxes are 160 wide and 170
        // apart, so the last ends at 508 of 520.
        ASSERT_TRUE(boxes[i]->SubclassWindow(AddCombo(main, CBS_DROPDOWN | CBS_AUTOHSCROLL, {8 + i * 170, 10, 168 + i * 170, 200}, 1700 + i)));
        for (const char* name : names)
            boxes[i]->AddString(name);
        // The check is separate from the selection: row 2, Office letters, is checked in all three
        // boxes, while each gets a different row selected below.
        boxes[i]->SetCheck(2);
    }
    favorites.SetCurSel(2);
    readOnly.SetCurSel(1);
    readOnly.SetReadOnly(true);
    off.SetCurSel(0);
    off.EnableWindow(FALSE);
    main.Label(mirrored ? "Favorit, schreibgeschuetzt, deaktiviert" : "favorite, read-only, disabled", {8, 40, 500, 56}, 1710);
    Redraw(main);
    sheet.Add(main, std::string("favorites box 273/274/350") + suffix);
    // The selection moves off the checked row, so the open list shows the check on index 2 and the
    // highlight on index 1 as two different marks.
    favorites.SetCurSel(1);
    AddDroppedList(sheet, favorites, std::string("favorites list: Office letters checked, row 2 selected") + suffix);
    main.DestroyWindow();
}

TEST(Pictures, ComboBoxes)
{
    pictures::PictureSheet sheet(1100);
    AddComboStates(sheet, false);
    sheet.NewRow();
    // A failed assertion in the helper returns only from the helper, so the other layout is still
    // drawn and the sheet is still saved.
    AddComboStates(sheet, true);
    ASSERT_TRUE(sheet.Save("combos-boxes"));
}

} // namespace
