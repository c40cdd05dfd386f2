/*
 * Drives the scan manager against a simulated scanner and checks which raw image is active, how
 * later calls behave when no image could be allocated, and what the automatic tools write into the
 * settings model. A typical test sets limits and settings, calls Attach, feeds a page in blocks
 * and then calls one tool. The tools take the selection and the colour mode from the model and put
 * their results back there, so the tests look at the model and at what its subscribers heard.
 * Selections are in 1/1200 inch but pages are in pixels, hence the factor 16 at 75 dpi. Expected
 * tones are computed by running the image library directly on a block the test cuts out itself.
 */
#include "ScanDataFixture.h"

#include "BufferManager.h"
#include "ImageProcessor.h"
#include "VIREO2.h"
#include "../common/LogCapture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace
{

using Pixels = PictureBuffer;

// 75 dpi: the flatbed's largest area gives 637 x 877 pixels, the feeder's 640 x 1050.
constexpr SIZE kFlatbedPixels{637, 877};
// Fractions of a pixel are dropped: 10248 * 75 / 1200 = 640.5 gives 640, and the flatbed's 10200 x
// 14040 comes to 637.5 x 877.5, so 637 x 877.
constexpr SIZE kFeederPixels{640, 1050};

class ScanMngrTest : public ScanDataTest
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it installs the scanner and creates the model. A test
        // may still change the limits afterwards, since they take effect in Attach.
        ScanDataTest::SetUp();
        // Smallest and largest area of the feeder, then of the flatbed, in 1/1200 inch. The two
        // largest areas differ, so the active image can be recognised by its size.
        scanner.areaLimits = {{1200, 1200}, {10248, 16800}, {600, 600}, {10200, 14040}};
    }
};

// Keeps the ids in the order they arrive, repeats included. Comparing heard with a whole vector
// therefore checks the order of the notifications and also that none came twice.
class Listener : public IParamSubscriber
{
public:
    void updateParameter(uint32_t id) override { heard.push_back(id); }
    std::vector<uint32_t> heard;
};

TEST_F(ScanMngrTest, CreateTwiceKeepsTheInstance)
{
    CScanMngr* first = CScanMngr::create();
    // Opened after the first create, so the message counted below can only come from the second
    // one.
    LogCapture log;
    EXPECT_EQ(CScanMngr::create(), first);
    EXPECT_EQ(log.Count("CScanMngr::create: instance has created already"), 1u);
    EXPECT_EQ(CScanMngr::instance(), first);
    // TearDown destroys the manager once more, so destroy has to cope with an instance that is
    // already gone.
    CScanMngr::destroy();
    EXPECT_EQ(CScanMngr::instance(), nullptr);
}

TEST_F(ScanMngrTest, InitMakesTheOtherSourceFirstAndActivatesTheCurrent)
{
    LogCapture log;
    CScanMngr* manager = Attach();
    EXPECT_EQ(log.Count("CScanMngr::init: DocSourceFlag = 2"), 1u);
    std::vector<std::string> made;
    // Keeps the allocation messages only, cut from "(size" on, so that their order can be compared
    // without the text in front.
    for (const std::string& line : log.lines())
        if (line.find("bitmap was allocated successfully") != std::string::npos)
            made.push_back(line.substr(line.find("(size")));
    ASSERT_EQ(made.size(), 2u);
    // The feeder's image comes first although the flatbed is the current source; the current
    // source's image is made last and is the one getImageSize describes.
    EXPECT_EQ(made[0], "(size (10248, 16800), real size (640, 1050))\r\n");
    EXPECT_EQ(made[1], "(size (10200, 14040), real size (637, 877))\r\n");
    EXPECT_EQ(manager->getImageSize().cx, kFlatbedPixels.cx);
    EXPECT_EQ(manager->getResolution(), 75u);
    EXPECT_TRUE(manager->builtInPicture());
}

