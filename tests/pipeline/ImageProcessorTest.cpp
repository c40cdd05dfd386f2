/*
 * Runs CImageProcessor on a small 24-bit picture and holds the bytes it returns against those the
 * image library gives when called directly through the Lib helpers. Tables of cases try stages
 * with their setting on and off; single tests then cover stage order, row width after a turn,
 * buffer swapping, refused input and the conversion of tone settings into library units. Process()
 * is the usual road: it builds a processor over a record, runs processData() with a stage mask and
 * copies the result out. The callback handler's instance is shared state, so the fixture that sets
 * it also resets it.
 */
#include "ImageProcessor.h"

#include "BufferManager.h"
#include "DSCallbackHandler.h"
#include "PipelineSupport.h"
#include "SimScanner.h"
#include "../common/LogCapture.h"
#include "../vireo2/TestImages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{

constexpr uint32_t kW = 7, kH = 4; // not square, so a wrong stride shows
// The processor and LibDescreen both take this resolution; the descreen results can be compared
// byte for byte only while the two agree.
constexpr uint32_t kDpi = 75;

// Mid-tones, near-whites and darks in every channel.
Bytes Sample()
{
    const TestImage image(kW, kH, [](uint32_t x, uint32_t y) {
        // With x up to 6 and y up to 3 the first channel runs from 40 to 220 and the second from
        // 200 to 239, so neither wraps in a byte; the third wraps on purpose, e.g. 273 becomes 17
        // at x = 0, y = 3.
        return Px{uint8_t(30 * x + 40), uint8_t(200 + 13 * y), uint8_t((x * 37 + y * 91) % 256)};
    });
    return image.bytes;
}

struct Result
{
    Bytes pixels;
    // Tells a null result from a picture, since pixels is left empty in the first case.
    bool ok = false;
};

// The sizes must describe the given bytes. Copying as many bytes as went in is right after a
// quarter turn too, because 4 x 7 pixels take the same room as 7 x 4.
Result Process(const ScanSettings& settings, uint32_t stages, const Bytes& in = Sample(), uint32_t w = kW,
            uint32_t h = kH)
{
    CImageProcessor processor(&settings, kDpi);
    // The buffer goes away at the end of this function, so the pixels are copied into the result
    // before that.
    PictureBuffer out(processor.processData(in.data(), w, h, stages));
    Result run;
    run.ok = out != nullptr;
    if (out)
        run.pixels.assign(out.get(), out.get() + in.size());
    return run;
}

// A record that leaves tone correction neutral; stages are switched on per row.
ScanSettings Neutral()
{
    ScanSettings s;
    // The mode decides what some stages do: line art leaves descreening out, halftone leaves
    // background removal out, and the per-channel tone values count only in the colour modes. True
    // colour keeps them all available.
    s.colorMode = cmTrueColor;
    return s;
}

struct StageCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits or underscores.
    const char* name;
    uint32_t stage;
    std::function<void(ScanSettings&)> set;
    // Gets the untouched sample and computes the reference when the test runs, so no picture bytes
    // are stored in the table.
    std::function<Bytes(const Bytes&)> expected;
};

class PipelineStage : public ::testing::TestWithParam<StageCase>
{
};

TEST_P(PipelineStage, AloneGivesWhatTheLibraryGives)
{
    const StageCase& c = GetParam();
    ScanSettings s = Neutral();
    c.set(s);
    // The mark selects no stage by itself, as the OnlyTheCallerMark case below shows, so one stage
    // runs here.
    const Result run = Process(s, c.stage | psCallerMark);
    ASSERT_TRUE(run.ok);
    const Bytes expected = c.expected(Sample());
    EXPECT_EQ(run.pixels, expected);
    // Equality alone would also hold if the setting did nothing on either road; this check keeps
    // such an empty case from passing.
    EXPECT_NE(run.pixels, Sample()) << "the stage must change this picture";
}

