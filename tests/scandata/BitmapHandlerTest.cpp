/*
 * Checks how CBitmapHandler turns raw scan rows into the preview picture: its size in the window,
 * its colours, the side it fills from, and when it is rebuilt from the stored raw image. Most
 * tests attach a manager whose flatbed limits set the raw size, call CreateBitmapSource, and then
 * either append rows through the handler or feed them straight into the manager's store. The
 * picture has to be created after the manager is attached, because it takes its size from the raw
 * image. Results are read back as pixels through GDI, while captured log texts tell a rebuild from
 * a skipped one.
 */
#include "ScanDataFixture.h"

#include "BitmapHandler.h"
#include "RawDIB.h"
#include "VIREO2.h"
#include "../common/BmpFile.h"
#include "../common/LogCapture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace
{

// At 1200 dpi a raw image has as many pixels as its area has 1/1200 inch.
constexpr uint32_t kDpi = 1200;

// Binds a handler to a 640 x 480 popup that is not shown. The popup has no frame, so its client
// area is its full size and the expected picture sizes can be worked out from the window's size.
class BitmapHandlerTest : public ScanDataTest
{
protected:
    void SetUp() override
    {
        ScanDataTest::SetUp();
        window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Without a window the handler has no room to fit a picture into and reports 0 x 0.
        handler.SetWindow(window);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        ScanDataTest::TearDown();
    }

    // A manager whose flatbed raw image is width x height pixels.
    CScanMngr* AttachRaw(LONG width, LONG height)
    {
        // Just the last entry carries the wanted size. The others are small squares, so a size
        // taken from one of them would fail the size checks.
        scanner.areaLimits = {{10, 10}, {16, 16}, {10, 10}, {width, height}};
        return Attach(kDpi);
    }

    // The prescan's header, as the main window fills it.
    static BITMAPINFO Header()
    {
        // Width and height stay 0 because the handler fills them in from the raw image. Tests that
        // call CreateBitmap directly must set both themselves.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        return info;
    }

    // Starts from a copy of the current settings, so brightness and the other fields survive. The
    // vertical flip is cleared so that the result depends on the two arguments alone.
    void SetTransform(uint32_t rotate, uint8_t horizontalFlip)
    {
        ScanSettings s = model->params();
        s.rotate = rotate;
        s.horizontalFlip = horizontalFlip;
        s.verticalFlip = 0;
        model->setParameters(&s, false);
    }

    // The picture's pixels, top-down, 0x00RRGGBB.
    std::vector<uint32_t> Picture(SIZE* size)
    {
        HDC dc = GetDC(nullptr);
        // The bitmap is not deleted here, since the handler goes on using it. If there is none,
        // the result is empty and *size is left as it was, so callers check for an empty result
        // before they index.
        HBITMAP bitmap = handler.GetBitmap(dc);
        std::vector<uint32_t> pixels;
        BITMAP info{};
        if (bitmap != nullptr && GetObjectA(bitmap, sizeof(info), &info) != 0)
        {
            *size = SIZE{info.bmWidth, info.bmHeight};
            BITMAPINFO request{};
            request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            request.bmiHeader.biWidth = info.bmWidth;
            // A negative height asks for top-down rows. At 32 bits a row needs no padding, so
            // pixel (x, y) is at y * width + x. The top byte is no colour, which is why the tests
            // mask it off.
            request.bmiHeader.biHeight = -info.bmHeight;
            request.bmiHeader.biPlanes = 1;
            request.bmiHeader.biBitCount = 32;
            pixels.resize(size_t(info.bmWidth) * info.bmHeight);
            GetDIBits(dc, bitmap, 0, info.bmHeight, pixels.data(), &request, DIB_RGB_COLORS);
        }
        ReleaseDC(nullptr, dc);
        return pixels;
    }

    HWND window = nullptr;
    CBitmapHandler handler;
};

// One window and raw image with the drawn size expected from them, cx by cy.
struct FitCase
{
    int windowWidth, windowHeight;
    LONG rawWidth, rawHeight;
    LONG cx, cy;
};

class BitmapHandlerFit : public BitmapHandlerTest, public ::testing::WithParamInterface<FitCase>
{
};

// The picture keeps the raw image's proportions and takes the smaller of the two scales, after 20
// pixels are taken off each side of the window. For 1240 x 1754 in 640 x 480 the room is 620 x
// 460; the height decides, and the width is 1240 * 460 / 1754 = 325.2, cut to 325.
TEST_P(BitmapHandlerFit, ThePictureIsFittedInsideTheMargins)
{
    const FitCase& c = GetParam();
    SetWindowPos(window, nullptr, 0, 0, c.windowWidth, c.windowHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    AttachRaw(c.rawWidth, c.rawHeight);
    const BITMAPINFO header = Header();
    handler.CreateBitmapSource(&header);
    // The info keeps the raw image's width; the fitted width is held apart from it in drawSize.
    EXPECT_EQ(handler.info().biWidth, c.rawWidth);
    SIZE size;
    handler.GetInscribedBitmapSize(&size);
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
    EXPECT_EQ(handler.drawSize().cx, c.cx);
}

// In the second case the width decides: 877 * 620 / 1240 = 438.5, cut to 438. The third shows that
// a small image is enlarged: 100 * 620 / 300 = 206.6, cut to 206. A window 15 pixels wide would
// leave -5 for the picture, which must come out as 0.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapHandlerFit,
                         ::testing::Values(FitCase{640, 480, 1240, 1754, 325, 460}, // 620 x 460 inside
                                           FitCase{640, 480, 1240, 877, 620, 438},
                                           FitCase{640, 480, 300, 100, 620, 206},
                                           FitCase{20, 480, 1240, 1754, 0, 0}, // nothing inside the margins
                                           FitCase{15, 15, 100, 100, 0, 0}));

// Before a picture is created there are no proportions to keep, so the whole room inside the
// margins is returned and the log notes it.
TEST_F(BitmapHandlerTest, APictureWithoutSizeFillsTheWindowAndSaysSo)
{
    LogCapture log;
    SIZE size;
    handler.GetInscribedBitmapSize(&size);
    EXPECT_EQ(log.Count("CBitmapHandler::GetInscribedBitmapSize(): size is null!!!"), 1u);
    EXPECT_EQ(size.cx, 620);
    EXPECT_EQ(size.cy, 460);

    // Without a window there is no room either, and the size is zero, not negative.
    CBitmapHandler detached;
    detached.GetInscribedBitmapSize(&size);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
}

TEST_F(BitmapHandlerTest, EveryColourModeHasItsPictureAndOthersNone)
{
    BITMAPINFO info = Header();
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = 4;
    const SIZE drawSize{8, 4};
    for (uint32_t mode = 1; mode <= 5; ++mode)
    {
        // The caller owns the image that CreateBitmap returns.
        std::unique_ptr<CImage> image(CBitmapHandler::CreateBitmap(&info, mode, &drawSize, 0, 0));
        EXPECT_NE(image, nullptr) << mode;
    }
    for (uint32_t mode : {0u, 6u, 0xFFFFFFFFu})
    {
        // A new capture in each pass keeps the count at one for each mode.
        LogCapture log;
        EXPECT_EQ(CBitmapHandler::CreateBitmap(&info, mode, &drawSize, 0, 0), nullptr);
        // The mode is logged as a signed number, so 0xFFFFFFFF appears as -1.
        EXPECT_EQ(log.Count("CreateBitmap: undefined color mode <" + std::to_string(int(mode)) + ">!"), 1u);
    }
}

// A colour mode and the single colour that fills the whole test picture.
struct PaletteCase
{
    uint32_t colorMode;
    uint8_t r, g, b; // the picture's only colour
};

class BitmapHandlerPalette : public BitmapHandlerTest, public ::testing::WithParamInterface<PaletteCase>
{
};

// Each colour mode shows a picture in its own palette: line art and halftone in black
// (entry 0) and white (entry 1), grey as the luminosity, 256 colours as an entry of the
// library's palette, true colour unchanged.
TEST_P(BitmapHandlerPalette, ThePictureShowsInTheColoursOfItsMode)
{
    const PaletteCase& c = GetParam();
    constexpr LONG kSide = 8;
    BITMAPINFO info = Header();
    info.bmiHeader.biWidth = kSide;
    info.bmiHeader.biHeight = kSide;
    const SIZE drawSize{kSide, kSide};
    std::unique_ptr<CImage> image(CBitmapHandler::CreateBitmap(&info, c.colorMode, &drawSize, 0, 0));
    ASSERT_NE(image, nullptr);
    // Three bytes a pixel, red first. All pixels are alike, so the checks need not care about a
    // pixel's position or the order of the rows.
    Bytes rows(kSide * kSide * 3);
    for (size_t i = 0; i < rows.size(); i += 3)
    {
        rows[i] = c.r;
        rows[i + 1] = c.g;
        rows[i + 2] = c.b;
    }
    ASSERT_TRUE(image->AddData(kSide, rows.data(), uint32_t(rows.size())));

    HDC dc = GetDC(nullptr);
    BITMAPINFO request = Header();
    request.bmiHeader.biWidth = kSide;
    request.bmiHeader.biHeight = -kSide;
    request.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> shown(kSide * kSide);
    ASSERT_EQ(GetDIBits(dc, image->GetBitmap(dc), 0, kSide, shown.data(), &request, DIB_RGB_COLORS), kSide);
    ReleaseDC(nullptr, dc);

    // The usual weights for grey. Pure red gives 0.299 * 255 = 76.2, which is below 128, so it is
    // black as line art and about 76 as grey.
    const double luminosity = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    RGBQUAD colours[256];
    CImagePalette::GetPalette(colours);
    for (const uint32_t pixel : shown)
    {
        const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        switch (c.colorMode)
        {
        case cmBiLevelBW:
            EXPECT_EQ(pixel & 0xFFFFFF, luminosity >= 128 ? 0xFFFFFFu : 0u);
            break;
        case cmHalftoneBW:
            EXPECT_TRUE((pixel & 0xFFFFFF) == 0 || (pixel & 0xFFFFFF) == 0xFFFFFF) << std::hex << pixel;
            break;
        case cm256grayBW:
            EXPECT_TRUE(r == g && g == b) << std::hex << pixel;
            // One level of tolerance leaves the rounding of the weighted sum open.
            EXPECT_NEAR(double(r), luminosity, 1.0);
            break;
        case cmTrueColor:
            EXPECT_EQ(pixel & 0xFFFFFF, (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
            break;
        case cm256color:
            // Any entry of the palette will do; which one stands for the colour is left to the
            // library.
            EXPECT_TRUE(std::any_of(std::begin(colours), std::end(colours), [&](const RGBQUAD& q) {
                return q.rgbRed == r && q.rgbGreen == g && q.rgbBlue == b;
            })) << std::hex << pixel;
            break;
        }
    }
    if (c.colorMode == cmHalftoneBW)
    {
        // White is counted with the top byte as 0 and as 0xFF, because that byte carries no colour
        // and may hold either.
        const size_t white = size_t(std::count(shown.begin(), shown.end(), 0xFFFFFFu)) +
                             size_t(std::count(shown.begin(), shown.end(), 0xFFFFFFFFu));
        // Any screen shows black as black and white as white; grey as a mix.
        if (luminosity == 0)
        {
            EXPECT_EQ(white, 0u);
        }
        else if (luminosity > 254.5)
        {
            // Compared with 254.5 and not 255, because the weighted sum for white may miss 255 by
            // a rounding error.
            EXPECT_EQ(white, shown.size());
        }
        else
        {
            // The colour 128, 60, 200 has a luminosity of about 96, so some of the 64 pixels must
            // be white and some black. The exact pattern is left open.
            EXPECT_GT(white, 0u);
            EXPECT_LT(white, shown.size());
        }
    }
}

// Saturated red tells weighted grey from a plain average: the weights give 76, the average 85,
// which is outside the tolerance.
INSTANTIATE_TEST_SUITE_P(Modes, BitmapHandlerPalette,
                         ::testing::Values(PaletteCase{cmBiLevelBW, 20, 20, 20}, PaletteCase{cmBiLevelBW, 230, 230, 230},
                                           PaletteCase{cmBiLevelBW, 255, 0, 0}, PaletteCase{cmHalftoneBW, 0, 0, 0},
                                           PaletteCase{cmHalftoneBW, 255, 255, 255},
                                           PaletteCase{cmHalftoneBW, 128, 60, 200},
                                           PaletteCase{cm256grayBW, 255, 0, 0}, PaletteCase{cm256grayBW, 10, 200, 90},
                                           PaletteCase{cmTrueColor, 17, 99, 203}, PaletteCase{cm256color, 255, 0, 0},
                                           PaletteCase{cm256color, 130, 131, 129}));

// A turn and flip with the side of the picture where the first rows must appear.
struct FillCase
{
    uint32_t rotate;
    uint8_t horizontalFlip;
    uint32_t direction; // 0 top, 1 bottom, 2 left, 3 right
};

class BitmapHandlerFill : public BitmapHandlerTest, public ::testing::WithParamInterface<FillCase>
{
};

// The first half of a prescan (black) shows on the side the fill direction starts from,
// and the received part says so.
TEST_P(BitmapHandlerFill, TheFirstBandShowsWhereTheRowsStart)
{
    const FillCase& c = GetParam();
    EXPECT_EQ(CBitmapHandler::FillDirection(c.rotate, c.horizontalFlip), c.direction);
    // The preview's window is square, so the turned draw size fits it as well.
    SetWindowPos(window, nullptr, 0, 0, 480, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    SetTransform(c.rotate, c.horizontalFlip);
    CScanMngr* manager = AttachRaw(60, 40);
    manager->clearDefaultPicture();
    const BITMAPINFO header = Header();
    handler.CreateBitmapSource(&header);
    ASSERT_NE(handler.image(), nullptr);
    // 20 of the 40 raw rows, 3600 zero bytes, which are black.
    const Bytes half(60 * 20 * 3, 0);
    handler.AppendBitmapSource(half.data(), 0, uint32_t(half.size()), 60);

    SIZE size{};
    const std::vector<uint32_t> pixels = Picture(&size);
    ASSERT_FALSE(pixels.empty());
    // Takes positions as fractions of the picture, so the same spots serve whatever size the
    // picture is drawn at.
    const auto at = [&](double fx, double fy) { return pixels[size_t(fy * size.cy) * size.cx + size_t(fx * size.cx)]; };
    // Indexed by the fill direction. Each spot lies well inside its half, away from the border
    // between received and pending rows, and the pending spot is the received one mirrored.
    const double receivedSpot[4][2] = {{0.5, 0.2}, {0.5, 0.8}, {0.2, 0.5}, {0.8, 0.5}};
    const double pendingSpot[4][2] = {{0.5, 0.8}, {0.5, 0.2}, {0.8, 0.5}, {0.2, 0.5}};
    EXPECT_EQ(at(receivedSpot[c.direction][0], receivedSpot[c.direction][1]) & 0xFFFFFF, 0u) << "received side";
    EXPECT_EQ(at(pendingSpot[c.direction][0], pendingSpot[c.direction][1]) & 0xFFFFFF, 0xFFFFFFu) << "not yet received";

    POINT origin;
    SIZE received;
    handler.GetReceivedPart(&origin, &received);
    const SIZE drawn = handler.drawSize();
    // Left and right fill column by column, so the received part spans the full height and half
    // the width; top and bottom are the other way round.
    const bool columns = c.direction >= 2;
    EXPECT_EQ(columns ? received.cy : received.cx, columns ? drawn.cy : drawn.cx) << "across the whole picture";
    EXPECT_NEAR(columns ? received.cx : received.cy, (columns ? drawn.cx : drawn.cy) / 2.0, 1.0) << "half of it";
    // A fill from the left or top starts at 0. From the right or bottom the received part lies
    // against the far edge, so its origin moves as it grows.
    EXPECT_EQ(origin.x, c.direction == 3 ? drawn.cx - received.cx : 0);
    EXPECT_EQ(origin.y, c.direction == 1 ? drawn.cy - received.cy : 0);
}

// In this table a quarter turn moves the starting side from the top to the left or right, and a
// half turn to the bottom. The horizontal flip then swaps it for the opposite side: without a
// turn, top becomes bottom.
INSTANTIATE_TEST_SUITE_P(Transforms, BitmapHandlerFill,
                         ::testing::Values(FillCase{0, 0, 0}, FillCase{0, 1, 1}, FillCase{1, 0, 2}, FillCase{1, 1, 3},
                                           FillCase{2, 0, 1}, FillCase{2, 1, 0}, FillCase{3, 0, 3},
                                           FillCase{3, 1, 2}));

// The received size is counted in raw pixels after the turn, not in pixels of the fitted picture.
// Half of 200 x 100 is 200 x 50; with a quarter turn the image is 100 x 200 and its half is 50 x
// 200.
TEST_F(BitmapHandlerTest, HalfTheBytesIsHalfThePicture)
{
    for (uint32_t rotate : {0u, 1u})
    {
        SetTransform(rotate, 0);
        AttachRaw(200, 100);
        const BITMAPINFO header = Header();
        handler.CreateBitmapSource(&header);
        const Bytes half(200 * 50 * 3, 90);
        handler.AppendBitmapSource(half.data(), 0, uint32_t(half.size()), 200);
        const double dw = rotate == 1 ? 100 : 200, dh = rotate == 1 ? 200 : 100;
        EXPECT_EQ(handler.receivedWidth(), rotate == 1 ? dw / 2 : dw) << rotate;
        EXPECT_EQ(handler.receivedHeight(), rotate == 1 ? dh : dh / 2) << rotate;
        // The next pass attaches a manager of its own, so this one has to go first.
        CScanMngr::destroy();
    }
}

// A block that ends inside a row: the picture and the store take the whole rows only,
// and hostile widths are skipped.
TEST_F(BitmapHandlerTest, OnlyWholeRowsReachThePicture)
{
    CScanMngr* manager = AttachRaw(60, 40);
    const BITMAPINFO header = Header();
    handler.CreateBitmapSource(&header);
    // 60 * 3 * 5 / 2 = 450 bytes. A row takes 180, so 360 bytes may be stored and the last 90 are
    // left out.
    const Bytes block(60 * 3 * 5 / 2, 0); // two and a half rows
    handler.AppendBitmapSource(block.data(), 0, uint32_t(block.size()), 60);
    EXPECT_EQ(manager->rawImages().active()->filledBytes(), 2u * 60 * 3);
    // A width of 0 gives no row length, 0xFFFFFFFF times 3 overflows 32 bits, and 30000 makes a
    // row of 90000 bytes, longer than the block. None of them may add to the store.
    for (uint32_t width : {0u, 0xFFFFFFFFu, 30000u})
        handler.AppendBitmapSource(block.data(), 0, uint32_t(block.size()), width);
    // A null block is skipped even though it comes with a size.
    handler.AppendBitmapSource(nullptr, 0, 400, 60);
    EXPECT_EQ(manager->rawImages().active()->filledBytes(), 2u * 60 * 3);
}

TEST_F(BitmapHandlerTest, UpdateRebuildsThePictureFromTheStore)
{
    CScanMngr* manager = AttachRaw(60, 40);
    const BITMAPINFO header = Header();
    handler.CreateBitmapSource(&header);
    const Bytes page = Page(60, 40, {0, 0, 30, 40}); // left half black
    // The rows go into the store past the handler, so what the picture shows afterwards can come
    // from the rebuild alone.
    ScanDataTest::Feed(manager, page, 60);
    // A half turn moves the black half from left to right, which shows that the rebuild uses the
    // current settings.
    SetTransform(2, 0);
    LogCapture log;
    handler.UpdateAdaptiveBitmap();
    // The text must match the handler's log letter for letter, spelling included.
    EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), 1u);
    SIZE size{};
    const std::vector<uint32_t> pixels = Picture(&size);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[size_t(size.cy / 2) * size.cx + size.cx / 5] & 0xFFFFFF, 0xFFFFFFu) << "turned: white left";
    EXPECT_EQ(pixels[size_t(size.cy / 2) * size.cx + size.cx * 4 / 5] & 0xFFFFFF, 0u);

    // With the store emptied there is nothing to process, and the update must log that instead of
    // another success.
    manager->clearData();
    handler.UpdateAdaptiveBitmap();
    EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: can't update adaptive because raw data processing is "
                        "failed!"),
              1u);
}

