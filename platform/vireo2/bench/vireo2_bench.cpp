// Each kernel of the core against its OpenCV counterpart on the same image, single
// thread, on a 75-dpi A4 prescan (620 x 877) and a 300-dpi A4 page (2480 x 3508);
// and the preview's whole chain against one memcpy of the image per stage.
// Names are <kernel>/<ours|cv|memcpy>/<width>; run.sh prints the ratios.

#include "vireo_core.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>
#include <random>

namespace
{

// A page-like image: smooth gradients with noise, so lookups and branches see real
// data rather than one repeated value.
struct Page
{
    uint32_t width, height;
    std::vector<uint8_t> pixels, out;
    cv::Mat src, dst;

    Page(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t(w) * h * 3), out(pixels.size())
    {
        std::mt19937 rng(42);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    pixels[(size_t(y) * w + x) * 3 + c] =
                        static_cast<uint8_t>((x * 255 / w + y * 128 / h + c * 40 + rng() % 24) & 0xFF);
        src = cv::Mat(int(h), int(w), CV_8UC3, pixels.data());
        dst = cv::Mat(int(h), int(w), CV_8UC3, out.data());
    }
};

Page& page(int64_t width)
{
    static Page prescan(620, 877), full(2480, 3508);
    return width == 620 ? prescan : full;
}

void setBytes(benchmark::State& state, const Page& p)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p.pixels.size()));
}

using CoreFn = void (*)(const uint8_t*, uint8_t*, uint32_t, uint32_t);

template <CoreFn fn>
void ours(benchmark::State& state)
{
    Page& p = page(state.range(0));
    for (auto _ : state)
    {
        fn(p.pixels.data(), p.out.data(), p.width, p.height);
        benchmark::ClobberMemory();
    }
    setBytes(state, p);
}

template <class Body>
void withOpenCv(benchmark::State& state, Body body)
{
    Page& p = page(state.range(0));
    for (auto _ : state)
    {
        body(p);
        benchmark::ClobberMemory();
    }
    setBytes(state, p);
}

void Mirror_cv(benchmark::State& s) { withOpenCv(s, [](Page& p) { cv::flip(p.src, p.dst, 1); }); }
void MirrorRows_cv(benchmark::State& s) { withOpenCv(s, [](Page& p) { cv::flip(p.src, p.dst, 0); }); }
void Rotate180_cv(benchmark::State& s) { withOpenCv(s, [](Page& p) { cv::flip(p.src, p.dst, -1); }); }
// The rotated result has other dimensions: the output matrix is allocated once and reused.
void RotateLeft_cv(benchmark::State& s)
{
    cv::Mat out;
    withOpenCv(s, [&](Page& p) { cv::rotate(p.src, out, cv::ROTATE_90_COUNTERCLOCKWISE); });
}
void RotateRight_cv(benchmark::State& s)
{
    cv::Mat out;
    withOpenCv(s, [&](Page& p) { cv::rotate(p.src, out, cv::ROTATE_90_CLOCKWISE); });
}

vireo::ToneTables toneTables(bool perChannel)
{
    vireo::ToneChannel channels[4];
    channels[0] = {10, 20, 1.4, 5, 8};
    if (perChannel)
        channels[1].shadow = 6, channels[3].gamma = 0.9;
    vireo::ToneTables t;
    vireo::buildToneTables(channels, false, t);
    return t;
}

template <bool perChannel>
void Lut_ours(benchmark::State& state)
{
    Page& p = page(state.range(0));
    const vireo::ToneTables t = toneTables(perChannel);
    for (auto _ : state)
    {
        vireo::applyTone(t, p.pixels.data(), p.out.data(), p.width, p.height, size_t(p.width) * 3);
        benchmark::ClobberMemory();
    }
    setBytes(state, p);
}

void Lut_cv(benchmark::State& state)
{
    const vireo::ToneTables t = toneTables(false);
    const cv::Mat lut(1, 256, CV_8U, const_cast<uint8_t*>(t.lut[0]));
    withOpenCv(state, [&](Page& p) { cv::LUT(p.src, lut, p.dst); });
}

void Lut3_cv(benchmark::State& state)
{
    const vireo::ToneTables t = toneTables(true);
    cv::Mat lut(1, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i)
        lut.at<cv::Vec3b>(0, i) = cv::Vec3b(t.lut[0][i], t.lut[1][i], t.lut[2][i]);
    withOpenCv(state, [&](Page& p) { cv::LUT(p.src, lut, p.dst); });
}

