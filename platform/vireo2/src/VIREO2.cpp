// The exported classes: argument checks at the boundary, then the portable core.
// Every entry point catches whatever the core throws (only allocation can) and
// answers its failure value instead.

#include "VIREO2.h"

#include "vireo_core.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

// The exported header repeats the core's limits, and callers are built against it alone. A limit
// changed on one side only stops the build here.
static_assert(kVireoMaxSide == vireo::kMaxSide && kVireoMaxBytes == vireo::kMaxBytes);
// The parameter struct crosses the library boundary by its layout, so moving coverage or
// peakWindow has to fail at compile time.
static_assert(offsetof(SAutoBkgRemovalParams, coverage) == 4 && offsetof(SAutoBkgRemovalParams, peakWindow) == 16);

namespace
{

// Result is deduced from the failure value, so guarded(false, ...) yields bool whatever the body's
// own type. What the body changed before it threw stays changed.
template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        return failure;
    }
}

// Bytes of a 24-bit image read from a non-null buffer, or 0.
uint64_t checkedSource(uint32_t width, uint32_t height, uint32_t bits, const void* src)
{
    // Zero serves as the refusal, so callers test one number for depth, pointer and size together.
    return bits == 24 && src ? vireo::imageBytes(width, height) : 0;
}

// The same with a distinct, non-null destination of the same size.
uint64_t checkedImage(uint32_t width, uint32_t height, uint32_t bits, const void* src, const void* dst)
{
    const uint64_t bytes = checkedSource(width, height, bits, src);
    // Source and destination have the same byte count, so one number serves both ranges. Working
    // in place is refused: a transform would overwrite pixels it has yet to read.
    if (!dst || bytes == 0 || vireo::overlaps(src, size_t(bytes), dst, size_t(bytes)))
        return 0;
    return bytes;
}

using Transform = void (*)(const uint8_t*, uint8_t*, uint32_t, uint32_t);

// The shared path of the five transforms: check, run the core function, answer the bytes written.
// The transform never runs on arguments that failed the check.
uint32_t transformImage(Transform transform, uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src,
                        uint8_t* dst)
{
    const uint64_t bytes = checkedImage(width, height, bits, src, dst);
    if (!bytes)
        return VIREO_FAILED;
    transform(src, dst, width, height);
    return static_cast<uint32_t>(bytes);
}

// The rows a filter reads for output rows around y, edges repeated: entry y + r.
std::vector<const uint8_t*> rowTable(const uint8_t* base, uint32_t firstRow, uint32_t height, uint32_t r,
                                     size_t stride)
{
    // The r extra entries at each end let a filter index above and below the image without testing
    // for edges. With height 4, r 2 and firstRow 0 the eight entries point to rows 0 0 0 1 2 3 3
    // 3.
    std::vector<const uint8_t*> rows(height + 2 * size_t(r));
    for (int64_t y = -int64_t(r); y < int64_t(height) + r; ++y)
    {
        // When base holds only the image's tail, rows before firstRow point to the first kept row.
        // They are mere fillers, since the last stage reads no row above the tail.
        const int64_t clamped = std::clamp<int64_t>(y, firstRow, int64_t(height) - 1);
        rows[size_t(y + r)] = base + size_t(clamped - firstRow) * stride;
    }
    return rows;
}

} // namespace

// ---------------------------------------------------------------- CImagePalette

void CImagePalette::GetPalette(RGBQUAD entries[256])
{
    if (!entries)
        return;
    vireo::Rgb palette[256];
    vireo::standardPalette(palette);
    // RGBQUAD stores blue first, so the core's channels are named one by one here; its reserved
    // byte is set to 0.
    for (int i = 0; i < 256; ++i)
        entries[i] = RGBQUAD{palette[i].b, palette[i].g, palette[i].r, 0};
}

// ---------------------------------------------------------------- CImageTransform

uint32_t CImageTransform::Rotate90(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst)
{
    // The 90 degree turn maps to the core's left quarter and the 270 degree turn to its right
    // quarter. Exchanging the two would still pass every check, as the byte count is the same.
    return transformImage(vireo::rotateQuarterLeft, width, height, bits, src, dst);
}

uint32_t CImageTransform::Rotate180(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst)
{
    return transformImage(vireo::rotateHalf, width, height, bits, src, dst);
}

