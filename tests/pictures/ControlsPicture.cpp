// Picture of the skinned edit, progress bar, slider, spin and label in every state, on a
// page background, left to right in English and mirrored with German texts. Saved as
// build/pictures/controls.png.
#include "CustomEdit.h"
#include "CustomProgress.h"
#include "CustomSlider.h"
#include "CustomSpin.h"
#include "CustomStatic.h"
#include "PictureSheet.h"
#include "SkinColors.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <vector>

namespace {

// A page stand-in: the page background, reflection, and the routing a page does for its spins.
class Board : public CWindowImpl<Board, CWindow, CWinTraits<WS_POPUP | WS_VISIBLE>> {
public:
    DECLARE_WND_CLASS_EX("LumbraControlsPictureBoard", 0, COLOR_WINDOW)
    BEGIN_MSG_MAP_EX(Board)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        if (uMsg == WM_NOTIFY)
            for (CCustomSpin* spin : spins)
                if (reinterpret_cast<NMHDR*>(lParam)->idFrom == static_cast<UINT_PTR>(spin->GetControlId()) &&
                    spin->ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult))
                    return TRUE;
        // This gets what the loop above leaves over. A WM_NOTIFY whose ID belongs to a registered
        // spin is first run through that spin's own message map, and it ends there if the spin
        // handles it.
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    LRESULT OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        RECT client;
        GetClientRect(&client);
        CDCHandle(reinterpret_cast<HDC>(wParam)).FillSolidRect(&client, kSkinBackground);
        // A nonzero result tells Windows that the background is already erased.
        return 1;
    }
    HWND Add(LPCSTR className, int x, int y, int w, int h, DWORD style, LPCSTR text = "")
    {
        // Each child gets the next ID, the first 1001. The IDs must stay unique, because the
        // message map finds the spin of a notification by its ID.
        HWND child = ::CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(++m_nextId)),
                                       ::GetModuleHandleA(nullptr), nullptr);
        ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return child;
    }

    // Not owned: the objects belong to ControlsBoard and must live as long as the board's window.
    std::vector<CCustomSpin*> spins;

private:
    int m_nextId = 1000;
};

// The progress format is in printf style, where a doubled percent sign prints one: 25 gives "25%"
// in English and "25 %" in German.
struct Texts {
    const char* number;
    const char* password;
    const char* label;
    const char* longLabel;
    const char* progressFormat;
};

