/*
 * Turns mouse movement over the preview into changes of a selection rectangle and paints its
 * outline. A move with the button up picks the drag mode by testing the outline in client pixels;
 * a press stores the starting point, and moves with the button down pass that remembered mode to
 * Drag, which works in document units. Every conversion goes through a fresh RubberView, so a
 * change of scroll position or zoom takes effect at once. Mouse handling never paints: the screen
 * changes only when draw is called, and draw remembers the outline it left there so that a later
 * call can remove it.
 */
#include "Rubber.h"

#include <algorithm>
#include <cstdlib>

#include "Logger.h"
#include "ParametersMngr.h"
#include "Preview.h"

namespace
{
// Client pixels before the image begins on both axes; the conversions add it on the way to the
// client and take it off on the way back.
constexpr int kBand = 20;
constexpr int kNear = 3; // pixels; a point exactly this far from an edge is not on it

int Round(double value) { return int(value + 0.5); }

// Distances 0 to 2 count as on the edge. The inside test in HitTest starts at exactly 3, so the
// two zones meet without overlapping.
bool Near(LONG a, LONG b) { return std::labs(a - b) < kNear; }

void Order(RECT* r)
{
    if (r->left > r->right)
        std::swap(r->left, r->right);
    if (r->top > r->bottom)
        std::swap(r->top, r->bottom);
}

// A negative limit is raised to 0 first, because std::clamp needs its low bound not to exceed its
// high bound.
LONG ClampEdge(LONG value, LONG high) { return std::clamp<LONG>(value, 0, std::max<LONG>(high, 0)); }
} // namespace

CRubber::CRubber(CPreview* owner) : m_pen(::CreatePen(PS_DOT, 1, RGB(0, 0, 0))), m_owner(owner) {}

CRubber::~CRubber()
{
    if (m_pen != nullptr)
        ::DeleteObject(m_pen);
}

// m_drawnRect is left alone, so the next draw with erasePrevious can still remove the outline of
// the old selection.
void CRubber::setDocRect(const RECT* rect)
{
    if (rect != nullptr)
        m_docRect = *rect;
}

void CRubber::setBounds(const RECT* rect)
{
    if (rect != nullptr)
        m_bounds = *rect;
}

RubberView CRubber::view() const
{
    // Without an owner the sizes stay zero, which makes the view unusable and stops hit tests,
    // drags and drawing.
    RubberView v;
    if (m_owner != nullptr)
    {
        v.native = m_owner->nativeSize();
        v.image = m_owner->imageSize();
        v.scrollX = m_owner->scrollX();
        v.scrollY = m_owner->scrollY();
    }
    v.mirrored = m_mirrored;
    return v;
}

POINT CRubber::DocumentToClient(const RubberView& view, POINT point)
{
    if (!view.usable())
        return POINT{0, 0};
    // With native.cx 10200, image.cx 510 and no scrolling, x 2000 lands on 2000 * 510 / 10200 + 20
    // = 120. Mirrored, x first becomes 8199 and lands on 430.
    double x = point.x;
    if (view.mirrored)
        x = double(view.native.cx) - x - 1;
    return POINT{Round(view.image.cx * x / view.native.cx - view.scrollX + kBand),
                 Round(double(view.image.cy) * point.y / view.native.cy - view.scrollY + kBand)};
}

RECT CRubber::DocumentRectToClient(const RubberView& view, const RECT& rect)
{
    const POINT a = DocumentToClient(view, POINT{rect.left, rect.top});
    const POINT b = DocumentToClient(view, POINT{rect.right, rect.bottom});
    RECT r{a.x, a.y, b.x, b.y};
    // Mirroring exchanges left and right; the hit test and the comparison in draw both need
    // ordered edges.
    Order(&r);
    return r;
}

POINT CRubber::DocumentFromClient(const RubberView& view, POINT point)
{
    if (!view.usable())
        return POINT{0, 0};
    // The inverse of DocumentToClient: with the sizes 10200 and 510, client x 120 gives 2000. One
    // pixel then spans 20 document units, so a round trip starting from document units can lose up
    // to about half a pixel's worth. Mirroring is undone last because it was applied first.
    POINT p{Round((double(view.scrollX) + point.x - kBand) * view.native.cx / view.image.cx),
            Round((double(view.scrollY) + point.y - kBand) * view.native.cy / view.image.cy)};
    if (view.mirrored)
        p.x = view.native.cx - p.x - 1;
    return p;
}

