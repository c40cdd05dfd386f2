#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

// The geometry of the preview's zoom, rulers and scroll bars as plain functions of the
// panel's sizes, so each rule can be checked without a window. Lengths of the model are in
// 1/1200 inch; every function that divides by a size answers with its "nothing" result when
// that size is zero or below instead of dividing.

// The ruler steps of one display unit: the first step whose tick count falls to the minimum.
struct RuleScaleDesc
{
    uint32_t minTicks = 10;
    std::vector<double> steps; // display units, ascending
};

// One description for each of the six display units, keyed by the unit.
std::map<uint32_t, RuleScaleDesc> MakeRuleScales();

// Pixels per 1/1200 inch at which `native` fits into a window of `outer` size beside the
// 20-pixel ruler bands; 0 when either size leaves nothing to fit.
double FitRate(SIZE outer, SIZE native);

struct ZoomResult
{
    SIZE size{0, 0};    // displayed size
    double real = 1.0;  // the scale the caps allow
    double scale = 1.0; // the same on the 1.5 grid (the smallest power not below real)
};
// The displayed size for `scale` between the fit size and the largest size.
ZoomResult ComputeZoom(SIZE fit, SIZE maxSize, double scale);

// The ruler step (display units) for a visible length in display units: the first step from
// the second on with length / previous >= minTicks and length / step <= minTicks, else the
// first step; 0 without a description.
double ChooseStep(double length, const RuleScaleDesc* desc);

struct RulerTicks
{
    double step = 0.0;     // display units
    int stepModel = 0;     // 1/1200 inch
    double distance = 0.0; // pixels between major ticks
    int count = 0;         // major ticks along the longer side
};
// The step and tick spacing for a panel whose visible height is `visibleHeight` pixels.
// A zero image, native size or step gives no ticks (count 0).
RulerTicks ComputeRulerTicks(int visibleHeight, SIZE native, SIZE image, uint32_t unit, uint32_t resolution,
                             const RuleScaleDesc* desc);

// One scroll bar as the panel sets it.
struct ScrollBarState
{
    int max = 0;   // nMax
    int page = 0;  // nPage
    int pos = 0;   // nPos
    int range = 0; // largest position
};
// The bar for an image of `image` pixels in `available` pixels, keeping the view's centre at
// the same relative place as under the old bar. Signed and clamped, so a view near the start
// stays at the start when the image shrinks.
ScrollBarState ComputeScrollBar(int image, int available, int oldMax, int oldPage, int oldPos);

// The room the two bars leave: (outer - 20) per side, each side less a bar's thickness when
// the image overflows the other way.
SIZE ScrollAvailable(SIZE outer, SIZE image, int barThickness);

// The position a scroll code leads to, clamped to minPos .. range; `thumb` is the message's
// thumb position.
int ScrollPosition(int code, int pos, int thumb, int minPos, int maxPos, int range);

// What the two rulers draw.
struct RulerLayout
{
    SIZE client{0, 0};
    SIZE image{0, 0};
    int scrollX = 0;
    int scrollY = 0;
    int tickCount = 0;
    double tickDistance = 0.0;
    double step = 0.0;
    uint32_t unit = 0;
    bool rightToLeft = false; // the top ruler counts from the image's right edge
};
// The top and left rulers into the 20-pixel bands; nothing without ticks.
void DrawRulers(HDC dc, const RulerLayout& layout);