// Every control in every state, laid out in columns of one kind each.
class ControlsBoard {
public:
    ControlsBoard(bool mirrored, const Texts& texts)
    {
        RECT rect = {40, 40, 40 + 640, 40 + 250};
        m_board.Create(nullptr, &rect, "controls", 0, mirrored ? WS_EX_LAYOUTRTL : 0);
        // Kept on top so that no other window covers the board while it is captured.
        m_board.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

        // Edits: editable, read-only, disabled, disabled password.
        for (int i = 0; i < 4; ++i) {
            auto& edit = Make<CCustomEdit>(m_edits);
            edit.SubclassWindow(m_board.Add("EDIT", 10, 10 + i * 28, 110, 21, ES_AUTOHSCROLL,
                                            i == 3 ? texts.password : texts.number));
            if (i == 1)
                edit.SetReadOnly(TRUE);
            if (i == 3)
                edit.SetPasswordChar('*');
            // This covers the last two rows, so the password edit is disabled too.
            if (i >= 2)
                edit.EnableWindow(FALSE);
        }

        // Spins beside their edits: normal, upper hot, lower hot, upper pressed, lower pressed, disabled.
        for (int i = 0; i < 6; ++i) {
            auto& edit = Make<CCustomEdit>(m_edits);
            edit.SubclassWindow(m_board.Add("EDIT", 140, 10 + i * 28, 96, 21, ES_AUTOHSCROLL, texts.number));
            auto& spin = Make<CCustomSpin>(m_spins);
            // The spin lies over the right end of its edit: 220 plus 16 is 236, the same edge as
            // 140 plus 96.
            spin.SubclassWindow(m_board.Add(UPDOWN_CLASSA, 220, 10 + i * 28, 16, 21, 0));
            // Without this entry the board would not route the spin's notifications to the spin's
            // message map, which Step relies on.
            m_board.spins.push_back(&spin);
            if (i == 5) {
                spin.EnableWindow(FALSE);
                edit.EnableWindow(FALSE);
            }
        }

        // Progress bars: empty, a quarter, the text split at the fill's edge, full, an empty range.
        const int positions[][3] = {{0, 100, 0}, {0, 200, 50}, {0, 100, 49}, {0, 100, 100}, {5, 5, 5}};
        for (int i = 0; i < 5; ++i) {
            auto& bar = Make<CCustomProgress>(m_bars);
            bar.SubclassWindow(m_board.Add(PROGRESS_CLASSA, 260, 10 + i * 28, 200, 20, 0));
            bar.SetTextFormat(texts.progressFormat);
            // A row holds low end, high end and position. {0, 200, 50} is a quarter of a range
            // that is not 100, so a percentage taken from the bare position would show. 49 of 100
            // ends the fill near pixel 98 of 200, and {5, 5, 5} is a range of length zero.
            bar.SetRange32(positions[i][0], positions[i][1]);
            bar.SetPos(positions[i][2]);
        }

        // Sliders: normal, under the mouse, dragged, disabled.
        for (int i = 0; i < 4; ++i) {
            auto& slider = Make<CCustomSlider>(m_sliders);
            slider.SubclassWindow(m_board.Add(TRACKBAR_CLASSA, 480, 10 + i * 30, 150, 26, TBS_HORZ | TBS_AUTOTICKS));
            slider.SetRange(0, 100);
            slider.SetTicFreq(20);
            // The thumbs stand at 30, 45, 60 and 75, on a scale with a tick every 20.
            slider.SetPos(30 + i * 15);
            if (i == 3)
                slider.EnableWindow(FALSE);
        }

        // Labels: enabled, disabled, wrapped over lines.
        for (int i = 0; i < 3; ++i) {
            auto& label = Make<CCustomStatic>(m_labels);
            // The third label is wider and taller and moves left to x 260, under the progress
            // bars, which end at 142. The other two stay under the sliders at y 150 and 172.
            label.SubclassWindow(m_board.Add("STATIC", 480 - (i == 2 ? 220 : 0), 150 + (i == 2 ? 0 : i * 22),
                                             i == 2 ? 200 : 150, i == 2 ? 60 : 20, SS_LEFT,
                                             i == 2 ? texts.longLabel : texts.label));
            if (i == 1)
                label.EnableWindow(FALSE);
        }
        ::RedrawWindow(m_board, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    // The destructor body runs before the members go, so the children are destroyed while the
    // objects subclassing them still exist.
    ~ControlsBoard() { m_board.DestroyWindow(); }

    // Puts the sliders and spins into their passing states and captures the board.
    void Capture(pictures::PictureSheet& sheet, const std::string& label)
    {
        // Mouse messages are sent straight to the controls, so the real cursor plays no part in
        // the hot and dragged states.
        HoverThumb(*m_sliders[1]);
        HoverThumb(*m_sliders[2]);
        // Read again after the hover, so that the press hits the thumb where it now is.
        const RECT thumb = m_sliders[2]->GetDrawnThumbRect();
        ::SendMessageA(*m_sliders[2], WM_LBUTTONDOWN, MK_LBUTTON,
                       MAKELPARAM((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2));
        m_sliders[2]->Invalidate();
        m_sliders[2]->UpdateWindow();

        ::SendMessageA(*m_spins[1], WM_MOUSEMOVE, 0, MAKELPARAM(8, 3));
        ::SendMessageA(*m_spins[2], WM_MOUSEMOVE, 0, MAKELPARAM(8, 18));
        // A press shows in the one paint after a step.
        Step(*m_spins[3], +1);
        // The sign picks the half that shows as pressed: plus one above, minus one here.
        Step(*m_spins[4], -1);
        for (int i : {3, 4}) {
            // Painted once and right after the steps, since a further paint would no longer show
            // the press.
            m_spins[i]->Invalidate();
            m_spins[i]->UpdateWindow();
        }
        // Captured while the slider's button is still down; the release after it ends the drag.
        sheet.Add(m_board, label);
        ::SendMessageA(*m_sliders[2], WM_LBUTTONUP, 0, 0);
    }

private:
    template <class T>
    static T& Make(std::vector<std::unique_ptr<T>>& list)
    {
        list.push_back(std::make_unique<T>());
        // The reference stays valid when the list grows, because the object itself is on the heap.
        return *list.back();
    }
    static void HoverThumb(CCustomSlider& slider)
    {
        // Pending painting is done first, so the thumb rectangle matches what is on the screen.
        slider.UpdateWindow();
        const RECT thumb = slider.GetDrawnThumbRect();
        ::SendMessageA(slider, WM_MOUSEMOVE, 0, MAKELPARAM((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2));
    }
    void Step(CCustomSpin& spin, int delta)
    {
        // Builds the notification an up-down control sends its parent before a step, and sends it
        // to the board. It reaches the spin through the board's message map, by the ID in idFrom,
        // without a real click.
        NMUPDOWN change = {};
        change.hdr.hwndFrom = spin;
        change.hdr.idFrom = static_cast<UINT_PTR>(spin.GetControlId());
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = delta;
        ::SendMessageA(m_board, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
    }

    // Declared first and so destructed last, after the controls that lie on it.
    Board m_board;
    std::vector<std::unique_ptr<CCustomEdit>> m_edits;
    std::vector<std::unique_ptr<CCustomSpin>> m_spins;
    std::vector<std::unique_ptr<CCustomProgress>> m_bars;
    std::vector<std::unique_ptr<CCustomSlider>> m_sliders;
    std::vector<std::unique_ptr<CCustomStatic>> m_labels;
};

TEST(Pictures, Controls)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&init);
    pictures::PictureSheet sheet(680);
    {
        // The scope ends the English board before the mirrored one opens at the same place on the
        // screen.
        ControlsBoard english(false, {"12.50", "secret", "Sharpness", "A longer explanation that wraps over lines", "%d%%"});
        english.Capture(sheet, "edits: editable, read-only, disabled, password | spins: normal, hot up, hot down, "
                               "pressed up, pressed down, disabled");
    }
    sheet.NewRow();
    {
        // The umlauts are single bytes of the Western Windows code page, as the ANSI window
        // functions take them. The literal is split after \xFC because a hex escape takes every
        // hex digit that follows, and the b and e of "ber" are hex digits.
        ControlsBoard german(true, {"12,50", "geheim", "Sch\xE4rfe", "Eine l\xE4ngere Erkl\xE4rung \xFC" "ber mehrere Zeilen", "%d %%"});
        german.Capture(sheet, "mirrored, German: progress bars empty, 25 %, split, full, empty range; sliders "
                              "normal, hot, dragged, disabled; labels");
    }
    ASSERT_TRUE(sheet.Save("controls"));
}

} // namespace
