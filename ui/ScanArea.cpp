/*
 * Keeps the size limits of the current scan source and converts selections between scanner and
 * display orientation. Selections are stored in scanner orientation; the flips, the rotation and
 * the largest area together define the conversion, so setTransform and setSource must have run
 * before a result means anything. Display input is converted first and clamped second, and
 * placement on the area ends in the same clamping rule. changeSource ties these together by
 * measuring a selection against the old limits before the new ones replace them.
 */
#include "ScanArea.h"

#include <utility>

#include "DSCallbackHandler.h"
#include "Logger.h"

// Shared by all instances and held as a plain pointer that is not deleted here, so the object must
// live until another pointer, or null, is set.
IPaperSizeLookup* CScanArea::s_paperLookup = nullptr;

namespace
{
// Points and edges are computed in 64 bits: a stored selection is untrusted and may hold
// values whose sums overflow 32 bits. The results of the conversions are taken back modulo
// 2^32 (defined since C++20); a clamped selection always fits.
struct Point64
{
    int64_t x;
    int64_t y;
};

// Also serves as a range test: a value that equals its narrowed form fits 32 bits.
LONG Narrow(int64_t value) { return static_cast<LONG>(static_cast<int32_t>(value)); }

void Order(RECT* rect)
{
    if (rect->left > rect->right)
        std::swap(rect->left, rect->right);
    if (rect->top > rect->bottom)
        std::swap(rect->top, rect->bottom);
}

// A negative limit would turn the clamping rule around, so it counts as zero.
SIZE NonNegative(SIZE size)
{
    return SIZE{size.cx < 0 ? 0 : size.cx, size.cy < 0 ? 0 : size.cy};
}

struct Rect64
{
    int64_t left, top, right, bottom;
};

// The clamping rule along one axis: at least the smallest length (grown around the centre),
// at most the extent, then moved inside [0, extent]. The axes do not depend on each other.
void ClampAxis(int64_t& low, int64_t& high, int64_t extent, int64_t smallest)
{
    // For 100 to 110 with a smallest length of 51, the centre 105 gives 80 to 131. Halving the
    // length once rounded down and once rounded up keeps an odd length exact.
    if (high - low < smallest)
    {
        const int64_t c = (low + high) / 2;
        low = c - smallest / 2;
        high = c + (smallest + 1) / 2;
    }
    // Tested after the growth, so the extent wins when the smallest length is larger than it.
    if (high - low > extent)
    {
        low = 0;
        high = extent;
    }
    if (low < 0)
    {
        // The other edge moves first, while low still holds the overshoot: -30 to 70 becomes 0 to
        // 100 with its length kept. The branch below does the same at the far end.
        high -= low;
        low = 0;
    }
    else if (high > extent)
    {
        low -= high - extent;
        high = extent;
    }
}

// On 64-bit edges, so that a placement whose edges do not fit 32 bits is clamped as
// computed rather than after wrapping; the result always fits.
RECT Clamp(Rect64 r, SIZE largest, SIZE smallest)
{
    ClampAxis(r.left, r.right, largest.cx, smallest.cx);
    ClampAxis(r.top, r.bottom, largest.cy, smallest.cy);
    return RECT{Narrow(r.left), Narrow(r.top), Narrow(r.right), Narrow(r.bottom)};
}
} // namespace

void CScanArea::update(uint8_t verticalFlip, uint8_t horizontalFlip, uint32_t rotate, uint32_t resolvedSource)
{
    if (CDSCallbackHandler::hasInstance())
    {
        // Starts from the current value, so the alignment stays as it was if the call does not
        // write to it.
        bool rightAligned = m_alignRight != 0;
        CDSCallbackHandler::IsRightAligned(&rightAligned);
        m_alignRight = rightAligned ? 1 : 0;
    }
    setTransform(verticalFlip, horizontalFlip, rotate);
    setSource(resolvedSource);
}

void CScanArea::setTransform(uint8_t verticalFlip, uint8_t horizontalFlip, uint32_t rotate)
{
    m_verticalFlip = verticalFlip;
    m_horizontalFlip = horizontalFlip;
    m_rotate = rotate;
}

void CScanArea::setSource(uint32_t resolvedSource)
{
    // If the limits cannot be had nothing is written, and the previous sizes stay in force.
    getAreaLimits(resolvedSource, &m_smallestSelection, &m_largest, &m_smallestSource);
    m_centred = resolvedSource != dsFlatbed ? 1 : 0;
}