template <int32_t number>
void Filter_ours(benchmark::State& state)
{
    Page& p = page(state.range(0));
    const vireo::Kernel k = vireo::kernelFor(number, nullptr);
    for (auto _ : state)
    {
        vireo::filterImage(k, p.pixels.data(), p.out.data(), p.width, p.height);
        benchmark::ClobberMemory();
    }
    setBytes(state, p);
}

void Blur3_cv(benchmark::State& s)
{
    withOpenCv(s, [](Page& p) { cv::GaussianBlur(p.src, p.dst, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE); });
}
void Blur5_cv(benchmark::State& s)
{
    withOpenCv(s, [](Page& p) { cv::GaussianBlur(p.src, p.dst, cv::Size(5, 5), 0, 0, cv::BORDER_REPLICATE); });
}
// The same work as ours: the 3x3 binomial blur (OpenCV's 3x3 Gaussian at sigma 0 is
// [1 2 1] / 4 on each axis), then the weighted sum px + amount / 2 * (px - blur), for
// sharpening 5 (amount 2): 2 px - blur, saturated to bytes.
void Sharpen3_cv(benchmark::State& s)
{
    constexpr double half = (5 - 3) / 2.0;
    cv::Mat blur;
    withOpenCv(s, [&](Page& p) {
        cv::GaussianBlur(p.src, blur, cv::Size(3, 3), 0, 0, cv::BORDER_REPLICATE);
        cv::addWeighted(p.src, 1.0 + half, blur, -half, 0.0, p.dst);
    });
}

void Histogram_ours(benchmark::State& state)
{
    Page& p = page(state.range(0));
    for (auto _ : state)
    {
        uint32_t counts[4][256] = {};
        vireo::addLevels(p.pixels.data(), size_t(p.width) * p.height, true, counts);
        benchmark::DoNotOptimize(counts);
    }
    setBytes(state, p);
}

// The same statistics: red, green, blue and the luminosity.
void Histogram_cv(benchmark::State& state)
{
    cv::Mat grey, hist;
    withOpenCv(state, [&](Page& p) {
        const int size = 256;
        const float range[] = {0, 256};
        const float* ranges = range;
        for (int c = 0; c < 3; ++c)
            cv::calcHist(&p.src, 1, &c, cv::Mat(), hist, 1, &size, &ranges);
        cv::cvtColor(p.src, grey, cv::COLOR_RGB2GRAY);
        const int zero = 0;
        cv::calcHist(&grey, 1, &zero, cv::Mat(), hist, 1, &size, &ranges);
    });
}

// The display picture as a prescan builds it: bands of as many whole rows as fit in
// 64 KiB, each area-averaged into its rows of the drawn picture (450 of every 620
// pixels on each side, the preview's fit of an A4 page), 32-bit B, G, R, 0. OpenCV
// resizes each band into the same drawn rows (the rows at a band's edge twice, as ours)
// and widens them to the same 32-bit pixels.
struct DisplayBands
{
    uint32_t drawWidth, drawHeight, bandRows;
    std::vector<uint8_t> bits;
};

DisplayBands displayBands(const Page& p)
{
    DisplayBands d;
    d.drawWidth = p.width * 450 / 620;
    d.drawHeight = p.height * 450 / 620;
    d.bandRows = 65536 / (p.width * 3);
    d.bits.resize(size_t(d.drawWidth) * d.drawHeight * 4);
    return d;
}

void Display_ours(benchmark::State& state)
{
    Page& p = page(state.range(0));
    DisplayBands d = displayBands(p);
    vireo::DisplayPicture picture;
    for (auto _ : state)
    {
        picture.create(p.width, p.height, 4, d.drawWidth, d.drawHeight, nullptr, 0, d.bits.data());
        for (uint32_t top = 0; top < p.height; top += d.bandRows)
        {
            const uint32_t n = std::min(d.bandRows, p.height - top);
            picture.add(p.width, p.pixels.data() + size_t(top) * p.width * 3, size_t(n) * p.width * 3);
        }
        benchmark::DoNotOptimize(picture.bits());
    }
    setBytes(state, p);
}

void Display_cv(benchmark::State& state)
{
    DisplayBands d;
    cv::Mat picture, band;
    withOpenCv(state, [&](Page& p) {
        if (d.bits.empty())
        {
            d = displayBands(p);
            picture = cv::Mat(int(d.drawHeight), int(d.drawWidth), CV_8UC4, d.bits.data());
        }
        for (uint32_t top = 0; top < p.height; top += d.bandRows)
        {
            const uint32_t n = std::min(d.bandRows, p.height - top);
            const int y0 = int(uint64_t(top) * d.drawHeight / p.height);
            const int y1 = int((uint64_t(top + n) * d.drawHeight + p.height - 1) / p.height);
            cv::resize(p.src.rowRange(int(top), int(top + n)), band, cv::Size(int(d.drawWidth), y1 - y0), 0, 0,
                       cv::INTER_AREA);
            cv::Mat rows = picture.rowRange(y0, y1);
            cv::cvtColor(band, rows, cv::COLOR_RGB2BGRA);
        }
    });
}

