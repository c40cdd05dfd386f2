/*
 * Turns raw prescan rows into pictures and measures them to set the crop, background level and
 * tone values. getImage sends the active raw image through the chosen pipeline stages; the tone
 * functions then cut the selection out of the result, while autoCrop and the histogram read it
 * whole. Apart from the histogram, the results go back into the settings model, so none of this
 * succeeds without a model. init creates the raw images, and updateParameter switches between them
 * when the document source changes. The measuring functions hold their pictures in Pixels owners,
 * so an early return releases them.
 */
#include "ScanMngr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "BufferManager.h"
#include "ImageProcessor.h"
#include "Logger.h"
#include "VIREO2.h"

CScanMngr* CScanMngr::s_instance = nullptr;

namespace
{
using Pixels = PictureBuffer;

bool IsBilevelMode(uint32_t colorMode) { return colorMode == cmBiLevelBW || colorMode == cmHalftoneBW; }

// A length in 1/1200 inch as pixels at dpi, truncated; 64 bits so stored values of
// any size stay in range.
int64_t ToPixels(int32_t length, uint32_t dpi) { return static_cast<int64_t>(length / 1200.0 * dpi); }

// A pixel position at dpi in 1/1200 inch, rounded.
LONG ToModelUnits(LONG pixels, uint32_t dpi) { return static_cast<LONG>(pixels / double(dpi) * 1200 + 0.5); }

// Cuts one side of the block: at most the image's side, moved inside the image.
void ClipSide(int64_t first, int64_t last, int64_t side, int64_t* start, int64_t* length)
{
    *length = std::min(side, last - first);
    *start = *length > 0 ? std::clamp<int64_t>(first, 0, side - *length) : 0;
}
} // namespace

CScanMngr* CScanMngr::create()
{
    if (s_instance != nullptr)
    {
        UILog()->Print("CScanMngr::create: instance has created already");
        return s_instance;
    }
    s_instance = new (std::nothrow) CScanMngr;
    return s_instance;
}

CScanMngr* CScanMngr::instance() { return s_instance; }

void CScanMngr::destroy()
{
    // Deleting null does nothing, so this may run without an instance or twice in a row.
    delete s_instance;
    s_instance = nullptr;
    ReleaseSparePictures();
}

void CScanMngr::attach(uint32_t dpi)
{
    m_builtInPicture = true;
    // Without a model there is no subscription: the raw images are still created below, but a
    // later change of source does not reach updateParameter.
    if (CParametersMngr* model = CParametersMngr::instance())
        model->subscribeOnParamUpdating(spDocSource, this, 2);
    init(dpi);
}

void CScanMngr::init(uint32_t dpi)
{
    const CParametersMngr* model = CParametersMngr::instance();
    const uint32_t source = model != nullptr ? model->getDocSource(true) : uint32_t(dsFlatbed);
    UILog()->Print("CScanMngr::init: DocSourceFlag = %d", int(source));

    // Any source that is not the flatbed is paired with the flatbed, so the two images cover one
    // flatbed and one feeder area.
    const uint32_t other = source == dsFlatbed ? uint32_t(dsAdf) : uint32_t(dsFlatbed);
    // The zeros matter: getAreaLimits leaves its outputs alone when the host gives no limits, and
    // the sizes are used below without looking at its result.
    SIZE smallest{0, 0}, otherLargest{0, 0}, currentLargest{0, 0};
    getAreaLimits(other, &smallest, &otherLargest, nullptr);
    getAreaLimits(source, &smallest, &currentLargest, nullptr);
    m_rawImages.createBitmapSource(&otherLargest, dpi);
    m_rawImages.createBitmapSource(&currentLargest, dpi);
    // The active image is selected by its area size, not by a source number, so this must be the
    // same size that was passed to createBitmapSource.
    m_rawImages.setActiveSource(&currentLargest);
}

void CScanMngr::updateParameter(uint32_t id)
{
    if (id != spDocSource && id != spAll)
    {
        UILog()->Print("CScanMngr::updateParameter: can't process updating param [%i]", int(id));
        return;
    }
    if (const CParametersMngr* model = CParametersMngr::instance())
    {
        // Scanner orientation, because init registered the images with the host's unrotated sizes.
        // A size exchanged for a rotated display would not match them.
        const SIZE largest = model->area().getMaxSize(false);
        m_rawImages.setActiveSource(&largest);
    }
}

bool CScanMngr::getAreaLimits(uint32_t resolvedSource, SIZE* smallestSelection, SIZE* largest, SIZE* smallestSource)
{
    return CScanArea::getAreaLimits(resolvedSource, smallestSelection, largest, smallestSource);
}

