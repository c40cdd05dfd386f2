#pragma once

#include <windows.h>

#include <cstdint>

// One raw prescan image: 24-bit rows without padding, as the host sent them, at the
// size of one document source's largest area. Rows of another width are fitted in:
// cut or padded with white, at the left edge or, for a device that aligns its scan
// lines to the right, at the right edge.
class RawDIB
{
public:
    // A prescan block holds whole rows of at most this many bytes, so a wider row can
    // never arrive; such sizes are refused.
    static constexpr uint32_t kMaxRowBytes = 65536;

    RawDIB() = default;
    ~RawDIB();
    RawDIB(const RawDIB&) = delete;
    RawDIB& operator=(const RawDIB&) = delete;

    // A new, white image of pixels->cx x pixels->cy; the total byte count, or 0 (and an
    // empty record) for a refused size or missing memory. Asks the host whether its
    // scan lines are right-aligned when a callback is set. A buffer of the same size
    // from before is kept: a prescan then writes into memory it has touched already.
    uint32_t create(const SIZE* pixels, uint32_t bitsPerPixel, uint32_t dpi);
    // The next rows of a block whose rows are sourceWidth pixels wide; the bytes taken
    // (whole rows only). With data null: the bytes of that width that would still fit.
    uint32_t append(const uint8_t* data, uint32_t size, uint32_t sourceWidth);
    // The part not yet received becomes white.
    void finish();
    void reset();

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    uint32_t resolution() const { return m_resolution; }
    // The pixels; what has not arrived reads white. That part is filled here, on the first
    // read before the image is complete, not when the image is made: a prescan overwrites
    // it anyway, so a fill up front would be a whole pass over the picture for nothing.
    const uint8_t* buffer() const
    {
        whitenRest();
        return m_buffer;
    }
    uint32_t totalBytes() const { return m_totalBytes; }
    // Bytes of the buffer held (0 without one).
    uint32_t capacity() const { return m_capacity; }
    uint32_t filledBytes() const { return m_filledBytes; }
    bool rightAligned() const { return m_rightAligned != 0; }

    // Bytes of a row of `width` pixels at `bitsPerPixel`, in 64 bits.
    static uint64_t rowBytes(uint64_t width, uint32_t bitsPerPixel) { return (width * bitsPerPixel + 4) / 8; }

private:
    void whitenRest() const;

    uint32_t m_bitsPerPixel = 0;
    uint32_t m_resolution = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint8_t* m_buffer = nullptr;
    uint32_t m_capacity = 0; // bytes of m_buffer, kept across create
    uint32_t m_totalBytes = 0;
    uint32_t m_filledBytes = 0;
    uint8_t m_rightAligned = 0;
    // The bytes from m_filledBytes on are white.
    mutable bool m_restWhite = false;
};
