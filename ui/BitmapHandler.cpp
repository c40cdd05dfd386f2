/*
 * Keeps the picture of a scan that a window shows, together with how much of it has arrived.
 * CreateBitmapSource must come first: it stores the header and draw size and prepares an empty
 * m_image. AppendBitmapSource then runs each band through the image pipeline into m_image and
 * hands the raw bytes to CScanMngr. UpdateAdaptiveBitmap later rebuilds the picture from that raw
 * data when settings have changed. m_build records what the current picture was made from, so an
 * unchanged picture is not processed again. Loading from a file feeds the same two steps with one
 * large band.
 */
#include "BitmapHandler.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "BufferManager.h"
#include "DSCallbackHandler.h"
#include "ImageProcessor.h"
#include "Logger.h"
#include "ParametersMngr.h"
#include "ScanMngr.h"
#include "VIREO2.h"

namespace
{
// Pixels kept free on each side of the window, so both dimensions lose twice this amount: a 420 x
// 320 window leaves 400 x 300 for the picture.
constexpr LONG kMargin = 10;
constexpr uint8_t kWhite = 0xFF;

using Pixels = PictureBuffer;

// Rotations 1 and 3 exchange width and height; code that measures rows or progress has to test
// this before using a size.
bool IsQuarterTurn(uint32_t rotate) { return rotate == 1 || rotate == 3; }

// The rotation and flip of the picture as the model holds them; upright without a model.
void CurrentTransform(uint32_t* rotate, uint8_t* horizontalFlip)
{
    const CParametersMngr* model = CParametersMngr::instance();
    *rotate = model != nullptr ? model->params().rotate : 0;
    *horizontalFlip = model != nullptr ? model->params().horizontalFlip : 0;
}

// Bytes of a DIB of width x height at bitCount, rows rounded up to 4 bytes; 0 when a
// side is not positive or the total does not fit 32 bits.
uint32_t DibBytes(LONG width, LONG height, uint32_t bitCount)
{
    if (width <= 0 || height <= 0)
        return 0;
    // The sum is done in 64 bits so that it cannot wrap before the limit is checked. Example: 5
    // pixels at 24 bits are 120 bits; adding 31 and clearing the low five bits gives 128, so a row
    // takes 16 bytes instead of 15.
    const uint64_t bytes = ((uint64_t(bitCount) * width + 31) & ~uint64_t(31)) / 8 * uint64_t(height);
    return bytes > kVireoMaxBytes ? 0 : static_cast<uint32_t>(bytes);
}

// Room for a palette of `count` colours, or false after the line naming the modes.
bool AllocatePalette(size_t count, const char* modes, std::unique_ptr<RGBQUAD[]>* palette)
{
    // The nothrow form turns lack of memory into a null pointer, which becomes the false result.
    // The entries are not initialised, so the caller has to fill them.
    palette->reset(new (std::nothrow) RGBQUAD[count]);
    if (!*palette)
        UILog()->Print("CreateBitmap: can't allocate palette (%s), not enough memory!", modes);
    return *palette != nullptr;
}

// The 2, 256 or 0 colours of a colour mode, or false (after its line) for an unknown mode
// or without memory.
bool MakePalette(uint32_t colorMode, std::unique_ptr<RGBQUAD[]>* palette)
{
    switch (colorMode)
    {
    case cmBiLevelBW:
    case cmHalftoneBW:
        if (!AllocatePalette(2, "cmHalftoneBW or cmBiLevelBW", palette))
            return false;
        (*palette)[0] = RGBQUAD{0, 0, 0, 0};
        (*palette)[1] = RGBQUAD{255, 255, 255, 0};
        return true;
    case cm256grayBW:
        if (!AllocatePalette(256, "cm256grayBW", palette))
            return false;
        // Entry i is grey level i, so an 8-bit pixel value serves directly as its palette index.
        for (int i = 0; i < 256; ++i)
            (*palette)[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        return true;
    // Succeeds with the palette left empty, so MakeBitmap passes a null palette pointer to Create.
    case cmTrueColor:
        return true;
    case cm256color:
        if (!AllocatePalette(256, "cm256color", palette))
            return false;
        CImagePalette::GetPalette(palette->get());
        return true;
    default:
        UILog()->Print("CreateBitmap: undefined color mode <%i>!", int(colorMode));
        return false;
    }
}
} // namespace

CBitmapHandler::CBitmapHandler()
    : m_window(nullptr), m_received{0, 0}, m_receivedHeight(0), m_receivedWidth(0), m_drawSize{0, 0},
      m_image(nullptr)
{
    // A zero biSizeImage makes AppendBitmapSource ignore bands until CreateBitmapSource has
    // supplied a header.
    memset(&m_info, 0, sizeof(m_info));
}

// m_image belongs to this object. Pictures returned by CreateBitmap and CreateImage are not stored
// here, so their caller has to delete them.
CBitmapHandler::~CBitmapHandler() { delete m_image; }

// The result is null before a picture is made and also after a failed RemakeImage, which leaves
// m_image null.
HBITMAP CBitmapHandler::GetBitmap(HDC dc) { return m_image != nullptr ? m_image->GetBitmap(dc) : nullptr; }

// Combines rotation and flip into one of four fill directions; a rotation above 3 counts as 0.
// Rotation 2 without a flip gives 1, the same as rotation 0 with a flip, and rotation 3 gives 3
// without a flip and 2 with one. GetReceivedPart depends on these numbers, so the table and its
// tests must change together.
uint32_t CBitmapHandler::FillDirection(uint32_t rotate, uint8_t horizontalFlip)
{
    static constexpr uint32_t kDirections[4][2] = {{0, 1}, {2, 3}, {1, 0}, {3, 2}};
    return kDirections[rotate <= 3 ? rotate : 0][horizontalFlip != 0 ? 1 : 0];
}

// Gives the rectangle of the drawn picture that has data, using the size last computed by
// AppendBitmapSource.
void CBitmapHandler::GetReceivedPart(POINT* origin, SIZE* size) const
{
    uint32_t rotate;
    uint8_t flip;
    CurrentTransform(&rotate, &flip);
    *size = m_received;
    *origin = POINT{0, 0};
    const uint32_t direction = FillDirection(rotate, flip);
    // Directions 3 and 1 grow from the right and bottom edges, so the origin moves by the part
    // still to come: with a draw width of 400 and 150 received, x is 250. The other directions
    // start at zero. The lower limit of 0 covers a received size larger than the draw size.
    if (direction == 3)
        origin->x = std::max<LONG>(0, m_drawSize.cx - m_received.cx);
    else if (direction == 1)
        origin->y = std::max<LONG>(0, m_drawSize.cy - m_received.cy);
}

// Both results are zero whenever this returns false, which happens without a window, when its
// rectangle can't be read, or when the margins use up a whole side.
bool CBitmapHandler::innerSize(LONG* width, LONG* height) const
{
    *width = *height = 0;
    RECT rect;
    if (m_window == nullptr || !GetWindowRect(m_window, &rect))
        return false;
    const LONG w = rect.right - rect.left - 2 * kMargin;
    const LONG h = rect.bottom - rect.top - 2 * kMargin;
    if (w <= 0 || h <= 0)
        return false;
    *width = w;
    *height = h;
    return true;
}

void CBitmapHandler::GetInscribedBitmapSize(SIZE* out) const
{
    *out = SIZE{0, 0};
    LONG w, h;
    // A window smaller than its margins holds no picture.
    if (!innerSize(&w, &h))
        return;
    const LONG width = std::max<LONG>(0, m_info.bmiHeader.biWidth);
    const LONG height = std::max<LONG>(0, m_info.bmiHeader.biHeight);
    const double rx = double(width) / w;
    const double ry = double(height) / h;
    // A zero picture side would be a divisor below, so this case leaves early with the whole inner
    // area as the size.
    if (rx == 0 || ry == 0)
    {
        UILog()->Print("CBitmapHandler::GetInscribedBitmapSize(): size is null!!!");
        *out = SIZE{w, h};
        return;
    }
    // The side with the larger picture-to-window ratio limits the fit, and the other side follows
    // in proportion. Example: an 800 x 300 picture in 400 x 300 has ratios 2 and 1, so it becomes
    // 400 wide and 300 * 400 / 800 = 150 high. The 64-bit product keeps large sides from
    // overflowing.
    if (rx >= ry)
        *out = SIZE{w, LONG(int64_t(height) * w / width)};
    else
        *out = SIZE{LONG(int64_t(width) * h / height), h};
}

CImage* CBitmapHandler::CreateBitmap(const BITMAPINFO* info, uint32_t colorMode, const SIZE* drawSize, uint32_t rotate,
                                     uint8_t horizontalFlip)
{
    return MakeBitmap(nullptr, info, colorMode, drawSize, rotate, horizontalFlip);
}

// Takes ownership of the image passed in: it is either set up again and returned, or deleted on
// failure with null returned. A null image asks for a new one. The info pointer must refer to a
// full BITMAPINFO, because the whole structure is copied. The palette lives only until this method
// returns.
CImage* CBitmapHandler::MakeBitmap(CImage* image, const BITMAPINFO* info, uint32_t colorMode, const SIZE* drawSize,
                                   uint32_t rotate, uint8_t horizontalFlip)
{
    std::unique_ptr<RGBQUAD[]> palette;
    if (!MakePalette(colorMode, &palette))
    {
        delete image;
        return nullptr;
    }
    const uint32_t direction = FillDirection(rotate, horizontalFlip);
    BITMAPINFO copy = *info;
    if (image == nullptr)
        image = new (std::nothrow) CImage;
    if (image != nullptr && !image->Create(&copy, colorMode, drawSize, palette.get(), direction))
    {
        UILog()->Print("CreateBitmap: can't create image {%d, %d} drawn at {%d, %d}", int(copy.bmiHeader.biWidth),
                       int(copy.bmiHeader.biHeight), int(drawSize->cx), int(drawSize->cy));
        delete image;
        image = nullptr;
    }
    return image;
}

CImage* CBitmapHandler::CreateImage(uint32_t rotate, uint8_t horizontalFlip)
{
    return MakeImage(nullptr, rotate, horizontalFlip);
}

void CBitmapHandler::RemakeImage(uint32_t rotate, uint8_t horizontalFlip)
{
    // The member is cleared before the call because MakeImage may delete the object; m_image then
    // holds the result or null, not a dangling pointer.
    CImage* image = m_image;
    m_image = nullptr;
    m_image = MakeImage(image, rotate, horizontalFlip);
}

// Builds a 24-bit header from the manager's image size and the model's colour mode, then leaves
// the work to MakeBitmap. Ownership of the image passes in here too, so the early exit has to
// delete it.
CImage* CBitmapHandler::MakeImage(CImage* image, uint32_t rotate, uint8_t horizontalFlip)
{
    const CScanMngr* manager = CScanMngr::instance();
    const CParametersMngr* model = CParametersMngr::instance();
    if (manager == nullptr || model == nullptr)
    {
        delete image;
        return nullptr;
    }
    SIZE size = manager->getImageSize();
    // The picture is created with the sides as shown, so they trade places when the model reports
    // that it is not upright.
    if (!model->isUpright())
        std::swap(size.cx, size.cy);
    BITMAPINFO info;
    memset(&info, 0, sizeof(info));
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = DibBytes(size.cx, size.cy, 24);
    return MakeBitmap(image, &info, model->params().colorMode, &m_drawSize, rotate, horizontalFlip);
}

void CBitmapHandler::CreateBitmapSource(const BITMAPINFO* header)
{
    const CScanMngr* manager = CScanMngr::instance();
    const SIZE raw = manager != nullptr ? manager->getImageSize() : SIZE{0, 0};
    UILog()->Print("CBitmapHandler::CreateBitmapSource(lpBitmap = %d, size = {%d, %d})",
                   int(reinterpret_cast<intptr_t>(header)), int(raw.cx), int(raw.cy));
    if (m_window == nullptr || header == nullptr)
        return;
    // Only the header: the caller's record may have no colour table behind it.
    memset(&m_info, 0, sizeof(m_info));
    m_info.bmiHeader = header->bmiHeader;
    // The size comes from the scan manager, not from the caller's header, whose sides may differ;
    // the bit count is still the caller's and decides the total byte size.
    m_info.bmiHeader.biWidth = raw.cx;
    m_info.bmiHeader.biHeight = raw.cy;
    m_info.bmiHeader.biSizeImage = DibBytes(raw.cx, raw.cy, m_info.bmiHeader.biBitCount);
    // Progress and the build record describe the previous picture, so they are cleared before the
    // new one is made.
    m_received = SIZE{0, 0};
    m_receivedWidth = m_receivedHeight = 0;
    m_build = Build{};

    uint32_t rotate;
    uint8_t flip;
    CurrentTransform(&rotate, &flip);
    GetInscribedBitmapSize(&m_drawSize);
    if (IsQuarterTurn(rotate))
        std::swap(m_drawSize.cx, m_drawSize.cy);
    RemakeImage(rotate, flip);
}

void CBitmapHandler::AppendBitmapSource(const uint8_t* rows, uint32_t offset, uint32_t size, uint32_t width)
{
    UILog()->Print("CBitmapHandler::AppendBitmapSource(lpBits = %d, dwOffset = %d, dwSize = %d, dwWidth = %u)",
                   int(reinterpret_cast<intptr_t>(rows)), int(offset), int(size), width);
    const uint64_t total = m_info.bmiHeader.biSizeImage;
    if (m_window == nullptr || total == 0 || rows == nullptr || width == 0)
        return;
    // The picture is about to change, so the old record no longer describes it. It is set again at
    // the end only when this single band was the whole image.
    m_build = Build{};
    uint32_t rotate;
    uint8_t flip;
    CurrentTransform(&rotate, &flip);

    // How far the picture has arrived, in picture pixels as shown.
    int64_t dw = m_info.bmiHeader.biWidth, dh = m_info.bmiHeader.biHeight;
    if (IsQuarterTurn(rotate))
        std::swap(dw, dh);
    // Capped at the whole picture: the offset adds up what the host reported.
    const uint64_t done =
        std::min(total, (uint64_t(offset) + size) * uint64_t(m_info.bmiHeader.biWidth) / width);
    // The share done / total is applied to the side along which rows arrive; after a quarter turn
    // that is the width. Example: an upright 1000 x 2000 picture at 24 bits has 6,000,000 bytes,
    // so an offset of 1,500,000 plus a size of 1,500,000 gives half, or 1000 rows. If the band's
    // rows have a different width from the picture's, the byte count is first scaled by the ratio
    // of the two.
    if (IsQuarterTurn(rotate))
    {
        m_receivedHeight = double(dh);
        m_receivedWidth = double(std::min<int64_t>(dw, int64_t(done * dw / total)));
    }
    else
    {
        m_receivedWidth = double(dw);
        m_receivedHeight = double(std::min<int64_t>(dh, int64_t(done * dh / total)));
    }
    LONG w, h;
    if (innerSize(&w, &h) && dw > 0 && dh > 0)
    {
        // The tighter side sets the scale. Continuing with 1000 x 2000 in a 400 x 300 area, the
        // ratios are 2.5 and about 6.7, so the scale is 300 / 2000 = 0.15 and the 1000 x 1000
        // received part is shown as 150 x 150.
        const double scale = double(dw) / w >= double(dh) / h ? double(w) / dw : double(h) / dh;
        m_received = SIZE{LONG(scale * m_receivedWidth), LONG(scale * m_receivedHeight)};
    }
    else
        m_received = SIZE{0, 0};

    // The band, whole rows only: the picture and the pipeline never read a partial row.
    CScanMngr* manager = CScanMngr::instance();
    const CParametersMngr* model = CParametersMngr::instance();
    // Three bytes per pixel without row padding; the division drops an incomplete last row. A band
    // shorter than one row gives 0 and skips the picture, yet its bytes still reach appendData
    // below.
    const uint32_t rowCount = size / (uint64_t(width) * 3);
    bool whole = false;
    if (model != nullptr && rowCount != 0)
    {
        // The module's own picture has no device profile, as when it is rebuilt.
        uint32_t stages = kStagesAsShown;
        if (manager != nullptr && manager->builtInPicture())
            stages &= ~uint32_t(psColorManagement);
        CImageProcessor processor(&model->params(), manager != nullptr ? manager->getResolution() : 1);
        const Pixels band(processor.processData(rows, width, rowCount, stages));
        // A quarter turn makes the band's rows into columns: 16 rows of 1000 pixels become rows of
        // 16 pixels, so AddData needs the row count as its width.
        const uint32_t rowWidth = IsQuarterTurn(rotate) ? rowCount : width;
        const SIZE raw = manager != nullptr ? manager->getImageSize() : SIZE{0, 0};
        if (band && m_image != nullptr && rowWidth != 0)
            whole = m_image->AddData(rowWidth, band.get(), PictureBytes(width, rowCount)) && offset == 0 &&
                    raw.cx == LONG(width) && raw.cy == LONG(rowCount);
    }
    // This comes before the build record is taken, so that the recorded change count includes
    // whatever storing this band did to the raw images.
    if (manager != nullptr)
        manager->appendData(rows, size, width);
    // One band that was the whole raw image (the module's own picture) went through the
    // pipeline and into the picture as a rebuild would: the settings' notifications that
    // follow at once need not run the whole pipeline again for the same picture.
    if (whole)
        m_build = currentBuild();
}

// Captures the inputs that determine the picture: settings, the raw store's change count, draw
// size and whether the picture is the built-in one. Without a manager or a model the record stays
// invalid and matches nothing.
CBitmapHandler::Build CBitmapHandler::currentBuild() const
{
    Build now;
    const CScanMngr* manager = CScanMngr::instance();
    const CParametersMngr* model = CParametersMngr::instance();
    if (manager != nullptr && model != nullptr)
    {
        now.valid = true;
        now.settings = model->params();
        now.storeChanges = manager->rawImages().changes();
        now.drawSize = m_drawSize;
        now.builtInPicture = manager->builtInPicture();
    }
    return now;
}

// Two invalid records do not count as equal. The settings are compared byte by byte, so a
// difference in padding alone would at worst cause an unneeded rebuild.
bool CBitmapHandler::SameBuild(const Build& a, const Build& b)
{
    return a.valid && b.valid && a.storeChanges == b.storeChanges && a.drawSize.cx == b.drawSize.cx &&
           a.drawSize.cy == b.drawSize.cy && a.builtInPicture == b.builtInPicture &&
           memcmp(&a.settings, &b.settings, sizeof(ScanSettings)) == 0;
}

void CBitmapHandler::UpdateAdaptiveBitmap()
{
    CScanMngr* manager = CScanMngr::instance();
    if (manager == nullptr)
        return;
    // A settings notification that changed nothing (the settings set again as they were)
    // would otherwise run the whole pipeline over the whole picture for the same result.
    const Build now = currentBuild();
    if (m_image != nullptr && SameBuild(m_build, now))
    {
        UILog()->Print("CBitmapHandler::UpdateAdaptiveBitmap: the picture is up to date");
        return;
    }
    // Cleared before the work starts, so that after an early exit the next call tries again
    // instead of taking the picture as current.
    m_build = Build{};
    SIZE size{0, 0};
    const Pixels pixels(manager->getImage(kStagesAsShown, &size));
    // On failure the previous m_image is left in place and stays available through GetBitmap.
    if (!pixels)
    {
        UILog()->Print("CBitmapHandler::UpdateAdaptiveBitmap: can't update adaptive because raw data processing is "
                       "failed!");
        return;
    }
    uint32_t rotate;
    uint8_t flip;
    CurrentTransform(&rotate, &flip);
    RemakeImage(rotate, flip);
    // The size from getImage is used as the one before turning, so after a quarter turn a row is
    // size.cy pixels long. The byte count is the same either way.
    if (m_image != nullptr)
        m_image->AddData(uint32_t(IsQuarterTurn(rotate) ? size.cy : size.cx), pixels.get(),
                         PictureBytes(uint64_t(size.cx), uint64_t(size.cy)));
    if (m_image != nullptr)
        m_build = now;
    UILog()->Print("CBitmapHandler::UpdateAdaptiveBitmap: sucessful");
}

// Loads a bitmap file, converts it to unpadded red-first rows as wide as the raw image, and passes
// them on as a single band. The scan manager must already know the image size, because the file is
// cropped or padded to it rather than scaled.
void CBitmapHandler::CreateBitmapSource(const char* path)
{
    const CScanMngr* manager = CScanMngr::instance();
    const SIZE raw = manager != nullptr ? manager->getImageSize() : SIZE{0, 0};
    UILog()->Print("CBitmapHandler::CreateBitmapSource(szBitmapPath = %s, size = {%d, %d})",
                   path != nullptr ? path : "", int(raw.cx), int(raw.cy));
    if (m_window == nullptr || path == nullptr || raw.cx <= 0 || raw.cy <= 0)
        return;

    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
    if (bitmap == nullptr)
    {
        UILog()->PrintRaw("HBITMAP hBmp: not loaded because, error %u\n", unsigned(GetLastError()));
        return;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    // Room for a colour table behind the header, whatever the file's format makes
    // GetDIBits write there.
    union
    {
        BITMAPINFO info;
        uint8_t room[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)];
    } header;
    memset(&header, 0, sizeof(header));
    BITMAPINFO& picture = header.info;
    picture.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    Pixels source;
    uint32_t sourceStride = 0;
    LONG pictureWidth = 0, pictureHeight = 0;
    // With no buffer and a zero bit count, GetDIBits only fills in the header, which supplies the
    // file's dimensions for the allocation.
    if (dc != nullptr && GetDIBits(dc, bitmap, 0, 0, nullptr, &picture, DIB_RGB_COLORS) != 0)
    {
        pictureWidth = picture.bmiHeader.biWidth;
        pictureHeight = std::abs(picture.bmiHeader.biHeight);
        // The file's sizes are untrusted: the same limits as every picture.
        const uint32_t bytes = PictureBytes(pictureWidth > 0 ? uint64_t(pictureWidth) : 0, uint64_t(pictureHeight))
                                   ? DibBytes(pictureWidth, pictureHeight, 24)
                                   : 0;
        // The length of a source row including its padding to 4 bytes; the destination rows have
        // no such padding, so the two strides can differ.
        sourceStride = bytes != 0 ? bytes / uint32_t(pictureHeight) : 0;
        if (bytes != 0)
            source.reset(AllocatePicture(bytes));
        if (!source)
            UILog()->PrintRaw("CBitmapHandler::CreateBitmapSource(): can not allocate memory for source image\n");
        else
        {
            // The second call asks for 24-bit uncompressed pixels whatever the file's own format,
            // so the copy loop has only one layout to handle.
            picture.bmiHeader.biBitCount = 24;
            picture.bmiHeader.biCompression = BI_RGB;
            picture.bmiHeader.biHeight = -pictureHeight; // top-down rows
            picture.bmiHeader.biSizeImage = bytes;
            picture.bmiHeader.biClrUsed = 0;
            if (GetDIBits(dc, bitmap, 0, UINT(pictureHeight), source.get(), &picture, DIB_RGB_COLORS) == 0)
            {
                UILog()->PrintRaw("CBitmapHandler::CreateBitmapSource(): can not get DIBits, error %u\n",
                                  unsigned(GetLastError()));
                source.reset();
            }
        }
    }
    else
        UILog()->PrintRaw("CBitmapHandler::CreateBitmapSource(): can not get DIBits, error %u\n",
                          unsigned(GetLastError()));

    if (source)
    {
        // Has to precede AppendBitmapSource, which needs the header's total size and the prepared
        // image. The header now says 24 bits, so that total is computed for three bytes per pixel.
        CreateBitmapSource(&picture);
        const uint32_t rawBytes = PictureBytes(uint64_t(raw.cx), uint64_t(raw.cy));
        Pixels dest(AllocatePicture(rawBytes));
        if (!dest)
            UILog()->PrintRaw("CBitmapHandler::CreateBitmapSource(): can not allocate memory for dest image\n");
        else
        {
            bool rightAligned = false;
            if (CDSCallbackHandler::hasInstance())
                CDSCallbackHandler::IsRightAligned(&rightAligned);
            const uint32_t columns = uint32_t(std::min<LONG>(pictureWidth, raw.cx));
            const uint32_t rows = uint32_t(std::min<LONG>(pictureHeight, raw.cy));
            const uint32_t rawStride = uint32_t(raw.cx) * 3;
            // Bytes of white that complete a narrower picture's row. Example: 8 columns in a raw
            // width of 10 give 30 - 24 = 6 bytes, placed after the pixels, or before them on a
            // right-aligned device. A picture 12 wide gives no padding, and right alignment skips
            // its first 2 pixels.
            const uint32_t pad = rawStride - columns * 3;
            // A wider picture on a right-aligned device keeps its right part.
            const uint32_t skipped = rightAligned && pictureWidth > raw.cx ? uint32_t(pictureWidth - raw.cx) : 0;
            for (uint32_t y = 0; y < rows; ++y)
            {
                const uint8_t* in = source.get() + size_t(y) * sourceStride + size_t(skipped) * 3;
                uint8_t* out = dest.get() + size_t(y) * rawStride;
                uint8_t* pixelsOut = rightAligned ? out + pad : out;
                memset(rightAligned ? out : out + columns * 3, kWhite, pad);
                for (uint32_t x = 0; x < columns; ++x)
                {
                    // DIB pixels are blue-green-red; the pipeline's are red first.
                    pixelsOut[x * 3] = in[x * 3 + 2];
                    pixelsOut[x * 3 + 1] = in[x * 3 + 1];
                    pixelsOut[x * 3 + 2] = in[x * 3];
                }
            }
            // Only the copied rows are passed, so a shorter file leaves the picture partly
            // received and the unfilled rest of the buffer is not read. When the rows equal the
            // raw height, the band counts as the whole image and the build record is set.
            AppendBitmapSource(dest.get(), 0, rows * rawStride, uint32_t(raw.cx));
        }
    }
    if (dc != nullptr)
        DeleteDC(dc);
    // The bitmap was loaded here and is released on both the successful and failed paths; the
    // pixels in use are copies.
    DeleteObject(bitmap);
}