uint32_t CImageTransform::Rotate270(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst)
{
    return transformImage(vireo::rotateQuarterRight, width, height, bits, src, dst);
}

// The name gives the axis: mirroring about a vertical line exchanges columns, while HorizontalFlip
// exchanges rows.
uint32_t CImageTransform::VerticalFlip(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src,
                                       uint8_t* dst)
{
    return transformImage(vireo::mirrorColumns, width, height, bits, src, dst);
}

uint32_t CImageTransform::HorizontalFlip(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src,
                                         uint8_t* dst)
{
    return transformImage(vireo::mirrorRows, width, height, bits, src, dst);
}

// ---------------------------------------------------------------- CImageFilter

struct CImageFilter::Impl
{
    // Its radius r decides how Apply divides the output rows between the two stages.
    vireo::Kernel kernel;
    // What the first stage leaves for the last: the image's size and its last rows.
    bool pending = false;
    // tailFirst is the number, within the whole image, of the first row held in tail.
    uint32_t width = 0, height = 0, tailFirst = 0;
    // A copy, so the last stage does not need the source buffer any more.
    std::vector<uint8_t> tail;
};

// A constructor cannot report a failed allocation without throwing. A null m_impl is kept instead,
// and Create and Apply answer failure for it.
CImageFilter::CImageFilter() : m_impl(new (std::nothrow) Impl) {}

CImageFilter::~CImageFilter() { delete m_impl; }

bool CImageFilter::Create(int32_t kernel, uint32_t)
{
    return guarded(false, [&] {
        if (!m_impl)
            return false;
        bool known = false;
        m_impl->kernel = vireo::kernelFor(kernel, &known);
        // A tail left by the former kernel was cut for that kernel's radius, so a last stage must
        // not use it with the new one.
        m_impl->pending = false;
        return known;
    });
}

// Filters in two calls. The first stage writes all but the bottom r rows and keeps the rows those
// need; the last stage writes the remaining r rows to the start of its own dst. With height 100
// and r 2 the first call writes rows 0 to 97 and keeps 96 to 99, and the second writes 98 and 99.
uint32_t CImageFilter::Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint32_t stage,
                             uint8_t* dst)
{
    return guarded(VIREO_FAILED, [&]() -> uint32_t {
        if (!m_impl)
            return VIREO_FAILED;
        Impl& f = *m_impl;
        const uint32_t r = f.kernel.radius();
        const size_t stride = size_t(width) * 3;
        if (stage == fsFirst)
        {
            // The destination is checked at the full image size, although this stage leaves the
            // bottom rows out.
            const uint64_t bytes = checkedImage(width, height, bits, src, dst);
            if (!bytes)
                return VIREO_FAILED;
            // Rows whose window reaches the bottom edge wait for the last stage.
            const uint32_t ready = height > r ? height - r : 0;
            const auto rows = rowTable(src, 0, height, r, stride);
            // The pointer is moved by r so that index 0 is row 0 and indices down to -r stay
            // inside the table.
            vireo::filterRows(f.kernel, rows.data() + r, width, height, 0, ready, dst, stride);
            // The last stage starts at height - r and reads r rows further up, hence 2 * r rows
            // are kept. A short image is kept whole: with height 3 and r 2 one row is written now
            // and all three are saved.
            f.tailFirst = height > 2 * r ? height - 2 * r : 0;
            f.tail.assign(src + f.tailFirst * stride, src + bytes);
            f.width = width;
            f.height = height;
            f.pending = true;
            // The count is 0 when the image is no taller than r: every row then waits for the last
            // stage.
            return static_cast<uint32_t>(ready * stride);
        }
        // The last stage works from the tail and ignores src, which may be null. It needs a first
        // stage for the same width and height.
        if (stage != fsLast || !f.pending || width != f.width || height != f.height || bits != 24 || !dst)
            return VIREO_FAILED;
        const uint32_t first = height > r ? height - r : 0;
        // Cleared before the work, so each first stage allows one last stage, even if that one
        // fails below.
        f.pending = false;
        if (first == height)
            return 0; // a kernel without reach wrote everything at the first stage
        if (vireo::overlaps(dst, (height - first) * stride, f.tail.data(), f.tail.size()))
            return VIREO_FAILED;
        const auto rows = rowTable(f.tail.data(), f.tailFirst, height, r, stride);
        vireo::filterRows(f.kernel, rows.data() + r, width, height, first, height, dst, stride);
        return static_cast<uint32_t>((height - first) * stride);
    });
}

