#pragma once

#include <cstdint>

// Bytes of an unpadded 24-bit picture of width x height pixels, computed in 64 bits.
// 0 when a side is 0 or above the image library's largest side, or when the picture
// is larger than the library takes: sizes come from the host and from settings, and a
// wrapped product would allocate too little and overrun.
uint32_t PictureBytes(uint64_t width, uint64_t height);

// The two pixel buffers of one pipeline run: the caller's buffer and a work buffer of
// the same size. Each stage reads one and writes the other; `swapped` says the current
// picture is in the work buffer. The sides are kept as given, never exchanged.
class CBufferManager
{
public:
    CBufferManager() = default;
    ~CBufferManager();
    CBufferManager(const CBufferManager&) = delete;
    CBufferManager& operator=(const CBufferManager&) = delete;

    // Keeps `source` (not owned) and allocates the work buffer; false with a log line
    // when the size is refused or the memory is not there.
    bool init(uint8_t* source, uint32_t width, uint32_t height);

    // Where the next stage writes, and the picture it reads.
    uint8_t* destination() const { return m_swapped ? m_source : m_work; }
    const uint8_t* input() const { return m_swapped ? m_work : m_source; }
    // The stage wrote the destination: it holds the picture now.
    void written() { m_swapped = !m_swapped; }

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    bool swapped() const { return m_swapped; }

    // Brings the picture back into the caller's buffer, frees the work buffer and
    // clears the record; returns the caller's buffer.
    uint8_t* finish();

private:
    uint8_t* m_source = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint8_t* m_work = nullptr;
    bool m_swapped = false;
};