bool CScanArea::getAreaLimits(uint32_t resolvedSource, SIZE* smallestSelection, SIZE* largest,
                              SIZE* smallestSource)
{
    const SIZE* limits = nullptr;
    uint32_t count = 0;
    // The count is checked because the entries below are read by fixed index.
    if (!CDSCallbackHandler::GetAreaLimits(&limits, &count) || limits == nullptr || count < alCount)
        return false;
    const bool flatbed = resolvedSource == dsFlatbed;
    if (smallestSelection != nullptr)
        *smallestSelection = NonNegative(limits[alFlatbedMin]);
    if (largest != nullptr)
        *largest = NonNegative(limits[flatbed ? alFlatbedMax : alAdfMax]);
    if (smallestSource != nullptr)
        *smallestSource = NonNegative(limits[flatbed ? alFlatbedMin : alAdfMin]);
    return true;
}

void CScanArea::setPaperLookup(IPaperSizeLookup* lookup) { s_paperLookup = lookup; }

IPaperSizeLookup* CScanArea::paperLookup() { return s_paperLookup; }

SIZE CScanArea::getMaxSize(bool displayOriented) const
{
    // The stored sizes are in scanner orientation, and a copy is turned so the member stays as it
    // is.
    SIZE size = m_largest;
    if (displayOriented)
        rotateSize(&size);
    return size;
}

SIZE CScanArea::getMinSelectionSize(bool displayOriented) const
{
    SIZE size = m_smallestSelection;
    if (displayOriented)
        rotateSize(&size);
    return size;
}

SIZE CScanArea::getMinSourceSize(bool displayOriented) const
{
    SIZE size = m_smallestSource;
    if (displayOriented)
        rotateSize(&size);
    return size;
}

void CScanArea::rotateSize(SIZE* size) const
{
    if (size != nullptr && sidesExchanged())
        std::swap(size->cx, size->cy);
}

void CScanArea::pointToDisplay(POINT* point) const
{
    if (point == nullptr)
        return;
    const int64_t w = m_largest.cx;
    const int64_t h = m_largest.cy;
    Point64 p{point->x, point->y};
    // Flips come before the rotation, and the vertical flip is the one that reverses x. The -1
    // maps the first unit to the last: in a width of 100, x 10 becomes 89.
    if (m_verticalFlip)
        p.x = w - p.x - 1;
    if (m_horizontalFlip)
        p.y = h - p.y - 1;
    switch (m_rotate)
    {
    case rot90:
        // With a largest area of 100 x 200, (10, 20) goes to (20, 89). The new y runs over the old
        // width, which matches the exchanged sides of a turned size.
        p = Point64{p.y, w - p.x - 1};
        break;
    case rot180:
        p = Point64{w - p.x - 1, h - p.y - 1};
        break;
    case rot270:
        p = Point64{h - p.y - 1, p.x};
        break;
    default:
        break;
    }
    point->x = Narrow(p.x);
    point->y = Narrow(p.y);
}

void CScanArea::pointToScanner(POINT* point) const
{
    if (point == nullptr)
        return;
    const int64_t w = m_largest.cx;
    const int64_t h = m_largest.cy;
    Point64 p{point->x, point->y};
    // Undoes pointToDisplay in reverse, the rotation first and the flips after it. In the same 100
    // x 200 area (20, 89) returns to (10, 20). A change to either method needs its counterpart in
    // the other.
    switch (m_rotate)
    {
    case rot90:
        p = Point64{w - p.y - 1, p.x};
        break;
    case rot180:
        p = Point64{w - p.x - 1, h - p.y - 1};
        break;
    case rot270:
        p = Point64{p.y, h - p.x - 1};
        break;
    default:
        break;
    }
    if (m_horizontalFlip)
        p.y = h - p.y - 1;
    if (m_verticalFlip)
        p.x = w - p.x - 1;
    point->x = Narrow(p.x);
    point->y = Narrow(p.y);
}

