#pragma once

// VIREO2.dll, the image library the scan dialog runs its preview and automatic
// functions through. Every image is 24-bit RGB in memory order (red first), 3 bytes
// a pixel, rows top to bottom without padding unless a row length says otherwise.
//
// Untrusted sizes: widths and heights above kVireoMaxSide, or images of more than
// kVireoMaxBytes, fail with the operation's failure value, as do zero sizes and null
// buffers. A byte count that is not whole rows (or pixels) uses the whole ones only.
// Nothing here throws; source and destination buffers must not overlap.

#include <windows.h>

#include <cstdint>

#ifdef VIREO2_BUILD
#define VIREO2_API __declspec(dllexport)
#else
#define VIREO2_API __declspec(dllimport)
#endif

// The failure value of every operation that answers a byte count.
constexpr uint32_t VIREO_FAILED = 0xFFFFFFFFu;
constexpr uint32_t kVireoMaxSide = 65535;
constexpr uint64_t kVireoMaxBytes = 0x7FFFFFFFu;

// Kernel numbers of CImageFilter. Blur 0 is the lightest and 3 the strongest, for a
// 75-dpi image; 38 to 49 are the same four blurs for 150, 300 and 600 dpi (the kernel
// grows with the resolution so the blur looks the same on paper). 4 to 7 sharpen,
// 4 the lightest. 32 to 37 are descreen settings, which CImageDescreen does; the
// filter copies the image for them and for any other number.
enum SystemFilter : int32_t
{
    sfBlur0 = 0,
    sfBlur1 = 1,
    sfBlur2 = 2,
    sfBlur3 = 3,
    sfSharpen0 = 4,
    sfSharpen1 = 5,
    sfSharpen2 = 6,
    sfSharpen3 = 7,
    sfDescreenHighRes0 = 32,
    sfDescreenHighRes1 = 33,
    sfDescreenHighRes2 = 34,
    sfDescreen0 = 35,
    sfDescreen1 = 36,
    sfDescreen2 = 37,
    sfBlur0At150 = 38,
    sfBlur3At150 = 41,
    sfBlur0At300 = 42,
    sfBlur3At300 = 45,
    sfBlur0At600 = 46,
    sfBlur3At600 = 49,
};

// Stages of the two-call filters: the first call takes the whole image and writes
// what it can, the last call (source null) writes the rest.
enum FilterStage : uint32_t
{
    fsFirst = 0,
    fsLast = 2,
};

// The grey level that background removal never lightens: darker pixels are content.
constexpr uint8_t DEFAULT_MIDTONE_VALUE = 128;
// CImageBkgRemoval::CalcAutoBackgroundLevel's failure value.
constexpr int BAD_BACKGROUND_STRENGTH_VALUE = -1;

struct tagECIMAGEINFO
{
    uint32_t bytesPerPixel; // 3
    uint32_t width;
    uint32_t height;
    uint32_t rowBytes; // at least width * 3
};

// Tone settings per channel: 0 the main channel (applied to red, green and blue
// after their own), 1 red, 2 green, 3 blue. Brightness and contrast -100 to 100;
// gamma 1.0 is neutral and above 1 lightens the mid-tones; shadow and highlight in
// percent of the range, highlight counted down from 100 (0 = white stays white).
struct tagECFILTERINFO
{
    int32_t brightness[4];
    int32_t contrast[4];
    double gamma[4];
    int32_t shadow[4];
    int32_t highlight[4];
    uint8_t invert;
};

// The display picture in one colour mode (1 line art, 2 halftone, 3 grey, 4 true
// colour, 5 256 colours), scaled to the draw size by area averaging. Line art
// thresholds the luminosity at 128 and halftone uses an 8x8 ordered pattern, both in
// the palette's entries 0 (dark) and 1 (light); grey shows palette entry = luminosity;
// 256 colours shows the nearest palette entry. The part not yet received is white.
// Fill directions: 0 bands from the top down, 1 from the bottom up, 2 columns from
// the left, 3 from the right; a band keeps its own row order.
class VIREO2_API CImage
{
  public:
    CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // bitmap: the whole picture's width and height (as shown); the palette (256
    // entries, or at least 2 for modes 1 and 2) is copied and needed for modes 1, 2,
    // 3 and 5. False for a bad mode, size or palette. Made again, the image starts a
    // new picture and keeps its bitmap (the same handle) when the draw size is the same.
    virtual bool Create(const BITMAPINFO* bitmap, uint32_t colorMode, const SIZE* drawSize,
                        const RGBQUAD* palette, uint32_t fillDirection);
    virtual ~CImage();
    // Places the next band: rows of rowWidth pixels (the picture's width for fill
    // directions 0 and 1, the band's width for 2 and 3). What does not fit is dropped.
    // False when nothing could be placed.
    virtual bool AddData(uint32_t rowWidth, const uint8_t* rows, uint32_t bytes);
    // The picture at the draw size as a device-independent bitmap that the image owns
    // and keeps up to date; null before a successful Create.
    virtual HBITMAP GetBitmap(HDC dc);