// For blur and sharpening the setting's value is itself the kernel number handed to LibFilter. The
// descreen reference takes the resolution and not the setting. Rotations get the size before the
// turn, 7 x 4.
const StageCase kStages[] = {
    {"VerticalFlip", psVerticalFlip, [](ScanSettings& s) { s.verticalFlip = 1; },
     [](const Bytes& in) { return LibTransform(CImageTransform::VerticalFlip, in, kW, kH); }},
    {"HorizontalFlip", psHorizontalFlip, [](ScanSettings& s) { s.horizontalFlip = 1; },
     [](const Bytes& in) { return LibTransform(CImageTransform::HorizontalFlip, in, kW, kH); }},
    {"Rotate90", psRotate, [](ScanSettings& s) { s.rotate = rot90; },
     [](const Bytes& in) { return LibTransform(CImageTransform::Rotate90, in, kW, kH); }},
    {"Rotate180", psRotate, [](ScanSettings& s) { s.rotate = rot180; },
     [](const Bytes& in) { return LibTransform(CImageTransform::Rotate180, in, kW, kH); }},
    {"Rotate270", psRotate, [](ScanSettings& s) { s.rotate = rot270; },
     [](const Bytes& in) { return LibTransform(CImageTransform::Rotate270, in, kW, kH); }},
    {"BlurLevel2", psBlur, [](ScanSettings& s) { s.blur = 2; },
     [](const Bytes& in) { return LibFilter(2, in, kW, kH); }},
    {"Sharpen", psSharpen, [](ScanSettings& s) { s.sharp = sfSharpen2; },
     [](const Bytes& in) { return LibFilter(sfSharpen2, in, kW, kH); }},
    {"Descreen", psDescreen, [](ScanSettings& s) { s.descreen = 36; },
     [](const Bytes& in) { return LibDescreen(kDpi, in, kW, kH); }},
    {"BackgroundRemoval", psBackgroundRemoval, [](ScanSettings& s) { s.backgroundLevel = 60; },
     [](const Bytes& in) { return LibBackground(60, in, kW, kH); }},
    {"ToneCorrection", psToneCorrection,
     [](ScanSettings& s) {
         s.brightness[ccMain] = 30;
         s.contrast[ccRed] = -40;
         // The record holds gamma in hundredths: 150 here is the factor 1.5 in the library's
         // structure below.
         s.gamma[ccMain] = 150;
     },
     [](const Bytes& in) {
         // Fields not set here stay at zero, or at 1.0 for gamma, so the case also checks that the
         // record's other defaults are turned into neutral values.
         tagECFILTERINFO f = NeutralTone();
         f.brightness[ccMain] = 30;
         f.contrast[ccRed] = -40;
         f.gamma[ccMain] = 1.5;
         return LibTone(f, in, kW, kH);
     }},
};

INSTANTIATE_TEST_SUITE_P(Stages, PipelineStage, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.name); });

struct OffCase
{
    const char* name;
    // May combine several stage bits, so that one case can show a number of idle stages at once.
    uint32_t stages;
    std::function<void(ScanSettings&)> set;
};

class PipelineStageOff : public ::testing::TestWithParam<OffCase>
{
};

// A selected stage whose setting is off writes nothing: the picture comes back as it was.
TEST_P(PipelineStageOff, LeavesThePictureUnchanged)
{
    ScanSettings s = Neutral();
    GetParam().set(s);
    const Result run = Process(s, GetParam().stages | psCallerMark);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.pixels, Sample());
}

const OffCase kOff[] = {
    {"FlipsAndRotationOff", psVerticalFlip | psHorizontalFlip | psRotate, [](ScanSettings&) {}},
    {"RotationOutOfRange", psRotate, [](ScanSettings& s) { s.rotate = 7; }},
    {"NoBlurNoSharpNoDescreen", psBlur | psSharpen | psDescreen, [](ScanSettings&) {}},
    {"DescreenInLineArt", psDescreen,
     [](ScanSettings& s) {
         s.colorMode = cmBiLevelBW;
         // Descreening is asked for, so it is the line-art mode that must hold the stage back.
         s.descreen = 37;
     }},
    {"BackgroundRemovalInHalftone", psBackgroundRemoval,
     [](ScanSettings& s) {
         s.colorMode = cmHalftoneBW;
         // A level that would otherwise act; the halftone mode has to win over it.
         s.backgroundLevel = 80;
     }},
    {"ColourMatchingOff", psColorManagement,
     [](ScanSettings& s) {
         // Both profiles can be used, as the conversion test below shows, so the picture stays as
         // it was because matching is not switched on.
         strcpy(s.colorProfile, "sRGB.icc");
         strcpy(s.colorProfile2, "compatibleWithAdobeRGB1998.icc");
     }},
    {"ColourMatchingWithoutProfiles", psColorManagement, [](ScanSettings& s) { s.useColorMatching = 1; }},
    {"OnlyTheCallerMark", 0, [](ScanSettings& s) { s.rotate = rot90; }},
};