// ---------------------------------------------------------------- CImageDescreen

CImageDescreen::CImageDescreen() : m_dpi(0), m_period(0), m_width(0), m_height(0) {}

CImageDescreen::~CImageDescreen() = default;

// Setting the size to 0 by 0 marks that nothing is measured yet: a last stage finds its own size
// different and measures the period itself.
bool CImageDescreen::Create(uint32_t dpi, uint32_t)
{
    m_dpi = dpi;
    m_period = 0;
    m_width = m_height = 0;
    return dpi != 0;
}

uint32_t CImageDescreen::Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src,
                               uint32_t stage, uint8_t* dst)
{
    return guarded(VIREO_FAILED, [&]() -> uint32_t {
        if (m_dpi == 0 || (stage != fsFirst && stage != fsLast))
            return VIREO_FAILED;
        // This stage only measures the screen period and remembers the size it belongs to. It
        // writes nothing, ignores dst and so answers 0 bytes.
        if (stage == fsFirst)
        {
            if (!checkedSource(width, height, bits, src))
                return VIREO_FAILED;
            m_period = vireo::measureScreenPeriod(src, width, height);
            m_width = width;
            m_height = height;
            return 0;
        }
        // Unlike CImageFilter, the last stage takes the whole source again and writes the whole
        // image.
        const uint64_t bytes = checkedImage(width, height, bits, src, dst);
        if (!bytes)
            return VIREO_FAILED;
        // Without the first stage (or for another image) the period is measured now.
        if (width != m_width || height != m_height)
            m_period = vireo::measureScreenPeriod(src, width, height);
        // The kept period is tied to width and height alone, so the first stage has to run again
        // for a new picture of the same size.
        vireo::filterImage(vireo::descreenKernel(m_period, m_dpi), src, dst, width, height);
        return static_cast<uint32_t>(bytes);
    });
}

// ---------------------------------------------------------------- CImageBkgRemoval

CImageBkgRemoval::CImageBkgRemoval() : m_level(0), m_midtone(DEFAULT_MIDTONE_VALUE), m_created(false) {}

// Levels run from 0 to 100. A refused level blocks Apply until a later Create succeeds, but the
// midtone is stored either way, and CalcAutoBackgroundLevel uses it without asking for a
// successful Create.
bool CImageBkgRemoval::Create(int32_t level, uint8_t midtone, uint32_t)
{
    m_created = level >= 0 && level <= 100;
    m_level = m_created ? level : 0;
    m_midtone = midtone;
    return m_created;
}

uint32_t CImageBkgRemoval::Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src, uint8_t* dst)
{
    const uint64_t bytes = checkedImage(width, height, bits, src, dst);
    if (!m_created || !bytes)
        return VIREO_FAILED;
    // Level 0 means no removal, so the pixels are copied unchanged and no gain table is built.
    if (m_level == 0)
    {
        std::memcpy(dst, src, size_t(bytes));
    }
    else
    {
        uint16_t gain[256];
        vireo::buildBackgroundGain(m_level, m_midtone, gain);
        vireo::removeBackground(gain, src, dst, width, height);
    }
    return static_cast<uint32_t>(bytes);
}

// Proposes a level and leaves m_level alone; a caller that wants the level applied passes it to
// Create.
int CImageBkgRemoval::CalcAutoBackgroundLevel(const SAutoBkgRemovalParams& params, uint32_t width, uint32_t height,
                                              uint32_t bits, const uint8_t* data)
{
    if (!checkedSource(width, height, bits, data))
        return BAD_BACKGROUND_STRENGTH_VALUE;
    // The values are matched by position, so their order here must follow the core struct's
    // fields, not the exported one's.
    const vireo::AutoBackgroundParams p{params.minPixels, params.coverage, params.minBackground, params.maxLevel,
                                        params.peakWindow};
    const int level = vireo::autoBackgroundLevel(p, m_midtone, data, width, height);
    // The core reports failure as a negative level; callers see the exported failure value
    // instead.
    return level < 0 ? BAD_BACKGROUND_STRENGTH_VALUE : level;
}