TEST_F(ScanMngrTest, TheDocumentSourceChoosesTheActiveImage)
{
    CScanMngr* manager = Attach();
    // Attach has already activated an image once. Starting the log here leaves just the two
    // switches below to be counted.
    LogCapture log;
    // No manager method is called for the switch: the change reaches the manager through the
    // model.
    model->setDocSource(dsAdf, true);
    EXPECT_EQ(manager->getImageSize().cx, kFeederPixels.cx);
    EXPECT_EQ(manager->getImageSize().cy, kFeederPixels.cy);
    model->setDocSource(dsFlatbed, true);
    EXPECT_EQ(manager->getImageSize().cy, kFlatbedPixels.cy);
    EXPECT_EQ(log.Count("was set active successfully"), 2u);

    // Calls the subscriber method directly with a parameter the manager does not handle. It must
    // log the id and carry on.
    manager->updateParameter(spColorMode);
    EXPECT_EQ(log.Count("CScanMngr::updateParameter: can't process updating param [2]"), 1u);
}

TEST_F(ScanMngrTest, WithoutAreaLimitsThereIsNoImage)
{
    // Has to precede Attach, which is where the limits are asked for. Without them both largest
    // areas stay (0, 0).
    scanner.RefuseParameter(ptAreaLimits);
    LogCapture log;
    CScanMngr* manager = Attach();
    EXPECT_EQ(log.Count("can't allocate bitmap for size (0, 0), real size is (0, 0)"), 2u) << "both sources";
    SIZE size{};
    // A manager without an image is still usable: each call reports failure by null or false
    // instead of touching pixels.
    EXPECT_EQ(manager->getImage(kStagesAsShown, &size), nullptr);
    EXPECT_EQ(log.Count("CScanMngr::getImage: can't get image because src is null!"), 1u);
    EXPECT_FALSE(manager->autoCrop());
    EXPECT_EQ(log.Count("CScanMngr::autoCrop: can't get processed bits..."), 1u);
    EXPECT_FALSE(manager->GetImageHistogram(nullptr));
}

TEST_F(ScanMngrTest, HostileAreaLimitsAreRefusedWithoutACrash)
{
    // Entries 1 and 3 are the largest areas and decide the allocation. The sets cover zero, values
    // whose pixel count overflows 32 bits, a negative width, and a width whose row no longer fits
    // 16 bits: 65535 bytes hold just 21845 pixels of three bytes.
    const std::vector<SIZE> hostile[] = {
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{1, 1}, {0x7FFFFFFF, 0x7FFFFFFF}, {1, 1}, {0x7FFFFFFF, 100}},
        {{1, 1}, {-10200, 16800}, {1, 1}, {349553, 1200}}, // 21846 pixels wide at 75 dpi
    };
    for (const auto& limits : hostile)
    {
        scanner.areaLimits = limits;
        LogCapture log;
        CScanMngr* manager = Attach();
        EXPECT_EQ(log.Count("can't allocate bitmap for size"), 2u) << limits[3].cx;
        EXPECT_EQ(manager->getImage(kStagesAsShown, nullptr), nullptr);
        // Exactly one row of 21845 pixels, 21845 * 3 = 65535 bytes. The block itself is well
        // formed; there is simply no image to take it.
        const Bytes block(65535, 0);
        EXPECT_FALSE(manager->appendData(block.data(), 65535, 21845));
        manager->finishData();
        // create would hand back the existing instance, so the manager must go before the next set
        // of limits can be tried.
        CScanMngr::destroy();
    }
}

