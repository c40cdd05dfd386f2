// Times the preview rebuild after a slider move on a 75-dpi A4 prescan: the module's
// road (CBitmapHandler::UpdateAdaptiveBitmap through the scan-data manager and the
// pipeline, then the bitmap) against the same library calls on two reused buffers,
// so the module's own copying and allocation shows as the ratio of the two.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BitmapHandler.h"
#include "DSCallbackHandler.h"
#include "ImageProcessor.h"
#include "ParametersMngr.h"
#include "ScanMngr.h"
#include "SimScanner.h"
#include "VIREO2.h"

namespace
{
constexpr uint32_t kWidth = 637, kHeight = 877; // A4 flatbed at 75 dpi
constexpr int kRounds = 25;

double Now()
{
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return double(counter.QuadPart) * 1e6 / double(frequency.QuadPart);
}

template <class F> double MedianMicroseconds(F&& run)
{
    run(0); // warm-up: first-touch of pages and the library's tables
    std::vector<double> times;
    for (int i = 1; i <= kRounds; ++i)
    {
        const double start = Now();
        run(i);
        times.push_back(Now() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The slider's value for round i: the brightness moves every time.
int32_t Brightness(int i) { return (i % 2 == 0) ? 12 : -12; }

// The library's chain for the same settings: blur, background removal and tone on two
// buffers that live across rounds, then the picture in true colour.
struct LibraryChain
{
    std::vector<uint8_t> a, b;
    const std::vector<uint8_t>* raw;
    SIZE drawSize;

    void run(const ScanSettings& s, HDC dc)
    {
        const uint32_t total = kWidth * kHeight * 3;
        CImageFilter blur;
        blur.Create(s.blur, 1);
        const uint32_t n = blur.Apply(kWidth, kHeight, 24, raw->data(), fsFirst, a.data());
        blur.Apply(kWidth, kHeight, 24, nullptr, fsLast, a.data() + n);
        CImageBkgRemoval removal;
        removal.Create(s.backgroundLevel, DEFAULT_MIDTONE_VALUE, 1);
        removal.Apply(kWidth, kHeight, 24, a.data(), b.data());
        tagECFILTERINFO f{};
        for (int c = 0; c < 4; ++c)
        {
            f.brightness[c] = s.brightness[c];
            f.contrast[c] = s.contrast[c];
            f.gamma[c] = s.gamma[c] / 100.0;
            f.highlight[c] = 100 - (s.highlight[c] * 100 + 128) / 255;
        }
        const tagECIMAGEINFO image{3, kWidth, kHeight, kWidth * 3};
        CExpcorrFilter tone;
        tone.Create(&f, &image, 0, 0);
        tone.Apply(kHeight, b.data(), 0, a.data());

        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), LONG(kWidth), LONG(kHeight), 1, 24, BI_RGB,
                                          ((kWidth * 24 + 31) & ~31u) / 8 * kHeight, 0, 0, 0, 0};
        CImage picture;
        picture.Create(&info, cmTrueColor, &drawSize, nullptr, 0);
        picture.AddData(kWidth, a.data(), total);
        picture.GetBitmap(dc);
    }
};
} // namespace

int main()
{
    CSimScanner scanner;
    scanner.areaLimits = {{1200, 1200}, {10200, 16800}, {600, 600}, {10200, 14040}};
    CDSCallbackHandler::setInstance(&scanner);
    CParametersMngr* model = CParametersMngr::create();
    model->setDocSource(dsFlatbed, false);
    model->setFilters(1, -1, -1, false);
    model->setBackgroundLevel(20, false);
    CScanMngr* manager = CScanMngr::create();
    manager->attach(75);
    manager->clearDefaultPicture();

    // The preview's square window, as the main window makes it.
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 520, 520, nullptr, nullptr, nullptr, nullptr);
    CBitmapHandler handler;
    handler.SetWindow(window);
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biBitCount = 24;
    handler.CreateBitmapSource(&header);
    const std::vector<uint8_t> page = CSimScanner::DrawPage(kWidth, kHeight);
    const uint32_t block = 65536 / (kWidth * 3) * kWidth * 3;
    for (uint32_t offset = 0; offset < page.size(); offset += block)
        handler.AppendBitmapSource(page.data() + offset, offset, std::min<uint32_t>(block, page.size() - offset),
                                   kWidth);
    manager->finishData();
    if (manager->rawImages().getImageSize().cx != LONG(kWidth) || handler.image() == nullptr)
    {
        fprintf(stderr, "bench_pipeline: the prescan was not set up\n");
        return 1;
    }

    HDC dc = GetDC(nullptr);
    const double module = MedianMicroseconds([&](int i) {
        const int32_t values[4] = {Brightness(i), 0, 0, 0};
        model->setAdjustment(spBrightness, values, false);
        handler.UpdateAdaptiveBitmap();
        handler.GetBitmap(dc);
    });
    LibraryChain chain{std::vector<uint8_t>(page.size()), std::vector<uint8_t>(page.size()),
                       &page, handler.drawSize()};
    const double library = MedianMicroseconds([&](int i) {
        const int32_t values[4] = {Brightness(i), 0, 0, 0};
        model->setAdjustment(spBrightness, values, false);
        chain.run(model->params(), dc);
    });
    ReleaseDC(nullptr, dc);

    printf("preview rebuild, %ux%u at 75 dpi, drawn at %ldx%ld, median of %d\n", kWidth, kHeight,
           handler.drawSize().cx, handler.drawSize().cy, kRounds);
    printf("  module (UpdateAdaptiveBitmap + bitmap): %10.1f us\n", module);
    printf("  library chain alone:                    %10.1f us\n", library);
    printf("  ratio: %.2f (goal: at most 1.20)\n", module / library);

    DestroyWindow(window);
    CScanMngr::destroy();
    CParametersMngr::destroy();
    CDSCallbackHandler::resetInstance();
    return 0;
}