// ---------------------------------------------------------------- tone correction

namespace
{

bool checkedInfo(const tagECIMAGEINFO* image)
{
    // Rows may be padded: for width 100 a rowBytes of 304 passes and 299 does not. The padded size
    // is checked as well, in 64 bits so that the product cannot wrap before it is compared.
    return image && image->bytesPerPixel == 3 && vireo::imageBytes(image->width, image->height) &&
           image->rowBytes >= uint64_t(image->width) * 3 &&
           uint64_t(image->rowBytes) * image->height <= vireo::kMaxBytes;
}

} // namespace

struct CExpcorrFilter::Impl
{
    // The filter's own copy, so another filter's Create can replace the shared tables without
    // changing this one.
    vireo::ToneTables tables;
    tagECIMAGEINFO image{};
    bool created = false;
};

CExpcorrFilter::CExpcorrFilter() : m_impl(new (std::nothrow) Impl) {}

CExpcorrFilter::~CExpcorrFilter() { delete m_impl; }

bool CExpcorrFilter::Create(const tagECFILTERINFO* filter, const tagECIMAGEINFO* image, int, int)
{
    if (!m_impl)
        return false;
    // Cleared before the checks, so a refused call leaves a filter that Apply rejects rather than
    // one with the previous curves.
    m_impl->created = false;
    if (!filter || !checkedInfo(image))
        return false;
    vireo::ToneChannel channels[4];
    for (int c = 0; c < 4; ++c)
        channels[c] = {filter->brightness[c], filter->contrast[c], filter->gamma[c], filter->shadow[c],
                       filter->highlight[c]};
    // The preview asks for the same curves for every band of a prescan: the last tables
    // serve again instead of 1024 curve points per band.
    static std::mutex lock;
    // These statics are shared by all filters in the process, and lock covers every use of them.
    static bool lastValid = false;
    static vireo::ToneChannel lastChannels[4];
    static bool lastInvert = false;
    static vireo::ToneTables lastTables;
    const bool invert = filter->invert != 0;
    // Values must match exactly; the smallest difference in one channel rebuilds all the tables.
    const auto same = [&](const vireo::ToneChannel& a, const vireo::ToneChannel& b) {
        return a.brightness == b.brightness && a.contrast == b.contrast && a.gamma == b.gamma &&
               a.shadow == b.shadow && a.highlight == b.highlight;
    };
    // Held until the function returns, because the copy into m_impl reads lastTables too. Released
    // earlier, it would let another thread rebuild the tables during that copy.
    std::lock_guard<std::mutex> guard(lock);
    bool reuse = lastValid && lastInvert == invert;
    for (int c = 0; c < 4 && reuse; ++c)
        reuse = same(channels[c], lastChannels[c]);
    if (!reuse)
    {
        vireo::buildToneTables(channels, invert, lastTables);
        std::copy(std::begin(channels), std::end(channels), std::begin(lastChannels));
        lastInvert = invert;
        lastValid = true;
    }
    m_impl->tables = lastTables;
    m_impl->image = *image;
    m_impl->created = true;
    return true;
}

// Corrects one band of the image. Bands are independent: the filter does not count rows, so each
// call may pass up to the full height.
uint32_t CExpcorrFilter::Apply(uint32_t lines, const uint8_t* src, uint32_t, uint8_t* dst)
{
    if (!m_impl || !m_impl->created || !src || !dst || lines == 0 || lines > m_impl->image.height)
        return VIREO_FAILED;
    const tagECIMAGEINFO& image = m_impl->image;
    // Padding is included. As lines is at most the image height, the product stays within the
    // limit checkedInfo tested.
    const size_t bytes = size_t(lines) * image.rowBytes;
    if (vireo::overlaps(src, bytes, dst, bytes))
        return VIREO_FAILED;
    vireo::applyTone(m_impl->tables, src, dst, image.width, lines, image.rowBytes);
    return static_cast<uint32_t>(bytes);
}

// Gathers a brightness histogram over bands: Create clears it, AddData fills it and GetFilterInfo
// turns it into filter settings.
struct CDefineExpcorrParams::Impl
{
    tagECIMAGEINFO image{};
    uint64_t histogram[256] = {};
    // The total over all bands, which keeps them from adding up to more than the image height.
    uint32_t rowsSeen = 0;
    bool created = false;
};