// Before the first prescan the picture is the module's own: no device profile applies.
TEST_F(ScanMngrTest, TheModulesPictureIsProcessedWithoutColourManagement)
{
    // Edits a copy and hands it back as a whole. Both profiles are set before Attach, so colour
    // matching is fully configured when the picture is fetched and could be applied.
    ScanSettings s = model->params();
    s.useColorMatching = 1;
    strcpy(s.colorProfile, "sRGB.icc");
    strcpy(s.colorProfile2, "compatibleWithAdobeRGB1998.icc");
    model->setParameters(&s, false);
    CScanMngr* manager = Attach();
    const Bytes page = CSimScanner::DrawPage(kFlatbedPixels.cx, kFlatbedPixels.cy);
    Feed(manager, page, kFlatbedPixels.cx);

    SIZE size{};
    const Pixels own(manager->getImage(kStagesAsShown, &size));
    ASSERT_TRUE(own);
    EXPECT_EQ(size.cx, kFlatbedPixels.cx);
    // The reference uses the same settings and the same pixels, with the colour management stage
    // masked out. If the manager had applied a profile, the bytes would differ.
    CImageProcessor processor(&model->params(), 75);
    const Pixels plain(processor.processData(page.data(), kFlatbedPixels.cx, kFlatbedPixels.cy,
                                             kStagesAsShown & ~uint32_t(psColorManagement)));
    EXPECT_EQ(memcmp(own.get(), plain.get(), page.size()), 0);

    // The pixels stay as they were fed; what changes is that they no longer count as the module's
    // own picture. The same getImage call now gives different bytes.
    manager->clearDefaultPicture();
    const Pixels prescan(manager->getImage(kStagesAsShown, &size));
    ASSERT_TRUE(prescan);
    EXPECT_NE(memcmp(prescan.get(), plain.get(), page.size()), 0) << "a prescan is colour-matched";
}

TEST_F(ScanMngrTest, TheSizeOutStaysTheRawSizeWhenTurned)
{
    // getImage reports the raw 637 x 877 even with a quarter turn set, so a caller laying out the
    // turned picture must not take size for its width and height.
    model->setRotation(rot90, false);
    CScanMngr* manager = Attach();
    SIZE size{};
    const Pixels image(manager->getImage(kStagesAsShown, &size));
    ASSERT_TRUE(image);
    EXPECT_EQ(size.cx, kFlatbedPixels.cx);
    EXPECT_EQ(size.cy, kFlatbedPixels.cy);
}

struct CropCase
{
    // Becomes part of the test's name once its blanks are removed.
    const char* name;
    uint32_t rotate;
    RECT inkPixels;       // in the raw image
    // Upright, 100, 200, 200, 350 times 16 gives 1600, 3200, 3200, 5600. Upside down, the left
    // edge comes from the raw right edge: (637 - 200) * 16 = 6992. For the quarter turn the top
    // comes from the raw right edge, 637 - 637 = 0, and the bottom from the raw left edge, 637 -
    // 500 = 137 pixels.
    RECT displaySelection; // expected, 1/1200 inch, display orientation
};

class ScanMngrCrop : public ScanMngrTest, public ::testing::WithParamInterface<CropCase>
{
};

// A dark rectangle on white paper becomes the selection, in 1/1200 inch, as the user
// sees the picture.
TEST_P(ScanMngrCrop, TheSelectionBecomesTheDarkRectangle)
{
    const CropCase& c = GetParam();
    model->setRotation(c.rotate, false);
    CScanMngr* manager = Attach();
    // A row is 637 * 3 = 1911 bytes, so a block takes 34 rows and the 877 rows go in as 26 blocks,
    // the last with 27 rows.
    Feed(manager, Page(kFlatbedPixels.cx, kFlatbedPixels.cy, c.inkPixels), kFlatbedPixels.cx);
    manager->finishData();
    Listener listener;
    // Subscribed only after the page is in, so that the single notification expected below belongs
    // to autoCrop.
    model->subscribeOnParamUpdating(spSelection, &listener, 2);

    ASSERT_TRUE(manager->autoCrop());
    RECT shown;
    // True asks for the display orientation. The expected rectangles are in that orientation, not
    // in the raw image's.
    model->getSelection(&shown, true);
    EXPECT_EQ(shown.left, c.displaySelection.left);
    EXPECT_EQ(shown.top, c.displaySelection.top);
    EXPECT_EQ(shown.right, c.displaySelection.right);
    EXPECT_EQ(shown.bottom, c.displaySelection.bottom);
    EXPECT_EQ(listener.heard, std::vector<uint32_t>{spSelection});
}

