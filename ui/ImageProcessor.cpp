/*
 * Runs the selected processing stages over a copy of a 24-bit picture. processData() walks the
 * stage table and runStage() reads from one buffer of CBufferManager and writes to the other,
 * swapping them only after a stage has written. A stage that is switched off or fails is therefore
 * skipped, and the next one works on the same input. The stages share m_settings, which has to
 * outlive the processor, and m_sidesExchanged, which tells those after the rotation that width and
 * height have changed places.
 */
#include "ImageProcessor.h"

#include <cstring>
#include <new>

#include "BufferManager.h"
#include "DSCallbackHandler.h"
#include "Logger.h"

namespace
{
constexpr uint32_t kBits = 24;

// The stages in the order they run.
constexpr uint32_t kStageOrder[] = {
    psColorManagement, psVerticalFlip, psHorizontalFlip, psRotate, psBlur,
    psSharpen,         psDescreen,     psBackgroundRemoval, psToneCorrection,
};

bool Wrote(uint32_t result) { return result != VIREO_FAILED; }

bool IsQuarterTurn(uint32_t rotate) { return rotate == rot90 || rotate == rot270; }

// The record's profile names, always terminated: the record may come from the host or
// from storage unchecked.
void CopyName(char (&out)[kProfileNameSize], const char* name)
{
    // One place is kept for the terminator, so a name that fills the whole field without one loses
    // its last character.
    const size_t length = strnlen(name, kProfileNameSize - 1);
    memcpy(out, name, length);
    out[length] = '\0';
}

} // namespace

void GetExpcorrParams(int* p1, int* p2)
{
    // Start at 0 so that a call that sets nothing still yields 0.
    uint32_t v1 = 0, v2 = 0;
    if (CDSCallbackHandler::hasInstance())
    {
        CDSCallbackHandler::GetExpcorrParam1(&v1);
        CDSCallbackHandler::GetExpcorrParam2(&v2);
    }
    *p1 = static_cast<int>(v1);
    *p2 = static_cast<int>(v2);
}

CImageProcessor::CImageProcessor(const ScanSettings* settings, uint32_t resolution)
    : m_settings(settings), m_resolution(resolution)
{
}

uint8_t* CImageProcessor::processData(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stages)
{
    if (pixels == nullptr || m_settings == nullptr)
    {
        UILog()->Print("CImageProcessor::processData(): source data is no valid");
        return nullptr;
    }
    const uint32_t bytes = PictureBytes(width, height);
    uint8_t* copy = AllocatePicture(bytes);
    if (copy == nullptr)
    {
        // Computed in 64 bits and capped, because the log prints it as an int.
        const uint64_t wanted = uint64_t(width) * height * 3;
        UILog()->Print("CImageProcessor::processData(): can't allocate dest image buffer [size = %i]",
                       wanted > INT32_MAX ? INT32_MAX : static_cast<int>(wanted));
        return nullptr;
    }
    CBufferManager buffers;
    if (!buffers.init(copy, pixels, width, height))
    {
        // The caller still gets a picture of the right size, only without any stage applied.
        memcpy(copy, pixels, bytes);
        UILog()->Print("CImageProcessor::processData(): can't process image");
        return copy;
    }
    // Cleared before the run since one processor may serve several pictures, and again after it so
    // that a direct call of runStage() does not inherit a turn.
    m_sidesExchanged = false;
    // The table sets the order and the mask only selects. kStagesFiltersOnly, 0x40700, runs blur,
    // sharpen and descreen; its bit 0x40000 matches no entry.
    for (uint32_t stage : kStageOrder)
        if ((stages & stage) != 0)
            runStage(stage, buffers);
    m_sidesExchanged = false;
    return buffers.finish();
}