CDefineExpcorrParams::CDefineExpcorrParams() : m_impl(new (std::nothrow) Impl) {}

CDefineExpcorrParams::~CDefineExpcorrParams() { delete m_impl; }

int CDefineExpcorrParams::Create(const tagECIMAGEINFO* image, int, int)
{
    if (!m_impl)
        return 0;
    *m_impl = Impl{};
    if (!checkedInfo(image))
        return 0;
    m_impl->image = *image;
    m_impl->created = true;
    return 1;
}

// The sum is taken in 64 bits so that a huge lines value cannot wrap past the test. With 90 of 100
// rows seen, 10 more are accepted and 11 are refused before anything is counted.
int CDefineExpcorrParams::AddData(uint32_t lines, const uint8_t* data, uint32_t)
{
    if (!m_impl || !m_impl->created || !data || uint64_t(m_impl->rowsSeen) + lines > m_impl->image.height)
        return 0;
    const tagECIMAGEINFO& image = m_impl->image;
    for (uint32_t y = 0; y < lines; ++y)
    {
        // Each row starts a full rowBytes after the last, so padding bytes never reach the
        // histogram.
        const uint8_t* p = data + size_t(y) * image.rowBytes;
        for (uint32_t x = 0; x < image.width; ++x, p += 3)
            ++m_impl->histogram[vireo::luma(p[0], p[1], p[2])];
    }
    m_impl->rowsSeen += lines;
    return 1;
}

// Works on the rows counted so far and does not clear them, so it can be asked again after further
// bands.
int CDefineExpcorrParams::GetFilterInfo(tagECFILTERINFO* filter)
{
    if (!m_impl || !m_impl->created || !filter)
        return 0;
    std::memset(filter, 0, sizeof *filter);
    // A gamma of 1 leaves a curve straight, which the zeros from memset would not. Channels 1 to 3
    // keep these defaults; the analysis fills only entry 0.
    for (double& g : filter->gamma)
        g = 1.0;
    const vireo::ExposureResult r = vireo::analyseExposure(m_impl->histogram);
    filter->shadow[0] = r.shadow;
    filter->highlight[0] = r.highlight;
    filter->gamma[0] = r.gamma;
    return 1;
}

// ---------------------------------------------------------------- CImageProfile

struct CImageProfile::Impl
{
    vireo::ContentProfile profile;
    bool valid = false;
    // Stays all zero until MakeBBox first succeeds.
    RECT box{};
};

// The constructor cannot return a failure, so a refused size or failed allocation leaves valid
// false, and AddData and MakeBBox then answer 0.
CImageProfile::CImageProfile(uint32_t width, uint32_t height, uint32_t) : m_impl(new (std::nothrow) Impl)
{
    if (m_impl && vireo::imageBytes(width, height))
        m_impl->valid = guarded(false, [&] { return m_impl->profile.init(width, height); });
}

CImageProfile::~CImageProfile() { delete m_impl; }

int CImageProfile::AddData(const uint8_t* data, uint32_t bytes)
{
    if (!m_impl || !m_impl->valid)
        return 0;
    return m_impl->profile.add(data, bytes) ? 1 : 0;
}

int CImageProfile::MakeBBox()
{
    if (!m_impl || !m_impl->valid)
        return 0;
    uint32_t left, top, right, bottom;
    // The box takes a mask of the whole picture: an allocation that fails is a failed box.
    if (!guarded(false, [&] { return m_impl->profile.box(left, top, right, bottom); }))
        return 0;
    const auto h = static_cast<LONG>(m_impl->profile.height());
    // The core's edges are inclusive; the RECT counts rows from the opposite end and has exclusive
    // right and bottom edges. With h 100, top 10 and bottom 19 become 80 and 90, still ten rows.
    m_impl->box = RECT{LONG(left), h - 1 - LONG(bottom), LONG(right) + 1, h - LONG(top)};
    return 1;
}

RECT CImageProfile::GetBBox() const { return m_impl ? m_impl->box : RECT{}; }

// ---------------------------------------------------------------- CImageHistogram

struct CImageHistogram::Impl
{
    // Row 0 is available for both depths; rows 1 to 3 are handed out only for colour.
    uint32_t counts[4][256] = {};
    uint64_t pixels = 0;
    bool colour = false;
    bool created = false;
};