// At 75 dpi a pixel is 16/1200 inch. A quarter turn left puts the raw image's last
// column at the top: ink in raw columns 500..636 touches the picture's top edge.
const CropCase kCrops[] = {
    {"Upright", rotNone, {100, 200, 200, 350}, {1600, 3200, 3200, 5600}},
    {"Upside down", rot180, {100, 200, 200, 350}, {(637 - 200) * 16, (877 - 350) * 16, (637 - 100) * 16,
                                                    (877 - 200) * 16}},
    {"QuarterTurnTouchingTheTop", rot90, {500, 300, 637, 400}, {300 * 16, 0, 400 * 16, 137 * 16}},
};

INSTANTIATE_TEST_SUITE_P(Rotations, ScanMngrCrop, ::testing::ValuesIn(kCrops), [](const auto& info) {
    std::string name = info.param.name;
    // Test names may contain letters, digits and underscores only, so "Upside down" has to become
    // "Upsidedown".
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
});

TEST_F(ScanMngrTest, AutoCropOnABlankPageFindsNothing)
{
    CScanMngr* manager = Attach();
    // Nothing was appended, so autoCrop sees the image as Attach left it and finds no box. The
    // selection must then keep its old value.
    manager->finishData();
    const RECT before = {model->params().selection[0], model->params().selection[1], model->params().selection[2],
                         model->params().selection[3]};
    LogCapture log;
    EXPECT_FALSE(manager->autoCrop());
    EXPECT_EQ(log.Count("CScanMngr::::autoCrop(): CImageProfile::MakeBBox failed"), 1u);
    EXPECT_EQ(model->params().selection[2], before.right);
}

// The selected block of a light grey page with dark text: the level the library finds
// on exactly that block goes into the model.
TEST_F(ScanMngrTest, AutoBackgroundLevelMeasuresTheSelectedBlock)
{
    CScanMngr* manager = Attach();
    Bytes page = Page(kFlatbedPixels.cx, kFlatbedPixels.cy, {100, 100, 300, 120}, 228, 20);
    // Outside the selection the paper is darker: a block taken from the wrong place
    // would find another level.
    for (size_t y = 0; y < 50; ++y)
        std::fill_n(page.begin() + y * kFlatbedPixels.cx * 3, kFlatbedPixels.cx * 3, 190);
    Feed(manager, page, kFlatbedPixels.cx);
    // In pixels 80..400 by 60..500, a block of 320 x 440 that holds the text and leaves out the
    // darker rows 0 to 49.
    const RECT selection{80 * 16, 60 * 16, 400 * 16, 500 * 16};
    model->setSelection(&selection, false);
    Listener listener;
    model->subscribeOnParamUpdating(spBackgroundLevel, &listener, 2);

    ASSERT_TRUE(manager->autoBackgroundLevel());
    Bytes block;
    // Cuts out the same block row by row, 960 bytes each with no padding between rows, 422400
    // bytes in all.
    for (uint32_t y = 60; y < 500; ++y)
        block.insert(block.end(), page.begin() + (y * kFlatbedPixels.cx + 80) * 3,
                     page.begin() + (y * kFlatbedPixels.cx + 400) * 3);
    CImageBkgRemoval removal;
    removal.Create(0, DEFAULT_MIDTONE_VALUE, 1);
    SAutoBkgRemovalParams params;
    params.coverage = 5000;
    params.peakWindow = 32;
    const int expected = removal.CalcAutoBackgroundLevel(params, 320, 440, 24, block.data());
    // Makes sure the comparison means something: two zero levels would match without showing that
    // anything was measured.
    EXPECT_GT(expected, 0);
    EXPECT_EQ(model->params().backgroundLevel, expected);
    EXPECT_EQ(listener.heard, std::vector<uint32_t>{spBackgroundLevel});
}