void CScanArea::rectToDisplay(RECT* rect) const
{
    if (rect == nullptr)
        return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    pointToDisplay(&a);
    pointToDisplay(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
    // A flip or rotation can make the converted first corner the right or lower one, so the edges
    // are put back in order.
    Order(rect);
}

void CScanArea::rectToScanner(RECT* rect) const
{
    if (rect == nullptr)
        return;
    POINT a{rect->left, rect->top};
    POINT b{rect->right, rect->bottom};
    pointToScanner(&a);
    pointToScanner(&b);
    *rect = RECT{a.x, a.y, b.x, b.y};
    Order(rect);
}

void CScanArea::clampSelection(RECT* rect) const
{
    if (rect == nullptr)
        return;
    *rect = Clamp(Rect64{rect->left, rect->top, rect->right, rect->bottom}, m_largest, m_smallestSelection);
}

void CScanArea::selectionFromDisplay(RECT* out, const RECT* displayRect) const
{
    if (out == nullptr || displayRect == nullptr)
        return;
    RECT rect = *displayRect;
    rectToScanner(&rect);
    // Clamping also settles the one-unit offset of mirrored edges: 0 to 100 across a width of 100
    // flips to -1 to 99, and is moved back to 0 to 100.
    clampSelection(&rect);
    *out = rect;
}

// Takes the size in display orientation but returns the rectangle in scanner orientation. Without
// the standard place and without a current selection, it starts at the origin.
void CScanArea::placeSelection(RECT* out, const SIZE* displaySize, const RECT* current, bool standardPlace) const
{
    if (out == nullptr || displaySize == nullptr)
        return;
    const int64_t w = m_largest.cx;
    const int64_t h = m_largest.cy;
    int64_t width = displaySize->cx;
    int64_t height = displaySize->cy;
    // From here on width and height run along the scanner's axes, like w and h.
    if (sidesExchanged())
        std::swap(width, height);
    int64_t left = 0, top = 0;
    if (standardPlace)
    {
        if (m_centred)
        {
            // Centred across the shorter side of the largest area.
            if (w >= h)
                top += (h - height + 1) / 2;
            else
                left += (w - width + 1) / 2;
        }
        // Mirrors whatever was chosen so far. Uncentred, it puts the selection against the right
        // edge; centred with an odd remainder, the spare unit changes sides: w 101 and width 50
        // give 26, then 25.
        if (m_alignRight)
            left = w - (left + width); // the place mirrored to the right edge
    }
    else if (current != nullptr)
    {
        top = current->top;
        // A new size grows from the edge the alignment holds fixed, so the right edge stays put
        // when aligned right.
        left = m_alignRight ? current->right - width : current->left;
    }
    *out = Clamp(Rect64{left, top, left + width, top + height}, m_largest, m_smallestSelection);
}

void CScanArea::changeSource(uint32_t resolvedSource, RECT* selection)
{
    if (selection == nullptr)
    {
        setSource(resolvedSource);
        return;
    }
    // Must be read before setSource replaces m_largest; the shift further down needs it.
    const int64_t oldWidth = m_largest.cx;
    Rect64 r{selection->left, selection->top, selection->right, selection->bottom};
    // A paper at its standard place stays one on the new source. A size beyond 32 bits
    // (a selection that was never clamped) is no paper.
    bool paperInPlace = false;
    SIZE paperDisplaySize{0, 0};
    const int64_t width = r.right - r.left;
    const int64_t height = r.bottom - r.top;
    // Without a lookup the selection is treated as an ordinary one and is only shifted or clamped.
    if (s_paperLookup != nullptr && width == Narrow(width) && height == Narrow(height))
    {
        SIZE size{Narrow(width), Narrow(height)};
        if (s_paperLookup->findBySize(&size) != IPaperSizeLookup::kNoPaper)
        {
            paperDisplaySize = size;
            // placeSelection expects a display size and turns it back itself, so the scanner size
            // is turned once here.
            rotateSize(&paperDisplaySize);
            RECT standard;
            placeSelection(&standard, &paperDisplaySize, selection, true);
            // Only an exact match counts: a paper moved by a single unit is treated as a free
            // selection.
            paperInPlace = EqualRect(&standard, selection) != FALSE;
        }
    }
    setSource(resolvedSource);
    if (paperInPlace)
    {
        RECT placed;
        // The same call as before, now with the new limits and centring, so the paper lands on the
        // new source's standard place.
        placeSelection(&placed, &paperDisplaySize, selection, true);
        r = Rect64{placed.left, placed.top, placed.right, placed.bottom};
    }
    else if (m_alignRight)
    {
        // Keeps the distance to the right edge: when the largest width goes from 10000 to 10200,
        // both edges move by 200. With left alignment the coordinates stay, and only the clamp
        // below can change them.
        const int64_t shift = static_cast<int64_t>(m_largest.cx) - oldWidth;
        r.left += shift;
        r.right += shift;
    }
    *selection = Clamp(r, m_largest, m_smallestSelection);
}