// The caller owns the returned buffer. `size` is written only on success and gives the raw width
// and height, even if the stages turned the picture, so a caller asking for a rotated picture must
// exchange the sides itself, as autoCrop does.
uint8_t* CScanMngr::getImage(uint32_t stages, SIZE* size)
{
    const uint8_t* bits = m_rawImages.getBits();
    const SIZE raw = m_rawImages.getImageSize();
    if (bits == nullptr)
    {
        UILog()->Print("CScanMngr::getImage: can't get image because src is null!");
        return nullptr;
    }
    // The module's own picture has no device profile to match from.
    if (m_builtInPicture)
        stages &= ~uint32_t(psColorManagement);
    const CParametersMngr* model = CParametersMngr::instance();
    uint8_t* result = nullptr;
    if (model != nullptr)
    {
        CImageProcessor processor(&model->params(), m_rawImages.getResolution());
        result = processor.processData(bits, uint32_t(raw.cx), uint32_t(raw.cy), stages);
    }
    // Covers two cases, no settings model and a failed pipeline. Callers rely on this: a non-null
    // picture proves that the model exists.
    if (result == nullptr)
    {
        UILog()->Print("CScanMngr::getImage: can't get image because raw data processing is failed!");
        return nullptr;
    }
    if (size != nullptr)
        *size = raw;
    return result;
}

// Works on tightly packed rows of 3 bytes a pixel. `blockSize` is written only when a block is
// returned, so callers set it to zero beforehand.
uint8_t* CScanMngr::copySelectedBlock(const uint8_t* pixels, SIZE size, SIZE* blockSize) const
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (model == nullptr)
        return nullptr;
    RECT selection;
    model->getSelection(&selection, false);
    const uint32_t dpi = m_rawImages.getResolution();
    int64_t x0, y0, width, height;
    // A side that sticks out is moved rather than shortened. With an image 2550 pixels wide and a
    // selection from 2500 to 2600, the length stays 100 and the start becomes 2450, so the copy
    // never reads past the row.
    ClipSide(ToPixels(selection.left, dpi), ToPixels(selection.right, dpi), size.cx, &x0, &width);
    ClipSide(ToPixels(selection.top, dpi), ToPixels(selection.bottom, dpi), size.cy, &y0, &height);
    // ClipSide can give a negative length for a reversed or empty selection; as an unsigned value
    // it would become huge, so it is passed as 0.
    const uint32_t bytes = PictureBytes(width > 0 ? uint64_t(width) : 0, height > 0 ? uint64_t(height) : 0);
    uint8_t* block = AllocatePicture(bytes);
    if (block == nullptr)
        return nullptr;
    // The source stride comes from the full picture, the target stride from the block. Neither has
    // padding, so the consumers must be told a row length of exactly width times 3.
    const size_t rowIn = size_t(size.cx) * 3;
    const size_t rowOut = size_t(width) * 3;
    for (int64_t y = 0; y < height; ++y)
        memcpy(block + y * rowOut, pixels + (y0 + y) * rowIn + x0 * 3, rowOut);
    *blockSize = SIZE{LONG(width), LONG(height)};
    return block;
}

uint8_t* CScanMngr::getToneImage(const char* operation, SIZE* size)
{
    const CParametersMngr* model = CParametersMngr::instance();
    // A missing model is not reported here; it falls through to getImage, which then returns null.
    if (model != nullptr && IsBilevelMode(model->params().colorMode))
    {
        UILog()->Print("CScanMngr::%s: color mode is no valid <%i>!", operation, int(model->params().colorMode));
        return nullptr;
    }
    uint8_t* image = getImage(kStagesFiltersOnly, size);
    if (image == nullptr)
        UILog()->Print("CScanMngr::%s: can't get processed bits...", operation);
    return image;
}

bool CScanMngr::autoBackgroundLevel()
{
    SIZE size;
    // `size` has no initial value and is filled only when an image comes back, so it must not be
    // read before the check below.
    const Pixels image(getToneImage("autoBackgroundLevel", &size));
    if (!image)
        return false;
    // Needs no null check: the image above could not have been made without the model.
    CParametersMngr* model = CParametersMngr::instance();
    SIZE block{0, 0};
    // Null here means either an empty selection or no memory; both end in the same log line.
    const Pixels area(copySelectedBlock(image.get(), size, &block));
    if (!area)
    {
        UILog()->Print("CScanMngr::autoBackgroundLevel: can't allocate buffer for selected area");
        return false;
    }
    CImageBkgRemoval removal;
    removal.Create(0, DEFAULT_MIDTONE_VALUE, 1);
    SAutoBkgRemovalParams params;
    params.coverage = 5000;
    params.peakWindow = 32;
    const int level = removal.CalcAutoBackgroundLevel(params, uint32_t(block.cx), uint32_t(block.cy), 24, area.get());
    if (level == BAD_BACKGROUND_STRENGTH_VALUE)
    {
        UILog()->Print("CScanMngr::autoBackgroundLevel: auto bkg calc failed!");
        return false;
    }
    model->setBackgroundLevel(level, true);
    return true;
}

