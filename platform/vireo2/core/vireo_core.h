#pragma once

// The pixel core of the image library: portable C++ without Windows headers, so it
// also builds natively for benchmarks, sanitizers and fuzzing. Images are 24-bit RGB,
// rows of `stride` bytes. Functions here trust their arguments; the library's
// boundary (and the helpers below) checks what comes from outside first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vireo
{

constexpr uint32_t kMaxSide = 65535;
constexpr uint64_t kMaxBytes = 0x7FFFFFFFu;

// Bytes of a width x height image of `pixelBytes`-byte pixels, or 0 when a side is 0
// or the image is above the caps.
uint64_t imageBytes(uint32_t width, uint32_t height, uint32_t pixelBytes = 3);

// True when the two byte ranges share a byte.
bool overlaps(const void* a, size_t aBytes, const void* b, size_t bBytes);

// Luminosity 0.299 R + 0.587 G + 0.114 B in 16-bit fixed point; white stays 255.
inline uint8_t luma(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint8_t>((19595u * r + 38470u * g + 7471u * b + 32768u) >> 16);
}

// --- flips and rotations (unpadded rows, src and dst distinct) ---
void mirrorColumns(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height);
void mirrorRows(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height);
// A quarter turn anticlockwise: dst is height pixels wide, src column 0 its last row.
void rotateQuarterLeft(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height);
// A quarter turn clockwise: src column 0 becomes dst row 0.
void rotateQuarterRight(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height);
void rotateHalf(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height);

// --- tone curves ---
struct ToneChannel
{
    int32_t brightness = 0; // -100..100
    int32_t contrast = 0;   // -100..100
    double gamma = 1.0;
    int32_t shadow = 0;    // percent
    int32_t highlight = 0; // percent, counted down from 100
};

void buildToneCurve(const ToneChannel& channel, uint8_t lut[256]);

// The three composed tables (channel, then main channel, then invert).
struct ToneTables
{
    uint8_t lut[3][256];
    bool identity = true; // every table is x -> x
    bool uniform = true;  // the three tables are equal
};

void buildToneTables(const ToneChannel channels[4], bool invert, ToneTables& tables);
void applyTone(const ToneTables& tables, const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t rows,
               size_t stride);

// Automatic exposure from the luminosity histogram.
struct ExposureResult
{
    int32_t shadow = 0;
    int32_t highlight = 0;
    double gamma = 1.0;
};
ExposureResult analyseExposure(const uint64_t histogram[256]);

// --- convolution filters ---
struct Kernel
{
    enum Kind
    {
        copy,
        blur,
        sharpen
    } kind = copy;
    std::vector<uint16_t> taps; // symmetric, odd count, sum = 1 << shift (per axis)
    uint32_t shift = 0;
    int32_t amount = 0; // sharpen: strength in halves
    uint32_t radius() const { return taps.empty() ? 0 : static_cast<uint32_t>(taps.size() / 2); }
};

// The kernel of a filter number; known is false for numbers the library lacks (copy).
Kernel kernelFor(int32_t number, bool* known);
// A Gaussian of this sigma (in pixels), taps summing to 256.
Kernel gaussianKernel(double sigma);

// Writes output rows [y0, y1) of a height-row image. rows[y] for y in [-r, height + r)
// (the array is offset by r = kernel radius) points at source row y, edges repeated.
void filterRows(const Kernel& kernel, const uint8_t* const* rows, uint32_t width, uint32_t height,
                uint32_t y0, uint32_t y1, uint8_t* dst, size_t dstStride);

// Whole image in one call (benchmarks, tests).
void filterImage(const Kernel& kernel, const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t height);

// --- descreen ---
constexpr int kScreenLags = 24;
// Sums over every 48th row or so of detail[x] * detail[x + lag], lags 0 to
// kScreenLags, detail being the luminosity less 33 times its mean over x - 16 .. x + 16
// (clipped at the row ends, where the window is shorter).
void screenCorrelation(const uint8_t* src, uint32_t width, uint32_t height, double corr[kScreenLags + 1]);
// The dominant period in pixels of a halftone screen along the rows, 0 when none.
double measureScreenPeriod(const uint8_t* src, uint32_t width, uint32_t height);
Kernel descreenKernel(double period, uint32_t dpi);

// --- background removal ---
// Gain 0..256 towards white per luminosity.
void buildBackgroundGain(int32_t level, uint8_t midtone, uint16_t gain[256]);
void removeBackground(const uint16_t gain[256], const uint8_t* src, uint8_t* dst, uint32_t width,
                      uint32_t height);

struct AutoBackgroundParams
{
    uint32_t minPixels;
    uint32_t coverage;
    uint32_t minBackground;
    uint32_t maxLevel;
    uint32_t peakWindow;
};
// The level, or -1 when the image has no light background.
int autoBackgroundLevel(const AutoBackgroundParams& params, uint8_t midtone, const uint8_t* data,
                        uint32_t width, uint32_t height);

// --- histogram ---
void addLevels(const uint8_t* data, size_t pixels, bool colour, uint32_t counts[4][256]);

// --- content bounding box ---
// The box of what lies on the lid or paper: the background is measured on the image's
// border, a pixel is content when a channel leaves the background by more than its
// noise, and lone pixels and small isolated specks (dust) are dropped before the box
// is taken, so sensor noise, dust and a grey lid do not stretch it to the whole area.
class ContentProfile
{
  public:
    bool init(uint32_t width, uint32_t height);
    // Whole rows of the data; false when none could be taken.
    bool add(const uint8_t* data, size_t bytes);
    // First and last content column and row (rows from the top), false when none.
    bool box(uint32_t& left, uint32_t& top, uint32_t& right, uint32_t& bottom) const;
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }

  private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_rowsSeen = 0;
    std::vector<uint8_t> m_pixels; // the rows received so far; the background needs the last ones
};