// One band holding the whole raw image (the module's own picture) makes the picture a
// rebuild would make: the rebuild that a notification without change asks for right after
// is skipped, and a forced one gives the same pixels, in every turn and flip. A first band
// of half the image is no whole picture: the rebuild runs.
TEST_F(BitmapHandlerTest, OneBandOfTheWholeImageNeedsNoRebuild)
{
    // Each turn appears once, two of them with the flip. By the fill directions checked above,
    // these four start from the top or the left.
    const struct
    {
        uint32_t rotate;
        uint8_t flip;
    } transforms[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    CScanMngr* manager = AttachRaw(60, 40);
    ASSERT_NE(manager, nullptr);
    LogCapture log;
    // The log runs through all passes, so the rebuilds are added up here and compared as a running
    // total.
    size_t rebuilds = 0;
    for (const auto& t : transforms)
    {
        SCOPED_TRACE("rotate " + std::to_string(t.rotate) + " flip " + std::to_string(t.flip));
        // Gives the pass an empty store at the same resolution, since the manager is kept from one
        // pass to the next.
        manager->clearData();
        manager->init(kDpi);
        SetTransform(t.rotate, t.flip);
        ScanSettings s = model->params();
        s.brightness[0] = 30; // a picture the pipeline changes
        model->setParameters(&s, false);
        const BITMAPINFO header = Header();
        handler.CreateBitmapSource(&header);
        const Bytes page = Page(60, 40, {0, 0, 30, 20});
        handler.AppendBitmapSource(page.data(), 0, uint32_t(page.size()), 60);
        // Counted before the call, because earlier passes have logged the same text.
        const size_t upToDate = log.Count("CBitmapHandler::UpdateAdaptiveBitmap: the picture is up to date");
        handler.UpdateAdaptiveBitmap();
        EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: the picture is up to date"), upToDate + 1);
        EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), rebuilds);
        SIZE bandSize{}, rebuiltSize{};
        // Read before the rebuilds below replace this picture.
        const std::vector<uint32_t> banded = Picture(&bandSize);
        // Inverting and updating, then undoing both, forces two rebuilds. The second runs with the
        // settings the band was drawn with, so its pixels must equal the banded ones.
        model->setInvert(true, false);
        handler.UpdateAdaptiveBitmap();
        model->setInvert(false, false);
        handler.UpdateAdaptiveBitmap();
        rebuilds += 2;
        EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), rebuilds);
        const std::vector<uint32_t> rebuilt = Picture(&rebuiltSize);
        ASSERT_FALSE(banded.empty());
        EXPECT_EQ(bandSize.cx, rebuiltSize.cx);
        EXPECT_EQ(bandSize.cy, rebuiltSize.cy);
        EXPECT_EQ(banded, rebuilt);

        manager->clearData();
        manager->init(kDpi);
        handler.CreateBitmapSource(&header);
        // 3600 of 7200 bytes, so 20 of the 40 rows.
        handler.AppendBitmapSource(page.data(), 0, uint32_t(page.size() / 2), 60);
        handler.UpdateAdaptiveBitmap();
        // The count is raised inside the check so that the next pass starts from the right total.
        EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), ++rebuilds) << "half an image";
    }
}