// What the preview runs on a prescan with every stage on: both flips, a quarter
// turn, blur, sharpening, descreen, background removal, tone correction and the
// display picture at half size. Nine stages.
constexpr int kChainStages = 9;

void Chain_ours(benchmark::State& state)
{
    Page& p = page(state.range(0));
    std::vector<uint8_t> a(p.pixels.size()), b(p.pixels.size());
    const vireo::Kernel blur = vireo::kernelFor(1, nullptr), sharp = vireo::kernelFor(5, nullptr);
    const vireo::ToneTables tone = toneTables(true);
    uint16_t gain[256];
    vireo::Rgb palette[256];
    vireo::standardPalette(palette);
    for (auto _ : state)
    {
        const uint32_t w = p.width, h = p.height;
        vireo::mirrorColumns(p.pixels.data(), a.data(), w, h);
        vireo::mirrorRows(a.data(), b.data(), w, h);
        vireo::rotateQuarterLeft(b.data(), a.data(), w, h);
        vireo::filterImage(blur, a.data(), b.data(), h, w);
        vireo::filterImage(sharp, b.data(), a.data(), h, w);
        const double period = vireo::measureScreenPeriod(a.data(), h, w);
        vireo::filterImage(vireo::descreenKernel(period, 75), a.data(), b.data(), h, w);
        vireo::buildBackgroundGain(30, 128, gain);
        vireo::removeBackground(gain, b.data(), a.data(), h, w);
        vireo::applyTone(tone, a.data(), b.data(), h, w, size_t(h) * 3);
        vireo::DisplayPicture picture;
        picture.create(h, w, 4, h / 2, w / 2, palette, 2, nullptr);
        picture.add(h, b.data(), b.size());
        benchmark::DoNotOptimize(picture.bits());
    }
    setBytes(state, p);
}

void Chain_memcpy(benchmark::State& state)
{
    Page& p = page(state.range(0));
    std::vector<uint8_t> a(p.pixels.size()), b(p.pixels.size());
    for (auto _ : state)
    {
        for (int i = 0; i < kChainStages; ++i)
        {
            std::memcpy(i % 2 ? b.data() : a.data(), i % 2 ? a.data() : p.pixels.data(), p.pixels.size());
            benchmark::ClobberMemory();
        }
    }
    setBytes(state, p);
}

#define VIREO_PAIR(name, oursFn, cvFn)                                                                           \
    BENCHMARK(oursFn)->Name(name "/ours")->Arg(620)->Arg(2480)->Unit(benchmark::kMicrosecond);                  \
    BENCHMARK(cvFn)->Name(name "/cv")->Arg(620)->Arg(2480)->Unit(benchmark::kMicrosecond)

VIREO_PAIR("MirrorColumns", ours<vireo::mirrorColumns>, Mirror_cv);
VIREO_PAIR("MirrorRows", ours<vireo::mirrorRows>, MirrorRows_cv);
VIREO_PAIR("RotateLeft", ours<vireo::rotateQuarterLeft>, RotateLeft_cv);
VIREO_PAIR("RotateRight", ours<vireo::rotateQuarterRight>, RotateRight_cv);
VIREO_PAIR("Rotate180", ours<vireo::rotateHalf>, Rotate180_cv);
VIREO_PAIR("Lut", Lut_ours<false>, Lut_cv);
VIREO_PAIR("Lut3", Lut_ours<true>, Lut3_cv);
VIREO_PAIR("Blur3x3", Filter_ours<0>, Blur3_cv);
VIREO_PAIR("Blur5x5", Filter_ours<1>, Blur5_cv);
VIREO_PAIR("Sharpen3x3", Filter_ours<5>, Sharpen3_cv);
VIREO_PAIR("Histogram", Histogram_ours, Histogram_cv);
VIREO_PAIR("Display", Display_ours, Display_cv);
BENCHMARK(Chain_ours)->Name("Chain/ours")->Arg(620)->Arg(2480)->Unit(benchmark::kMicrosecond);
BENCHMARK(Chain_memcpy)->Name("Chain/memcpy")->Arg(620)->Arg(2480)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
