/*
 * Checks how rows of 24-bit pixels land in a white image whose width may differ from theirs, first
 * on single RawDIB objects, then on CRawDIBMngr, which keeps one image per scan area and gives an
 * appended block to its inactive images too. Areas are in 1/1200 inch and become pixels as area *
 * dpi / 1200, with the fraction dropped. The manager tests follow the order the store needs:
 * create the images, make one active, append, then read through the active one. Source rows come
 * mostly from Rows(), whose bytes differ from the 0xFF of empty or padded space, so misplaced data
 * shows up in a plain byte comparison.
 */
#include "RawDIB.h"
#include "RawDIBMngr.h"

#include "DSCallbackHandler.h"
#include "SimScanner.h"
#include "../common/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Rows of `width` pixels whose bytes count up from 1 within each row, so that a
// row's position and any cut show.
Bytes Rows(uint32_t width, uint32_t rows)
{
    Bytes out(size_t(width) * 3 * rows);
    // The values stay within 1 to 250, so no source byte equals the white 0xFF. A row of 10 pixels
    // runs from 1 to 30; a row of 637 pixels has 1911 bytes and starts again at 1 after each 250.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint8_t(1 + (i % (width * 3)) % 250);
    return out;
}

// Fixture that owns the simulated host. The host is registered only by Make() or by a test itself,
// so a test that does neither runs without one.
class RawDIBTest : public ::testing::Test
{
protected:
    // The handler was given the address of a member of this fixture, so it is reset before that
    // member dies. It also keeps the next test from starting with a host already registered.
    void TearDown() override { CDSCallbackHandler::resetInstance(); }

    // An image of width x height with the host's right alignment as given.
    void Make(RawDIB& image, uint32_t width, uint32_t height, bool rightAligned)
    {
        // The flag is set and the host registered before create(), so that the new image reports
        // the alignment asked for. The ASSERT macros return from the enclosing function, which
        // therefore has to be void.
        scanner.flags[ptRightAligned] = rightAligned ? 1 : 0;
        CDSCallbackHandler::setInstance(&scanner);
        const SIZE pixels{LONG(width), LONG(height)};
        ASSERT_EQ(image.create(&pixels, 24, 75), width * height * 3);
        ASSERT_EQ(image.rightAligned(), rightAligned);
    }

    CSimScanner scanner;
};

// One pairing of image width and source width, with the expected image row described as three byte
// runs that must add up to imageWidth * 3.
struct FitCase
{
    const char* name;
    bool rightAligned;
    uint32_t imageWidth, sourceWidth;
    // Each image row: `whiteLeft` bytes 0xFF, the source row's bytes from `from` for
    // `kept` bytes, then `whiteRight` bytes 0xFF.
    uint32_t whiteLeft, from, kept, whiteRight;
};

// Takes its parameter through WithParamInterface because RawDIBTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class RawDIBFit : public RawDIBTest, public ::testing::WithParamInterface<FitCase>
{
};

TEST_P(RawDIBFit, RowsOfAnotherWidthAreCutOrPadded)
{
    const FitCase& c = GetParam();
    RawDIB image;
    Make(image, c.imageWidth, 4, c.rightAligned);
    const Bytes source = Rows(c.sourceWidth, 3);
    // append() counts the source bytes it consumed, while filledBytes() counts image bytes. With
    // 14 source pixels against 10 image pixels, three rows consume 126 bytes but fill 90.
    EXPECT_EQ(image.append(source.data(), uint32_t(source.size()), c.sourceWidth), source.size());
    EXPECT_EQ(image.filledBytes(), 3 * c.imageWidth * 3);

    const uint32_t d = c.imageWidth * 3, s = c.sourceWidth * 3;
    // Guards the table itself: the three runs must make exactly one image row, or the comparison
    // below would fail on length rather than on content.
    ASSERT_EQ(c.whiteLeft + c.kept + c.whiteRight, d);
    for (uint32_t row = 0; row < 3; ++row)
    {
        // Parentheses matter here: they ask for whiteLeft copies of 0xFF, whereas braces would
        // make a list of two bytes.
        Bytes expected(c.whiteLeft, 0xFF);
        expected.insert(expected.end(), source.begin() + row * s + c.from, source.begin() + row * s + c.from + c.kept);
        expected.insert(expected.end(), c.whiteRight, 0xFF);
        const Bytes actual(image.buffer() + row * d, image.buffer() + (row + 1) * d);
        EXPECT_EQ(actual, expected) << "row " << row;
    }
    // Only three of the four rows were appended, so the fourth shows what create() leaves behind.
    const Bytes lastRow(image.buffer() + 3 * d, image.buffer() + 4 * d);
    EXPECT_EQ(lastRow, Bytes(d, 0xFF)) << "a new image is white";
}

