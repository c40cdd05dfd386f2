/*
 * Computes the zoom, ruler ticks and scroll bars of the preview from plain sizes, and draws the
 * two rulers. ComputeZoom yields a displayed size, which ComputeRulerTicks relates to the native
 * size to find the tick spacing, while ScrollAvailable and ComputeScrollBar settle how much of the
 * image shows and where. Ticks, image size and scroll position meet again in RulerLayout, from
 * which DrawRulers paints. The calculations keep no state between calls: whatever must survive,
 * such as the old scroll bar, is passed in.
 */
#include "Rulers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "ScanSettings.h"

namespace
{
constexpr int kBand = 20;     // ruler band along the top and left edges
constexpr int kTickTop = 5;   // where a major tick starts inside its band
constexpr double kZoomGrid = 1.5;

// Takes 64 bits so that callers can add and multiply first and cut to int afterwards.
int Clamp(int64_t value, int low, int high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return int(value);
}

// Restores the DC and frees what the rulers selected into it, however the drawing ends.
class RulerTools
{
public:
    // The DC is saved before anything is selected, so the destructor gets back the caller's own
    // font, pen, text colour and background mode.
    explicit RulerTools(HDC dc) : m_dc(dc), m_saved(::SaveDC(dc))
    {
        LOGFONTA font{};
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
        font.lfHeight = 12;
        font.lfFaceName[0] = '\0';
        m_font = ::CreateFontIndirectA(&font);
        // Tenths of a degree: the left ruler's text is turned 90 degrees counterclockwise. In the
        // default graphics mode both angles have to agree.
        font.lfEscapement = 900;
        font.lfOrientation = 900;
        m_turned = ::CreateFontIndirectA(&font);
        m_pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        ::SelectObject(dc, m_pen);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, RGB(0, 0, 0));
    }
    ~RulerTools()
    {
        ::RestoreDC(m_dc, m_saved);
        // Comes after RestoreDC, because a GDI object must not be deleted while a DC still has it
        // selected.
        for (HGDIOBJ object : {HGDIOBJ(m_font), HGDIOBJ(m_turned), HGDIOBJ(m_pen)})
            if (object != nullptr)
                ::DeleteObject(object);
    }
    // A copy would restore the DC and delete the same objects a second time.
    RulerTools(const RulerTools&) = delete;
    RulerTools& operator=(const RulerTools&) = delete;

    HFONT font() const { return m_font; }
    HFONT turned() const { return m_turned; }

private:
    HDC m_dc;
    int m_saved;
    HFONT m_font = nullptr;
    HFONT m_turned = nullptr;
    HPEN m_pen = nullptr;
};

void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

