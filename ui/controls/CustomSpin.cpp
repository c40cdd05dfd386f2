/*
 * Places an up-down control and paints it as two skinned halves. Mouse moves set the hot half, the
 * control's own step notifications set the pressed half, and OnPaint turns both into one state for
 * each half. A press lasts for one paint, so a held button blinks with the steps. SubclassWindow
 * either narrows the spin where it stands or docks it to the window before it, which gives up part
 * of its width.
 */
#include "CustomSpin.h"

#include "Logger.h"
#include "SkinColors.h"

#include "Gdi.h"

namespace {

constexpr int kHalfFrames = 4;

// In client coordinates of the parent, which are what MoveWindow expects for a child.
CRect RectInParent(HWND hWnd)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

CCustomSpin::CCustomSpin(UINT upBitmap, UINT downBitmap, UINT border, bool dockToPrevious)
    : m_upBitmap(upBitmap), m_downBitmap(downBitmap), m_border(border), m_dock(dockToPrevious)
{
}

BOOL CCustomSpin::SubclassWindow(HWND hWnd)
{
    if (!CWindowImpl::SubclassWindow(hWnd))
        return FALSE;
    m_controlId = GetDlgCtrlID();
    if (!m_dock) {
        const CRect own = RectInParent(m_hWnd);
        // Narrowed to kWidth with its right edge kept in place.
        MoveWindow(own.right - kWidth, own.top, kWidth, own.Height());
        return TRUE;
    }
    // The previous window in the z-order, which in a dialog is the control created just before the
    // spin. Without one the spin keeps its place, and the call still succeeds because the window
    // has been taken over.
    HWND buddy = ::GetWindow(m_hWnd, GW_HWNDPREV);
    if (!::IsWindow(buddy)) {
        UILog()->Print("CCustomSpin::SubclassWindow: no previos window");
        return TRUE;
    }
    AttachToBuddy(buddy);
    return TRUE;
}

void CCustomSpin::AttachToBuddy(HWND buddy)
{
    // The spin sits beside its buddy instead of over it; the value link writes the text.
    SetBuddy(nullptr);
    const CRect rect = RectInParent(buddy);
    // Buddy, gap and spin together fill the buddy's old rectangle. A buddy too narrow for that
    // shrinks to zero width, and the spin still ends at its old right edge.
    int buddyWidth = rect.right - kWidth - kGap - rect.left;
    if (buddyWidth < 0)
        buddyWidth = 0;
    ::MoveWindow(buddy, rect.left, rect.top, buddyWidth, rect.Height(), TRUE);
    MoveWindow(rect.right - kWidth, rect.top, kWidth, rect.Height());
}

void CCustomSpin::SplitHalves(const RECT& client, RECT& upper, RECT& lower)
{
    // Both halves get the same height, so an odd height leaves one row between them: at 21 the
    // upper covers 0 to 10 and the lower 11 to 21, ends excluded, and row 10 is in neither. A
    // mouse move on that row leaves the hot half as it was.
    const int half = (client.bottom - client.top) / 2;
    upper = {client.left, client.top, client.right, client.top + half};
    lower = {client.left, client.bottom - half, client.right, client.bottom};
}

LRESULT CCustomSpin::OnDeltaPos(int, LPNMHDR header, BOOL&)
{
    const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
    // The sign of the step chooses the half, not the mouse position. The 0 returned lets the step
    // go ahead.
    m_pressed = change->iDelta < 0 ? halfLower : halfUpper;
    return 0;
}

void CCustomSpin::SetHot(int hot)
{
    // Mouse moves come here again and again; only a change of half is worth the immediate repaint.
    if (hot == m_hot)
        return;
    m_hot = hot;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CCustomSpin::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    CRect client;
    GetClientRect(&client);
    RECT upper, lower;
    SplitHalves(client, upper, lower);
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (::PtInRect(&upper, point))
        SetHot(halfUpper);
    else if (::PtInRect(&lower, point))
        SetHot(halfLower);
    return 0;
}

LRESULT CCustomSpin::OnCaptureChanged(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    // lParam is the window that gains the capture; while that is the spin itself, the press goes
    // on. The fields are cleared without a repaint, so the next paint shows it.
    if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
        m_pressed = halfNone;
        m_hot = halfNone;
    }
    // The up-down's own procedure ends its press and its repeat timer here.
    bHandled = FALSE;
    return 0;
}

LRESULT CCustomSpin::OnNcHitTest(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    const MSG* current = GetCurrentMessage();
    // DefWindowProc without arguments handles the current message, so its answer counts only when
    // that message is this window's own hit test.
    if (current != nullptr && current->hwnd == m_hWnd && current->message == WM_NCHITTEST) {
        const LRESULT hit = DefWindowProc();
        if (hit == HTCLIENT)
            return hit;
    }
    // The mouse is elsewhere: over the page that routed its hit test here, or outside the client.
    SetHot(halfNone);
    bHandled = FALSE;
    return 0;
}

void CCustomSpin::HalfStates(int pressed, int& upper, int& lower) const
{
    if (!IsWindowEnabled()) {
        upper = lower = stateDisabled;
        return;
    }
    // A press hides the hot state: the other half shows normal even with the mouse over it.
    if (pressed == halfUpper) {
        upper = statePressed;
        lower = stateNormal;
    } else if (pressed == halfLower) {
        upper = stateNormal;
        lower = statePressed;
    } else {
        upper = m_hot == halfUpper ? stateHot : stateNormal;
        lower = m_hot == halfLower ? stateHot : stateNormal;
    }
}

void CCustomSpin::DrawHalf(HDC dc, UINT bitmapId, int state, const RECT& rect)
{
    // The state is an index into m_stateFrames, which gives the frame in the bitmap.
    DrawSkinFrame(dc, bitmapId, rect, static_cast<int>(m_border), m_stateFrames[state], kHalfFrames);
}

LRESULT CCustomSpin::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    // A press is shown by one paint: the paint after it shows the half released,
    // until the next step of the up-down presses it again.
    if (m_shownPressed == m_pressed)
        m_pressed = halfNone;
    CRect client;
    GetClientRect(&client);
    RECT upper, lower;
    SplitHalves(client, upper, lower);
    int upperState = stateNormal;
    int lowerState = stateNormal;
    HalfStates(m_pressed, upperState, lowerState);
    {
        CPaintDC dc(m_hWnd);
        DrawHalf(dc, m_upBitmap, upperState, upper);
        DrawHalf(dc, m_downBitmap, lowerState, lower);
    }
    // Lets the next paint know what was shown. After a step up this paint shows the upper half
    // pressed; if no other half is pressed by then, the next one finds both values equal and shows
    // it released.
    m_shownPressed = m_pressed;
    return 0;
}
