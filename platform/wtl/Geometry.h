/*
 * Value types that add construction, comparison and arithmetic to the plain Windows records.
 * Constructors taking a POINT, SIZE or RECT are implicit, so API results flow straight into these
 * types, and CRect converts back to a RECT pointer for API calls. The point operators + and -
 * return new values, while the compound operators and the rectangle edits change the object in
 * place. Edges may be reversed by any of these edits: nothing reorders them until NormalizeRect is
 * called.
 */
#pragma once
// CPoint, CSize and CRect: the Windows POINT, SIZE and RECT with the small
// arithmetic that painting and layout code needs. They add no data, so an
// array of them is an array of the Windows records.

#include <windows.h>

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int width, int height) : SIZE{width, height} {}
    CSize(SIZE size) : SIZE(size) {}

    bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(const SIZE& other) const { return !(*this == other); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(POINT point) : POINT(point) {}
    // The point that mouse messages pack into lParam: signed 16-bit x and y.
    explicit CPoint(LPARAM lParam)
        : POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}
    {
    }

    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    bool operator!=(const POINT& other) const { return !(*this == other); }
    CPoint operator+(const POINT& other) const { return CPoint(x + other.x, y + other.y); }
    CPoint operator-(const POINT& other) const { return CPoint(x - other.x, y - other.y); }
    // Offset takes its amounts by value, so adding a point to itself doubles both coordinates.
    CPoint& operator+=(const POINT& other)
    {
        Offset(other.x, other.y);
        return *this;
    }
    CPoint& operator-=(const POINT& other)
    {
        Offset(-other.x, -other.y);
        return *this;
    }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // Right and bottom are one past the last pixel: point (10, 20) with size 30 x 40 gives {10,
    // 20, 40, 60}.
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    // Negative when the edges are reversed, and so is Height.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The division truncates toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // Empty means no area, wherever the rectangle lies; IsRectNull asks for four zeros. {5, 5, 5,
    // 5} is empty but not null.
    bool IsRectEmpty() const { return ::IsRectEmpty(this) != FALSE; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The left and top edges count as inside, the right and bottom edges as outside. A rectangle
    // with reversed edges contains no point.
    bool PtInRect(POINT point) const { return ::PtInRect(this, point) != FALSE; }

    void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() { ::SetRectEmpty(this); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT offset) { OffsetRect(offset.x, offset.y); }
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    // Each side moves outward by its own amount: {10, 10, 20, 20} with 1, 2, 3, 4 becomes {9, 8,
    // 23, 24}.
    void InflateRect(int l, int t, int r, int b)
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Nothing stops the edges from crossing: {0, 0, 10, 10} deflated by 6 on each side becomes {6,
    // 6, 4, 4}.
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    // The result is empty (and false) when the two do not overlap.
    bool IntersectRect(const RECT& a, const RECT& b) { return ::IntersectRect(this, &a, &b) != FALSE; }
    // An empty input is ignored, so the result is then the other rectangle; false means that both
    // were empty.
    bool UnionRect(const RECT& a, const RECT& b) { return ::UnionRect(this, &a, &b) != FALSE; }
    // Swaps the edges that are reversed, so that left <= right and top <= bottom.
    void NormalizeRect()
    {
        if (left > right) {
            LONG swap = left;
            left = right;
            right = swap;
        }
        if (top > bottom) {
            LONG swap = top;
            top = bottom;
            bottom = swap;
        }
    }
    void MoveToX(int x)
    {
        // The right edge moves first because the distance is taken from the old left. With edges
        // 10 and 30, moving to 50 gives 70, then 50, and the width stays 20.
        right += x - left;
        left = x;
    }
    void MoveToY(int y)
    {
        bottom += y - top;
        top = y;
    }
    void MoveToXY(int x, int y)
    {
        MoveToX(x);
        MoveToY(y);
    }

    bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != FALSE; }
    bool operator!=(const RECT& other) const { return !(*this == other); }
    CRect& operator+=(POINT offset)
    {
        OffsetRect(offset);
        return *this;
    }
    CRect& operator-=(POINT offset)
    {
        OffsetRect(-offset.x, -offset.y);
        return *this;
    }
};
