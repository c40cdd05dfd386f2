/*
 * Checks how picture memory is sized, reused and passed between processing stages. A
 * CBufferManager starts with the caller's read-only pixels and a copy buffer; each stage reads
 * input(), writes destination() and calls written(), which makes the result the next input, and
 * finish() hands the last result to the caller. The copy belongs to the manager only after init()
 * has succeeded. Buffers come from AllocatePicture and go back through ReleasePicture, which keeps
 * some for reuse, so tests that depend on reuse must first empty that store.
 */
#include "BufferManager.h"

#include "../common/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

TEST(PictureBytes, SizesAreComputedInSixtyFourBitsAndCapped)
{
    // Zero stands for a refused size as well as for an empty picture. A side of 65536 is refused
    // even when the total is small, and 30000 x 30000 is refused although its 2700000000 bytes fit
    // in 32 bits, so the cap lies below that and at or above 1200000000.
    struct
    {
        uint64_t w, h;
        uint32_t bytes;
    } cases[] = {
        {1, 1, 3},         {638, 877, 638u * 877u * 3u}, {0, 10, 0},      {10, 0, 0},
        {65535, 1, 196605}, {65536, 1, 0},              {1, 65536, 0},   {65535, 65535, 0},
        {20000, 20000, 1200000000u}, {30000, 30000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureBytes(c.w, c.h), c.bytes) << c.w << "x" << c.h;
}

TEST(BufferManager, RefusedSizeFailsWithItsLineAndTakesNothing)
{
    std::vector<uint8_t> pixels(3);
    struct
    {
        uint32_t w, h;
        // The line names the size asked for. 65535 x 65535 x 3 is 12884508675, too large for 32
        // bits, and appears as the largest 32-bit value.
        const char* line;
    } cases[] = {
        {0, 1, "CBufferManager::init(): can't allocate temp buffer (size = 0 B)"},
        {1, 0, "CBufferManager::init(): can't allocate temp buffer (size = 0 B)"},
        {65535, 65535, "CBufferManager::init(): can't allocate temp buffer (size = 4294967295 B)"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        PictureBuffer copy(AllocatePicture(3));
        CBufferManager buffers;
        EXPECT_FALSE(buffers.init(copy.get(), pixels.data(), c.w, c.h));
        EXPECT_EQ(log.Count(c.line), 1u) << c.line;
        EXPECT_EQ(buffers.destination(), nullptr);
    } // the copy was not taken: releasing it here is its only release
}

TEST(BufferManager, WithoutAWritingStageTheCopyGetsThePixels)
{
    const std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6};
    // A raw pointer, as a successful init() takes the buffer over; an owner here would release it
    // a second time.
    uint8_t* copy = AllocatePicture(6);
    CBufferManager buffers;
    ASSERT_TRUE(buffers.init(copy, pixels.data(), 2, 1));
    EXPECT_EQ(buffers.input(), pixels.data()) << "the first stage reads the caller's pixels";
    EXPECT_NE(buffers.destination(), copy);
    PictureBuffer result(buffers.finish());
    EXPECT_EQ(result.get(), copy);
    EXPECT_EQ(std::vector<uint8_t>(copy, copy + 6), pixels);
    EXPECT_EQ(buffers.width(), 0u) << "the record is cleared";
}

// Released blocks come back for the next request that fits; a larger request gets a
// new block.
TEST(PictureBuffers, ReleasedBlocksAreHandedOutAgain)
{
    // Blocks left by earlier tests could otherwise serve the requests below, and the comparisons
    // with a and b would mean nothing.
    ReleaseSparePictures();
    uint8_t* a = AllocatePicture(3000);
    uint8_t* b = AllocatePicture(3000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ReleasePicture(a);
    ReleasePicture(b);
    uint8_t* again = AllocatePicture(2000);
    // Either block of 3000 can hold 2000 bytes; which one is chosen is left open.
    EXPECT_TRUE(again == a || again == b);
    uint8_t* larger = AllocatePicture(5000);
    // One block of 3000 is still spare here, but it is too small for 5000 and must not be handed
    // out.
    EXPECT_NE(larger, a);
    EXPECT_NE(larger, b);
    // Touches every byte, so a block shorter than asked for would be overrun here.
    memset(larger, 1, 5000);
    ReleasePicture(again);
    ReleasePicture(larger);
    ReleasePicture(AllocatePicture(100)); // a third block: only two are kept
    EXPECT_EQ(AllocatePicture(0), nullptr);
    ReleasePicture(nullptr);
    ReleaseSparePictures();
}

TEST(BufferManager, StagesAlternateAndTheLastWrittenBufferIsHandedOver)
{
    const std::vector<uint8_t> pixels{1, 2, 3};
    uint8_t* copy = AllocatePicture(3);
    CBufferManager buffers;
    ASSERT_TRUE(buffers.init(copy, pixels.data(), 1, 1));
    uint8_t* work = buffers.destination();
    memcpy(work, "\x09\x08\x07", 3);
    // Swaps the roles: the buffer just filled becomes the input, and the copy, unused so far,
    // becomes the next destination.
    buffers.written();
    EXPECT_EQ(buffers.input(), work);
    EXPECT_EQ(buffers.destination(), copy);
    PictureBuffer once(buffers.finish());
    EXPECT_EQ(once.get(), work) << "handed over, not copied back";
    EXPECT_EQ(std::vector<uint8_t>(work, work + 3), (std::vector<uint8_t>{9, 8, 7}));

    uint8_t* copy2 = AllocatePicture(3);
    // The same manager is used again after finish(), which must have left nothing of the first run
    // behind.
    ASSERT_TRUE(buffers.init(copy2, pixels.data(), 1, 1));
    buffers.destination()[0] = 5;
    buffers.written();
    // The destination is a separate buffer with undefined content, so a stage that changes only
    // some bytes must carry over the rest first. Here byte 0 keeps the first stage's 5 while byte
    // 1 becomes 6.
    memcpy(buffers.destination(), buffers.input(), 3);
    buffers.destination()[1] = 6;
    buffers.written();
    // After an even number of written stages the result is back in the copy buffer, so finish()
    // returns copy2; after one stage it was the work buffer.
    EXPECT_FALSE(buffers.swapped());
    PictureBuffer twice(buffers.finish());
    EXPECT_EQ(twice.get(), copy2);
    EXPECT_EQ(twice[0], 5);
    EXPECT_EQ(twice[1], 6);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3})) << "the caller's pixels are never written";
}

} // namespace
