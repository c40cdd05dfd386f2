// Picture of the check boxes, radio buttons and bitmap buttons in every state on a page
// background, left to right in English and mirrored with German texts. Saved as
// build/pictures/skin-controls.png and skin-controls-de-mirrored.png.
#include "BitmapPainter.h"
#include "BmpBtn.h"
#include "CustomCheck.h"
#include "PictureSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page stand-in of the dialog class (radio groups look for it): the page background
// and the reflection of its controls' notifications.
class Page : public CWindowImpl<Page> {
public:
    // Windows sends a control's notifications to its parent; reflecting them returns them to the
    // control, so controls that handle their own notifications work here without a real dialog.
    BEGIN_MSG_MAP_EX(Page)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    LRESULT OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        CBitmap skin;
        skin.LoadBitmap(271);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // For WM_ERASEBKGND, wParam is the device context to paint into.
        CBitmapPainter(reinterpret_cast<HDC>(wParam), skin).DrawTiled(client, 3, nullptr, 0, 1);
        // Non-zero tells Windows that the background is done, so the class brush isn't painted.
        return 1;
    }
};

// The captions of one language. The tests fill them by position, so the order of the fields
// matters.
struct Texts {
    const char* check;
    const char* longCheck;
    const char* radio;
    const char* push;
    const char* wide;
    const char* header;
};

// The order must match kStateNames: the loops below turn one counter into both the state and its
// name.
enum State { kNormal, kHover, kPressed, kDisabled };
const char* const kStateNames[] = {"normal", "hover", "pressed", "disabled"};

// A top-level window that places controls in rows from the top left and drives them through their
// states by sending messages. Positions only move forward, so each picture has a control of its
// own.
class Board {
public:
    explicit Board(bool mirrored)
    {
        // "#32770" is the window class of dialogs. With WS_EX_LAYOUTRTL the window mirrors its
        // client coordinates, so Add uses the same arithmetic in both directions.
        m_window.Create("#32770", nullptr, nullptr, "", WS_POPUP | WS_VISIBLE, mirrored ? WS_EX_LAYOUTRTL : 0);
        m_window.SetWindowPos(HWND_TOPMOST, 10, 10, 1260, 1000, 0);
        // Done before any child is added, so the page's background and reflection are in place
        // from the first control on.
        m_page.SubclassWindow(m_window);
    }
    // Destroying the window also destroys the child controls on it.
    ~Board() { m_window.DestroyWindow(); }

    HWND Add(const char* text, DWORD style, int w, int h)
    {
        // Counting up from 2000 gives every control on the board its own id.
        const int id = 2000 + m_count++;
        // Starts a new row when the control would pass 1240. Check boxes of width 105 advance by
        // 117: the tenth starts at 1063 and ends at 1168, while the eleventh would end at 1285 and
        // wraps.
        if (m_x + w > 1240) {
            m_x = 10;
            m_y += m_rowHeight + 10;
            m_rowHeight = 0;
        }
        HWND child = ::CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | style, m_x, m_y, w, h, m_window,
                                       reinterpret_cast<HMENU>(INT_PTR(id)), ::GetModuleHandleA(nullptr), nullptr);
        m_x += w + 12;
        // The tallest control so far sets the distance to the next row, so rows of mixed heights
        // don't overlap.
        m_rowHeight = std::max(m_rowHeight, h);
        ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return child;
    }
    // The control shown in a state, captured, and put back to normal.
    template <class Control> void Shoot(pictures::PictureSheet& sheet, Control& control, State state, const std::string& label)
    {
        ::RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // The state is set after the full repaint above, and UpdateWindow below paints what the
        // change has invalidated before the capture.
        if (state == kDisabled)
            control.EnableWindow(FALSE);
        // A pressed button gets the move as well, as a real press follows the pointer's arrival.
        // The point 3, 3 lies inside even the narrowest control, 7 pixels wide.
        if (state == kHover || state == kPressed)
            control.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        if (state == kPressed)
            control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::UpdateWindow(control);
        sheet.Add(control, label);
        // The capture is released first and the button then goes up far outside the control, so
        // the press ends without counting as a click, which could toggle a check box.
        if (state == kPressed) {
            ::ReleaseCapture();
            control.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(-100, -100));
        }
        // Sent by hand to end the hover state, since the real pointer never entered the control.
        control.SendMessage(WM_MOUSELEAVE);
        control.EnableWindow(TRUE);
    }

private:
    CWindow m_window;
    Page m_page;
    int m_count = 0;
    int m_x = 10, m_y = 10, m_rowHeight = 0;
};

// Unchecked and checked, each normal, hover, pressed and disabled.
template <class Control>
void EveryCheckState(Board& board, pictures::PictureSheet& sheet, std::vector<std::unique_ptr<CCustomCheck>>& keep,
                     UINT bitmap, UINT border, const char* text, DWORD style, const std::string& prefix)
{
    // Eight pictures per call: the four states unchecked, then the four checked.
    for (int checked = 0; checked < 2; ++checked)
        for (int s = 0; s < 4; ++s) {
            auto control = std::make_unique<Control>(bitmap, border);
            // The window must be attached before SetCheck, which acts on it.
            control->SubclassWindow(board.Add(text, style, 105, 16));
            control->SetCheck(checked);
            board.Shoot(sheet, *control, State(s), prefix + (checked ? "checked " : "") + kStateNames[s]);
            // The object handles its window's messages through its own address, so it must live on
            // after the loop. Holding it by pointer keeps that address when the vector grows.
            keep.push_back(std::move(control));
        }
}

