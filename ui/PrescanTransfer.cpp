/*
 * Checks the announced size of an image and then each block of its rows, and turns byte counts
 * into row numbers. begin must succeed before accept can do anything but fail; it sets the row
 * size and image size that accept divides by. accept keeps the running offset and the count of
 * empty reads between calls.
 */
#include "PrescanTransfer.h"

#include <limits>

#include "DSCallback.h"

bool CPrescanTransfer::begin(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t resolution,
                             const char** fault)
{
    // Cleared first, so that after a refused begin every accept fails until a later begin
    // succeeds.
    m_started = false;
    m_offset = 0;
    m_emptyReads = 0;
    const char* reason = nullptr;
    const uint64_t row = uint64_t(width) * 3;
    const uint64_t image = row * height;
    constexpr uint32_t kSigned = uint32_t(std::numeric_limits<int32_t>::max());
    if (width == 0 || height == 0 || width > kSigned || height > kSigned)
        reason = "the image has no size";
    else if (resolution == 0)
        reason = "the resolution is 0";
    else if (row > kBufferSize)
        reason = "a row is longer than the buffer";
    else if (image > kSigned)
        reason = "the image is too large";
    if (fault != nullptr)
        *fault = reason;
    if (reason != nullptr)
        return false;

    m_rowBytes = uint32_t(row);
    // The row check above keeps this at 1 or more. A width of 638 gives rows of 1914 bytes, so 34
    // rows or 65076 bytes per block.
    m_rowsPerBlock = kBufferSize / m_rowBytes;
    m_header = BITMAPINFOHEADER{};
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = LONG(width);
    m_header.biHeight = LONG(height);
    m_header.biPlanes = 1;
    m_header.biBitCount = WORD(bitsPerPixel);
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = DWORD(image);
    m_started = true;
    return true;
}

CPrescanTransfer::Block CPrescanTransfer::accept(uint32_t status, uint32_t received)
{
    Block block{Verdict::Failed, 0, 0, nullptr};
    if (!m_started)
    {
        block.fault = "no prescan was started";
        return block;
    }
    if (status != prMoreData && status != prLastBlock)
    {
        block.fault = "the host reported an error";
        return block;
    }
    if (received > blockBytes())
    {
        block.fault = "the host sent more than was asked";
        return block;
    }
    if (received % m_rowBytes != 0)
    {
        block.fault = "the block holds a partial row";
        return block;
    }
    if (uint64_t(m_offset) + received > m_header.biSizeImage)
    {
        block.fault = "the host sent more than the image";
        return block;
    }
    // An empty last block is no empty read: it passes on and ends the prescan with a lineCount of
    // 0.
    if (received == 0 && status == prMoreData)
    {
        if (++m_emptyReads >= kMaxEmptyReads)
        {
            block.fault = "the host sends no data";
            return block;
        }
        block.verdict = Verdict::Skip;
        return block;
    }
    // Only empty reads in a row count.
    m_emptyReads = 0;
    // In 64 bits: height times offset overflows 32 bits for a large prescan.
    const uint64_t height = uint64_t(m_header.biHeight);
    // Uses the offset before this block is added; both divisions are exact because only whole rows
    // get this far.
    block.startLine = uint32_t(height * m_offset / m_header.biSizeImage);
    block.lineCount = uint32_t(height * received / m_header.biSizeImage);
    block.verdict = status == prLastBlock ? Verdict::Last : Verdict::Append;
    m_offset += received;
    return block;
}
