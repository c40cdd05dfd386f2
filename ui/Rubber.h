#pragma once

#include <windows.h>

#include <cstdint>

class CPreview;

// What the rubber's conversions read from its panel: the largest area (1/1200 inch,
// display orientation), the displayed size, the scroll position and the layout.
struct RubberView
{
    SIZE native{0, 0};
    SIZE image{0, 0};
    int scrollX = 0;
    int scrollY = 0;
    bool mirrored = false;

    // A view with a zero size converts nothing: the rubber is neither drawn nor dragged.
    bool usable() const { return native.cx > 0 && native.cy > 0 && image.cx > 0 && image.cy > 0; }
};

// The dotted selection rectangle of the preview. It keeps the selection in 1/1200 inch in
// display orientation, converts it to the panel's pixels through the panel's sizes and
// scroll position, finds by a 3-pixel hit test what a drag would do, and draws with an
// inverting pen so that the same outline drawn again removes it.
class CRubber
{
public:
    enum Mode : int
    {
        kNone = -1,
        kRight = 0,
        kLeft = 1,
        kTop = 2,
        kBottom = 3,
        kMove = 4,
        kLeftTop = 6,
        kRightBottom = 7,
        kRightTop = 8,
        kLeftBottom = 9,
    };

    explicit CRubber(CPreview* owner);
    ~CRubber();
    CRubber(const CRubber&) = delete;
    CRubber& operator=(const CRubber&) = delete;

    void setDocRect(const RECT* rect);
    void setBounds(const RECT* rect);
    void setMirrored(bool mirrored) { m_mirrored = mirrored; }

    // The start of a drag: the point in document units and the pressing cursor of the mode.
    void onMouseDown(POINT client);
    void onMouseUp(POINT client);
    // Hover: the hit test and its cursor. Drag: docRect moved or resized; true when it was
    // (a drag in no mode, or over an unusable view, changes nothing).
    bool onMouseMove(POINT client, bool leftDown);
    // The outline into `dc`, clipped to the bounds; with erasePrevious the outline on the
    // screen is removed first (nothing happens when it would be drawn at the same place).
    // `scroll` is not read: the owner's scroll position is the one the conversions use.
    void draw(HDC dc, const POINT* scroll, bool erasePrevious);
    // The outline is no longer on the screen (its background was painted over).
    void forget() { m_drawn = false; }

    POINT documentToClient(POINT point) const;
    RECT documentRectToClient(const RECT& rect) const;
    POINT documentFromClient(POINT point) const;

    // The conversions and rules on their own.
    static POINT DocumentToClient(const RubberView& view, POINT point);
    static RECT DocumentRectToClient(const RubberView& view, const RECT& rect);
    static POINT DocumentFromClient(const RubberView& view, POINT point);
    // The drag mode at `point` for the outline `r`, and the cursor it shows (null for none).
    static int HitTest(const RECT& r, POINT point, bool mirrored, const char** cursor);
    // The pressing cursor of a mode; null for a mode without one.
    static const char* PressCursor(int mode);
    // `rect` dragged in `mode` to `point` from `last` within the smallest and largest sizes;
    // false for a mode that drags nothing.
    static bool Drag(RECT* rect, int mode, POINT point, POINT last, SIZE minSize, SIZE maxSize);

    const RECT& docRect() const { return m_docRect; }
    const RECT& drawnRect() const { return m_drawnRect; }
    const RECT& bounds() const { return m_bounds; }
    bool drawn() const { return m_drawn; }
    int mode() const { return m_mode; }

private:
    RubberView view() const;

    RECT m_drawnRect{0, 0, 0, 0};
    RECT m_docRect{0, 0, 0, 0};
    bool m_mirrored = false;
    POINT m_lastPoint{-1, -1};
    int m_mode = kNone;
    HPEN m_pen = nullptr;
    bool m_drawn = false;
    RECT m_bounds{0, 0, 0, 0};
    CPreview* m_owner;
};
