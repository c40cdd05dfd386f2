// The PNG writer of the picture tests, read back: signature, chunk checksums, the
// stored deflate blocks and their checksum, and every pixel.
#include "../common/PngFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The casts on the top two bytes keep the shifts unsigned: a first byte of 0x80 or more, shifted
// by 24 as an int, would reach the sign bit. PNG numbers are big-endian, while the lengths inside
// the deflate blocks are little-endian and are put together separately in Decode.
uint32_t BigEndian(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (p[2] << 8) | p[3]; }

struct Decoded {
    uint32_t width = 0, height = 0;
    // The unpacked stream: for each row one filter byte and then its pixels, not bare pixel data.
    std::vector<uint8_t> raw;
};

// Reads what EncodePng writes; fails the test on any inconsistency.
Decoded Decode(const std::vector<uint8_t>& png)
{
    // The checks here are EXPECT, not ASSERT: a fatal assertion returns without a value, which a
    // function returning Decoded can't do.
    Decoded out;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    std::vector<uint8_t> zlib;
    size_t at = 8;
    bool ended = false;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so even an empty one
    // takes 12 bytes.
    while (at + 12 <= png.size()) {
        const uint32_t size = BigEndian(&png[at]);
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        // The checksum covers the type and the data but not the length, hence the start at +4 and
        // size + 4 bytes.
        EXPECT_EQ(pngfile::Crc32(&png[at + 4], size + 4), BigEndian(&png[at + 8 + size])) << type;
        const uint8_t* data = &png[at + 8];
        if (type == "IHDR") {
            out.width = BigEndian(data);
            out.height = BigEndian(data + 4);
            // Eight bits per channel and colour type 2, RGB without alpha, which gives the three
            // bytes per pixel the row arithmetic relies on.
            EXPECT_EQ(data[8], 8);
            EXPECT_EQ(data[9], 2);
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so it is joined before it is
            // parsed.
            zlib.insert(zlib.end(), data, data + size);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + size;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(zlib[0], 0x78);
    // The two header bytes, read as one big-endian number, must be a multiple of 31: 0x7801 is
    // 30721, or 31 * 991.
    EXPECT_EQ((zlib[0] * 256 + zlib[1]) % 31, 0) << "zlib header check";
    size_t z = 2;
    for (bool last = false; !last;) {
        // Bit 0 marks the last block and bits 1 and 2 hold the type, zero for stored. With the
        // length and its complement the block header takes five bytes.
        last = zlib[z] & 1;
        EXPECT_EQ(zlib[z] & 6, 0) << "stored block";
        const uint32_t len = zlib[z + 1] | (zlib[z + 2] << 8);
        const uint32_t nlen = zlib[z + 3] | (zlib[z + 4] << 8);
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        out.raw.insert(out.raw.end(), zlib.begin() + z + 5, zlib.begin() + z + 5 + len);
        z += 5 + len;
    }
    // Adler-32 is taken over the unpacked bytes and stored big-endian in the last four bytes of
    // the stream.
    EXPECT_EQ(BigEndian(&zlib[z]), pngfile::Adler32(out.raw));
    EXPECT_EQ(z + 4, zlib.size());
    return out;
}

TEST(PngFile, EncodesEveryPixelInStoredBlocks)
{
    // Sizes around one stored block (65535 bytes) and a one-pixel picture.
    const struct {
        // A row takes width * 3 + 1 bytes: 200 x 109 gives 65509 and fits one block, 200 x 110
        // gives 66110 and needs a second, and 333 x 250 gives 250000 and needs at least four.
        int width, height;
    } sizes[] = {{1, 1}, {7, 3}, {200, 109}, {200, 110}, {333, 250}};
    for (const auto& s : sizes) {
        auto colour = [](int x, int y, uint8_t rgb[3]) {
            rgb[0] = static_cast<uint8_t>(x * 7);
            rgb[1] = static_cast<uint8_t>(y * 13);
            rgb[2] = static_cast<uint8_t>(x ^ y);
        };
        Decoded d = Decode(pngfile::EncodePng(s.width, s.height, colour));
        ASSERT_EQ(d.width, uint32_t(s.width));
        ASSERT_EQ(d.height, uint32_t(s.height));
        ASSERT_EQ(d.raw.size(), size_t(s.height) * (s.width * 3 + 1));
        for (int y = 0; y < s.height; ++y) {
            const uint8_t* row = &d.raw[y * (s.width * 3 + 1)];
            ASSERT_EQ(row[0], 0) << "filter of row " << y;
            for (int x = 0; x < s.width; ++x) {
                uint8_t rgb[3];
                colour(x, y, rgb);
                ASSERT_EQ(std::memcmp(row + 1 + x * 3, rgb, 3), 0) << s.width << "x" << s.height << " at " << x << ", " << y;
            }
        }
    }
}

TEST(PngFile, KnownChecksums)
{
    const char* text = "123456789";
    // The published check value of CRC-32 for these nine digits. The low half of the Adler value
    // can be done by hand: 1 plus the digits' codes, 477, is 478 or 0x01DE.
    EXPECT_EQ(pngfile::Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
    EXPECT_EQ(pngfile::Adler32(std::vector<uint8_t>(text, text + 9)), 0x091E01DEu);
}

TEST(PngFile, AnUnwritablePathIsReported)
{
    EXPECT_FALSE(pngfile::WritePng("Z:/nonexistent-folder-for-png/x.png", 2, 2, [](int, int, uint8_t rgb[3]) {
        rgb[0] = rgb[1] = rgb[2] = 0;
    }));
}

} // namespace
