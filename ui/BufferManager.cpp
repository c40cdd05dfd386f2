/*
 * Recycles large picture blocks and hands a pipeline run its two buffers. A released block is kept
 * in one of two spare slots or freed, and an allocation that fits takes a spare out of its slot,
 * so a block is never lent and spare at once. A run goes from init, through destination and
 * written for each writing stage, to finish, which gives one buffer away and releases the other.
 * The slots have no lock, so calls must stay on one thread.
 */
#include "BufferManager.h"

#include <cstring>
#include <new>

#include "Logger.h"
#include "VIREO2.h"

namespace
{
// Each block carries its capacity in front of the pixels; 16 bytes keep them aligned.
constexpr size_t kHeader = 16;

struct Spare
{
    uint8_t* buffer;
    uint32_t capacity;
};
// Only the user-interface thread comes here.
Spare g_spares[2];

// Valid only for a pointer that came from AllocatePicture, since the header lies just before it.
uint32_t& Capacity(uint8_t* buffer) { return *reinterpret_cast<uint32_t*>(buffer - kHeader); }
void FreeBlock(uint8_t* buffer) { delete[] (buffer - kHeader); }
} // namespace

uint8_t* AllocatePicture(uint32_t bytes)
{
    if (bytes == 0)
        return nullptr;
    // First fit: a reused block keeps its recorded capacity, so a 20 MB spare lent for 5 MB comes
    // back as 20 MB.
    for (Spare& spare : g_spares)
        if (spare.buffer != nullptr && spare.capacity >= bytes)
        {
            uint8_t* buffer = spare.buffer;
            spare = Spare{nullptr, 0};
            return buffer;
        }
    uint8_t* block = new (std::nothrow) uint8_t[size_t(bytes) + kHeader];
    if (block == nullptr)
        return nullptr;
    uint8_t* buffer = block + kHeader;
    Capacity(buffer) = bytes;
    return buffer;
}

void ReleasePicture(uint8_t* buffer)
{
    if (buffer == nullptr)
        return;
    // An empty slot, else the place of the smaller spare when this block is larger.
    Spare* slot = g_spares[0].buffer == nullptr ? &g_spares[0] : &g_spares[1];
    if (slot->buffer != nullptr)
    {
        // Both slots are taken, so the smaller spare competes with the released block: against
        // spares of 10 and 20 MB, 15 MB replaces the 10, while 8 MB is freed.
        slot = g_spares[0].capacity <= g_spares[1].capacity ? &g_spares[0] : &g_spares[1];
        if (slot->capacity >= Capacity(buffer))
        {
            FreeBlock(buffer);
            return;
        }
        FreeBlock(slot->buffer);
    }
    *slot = Spare{buffer, Capacity(buffer)};
}

void ReleaseSparePictures()
{
    for (Spare& spare : g_spares)
    {
        if (spare.buffer != nullptr)
            FreeBlock(spare.buffer);
        spare = Spare{nullptr, 0};
    }
}

uint32_t PictureBytes(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0 || width > kVireoMaxSide || height > kVireoMaxSide)
        return 0;
    const uint64_t bytes = width * height * 3;
    return bytes > kVireoMaxBytes ? 0 : static_cast<uint32_t>(bytes);
}

CBufferManager::~CBufferManager() { clear(); }

void CBufferManager::clear()
{
    ReleasePicture(m_work);
    ReleasePicture(m_source);
    m_work = nullptr;
    m_source = nullptr;
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_swapped = false;
    m_written = false;
}

bool CBufferManager::init(uint8_t* copy, const uint8_t* pixels, uint32_t width, uint32_t height)
{
    // The buffers of an earlier run are released even when this call then fails.
    clear();
    const uint32_t bytes = PictureBytes(width, height);
    uint8_t* work = bytes != 0 && copy != nullptr && pixels != nullptr ? AllocatePicture(bytes) : nullptr;
    if (work == nullptr)
    {
        // The product is logged as far as it fits; a refused size shows saturated.
        const uint64_t wanted = uint64_t(width) * height * 3;
        UILog()->Print("CBufferManager::init(): can't allocate temp buffer (size = %u B)",
                       wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted));
        return false;
    }
    m_work = work;
    m_source = copy;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    return true;
}

uint8_t* CBufferManager::finish()
{
    // When no stage wrote, m_swapped is still false, so the copy buffer is the result and gets the
    // caller's pixels here.
    uint8_t* result = m_swapped ? m_work : m_source;
    if (result != nullptr && !m_written)
        memcpy(result, m_pixels, PictureBytes(m_width, m_height));
    // The buffer handed over is no longer ours.
    (m_swapped ? m_work : m_source) = nullptr;
    clear();
    return result;
}