// Widths are in pixels and the last four numbers in bytes. A source of 14 pixels has 42 bytes for
// an image row of 30: left aligned, bytes 0 to 29 stay; right aligned, the copy starts at 42 - 30
// = 12. A source of 7 pixels has 21 bytes, which leaves 9 white ones on the side away from the
// alignment.
const FitCase kFits[] = {
    {"SameWidth", false, 10, 10, 0, 0, 30, 0},
    {"SameWidthRightAligned", true, 10, 10, 0, 0, 30, 0},
    {"LongerSourceDropsItsTail", false, 10, 14, 0, 0, 30, 0},
    {"ShorterSourcePadsWhiteRight", false, 10, 7, 0, 0, 21, 9},
    {"WiderImageRightAlignedPadsWhiteLeft", true, 10, 7, 9, 0, 21, 0},
    {"LongerSourceRightAlignedDropsItsLeft", true, 10, 14, 0, 12, 30, 0},
};

// The table's names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Widths, RawDIBFit, ::testing::ValuesIn(kFits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RawDIBTest, OnlyWholeRowsAreTaken)
{
    RawDIB image;
    Make(image, 100, 10, false);
    // A row of 100 pixels is 300 bytes, so 1000 bytes hold three rows and 100 bytes over. The
    // return value of 900 tells the caller how much was used.
    const Bytes block(1000, 7);
    EXPECT_EQ(image.append(block.data(), 1000, 100), 900u);
    EXPECT_EQ(image.filledBytes(), 900u);
    EXPECT_EQ(image.buffer()[900], 0xFF) << "the partial row is not taken";
}

// A null block of length 0 is a query: it stores nothing and returns how many source bytes of the
// given width still fit.
TEST_F(RawDIBTest, AFullImageTakesNothingAndTheQueryCountsFreeRows)
{
    RawDIB image;
    Make(image, 10, 5, false);
    // Rows of 20 pixels: 5 free rows of 30 bytes take 5 source rows of 60 bytes.
    EXPECT_EQ(image.append(nullptr, 0, 20), 300u);
    const Bytes block = Rows(20, 4);
    EXPECT_EQ(image.append(block.data(), uint32_t(block.size()), 20), 240u);
    EXPECT_EQ(image.append(nullptr, 0, 20), 60u);
    // Four rows are offered but one is free, so append() takes 60 of the 240 bytes and reports
    // just those.
    EXPECT_EQ(image.append(block.data(), uint32_t(block.size()), 20), 60u) << "one row was left";
    EXPECT_EQ(image.append(block.data(), uint32_t(block.size()), 20), 0u);
    EXPECT_EQ(image.append(nullptr, 0, 20), 0u);
}

TEST_F(RawDIBTest, FinishPaintsTheMissingRowsWhite)
{
    RawDIB image;
    Make(image, 4, 3, false);
    const Bytes black(12, 0);
    image.append(black.data(), 12, 4);
    // finish() also moves the fill mark to the end, which is why the append further down finds no
    // free row.
    image.finish();
    EXPECT_EQ(image.filledBytes(), image.totalBytes());
    const Bytes all(image.buffer(), image.buffer() + image.totalBytes());
    Bytes expected(36, 0xFF);
    std::fill(expected.begin(), expected.begin() + 12, 0);
    EXPECT_EQ(all, expected);
    EXPECT_EQ(image.append(black.data(), 12, 4), 0u) << "finished means full";
}

TEST_F(RawDIBTest, WithoutAHostTheRowsAreLeftAligned)
{
    // The flag is set on a scanner that is never registered, so the image cannot see it. create()
    // must also find out that there is no host without setting off the null callback warning.
    scanner.flags[ptRightAligned] = 1;
    RawDIB image;
    const SIZE pixels{8, 2};
    LogCapture log;
    ASSERT_EQ(image.create(&pixels, 24, 75), 48u);
    EXPECT_FALSE(image.rightAligned());
    EXPECT_EQ(log.Count("Warning! Attempt to use NULL DSCallback!"), 0u);
}

