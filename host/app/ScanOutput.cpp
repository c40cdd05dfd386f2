/*
 * Turns a received settings record into text, and a page image plus that record into a cropped,
 * resampled picture for the BMP and PNG writers. DrawSamplePage or ImageSamplePage supplies the
 * page, CutScannedArea reads it through the record's selection and resolution, and the resulting
 * RgbImage goes to WriteBmpFile or WritePngFile. Emptiness carries failure along that path: a page
 * that could not be built has no pixels and makes the cut report an error, and a refused cut
 * leaves an empty image that the writers reject.
 */
#include "ScanOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "BmpFile.h"
#include "PngFile.h"
#include "SimScanner.h"

namespace
{

// The value is appended unescaped, so strings from the record go through Text first; a raw line
// break would split the line.
void Line(std::string& out, const char* name, const std::string& value)
{
    out += name;
    out += " = ";
    out += value;
    out += "\r\n";
}

std::string Number(int64_t v) { return std::to_string(v); }

// N is deduced from the array itself, so a field that changes length in the record still prints in
// full.
template <class T, size_t N> std::string List(const T (&values)[N])
{
    std::string s;
    for (size_t i = 0; i < N; ++i)
        s += (i ? ", " : "") + std::to_string(values[i]);
    return s;
}

// The text within its field: up to the first NUL or the field's end, quoted, with
// quotes, backslashes and anything outside printable ASCII escaped.
std::string Text(const char* field, size_t size)
{
    std::string s = "\"";
    for (size_t i = 0; i < size && field[i] != '\0'; ++i)
    {
        // Where char is signed, a byte such as 0xE9 would be negative and print as \xFFFFFFE9;
        // unsigned, it gives \xE9.
        const unsigned char c = static_cast<unsigned char>(field[i]);
        if (c == '"' || c == '\\')
        {
            s += '\\';
            s += char(c);
        }
        else if (c < 0x20 || c >= 0x7F)
        {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        }
        else
            s += char(c);
    }
    // A field filled to its last byte is still shown, with a note: four bytes ABCD give "ABCD" (no
    // terminator in its 4 bytes).
    const bool terminated = memchr(field, 0, size) != nullptr;
    return s + (terminated ? "\"" : "\" (no terminator in its " + std::to_string(size) + " bytes)");
}

} // namespace

// The list is kept by hand: a field added to the record appears here only once it gets its own
// line.
std::string DescribeRecord(const ScanSettings& r)
{
    std::string out;
    Line(out, "colorMode", Number(r.colorMode));
    Line(out, "selection", List(r.selection));
    Line(out, "resolution", Number(r.resolution));
    Line(out, "units", Number(r.units));
    Line(out, "brightness", List(r.brightness));
    Line(out, "contrast", List(r.contrast));
    Line(out, "highlight", List(r.highlight));
    Line(out, "shadow", List(r.shadow));
    Line(out, "gamma", List(r.gamma));
    Line(out, "scale", Number(r.scale));
    Line(out, "sharp", Number(r.sharp));
    Line(out, "blur", Number(r.blur));
    Line(out, "rotate", Number(r.rotate));
    Line(out, "descreen", Number(r.descreen));
    Line(out, "invert", Number(r.invert));
    Line(out, "horizontalFlip", Number(r.horizontalFlip));
    Line(out, "verticalFlip", Number(r.verticalFlip));
    Line(out, "docSource", Number(r.docSource));
    Line(out, "transparencyType", Number(r.transparencyType));
    Line(out, "opacity", Number(r.opacity));
    Line(out, "useColorMatching", Number(r.useColorMatching));
    Line(out, "renderingIntent", Number(r.renderingIntent));
    // sizeof gives the field's capacity only while the field is an array; a pointer would yield
    // the pointer's size.
    Line(out, "colorProfile", Text(r.colorProfile, sizeof r.colorProfile));
    Line(out, "colorProfile2", Text(r.colorProfile2, sizeof r.colorProfile2));
    Line(out, "prescanOnStart", Number(r.prescanOnStart));
    Line(out, "autoCropAfterPrescan", Number(r.autoCropAfterPrescan));
    Line(out, "autoAdjustAfterPrescan", Number(r.autoAdjustAfterPrescan));
    Line(out, "backgroundLevel", Number(r.backgroundLevel));
    Line(out, "fringeRemoval", Number(r.fringeRemoval));
    Line(out, "startFromScanner", Number(r.startFromScanner));
    Line(out, "reservedValue", Number(r.reservedValue));
    Line(out, "autoStartFirstPage", Number(r.autoStartFirstPage));
    Line(out, "reservedText1", Text(r.reservedText1, sizeof r.reservedText1));
    Line(out, "reservedText2", Text(r.reservedText2, sizeof r.reservedText2));
    return out;
}

SamplePage DrawSamplePage(SIZE area, uint32_t dpi)
{
    SamplePage page;
    page.area = area;
    // The page returned here keeps its area but has no pixels.
    if (area.cx <= 0 || area.cy <= 0 || dpi == 0)
        return page;
    // The product is taken in 64 bits before dividing, and fractions are dropped: 10200 units at
    // 100 dpi give 850 pixels.
    page.image.width = static_cast<uint32_t>(uint64_t(area.cx) * dpi / 1200);
    page.image.height = static_cast<uint32_t>(uint64_t(area.cy) * dpi / 1200);
    if (uint64_t(page.image.width) * page.image.height * 3 > kMaxCutBytes)
        page.image = RgbImage{};
    else
        page.image.pixels = CSimScanner::DrawPage(page.image.width, page.image.height);
    return page;
}

