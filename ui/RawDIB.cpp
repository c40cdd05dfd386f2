/*
 * Holds one image that fills from the top down, block by block, in a single heap buffer. create
 * sets the geometry and must succeed before append takes anything; append fits source rows to the
 * image width, and finish closes the image so that later blocks are ignored. The fill count splits
 * the buffer into received rows and a rest that whitenRest paints on demand, from finish or from a
 * read.
 */
#include "RawDIB.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "DSCallbackHandler.h"
#include "VIREO2.h"

namespace
{
constexpr uint8_t kWhite = 0xFF;
}

RawDIB::~RawDIB() { reset(); }

void RawDIB::reset()
{
    delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
    m_restWhite = false;
    m_bitsPerPixel = 0;
    m_resolution = 0;
    m_width = 0;
    m_height = 0;
    m_totalBytes = 0;
    m_filledBytes = 0;
    m_rightAligned = 0;
}

uint32_t RawDIB::create(const SIZE* pixels, uint32_t bitsPerPixel, uint32_t dpi)
{
    // Detaching the buffer first keeps reset from freeing it; a refusal below calls reset again,
    // which then does free it.
    uint8_t* kept = m_buffer;
    const uint32_t keptBytes = m_capacity;
    m_buffer = nullptr;
    reset();
    m_buffer = kept;
    m_capacity = keptBytes;
    if (pixels == nullptr || pixels->cx <= 0 || pixels->cy <= 0 || pixels->cx > LONG(kVireoMaxSide) ||
        pixels->cy > LONG(kVireoMaxSide) || dpi == 0)
    {
        reset();
        return 0;
    }
    const uint64_t row = rowBytes(uint64_t(pixels->cx), bitsPerPixel);
    const uint64_t total = row * uint64_t(pixels->cy);
    if (row == 0 || row > kMaxRowBytes || total > kVireoMaxBytes)
    {
        reset();
        return 0;
    }

    if (CDSCallbackHandler::hasInstance())
    {
        bool aligned = false;
        CDSCallbackHandler::IsRightAligned(&aligned);
        m_rightAligned = aligned ? 1 : 0;
    }
    // Only an exact match in bytes is reused. The old buffer goes before the new one is requested,
    // so the two never take memory together.
    if (m_buffer == nullptr || m_capacity != total)
    {
        delete[] m_buffer;
        m_buffer = new (std::nothrow) uint8_t[total];
        m_capacity = m_buffer != nullptr ? static_cast<uint32_t>(total) : 0;
    }
    if (m_buffer == nullptr)
    {
        reset();
        return 0;
    }
    m_restWhite = false;
    m_bitsPerPixel = bitsPerPixel;
    m_resolution = dpi;
    m_width = static_cast<uint32_t>(pixels->cx);
    m_height = static_cast<uint32_t>(pixels->cy);
    m_totalBytes = static_cast<uint32_t>(total);
    return m_totalBytes;
}

uint32_t RawDIB::append(const uint8_t* data, uint32_t size, uint32_t sourceWidth)
{
    if (m_buffer == nullptr || m_filledBytes >= m_totalBytes)
        return 0;
    // s is the source row in bytes, d the image row. At 24 bits a 100-pixel image has d = 300 and
    // a 120-pixel source s = 360, so a 1000-byte block holds two whole rows: 600 bytes are stored,
    // 720 reported as taken.
    const uint64_t s = rowBytes(sourceWidth, m_bitsPerPixel);
    const uint64_t d = rowBytes(m_width, m_bitsPerPixel);
    if (s == 0 || s > kMaxRowBytes)
        return 0;
    const uint64_t freeRows = (m_totalBytes - m_filledBytes) / d;
    if (data == nullptr)
        return static_cast<uint32_t>(std::min<uint64_t>(freeRows * s, UINT32_MAX));

    const uint64_t rows = std::min<uint64_t>(freeRows, size / s);
    const uint64_t copy = std::min(d, s);
    const uint64_t pad = d - copy;
    uint8_t* out = m_buffer + m_filledBytes;
    for (uint64_t r = 0; r < rows; ++r, out += d, data += s)
    {
        if (!m_rightAligned)
        {
            memcpy(out, data, copy);
            memset(out + copy, kWhite, pad);
        }
        else
        {
            // The row sits at the right edge: a longer source row loses its left part,
            // a shorter one gets white on the left.
            memset(out, kWhite, pad);
            memcpy(out + pad, data + (s - copy), copy);
        }
    }
    m_filledBytes += static_cast<uint32_t>(rows * d);
    return static_cast<uint32_t>(rows * s);
}

void RawDIB::finish()
{
    if (m_buffer == nullptr || m_filledBytes >= m_totalBytes)
        return;
    whitenRest();
    m_filledBytes = m_totalBytes;
}

void RawDIB::whitenRest() const
{
    if (m_restWhite || m_buffer == nullptr)
        return;
    if (m_filledBytes < m_totalBytes)
        memset(m_buffer + m_filledBytes, kWhite, m_totalBytes - m_filledBytes);
    // Stays true while append goes on, since new rows only replace the front of the white part;
    // reset and create clear it.
    m_restWhite = true;
}
