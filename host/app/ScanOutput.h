#pragma once

// What the sample host makes of a scan: the record it received from the module as
// readable text, and the scanned area cut from the simulated scanner's page at the
// record's resolution, written as files a person can open.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScanSettings.h"

// Every field of the record, one "name = value" line each. Texts are read only within
// their fields and shown with anything unprintable escaped, so a record without
// terminators or with control characters gives one clean line per field.
std::string DescribeRecord(const ScanSettings& record);

// 24-bit pixels, R, G, B, rows unpadded, top row first.
struct RgbImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The largest picture the host cuts: larger asks are refused rather than allocated.
constexpr uint64_t kMaxCutBytes = 256ull << 20;
constexpr uint32_t kMaxCutSide = 65535;

// The simulated scanner's page for one source: a picture that covers the source's largest
// area (1/1200 inch); a cut samples it at the asked resolution. The scanner draws its own
// page at a base resolution, or shows the picture its profile names, stretched to the area
// as its prescans are.
struct SamplePage
{
    SIZE area{}; // 1/1200 inch
    RgbImage image;
};
SamplePage DrawSamplePage(SIZE area, uint32_t dpi);
SamplePage ImageSamplePage(SIZE area, uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels);

// The record's selection (scanner orientation, 1/1200 inch) at its resolution: the part
// inside the page's area, each output pixel the page pixel under its centre. False, with
// the reason in `error`, for a resolution of 0, an empty or inverted selection, a
// selection outside the area, or a picture above the caps.
bool CutScannedArea(const SamplePage& page, const ScanSettings& record, RgbImage& out, std::string& error);

// A 24-bit BMP and a PNG of the picture; false when the file cannot be written.
bool WriteBmpFile(const std::string& path, const RgbImage& image);
bool WritePngFile(const std::string& path, const RgbImage& image);