// Each case tests its setting before calling the library, so a stage that is off leaves the
// buffers unswapped. Colour management, flips and rotation take the original sides because they
// come no later than the turn; the rest take w and h. A 1000 x 600 picture turned by 90 degrees
// reaches the blur as 600 x 1000, one turned by 180 degrees still as 1000 x 600.
bool CImageProcessor::runStage(uint32_t stage, CBufferManager& buffers)
{
    const uint8_t* src = buffers.input();
    uint8_t* dst = buffers.destination();
    const uint32_t width = buffers.width();
    const uint32_t height = buffers.height();
    if (src == nullptr || dst == nullptr || m_settings == nullptr)
        return false;
    // Filters and tone work on the picture as it is now: after a quarter turn it is
    // height pixels wide.
    const uint32_t w = m_sidesExchanged ? height : width;
    const uint32_t h = m_sidesExchanged ? width : height;
    const ScanSettings& s = *m_settings;

    bool wrote = false;
    switch (stage)
    {
    case psColorManagement:
        wrote = s.useColorMatching != 0 && colorManagement(src, dst, width, height);
        break;
    case psVerticalFlip:
        wrote = s.verticalFlip != 0 && transform(stage, src, dst, width, height);
        break;
    case psHorizontalFlip:
        wrote = s.horizontalFlip != 0 && transform(stage, src, dst, width, height);
        break;
    case psRotate:
        // A rotation value outside rot90 to rot270 skips the stage.
        wrote = s.rotate >= rot90 && s.rotate <= rot270 && transform(stage, src, dst, width, height);
        // Set only when the turn was written; after a failed one the picture still has its old
        // sides.
        if (wrote && IsQuarterTurn(s.rotate))
            m_sidesExchanged = true;
        break;
    case psBlur:
        // A kernel of -1 means no filter, here and for sharpening; descreening uses -1 as its off
        // value too.
        wrote = s.blur != -1 && filter(s.blur, src, dst, w, h);
        break;
    case psSharpen:
        wrote = s.sharp != -1 && filter(s.sharp, src, dst, w, h);
        break;
    case psDescreen:
        wrote = s.descreen != -1 && !isBilevel() && descreen(src, dst, w, h);
        break;
    case psBackgroundRemoval:
        wrote = !isBilevel() && backgroundRemoval(src, dst, w, h);
        break;
    case psToneCorrection:
        wrote = toneCorrection(src, dst, w, h);
        break;
    default:
        break;
    }
    if (wrote)
        buffers.written();
    return wrote;
}

bool CImageProcessor::isBilevel() const
{
    return m_settings->colorMode == cmBiLevelBW || m_settings->colorMode == cmHalftoneBW;
}

