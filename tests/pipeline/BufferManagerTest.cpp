#include "BufferManager.h"

#include "../common/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(PictureBytes, SizesAreComputedInSixtyFourBitsAndCapped)
{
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

TEST(BufferManager, RefusedSizeFailsWithItsLine)
{
    std::vector<uint8_t> pixels(3);
    struct
    {
        uint32_t w, h;
        const char* line;
    } cases[] = {
        {0, 1, "CBufferManager::init(): can't allocate temp buffer (size = 0 B)"},
        {1, 0, "CBufferManager::init(): can't allocate temp buffer (size = 0 B)"},
        {65535, 65535, "CBufferManager::init(): can't allocate temp buffer (size = 4294967295 B)"},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        CBufferManager buffers;
        EXPECT_FALSE(buffers.init(pixels.data(), c.w, c.h));
        EXPECT_EQ(log.Count(c.line), 1u) << c.line;
        EXPECT_EQ(buffers.destination(), nullptr);
    }
}

TEST(BufferManager, FinishWithoutAWritingStageLeavesTheSource)
{
    std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6};
    CBufferManager buffers;
    ASSERT_TRUE(buffers.init(pixels.data(), 2, 1));
    EXPECT_EQ(buffers.input(), pixels.data());
    EXPECT_NE(buffers.destination(), pixels.data());
    EXPECT_EQ(buffers.finish(), pixels.data());
    EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(buffers.width(), 0u) << "the record is cleared";
}

TEST(BufferManager, WrittenSwapsTheRoles)
{
    std::vector<uint8_t> pixels{1, 2, 3};
    CBufferManager buffers;
    ASSERT_TRUE(buffers.init(pixels.data(), 1, 1));
    uint8_t* work = buffers.destination();
    work[0] = 9;
    work[1] = 8;
    work[2] = 7;
    buffers.written();
    EXPECT_EQ(buffers.input(), work);
    EXPECT_EQ(buffers.destination(), pixels.data());
    buffers.finish();
    EXPECT_EQ(pixels, (std::vector<uint8_t>{9, 8, 7}));
}

} // namespace