CImageHistogram::CImageHistogram() : m_impl(new (std::nothrow) Impl) {}

CImageHistogram::~CImageHistogram() { delete m_impl; }

// Starts over: earlier counts are dropped even when the depth is then refused.
bool CImageHistogram::Create(uint32_t bits)
{
    if (!m_impl)
        return false;
    *m_impl = Impl{};
    if (bits != 24 && bits != 8)
        return false;
    m_impl->colour = bits == 24;
    m_impl->created = true;
    return true;
}

bool CImageHistogram::AddStatistics(const uint8_t* data, uint32_t bytes)
{
    if (!m_impl || !m_impl->created || !data)
        return false;
    // Three bytes make a pixel at either depth, and a remainder is ignored: 7 bytes count as 2
    // pixels.
    const size_t pixels = bytes / 3;
    // Counts are 32-bit: refuse what could overflow them rather than wrap.
    if (pixels == 0 || m_impl->pixels + pixels > 0xFFFFFFFFu)
        return false;
    vireo::addLevels(data, pixels, m_impl->colour, m_impl->counts);
    m_impl->pixels += pixels;
    return true;
}

// The pointer leads into this object: it is valid while the object lives, and the numbers behind
// it change with later AddStatistics and Create calls. The other getters rely on its checks.
const uint32_t* CImageHistogram::GetHistogram(int channel) const
{
    if (!m_impl || !m_impl->created || m_impl->pixels == 0 || channel < 0 || channel > 3)
        return nullptr;
    if (channel > 0 && !m_impl->colour)
        return nullptr;
    return m_impl->counts[channel];
}

uint32_t CImageHistogram::GetCount(int channel, uint32_t threshold) const
{
    const uint32_t* counts = GetHistogram(channel);
    if (!counts)
        return 0;
    // Counts levels, not pixels: counts of 5, 10 and 20 with a threshold of 9 give 2.
    return static_cast<uint32_t>(std::count_if(counts, counts + 256, [&](uint32_t c) { return c > threshold; }));
}

uint32_t CImageHistogram::GetMaxCount(int channel, uint8_t* level) const
{
    const uint32_t* counts = GetHistogram(channel);
    if (!counts)
    {
        if (level)
            *level = 0;
        return 0;
    }
    // max_element returns the first of equal maxima, so a tie goes to the lowest level.
    const uint32_t* top = std::max_element(counts, counts + 256);
    if (level)
        *level = static_cast<uint8_t>(top - counts);
    return *top;
}

double CImageHistogram::GetMean(int channel, uint32_t* pixels) const
{
    const uint32_t* counts = GetHistogram(channel);
    // The cast loses nothing, because AddStatistics keeps the total within 32 bits.
    if (pixels)
        *pixels = counts ? static_cast<uint32_t>(m_impl->pixels) : 0;
    if (!counts)
        return 0.0;
    uint64_t sum = 0;
    for (int level = 0; level < 256; ++level)
        sum += uint64_t(level) * counts[level];
    // The mean weights each level by its count: three pixels at level 10 and one at 50 give 80 / 4
    // = 20. The divisor is not 0, as GetHistogram answers null without pixels.
    return double(sum) / double(m_impl->pixels);
}

// ---------------------------------------------------------------- CImage

struct CImage::Impl
{
    vireo::DisplayPicture picture;
    HBITMAP bitmap = nullptr;
    // The section's pixel memory. It belongs to bitmap and goes with it, so it is never freed by
    // itself.
    void* bits = nullptr;
    // The size the section was made for; Create compares it to decide whether the section can
    // serve again.
    uint32_t drawWidth = 0, drawHeight = 0;

    void releaseSection()
    {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
        bits = nullptr;
        drawWidth = drawHeight = 0;
    }
    void release()
    {
        releaseSection();
        picture = vireo::DisplayPicture{};
    }
};

CImage::CImage() : m_impl(new (std::nothrow) Impl) {}

CImage::~CImage()
{
    if (m_impl)
        m_impl->release();
    delete m_impl;
}