POINT CRubber::documentToClient(POINT point) const { return DocumentToClient(view(), point); }
RECT CRubber::documentRectToClient(const RECT& rect) const { return DocumentRectToClient(view(), rect); }
POINT CRubber::documentFromClient(POINT point) const { return DocumentFromClient(view(), point); }

// Takes the outline in client pixels, so the 3-pixel reach stays the same at every zoom. The
// returned mode names document edges, which is what Drag needs.
int CRubber::HitTest(const RECT& r, POINT p, bool mirrored, const char** cursor)
{
    struct Rule
    {
        bool match;
        int mode, mirroredMode;
        const char* cursor;
        const char* mirroredCursor;
    };
    const bool nearL = Near(p.x, r.left), nearR = Near(p.x, r.right);
    const bool nearT = Near(p.y, r.top), nearB = Near(p.y, r.bottom);
    const bool betweenY = r.top < p.y && p.y < r.bottom, betweenX = r.left < p.x && p.x < r.right;
    const bool inside = r.left + kNear <= p.x && p.x <= r.right - kNear && r.top + kNear <= p.y &&
                        p.y <= r.bottom - kNear;
    // In a mirrored layout the client's left is the document's right: the modes swap sides,
    // and a corner's diagonal turns with them.
    const Rule rules[] = {
        {nearR && nearT, kRightTop, kLeftTop, IDC_SIZENESW, IDC_SIZENWSE},
        {nearR && nearB, kRightBottom, kLeftBottom, IDC_SIZENWSE, IDC_SIZENESW},
        {nearL && nearT, kLeftTop, kRightTop, IDC_SIZENWSE, IDC_SIZENESW},
        {nearL && nearB, kLeftBottom, kRightBottom, IDC_SIZENESW, IDC_SIZENWSE},
        {nearR && betweenY, kRight, kLeft, IDC_SIZEWE, IDC_SIZEWE},
        {nearL && betweenY, kLeft, kRight, IDC_SIZEWE, IDC_SIZEWE},
        {nearT && betweenX, kTop, kTop, IDC_SIZENS, IDC_SIZENS},
        {nearB && betweenX, kBottom, kBottom, IDC_SIZENS, IDC_SIZENS},
        {inside, kMove, kMove, IDC_SIZEALL, IDC_SIZEALL},
    };
    // The first match wins, so the corners must stand before the edges. For an outline of 20, 20,
    // 120, 120 the point (119, 21) matches the right top corner and also the right edge, and must
    // resize both sides. On a very narrow outline, where both sides are near, right wins over
    // left.
    for (const Rule& rule : rules)
        if (rule.match)
        {
            if (cursor != nullptr)
                *cursor = mirrored ? rule.mirroredCursor : rule.cursor;
            return mirrored ? rule.mirroredMode : rule.mode;
        }
    if (cursor != nullptr)
        *cursor = nullptr;
    return kNone;
}

const char* CRubber::PressCursor(int mode)
{
    switch (mode)
    {
    case kRight:
    case kLeft: return IDC_SIZEWE;
    case kTop:
    case kBottom: return IDC_SIZENS;
    case kMove: return IDC_SIZEALL;
    case kLeftTop:
    case kRightBottom: return IDC_SIZENWSE;
    case kRightTop:
    case kLeftBottom: return IDC_SIZENESW;
    default: return nullptr;
    }
}