// A notification that changed nothing must not run the pipeline over the whole picture
// again; any change of the settings, the store or the size does.
TEST_F(BitmapHandlerTest, UpdateRebuildsOnlyWhenSomethingChanged)
{
    CScanMngr* manager = AttachRaw(60, 40);
    const BITMAPINFO header = Header();
    handler.CreateBitmapSource(&header);
    // The rows went into the store without the handler, so the first update has to rebuild; the
    // second finds nothing new.
    ScanDataTest::Feed(manager, Page(60, 40, {0, 0, 30, 40}), 60);
    LogCapture log;
    handler.UpdateAdaptiveBitmap();
    EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), 1u);
    handler.UpdateAdaptiveBitmap();
    EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), 1u);
    EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: the picture is up to date"), 1u);

    SIZE size{};
    // Without a picture this returns a colour that is neither black nor white, so the checks below
    // fail instead of passing by accident. It also refreshes size, which the resizing step further
    // down reads.
    const auto pixelAt = [&](double fx) {
        const std::vector<uint32_t> pixels = Picture(&size);
        return pixels.empty() ? 0x123456u : pixels[size_t(size.cy / 2) * size.cx + size_t(size.cx * fx)] & 0xFFFFFF;
    };
    EXPECT_EQ(pixelAt(0.2), 0u) << "black left";
    // A setting that alters the picture.
    CParametersMngr::instance()->setInvert(true, false);
    handler.UpdateAdaptiveBitmap();
    EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), 2u);
    EXPECT_EQ(pixelAt(0.2), 0xFFFFFFu) << "inverted";
    CParametersMngr::instance()->setInvert(false, false);
    handler.UpdateAdaptiveBitmap();
    EXPECT_EQ(pixelAt(0.2), 0u);
    // New rows in the store.
    const uint32_t dpi = manager->getResolution();
    // The resolution was read before the store is cleared, so init can set the store up again with
    // the same value.
    manager->clearData();
    manager->init(dpi);
    // This page has as many bytes as the first one, so the amount of data alone does not show that
    // the store has changed.
    ScanDataTest::Feed(manager, Page(60, 40, {30, 0, 60, 40}), 60);
    handler.UpdateAdaptiveBitmap();
    EXPECT_EQ(pixelAt(0.2), 0xFFFFFFu) << "the new rows: white left";
    EXPECT_EQ(pixelAt(0.8), 0u);
    // Another size.
    const uint32_t rebuilt = uint32_t(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"));
    // Neither the settings nor the rows change here, so a further rebuild can come from the new
    // size alone.
    handler.SetInscribedSize(SIZE{size.cx / 2, size.cy / 2});
    handler.UpdateAdaptiveBitmap();
    EXPECT_EQ(log.Count("CBitmapHandler::UpdateAdaptiveBitmap: sucessful"), rebuilt + 1u);
    Picture(&size);
    EXPECT_EQ(size.cx, handler.drawSize().cx);
}

