#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

class RawDIB;

// The raw prescan images, one per document source, keyed by the source's largest area
// (1/1200 inch, compared exactly), so the preview can change between the feeder's and
// the flatbed's geometry without a new prescan. Every block of rows goes into every
// image; one of them is the active one.
class CRawDIBMngr
{
public:
    CRawDIBMngr() = default;
    ~CRawDIBMngr();
    CRawDIBMngr(const CRawDIBMngr&) = delete;
    CRawDIBMngr& operator=(const CRawDIBMngr&) = delete;

    // A new white image for an area of `size` at dpi; false when one of that size
    // exists or it cannot be made (one log line each way).
    bool createBitmapSource(const SIZE* size, uint32_t dpi);
    // The image of that size (or none) becomes active; false when that changed nothing.
    bool setActiveSource(const SIZE* size);
    // The block goes into every image, each in its own geometry; false without an
    // active image or for a row width that can never arrive.
    bool appendData(const uint8_t* data, uint32_t size, uint32_t sourceWidth);
    void finish();
    // The images go; their buffers are kept for the next images of the same sizes, since
    // every prescan clears the store and makes the same two images again.
    void clear();

    // The active image's pixels (null when none), its pixel size ((-1, -1) when none),
    // the area it was made for ((-1, -1) when none) and its resolution (1 when none).
    const uint8_t* getBits() const;
    SIZE getImageSize() const;
    SIZE getSourceSize() const;
    uint32_t getResolution() const;
    const RawDIB* active() const { return m_active; }
    // Counts every change of the images or of the active one, so that a picture made from
    // the store can tell whether it is still what the store holds.
    uint32_t changes() const { return m_changes; }

private:
    int find(const SIZE* size) const;

    // Two parallel arrays searched linearly: there are two sources at most.
    std::vector<SIZE> m_sizes;
    std::vector<RawDIB*> m_images; // owned
    RawDIB* m_active = nullptr;
    std::vector<RawDIB*> m_spares; // owned, from the last clear
    uint32_t m_changes = 0;
};