// The limits are tested on both sides: 21845 pixels make a row of 65535 bytes and pass, 21846 make
// 65538 and are refused. The 21845 x 40000 case has an allowed row but needs 2,621,400,000 bytes
// in total.
TEST_F(RawDIBTest, HostileSizesAreRefused)
{
    struct
    {
        LONG cx, cy;
        uint32_t bits, dpi;
    } cases[] = {
        {0, 10, 24, 75},     {10, 0, 24, 75},       {-5, 10, 24, 75},       {10, -1, 24, 75},
        {10, 10, 24, 0},     {10, 10, 0, 75},       {21846, 1, 24, 75},     // a row above 64 KiB
        {70000, 1, 24, 75},  {21845, 40000, 24, 75}, // above the library's largest image
        {0x7FFFFFFF, 0x7FFFFFFF, 24, 75},
    };
    for (const auto& c : cases)
    {
        RawDIB image;
        const SIZE pixels{c.cx, c.cy};
        EXPECT_EQ(image.create(&pixels, c.bits, c.dpi), 0u) << c.cx << "x" << c.cy << " dpi " << c.dpi;
        EXPECT_EQ(image.buffer(), nullptr);
        EXPECT_EQ(image.width(), 0u);
        // A refused image holds no memory, yet append() and finish() may still be called on it;
        // append() takes nothing.
        const Bytes row(30, 1);
        EXPECT_EQ(image.append(row.data(), 30, 10), 0u);
        image.finish();
    }
    RawDIB image;
    EXPECT_EQ(image.create(nullptr, 24, 75), 0u);
    const SIZE widest{21845, 2};
    EXPECT_EQ(image.create(&widest, 24, 75), 21845u * 2 * 3) << "a row of 65535 bytes still fits a block";
}

TEST_F(RawDIBTest, HostileSourceWidthsTakeNothing)
{
    RawDIB image;
    Make(image, 10, 4, false);
    // The block is larger than the 65538 bytes of a 21846 pixel row, so that width is refused for
    // its size and not for want of data. The query has to refuse the same widths, or a caller
    // would be told of room that append() denies.
    const Bytes block(70000, 3);
    for (uint32_t width : {0u, 21846u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(image.append(block.data(), uint32_t(block.size()), width), 0u) << width;
        EXPECT_EQ(image.append(nullptr, 0, width), 0u) << width;
    }
    EXPECT_EQ(image.filledBytes(), 0u);
}

// ---------------------------------------------------------------------------------------

class RawDIBMngrTest : public RawDIBTest
{
};

// The area alone is the key: asking for the same area at 150 dpi is refused while the 75 dpi image
// exists. 10200 * 75 / 1200 is 637.5 and 14040 * 75 / 1200 is 877.5, cut to 637 x 877.
TEST_F(RawDIBMngrTest, OneImagePerAreaAtTheResolution)
{
    CRawDIBMngr store;
    const SIZE a4{10200, 14040};
    LogCapture log;
    EXPECT_TRUE(store.createBitmapSource(&a4, 75));
    EXPECT_EQ(log.Count("CRawDIBMngr::createBitmapSource: bitmap was allocated successfully (size (10200, 14040), "
                        "real size (637, 877))"),
              1u);
    EXPECT_FALSE(store.createBitmapSource(&a4, 150));
    EXPECT_EQ(log.Count("CRawDIBMngr::createBitmapSource: source with size (10200, 14040) has created already"), 1u);

    EXPECT_EQ(store.getBits(), nullptr) << "nothing is active yet";
    EXPECT_EQ(store.getImageSize().cx, -1);
    EXPECT_EQ(store.getSourceSize().cy, -1);
    EXPECT_EQ(store.getResolution(), 1u);

    EXPECT_TRUE(store.setActiveSource(&a4));
    EXPECT_EQ(log.Count("CRawDIBMngr::setActiveSource: DIB with size (10200, 14040) was set active successfully"), 1u);
    EXPECT_EQ(store.getImageSize().cx, 637);
    EXPECT_EQ(store.getImageSize().cy, 877);
    EXPECT_EQ(store.getSourceSize().cx, 10200);
    EXPECT_EQ(store.getResolution(), 75u);
    EXPECT_NE(store.getBits(), nullptr);

    // clear() drops the active choice along with the images, so setActiveSource() is needed again
    // before the bits can be read.
    store.clear();
    EXPECT_EQ(store.getBits(), nullptr);
    EXPECT_TRUE(store.createBitmapSource(&a4, 150)) << "cleared, so the size is free again";
}

// The result of setActiveSource() says whether the active image changed, not whether the area was
// found.
TEST_F(RawDIBMngrTest, SettingTheActiveImageAgainChangesNothing)
{
    CRawDIBMngr store;
    const SIZE a4{10200, 14040}, other{1200, 1200};
    store.createBitmapSource(&a4, 75);
    EXPECT_TRUE(store.setActiveSource(&a4));
    // Capturing starts after the first activation, whose own log line would otherwise make the
    // list non-empty.
    LogCapture log;
    EXPECT_FALSE(store.setActiveSource(&a4));
    EXPECT_TRUE(log.lines().empty());

    // An unknown area still returns true because the active image changes from the A4 one to none.
    // Asking again changes nothing and returns false.
    EXPECT_TRUE(store.setActiveSource(&other));
    EXPECT_EQ(log.Count("CRawDIBMngr::setActiveSource: can't find DIB with size (1200, 1200)"), 1u);
    EXPECT_EQ(store.getBits(), nullptr);
    EXPECT_FALSE(store.setActiveSource(&other)) << "still none";
}

TEST_F(RawDIBMngrTest, EveryImageTakesTheBlockInItsOwnGeometry)
{
    scanner.flags[ptRightAligned] = 1;
    CDSCallbackHandler::setInstance(&scanner);
    CRawDIBMngr store;
    const SIZE flatbed{10200, 14040}; // 637 pixels at 75 dpi
    const SIZE feeder{10248, 16800};  // 640 pixels: 3 wider
    ASSERT_TRUE(store.createBitmapSource(&feeder, 75));
    ASSERT_TRUE(store.createBitmapSource(&flatbed, 75));

    LogCapture log;
    const Bytes rows = Rows(637, 5);
    // Without an active image the block is refused for the stored images as well. The white check
    // at the end would catch it in the feeder image, where these rows would have pushed the later
    // ones down to rows 5 to 9.
    EXPECT_FALSE(store.appendData(rows.data(), uint32_t(rows.size()), 637));
    EXPECT_EQ(log.Count("CRawDIBMngr::appendData: can't append data because current dib is null"), 1u);

    store.setActiveSource(&flatbed);
    EXPECT_TRUE(store.appendData(rows.data(), uint32_t(rows.size()), 637));
    EXPECT_EQ(log.Count("CRawDIBMngr::appendData: append has been successfull (size 9555)"), 1u);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), store.getBits()));

    // The feeder image was not active during the append but must hold the rows too. Right aligned,
    // its 640 pixel rows begin with 3 white pixels, or 9 bytes, before the 637 source pixels.
    store.setActiveSource(&feeder);
    const uint8_t* wide = store.getBits();
    for (uint32_t row = 0; row < 5; ++row)
    {
        const uint8_t* r = wide + row * 640 * 3;
        EXPECT_EQ(Bytes(r, r + 9), Bytes(9, 0xFF)) << "row " << row;
        EXPECT_TRUE(std::equal(r + 9, r + 640 * 3, rows.begin() + row * 637 * 3)) << "row " << row;
    }

    // The pointer taken before finish() is used after it, so finish() has to leave the buffer
    // where it is.
    store.finish();
    const SIZE size = store.getImageSize();
    const uint8_t* end = wide + size_t(size.cx) * size.cy * 3;
    EXPECT_EQ(Bytes(wide + 5 * 640 * 3, end), Bytes(end - (wide + 5 * 640 * 3), 0xFF));
}

