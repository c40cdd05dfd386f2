/*
 * Keeps a set of prescan images in step: the same block of rows is handed to all of them, while
 * reads go to the one chosen as active. createBitmapSource adds an image, setActiveSource picks
 * one, and only then does appendData accept rows. clear empties the set but parks up to two images
 * as spares, which createBitmapSource looks through before it allocates. The size and image arrays
 * share their indexes, so both must change together.
 */
#include "RawDIBMngr.h"

#include <new>

#include "Logger.h"
#include "RawDIB.h"

namespace
{
constexpr SIZE kNoSize{-1, -1};

// One side of an area in 1/1200 inch at dpi, in 64 bits; a result outside a LONG
// becomes -1, which RawDIB refuses.
LONG PixelsOf(LONG length, uint32_t dpi)
{
    // The product of a LONG and a 32-bit dpi still fits in 64 bits. The division drops the
    // fraction: 10200 at 75 dpi is 637.5, so 637 pixels.
    const int64_t pixels = int64_t(length) * dpi / 1200;
    return pixels < 0 || pixels > INT32_MAX ? -1 : static_cast<LONG>(pixels);
}
} // namespace

CRawDIBMngr::~CRawDIBMngr()
{
    // clear may move images into the spares, so the spares can be deleted only after it.
    clear();
    for (RawDIB* spare : m_spares)
        delete spare;
}

int CRawDIBMngr::find(const SIZE* size) const
{
    for (size_t i = 0; i < m_sizes.size(); ++i)
        if (m_sizes[i].cx == size->cx && m_sizes[i].cy == size->cy)
            return static_cast<int>(i);
    return -1;
}

bool CRawDIBMngr::createBitmapSource(const SIZE* size, uint32_t dpi)
{
    if (size == nullptr)
        return false;
    if (find(size) >= 0)
    {
        UILog()->Print("CRawDIBMngr::createBitmapSource: source with size (%i, %i) has created already",
                       int(size->cx), int(size->cy));
        return false;
    }
    const SIZE pixels{PixelsOf(size->cx, dpi), PixelsOf(size->cy, dpi)};
    // A spare of the same byte count keeps its buffer through create.
    RawDIB* image = nullptr;
    if (pixels.cx > 0 && pixels.cy > 0)
    {
        const uint64_t bytes = RawDIB::rowBytes(uint64_t(pixels.cx), 24) * uint64_t(pixels.cy);
        for (size_t i = 0; i < m_spares.size() && image == nullptr; ++i)
            if (m_spares[i]->capacity() == bytes)
            {
                image = m_spares[i];
                // Once off the list, the spare is owned by this function alone, so the failure
                // paths below can delete it without leaving a stale pointer behind.
                m_spares.erase(m_spares.begin() + ptrdiff_t(i));
            }
    }
    if (image == nullptr)
        image = new (std::nothrow) RawDIB;
    if (image == nullptr || image->create(&pixels, 24, dpi) == 0)
    {
        delete image;
        UILog()->Print("CRawDIBMngr::createBitmapSource: can't allocate bitmap for size (%i, %i), real size is (%i, %i)",
                       int(size->cx), int(size->cy), int(pixels.cx), int(pixels.cy));
        return false;
    }
    try
    {
        // Room is made in both arrays first, so the two push_backs cannot throw and leave one
        // array longer than the other.
        m_sizes.reserve(m_sizes.size() + 1);
        m_images.reserve(m_images.size() + 1);
    }
    catch (const std::bad_alloc&)
    {
        delete image;
        UILog()->Print("CRawDIBMngr::createBitmapSource: can't reallocate map for size (%i, %i), real size is (%i, %i)",
                       int(size->cx), int(size->cy), int(pixels.cx), int(pixels.cy));
        return false;
    }
    m_sizes.push_back(*size);
    m_images.push_back(image);
    ++m_changes;
    UILog()->Print("CRawDIBMngr::createBitmapSource: bitmap was allocated successfully (size (%i, %i), real size (%i, %i))",
                   int(size->cx), int(size->cy), int(pixels.cx), int(pixels.cy));
    return true;
}

bool CRawDIBMngr::setActiveSource(const SIZE* size)
{
    if (size == nullptr)
        return false;
    const int index = find(size);
    RawDIB* found = index >= 0 ? m_images[index] : nullptr;
    // An unknown size yields null, which deactivates the current image and counts as a change; if
    // nothing was active, null equals null and the result is false.
    if (found == m_active)
        return false;
    m_active = found;
    ++m_changes;
    if (found != nullptr)
        UILog()->Print("CRawDIBMngr::setActiveSource: DIB with size (%i, %i) was set active successfully",
                       int(size->cx), int(size->cy));
    else
        UILog()->Print("CRawDIBMngr::setActiveSource: can't find DIB with size (%i, %i)", int(size->cx),
                       int(size->cy));
    return true;
}

bool CRawDIBMngr::appendData(const uint8_t* data, uint32_t size, uint32_t sourceWidth)
{
    if (m_active == nullptr)
    {
        UILog()->Print("CRawDIBMngr::appendData: can't append data because current dib is null");
        return false;
    }
    const uint64_t row = RawDIB::rowBytes(sourceWidth, 24);
    if (row == 0 || row > RawDIB::kMaxRowBytes)
    {
        UILog()->Print("CRawDIBMngr::appendData: can't append data because source width %u is no valid", sourceWidth);
        return false;
    }
    // Images can fill up at different times, as their heights may differ. A full one takes
    // nothing, and append's count is not looked at, so true does not mean that rows were stored.
    for (RawDIB* image : m_images)
        image->append(data, size, sourceWidth);
    ++m_changes;
    UILog()->Print("CRawDIBMngr::appendData: append has been successfull (size %i)", int(size));
    return true;
}

void CRawDIBMngr::finish()
{
    ++m_changes;
    for (RawDIB* image : m_images)
        image->finish();
}

void CRawDIBMngr::clear()
{
    // Two spares at most: as many as there are sources.
    constexpr size_t kMaxSpares = 2;
    for (RawDIB* image : m_images)
    {
        // Spares left from an earlier clear count towards the limit too. If the push throws,
        // control falls through to the delete, so the image is not leaked.
        if (m_spares.size() < kMaxSpares && image->capacity() != 0)
        {
            try
            {
                m_spares.push_back(image);
                continue;
            }
            catch (const std::bad_alloc&)
            {
            }
        }
        delete image;
    }
    m_images.clear();
    m_sizes.clear();
    // The old active image is now a spare or deleted, so the pointer must not outlive the set.
    m_active = nullptr;
    ++m_changes;
}

const uint8_t* CRawDIBMngr::getBits() const { return m_active != nullptr ? m_active->buffer() : nullptr; }

SIZE CRawDIBMngr::getImageSize() const
{
    if (m_active == nullptr)
        return kNoSize;
    return SIZE{LONG(m_active->width()), LONG(m_active->height())};
}

SIZE CRawDIBMngr::getSourceSize() const
{
    // m_images holds no null, so without an active image the loop finds no match.
    for (size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i] == m_active)
            return m_sizes[i];
    return kNoSize;
}

uint32_t CRawDIBMngr::getResolution() const { return m_active != nullptr ? m_active->resolution() : 1; }