// Measures the selected area with the exposure library and converts its answer to the model's
// scales. The model is written only after every step has succeeded, so a failure leaves the
// current adjustments as they were.
bool CScanMngr::photoAdjustment()
{
    SIZE size;
    const Pixels image(getToneImage("photoAdjustment", &size));
    if (!image)
        return false;
    CParametersMngr* model = CParametersMngr::instance();
    SIZE block{0, 0};
    // The result is checked only after Create: when no block comes back, `block` is still 0 x 0
    // and the image description built from it is empty.
    const Pixels area(copySelectedBlock(image.get(), size, &block));
    const tagECIMAGEINFO info{3, uint32_t(block.cx), uint32_t(block.cy), uint32_t(block.cx) * 3};
    int p1, p2;
    GetExpcorrParams(&p1, &p2);
    CDefineExpcorrParams exposure;
    // An empty block gives an image the library refuses, so it fails here.
    if (exposure.Create(&info, p1, p2) != 1)
    {
        UILog()->Print("CScanMngr::photoAdjustment: can't create CDefineExpcorrParams");
        return false;
    }
    if (!area)
    {
        UILog()->Print("CScanMngr::photoAdjustment: can't allocate buffer for selected area");
        return false;
    }
    if (exposure.AddData(uint32_t(block.cy), area.get(), 0) != 1)
    {
        UILog()->Print("CScanMngr::photoAdjustment: CDefineExpcorrParams::AddData has failed");
        return false;
    }
    tagECFILTERINFO f;
    memset(&f, 0, sizeof(f));
    exposure.GetFilterInfo(&f);
    int32_t gamma[4], shadow[4], highlight[4];
    for (int i = 0; i < 4; ++i)
    {
        // Gamma is stored in hundredths, with 0.5 added for rounding: 1.8 becomes 180.
        gamma[i] = static_cast<int32_t>(f.gamma[i] * 100 + 0.5);
        // Percent to a 0 to 255 level, where 50 is half the divisor and rounds: 10 gives 2600 /
        // 100 = 26. The highlight is counted down from white, so 10 there gives 255 - 26 = 229.
        shadow[i] = (f.shadow[i] * 255 + 50) / 100;
        highlight[i] = 255 - (f.highlight[i] * 255 + 50) / 100;
    }
    model->setAdjustment(spBrightness, f.brightness, true);
    model->setAdjustment(spContrast, f.contrast, true);
    model->setAdjustment(spGamma, gamma, true);
    model->setAdjustment(spShadow, shadow, true);
    model->setAdjustment(spHighlight, highlight, true);
    model->setInvert(false, true);
    return true;
}

bool CScanMngr::autoCrop()
{
    SIZE size;
    const Pixels image(getImage(kStagesAsShown, &size));
    if (!image)
    {
        UILog()->Print("CScanMngr::autoCrop: can't get processed bits...");
        return false;
    }
    CParametersMngr* model = CParametersMngr::instance();
    const uint32_t rotate = model->params().rotate;
    // getImage reports the raw sides, but this picture has been turned. Without the exchange the
    // profile would split the rows at the wrong width.
    if (rotate == rot90 || rotate == rot270)
        std::swap(size.cx, size.cy);
    CImageProfile profile(uint32_t(size.cx), uint32_t(size.cy), 1);
    if (profile.AddData(image.get(), PictureBytes(uint64_t(size.cx), uint64_t(size.cy))) == 0)
    {
        UILog()->Print("CScanMngr::::autoCrop(): CImageProfile::AddData failed");
        return false;
    }
    if (profile.MakeBBox() == 0)
    {
        UILog()->Print("CScanMngr::::autoCrop(): CImageProfile::MakeBBox failed");
        return false;
    }
    // The profile counts rows up from the bottom; the selection counts them down.
    const RECT box = profile.GetBBox();
    const uint32_t dpi = m_rawImages.getResolution();
    // Subtracting from the height swaps the roles of the edges: box.bottom, the higher row,
    // becomes the selection's top. At 300 dpi and 3300 rows, a box from row 300 to row 3000 gives
    // top 300 pixels = 1200 units and bottom 3000 pixels = 12000 units.
    RECT selection{ToModelUnits(box.left, dpi), ToModelUnits(size.cy - box.bottom, dpi), ToModelUnits(box.right, dpi),
                   ToModelUnits(size.cy - box.top, dpi)};
    model->setSelection(&selection, true);
    return true;
}

bool CScanMngr::GetImageHistogram(CImageHistogram* histogram)
{
    SIZE size;
    // A null histogram skips the pipeline altogether and leaves through the same failure path.
    const Pixels image(histogram != nullptr ? getImage(kStagesScannerOrientation, &size) : nullptr);
    if (!image)
    {
        UILog()->Print("CScanMngr::GetImageHistogram: can't get histogram because raw data processing is failed!");
        return false;
    }
    const uint32_t colorMode = CParametersMngr::instance()->params().colorMode;
    // The depth must be set before statistics are added. Grey and bilevel modes both take the
    // 8-bit branch.
    histogram->Create(colorMode == cmTrueColor || colorMode == cm256color ? 24 : 8);
    return histogram->AddStatistics(image.get(), PictureBytes(uint64_t(size.cx), uint64_t(size.cy)));
}
