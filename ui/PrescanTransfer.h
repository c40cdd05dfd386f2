#pragma once

#include <windows.h>

#include <cstdint>

// The bookkeeping of one prescan: the image the host announced and the blocks it sends.
// The host's numbers are untrusted, so everything is checked here before the main window
// allocates, divides or stores anything; the main window only logs and acts on the verdicts.
class CPrescanTransfer
{
public:
    static constexpr uint32_t kBufferSize = 65536; // bytes asked per block, at most
    static constexpr uint32_t kResolution = 75;    // dpi asked for
    // Reads that bring no byte while the host says more follow; after this many in a row
    // the prescan ends as failed instead of polling forever.
    static constexpr uint32_t kMaxEmptyReads = 8;

    // What StartPrescan answered. False (and `fault` names the reason, for the log) for a
    // width or height of 0 or above 2^31 (a negative size), a resolution of 0, a row longer
    // than the buffer, or an image too large for the 32-bit size of a bitmap header.
    bool begin(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t resolution, const char** fault);

    // The prescan header: 24-bit rows read whatever bit count the host reports; the bit
    // count is kept as the host gave it.
    const BITMAPINFOHEADER& header() const { return m_header; }
    bool started() const { return m_started; }

    // Bytes to ask for: the whole rows that fit the buffer.
    uint32_t rowsPerBlock() const { return m_rowsPerBlock; }
    uint32_t blockBytes() const { return m_rowsPerBlock * m_rowBytes; }
    uint32_t rowBytes() const { return m_rowBytes; }
    uint32_t offset() const { return m_offset; }

    enum class Verdict
    {
        Append,   // store the block, then read again
        Last,     // store the block, then the prescan has ended well
        Skip,     // nothing arrived yet; read again
        Failed,   // end the prescan with what has arrived, the rest white
    };
    struct Block
    {
        Verdict verdict;
        uint32_t startLine; // first row of the block
        uint32_t lineCount; // rows in the block
        const char* fault;  // why it failed, for the log; null otherwise
    };
    // One answer of ReadPrescanData for a request of blockBytes(). A block that is larger
    // than asked, holds a partial row, runs past the announced image, or an error status
    // fails; so do too many reads without data. Append and Last move the offset on.
    Block accept(uint32_t status, uint32_t received);

private:
    BITMAPINFOHEADER m_header{};
    bool m_started = false;
    uint32_t m_rowBytes = 0;
    uint32_t m_rowsPerBlock = 0;
    uint32_t m_offset = 0;
    uint32_t m_emptyReads = 0;
};
