#pragma once

#include <cstddef>
#include <cstdint>

// The one record of all scan settings. It crosses the host border and the
// registry byte for byte, so its layout is fixed: 738 bytes, packed, little-endian.
// Lengths and positions are in 1/1200 inch, in the scanner's orientation.

enum ColorMode : uint32_t
{
    cmBiLevelBW = 1,
    cmHalftoneBW = 2,
    cm256grayBW = 3,
    cmTrueColor = 4,
    cm256color = 5,
};

enum Unit : uint32_t
{
    unitCm = 1,
    unitMm = 2,
    unitInch = 3,
    unitPica = 4,
    unitPixel = 5,
    unitPoint = 6,
};

enum DocSourceFlag : uint32_t
{
    dsAdf = 1,
    dsFlatbed = 2,
    dsAuto = 4,
    dsDuplexLongEdge = 8,
    dsDuplexShortEdge = 16,
    dsDuplex = dsDuplexLongEdge | dsDuplexShortEdge, // one list item for both duplex bindings
};

enum Rotation : uint32_t
{
    rotNone = 0,
    rot90 = 1,
    rot180 = 2,
    rot270 = 3,
};

enum TransparencyType : uint32_t
{
    ttNone = 0,
    ttAlways = 1,
    ttAuto = 2,
};

enum RenderingIntent : uint32_t
{
    riPerceptual = 0,
    riRelative = 1,
    riSaturation = 2,
    riAbsolute = 3,
};

enum ColorChannel : uint32_t
{
    ccMain = 0,
    ccRed = 1,
    ccGreen = 2,
    ccBlue = 3,
    ccChannelCount = 4,
};

constexpr int kModelUnitsPerInch = 1200;
constexpr size_t kProfileNameSize = 256;
constexpr size_t kReservedTextSize = 33;

#pragma pack(push, 1)
struct ScanSettings
{
    uint32_t colorMode;
    int32_t selection[4]; // left, top, right, bottom
    uint32_t resolution;
    uint32_t units;
    int32_t brightness[4];
    int32_t contrast[4];
    int32_t highlight[4];
    int32_t shadow[4];
    int32_t gamma[4]; // gamma x 100
    uint16_t scale;
    int32_t sharp;
    int32_t blur;
    uint32_t rotate;
    int32_t descreen;
    uint8_t invert;
    uint8_t horizontalFlip; // rows mirrored, top to bottom
    uint8_t verticalFlip;   // columns mirrored, left to right
    uint32_t docSource;
    uint32_t transparencyType;
    uint32_t opacity;
    uint8_t useColorMatching;
    uint32_t renderingIntent;
    char colorProfile[kProfileNameSize];
    char colorProfile2[kProfileNameSize];
    uint8_t prescanOnStart;
    uint8_t autoCropAfterPrescan;
    uint8_t autoAdjustAfterPrescan;
    int32_t backgroundLevel;
    uint8_t fringeRemoval;
    uint8_t startFromScanner;
    uint32_t reservedValue; // carried for the host, never interpreted
    uint8_t autoStartFirstPage;
    char reservedText1[kReservedTextSize];
    char reservedText2[kReservedTextSize];

    ScanSettings();
    ScanSettings(const ScanSettings& other);
    ScanSettings& operator=(const ScanSettings& other);
    bool operator==(const ScanSettings& other) const;
    bool operator!=(const ScanSettings& other) const { return !(*this == other); }
};
#pragma pack(pop)

static_assert(sizeof(ScanSettings) == 738, "ScanSettings is exchanged byte for byte");
static_assert(offsetof(ScanSettings, selection) == 4);
static_assert(offsetof(ScanSettings, resolution) == 20);
static_assert(offsetof(ScanSettings, units) == 24);
static_assert(offsetof(ScanSettings, brightness) == 28);
static_assert(offsetof(ScanSettings, contrast) == 44);
static_assert(offsetof(ScanSettings, highlight) == 60);
static_assert(offsetof(ScanSettings, shadow) == 76);
static_assert(offsetof(ScanSettings, gamma) == 92);
static_assert(offsetof(ScanSettings, scale) == 108);
static_assert(offsetof(ScanSettings, sharp) == 110);
static_assert(offsetof(ScanSettings, blur) == 114);
static_assert(offsetof(ScanSettings, rotate) == 118);
static_assert(offsetof(ScanSettings, descreen) == 122);
static_assert(offsetof(ScanSettings, invert) == 126);
static_assert(offsetof(ScanSettings, horizontalFlip) == 127);
static_assert(offsetof(ScanSettings, verticalFlip) == 128);
static_assert(offsetof(ScanSettings, docSource) == 129);
static_assert(offsetof(ScanSettings, transparencyType) == 133);
static_assert(offsetof(ScanSettings, opacity) == 137);
static_assert(offsetof(ScanSettings, useColorMatching) == 141);
static_assert(offsetof(ScanSettings, renderingIntent) == 142);
static_assert(offsetof(ScanSettings, colorProfile) == 146);
static_assert(offsetof(ScanSettings, colorProfile2) == 402);
static_assert(offsetof(ScanSettings, prescanOnStart) == 658);
static_assert(offsetof(ScanSettings, autoCropAfterPrescan) == 659);
static_assert(offsetof(ScanSettings, autoAdjustAfterPrescan) == 660);
static_assert(offsetof(ScanSettings, backgroundLevel) == 661);
static_assert(offsetof(ScanSettings, fringeRemoval) == 665);
static_assert(offsetof(ScanSettings, startFromScanner) == 666);
static_assert(offsetof(ScanSettings, reservedValue) == 667);
static_assert(offsetof(ScanSettings, autoStartFirstPage) == 671);
static_assert(offsetof(ScanSettings, reservedText1) == 672);
static_assert(offsetof(ScanSettings, reservedText2) == 705);

// True (millimetres) unless the user locale's country code is 1, 2, 50-59 or 500-599;
// a locale that cannot be read counts as metric.
bool IsMetricLocale();
// The country-code rule of IsMetricLocale on its own.
bool IsMetricCountry(long countryCode);

struct UnitFormat
{
    uint32_t unit;
    const char* format; // printf format of a length in this unit
    uint32_t textLimit; // most characters an edit box for this unit accepts
};

extern const UnitFormat UnitFormatTable[6];

// The row of UnitFormatTable for `unit`, or null for a value outside the table.
const UnitFormat* FindUnitFormat(uint32_t unit);

// Units of `unit` in one inch (the pixel unit counts `dpi`); 0 for an unknown unit.
double UnitsPerInch(uint32_t unit, uint32_t dpi);

// 1/1200 inch to a display unit: a plain product, no rounding.
double FromModelLength(int32_t value, uint32_t unit, uint32_t dpi);

// A display unit to 1/1200 inch: value / units per inch x 1200, plus 0.5, truncated;
// an unknown unit (or a pixel unit at 0 dpi) gives 0.
int ToModelLength(double value, uint32_t unit, int resolution);

// printf-style formatting into a buffer of `size` bytes, always terminated;
// returns false when the text had to be cut.
bool FormatText(char* destination, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Formats `value` with the unit's format and the user's decimal separator into a buffer
// of `size` bytes; a unit outside the table leaves the destination unchanged.
void FormatUnitValue(char* destination, size_t size, double value, uint32_t unit);