// The picture need not share the area's proportions, because the cut scales each axis on its own.
// Bytes beyond width * height * 3 are accepted and go unread by the cut.
SamplePage ImageSamplePage(SIZE area, uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels)
{
    SamplePage page;
    page.area = area;
    if (area.cx <= 0 || area.cy <= 0 || width == 0 || height == 0 || pixels.size() < size_t(width) * height * 3)
        return page;
    page.image.width = width;
    page.image.height = height;
    page.image.pixels = pixels;
    return page;
}

bool CutScannedArea(const SamplePage& page, const ScanSettings& record, RgbImage& out, std::string& error)
{
    // Cleared before any check, so each failure leaves an empty picture. For the same reason `out`
    // must not be the page's own image.
    out = RgbImage{};
    const RgbImage& src = page.image;
    if (src.pixels.empty() || page.area.cx <= 0 || page.area.cy <= 0)
    {
        error = "the scanner has no page for this source";
        return false;
    }
    if (record.resolution == 0)
    {
        error = "resolution 0";
        return false;
    }
    // The selection in 64 bits, clipped to the area: any i32 the record holds stays in range.
    const int64_t left = std::clamp<int64_t>(record.selection[0], 0, page.area.cx);
    const int64_t top = std::clamp<int64_t>(record.selection[1], 0, page.area.cy);
    const int64_t right = std::clamp<int64_t>(record.selection[2], 0, page.area.cx);
    const int64_t bottom = std::clamp<int64_t>(record.selection[3], 0, page.area.cy);
    // Clipping moves a selection beyond the area onto one edge: 11000 to 12000 on a width of 10200
    // becomes 10200 to 10200, and is caught here.
    if (right <= left || bottom <= top)
    {
        error = "the selection holds no part of the area";
        return false;
    }
    const uint64_t dpi = record.resolution;
    const uint64_t width = uint64_t(right - left) * dpi / 1200, height = uint64_t(bottom - top) * dpi / 1200;
    // Three units at 300 dpi come to 900 / 1200, which truncates to 0.
    if (width == 0 || height == 0)
    {
        error = "the selection is less than a pixel at this resolution";
        return false;
    }
    // The sides are tested first, which keeps the byte product far within 64 bits and makes the
    // narrowing casts below lossless.
    if (width > kMaxCutSide || height > kMaxCutSide || width * height * 3 > kMaxCutBytes)
    {
        error = "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is larger than the host takes";
        return false;
    }
    out.width = static_cast<uint32_t>(width);
    out.height = static_cast<uint32_t>(height);
    out.pixels.resize(size_t(width) * height * 3);
    // Output pixel x covers [left + x * 1200 / dpi, ...) in 1/1200 inch; the page pixel
    // under its centre is taken. Doubles hold every position exactly enough, whatever the
    // record's numbers (a product in 64-bit integers could overflow).
    auto sample = [](int64_t start, uint32_t i, uint64_t dpi, LONG areaSide, uint32_t pixels) {
        // With start 600, pixel 0 and 300 dpi the centre lies at 602; on a side of 10200 units and
        // 850 pixels that is 50.17, so page pixel 50.
        const double at = double(start) + (double(i) + 0.5) * 1200.0 / double(dpi);
        const double p = std::floor(at * double(pixels) / double(areaSide));
        // Keeps a position rounded up to the far edge on the last pixel. `pixels` must not be 0,
        // or pixels - 1 wraps.
        return static_cast<uint32_t>(std::clamp(p, 0.0, double(pixels - 1)));
    };
    // Source columns are the same for every row, so they are worked out once.
    std::vector<uint32_t> columns(out.width);
    for (uint32_t x = 0; x < out.width; ++x)
        columns[x] = sample(left, x, dpi, page.area.cx, src.width);
    for (uint32_t y = 0; y < out.height; ++y)
    {
        // Page rows repeat when the record's resolution is finer than the page's and are skipped
        // when it is coarser; nothing is averaged.
        const uint32_t sy = sample(top, y, dpi, page.area.cy, src.height);
        const uint8_t* row = src.pixels.data() + size_t(sy) * src.width * 3;
        uint8_t* dst = out.pixels.data() + size_t(y) * out.width * 3;
        for (uint32_t x = 0; x < out.width; ++x)
            memcpy(dst + 3 * size_t(x), row + 3 * size_t(columns[x]), 3);
    }
    return true;
}

namespace
{

// Both writers depend on this check: it keeps the sides within int and guarantees that PixelsOf
// finds bytes for every pixel.
bool Whole(const RgbImage& image)
{
    return image.width > 0 && image.height > 0 && image.width <= kMaxCutSide && image.height <= kMaxCutSide &&
           image.pixels.size() >= size_t(image.width) * image.height * 3;
}

// The function returned refers to the image without copying it, so the image must outlive it.
// Coordinates are not checked; at width 10, pixel (2, 1) starts at byte 36.
std::function<void(int, int, uint8_t[3])> PixelsOf(const RgbImage& image)
{
    return [&image](int x, int y, uint8_t rgb[3]) {
        memcpy(rgb, &image.pixels[(size_t(y) * image.width + size_t(x)) * 3], 3);
    };
}

} // namespace

bool WriteBmpFile(const std::string& path, const RgbImage& image)
{
    // Whole comes first, so an incomplete image returns false before the writer is called with the
    // path.
    return Whole(image) && WriteBmp24(path, int(image.width), int(image.height), PixelsOf(image));
}

bool WritePngFile(const std::string& path, const RgbImage& image)
{
    return Whole(image) && pngfile::WritePng(path, int(image.width), int(image.height), PixelsOf(image));
}