INSTANTIATE_TEST_SUITE_P(Stages, PipelineStageOff, ::testing::ValuesIn(kOff),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageProcessor, ColourManagementConvertsFromTheSecondProfileToTheFirst)
{
    ScanSettings s = Neutral();
    s.useColorMatching = 1;
    s.renderingIntent = riRelative;
    strcpy(s.colorProfile, "sRGB.icc");
    strcpy(s.colorProfile2, "compatibleWithAdobeRGB1998.icc");
    const Result run = Process(s, psColorManagement | psCallerMark);
    ASSERT_TRUE(run.ok);

    Bytes expected(Sample().size());
    CImageColorManagement cm;
    // Create() takes the source profile first. The record has the target in colorProfile and the
    // source in colorProfile2, so the names go in the opposite order here.
    ASSERT_TRUE(cm.Create(riRelative, "compatibleWithAdobeRGB1998.icc", "sRGB.icc"));
    // The temporary sample lives until the end of the full expression, which keeps its data valid
    // during the call.
    cm.Apply(kW, kH, 24, Sample().data(), expected.data());
    EXPECT_EQ(run.pixels, expected);
    EXPECT_NE(run.pixels, Sample());
}

TEST(ImageProcessor, ProfileNamesWithoutTerminatorAreCutNotOverrun)
{
    ScanSettings s = Neutral();
    s.useColorMatching = 1;
    // Filling the whole array leaves no terminating null, so a reader that did not stop at the
    // field's size would run on into the next member.
    memset(s.colorProfile, 'a', sizeof(s.colorProfile));
    memset(s.colorProfile2, 'b', sizeof(s.colorProfile2));
    const Result run = Process(s, psColorManagement | psCallerMark);
    // A stage that cannot load its profiles does not fail the run; a picture still comes back.
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.pixels, Sample()) << "no such profile: the stage writes nothing";
}

// The stages run in the fixed order whatever else is set, each on the previous result;
// after a quarter turn the later stages see the picture kH wide.
TEST(ImageProcessor, EveryStageAsShownRunsInOrderOnTheTurnedPicture)
{
    ScanSettings s = Neutral();
    s.verticalFlip = 1;
    s.horizontalFlip = 1;
    s.rotate = rot90;
    s.blur = 1;
    s.sharp = sfSharpen0;
    s.descreen = 35;
    s.backgroundLevel = 30;
    s.contrast[ccMain] = 25;
    const Result run = Process(s, kStagesAsShown);
    ASSERT_TRUE(run.ok);

    Bytes e = Sample();
    e = LibTransform(CImageTransform::VerticalFlip, e, kW, kH);
    e = LibTransform(CImageTransform::HorizontalFlip, e, kW, kH);
    e = LibTransform(CImageTransform::Rotate90, e, kW, kH);
    // From here on width and height change places: the turned picture is 4 pixels wide, so a row
    // is 12 bytes instead of 21, and a filter given the old width would mix pixels of different
    // rows.
    e = LibFilter(1, e, kH, kW);
    e = LibFilter(sfSharpen0, e, kH, kW);
    e = LibDescreen(kDpi, e, kH, kW);
    e = LibBackground(30, e, kH, kW);
    tagECFILTERINFO f = NeutralTone();
    f.contrast[ccMain] = 25;
    e = LibTone(f, e, kH, kW);
    EXPECT_EQ(run.pixels, e);
}

// Without the rotation stage the picture keeps the scanner's orientation, so the
// filters must see its own width even when the record says it is turned.
TEST(ImageProcessor, MasksWithoutRotationKeepTheScannerStride)
{
    for (uint32_t rotate : {uint32_t(rot90), uint32_t(rot270)})
    {
        ScanSettings s = Neutral();
        // The turn stands in the record only, as neither mask runs the rotation stage. Code that
        // derived the width from this field would take 4 pixels for a row instead of 7.
        s.rotate = rotate;
        s.blur = 3;
        s.sharp = sfSharpen3;
        for (uint32_t mask : {kStagesFiltersOnly, kStagesScannerOrientation})
        {
            const Result run = Process(s, mask);
            ASSERT_TRUE(run.ok);
            // The inner call comes first: blur, then sharpening of the blurred picture.
            Bytes e = LibFilter(sfSharpen3, LibFilter(3, Sample(), kW, kH), kW, kH);
            // Only this mask goes on to background removal and tone. They run here at level 0 and
            // with neutral values, so that whatever the library does to the pixels even then is
            // part of the reference.
            if (mask == kStagesScannerOrientation)
                e = LibTone(NeutralTone(), LibBackground(0, e, kW, kH), kW, kH);
            EXPECT_EQ(run.pixels, e) << "rotate " << rotate << " mask " << std::hex << mask;
        }
    }
}