// The light background of a luminosity histogram: the brightest level that a large
// share of the pixels sit around, and how far its noise spreads below it.
struct PaperPeak
{
    bool found = false;
    bool bounded = false; // the flank fell below `coverage` inside the window: a real peak
    int level = 0;        // the peak
    int white = 0;        // below the peak by its noise: nearly all paper pixels are lighter
    uint64_t pixels = 0;  // pixels from `white` up
};
// first: the darkest level that may be paper; floor: the darkest the white point may go;
// coverage: 1/10000 of the peak's height where its flank ends; window: levels below the
// peak that the flank may take.
PaperPeak findPaperPeak(const uint64_t histogram[256], int first, int floor, uint32_t coverage, uint32_t window);

// --- display picture ---
struct Rgb
{
    uint8_t r, g, b;
};

// The 256-colour palette (6x6x6 cube and 40 greys).
void standardPalette(Rgb entries[256]);

// The picture at its full size, and its rendering at the draw size into 32-bit
// top-down B, G, R, 0 pixels (the layout of a Windows DIB section).
class DisplayPicture
{
  public:
    // bits: dw * dh * 4 bytes the caller owns, or null to use an own buffer.
    bool create(uint32_t width, uint32_t height, uint32_t colorMode, uint32_t drawWidth, uint32_t drawHeight,
                const Rgb* palette, uint32_t fillDirection, uint8_t* bits);
    bool add(uint32_t rowWidth, const uint8_t* rows, size_t bytes);
    const uint8_t* bits() const { return m_bits; }
    uint32_t drawWidth() const { return m_drawWidth; }
    uint32_t drawHeight() const { return m_drawHeight; }
    // Both passes run in SSE2 registers where the compiler targets it (rows sixteen bytes
    // at a time, columns a pixel per vector with the taps' weights paired for
    // multiply-add); off, every pixel takes the plain loops. Both give the same bits: the
    // switch is there so tests can hold one against the other.
    void setVectorColumns(bool on) { m_vectorColumns = on; }

