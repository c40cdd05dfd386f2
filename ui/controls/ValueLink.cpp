/*
 * Keeps an edit box, an up-down and an optional trackbar showing the same integer. The Sync
 * functions take the value from the caller, else from the edit's text if asked, else from a
 * control's position. A value of the first two kinds goes through Place, which clamps it and moves
 * the controls; the result is then written back as text unless the flags forbid it. Init has to
 * come first, since with the default bounds of 0 and 0 every placed value would become 0.
 */
#include "ValueLink.h"

#include "ModuleGlobals.h"
#include "ScanSettings.h"

#include <commctrl.h>
#include <imm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kTextSize = 256; // texts of at most 255 characters
constexpr int kLengthLimit = 32767; // the up-down's positions are 16-bit

bool IsWindowHandle(HWND hWnd)
{
    return hWnd != nullptr && ::IsWindow(hWnd);
}

// Without a window the text is empty, so the callers find no number in it and fall back to
// ReadPosition.
void ReadText(HWND edit, char (&text)[kTextSize])
{
    text[0] = '\0';
    if (IsWindowHandle(edit))
        ::GetWindowTextA(edit, text, kTextSize);
    text[kTextSize - 1] = '\0';
}

} // namespace

// Fields are stored first because SendSpinSetup reads them. No position or text is set here; the
// first Sync call does that.
void CValueLink::Init(HWND edit, int min, int max, UINT textLimit, HWND spin, int step)
{
    m_min = min;
    m_max = max;
    m_edit = edit;
    m_step = step;
    if (IsWindowHandle(m_edit)) {
        ::SendMessageA(m_edit, EM_LIMITTEXT, textLimit, 0);
        // The values are digits; an input-method window would only get in the way.
        ::ImmAssociateContext(m_edit, nullptr);
    }
    m_spin = spin;
    SendSpinSetup();
}

void CValueLink::InitWithTrackbar(HWND edit, int min, int max, UINT textLimit, HWND spin, HWND trackbar, int step)
{
    Init(edit, min, max, textLimit, spin, step);
    m_trackbar = trackbar;
    SendTrackbarSetup();
}

// The edit's text is not rewritten here, even when its value now lies outside the bounds.
void CValueLink::SetRange(int min, int max, UINT textLimit, int step)
{
    if (min != kNoValue)
        m_min = min;
    if (max != kNoValue)
        m_max = max;
    if (step != kNoValue)
        m_step = step;
    if (textLimit != static_cast<UINT>(kNoValue) && IsWindowHandle(m_edit))
        ::SendMessageA(m_edit, EM_LIMITTEXT, textLimit, 0);
    SendSpinSetup();
    SendTrackbarSetup();
}

// UDM_SETRANGE takes the maximum in the low word and the minimum in the high one, the reverse of
// TBM_SETRANGE below.
void CValueLink::SendSpinSetup() const
{
    if (!IsWindowHandle(m_spin))
        return;
    ::SendMessageA(m_spin, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(m_max), static_cast<WORD>(m_min)));
    // One step per tick at first, ten after an arrow is held for a second: step 5 gives 5, then
    // 50.
    UDACCEL accels[2] = {{0, static_cast<UINT>(m_step)}, {1, static_cast<UINT>(m_step) * 10u}};
    ::SendMessageA(m_spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accels));
}

void CValueLink::SendTrackbarSetup() const
{
    if (!IsWindowHandle(m_trackbar))
        return;
    ::SendMessageA(m_trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(static_cast<WORD>(m_min), static_cast<WORD>(m_max)));
    ::SendMessageA(m_trackbar, TBM_SETPAGESIZE, 0, static_cast<LPARAM>(m_step) * 10);
    ::SendMessageA(m_trackbar, TBM_SETLINESIZE, 0, m_step);
}

// The cast to short restores the sign of a 16-bit position: 0xFFFB reads as -5.
int CValueLink::ReadPosition(UINT flags) const
{
    if ((flags & syncReadTrackbar) && IsWindowHandle(m_trackbar))
        return static_cast<short>(LOWORD(::SendMessageA(m_trackbar, TBM_GETPOS, 0, 0)));
    if (IsWindowHandle(m_spin))
        return static_cast<short>(LOWORD(::SendMessageA(m_spin, UDM_GETPOS, 0, 0)));
    return m_min;
}

// The lower bound is applied last, so it wins if the bounds are crossed. Callers must show the
// returned value, not the one passed in.
int CValueLink::Place(UINT flags, int value) const
{
    if (value > m_max)
        value = m_max;
    if (value < m_min)
        value = m_min;
    if (IsWindowHandle(m_spin)) {
        const LPARAM pos = MAKELPARAM(static_cast<WORD>(value), 0);
        // A posted move waits in the message queue, so ReadPosition still finds the old position
        // right after this call.
        if (flags & syncPostSpin)
            ::PostMessageA(m_spin, UDM_SETPOS, 0, pos);
        else
            ::SendMessageA(m_spin, UDM_SETPOS, 0, pos);
    }
    if (IsWindowHandle(m_trackbar)) {
        if (flags & syncPostTrackbar)
            ::PostMessageA(m_trackbar, TBM_SETPOS, TRUE, value);
        else
            ::SendMessageA(m_trackbar, TBM_SETPOS, TRUE, value);
    }
    return value;
}

