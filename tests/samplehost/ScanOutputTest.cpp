#include "ScanOutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <sstream>

namespace
{

constexpr SIZE kFlatbed{10200, 16800}; // the profile's flatbed, 1/1200 inch

ScanSettings Record(uint32_t dpi, int32_t l, int32_t t, int32_t r, int32_t b)
{
    ScanSettings s;
    s.resolution = dpi;
    s.selection[0] = l;
    s.selection[1] = t;
    s.selection[2] = r;
    s.selection[3] = b;
    return s;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string Field(const std::string& text, const std::string& name)
{
    for (std::string line : Lines(text))
        if (line.rfind(name + " = ", 0) == 0)
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line.substr(name.size() + 3);
        }
    return "<missing>";
}

// Every field is a line of its own with its value.
TEST(RecordText, EveryFieldWithItsValue)
{
    ScanSettings s = Record(300, 120, 240, 6000, 7200);
    s.colorMode = 3;
    s.brightness[2] = -40;
    s.gamma[0] = 180;
    s.rotate = 1;
    s.verticalFlip = 1;
    s.docSource = 24;
    s.backgroundLevel = 17;
    strcpy(s.colorProfile, "sRGB Color Space Profile.icm");
    const std::string text = DescribeRecord(s);
    EXPECT_EQ(Lines(text).size(), 34u) << text;
    const std::pair<const char*, std::string> expected[] = {
        {"colorMode", "3"},          {"resolution", "300"},        {"selection", "120, 240, 6000, 7200"},
        {"rotate", "1"},             {"verticalFlip", "1"},        {"horizontalFlip", "0"},
        {"docSource", "24"},         {"backgroundLevel", "17"},    {"brightness", "0, 0, -40, 0"},
        {"gamma", "180, 100, 100, 100"}, {"colorProfile", "\"sRGB Color Space Profile.icm\""},
        {"colorProfile2", "\"\""},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Field(text, name), value) << name;
}

// A record whose texts have no terminator and hold control characters and quotes: each
// text stays inside its own field and on its own line.
TEST(RecordText, HostileTextsStayInTheirFieldsAndLines)
{
    ScanSettings s;
    memset(s.colorProfile, 'A', sizeof s.colorProfile);
    memset(s.colorProfile2, 'B', sizeof s.colorProfile2);
    memcpy(s.reservedText1, "a\r\nb\"c\\\x01\xE9", 10);
    memset(s.reservedText2, 'Z', sizeof s.reservedText2);
    const std::string text = DescribeRecord(s);
    EXPECT_EQ(Lines(text).size(), 34u) << text;
    EXPECT_EQ(Field(text, "colorProfile"),
              "\"" + std::string(256, 'A') + "\" (no terminator in its 256 bytes)");
    EXPECT_EQ(Field(text, "reservedText1"), "\"a\\x0D\\x0Ab\\\"c\\\\\\x01\\xE9\"");
    EXPECT_EQ(Field(text, "reservedText2"), "\"" + std::string(33, 'Z') + "\" (no terminator in its 33 bytes)");
    for (char c : text)
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

// The picture's size is the selection at the record's resolution.
TEST(AreaCut, SizeFollowsTheResolution)
{
    const struct
    {
        uint32_t dpi;
        RECT selection;
        uint32_t width, height;
    } cases[] = {
        {75, {0, 0, 10200, 13200}, 637, 825},
        {150, {1200, 2400, 7200, 9600}, 750, 900},
        {300, {0, 0, 10200, 16800}, 2550, 4200},
        {600, {600, 600, 3000, 1800}, 1200, 600},
        {1200, {100, 100, 1300, 700}, 1200, 600},
        {100, {0, 0, 1211, 1200}, 100, 100}, // 100.9 pixels: the part pixel is not taken
    };
    for (const auto& c : cases)
    {
        const SamplePage page = DrawSamplePage(kFlatbed, std::min<uint32_t>(c.dpi, 300));
        RgbImage out;
        std::string why;
        ASSERT_TRUE(CutScannedArea(page,
                                   Record(c.dpi, c.selection.left, c.selection.top, c.selection.right,
                                          c.selection.bottom),
                                   out, why))
            << c.dpi << ": " << why;
        EXPECT_EQ(out.width, c.width) << c.dpi;
        EXPECT_EQ(out.height, c.height) << c.dpi;
        EXPECT_EQ(out.pixels.size(), size_t(c.width) * c.height * 3);
    }
}

// The scanner's sheet lies at a twentieth of the area from its left and top edges, with a
// grey frame: at every resolution the frame is at the same place on the glass.
TEST(AreaCut, TheSheetsEdgeIsAtTheSamePlaceAtEveryResolution)
{
    const LONG frame = kFlatbed.cx / 20; // 510/1200 inch
    for (uint32_t dpi : {75u, 100u, 150u, 200u, 300u, 400u, 600u})
    {
        const SamplePage page = DrawSamplePage(kFlatbed, std::min<uint32_t>(dpi, 300));
        RgbImage out;
        std::string why;
        // From the glass's edge to past the frame, across the sheet's middle rows.
        ASSERT_TRUE(CutScannedArea(page, Record(dpi, 0, 6000, 2400, 7200), out, why)) << why;
        const uint8_t* row = &out.pixels[size_t(out.height / 2) * out.width * 3];
        uint32_t x = 0;
        while (x < out.width && !(row[3 * x] == 200 && row[3 * x + 1] == 200 && row[3 * x + 2] == 200))
            ++x;
        const double expected = double(frame) * dpi / 1200.0;
        EXPECT_NEAR(double(x), expected, 1.0 + 1200.0 / 300.0 * dpi / 1200.0) << dpi << " dpi";
        for (uint32_t i = 0; i < x; ++i)
            ASSERT_EQ(row[3 * i], 255) << dpi << " dpi, lid white left of the frame at " << i;
    }
}

// What a host must never do with a record: divide by its resolution, allocate whatever it
// asks, or read outside the page. Each is refused with a reason.
TEST(AreaCut, HostileRecordsAreRefusedWithAReason)
{
    const SamplePage page = DrawSamplePage(kFlatbed, 75);
    const struct
    {
        const char* name;
        ScanSettings record;
    } cases[] = {
        {"resolution 0", Record(0, 0, 0, 1200, 1200)},
        {"inverted", Record(300, 1200, 1200, 0, 0)},
        {"left of the area", Record(300, -5000, 0, -10, 1200)},
        {"beyond the area", Record(300, 20000, 20000, 30000, 30000)},
        {"less than a pixel", Record(75, 0, 0, 10, 1200)},
        {"whole i32 range at 1200 dpi", Record(1200, INT_MIN, INT_MIN, INT_MAX, INT_MAX)},
        {"resolution 2^32-1", Record(0xFFFFFFFFu, 0, 0, 1200, 1200)},
    };
    for (const auto& c : cases)
    {
        RgbImage out;
        std::string why;
        EXPECT_FALSE(CutScannedArea(page, c.record, out, why)) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_TRUE(out.pixels.empty()) << c.name;
    }
    // The whole i32 range at 75 dpi is the whole area.
    RgbImage out;
    std::string why;
    ASSERT_TRUE(CutScannedArea(page, Record(75, INT_MIN, INT_MIN, INT_MAX, INT_MAX), out, why)) << why;
    EXPECT_EQ(out.width, 637u);
    EXPECT_EQ(out.height, 1050u);
    // No page (a source without an area) cuts nothing.
    EXPECT_FALSE(CutScannedArea(DrawSamplePage(SIZE{0, 0}, 75), Record(75, 0, 0, 1200, 1200), out, why));
}

RgbImage Numbered(uint32_t w, uint32_t h)
{
    RgbImage image;
    image.width = w;
    image.height = h;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            image.pixels.insert(image.pixels.end(), {uint8_t(x * 9), uint8_t(y * 7), uint8_t(x + y)});
    return image;
}

// A BMP as Windows reads it: bottom-up, blue first, rows padded to 4 bytes.
TEST(PictureFiles, BmpHoldsThePixelsAsWindowsReadsThem)
{
    const RgbImage image = Numbered(5, 3);
    const std::string path = "samplehost-test.bmp";
    ASSERT_TRUE(WriteBmpFile(path, image));
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                     LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), int(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, 5);
    EXPECT_EQ(dib.dsBm.bmHeight, 3);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
    // Row 0 of the DIB is the bottom row (y = 2); pixel (4, 2) is 36, 14, 6.
    const auto* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
    EXPECT_EQ(bits[12], 6);
    EXPECT_EQ(bits[13], 14);
    EXPECT_EQ(bits[14], 36);
    DeleteObject(bitmap);
    EXPECT_FALSE(WriteBmpFile(path, RgbImage{}));
    DeleteFileA(path.c_str());
}

} // namespace