  private:
    // The source pixels that one target pixel covers: weights[offset .. offset + count)
    // for source pixels first .., summing to 256.
    struct Span
    {
        uint32_t first;
        uint32_t count;
        uint32_t offset;
    };
    static void buildSpans(uint32_t source, uint32_t target, std::vector<Span>& spans,
                           std::vector<uint16_t>& weights);
    // The rows (or columns) not placed yet up to `needed` from the fill's start become
    // white: the draw pixels at a band's edge read a little beyond it. Only these are
    // filled, not the whole picture before the first band.
    void whitenAhead(uint32_t needed);
    // Picture row y as the render reads it: from the band being added when it holds the
    // row whole, else from m_picture.
    const uint8_t* sourceRow(uint32_t y) const
    {
        return y - m_bandTop < m_bandRows ? m_band + size_t(y - m_bandTop) * m_bandStride
                                          : &m_picture[size_t(y) * m_width * 3];
    }
    void render(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    template <uint32_t Mode, uint32_t Taps>
    void renderIn(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    template <uint32_t Mode>
    void renderMode(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    template <uint32_t Mode>
    bool renderVector(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    template <uint32_t Mode, uint32_t Taps>
    void renderPairs(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    void writePixel(uint8_t* out, uint32_t x, uint32_t y, uint32_t r, uint32_t g, uint32_t b) const;
    template <uint32_t Mode>
    void put(uint8_t* out, uint32_t x, uint32_t y, uint32_t r, uint32_t g, uint32_t b) const;
    // Modes 1 to 3: the pixel drawn for luminance `level`.
    template <uint32_t Mode>
    void putLuma(uint8_t* out, uint32_t x, uint32_t y, uint32_t level) const;

    uint32_t m_width = 0, m_height = 0, m_mode = 0, m_drawWidth = 0, m_drawHeight = 0, m_direction = 0;
    uint32_t m_filled = 0; // rows (directions 0, 1) or columns (2, 3) placed so far
    // The received pixels that a later band's edge can still read, and white from m_filled
    // to m_whiteTo from the fill's start; the rest is unset. A band of whole rows is read
    // where the caller holds it, and only its rows at the edge are kept here.
    std::unique_ptr<uint8_t[]> m_picture;
    size_t m_pictureBytes = 0;
    uint32_t m_whiteTo = 0;
    // While add() renders: picture rows m_bandTop .. + m_bandRows are read from m_band.
    const uint8_t* m_band = nullptr;
    uint32_t m_bandTop = 0, m_bandRows = 0;
    size_t m_bandStride = 0;
    std::unique_ptr<uint8_t[]> m_ownBits;
    uint8_t* m_bits = nullptr;
    Rgb m_palette[256] = {};
    std::vector<uint8_t> m_inverse; // 32x32x32 nearest palette entry, mode 5
    std::vector<Span> m_xSpans, m_ySpans;
    std::vector<uint16_t> m_xWeights, m_yWeights;
    // Every column span padded with zero weights to m_xTaps (the widest, when small),
    // so the column loop has a fixed length.
    uint32_t m_xTaps = 0;
    std::vector<uint16_t> m_xPadded;
    // The column taps of the vector pass (2, 3, 4, 6 or 8; 0: none) and its weights, per
    // column a vector per pair of taps as multiply-add pairs them: (w, w') three times
    // and two zeros (three taps: see renderPairs), and each column's first lane.
    static constexpr uint32_t kMaxPairs = 4, kMaxRowTaps = 16;
    uint32_t m_xVectorTaps = 0;
    std::vector<int16_t> m_xPaired;
    std::vector<uint32_t> m_xOffsets;
    uint32_t m_yTaps = 0; // the widest row span
    bool m_vectorColumns = true;
    // Weights sum to 256: at most 255 * 256. The vector pass keeps it offset (signed lanes
    // for multiply-add) and fills two rows at a time, one in each half.
    std::vector<uint16_t> m_accumulator;
};

} // namespace vireo
