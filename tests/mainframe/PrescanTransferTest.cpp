/*
 * Checks the bookkeeping of a prescan on its own, with no window and no pixels. begin() is given
 * the size the host answered and works out the block size and the bitmap header. accept() is then
 * given the status and byte count of one read and answers with a verdict, plus the lines the block
 * covers or a fault text. The byte offset carries over between calls, so blocks must be handed
 * over in the order they arrive and after a begin() that succeeded.
 */
#include <gtest/gtest.h>

#include "DSCallback.h"
#include "PrescanTransfer.h"

namespace
{
using Verdict = CPrescanTransfer::Verdict;

TEST(PrescanTransfer, BlocksAreTheWholeRowsThatFitTheBuffer)
{
    struct Case
    {
        uint32_t width, rows;
    };
    // 638 pixels: 1914-byte rows, 34 of them (65076 bytes); 21845 is the widest row that fits.
    for (const Case c : {Case{638, 34}, Case{637, 34}, Case{1, 21845}, Case{21845, 1}, Case{2550, 8}})
    {
        SCOPED_TRACE(c.width);
        CPrescanTransfer transfer;
        ASSERT_TRUE(transfer.begin(c.width, 100, 24, 75, nullptr));
        EXPECT_EQ(transfer.rowsPerBlock(), c.rows);
        // Rows are packed at three bytes a pixel without the padding of a DIB: 638 pixels make
        // 1914 bytes, which is no multiple of 4.
        EXPECT_EQ(transfer.blockBytes(), c.rows * c.width * 3);
        EXPECT_LE(transfer.blockBytes(), CPrescanTransfer::kBufferSize);
    }
}

TEST(PrescanTransfer, TheHeaderKeepsTheHostsBitCountAndCountsThreeBytesAPixel)
{
    CPrescanTransfer transfer;
    ASSERT_TRUE(transfer.begin(638, 877, 8, 75, nullptr));
    const BITMAPINFOHEADER& header = transfer.header();
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, 638);
    EXPECT_EQ(header.biHeight, 877);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 8);
    EXPECT_EQ(header.biCompression, DWORD(BI_RGB));
    // 638 x 877 x 3 is 1678578 bytes, although 8 bits a pixel would suggest a third of that. The
    // header's bit count must not be used to size the buffer.
    EXPECT_EQ(header.biSizeImage, 638u * 877 * 3);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 0u);
}