bool CImageProcessor::colorManagement(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const
{
    char imageProfile[kProfileNameSize];
    char targetProfile[kProfileNameSize];
    CopyName(imageProfile, m_settings->colorProfile2);
    CopyName(targetProfile, m_settings->colorProfile);
    CImageColorManagement matching;
    if (!matching.Create(m_settings->renderingIntent, imageProfile, targetProfile))
        return false;
    return Wrote(matching.Apply(width, height, kBits, src, dst));
}

bool CImageProcessor::transform(uint32_t stage, const uint8_t* src, uint8_t* dst, uint32_t width,
                                uint32_t height) const
{
    // Starts as failed, so a rotation matching no branch reports that nothing was written.
    uint32_t result = VIREO_FAILED;
    if (stage == psVerticalFlip)
        result = CImageTransform::VerticalFlip(width, height, kBits, src, dst);
    else if (stage == psHorizontalFlip)
        result = CImageTransform::HorizontalFlip(width, height, kBits, src, dst);
    else if (m_settings->rotate == rot90)
        result = CImageTransform::Rotate90(width, height, kBits, src, dst);
    else if (m_settings->rotate == rot180)
        result = CImageTransform::Rotate180(width, height, kBits, src, dst);
    else if (m_settings->rotate == rot270)
        result = CImageTransform::Rotate270(width, height, kBits, src, dst);
    return Wrote(result);
}

// Filters in two calls: the first takes the source and returns the number of bytes it wrote, the
// second has no source and writes what the filter still holds right behind them. For 10 x 10
// pixels, 300 bytes, a first count of 240 puts the rest at offset 240, and it must come to exactly
// 60.
bool CImageProcessor::filter(int32_t kernel, const uint8_t* src, uint8_t* dst, uint32_t width,
                             uint32_t height) const
{
    const uint32_t total = PictureBytes(width, height);
    CImageFilter imageFilter;
    imageFilter.Create(kernel, 1);
    const uint32_t first = imageFilter.Apply(width, height, kBits, src, fsFirst, dst);
    // The first stage's count places the second; a failed or oversized count must not
    // send the rest past the buffer, and a short total would leave stale bytes.
    if (first == VIREO_FAILED || first > total)
        return false;
    const uint32_t rest = imageFilter.Apply(width, height, kBits, nullptr, fsLast, dst + first);
    // Added in 64 bits, so a huge second count cannot wrap round to the expected total.
    return rest != VIREO_FAILED && uint64_t(first) + rest == total;
}

bool CImageProcessor::descreen(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const
{
    CImageDescreen screen;
    screen.Create(m_resolution, 1);
    // The first pass only reads the picture and has no destination; the second, on the same
    // object, reads it again and writes the result.
    if (!Wrote(screen.Apply(width, height, kBits, src, fsFirst, nullptr)))
        return false;
    return Wrote(screen.Apply(width, height, kBits, src, fsLast, dst));
}

bool CImageProcessor::backgroundRemoval(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const
{
    CImageBkgRemoval removal;
    if (!removal.Create(m_settings->backgroundLevel, DEFAULT_MIDTONE_VALUE, 1))
        return false;
    return Wrote(removal.Apply(width, height, kBits, src, dst));
}

void CImageProcessor::makeToneFilterInfo(tagECFILTERINFO* f) const
{
    const ScanSettings& s = *m_settings;
    // Fields not set below stay 0, such as the brightness and contrast of the colour channels in
    // the grey and bilevel modes.
    memset(f, 0, sizeof(*f));
    if (s.colorMode == cmTrueColor || s.colorMode == cm256color)
    {
        for (uint32_t c = 0; c < ccChannelCount; ++c)
        {
            f->brightness[c] = s.brightness[c];
            f->contrast[c] = s.contrast[c];
        }
    }
    else
    {
        f->contrast[ccMain] = s.contrast[ccMain];
        if (s.colorMode == cm256grayBW)
            f->brightness[ccMain] = s.brightness[ccMain];
        else if (isBilevel())
        {
            // The bilevel modes threshold the picture, so the brightness range is folded
            // into the few steps the device distinguishes.
            bool mapped = false;
            // Without a callback the mapping stays false and the coarser steps apply.
            if (CDSCallbackHandler::hasInstance())
                CDSCallbackHandler::GetBrightnessMapping(&mapped);
            const int64_t b = s.brightness[ccMain];
            // Integer division makes the steps. Mapped, a brightness of 50 gives 160 / 20 = 8,
            // less 5, times 10 = 30; unmapped it gives 175 / 50 = 3, less 2, times 10 = 10. A
            // brightness of 0 stays 0 both ways.
            f->brightness[ccMain] = static_cast<int32_t>(mapped ? ((b + 110) / 20 - 5) * 10 : ((b + 125) / 50 - 2) * 10);
        }
    }
    for (uint32_t c = 0; c < ccChannelCount; ++c)
    {
        // Gamma is stored in hundredths, so 180 becomes 1.8.
        f->gamma[c] = s.gamma[c] / 100.0;
        // In 64 bits: a stored record is not range-checked.
        f->shadow[c] = static_cast<int32_t>((int64_t(s.shadow[c]) * 100 + 128) / 255);
        // Levels of 0 to 255 become percentages, the highlight counted down from the white end: a
        // shadow of 128 gives 50, a highlight of 255 gives 0 and one of 230 gives 10.
        f->highlight[c] = static_cast<int32_t>(100 - (int64_t(s.highlight[c]) * 100 + 128) / 255);
    }
    f->invert = s.invert;
}

bool CImageProcessor::toneCorrection(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const
{
    // Three bytes a pixel and rows without padding: 601 pixels make a row of 1803 bytes. The sides
    // are those after any quarter turn, as runStage() passes them.
    const tagECIMAGEINFO image{3, width, height, width * 3};
    tagECFILTERINFO info;
    makeToneFilterInfo(&info);
    int p1, p2;
    GetExpcorrParams(&p1, &p2);
    CExpcorrFilter tone;
    if (!tone.Create(&info, &image, p1, p2))
        return false;
    return Wrote(tone.Apply(height, src, 0, dst));
}
