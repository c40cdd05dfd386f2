#pragma once

#include <windows.h>

#include <cstdint>

#include "ParametersMngr.h"
#include "RawDIBMngr.h"

class CImageHistogram;

// The scan-data manager: keeps the raw prescan rows of every document source and
// computes from the active one, through the image pipeline and the current settings,
// the picture the user sees and the automatic functions (crop, background level, tone
// adjustment, histogram). Those write their results through the model's setters.
// A single instance, made and destroyed by the main window.
class CScanMngr : public IParamSubscriber
{
public:
    // The instance; a second create logs a line and returns the existing one. Null
    // when there is no memory.
    static CScanMngr* create();
    static CScanMngr* instance();
    static void destroy();

    // Back to the module's own picture, following the document source from now on,
    // and a new store at dpi.
    void attach(uint32_t dpi);
    // One raw image per source's largest area at dpi (the other source's first); the
    // current source's becomes active.
    void init(uint32_t dpi);
    // spDocSource and spAll: the current source's raw image becomes active.
    void updateParameter(uint32_t id) override;

    // The host's area limits for a resolved source (1 feeder, 2 flatbed); the outputs
    // stay unchanged without four limits. smallestSource may be null.
    static bool getAreaLimits(uint32_t resolvedSource, SIZE* smallestSelection, SIZE* largest,
                              SIZE* smallestSource);

    // The active raw image's pixel size ((-1, -1) when none) and resolution (1 when none).
    SIZE getImageSize() const { return m_rawImages.getImageSize(); }
    uint32_t getResolution() const { return m_rawImages.getResolution(); }
    bool appendData(const uint8_t* data, uint32_t size, uint32_t sourceWidth)
    {
        return m_rawImages.appendData(data, size, sourceWidth);
    }
    // Before a prescan: the raw images go.
    void clearData() { m_rawImages.clear(); }
    // After a prescan: what did not arrive becomes white.
    void finishData() { m_rawImages.finish(); }
    // At the start of a prescan: the picture is no longer the module's own.
    bool clearDefaultPicture()
    {
        m_builtInPicture = false;
        return true;
    }
    bool builtInPicture() const { return m_builtInPicture; }
    const CRawDIBMngr& rawImages() const { return m_rawImages; }

    // The active raw image through the selected stages: a new buffer of the raw image's
    // size (free with ReleasePicture) and that size, or null. Colour matching is left out for
    // the module's own picture.
    uint8_t* getImage(uint32_t stages, SIZE* size);

    // The selection becomes the content's bounding box of the picture as shown.
    bool autoCrop();
    // The background level that whitens the paper of the selected area.
    bool autoBackgroundLevel();
    // Brightness, contrast, gamma, shadow and highlight from the selected area; invert off.
    bool photoAdjustment();
    // The picture's level counts (24-bit for the colour modes, else 8-bit).
    bool GetImageHistogram(CImageHistogram* histogram);

private:
    CScanMngr() = default;
    ~CScanMngr() override = default;

    // The filtered picture the tone functions measure, or null after the line of
    // `operation` (a bilevel colour mode has no tones to measure).
    uint8_t* getToneImage(const char* operation, SIZE* size);
    // The selection (scanner orientation) cut out of a picture of `size`: a new buffer
    // (ReleasePicture) and its size, or null when empty or without memory.
    uint8_t* copySelectedBlock(const uint8_t* pixels, SIZE size, SIZE* blockSize) const;

    CRawDIBMngr m_rawImages;
    bool m_builtInPicture = true;

    static CScanMngr* s_instance;
};
