/*
 * Paints the bar in one pass of OnPaint: the track skin over the whole client, the fill skin up to
 * the position, then the percentage in colours that change at the fill's edge. The text comes from
 * m_format, which starts as the default and is replaced only by a format SetTextFormat has
 * checked, so the 40-byte buffers of the paint can rely on it. ComputeLayout does the geometry
 * from plain numbers, without asking the window, and OnPaint feeds it the range, the position and
 * the measured text.
 */
#include "CustomProgress.h"

#include "CheckedFormat.h"
#include "Logger.h"
#include "SkinColors.h"

#include "Gdi.h"

#include <cstring>

namespace {

constexpr int kProgressBorder = 2;
constexpr size_t kTextSize = 40; // a shown text holds at most 39 characters

} // namespace

CCustomProgress::CCustomProgress(UINT fillBitmap, UINT trackBitmap)
    : m_fillBitmap(fillBitmap), m_trackBitmap(trackBitmap)
{
    lstrcpynA(m_format, kDefaultFormat, sizeof(m_format));
}

// A refused or null format leaves the one in force, be it the default or one accepted earlier.
void CCustomProgress::SetTextFormat(const char* format)
{
    if (format == nullptr)
        return;
    // Cut to the size of m_format before the check, so that the text checked is exactly the text
    // stored.
    char candidate[sizeof(m_format)];
    lstrcpynA(candidate, format, sizeof(candidate));
    // Checked with the widest value it will show: a text that takes no single integer,
    // or grows beyond what the bar shows, would show garbage or a cut number.
    const FormatArg hundred(100);
    // Longer than a shown text, so that strlen can find one that is too long: "%40d" makes 40
    // characters, one over the limit.
    char expanded[kMaxFormatField + sizeof(candidate) + 8];
    if (!IsFormatCompatible(candidate, &hundred, 1) ||
        !FormatChecked(expanded, sizeof(expanded), candidate, 100) || strlen(expanded) >= kTextSize) {
        UILog()->Print("CCustomProgress::SetTextFormat: format \"%s\" refused, \"%s\" kept", candidate, m_format);
        return;
    }
    lstrcpynA(m_format, candidate, sizeof(m_format));
}

int CCustomProgress::GetPercent() const
{
    PBRANGE range = {};
    GetRange(&range);
    // Widened before the subtraction: a range from -2000000000 to 2000000000 spans more than an
    // int holds.
    const long long span = static_cast<long long>(range.iHigh) - range.iLow;
    if (span == 0)
        return 0;
    // Multiplied before it is divided, or the fraction would be lost: position 2 in 0 to 3 gives
    // 200 / 3 = 66. A reversed range works too, as both signs cancel: from 100 down to 0, position
    // 75 gives -2500 / -100 = 25.
    long long percent = (static_cast<long long>(GetPos()) - range.iLow) * 100 / span;
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    return static_cast<int>(percent);
}

void CCustomProgress::GetPercentText(char* text, size_t size) const
{
    FormatChecked(text, size, m_format, GetPercent());
}

CCustomProgress::Layout CCustomProgress::ComputeLayout(const RECT& client, SIZE textSize, int low, int high,
                                                       int pos)
{
    Layout layout = {};
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // Centred with halves rounded up: a text 25 wide in a client 100 wide starts at 38. A text
    // wider than the client gets a negative offset and overhangs both ends.
    layout.text.left = client.left + static_cast<int>((width - textSize.cx) * 0.5 + 0.5);
    layout.text.top = client.top + static_cast<int>((height - textSize.cy) * 0.5 + 0.5);
    layout.text.right = layout.text.left + textSize.cx;
    layout.text.bottom = layout.text.top + textSize.cy;

    RECT inner = client;
    ::InflateRect(&inner, -kProgressBorder, -kProgressBorder);
    layout.fill = inner;
    const long long span = static_cast<long long>(high) - low;
    long long filled = 0;
    // In a client 104 wide the inside is 100, so position 50 in 0 to 200 fills 25 pixels and the
    // fill ends at 27.
    if (span != 0)
        filled = (static_cast<long long>(pos) - low) * (inner.right - inner.left) / span;
    if (filled < 0)
        filled = 0;
    // A client under 4 pixels wide has a negative inside; this clamp then puts the fill's right
    // edge before its left, which OnPaint takes as nothing to fill.
    if (filled > inner.right - inner.left)
        filled = inner.right - inner.left;
    layout.fill.right = inner.left + static_cast<int>(filled);
    return layout;
}

LRESULT CCustomProgress::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    CRect client;
    GetClientRect(&client);
    CPaintDC dc(m_hWnd);

    char text[kTextSize];
    GetPercentText(text, sizeof(text));
    // The text's place is measured for 100 percent, not for the current value, so it stays put
    // when the number gains a digit.
    char widest[kTextSize];
    FormatChecked(widest, sizeof(widest), m_format, 100);

    DrawSkinFrame(dc, m_trackBitmap, client, kProgressBorder, 0, 1);

    const int saved = dc.SaveDC();
    // Measured in the font it is drawn with.
    dc.SelectFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    dc.SetBkMode(TRANSPARENT);
    CRect measured(0, 0, 0, 0);
    dc.DrawText(widest, -1, &measured, DT_CALCRECT | DT_INTERNAL | DT_SINGLELINE);
    PBRANGE range = {};
    GetRange(&range);
    const Layout layout = ComputeLayout(client, {measured.Width(), measured.Height()}, range.iLow, range.iHigh, GetPos());

    if (layout.fill.right > layout.fill.left)
        DrawSkinFrame(dc, m_fillBitmap, layout.fill, kProgressBorder, 0, 1);

    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_INTERNAL;
    RECT textRect = layout.text;
    const bool filled = layout.fill.right > layout.fill.left;
    // For a text from 40 to 60, a fill ending at 40 leaves it all black, one ending at 60 makes it
    // all white, and one ending at 50 needs both colours.
    if (!filled || layout.fill.right <= textRect.left) {
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(text, -1, &textRect, format);
    } else if (layout.fill.right >= textRect.right) {
        dc.SetTextColor(RGB(255, 255, 255));
        dc.DrawText(text, -1, &textRect, format);
    } else {
        // The same text twice in the same place: black, then white up to the fill's edge.
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(text, -1, &textRect, format);
        // A nested save, so that the clip to the fill ends with the white text.
        const int inner = dc.SaveDC();
        dc.IntersectClipRect(textRect.left, textRect.top, layout.fill.right, textRect.bottom);
        dc.SetTextColor(RGB(255, 255, 255));
        dc.DrawText(text, -1, &textRect, format);
        dc.RestoreDC(inner);
    }
    dc.RestoreDC(saved);
    return 0;
}
