#pragma once
// A progress bar painted from two nine-slice skin bitmaps, a track and a fill,
// with its percentage centred on it: black over the track, white over the fill.

#include "MessageMap.h"
#include "WindowImpl.h"
#include "Controls.h"

class CCustomProgress : public CWindowImpl<CCustomProgress, CProgressBarCtrl> {
public:
    static constexpr const char* kDefaultFormat = "%d%%";

    CCustomProgress(UINT fillBitmap = 313, UINT trackBitmap = 314);

    // The percentage format, usually from the language data: at most 31 characters,
    // taking one integer and expanding to at most 39 characters. Any other text is
    // refused with a log line and the default "%d%%" stays.
    void SetTextFormat(const char* format);
    const char* GetTextFormat() const { return m_format; }

    // The text shown at the current position, into a buffer of `size` bytes.
    void GetPercentText(char* text, size_t size) const;
    // (pos - low) x 100 / (high - low), in 0 to 100; 0 for an empty range.
    int GetPercent() const;

    BEGIN_MSG_MAP_EX(CCustomProgress)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_NCPAINT, OnNcPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        DEFAULT_REFLECTION_HANDLER()
    END_MSG_MAP()

    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }

    // Where the text and the fill go in a client rectangle, for a range and position.
    struct Layout {
        RECT text;
        RECT fill; // empty when nothing is filled
    };
    static Layout ComputeLayout(const RECT& client, SIZE textSize, int low, int high, int pos);

private:
    UINT m_fillBitmap;
    UINT m_trackBitmap;
    char m_format[32];
};