void DrawTopRuler(HDC dc, const RulerLayout& layout, HFONT font)
{
    // Keeps the band's clip local; left in place, it would cut off the left ruler, which is drawn
    // next.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, kBand, 0, std::max<LONG>(layout.client.cx, kBand), kBand);
    ::SelectObject(dc, font);
    const int span = int(layout.tickDistance);
    char label[64];
    for (int i = 0; i < layout.tickCount; ++i)
    {
        // Multiplied afresh for each tick, so cutting to whole pixels never adds up along the
        // ruler.
        const int d = int(i * layout.tickDistance);
        FormatUnitValue(label, sizeof(label), i * layout.step, layout.unit);
        if (!layout.rightToLeft)
        {
            const int x = d - layout.scrollX + kBand;
            if (x > layout.client.cx)
                break; // the rest lies beyond the band
            // A tick left of the band is still drawn while its label, up to one span wide, may
            // reach into it; the clip cuts the rest.
            if (x + span < kBand)
                continue;
            Line(dc, x, kTickTop, x, kBand);
            RECT text{x + 1, 0, x + span, kBand};
            ::DrawTextA(dc, label, -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        else
        {
            // Counts back from the image's right edge: with an image of 510, d 100 and no
            // scrolling, x is 429. As x falls while i grows, the tests for stopping and skipping
            // change places compared with the other branch.
            const int x = layout.image.cx - d - layout.scrollX + kBand - 1;
            if (x < kBand - span)
                break;
            if (x - span > layout.client.cx)
                continue;
            Line(dc, x, kTickTop, x, kBand);
            RECT text{x - span, 0, x - 1, kBand};
            ::DrawTextA(dc, label, -1, &text, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    ::RestoreDC(dc, saved);
}

void DrawLeftRuler(HDC dc, const RulerLayout& layout, HFONT turned)
{
    for (int i = 0; i <= layout.tickCount; ++i)
    {
        const double y = i * layout.tickDistance + kBand - layout.scrollY;
        if (y > layout.client.cy)
            break;
        if (y >= kBand)
            Line(dc, kTickTop, int(y), kBand, int(y));
    }
    ::SelectObject(dc, turned);
    char label[64];
    // A label belongs to the gap before its tick, so labels start at 1 while ticks start at 0.
    for (int i = 1; i <= layout.tickCount; ++i)
    {
        if (i * layout.tickDistance - layout.scrollY - 1 < 0)
            continue;
        const int end = int(i * layout.tickDistance) - layout.scrollY + kBand - 1;
        // With a spacing of 100 and scrollY 50, tick 2 stands at y 170 and its label is clipped to
        // 71 through 169. The band's edge replaces the start when the previous tick has scrolled
        // out of view.
        const int begin = std::max(kBand, int((i - 1) * layout.tickDistance) - layout.scrollY + kBand + 1);
        if (begin > layout.client.cy)
            break;
        FormatUnitValue(label, sizeof(label), i * layout.step, layout.unit);
        // The turned text runs upwards from just above its tick, cut at the tick before.
        const RECT clip{0, begin, kBand, end};
        ::ExtTextOutA(dc, 0, end, ETO_CLIPPED, &clip, label, UINT(strnlen(label, sizeof(label))), nullptr);
    }
}
} // namespace

// Each list must stay ascending, since ChooseStep compares neighbouring steps.
std::map<uint32_t, RuleScaleDesc> MakeRuleScales()
{
    std::map<uint32_t, RuleScaleDesc> scales;
    scales[unitCm].steps = {0.5, 1, 2, 5, 10};
    scales[unitMm].steps = {5, 10, 20, 50, 100};
    scales[unitInch].steps = {0.25, 0.5, 1, 2, 4};
    scales[unitPixel].steps = {75, 150, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400};
    scales[unitPoint].steps = {18, 36, 72, 144, 288};
    scales[unitPica].steps = {1.5, 3, 6, 12, 24};
    return scales;
}

double FitRate(SIZE outer, SIZE native)
{
    const double w = double(outer.cx) - kBand, h = double(outer.cy) - kBand;
    if (native.cx <= 0 || native.cy <= 0 || w <= 0 || h <= 0)
        return 0.0;
    // The smaller ratio makes both sides fit. An outer size of 530 x 700 with a native size of
    // 10200 x 13200 gives 0.05 from the width and about 0.0515 from the height, so 0.05.
    return std::min(w / native.cx, h / native.cy);
}

ZoomResult ComputeZoom(SIZE fit, SIZE maxSize, double scale)
{
    ZoomResult result;
    const double w = double(fit.cx), h = double(fit.cy);
    if (w <= 0 || h <= 0)
        return result;
    // Each side is kept between the fit size and the largest size, then the smaller factor serves
    // both so the proportions hold. A fit of 400 x 600, a largest size of 1000 x 1200 and a scale
    // of 2.25 allow 900 and 1200, hence real 2.0, size 800 x 1200 and grid scale 2.25.
    const double tw = std::min(double(maxSize.cx), std::max(w, scale * w));
    const double th = std::min(double(maxSize.cy), std::max(h, scale * h));
    result.real = std::min(tw / w, th / h);
    result.size = SIZE{LONG(w * result.real + 0.5), LONG(h * result.real + 0.5)};
    double grid = 1.0;
    // A product of 1.5s is not exact in binary: a real scale a rounding step above a grid
    // point still belongs to it. The loop ends however large a hostile real is.
    while (grid < result.real - 1e-9 && grid < 1e300)
        grid *= kZoomGrid;
    result.scale = grid;
    return result;
}

double ChooseStep(double length, const RuleScaleDesc* desc)
{
    if (desc == nullptr || desc->steps.empty())
        return 0.0;
    const std::vector<double>& s = desc->steps;
    const double m = desc->minTicks;
    // For 21.6 cm and 10 ticks, step 2 still gives 10.8 ticks and step 5 gives 4.3, so 5 is
    // chosen. A short length such as 4 cm has only 8 ticks at 0.5; no pair matches and the first
    // step is used.
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] > 0 && s[i] > 0 && length / s[i - 1] >= m && length / s[i] <= m)
            return s[i];
    return s[0];
}

RulerTicks ComputeRulerTicks(int visibleHeight, SIZE native, SIZE image, uint32_t unit, uint32_t resolution,
                             const RuleScaleDesc* desc)
{
    RulerTicks ticks;
    if (image.cx <= 0 || image.cy <= 0 || native.cx <= 0 || native.cy <= 0 || visibleHeight <= 0)
        return ticks;
    // Turns the visible pixels into model units, so zooming in shortens the length and leads to
    // finer steps.
    const int visible = int(double(visibleHeight) * native.cy / image.cy + 0.5);
    const double length = FromModelLength(visible, unit, resolution);
    ticks.step = ChooseStep(length, desc);
    // The resolution is capped because a larger unsigned value would turn negative as an int.
    ticks.stepModel = ToModelLength(ticks.step, unit, int(std::min<uint32_t>(resolution, INT_MAX)));
    if (ticks.stepModel <= 0)
        return ticks;
    const LONG longerNative = std::max(native.cx, native.cy);
    const LONG longerImage = std::max(image.cx, image.cy);
    // Both rulers share this spacing, which relies on the image keeping the native proportions.
    // One inch is 1200 units: on a 13200 side shown as 660 pixels that makes 60 pixels per tick
    // and 11 ticks.
    ticks.distance = float(longerImage) * float(ticks.stepModel) / float(longerNative);
    ticks.count = int(double(longerNative) / ticks.stepModel + 0.5);
    return ticks;
}

ScrollBarState ComputeScrollBar(int image, int available, int oldMax, int oldPage, int oldPos)
{
    ScrollBarState bar;
    // An image that fits gets an all-zero bar; passed back later as the old bar, its zero maximum
    // makes the view start centred.
    if (available >= image)
        return bar;
    bar.max = image + 2;
    bar.page = std::max(available, 0);
    bar.range = bar.max - bar.page + 1;
    int64_t pos;
    if (oldMax < 1)
        pos = (int64_t(bar.max) - bar.page + 1) / 2;
    else
        pos = (int64_t(oldPage) + 2 * int64_t(oldPos)) * bar.max / (2 * int64_t(oldMax)) - bar.page / 2;
    // An image of 1000 in 400 pixels first gets max 1002, range 603 and pos 301. Grown to 2000,
    // the old centre 501 of 1002 becomes 1001 of 2002, and less half a page that is 801.
    bar.pos = Clamp(pos, 0, bar.range);
    return bar;
}

SIZE ScrollAvailable(SIZE outer, SIZE image, int barThickness)
{
    SIZE room{outer.cx - kBand, outer.cy - kBand};
    // The height is tested first, and the width test then sees the room already narrowed. With
    // room 500 x 400, an image of 490 x 500 and bars of 17, the vertical bar leaves 483, so the
    // horizontal one is needed too.
    if (image.cy > room.cy)
        room.cx -= barThickness;
    if (image.cx > room.cx)
        room.cy -= barThickness;
    return room;
}

int ScrollPosition(int code, int pos, int thumb, int minPos, int maxPos, int range)
{
    int64_t next = pos;
    switch (code)
    {
    case SB_LINEUP: next -= 5; break;
    case SB_LINEDOWN: next += 5; break;
    case SB_PAGEUP: next -= 50; break;
    case SB_PAGEDOWN: next += 50; break;
    case SB_THUMBTRACK: next = thumb; break;
    case SB_TOP: next = minPos; break;
    case SB_BOTTOM: next = maxPos; break;
    default: break;
    }
    // SB_BOTTOM may ask for a maximum beyond the last position, and is cut to range here. Codes
    // without a case keep pos, though it is still clamped.
    return Clamp(next, minPos, std::max(minPos, range));
}

void DrawRulers(HDC dc, const RulerLayout& layout)
{
    // Written as a negation so that a NaN distance is refused as well.
    if (dc == nullptr || layout.tickCount <= 0 || !(layout.tickDistance > 0))
        return;
    RulerTools tools(dc);
    DrawTopRuler(dc, layout, tools.font());
    DrawLeftRuler(dc, layout, tools.turned());
}