TEST_F(ScanMngrTest, TheToneFunctionsRefuseBilevelModes)
{
    CScanMngr* manager = Attach();
    for (uint32_t mode : {uint32_t(cmBiLevelBW), uint32_t(cmHalftoneBW)})
    {
        // One manager serves both modes, which shows that the mode is read at each call and not
        // kept from Attach.
        model->setColorMode(mode, false);
        LogCapture log;
        EXPECT_FALSE(manager->autoBackgroundLevel());
        EXPECT_FALSE(manager->photoAdjustment());
        const std::string m = "<" + std::to_string(mode) + ">!";
        EXPECT_EQ(log.Count("CScanMngr::autoBackgroundLevel: color mode is no valid " + m), 1u);
        EXPECT_EQ(log.Count("CScanMngr::photoAdjustment: color mode is no valid " + m), 1u);
    }
}

TEST_F(ScanMngrTest, AutoBackgroundLevelOnAPageWithoutPaperFails)
{
    CScanMngr* manager = Attach();
    // One even level of 40 has no light peak that could be the paper, so the calculation itself
    // fails, not the access to the block.
    Feed(manager, Bytes(size_t(kFlatbedPixels.cx) * kFlatbedPixels.cy * 3, 40), kFlatbedPixels.cx);
    LogCapture log;
    EXPECT_FALSE(manager->autoBackgroundLevel());
    EXPECT_EQ(log.Count("CScanMngr::autoBackgroundLevel: auto bkg calc failed!"), 1u);
}

TEST_F(ScanMngrTest, PhotoAdjustmentWritesTheMeasuredTonesAndClearsInvert)
{
    CScanMngr* manager = Attach();
    // A dull page: levels 70 to 170 only.
    Bytes page(size_t(kFlatbedPixels.cx) * kFlatbedPixels.cy * 3);
    // i / 3 is the pixel and its remainder by 637 the column, so all three channels are equal and
    // the levels run 70..170 and start again every 101 columns. A selection 400 pixels wide holds
    // them all.
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = uint8_t(70 + (i / 3 % kFlatbedPixels.cx) % 101);
    Feed(manager, page, kFlatbedPixels.cx);
    const RECT selection{0, 0, 400 * 16, 400 * 16};
    model->setSelection(&selection, false);
    // Set before the listener subscribes, so the spInvert heard later can only come from
    // photoAdjustment clearing it.
    model->setInvert(true, false);
    Listener listener;
    for (uint32_t id : {spBrightness, spContrast, spGamma, spShadow, spHighlight, spInvert})
        model->subscribeOnParamUpdating(id, &listener, 2);

    ASSERT_TRUE(manager->photoAdjustment());
    const ScanSettings& s = model->params();
    EXPECT_GT(s.shadow[ccMain], 60) << "the dark end moves up to the darkest level";
    EXPECT_LT(s.highlight[ccMain], 180) << "the light end moves down to the lightest";
    EXPECT_EQ(s.invert, 0);
    EXPECT_GT(s.gamma[ccMain], 100) << "a dull page's mid-tones are lightened";
    EXPECT_EQ(listener.heard, (std::vector<uint32_t>{spGamma, spShadow, spHighlight, spInvert}))
        << "brightness and contrast stay neutral; the rest in the model's order";
}

