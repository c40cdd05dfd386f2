/*
 * Initializes, copies and compares the settings record, and converts lengths between 1/1200 inch
 * and the display units. Copying and comparing go field by field, with small templates that bound
 * the texts, so a new field must be added to both operators, and to the constructor when its
 * default is not zero. FromModelLength gives a display value that FormatUnitValue can turn into
 * text, and ToModelLength leads back; both conversions take their factor from UnitsPerInch.
 */
#include "ScanSettings.h"

#include <windows.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ModuleGlobals.h"

namespace
{
// Copies a text field as a string of at most size - 1 characters; the bytes behind the
// terminator are cleared so that a stored record never carries stale text.
template <size_t N> void CopyText(char (&destination)[N], const char (&source)[N])
{
    // The bound makes an unterminated 256-byte name count as 255 characters, so the memset below
    // has at least one byte to clear and the copy is terminated.
    size_t length = strnlen(source, N - 1);
    memcpy(destination, source, length);
    memset(destination + length, 0, N - length);
}

// Carried fields: the first N - 1 bytes as they are, the last one forced to zero.
template <size_t N> void CopyBytesTerminated(char (&destination)[N], const char (&source)[N])
{
    memcpy(destination, source, N - 1);
    destination[N - 1] = '\0';
}

template <size_t N> bool SameText(const char (&a)[N], const char (&b)[N])
{
    // The bound the copies keep: a text without its terminator equals its own copy.
    return strncmp(a, b, N - 1) == 0;
}

template <class T, size_t N> void CopyArray(T (&destination)[N], const T (&source)[N])
{
    memcpy(destination, source, sizeof(destination));
}

template <class T, size_t N> bool SameArray(const T (&a)[N], const T (&b)[N])
{
    // A byte comparison suits the integer arrays of the record, which have no padding. An element
    // type with padding or floating-point values would need an element-wise comparison.
    return memcmp(a, b, sizeof(a)) == 0;
}
} // namespace

bool IsMetricCountry(long code)
{
    // The listed codes are the exceptions and the rest counts as metric: 1 and 55 give false, 49
    // and 600 give true.
    return !(code == 1 || code == 2 || (code >= 50 && code <= 59) || (code >= 500 && code <= 599));
}

bool IsMetricLocale()
{
    char text[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, sizeof(text)) == 0)
        return true;
    text[sizeof(text) - 1] = '\0';
    char* end = nullptr;
    const long code = strtol(text, &end, 10);
    if (end == text)
        return true;
    return IsMetricCountry(code);
}

ScanSettings::ScanSettings()
{
    // Clear everything first so that the packed record has no indeterminate bytes.
    memset(static_cast<void*>(this), 0, sizeof(*this));
    colorMode = cmTrueColor;
    selection[0] = 0;
    selection[1] = 0;
    // The default selection is a one-inch square at the origin: 1200 units of 1/1200 inch each
    // way.
    selection[2] = kModelUnitsPerInch;
    selection[3] = kModelUnitsPerInch;
    resolution = 300;
    units = IsMetricLocale() ? unitMm : unitInch;
    // Brightness, contrast and shadow keep the zero from the memset. Highlight and gamma need
    // other defaults in all four channels; a gamma of 100 means 1.0.
    for (int channel = 0; channel < static_cast<int>(ccChannelCount); ++channel)
    {
        highlight[channel] = 255;
        gamma[channel] = 100;
    }
    scale = 100;
    sharp = -1;
    blur = -1;
    rotate = rotNone;
    descreen = -1;
    docSource = dsAuto;
    transparencyType = ttAuto;
    opacity = 75;
    renderingIntent = riRelative;
    autoCropAfterPrescan = 1;
    reservedValue = 120;
}

ScanSettings::ScanSettings(const ScanSettings& other)
{
    memset(static_cast<void*>(this), 0, sizeof(*this));
    *this = other;
}

ScanSettings& ScanSettings::operator=(const ScanSettings& other)
{
    // Copying a record onto itself must stop here, because the helpers use memcpy, which is
    // undefined for overlapping memory.
    if (this == &other)
        return *this;
    colorMode = other.colorMode;
    CopyArray(selection, other.selection);
    resolution = other.resolution;
    units = other.units;
    CopyArray(brightness, other.brightness);
    CopyArray(contrast, other.contrast);
    CopyArray(highlight, other.highlight);
    CopyArray(shadow, other.shadow);
    CopyArray(gamma, other.gamma);
    scale = other.scale;
    sharp = other.sharp;
    blur = other.blur;
    rotate = other.rotate;
    descreen = other.descreen;
    invert = other.invert;
    horizontalFlip = other.horizontalFlip;
    verticalFlip = other.verticalFlip;
    docSource = other.docSource;
    transparencyType = other.transparencyType;
    opacity = other.opacity;
    useColorMatching = other.useColorMatching;
    renderingIntent = other.renderingIntent;
    CopyText(colorProfile, other.colorProfile);
    CopyText(colorProfile2, other.colorProfile2);
    prescanOnStart = other.prescanOnStart;
    autoCropAfterPrescan = other.autoCropAfterPrescan;
    autoAdjustAfterPrescan = other.autoAdjustAfterPrescan;
    backgroundLevel = other.backgroundLevel;
    fringeRemoval = other.fringeRemoval;
    startFromScanner = other.startFromScanner;
    reservedValue = other.reservedValue;
    autoStartFirstPage = other.autoStartFirstPage;
    // Carried for the host and never read: its bytes stay as the host gave them.
    CopyBytesTerminated(reservedText1, other.reservedText1);
    CopyBytesTerminated(reservedText2, other.reservedText2);
    return *this;
}