// Works on a copy and writes it back only at the end, so a mode that drags nothing leaves the
// caller's rectangle untouched. Sizes and points must be in the same display orientation as the
// rectangle.
bool CRubber::Drag(RECT* rect, int mode, POINT p, POINT last, SIZE minSize, SIZE maxSize)
{
    RECT r = *rect;
    const bool right = mode == kRight || mode == kRightBottom || mode == kRightTop;
    const bool left = mode == kLeft || mode == kLeftTop || mode == kLeftBottom;
    const bool top = mode == kTop || mode == kLeftTop || mode == kRightTop;
    const bool bottom = mode == kBottom || mode == kRightBottom || mode == kLeftBottom;
    if (mode == kMove)
    {
        ::OffsetRect(&r, p.x - last.x, p.y - last.y);
        // Each correction shifts the whole rectangle, so a move keeps its size. Left and top are
        // corrected before right and bottom, so for a rectangle larger than the area the latter
        // decide.
        if (r.left < 0)
            ::OffsetRect(&r, -r.left, 0);
        if (r.top < 0)
            ::OffsetRect(&r, 0, -r.top);
        if (r.right > maxSize.cx)
            ::OffsetRect(&r, -(r.right - maxSize.cx), 0);
        if (r.bottom > maxSize.cy)
            ::OffsetRect(&r, 0, -(r.bottom - maxSize.cy));
    }
    else if (!(right || left || top || bottom))
        return false;
    // The smallest size holds against the edge that stays, so the rectangle never turns over.
    if (right)
    {
        // With left 100 and a smallest width of 50, dragging to x 120 gives right 150, not 120. A
        // resize uses only the pointer's position; the previous point matters for moves alone.
        r.right = ClampEdge(p.x, maxSize.cx);
        if (r.right - r.left < minSize.cx)
            r.right = r.left + minSize.cx;
    }
    if (left)
    {
        r.left = ClampEdge(p.x, maxSize.cx);
        if (r.right - r.left < minSize.cx)
            r.left = r.right - minSize.cx;
    }
    if (top)
    {
        r.top = ClampEdge(p.y, maxSize.cy);
        if (r.bottom - r.top < minSize.cy)
            r.top = r.bottom - minSize.cy;
    }
    if (bottom)
    {
        r.bottom = ClampEdge(p.y, maxSize.cy);
        if (r.bottom - r.top < minSize.cy)
            r.bottom = r.top + minSize.cy;
    }
    Order(&r);
    *rect = r;
    return true;
}

void CRubber::onMouseDown(POINT client)
{
    // The mode is not tested again here: the press uses the one found by the last hover.
    m_lastPoint = documentFromClient(client);
    if (const char* cursor = PressCursor(m_mode))
        ::SetCursor(::LoadCursorA(nullptr, cursor));
}

void CRubber::onMouseUp(POINT) {}

bool CRubber::onMouseMove(POINT client, bool leftDown)
{
    const RubberView v = view();
    if (!leftDown)
    {
        // With no outline on the screen there is nothing to grab, so a mode left from earlier must
        // not start a drag.
        if (!m_drawn || !v.usable())
        {
            m_mode = kNone;
            return false;
        }
        const char* cursor = nullptr;
        m_mode = HitTest(DocumentRectToClient(v, m_docRect), client, m_mirrored, &cursor);
        if (cursor != nullptr)
            ::SetCursor(::LoadCursorA(nullptr, cursor));
        return false;
    }
    if (!v.usable())
        return false;
    const POINT p = DocumentFromClient(v, client);
    SIZE minSize{0, 0}, maxSize{0, 0};
    if (const CParametersMngr* model = CParametersMngr::instance())
    {
        // Asked for in display orientation because m_docRect is kept that way; scanner orientation
        // would exchange the limits on a sideways rotation.
        minSize = model->area().getMinSelectionSize(true);
        maxSize = model->area().getMaxSize(true);
    }
    RECT r = m_docRect;
    if (!Drag(&r, m_mode, p, m_lastPoint, minSize, maxSize))
    {
        UILog()->Print("CRubber::onMouseMove: unhandled mode");
        return false;
    }
    // The next move is measured from here, so each call shifts by the latest step and not by the
    // whole way since the press.
    m_lastPoint = p;
    m_docRect = r;
    return true;
}

void CRubber::draw(HDC dc, const POINT*, bool erasePrevious)
{
    const RubberView v = view();
    if (dc == nullptr || !v.usable())
        return;
    // Restoring this state drops the clip, the drawing mode and the brush, and deselects m_pen,
    // which the destructor could not delete while it was selected.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, m_bounds.left, m_bounds.top, m_bounds.right, m_bounds.bottom);
    const RECT r = DocumentRectToClient(v, m_docRect);
    ::SetROP2(dc, R2_NOTXORPEN);
    ::SelectObject(dc, m_pen);
    // Under NOTXOR a white brush leaves the inside as it is: only the outline inverts.
    ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    if (m_drawn && erasePrevious)
    {
        // Erasing and redrawing the same outline would only flicker, and a single further drawing
        // would make it vanish.
        if (::EqualRect(&r, &m_drawnRect))
        {
            ::RestoreDC(dc, saved);
            return;
        }
        ::Rectangle(dc, m_drawnRect.left, m_drawnRect.top, m_drawnRect.right, m_drawnRect.bottom);
    }
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // Records what is now on the screen; the next erase must repeat exactly these pixels, even if
    // the selection or the scroll position has changed by then.
    m_drawn = true;
    m_drawnRect = r;
    ::RestoreDC(dc, saved);
}