// A real size of -1 marks a side that is negative or too large for LONG: 1200 * 4000000000 / 1200
// gives 4000000000, above 2147483647. The product needs more than 32 bits even where the result
// fits, as 2000000000 * 1200 / 1200 must come back as 2000000000.
TEST_F(RawDIBMngrTest, HostileAreasAndWidthsFailWithTheirLines)
{
    struct
    {
        SIZE size;
        uint32_t dpi;
        const char* line;
    } cases[] = {
        {{0, 0}, 75, "can't allocate bitmap for size (0, 0), real size is (0, 0)"},
        {{10200, 14040}, 0, "can't allocate bitmap for size (10200, 14040), real size is (0, 0)"},
        {{-1200, 1200}, 75, "can't allocate bitmap for size (-1200, 1200), real size is (-1, 75)"},
        {{21846, 1200}, 1200, "can't allocate bitmap for size (21846, 1200), real size is (21846, 1200)"},
        {{2000000000, 2000000000}, 1200,
         "can't allocate bitmap for size (2000000000, 2000000000), real size is (2000000000, 2000000000)"},
        {{2000000000, 1200}, 4000000000u, "can't allocate bitmap for size (2000000000, 1200), real size is (-1, -1)"},
    };
    for (const auto& c : cases)
    {
        CRawDIBMngr store;
        LogCapture log;
        EXPECT_FALSE(store.createBitmapSource(&c.size, c.dpi));
        EXPECT_EQ(log.Count(std::string("CRawDIBMngr::createBitmapSource: ") + c.line), 1u) << c.line;
        // The refused area was not stored, so the active image stays none and the call reports no
        // change.
        EXPECT_FALSE(store.setActiveSource(&c.size));
    }

    CRawDIBMngr store;
    const SIZE a4{10200, 14040};
    store.createBitmapSource(&a4, 75);
    store.setActiveSource(&a4);
    // The bytes are 0 so that a single one written would show against the white. A width of 30000
    // pixels would need rows of 90000 bytes.
    const Bytes block(65536, 0);
    LogCapture log;
    EXPECT_FALSE(store.appendData(block.data(), 65536, 0));
    EXPECT_FALSE(store.appendData(block.data(), 65536, 30000));
    EXPECT_EQ(log.Count("CRawDIBMngr::appendData: can't append data because source width"), 2u);
    EXPECT_EQ(store.getBits()[0], 0xFF) << "nothing was written";
}

} // namespace

