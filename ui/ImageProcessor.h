#pragma once

#include <cstdint>

#include "ScanSettings.h"
#include "VIREO2.h"

class CBufferManager;

// The host's tuning values for the tone functions (ptExpcorrParam1 and 2); 0 without a
// callback or an answer.
void GetExpcorrParams(int* p1, int* p2);

// The stages of the image pipeline; they always run in the order of the table in
// CImageProcessor.cpp, whatever the order of the bits.
enum ProcessingStage : uint32_t
{
    psVerticalFlip = 0x1,
    psHorizontalFlip = 0x2,
    psRotate = 0x4,
    psBlur = 0x100,
    psSharpen = 0x200,
    psDescreen = 0x400,
    psToneCorrection = 0x1000,
    psColorManagement = 0x10000,
    psBackgroundRemoval = 0x20000,
    psCallerMark = 0x40000, // set in every mask the module uses; selects no stage
};

// The masks the module's callers use.
constexpr uint32_t kStagesAsShown = 0x71707;            // the picture as the preview shows it
constexpr uint32_t kStagesScannerOrientation = 0x71700; // everything but flips and rotation
constexpr uint32_t kStagesFiltersOnly = 0x40700;        // blur, sharpen and descreen

// Turns raw 24-bit prescan pixels into the picture the current settings would give,
// each stage done by the image library on a copy of the caller's pixels. The settings
// are the model's live record (blur as a level 0 to 3); nothing is owned.
class CImageProcessor
{
public:
    CImageProcessor(const ScanSettings* settings, uint32_t resolution);

    // A new buffer of width x height x 3 bytes (free with ReleasePicture) holding the pixels
    // after the selected stages, or null; the caller's pixels are only read. When the
    // work buffer cannot be had, the copy comes back unprocessed.
    uint8_t* processData(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stages);

    // One stage on the pair of buffers; the buffers swap when the stage wrote. Returns
    // whether it wrote.
    bool runStage(uint32_t stage, CBufferManager& buffers);

    // The tone settings the tone-correction stage hands to the library.
    void makeToneFilterInfo(tagECFILTERINFO* filter) const;

private:
    bool colorManagement(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const;
    bool transform(uint32_t stage, const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const;
    bool filter(int32_t kernel, const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const;
    bool descreen(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const;
    bool backgroundRemoval(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const;
    bool toneCorrection(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height) const;

    bool isBilevel() const;

    const ScanSettings* m_settings;
    uint32_t m_resolution;
    // The rotation stage of this run turned the picture by a quarter, so the later
    // stages see it height pixels wide. A mask without the rotation stage keeps the
    // scanner's orientation whatever the record's rotation says.
    bool m_sidesExchanged = false;
};