  private:
    struct Impl;
    Impl* m_impl;
};

// The palette of colour mode 5: a 6x6x6 colour cube and 40 greys.
class VIREO2_API CImagePalette
{
  public:
    static void GetPalette(RGBQUAD entries[256]);
};

// Flips and rotations of whole images; the result of a rotation is height pixels wide.
// Rotate90 turns a quarter anticlockwise (the first column becomes the last row),
// Rotate270 clockwise. VerticalFlip mirrors the columns, HorizontalFlip the rows.
// Each answers the bytes written or VIREO_FAILED.
class VIREO2_API CImageTransform
{
  public:
    static uint32_t Rotate90(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst);
    static uint32_t Rotate180(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst);
    static uint32_t Rotate270(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst);
    static uint32_t VerticalFlip(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src,
                                 uint8_t* dst);
    static uint32_t HorizontalFlip(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src,
                                   uint8_t* dst);
};

// Colour matching through the Windows colour system. Profile names are plain file
// names in the system colour folder (names with a path fail); the first is the
// image's profile, the second the one to convert to. Intent 0 perceptual, 1 relative
// colorimetric, 2 saturation, 3 absolute colorimetric.
class VIREO2_API CImageColorManagement
{
  public:
    CImageColorManagement();
    CImageColorManagement(const CImageColorManagement&) = delete;
    CImageColorManagement& operator=(const CImageColorManagement&) = delete;
    ~CImageColorManagement();

    // False (and no transform) when a profile cannot be opened, is no RGB profile, or the
    // intent is unknown.
    bool Create(uint32_t renderingIntent, const char* sourceProfile, const char* targetProfile);
    uint32_t Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst);

  private:
    void* m_transform;
};

// Blur and sharpening kernels (SystemFilter). Sharpening is an unsharp mask over the
// light blur. Borders repeat the edge pixels. The first stage writes every row but
// the last few, which the last stage writes from rows it kept; an unknown kernel
// copies the image in the same two steps.
class VIREO2_API CImageFilter
{
  public:
    CImageFilter();
    CImageFilter(const CImageFilter&) = delete;
    CImageFilter& operator=(const CImageFilter&) = delete;
    ~CImageFilter();

    // False for a kernel number this library does not know (the filter then copies).
    // flags: callers pass 1; no other value has a meaning.
    bool Create(int32_t kernel, uint32_t flags);
    // Bytes written at dst, VIREO_FAILED for bad arguments. The last stage must have
    // the first stage's width, height and bits.
    uint32_t Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint32_t stage,
                   uint8_t* dst);

  private:
    struct Impl;
    Impl* m_impl;
};

// Removal of a printed halftone screen. The first stage (dst null) measures the
// screen's period along the rows; the last stage smooths it away with a blur sized
// to that period, or to a 133-lpi screen at the given resolution when none was found.
class VIREO2_API CImageDescreen
{
  public:
    CImageDescreen();
    CImageDescreen(const CImageDescreen&) = delete;
    CImageDescreen& operator=(const CImageDescreen&) = delete;
    ~CImageDescreen();

    bool Create(uint32_t dpi, uint32_t flags);
    // First stage: 0 or VIREO_FAILED. Last stage: bytes written or VIREO_FAILED.
    uint32_t Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint32_t stage,
                   uint8_t* dst);

  private:
    uint32_t m_dpi;
    double m_period; // in pixels, 0 until measured
    uint32_t m_width;
    uint32_t m_height;
};

// Settings of the automatic background level. The background is the highest peak of
// the luminosity histogram at or above minBackground; its lower edge is where the
// counts fall below `coverage` (in 1/10000 of the peak) within `peakWindow` levels.
struct SAutoBkgRemovalParams
{
    uint32_t minPixels = 64;      // fewer pixels give no answer
    uint32_t coverage = 2500;     // 1/10000 of the peak's count
    uint32_t minBackground = 160; // darkest level that may be paper
    uint32_t maxLevel = 100;      // highest level answered
    uint32_t peakWindow = 16;     // levels searched below the peak
};

// Background removal: level 0 to 100 whitens light pixels by their luminosity. The
// background point runs from white (level 0, image unchanged) down to the mid-tone
// (level 100); pixels at or above it become white, and those down to as far again
// below it, but never below the mid-tone, are lightened in proportion. Darker content
// keeps its colour.
class VIREO2_API CImageBkgRemoval
{
  public:
    CImageBkgRemoval();

