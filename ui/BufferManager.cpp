#include "BufferManager.h"

#include <cstring>
#include <new>

#include "Logger.h"
#include "VIREO2.h"

uint32_t PictureBytes(uint64_t width, uint64_t height)
{
    if (width == 0 || height == 0 || width > kVireoMaxSide || height > kVireoMaxSide)
        return 0;
    const uint64_t bytes = width * height * 3;
    return bytes > kVireoMaxBytes ? 0 : static_cast<uint32_t>(bytes);
}

CBufferManager::~CBufferManager() { delete[] m_work; }

bool CBufferManager::init(uint8_t* source, uint32_t width, uint32_t height)
{
    delete[] m_work;
    m_work = nullptr;
    m_swapped = false;
    m_source = source;
    m_width = width;
    m_height = height;
    const uint32_t bytes = PictureBytes(width, height);
    if (bytes != 0)
        m_work = new (std::nothrow) uint8_t[bytes];
    if (m_work == nullptr)
    {
        // The product is logged as far as it fits; a refused size shows as its wrapped
        // or saturated value, which is enough to spot it.
        const uint64_t wanted = uint64_t(width) * height * 3;
        UILog()->Print("CBufferManager::init(): can't allocate temp buffer (size = %u B)",
                       wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted));
        return false;
    }
    return true;
}

uint8_t* CBufferManager::finish()
{
    uint8_t* const result = m_source;
    if (m_swapped && m_work != nullptr && m_source != nullptr)
        memcpy(m_source, m_work, PictureBytes(m_width, m_height));
    delete[] m_work;
    m_work = nullptr;
    m_source = nullptr;
    m_width = 0;
    m_height = 0;
    m_swapped = false;
    return result;
}
