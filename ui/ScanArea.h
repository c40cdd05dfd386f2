#pragma once

#include <windows.h>

#include <cstdint>

// The geometry of the scan area, a member of the settings model. The selection
// is stored in the scanner's orientation (as the device scans the page) while the user sees
// the image rotated and mirrored; CScanArea knows the rotation, the flip flags, the limits of
// the current document source and the device's placement rules, converts points and
// rectangles between the two orientations, clamps a selection to the limits and places a
// selection of a given size. All lengths are in 1/1200 inch.
//
// The flip flags: verticalFlip mirrors the columns (x, left to right), horizontalFlip the
// rows (y, top to bottom).

// The paper query that changeSource needs (CPaperMngr::findBySize). The paper
// manager registers itself with CScanArea::setPaperLookup when it is created and withdraws
// (null) when it is destroyed; while none is registered no selection counts as a paper.
class IPaperSizeLookup
{
public:
    // The id of the first enabled paper of exactly this size (scanner orientation), else
    // kNoPaper.
    virtual uint32_t findBySize(const SIZE* size) = 0;

    static constexpr uint32_t kNoPaper = 100;

protected:
    ~IPaperSizeLookup() = default;
};

class CScanArea
{
public:
    CScanArea() = default;

    // Reads ptRightAligned when the host's callback is set (alignRight unchanged without an
    // answer), stores the flags and the rotation, then setSource.
    void update(uint8_t verticalFlip, uint8_t horizontalFlip, uint32_t rotate, uint32_t resolvedSource);
    // Takes the limits of a resolved source (2 flatbed, anything else the feeder) from the
    // host; centred = (source is not 2).
    void setSource(uint32_t resolvedSource);
    // The flags and rotation alone, as the model copies them after a flip or rotation.
    void setTransform(uint8_t verticalFlip, uint8_t horizontalFlip, uint32_t rotate);

    // The stored sizes; width and height exchanged when displayOriented and rotate is 1 or 3.
    SIZE getMaxSize(bool displayOriented) const;
    SIZE getMinSelectionSize(bool displayOriented) const;
    SIZE getMinSourceSize(bool displayOriented) const;
    // Exchanges width and height in place when rotate is 1 or 3.
    void rotateSize(SIZE* size) const;

    void pointToDisplay(POINT* point) const;
    void pointToScanner(POINT* point) const;
    // Both corners are converted as points (the exclusive right and bottom edges too), then
    // the rectangle is put in order.
    void rectToDisplay(RECT* rect) const;
    void rectToScanner(RECT* rect) const;

    // Brings a selection (scanner orientation) to at least the smallest selection, at most the
    // largest area, and inside it. Computed in 64 bits, so stored values of any size are safe;
    // afterwards 0 <= left <= right <= W and 0 <= top <= bottom <= H.
    void clampSelection(RECT* rect) const;
    // rectToScanner, then clampSelection, into out.
    void selectionFromDisplay(RECT* out, const RECT* displayRect) const;
    // A selection of displaySize (display orientation): at the device's standard place, or
    // keeping the current selection's top and its left (right when right-aligned) edge; then
    // clamped. `current` may be `out`. Edges are computed and clamped in 64 bits.
    void placeSelection(RECT* out, const SIZE* displaySize, const RECT* current, bool standardPlace) const;
    // Moves to another resolved source and carries the selection (scanner orientation) along:
    // a paper at its standard place is placed anew, otherwise a right-aligned device keeps the
    // right margin; then clamped (in 64 bits: the selection may never have been clamped).
    void changeSource(uint32_t resolvedSource, RECT* selection);

    // The area limits of a resolved source from the host (ptAreaLimits, at least four
    // entries): smallestSelection = the flatbed's smallest; largest and smallestSource the
    // flatbed's for source 2, the feeder's for any other. With fewer entries, or no host,
    // the outputs stay unchanged and the result is false. A negative length counts as 0.
    // This is the query of CScanMngr::getAreaLimits; the scan-data manager
    // forwards to it. smallestSource may be null.
    static bool getAreaLimits(uint32_t resolvedSource, SIZE* smallestSelection, SIZE* largest,
                              SIZE* smallestSource);

    // The paper manager's query (null: none); the caller keeps the object alive while
    // registered.
    static void setPaperLookup(IPaperSizeLookup* lookup);
    static IPaperSizeLookup* paperLookup();

    uint8_t verticalFlip() const { return m_verticalFlip; }
    uint8_t horizontalFlip() const { return m_horizontalFlip; }
    uint32_t rotate() const { return m_rotate; }
    bool centred() const { return m_centred != 0; }
    bool alignRight() const { return m_alignRight != 0; }

private:
    bool sidesExchanged() const { return m_rotate == 1 || m_rotate == 3; }

    uint8_t m_verticalFlip = 0;
    uint8_t m_horizontalFlip = 0;
    uint32_t m_rotate = 0;
    uint8_t m_centred = 0;
    uint8_t m_alignRight = 0;
    SIZE m_largest{0, 0};
    SIZE m_smallestSelection{0, 0};
    SIZE m_smallestSource{0, 0};

    static IPaperSizeLookup* s_paperLookup;
};