// The library's tone settings of the selected block reach the model in its units:
// gamma times 100 rounded, shadow and highlight from percent to 0 to 255.
TEST_F(ScanMngrTest, PhotoAdjustmentConvertsTheLibrarysSettingsOfTheBlock)
{
    CScanMngr* manager = Attach();
    Bytes page(size_t(kFlatbedPixels.cx) * kFlatbedPixels.cy * 3);
    // Levels 40..189 run diagonally. A row of 200 pixels meets 50 of the 150 levels twice, and
    // which ones depends on where the row starts, so a misplaced block has another mix of levels.
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = uint8_t(40 + (i / 3 % kFlatbedPixels.cx + i / 3 / kFlatbedPixels.cx) % 150);
    Feed(manager, page, kFlatbedPixels.cx);
    const RECT selection{50 * 16, 100 * 16, 250 * 16, 300 * 16};
    model->setSelection(&selection, false);
    ASSERT_TRUE(manager->photoAdjustment());

    Bytes block;
    for (uint32_t y = 100; y < 300; ++y)
        block.insert(block.end(), page.begin() + (y * kFlatbedPixels.cx + 50) * 3,
                     page.begin() + (y * kFlatbedPixels.cx + 250) * 3);
    // 600 is 200 pixels of three bytes, the tight row length with which block was built.
    const tagECIMAGEINFO info{3, 200, 200, 600};
    CDefineExpcorrParams exposure;
    ASSERT_EQ(exposure.Create(&info, 0, 0), 1);
    ASSERT_EQ(exposure.AddData(200, block.data(), 0), 1);
    tagECFILTERINFO f{};
    exposure.GetFilterInfo(&f);
    const ScanSettings& s = model->params();
    // A gamma of 1.234 becomes 123 and a shadow of 20 percent becomes 51. Highlight counts down
    // from white: 10 percent gives 255 - 25.5 = 229.5, and the tolerance accepts 229 or 230.
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(s.brightness[c], f.brightness[c]) << c;
        EXPECT_EQ(s.contrast[c], f.contrast[c]) << c;
        EXPECT_EQ(s.gamma[c], int32_t(std::floor(f.gamma[c] * 100 + 0.5))) << c;
        EXPECT_NEAR(s.shadow[c], f.shadow[c] * 2.55, 0.5) << c;
        EXPECT_NEAR(s.highlight[c], 255 - f.highlight[c] * 2.55, 0.5) << c;
    }
    // These two rule out a match of neutral values only, which an adjustment without effect would
    // also give.
    EXPECT_NE(s.shadow[ccMain], 0) << "the block's dark end is above black";
    EXPECT_NE(s.gamma[ccMain], 100);
}

TEST_F(ScanMngrTest, PhotoAdjustmentOnAnEmptySelectionFails)
{
    CScanMngr* manager = Attach();
    manager->finishData();
    // The smallest selection at 75 dpi is 37 pixels; a resolution of 1 dpi (a hostile
    // host) makes it less than a pixel.
    manager->clearData();
    scanner.areaLimits = {{1, 1}, {1200, 1200}, {1, 1}, {1200, 1200}};
    // Going to the feeder and back makes the model take up the flatbed's new limits. This must
    // happen before init, which allocates from them.
    model->setDocSource(dsAdf, false);
    model->setDocSource(dsFlatbed, false);
    manager->init(1);
    // At 1 dpi a pixel is 1200 units, so 600 units are half a pixel and the block is 0 x 0. Both
    // tools must refuse it before they measure.
    const RECT selection{0, 0, 600, 600};
    model->setSelection(&selection, false);
    LogCapture log;
    EXPECT_FALSE(manager->photoAdjustment());
    EXPECT_FALSE(manager->autoBackgroundLevel());
    EXPECT_EQ(log.Count("CScanMngr::photoAdjustment: can't create CDefineExpcorrParams"), 1u);
    EXPECT_EQ(log.Count("CScanMngr::autoBackgroundLevel: can't allocate buffer for selected area"), 1u);
}

TEST_F(ScanMngrTest, TheHistogramCountsEveryPixelInTheModesDepth)
{
    CScanMngr* manager = Attach();
    Feed(manager, CSimScanner::DrawPage(kFlatbedPixels.cx, kFlatbedPixels.cy), kFlatbedPixels.cx);
    for (uint32_t mode : {uint32_t(cm256grayBW), uint32_t(cmTrueColor)})
    {
        model->setColorMode(mode, false);
        CImageHistogram histogram;
        ASSERT_TRUE(manager->GetImageHistogram(&histogram));
        uint32_t pixels = 0;
        // Called for its second result, the number of pixels counted: 637 * 877 = 558649 in either
        // mode.
        histogram.GetMean(0, &pixels);
        EXPECT_EQ(pixels, uint32_t(kFlatbedPixels.cx * kFlatbedPixels.cy));
        // Grey fills one channel only, so the second channel's table exists in true colour alone.
        EXPECT_EQ(histogram.GetHistogram(1) != nullptr, mode == cmTrueColor);
    }
}

} // namespace