TEST(PrescanTransfer, AnswersThatAreNoImageAreRefused)
{
    struct Case
    {
        uint32_t width, height, resolution;
        const char* fault;
    };
    // 0x80000000 and 0xFFFFFFF6 are negative once stored in the header's signed fields. A row of
    // 21846 pixels takes 65538 bytes. 20000 x 40000 x 3 is 2400000000, which fits 32 unsigned bits
    // but not a signed size, while its 60000-byte row is still short enough.
    const Case cases[] = {
        {0, 100, 75, "the image has no size"},
        {100, 0, 75, "the image has no size"},
        {0x80000000u, 100, 75, "the image has no size"},
        {100, 0xFFFFFFF6u, 75, "the image has no size"},
        {100, 100, 0, "the resolution is 0"},
        {21846, 1, 75, "a row is longer than the buffer"},
        {20000, 40000, 75, "the image is too large"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        CPrescanTransfer transfer;
        const char* fault = nullptr;
        EXPECT_FALSE(transfer.begin(c.width, c.height, 24, c.resolution, &fault));
        EXPECT_STREQ(fault, c.fault);
        EXPECT_FALSE(transfer.started());
        // After a successful begin() the same empty read would be skipped.
        EXPECT_EQ(transfer.accept(prMoreData, 0).verdict, Verdict::Failed) << "nothing is read without a start";
    }
}

TEST(PrescanTransfer, AHonestPrescanIsReadToItsLastBlock)
{
    CPrescanTransfer transfer;
    ASSERT_TRUE(transfer.begin(638, 100, 24, 75, nullptr));
    const uint32_t row = 638 * 3;
    // 34 + 34 + 32 rows.
    CPrescanTransfer::Block first = transfer.accept(prMoreData, 34 * row);
    EXPECT_EQ(first.verdict, Verdict::Append);
    EXPECT_EQ(first.startLine, 0u);
    EXPECT_EQ(first.lineCount, 34u);
    CPrescanTransfer::Block second = transfer.accept(prMoreData, 34 * row);
    EXPECT_EQ(second.startLine, 34u);
    EXPECT_EQ(second.lineCount, 34u);
    // The last block may be shorter than blockBytes(), and its bytes count like those of the
    // blocks before it.
    CPrescanTransfer::Block last = transfer.accept(prLastBlock, 32 * row);
    EXPECT_EQ(last.verdict, Verdict::Last);
    EXPECT_EQ(last.startLine, 68u);
    EXPECT_EQ(last.lineCount, 32u);
    EXPECT_EQ(transfer.offset(), 100 * row);
}

TEST(PrescanTransfer, LargePrescansCountLinesWithoutOverflow)
{
    // height x offset passes 2^32 here; the line numbers must not wrap.
    CPrescanTransfer transfer;
    // One row is 65535 bytes and fills a block, so lines arrive singly. The whole image is
    // 1966050000 bytes, but height x offset already passes 2^32 at the third row.
    ASSERT_TRUE(transfer.begin(21845, 30000, 24, 75, nullptr));
    const uint32_t row = 21845 * 3;
    for (uint32_t i = 0; i < 29999; ++i)
        ASSERT_EQ(transfer.accept(prMoreData, row).verdict, Verdict::Append) << i;
    const CPrescanTransfer::Block last = transfer.accept(prLastBlock, row);
    EXPECT_EQ(last.verdict, Verdict::Last);
    EXPECT_EQ(last.startLine, 29999u);
    EXPECT_EQ(last.lineCount, 1u);
}

TEST(PrescanTransfer, HostileBlocksEndThePrescan)
{
    struct Case
    {
        const char* name;
        uint32_t status;
        uint32_t received;
        const char* fault;
    };
    const uint32_t row = 638 * 3;
    // A block is 34 x 1914 = 65076 bytes. Three more would still fit the buffer, so the limit
    // tested is what was asked for, not what there is room for.
    const Case cases[] = {
        {"error status", 2, 0, "the host reported an error"},
        {"error status with bytes", 0xFFFFFFFFu, row, "the host reported an error"},
        {"larger than asked", prMoreData, 34 * row + 3, "the host sent more than was asked"},
        {"partial row", prMoreData, row + 1, "the block holds a partial row"},
        {"partial last row", prLastBlock, 5, "the block holds a partial row"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPrescanTransfer transfer;
        ASSERT_TRUE(transfer.begin(638, 100, 24, 75, nullptr));
        const CPrescanTransfer::Block block = transfer.accept(c.status, c.received);
        EXPECT_EQ(block.verdict, Verdict::Failed);
        EXPECT_STREQ(block.fault, c.fault);
        EXPECT_EQ(transfer.offset(), 0u) << "a refused block moves nothing on";
    }
}

TEST(PrescanTransfer, AHostThatSendsPastTheImageFails)
{
    CPrescanTransfer transfer;
    ASSERT_TRUE(transfer.begin(638, 40, 24, 75, nullptr));
    const uint32_t row = 638 * 3;
    // 6 of the 40 rows are left now, so a second block of 34 has a permitted size but would end at
    // row 68.
    ASSERT_EQ(transfer.accept(prMoreData, 34 * row).verdict, Verdict::Append);
    const CPrescanTransfer::Block block = transfer.accept(prMoreData, 34 * row);
    EXPECT_EQ(block.verdict, Verdict::Failed);
    EXPECT_STREQ(block.fault, "the host sent more than the image");
}

TEST(PrescanTransfer, MoreWithoutBytesIsPolledABoundedNumberOfTimes)
{
    CPrescanTransfer transfer;
    ASSERT_TRUE(transfer.begin(638, 100, 24, 75, nullptr));
    // The read that reaches the limit is the one that fails; those before it are skipped.
    for (uint32_t i = 1; i < CPrescanTransfer::kMaxEmptyReads; ++i)
        ASSERT_EQ(transfer.accept(prMoreData, 0).verdict, Verdict::Skip) << i;
    const CPrescanTransfer::Block block = transfer.accept(prMoreData, 0);
    EXPECT_EQ(block.verdict, Verdict::Failed);
    EXPECT_STREQ(block.fault, "the host sends no data");

    // Data between the empty reads starts the count anew; an empty last block ends well.
    CPrescanTransfer patient;
    ASSERT_TRUE(patient.begin(638, 100, 24, 75, nullptr));
    for (int round = 0; round < 3; ++round)
    {
        for (uint32_t i = 1; i < CPrescanTransfer::kMaxEmptyReads; ++i)
            ASSERT_EQ(patient.accept(prMoreData, 0).verdict, Verdict::Skip);
        ASSERT_EQ(patient.accept(prMoreData, 638 * 3).verdict, Verdict::Append);
    }
    // An empty last block is accepted although just 3 of the 100 rows have arrived.
    EXPECT_EQ(patient.accept(prLastBlock, 0).verdict, Verdict::Last);
}
} // namespace