// A 24-bit BMP file in the temporary folder whose pixel (x, y) is {r = x, g = y, b = 200}.
std::string WriteBmp(const char* name, int width, int height)
{
    char folder[MAX_PATH];
    // The folder comes back with a backslash at its end, so the name can be appended directly.
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + name;
    // While both sides are at most 256 pixels, red and green name a pixel's own position, so a
    // shifted or mirrored picture shows up as wrong bytes.
    WriteBmp24(path, width, height, [](int x, int y, uint8_t rgb[3]) {
        rgb[0] = uint8_t(x);
        rgb[1] = uint8_t(y);
        rgb[2] = 200;
    });
    return path;
}

// A picture narrower than, wider than or as wide as the 50-pixel raw row, with the columns that
// must be kept.
struct PictureCase
{
    const char* name;
    bool rightAligned;
    int pictureWidth;
    // Each raw row: `whiteLeft` pixels white, then picture columns from `firstColumn`,
    // then white.
    uint32_t whiteLeft, firstColumn, columns;
};

class BitmapHandlerPicture : public BitmapHandlerTest, public ::testing::WithParamInterface<PictureCase>
{
};

// The picture has 20 rows and the raw image 30, so rows 20 to 29 must be white. Across the row,
// the scanner's alignment flag decides which side is padded or cut.
TEST_P(BitmapHandlerPicture, TheModulesPictureIsStoredLikeAPrescan)
{
    const PictureCase& c = GetParam();
    scanner.flags[ptRightAligned] = c.rightAligned ? 1 : 0;
    CScanMngr* manager = AttachRaw(50, 30);
    const std::string path = WriteBmp((std::string("lumbra-picture-") + c.name + ".bmp").c_str(), c.pictureWidth, 20);
    handler.CreateBitmapSource(path.c_str());
    // The file can go at once: the checks below read the raw store, not the file.
    DeleteFileA(path.c_str());
    ASSERT_NE(handler.image(), nullptr);
    EXPECT_EQ(handler.info().biWidth, 50) << "the picture has the raw image's size";

    // The store is finished before its bits are read, because the comparison covers the whole raw
    // image and not just the rows the picture filled.
    manager->finishData();
    const uint8_t* raw = manager->rawImages().getBits();
    for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 50; ++x)
        {
            // Raw rows follow each other without padding: 50 pixels take 150 bytes, where a BMP
            // row would take 152.
            const uint8_t* p = raw + (y * 50 + x) * 3;
            const bool picture = y < 20 && x >= c.whiteLeft && x < c.whiteLeft + c.columns;
            // Red holds the picture's column. Narrower and right-aligned, raw column 10 shows
            // picture column 10 - 10 + 0 = 0; wider and right-aligned, raw column 0 shows column 0
            // - 0 + 7 = 7.
            const Bytes expected = picture ? Bytes{uint8_t(x - c.whiteLeft + c.firstColumn), uint8_t(y), 200}
                                           : Bytes{0xFF, 0xFF, 0xFF};
            ASSERT_EQ(Bytes(p, p + 3), expected) << "pixel " << x << ", " << y;
        }
}

