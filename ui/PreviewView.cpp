// The preview's rulers, scroll bars, wheel and selection tracking.

#include "BitmapPainter.h"
#include "Logger.h"
#include "ParametersMngr.h"
#include "Preview.h"

namespace
{
// The outer size stays the same when a scroll bar appears or goes, unlike the client area, so
// updateScrollBars() does not chase a size its own bars change.
SIZE OuterSize(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The signed client point of a mouse message.
POINT MousePoint(LPARAM lParam) { return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}; }
} // namespace

// Only the height below the top band counts here: a client 420 pixels high gives 400. The three
// results are stored for drawRulers(), which computes nothing itself, so this has to run again
// after a change of size, scale, unit or resolution. Without a window or a model the earlier
// values stay.
void CPreview::chooseRulerStep()
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (m_hWnd == nullptr || model == nullptr)
        return;
    RECT client;
    GetClientRect(&client);
    const uint32_t unit = model->params().units;
    const auto desc = m_steps.find(unit);
    // A unit without an entry in m_steps is passed on as a null description, not as an error.
    const RulerTicks ticks = ComputeRulerTicks(client.bottom - kBand, m_nativeSize, m_imageSize, unit,
                                               model->params().resolution,
                                               desc != m_steps.end() ? &desc->second : nullptr);
    m_step = ticks.step;
    m_tickDistance = ticks.distance;
    m_tickCount = ticks.count;
}

void CPreview::updateScrollBars()
{
    if (m_hWnd == nullptr)
        return;
    const SIZE room = ScrollAvailable(OuterSize(m_hWnd), m_imageSize, ::GetSystemMetrics(SM_CYHSCROLL));
    // `pos` and `range` are references, so the loop writes straight into the scroll members of
    // each axis.
    struct Bar
    {
        int which;
        LONG image, available;
        int& pos;
        int& range;
    };
    const Bar bars[] = {{SB_VERT, m_imageSize.cy, room.cy, m_scrollY, m_scrollRangeY},
                        {SB_HORZ, m_imageSize.cx, room.cx, m_scrollX, m_scrollRangeX}};
    for (const Bar& bar : bars)
    {
        SCROLLINFO old{sizeof(old), SIF_ALL, 0, 0, 0, 0, 0};
        // The previous range, page and position come from the bar itself and let ComputeScrollBar
        // work from the old view. If the bar cannot be read, zeros stand for a bar not yet set.
        if (!::GetScrollInfo(m_hWnd, bar.which, &old))
            old = SCROLLINFO{sizeof(old), SIF_ALL, 0, 0, 0, 0, 0};
        const ScrollBarState state = ComputeScrollBar(bar.image, bar.available, old.nMax, int(old.nPage), old.nPos);
        SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, state.max, UINT(state.page), state.pos, 0};
        ::SetScrollInfo(m_hWnd, bar.which, &info, TRUE);
        bar.pos = state.pos;
        bar.range = state.range;
    }
}

// The model is the source of the selection: the rubber's rectangle is overwritten with it even
// when nothing is to be drawn. OnScroll() passes false because its invalidation repaints the panel
// anyway.
void CPreview::drawRubber(bool draw)
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (model == nullptr)
        return;
    RECT selection;
    model->getSelection(&selection, true);
    m_rubber.setDocRect(&selection);
    if (!draw || m_hWnd == nullptr)
        return;
    UILog()->Print("drawRubber: update");
    if (HDC dc = ::GetDC(m_hWnd))
    {
        const POINT scroll{m_scrollX, m_scrollY};
        m_rubber.draw(dc, &scroll, true);
        ::ReleaseDC(m_hWnd, dc);
    }
}

LRESULT CPreview::OnScroll(UINT message, WPARAM wParam, LPARAM, BOOL&)
{
    const bool horizontal = message == WM_HSCROLL;
    const int which = horizontal ? SB_HORZ : SB_VERT;
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, which, &info))
        return 0;
    // A reference, so the assignment below moves the member that painting reads.
    int& pos = horizontal ? m_scrollX : m_scrollY;
    const int range = horizontal ? m_scrollRangeX : m_scrollRangeY;
    // The track position of the bar itself: the message's word would cut a long image.
    const int next = ScrollPosition(LOWORD(wParam), info.nPos, info.nTrackPos, info.nMin, info.nMax, range);
    if (next == pos)
        return 0;
    pos = next;
    drawRubber(false);
    RECT client;
    GetClientRect(&client);
    // Only the band along the scrolled axis is left out. A horizontal scroll redraws the top
    // ruler, whose ticks move with the picture, and spares the left one; a vertical scroll does
    // the reverse.
    if (horizontal)
        client.left = kBand;
    else
        client.top = kBand;
    ::InvalidateRect(m_hWnd, &client, TRUE);
    ::SetScrollPos(m_hWnd, which, pos, TRUE);
    return 0;
}

LRESULT CPreview::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    ::SetCapture(m_hWnd);
    // The capture taken first brings moves and the release here even when the pointer leaves the
    // panel, and OnMouseMove() takes it as proof that the drag began here.
    m_rubber.onMouseDown(MousePoint(lParam));
    return 0;
}

LRESULT CPreview::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    m_rubber.onMouseUp(MousePoint(lParam));
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return 0;
}

LRESULT CPreview::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // A drag is one that began with a press in the panel: a button pressed elsewhere and
    // carried in would move the rectangle from a stale starting point.
    const bool leftDown = (wParam & MK_LBUTTON) != 0 && ::GetCapture() == m_hWnd;
    // The rubber is called before `leftDown` is tested, so it also sees moves without a drag;
    // those never reach the model.
    if (!m_rubber.onMouseMove(MousePoint(lParam), leftDown) || !leftDown)
        return 0;
    if (CParametersMngr* model = CParametersMngr::instance())
    {
        // The panel subscribes to the model it is about to change. The mute lasts to the end of
        // this block, and drawRubber() then shows the selection as the model holds it.
        CMuteSubscriber mute(this);
        model->setSelection(&m_rubber.docRect(), true);
    }
    drawRubber(true);
    return 0;
}

LRESULT CPreview::OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // Wheel turns become ordinary scroll messages, so OnScroll() alone handles limits and
    // redrawing. Only the sign of the delta counts: 120 and 240 both give one line up, -120 one
    // line down.
    const UINT message = (GET_KEYSTATE_WPARAM(wParam) & MK_RBUTTON) != 0 ? WM_HSCROLL : WM_VSCROLL;
    const WPARAM code = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN;
    ::PostMessageA(m_hWnd, message, code, 0);
    return 0;
}

void CPreviewEx::drawRulers(HDC dc, int scrollX, int scrollY)
{
    RECT client;
    GetClientRect(&client);
    RulerLayout layout;
    layout.client = SIZE{client.right, client.bottom};
    layout.image = m_imageSize;
    layout.scrollX = scrollX;
    layout.scrollY = scrollY;
    layout.tickCount = m_tickCount;
    layout.tickDistance = m_tickDistance;
    layout.step = m_step;
    if (const CParametersMngr* model = CParametersMngr::instance())
        layout.unit = model->params().units;
    const DWORD dcLayout = GetDCLayout(dc);
    const bool dcRightToLeft = dcLayout != kNoDCLayout && (dcLayout & LAYOUT_RTL) != 0;
    // A mirrored device context already flips what is drawn, so the two conditions cancel out: a
    // right-aligned device on a mirrored context is drawn left to right, and on a plain one right
    // to left.
    layout.rightToLeft = m_rightAligned != dcRightToLeft;
    DrawRulers(dc, layout);
}