TEST(ImageProcessor, TwoWritingStagesSwapTwiceAndEndInTheCopy)
{
    ScanSettings s = Neutral();
    s.verticalFlip = 1;
    s.horizontalFlip = 1;
    const Result run = Process(s, psVerticalFlip | psHorizontalFlip | psCallerMark);
    ASSERT_TRUE(run.ok);
    // The two flips together move pixel (x, y) to (6 - x, 3 - y), which is a half turn, so a
    // single library call gives the reference.
    EXPECT_EQ(run.pixels, LibTransform(CImageTransform::Rotate180, Sample(), kW, kH));
}

TEST(ImageProcessor, RunStageReadsTheCallersPixelsAndWritesTheWorkBuffer)
{
    ScanSettings s = Neutral();
    s.rotate = rot180;
    const Bytes pixels = Sample();
    // Handed to the buffer manager below; the test does not release it and later uses only its
    // address.
    uint8_t* copy = AllocatePicture(uint32_t(pixels.size()));
    CBufferManager buffers;
    ASSERT_TRUE(buffers.init(copy, pixels.data(), kW, kH));
    CImageProcessor processor(&s, kDpi);
    // The return value says whether the stage wrote. An idle stage must report false, or the
    // buffers would be swapped and the next stage would read a buffer nobody filled.
    EXPECT_FALSE(processor.runStage(psVerticalFlip, buffers)) << "flip off: nothing written";
    EXPECT_TRUE(processor.runStage(psRotate, buffers));
    // One writing stage means one swap, which is why the result lies in the work buffer and not in
    // the copy.
    EXPECT_TRUE(buffers.swapped());
    PictureBuffer result(buffers.finish());
    EXPECT_NE(result.get(), copy) << "the result is the work buffer";
    EXPECT_EQ(Bytes(result.get(), result.get() + pixels.size()),
              LibTransform(CImageTransform::Rotate180, Sample(), kW, kH));
    // The caller's picture is input only and must come through the run unchanged.
    EXPECT_EQ(pixels, Sample());
}