// Right alignment puts the difference on the left: 50 - 40 = 10 white columns, or 57 - 50 = 7
// columns cut off. The case names become test names, so they may hold letters, digits and
// underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(Widths, BitmapHandlerPicture,
                         ::testing::Values(PictureCase{"NarrowerRightAligned", true, 40, 10, 0, 40},
                                           PictureCase{"NarrowerLeftAligned", false, 40, 0, 0, 40},
                                           PictureCase{"WiderRightAligned", true, 57, 0, 7, 50},
                                           PictureCase{"WiderLeftAligned", false, 57, 0, 0, 50},
                                           PictureCase{"SameWidth", true, 50, 0, 0, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapHandlerTest, AMissingPictureFileIsLoggedRaw)
{
    // With a raw image in place, the missing file is the one reason left for having no picture.
    AttachRaw(50, 30);
    LogCapture log;
    handler.CreateBitmapSource("Z:\\no\\such\\picture.bmp");
    EXPECT_EQ(log.Count("HBITMAP hBmp: not loaded because, error "), 1u);
    EXPECT_EQ(handler.image(), nullptr);
}

TEST_F(BitmapHandlerTest, NoRawImageNoPicture)
{
    // Refused before the manager is attached, so it has no area to size a raw image from, and the
    // handler logs the size as -1, -1.
    scanner.RefuseParameter(ptAreaLimits);
    Attach(kDpi);
    // A real file, so a picture that is not loaded cannot be put down to a missing one.
    const std::string path = WriteBmp("lumbra-picture-unused.bmp", 8, 8);
    LogCapture log;
    handler.CreateBitmapSource(path.c_str());
    DeleteFileA(path.c_str());
    EXPECT_EQ(log.Count("CBitmapHandler::CreateBitmapSource(szBitmapPath = "), 1u);
    EXPECT_EQ(log.Count("size = {-1, -1})"), 1u);
    EXPECT_EQ(log.Count("hBmp"), 0u) << "nothing is loaded without a raw image";
    const BITMAPINFO header = Header();
    handler.CreateBitmapSource(&header);
    EXPECT_EQ(handler.image(), nullptr);
    EXPECT_EQ(handler.info().biSizeImage, 0u);
    const Bytes block(300, 0);
    // Nothing is checked after this call; appending without a picture just has to return without a
    // crash.
    handler.AppendBitmapSource(block.data(), 0, 300, 10);
}

} // namespace
