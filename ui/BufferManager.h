#pragma once

#include <cstdint>
#include <memory>

// Bytes of an unpadded 24-bit picture of width x height pixels, computed in 64 bits.
// 0 when a side is 0 or above the image library's largest side, or when the picture
// is larger than the library takes: sizes come from the host and from settings, and a
// wrapped product would allocate too little and overrun.
uint32_t PictureBytes(uint64_t width, uint64_t height);

// Picture buffers of the pipeline and its callers. The preview rebuilds its picture on
// every slider move, and each fresh block this large is new memory whose first touch
// costs about as much as the filters themselves; so the two last released blocks are
// kept and handed out again. A buffer from AllocatePicture goes back through
// ReleasePicture (never delete[]); null is allowed.
uint8_t* AllocatePicture(uint32_t bytes);
void ReleasePicture(uint8_t* buffer);
// Frees the kept blocks (when the dialog ends).
void ReleaseSparePictures();

struct PictureDeleter
{
    void operator()(uint8_t* buffer) const { ReleasePicture(buffer); }
};
// An owned picture buffer.
using PictureBuffer = std::unique_ptr<uint8_t[], PictureDeleter>;

// The buffers of one pipeline run: the caller's pixels (read, never written), a copy
// buffer and a work buffer of the same size. The first stage that writes reads the
// caller's pixels, so they are copied only when no stage writes; after that each stage
// reads one buffer and writes the other. `swapped` says the picture is in the work
// buffer. The sides are kept as given, never exchanged.
class CBufferManager
{
public:
    CBufferManager() = default;
    ~CBufferManager();
    CBufferManager(const CBufferManager&) = delete;
    CBufferManager& operator=(const CBufferManager&) = delete;

    // Takes `copy` (from AllocatePicture, owned from now on, width x height x 3 bytes) and the caller's
    // `pixels` (not owned) and allocates the work buffer; false with a log line, and
    // nothing taken, when the size is refused or the memory is not there.
    bool init(uint8_t* copy, const uint8_t* pixels, uint32_t width, uint32_t height);

    // Where the next stage writes, and the picture it reads.
    uint8_t* destination() const { return m_swapped ? m_source : m_work; }
    const uint8_t* input() const { return !m_written ? m_pixels : m_swapped ? m_work : m_source; }
    // The stage wrote the destination: it holds the picture now.
    void written()
    {
        m_swapped = !m_swapped;
        m_written = true;
    }

    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }
    bool swapped() const { return m_swapped; }

    // The buffer that holds the picture (the caller's pixels copied when no stage
    // wrote), handed to the caller (ReleasePicture); the other one is released and the record
    // cleared. Handing over the work buffer instead of copying it back saves a pass
    // over the picture on every preview rebuild.
    uint8_t* finish();

private:
    void clear();

    const uint8_t* m_pixels = nullptr;
    uint8_t* m_source = nullptr; // the copy buffer
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint8_t* m_work = nullptr;
    bool m_swapped = false;
    bool m_written = false;
};
