#pragma once

#include <windows.h>

#include "MessageMap.h"

// The About caption button's message, which the owner (the main window) answers.
constexpr UINT WM_FRAME_ABOUT = 0x900;

// The skinned frame's fixed non-client insets and caption geometry.
namespace frame
{
constexpr int kLeft = 5;
constexpr int kTop = 25;
constexpr int kRight = 5;
constexpr int kBottom = 7;
constexpr int kButtonSize = 10;
// Caption width the text never takes, and the share of each present caption button.
constexpr int kCaptionReserve = 40;
constexpr int kButtonReserve = 17;
constexpr int kCaptionTextSize = 260;
constexpr int kRegionPoints = 20;

// The rounded window outline of a w x h window.
void ComputeRegion(int w, int h, POINT (&points)[kRegionPoints]);

// Cuts `text` (a buffer of kCaptionTextSize characters) so that, with "..." appended,
// it is at most `available` pixels wide in dc's font; the text is left alone when it fits.
// With no room even for "..." the text becomes empty. Returns the width of the result.
int FitCaption(HDC dc, char* text, int available);

// Paints the frame of `window` from frame bitmap `bitmapId` into the parts that touch
// `region` (screen coordinates; the handle 1 is the whole window), the caption icon and the
// caption text; `buttons` caption buttons are present.
void DrawFrame(HWND window, HRGN region, UINT bitmapId, int buttons);
} // namespace frame

// One caption button: its rectangle in window coordinates and the bitmap of its three looks
// (normal, hover, pressed side by side; 0 when the button is absent). The buttons of one frame
// share one capture-mode word: 0, or the message of the button that holds the mouse capture.
struct CCaptionButton
{
    RECT rect = {};
    UINT bitmap = 0;
    UINT* mode = nullptr;
    bool pressed = false;
    bool hover = false;

    bool IsPresent() const { return bitmap != 0; }
    // 2 pressed, 1 hover, 0 normal.
    int GetState() const;
    void Draw(HDC windowDC) const;
    // Follows the pointer at `client` (client coordinates; + offset gives window
    // coordinates). A click (pressed here, released here) posts `message` to the window.
    void TrackMouse(HWND window, POINT client, POINT offset, UINT message);

protected:
    // Steps 2 to 4 of tracking: the new hover and pressed looks; returns the old state.
    int Follow(HWND window, POINT client, POINT offset, bool& wasPressed, HWND* under);
    void RedrawIfChanged(HWND window, int oldState) const;
};

// The help button: a click enters the context-help mode, in which the next click on the
// dialog reports the control under the pointer with WM_HELP. The help cursor is set for the
// window that holds the capture (SetCursor), never for the whole system.
struct CHelpCaptionButton : CCaptionButton
{
    HCURSOR savedCursor = nullptr;

    void TrackMouse(HWND window, POINT client, POINT offset);
    // Ends the context-help mode without a report (the capture went elsewhere).
    void CancelHelpMode();
    bool InHelpMode() const { return savedCursor != nullptr; }

private:
    static HWND HelpTarget(HWND under, POINT screen);
};

// The skinned frame of a top-level dialog: a rounded window region, a non-client area of
// fixed insets painted from a frame bitmap (one for the active, one for the inactive look),
// the caption icon and text, and up to three caption buttons (close, help, About). T is the
// dialog class. The map ends the dialog's own client mouse messages as handled: an owner that
// must see them handles them before its chain reaches the frame.
template <class T>
class CFrameDlgT : public CMessageMap
{
public:
    // Offset from client to window coordinates.
    static constexpr POINT kClientOffset = {frame::kLeft, frame::kTop};

    CFrameDlgT(UINT activeFrameBmp, UINT inactiveFrameBmp, UINT closeBmp, UINT helpBmp, UINT aboutBmp)
        : m_activeFrameBmp(activeFrameBmp), m_inactiveFrameBmp(inactiveFrameBmp)
    {
        m_closeButton.bitmap = closeBmp;
        m_helpButton.bitmap = helpBmp;
        m_aboutButton.bitmap = aboutBmp;
        m_closeButton.mode = m_helpButton.mode = m_aboutButton.mode = &m_captureMode;
    }