// A prescan after another one: the store is cleared and the same images made again.
TEST_F(RawDIBMngrTest, ImagesMadeAgainKeepTheirMemoryAndShowNothingOfTheLastPrescan)
{
    CRawDIBMngr store;
    const SIZE flatbed{10200, 14040}, feeder{10248, 16800};
    ASSERT_TRUE(store.createBitmapSource(&feeder, 75));
    ASSERT_TRUE(store.createBitmapSource(&flatbed, 75));
    store.setActiveSource(&flatbed);
    // Fills the whole 637 x 877 image with a value that is not white, so any byte left over from
    // this round shows in the count below.
    const Bytes dark(size_t(637) * 3 * 877, 0x10);
    ASSERT_TRUE(store.appendData(dark.data(), uint32_t(dark.size()), 637));
    const uint8_t* first = store.getBits();

    store.clear();
    ASSERT_TRUE(store.createBitmapSource(&feeder, 75));
    ASSERT_TRUE(store.createBitmapSource(&flatbed, 75));
    store.setActiveSource(&flatbed);
    // The same areas are created again in the same order, and the flatbed must get its earlier
    // address back.
    EXPECT_EQ(store.getBits(), first) << "the flatbed's buffer serves again";
    const Bytes rows = Rows(637, 2);
    ASSERT_TRUE(store.appendData(rows.data(), uint32_t(rows.size()), 637));
    const uint8_t* bits = store.getBits();
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), bits));
    const size_t total = size_t(637) * 3 * 877;
    EXPECT_EQ(std::count(bits + rows.size(), bits + total, 0xFF), ptrdiff_t(total - rows.size()))
        << "what has not arrived reads white, not the last prescan";

    // A source of another size gets memory of its own.
    store.clear();
    // 13200 * 75 / 1200 gives 825 rows of the same 637 pixels. Any dark byte from the earlier
    // rounds would lower the count of white ones.
    const SIZE letter{10200, 13200};
    ASSERT_TRUE(store.createBitmapSource(&letter, 75));
    store.setActiveSource(&letter);
    const uint8_t* other = store.getBits();
    const size_t letterBytes = size_t(637) * 3 * 825;
    EXPECT_EQ(std::count(other, other + letterBytes, 0xFF), ptrdiff_t(letterBytes));
}

TEST_F(RawDIBTest, TheRestIsWhiteWhenReadEarlyAndAfterFinish)
{
    RawDIB image;
    Make(image, 4, 3, false);
    // All 36 bytes are filled first, so that every row has old content to hide after the second
    // Make().
    const Bytes dark(4 * 3 * 3, 0x20);
    ASSERT_EQ(image.append(dark.data(), uint32_t(dark.size()), 4), dark.size());
    // Made again at the same size: the same memory, none of the old rows visible.
    Make(image, 4, 3, false);
    const Bytes row = Rows(4, 1);
    ASSERT_EQ(image.append(row.data(), uint32_t(row.size()), 4), row.size());
    // This read falls between two appends on purpose: the unfilled part must already read white,
    // and the next row must still go in at byte 12.
    EXPECT_EQ(image.buffer()[row.size()], 0xFF) << "read before the image is complete";
    const Bytes second = Rows(4, 1);
    ASSERT_EQ(image.append(second.data(), uint32_t(second.size()), 4), second.size());
    image.finish();
    const uint8_t* bits = image.buffer();
    EXPECT_TRUE(std::equal(row.begin(), row.end(), bits));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), bits + 12)) << "a row after the early read";
    // The third row was never appended after the second Make(), so its 12 bytes must be white and
    // not the old 0x20.
    EXPECT_EQ(std::count(bits + 24, bits + 36, 0xFF), 12);
}
