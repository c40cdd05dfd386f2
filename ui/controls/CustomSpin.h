#pragma once
// An up-down control painted as two skinned halves (four frames each: normal,
// hot, pressed, disabled), docked to the right end of the edit before it.
//
// The owning page routes two of its own messages to the spin's map: every
// WM_NOTIFY whose sender is the spin (how UDN_DELTAPOS arrives), and its own
// WM_NCHITTEST, on which the spin forgets its hot half while the mouse is
// over the page: there is no leave tracking.

#include "MessageMap.h"
#include "WindowImpl.h"
#include "Controls.h"

class CCustomSpin : public CWindowImpl<CCustomSpin, CUpDownCtrl> {
public:
    enum Half { halfNone = 0, halfUpper = 1, halfLower = 2 };
    enum State { stateNormal = 0, stateHot = 1, statePressed = 2, stateDisabled = 3 };

    // Width of a spin, and the gap it leaves to its buddy, in pixels.
    static constexpr int kWidth = 21;
    static constexpr int kGap = 2;

    CCustomSpin(UINT upBitmap = 319, UINT downBitmap = 318, UINT border = 2, bool dockToPrevious = true);

    // Takes over the up-down; docks it to the window before it, or without the
    // dock flag makes it kWidth wide at its own right edge.
    BOOL SubclassWindow(HWND hWnd);

    int GetControlId() const { return m_controlId; }
    int GetPressedHalf() const { return m_pressed; }
    int GetHotHalf() const { return m_hot; }
    int GetShownPressedHalf() const { return m_shownPressed; }
    // The states of the two halves a paint now shows (before the paint's own reset).
    void HalfStates(int pressed, int& upper, int& lower) const;
    // The two halves of a client rectangle; an odd middle row belongs to neither.
    static void SplitHalves(const RECT& client, RECT& upper, RECT& lower);

    BEGIN_MSG_MAP_EX(CCustomSpin)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        NOTIFY_CODE_HANDLER(UDN_DELTAPOS, OnDeltaPos)
        REFLECTED_NOTIFY_CODE_HANDLER(UDN_DELTAPOS, OnDeltaPos)
        MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
        MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
    END_MSG_MAP()

    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnDeltaPos(int, LPNMHDR header, BOOL&);
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&);

private:
    void AttachToBuddy(HWND buddy);
    void SetHot(int hot);
    void DrawHalf(HDC dc, UINT bitmapId, int state, const RECT& rect);

    int m_controlId = 0;
    int m_pressed = halfNone;
    int m_shownPressed = halfUpper;
    int m_hot = halfNone;
    UINT m_upBitmap;
    UINT m_downBitmap;
    UINT m_border;
    int m_stateFrames[4] = {0, 1, 2, 3};
    bool m_dock;
};