    BEGIN_MSG_MAP_EX(CFrameDlgT)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
        MESSAGE_HANDLER(WM_NCACTIVATE, OnNcActivate)
        MESSAGE_HANDLER(WM_NCCALCSIZE, OnNcCalcSize)
        MESSAGE_HANDLER(WM_NCMOUSEMOVE, OnNcMouseMove)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseEvent)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnMouseEvent)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnMouseEvent)
        MESSAGE_HANDLER(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
        MESSAGE_HANDLER(WM_RBUTTONDOWN, OnMouseEvent)
        MESSAGE_HANDLER(WM_MBUTTONDOWN, OnMouseEvent)
        MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
    END_MSG_MAP()

    const CCaptionButton& GetCloseButton() const { return m_closeButton; }
    const CHelpCaptionButton& GetHelpButton() const { return m_helpButton; }
    const CCaptionButton& GetAboutButton() const { return m_aboutButton; }
    UINT GetCaptureMode() const { return m_captureMode; }
    BOOL IsFrameActive() const { return m_active; }
    const POINT (&GetRegionPoints() const)[frame::kRegionPoints] { return m_regionPoints; }

    // Paints the frame into `region` (1: the whole window) in the active or inactive look.
    void DrawFrame(HRGN region, BOOL active)
    {
        frame::DrawFrame(Window(), region, active ? m_activeFrameBmp : m_inactiveFrameBmp, ButtonCount());
        HDC dc = ::GetWindowDC(Window());
        if (dc == nullptr)
            return;
        m_closeButton.Draw(dc);
        m_helpButton.Draw(dc);
        m_aboutButton.Draw(dc);
        ::ReleaseDC(Window(), dc);
    }

protected:
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        RECT window = {};
        ::GetWindowRect(Window(), &window);
        const int w = window.right - window.left;
        frame::ComputeRegion(w, window.bottom - window.top, m_regionPoints);
        m_closeButton.rect = {w - 24, 7, w - 14, 17};
        m_helpButton.rect = {w - 41, 7, w - 31, 17};
        m_aboutButton.rect = {w - 58, 7, w - 48, 17};
        // The system owns the region once it is set.
        HRGN region = ::CreatePolygonRgn(m_regionPoints, frame::kRegionPoints, WINDING);
        if (region != nullptr && !::SetWindowRgn(Window(), region, m_redraw))
            ::DeleteObject(region);
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnNcPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        DrawFrame(reinterpret_cast<HRGN>(wParam), m_active);
        return 0;
    }
    LRESULT OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        m_active = static_cast<BOOL>(wParam);
        DrawFrame(reinterpret_cast<HRGN>(1), m_active);
        return TRUE;
    }
    LRESULT OnNcCalcSize(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        if (lParam != 0) {
            RECT* rect = reinterpret_cast<RECT*>(lParam);
            rect->left += frame::kLeft;
            rect->top += frame::kTop;
            rect->right -= frame::kRight;
            rect->bottom -= frame::kBottom;
        }
        return 0;
    }
    LRESULT OnNcMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ScreenToClient(Window(), &point);
        TrackButtons(point);
        return 0;
    }
    LRESULT OnMouseEvent(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        TrackButtons({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    }
    LRESULT OnNcLButtonDblClk(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::ScreenToClient(Window(), &point);
        point.y += 21;
        const RECT icon = {0, 0, 16, 17};
        if (::PtInRect(&icon, point))
            ::SendMessageA(Window(), WM_CLOSE, 0, 0);
        return 0;
    }
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        // Another window took the mouse: a help mode waiting for its click could never end.
        if (reinterpret_cast<HWND>(lParam) != Window() && m_helpButton.InHelpMode())
            m_helpButton.CancelHelpMode();
        TrackButtons({0, 0});
        return 0;
    }

private:
    HWND Window() { return static_cast<T*>(this)->m_hWnd; }
    int ButtonCount() const
    {
        return (m_closeButton.IsPresent() ? 1 : 0) + (m_helpButton.IsPresent() ? 1 : 0) +
               (m_aboutButton.IsPresent() ? 1 : 0);
    }
    void TrackButtons(POINT client)
    {
        HWND window = Window();
        m_closeButton.TrackMouse(window, client, kClientOffset, WM_CLOSE);
        m_helpButton.TrackMouse(window, client, kClientOffset);
        m_aboutButton.TrackMouse(window, client, kClientOffset, WM_FRAME_ABOUT);
    }

    UINT m_activeFrameBmp;
    UINT m_inactiveFrameBmp;
    BOOL m_active = FALSE;
    UINT m_captureMode = 0;
    CHelpCaptionButton m_helpButton;
    CCaptionButton m_closeButton;
    CCaptionButton m_aboutButton;
    POINT m_regionPoints[frame::kRegionPoints] = {};
    BOOL m_redraw = TRUE;
};