bool ScanSettings::operator==(const ScanSettings& other) const
{
    // Texts are compared up to their terminators, so two records can be equal while the bytes
    // behind the terminators of the reserved texts differ. A memcmp of the whole record would
    // report such records as different.
    return colorMode == other.colorMode && SameArray(selection, other.selection) &&
           resolution == other.resolution && units == other.units &&
           SameArray(brightness, other.brightness) && SameArray(contrast, other.contrast) &&
           SameArray(highlight, other.highlight) && SameArray(shadow, other.shadow) &&
           SameArray(gamma, other.gamma) && scale == other.scale && sharp == other.sharp &&
           blur == other.blur && rotate == other.rotate && descreen == other.descreen &&
           invert == other.invert && horizontalFlip == other.horizontalFlip &&
           verticalFlip == other.verticalFlip && docSource == other.docSource &&
           transparencyType == other.transparencyType && opacity == other.opacity &&
           useColorMatching == other.useColorMatching && renderingIntent == other.renderingIntent &&
           SameText(colorProfile, other.colorProfile) && SameText(colorProfile2, other.colorProfile2) &&
           prescanOnStart == other.prescanOnStart && autoCropAfterPrescan == other.autoCropAfterPrescan &&
           autoAdjustAfterPrescan == other.autoAdjustAfterPrescan &&
           backgroundLevel == other.backgroundLevel && fringeRemoval == other.fringeRemoval &&
           startFromScanner == other.startFromScanner && reservedValue == other.reservedValue &&
           autoStartFirstPage == other.autoStartFirstPage &&
           SameText(reservedText1, other.reservedText1) && SameText(reservedText2, other.reservedText2);
}

// The rows are not in the order of the unit values (pixel, 5, comes before pica, 4), so a unit
// must not be used as an index; FindUnitFormat searches for it.
const UnitFormat UnitFormatTable[6] = {
    {unitCm, "%.2f", 5},    {unitMm, "%.1f", 5},    {unitInch, "%.2f", 5},
    {unitPixel, "%.0f", 6}, {unitPoint, "%.0f", 4}, {unitPica, "%.1f", 4},
};

const UnitFormat* FindUnitFormat(uint32_t unit)
{
    for (const UnitFormat& row : UnitFormatTable)
        if (row.unit == unit)
            return &row;
    return nullptr;
}

double UnitsPerInch(uint32_t unit, uint32_t dpi)
{
    switch (unit)
    {
    case unitCm: return 2.54;
    case unitMm: return 25.4;
    case unitInch: return 1.0;
    case unitPica: return 6.0;
    case unitPixel: return static_cast<double>(dpi);
    case unitPoint: return 72.0;
    // Zero marks an unknown unit; ToModelLength tests for it before dividing.
    default: return 0.0;
    }
}

double FromModelLength(int32_t value, uint32_t unit, uint32_t dpi)
{
    // The cast comes first so that the division keeps its fraction: 1800 in millimetres is 1800 /
    // 1200 x 25.4 = 38.1, and in pixels at 300 dpi it is 450.
    return static_cast<double>(value) / kModelUnitsPerInch * UnitsPerInch(unit, dpi);
}

int ToModelLength(double value, uint32_t unit, int resolution)
{
    // A negative resolution would become a huge unsigned dpi, so it is passed as 0, which makes a
    // pixel length return 0 below.
    const double perInch = UnitsPerInch(unit, resolution > 0 ? static_cast<uint32_t>(resolution) : 0);
    if (perInch <= 0.0)
        return 0;
    // 38.1 mm gives 38.1 / 25.4 x 1200 + 0.5 = 1800.5, which the final cast cuts to 1800. The next
    // test is written as a negation so that a NaN, which fails every ordered comparison, also ends
    // as INT_MIN instead of reaching the cast.
    const double model = value / perInch * kModelUnitsPerInch + 0.5;
    // A converted text can be anything the user typed: keep the cast defined.
    if (!(model > static_cast<double>(INT_MIN)))
        return INT_MIN;
    if (model >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(model);
}

bool FormatText(char* destination, size_t size, const char* format, ...)
{
    if (destination == nullptr || size == 0)
        return false;
    va_list args;
    va_start(args, format);
    const int written = vsnprintf(destination, size, format, args);
    va_end(args);
    destination[size - 1] = '\0';
    // A negative count means that formatting failed, so the buffer is emptied rather than left
    // with partial text.
    if (written < 0)
    {
        destination[0] = '\0';
        return false;
    }
    // vsnprintf returns the full length without the terminator, so a count equal to `size` already
    // means a cut: "12.50" in 5 bytes is stored as "12.5" and gives false.
    return static_cast<size_t>(written) < size;
}

void FormatUnitValue(char* destination, size_t size, double value, uint32_t unit)
{
    const UnitFormat* row = FindUnitFormat(unit);
    if (row == nullptr || destination == nullptr || size == 0)
        return;
    // A cut text is kept, since the result is not tested. The separator is then replaced in place,
    // which works because DecimalToSeparator reads from its own copy: 38.1 mm becomes "38.1", then
    // "38,1" where the user's separator is a comma.
    FormatText(destination, size, row->format, value);
    DecimalToLocale(destination, destination, static_cast<uint32_t>(size));
}