bool CImage::Create(const BITMAPINFO* bitmap, uint32_t colorMode, const SIZE* drawSize, const RGBQUAD* palette,
                    uint32_t fillDirection)
{
    return guarded(false, [&] {
        if (!m_impl)
            return false;
        // A refused Create also drops the previous picture, so GetBitmap answers null rather than
        // an outdated image.
        const auto refuse = [&] {
            m_impl->release();
            return false;
        };
        if (!bitmap || !drawSize || bitmap->bmiHeader.biWidth <= 0 || bitmap->bmiHeader.biHeight == 0 ||
            drawSize->cx <= 0 || drawSize->cy <= 0)
            return refuse();
        // The mode says how many palette entries are read, and the section is only
        // worth creating for a picture that can be drawn: both are checked first.
        if (colorMode < 1 || colorMode > 5 || fillDirection > 3)
            return refuse();
        // Mode 4 is the one mode that reads no palette.
        if (colorMode != 4 && !palette)
            return refuse();
        const auto width = static_cast<uint32_t>(bitmap->bmiHeader.biWidth);
        const LONG signedHeight = bitmap->bmiHeader.biHeight;
        // A negative height is valid in a BITMAPINFO. It is widened before the sign changes, since
        // the lowest LONG, -2147483648, has no positive counterpart in 32 bits.
        const auto height = static_cast<uint32_t>(signedHeight < 0 ? -int64_t(signedHeight) : signedHeight);
        const auto drawWidth = static_cast<uint32_t>(drawSize->cx);
        const auto drawHeight = static_cast<uint32_t>(drawSize->cy);
        // The drawn picture has its own limit check, at the section's 4 bytes per pixel.
        if (!vireo::imageBytes(width, height) || !vireo::imageBytes(drawWidth, drawHeight, 4))
            return refuse();

        vireo::Rgb entries[256] = {};
        // Modes 1 and 2 read two entries, modes 3 and 5 read 256. The caller's palette must be at
        // least that long; entries not read stay black.
        const int count = colorMode == 4 ? 0 : (colorMode <= 2 ? 2 : 256);
        for (int i = 0; i < count; ++i)
            entries[i] = {palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue};

        // A top-down 32-bit section: the core renders straight into its bits. The last
        // picture's section (and the core's buffers) serve again at the same draw size:
        // every prescan makes a new picture, and fresh memory costs a page fault a page.
        if (m_impl->bitmap && (m_impl->drawWidth != drawWidth || m_impl->drawHeight != drawHeight))
            m_impl->releaseSection();
        if (m_impl->bitmap)
            GdiFlush(); // GDI may still be reading the section from an earlier paint
        else
        {
            BITMAPINFO section{};
            section.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            section.bmiHeader.biWidth = LONG(drawWidth);
            // A negative height makes the section top-down, so its first row lies at the start of
            // bits.
            section.bmiHeader.biHeight = -LONG(drawHeight);
            section.bmiHeader.biPlanes = 1;
            section.bmiHeader.biBitCount = 32;
            section.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            HBITMAP created = CreateDIBSection(nullptr, &section, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (!created || !bits)
            {
                if (created)
                    DeleteObject(created);
                return refuse();
            }
            // Stored only once both handle and memory exist, so a non-null bitmap implies usable
            // bits.
            m_impl->bitmap = created;
            m_impl->bits = bits;
            m_impl->drawWidth = drawWidth;
            m_impl->drawHeight = drawHeight;
        }
        // Runs for a reused section too, as the picture's size, mode and palette may differ at the
        // same draw size.
        if (!m_impl->picture.create(width, height, colorMode, drawWidth, drawHeight, entries, fillDirection,
                                    static_cast<uint8_t*>(m_impl->bits)))
            return refuse();
        return true;
    });
}

// Needs a successful Create, as the rows are rendered into the section's bits.
bool CImage::AddData(uint32_t rowWidth, const uint8_t* rows, uint32_t bytes)
{
    return guarded(false, [&] {
        if (!m_impl || !m_impl->bitmap)
            return false;
        // GDI may still be reading the section from an earlier paint.
        GdiFlush();
        return m_impl->picture.add(rowWidth, rows, bytes);
    });
}

// The handle stays the object's property and the caller must not delete it. It ends with the
// object, a refused Create or a Create at another draw size.
HBITMAP CImage::GetBitmap(HDC) { return m_impl ? m_impl->bitmap : nullptr; }