    // False for a level outside 0 to 100.
    bool Create(int32_t level, uint8_t midtone, uint32_t flags);
    uint32_t Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst);
    // The level that whitens the paper of this image, or BAD_BACKGROUND_STRENGTH_VALUE
    // when it has no light background. Uses the mid-tone given to Create.
    int CalcAutoBackgroundLevel(const SAutoBkgRemovalParams& params, uint32_t width, uint32_t height,
                                uint32_t bits, const uint8_t* data);

  private:
    int32_t m_level;
    uint8_t m_midtone;
    bool m_created;
};

// Tone correction through lookup tables built from the filter settings.
// deviceParam1 and deviceParam2 are the data source's tuning values; the curves here
// do not depend on them.
class VIREO2_API CExpcorrFilter
{
  public:
    CExpcorrFilter();
    CExpcorrFilter(const CExpcorrFilter&) = delete;
    CExpcorrFilter& operator=(const CExpcorrFilter&) = delete;
    ~CExpcorrFilter();

    bool Create(const tagECFILTERINFO* filter, const tagECIMAGEINFO* image, int deviceParam1,
                int deviceParam2);
    // lines rows of the image's row length; any stage. Bytes written or VIREO_FAILED.
    uint32_t Apply(uint32_t lines, const uint8_t* src, uint32_t stage, uint8_t* dst);

  private:
    struct Impl;
    Impl* m_impl;
};

// Automatic exposure: shadow and highlight from the luminosity histogram's tails
// (0.5 % of the pixels each), gamma from the median after that stretch, all on the
// main channel; the colour channels stay neutral.
class VIREO2_API CDefineExpcorrParams
{
  public:
    CDefineExpcorrParams();
    CDefineExpcorrParams(const CDefineExpcorrParams&) = delete;
    CDefineExpcorrParams& operator=(const CDefineExpcorrParams&) = delete;
    ~CDefineExpcorrParams();

    // 1 on success, 0 otherwise (the same for AddData and GetFilterInfo).
    int Create(const tagECIMAGEINFO* image, int deviceParam1, int deviceParam2);
    // The next `lines` rows; more rows in all than the image's height fail.
    int AddData(uint32_t lines, const uint8_t* data, uint32_t stage);
    // Fills every field; neutral settings when no pixel was added.
    int GetFilterInfo(tagECFILTERINFO* filter);

  private:
    struct Impl;
    Impl* m_impl;
};

// The content's bounding box on a white background (a pixel whose three channels are
// all at least 0xF7 is background). Columns count from the left, rows up from the
// bottom row (the last in memory, y = 0); the box is half-open: left <= x < right,
// top <= y < bottom, so the content's rows from the top are height - bottom to
// height - top - 1.
class VIREO2_API CImageProfile
{
  public:
    CImageProfile(uint32_t width, uint32_t height, uint32_t flags);
    CImageProfile(const CImageProfile&) = delete;
    CImageProfile& operator=(const CImageProfile&) = delete;
    ~CImageProfile();

    // The next rows, top first; non-zero on success.
    int AddData(const uint8_t* data, uint32_t bytes);
    // Non-zero when content was found; then GetBBox holds it.
    int MakeBBox();
    RECT GetBBox() const;

  private:
    struct Impl;
    Impl* m_impl;
};

// Per-channel level counts. Channel 0 is the luminosity (0.299 R + 0.587 G +
// 0.114 B), 1 to 3 red, green and blue. Create(24) keeps all four; Create(8), for the
// grey and bilevel modes, keeps only channel 0. The data is 24-bit either way.
class VIREO2_API CImageHistogram
{
  public:
    CImageHistogram();
    CImageHistogram(const CImageHistogram&) = delete;
    CImageHistogram& operator=(const CImageHistogram&) = delete;
    ~CImageHistogram();

    // Starts empty; false for bits other than 24 and 8.
    bool Create(uint32_t bits);
    // Adds the whole pixels of the data to the counts.
    bool AddStatistics(const uint8_t* data, uint32_t bytes);
    // The number of levels whose count is above the threshold.
    uint32_t GetCount(int channel, uint32_t threshold) const;
    // The largest count of a level, and (when asked) the first level that has it.
    uint32_t GetMaxCount(int channel, uint8_t* level) const;
    // 256 counts indexed by level, valid until the next Create or AddStatistics; null
    // for a channel without counts.
    const uint32_t* GetHistogram(int channel) const;
    // The mean level; 0 and no pixels for a channel without counts.
    double GetMean(int channel, uint32_t* pixels) const;

  private:
    struct Impl;
    Impl* m_impl;
};