// A NaN would pass both comparisons and reach the cast, which is why ReadDecimal refuses it.
// Fractions are cut toward zero: 12.9 becomes 12.
int CValueLink::ClampToRange(double number) const
{
    if (number >= static_cast<double>(m_max))
        return m_max;
    if (number <= static_cast<double>(m_min))
        return m_min;
    return static_cast<int>(number);
}

bool CValueLink::ReadDecimal(double& number) const
{
    char text[kTextSize];
    ReadText(m_edit, text);
    char plain[kTextSize];
    DecimalFromLocale(plain, text, sizeof(plain));
    char* end = nullptr;
    number = std::strtod(plain, &end);
    // "nan" is a number to strtod, not to the user.
    return end != plain && !std::isnan(number);
}

// A single-line edit sends its parent EN_CHANGE for this, so a handler that calls a Sync function
// on that notification must guard against re-entry or pass syncKeepText.
void CValueLink::SetText(const char* text) const
{
    if (IsWindowHandle(m_edit))
        ::SetWindowTextA(m_edit, text);
}

int CValueLink::SyncValue(UINT flags, int value)
{
    bool given = value != kNoValue;
    if (!given && (flags & syncReadText)) {
        char text[kTextSize];
        ReadText(m_edit, text);
        char* end = nullptr;
        // strtoll saturates, so digits beyond any integer clamp instead of wrapping.
        const long long number = std::strtoll(text, &end, 10);
        // No digits, as in an empty box, leaves the value to ReadPosition.
        if (end != text) {
            value = ClampToRange(static_cast<double>(number));
            given = true;
        }
    }
    // A position read back is only reported and shown; neither control is moved.
    value = given ? Place(flags, value) : ReadPosition(flags);
    if (!(flags & syncKeepText)) {
        char text[16];
        snprintf(text, sizeof(text), "%d", value);
        SetText(text);
    }
    return value;
}

// Bounds and positions are in 1/1200 inch whatever the unit: with a maximum of 2400, a typed 3
// inches becomes 3600 and is placed as 2400.
int CValueLink::SyncLength(UINT unit, int dpi, UINT flags, int value)
{
    bool given = value != kNoValue;
    if (!given && (flags & syncReadText)) {
        double number = 0.0;
        if (ReadDecimal(number)) {
            // ToModelLength saturates at the integer limits; the up-down stops at 32767.
            value = ToModelLength(number, unit, dpi);
            // Matters where m_max is above the limit: cut to a WORD in Place, 32768 would come
            // back as -32768.
            if (value > kLengthLimit)
                value = kLengthLimit;
            given = true;
        }
    }
    value = given ? Place(flags, value) : ReadPosition(flags);
    if (!(flags & syncKeepText)) {
        char text[kTextSize] = {};
        FormatUnitValue(text, sizeof(text), FromModelLength(value, unit, static_cast<uint32_t>(dpi)), unit);
        SetText(text);
    }
    return value;
}

int CValueLink::SyncHundredths(UINT flags, int value)
{
    bool given = value != kNoValue;
    if (!given && (flags & syncReadText)) {
        double number = 0.0;
        if (ReadDecimal(number)) {
            // The added half makes the cut round: 0.29 * 100 is slightly under 29 in a double and
            // would otherwise give 28.
            value = ClampToRange(number * 100.0 + 0.5);
            given = true;
        }
    }
    value = given ? Place(flags, value) : ReadPosition(flags);
    if (!(flags & syncKeepText)) {
        // A negative value keeps its sign in front: -0.05, not 0.-5.
        const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
        char text[32];
        snprintf(text, sizeof(text), "%s%lld.%02lld", value < 0 ? "-" : "", magnitude / 100, magnitude % 100);
        char shown[32];
        DecimalToLocale(shown, text, sizeof(shown));
        SetText(shown);
    }
    return value;
}

// The Sync functions still read and move controls that are disabled or hidden.
void CValueLink::Enable(BOOL enable)
{
    if (IsWindowHandle(m_edit))
        ::EnableWindow(m_edit, enable);
    if (IsWindowHandle(m_spin))
        ::EnableWindow(m_spin, enable);
    if (IsWindowHandle(m_trackbar))
        ::EnableWindow(m_trackbar, enable);
}

void CValueLink::Show(bool show)
{
    const int command = show ? SW_SHOW : SW_HIDE;
    for (HWND hWnd : {m_edit, m_spin, m_trackbar})
        if (IsWindowHandle(hWnd))
            ::ShowWindow(hWnd, command);
}