void Shots(bool mirrored, const Texts& texts, const std::string& name)
{
    ::SetCursorPos(1270, 1010); // far away: synthetic moves hover without leave tracking
    Board board(mirrored);
    pictures::PictureSheet sheet(1000);

    std::vector<std::unique_ptr<CCustomCheck>> checks;
    EveryCheckState<CCustomCheck>(board, sheet, checks, 331, 2, texts.check, BS_AUTOCHECKBOX, "");
    auto longCheck = std::make_unique<CCustomCheck>(331, 2);
    // Narrow and 28 pixels high with BS_MULTILINE, so that the long text breaks into a second
    // line.
    longCheck->SubclassWindow(board.Add(texts.longCheck, BS_AUTOCHECKBOX | BS_MULTILINE, 150, 28));
    board.Shoot(sheet, *longCheck, kNormal, "two lines");
    sheet.NewRow();

    std::vector<std::unique_ptr<CCustomCheck>> radios;
    EveryCheckState<CCustomRadio>(board, sheet, radios, 335, 0, texts.radio, BS_AUTORADIOBUTTON, "radio ");
    sheet.NewRow();

    std::vector<std::unique_ptr<CBmpBtn>> buttons;
    // Makes a new button for each picture. The returned reference stays valid while the vector
    // grows, because the vector moves the pointers and not the buttons.
    auto button = [&](UINT bitmap, UINT border, UINT icon, const char* text, int w, int h) -> CBmpBtn& {
        buttons.push_back(std::make_unique<CBmpBtn>(bitmap, border, icon));
        buttons.back()->SubclassWindow(board.Add(text, BS_PUSHBUTTON, w, h));
        return *buttons.back();
    };
    for (int s = 0; s < 4; ++s)
        board.Shoot(sheet, button(278, 2, 0, texts.push, 90, 25), State(s), std::string("278/2 ") + kStateNames[s]);
    for (int s = 0; s < 4; ++s)
        board.Shoot(sheet, button(278, 4, 0, texts.wide, 120, 25), State(s), std::string("278/4 ") + kStateNames[s]);
    sheet.NewRow();
    for (int s = 0; s < 4; ++s)
        board.Shoot(sheet, button(279, 3, 280, texts.header, 160, 25), State(s), std::string("header ") + kStateNames[s]);
    // The latched look is captured only at rest and under the pointer. The latch is set before
    // Shoot, whose repaint then shows it.
    for (int s = 0; s < 2; ++s) {
        CBmpBtn& header = button(279, 3, 280, texts.header, 160, 25);
        header.SetLatched(true);
        board.Shoot(sheet, header, s == 0 ? kNormal : kHover, s == 0 ? "header open" : "header open, hover");
    }
    sheet.NewRow();
    // Buttons without a caption, so the faces are seen alone at sizes from 21 x 21 down to 7
    // pixels wide.
    for (int s = 0; s < 4; ++s)
        board.Shoot(sheet, button(274, 0, 0, "", 21, 21), State(s), std::string("drop ") + kStateNames[s]);
    for (int s = 0; s < 4; ++s)
        board.Shoot(sheet, button(295, 0, 0, "", 7, 85), State(s), std::string("295 ") + kStateNames[s]);
    for (int s = 0; s < 4; ++s)
        board.Shoot(sheet, button(296, 0, 0, "", 7, 85), State(s), std::string("296 ") + kStateNames[s]);
    sheet.NewRow();

    std::vector<std::unique_ptr<CTransparentBmpBtn>> tools;
    // The order here is the order on the sheet, and each label begins with the bitmap's number, so
    // a wrong picture can be traced to its resource.
    for (UINT id : {297u, 298u, 300u, 299u, 346u})
        for (int s = 0; s < 4; ++s) {
            tools.push_back(std::make_unique<CTransparentBmpBtn>(id));
            tools.back()->SubclassWindow(board.Add("", BS_PUSHBUTTON, 36, 37));
            board.Shoot(sheet, *tools.back(), State(s), std::to_string(id) + " " + kStateNames[s]);
        }
    ASSERT_TRUE(sheet.Save(name));
}

TEST(Pictures, SkinControls)
{
    Shots(false, {"Invert", "Remove the background of the picture", "Flatbed", "Prescan", "Change Port...", "Scan settings"},
          "skin-controls");
}

TEST(Pictures, SkinControlsGermanMirrored)
{
    // \xE4 is the a umlaut in Windows-1252, as the narrow-character window functions expect it.
    // The escape ends at the n, which is not a hexadecimal digit.
    Shots(true,
          {"Invertieren", "Hintergrund des Bildes entfernen", "Flachbett", "Vorscan", "Port \xE4ndern...",
           "Scaneinstellungen"},
          "skin-controls-de-mirrored");
}

} // namespace