TEST(ImageProcessor, RefusedInputGivesNullWithItsLine)
{
    const ScanSettings s = Neutral();
    CImageProcessor processor(&s, kDpi);
    // Three bytes are far fewer than most of the sizes below claim, so the refusal has to come
    // before pixels are read.
    const Bytes pixel(3, 0);
    // The sizes cover a missing picture, a zero side and sides that are too large. 70000 x 1 needs
    // a mere 210000 bytes, so that case is about the length of a side and not about memory.
    struct
    {
        const uint8_t* pixels;
        uint32_t w, h;
        const char* line;
    } cases[] = {
        {nullptr, kW, kH, "CImageProcessor::processData(): source data is no valid"},
        {pixel.data(), 0, 5, "CImageProcessor::processData(): can't allocate dest image buffer [size = 0]"},
        {pixel.data(), 5, 0, "CImageProcessor::processData(): can't allocate dest image buffer [size = 0]"},
        // 65535 x 65535 x 3 wraps in 32 bits to a small size; it must be refused whole.
        {pixel.data(), 65535, 65535, "CImageProcessor::processData(): can't allocate dest image buffer [size = "},
        {pixel.data(), 70000, 1, "CImageProcessor::processData(): can't allocate dest image buffer [size = 210000]"},
    };
    for (const auto& c : cases)
    {
        // Made anew for each case, so the count of 1 covers this call alone.
        LogCapture log;
        EXPECT_EQ(processor.processData(c.pixels, c.w, c.h, kStagesAsShown), nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(log.Count(c.line), 1u) << c.line;
    }
}

struct ToneCase
{
    uint32_t colorMode;
    int brightnessMapping; // -1 no host, 0 or 1 the host's answer
    int32_t brightness;
    int32_t expected;
};

class ToneBrightness : public ::testing::TestWithParam<ToneCase>
{
  protected:
    // The scanner is a local of the test body and is gone by now; the reset also keeps a following
    // case without a host from finding one.
    void TearDown() override { CDSCallbackHandler::resetInstance(); }
};

TEST_P(ToneBrightness, MainChannelBrightnessByMode)
{
    const ToneCase& c = GetParam();
    CSimScanner scanner;
    if (c.brightnessMapping >= 0)
    {
        scanner.flags[ptBrightnessMapping] = static_cast<uint8_t>(c.brightnessMapping);
        CDSCallbackHandler::setInstance(&scanner);
    }
    ScanSettings s = Neutral();
    s.colorMode = c.colorMode;
    s.brightness[ccMain] = c.brightness;
    // The green and blue values differ from zero so that the checks below can see whether the mode
    // passes them on or drops them.
    s.brightness[ccGreen] = 17;
    s.contrast[ccMain] = -5;
    s.contrast[ccBlue] = 9;
    CImageProcessor processor(&s, kDpi);
    tagECFILTERINFO f;
    processor.makeToneFilterInfo(&f);
    EXPECT_EQ(f.brightness[ccMain], c.expected);
    EXPECT_EQ(f.contrast[ccMain], -5);
    // The colour modes carry the per-channel values over; in the others only the main channel
    // counts and the rest must be 0.
    const bool colour = c.colorMode == cmTrueColor || c.colorMode == cm256color;
    EXPECT_EQ(f.brightness[ccGreen], colour ? 17 : 0);
    EXPECT_EQ(f.contrast[ccBlue], colour ? 9 : 0);
}

// In the two black-and-white modes a host answering 1 turns 100 into 50, while an answer of 0 or
// no host gives 20. That second scale moves in steps: 24 still gives 0 and 25 already 10. The rows
// for the other modes keep their brightness whatever the host says.
INSTANTIATE_TEST_SUITE_P(Modes, ToneBrightness,
                         ::testing::Values(ToneCase{cmBiLevelBW, -1, 100, 20}, ToneCase{cmBiLevelBW, 0, 100, 20},
                                           ToneCase{cmBiLevelBW, 1, 100, 50}, ToneCase{cmBiLevelBW, 0, -100, -20},
                                           ToneCase{cmBiLevelBW, 1, -100, -50}, ToneCase{cmHalftoneBW, 1, 100, 50},
                                           ToneCase{cmHalftoneBW, -1, 0, 0}, ToneCase{cmHalftoneBW, 0, 24, 0},
                                           ToneCase{cmHalftoneBW, 0, 25, 10}, ToneCase{cm256grayBW, 1, 100, 100},
                                           ToneCase{cmTrueColor, 1, -60, -60}, ToneCase{cm256color, 0, 45, 45}));

TEST(ImageProcessor, ShadowHighlightAndGammaInLibraryUnits)
{
    ScanSettings s = Neutral();
    const int32_t shadow[4] = {255, 0, 128, 1};
    const int32_t highlight[4] = {255, 0, 128, 250};
    const int32_t gamma[4] = {100, 250, 35, 1};
    memcpy(s.shadow, shadow, sizeof(shadow));
    memcpy(s.highlight, highlight, sizeof(highlight));
    memcpy(s.gamma, gamma, sizeof(gamma));
    s.invert = 1;
    CImageProcessor processor(&s, kDpi);
    tagECFILTERINFO f;
    processor.makeToneFilterInfo(&f);
    // Levels from 0 to 255 become whole percentages: 128 is 50.2 percent and gives 50, 1 is 0.4
    // percent and gives 0. Highlights count down from the top, so 250, about 98 percent, gives 2.
    const int32_t shadowPercent[4] = {100, 0, 50, 0};
    const int32_t highlightPercent[4] = {0, 100, 50, 2};
    const double gammaFactor[4] = {1.0, 2.5, 0.35, 0.01};
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(f.shadow[c], shadowPercent[c]) << c;
        EXPECT_EQ(f.highlight[c], highlightPercent[c]) << c;
        // Compares within a few units in the last place, since a quotient such as 35 / 100 need
        // not match the literal bit for bit.
        EXPECT_DOUBLE_EQ(f.gamma[c], gammaFactor[c]) << c;
    }
    EXPECT_EQ(f.invert, 1);

    const Result run = Process(s, psToneCorrection | psCallerMark);
    // The structure checked above now feeds the library, which ties the tone stage to the same
    // conversion.
    EXPECT_EQ(run.pixels, LibTone(f, Sample(), kW, kH));
}

} // namespace
