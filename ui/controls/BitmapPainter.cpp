#include "BitmapPainter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "SkinCache.h"

namespace
{
constexpr DWORD kNoMirrorBitmap = 0x80000000; // NOMIRRORBITMAP

template <typename Function> Function GdiFunction(const char* name)
{
    HMODULE gdi = ::GetModuleHandleA("GDI32.DLL");
    if (gdi == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(gdi, name)));
}

// A memory DC with a bitmap selected for the life of the object; the bitmap goes back
// out before the DC is deleted.
class SelectedDC
{
public:
    SelectedDC(HDC compatibleWith, HBITMAP bitmap)
    {
        if (m_dc.CreateCompatibleDC(compatibleWith) != nullptr && bitmap != nullptr)
            m_previous = m_dc.SelectBitmap(bitmap);
    }
    SelectedDC(const SelectedDC&) = delete;
    SelectedDC& operator=(const SelectedDC&) = delete;
    ~SelectedDC()
    {
        if (m_previous != nullptr)
            m_dc.SelectBitmap(m_previous);
    }

    bool IsReady() const { return !m_dc.IsNull() && m_previous != nullptr; }
    operator HDC() const { return m_dc; }

private:
    CDC m_dc;
    HBITMAP m_previous = nullptr;
};

// Text and background colour of a DC for one monochrome copy, put back afterwards.
class MonoColours
{
public:
    MonoColours(HDC dc, COLORREF text, COLORREF background)
        : m_dc(dc), m_text(::SetTextColor(dc, text)), m_background(::SetBkColor(dc, background))
    {
    }
    MonoColours(const MonoColours&) = delete;
    MonoColours& operator=(const MonoColours&) = delete;
    ~MonoColours()
    {
        ::SetTextColor(m_dc, m_text);
        ::SetBkColor(m_dc, m_background);
    }

private:
    HDC m_dc;
    COLORREF m_text;
    COLORREF m_background;
};

// A source DC switched to left to right; remembers the layout it had.
class LeftToRightSource : public SelectedDC
{
public:
    LeftToRightSource(HDC compatibleWith, HBITMAP bitmap)
        : SelectedDC(compatibleWith, bitmap), m_previousLayout(IsReady() ? SetDCLayout(*this, 0) : kNoDCLayout)
    {
    }
    DWORD PreviousLayout() const { return m_previousLayout; }

private:
    DWORD m_previousLayout;
};

CSize BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof info, &info) != sizeof info)
        return CSize();
    return CSize(info.bmWidth, std::abs(info.bmHeight));
}

// The raster operation for a copy out of `source` into `destination`: a picture is never
// mirrored, whether the memory DC was right to left before we reset it or the destination is.
DWORD UnmirroredRop(DWORD rop, DWORD previousSourceLayout, HDC destination)
{
    DWORD destinationLayout = GetDCLayout(destination);
    bool rtl = (previousSourceLayout != kNoDCLayout && (previousSourceLayout & LAYOUT_RTL)) ||
               (destinationLayout != kNoDCLayout && (destinationLayout & LAYOUT_RTL));
    return rtl ? rop | kNoMirrorBitmap : rop;
}
} // namespace

DWORD GetDCLayout(HDC dc)
{
    using GetLayoutFunction = DWORD(WINAPI*)(HDC);
    auto getLayout = GdiFunction<GetLayoutFunction>("GetLayout");
    return getLayout != nullptr ? getLayout(dc) : kNoDCLayout;
}

DWORD SetDCLayout(HDC dc, DWORD layout)
{
    using SetLayoutFunction = DWORD(WINAPI*)(HDC, DWORD);
    auto setLayout = GdiFunction<SetLayoutFunction>("SetLayout");
    return setLayout != nullptr ? setLayout(dc, layout) : kNoDCLayout;
}

BOOL RectInUpdateRegion(HRGN region, int x, int y, int w, int h, const POINT* offset, int mirrorWidth)
{
    if (region == reinterpret_cast<HRGN>(1))
        return TRUE;
    if (mirrorWidth != 0)
        x = mirrorWidth - x - w;
    RECT rect = {x, y, x + w, y + h};
    if (offset != nullptr)
        ::OffsetRect(&rect, offset->x, offset->y);
    return ::RectInRegion(region, &rect) ? TRUE : FALSE;
}

BOOL RectTouchesClip(const RECT* clip, int x, int y, int w, int h)
{
    if (clip == nullptr)
        return TRUE;
    RECT rect = {x, y, x + w, y + h};
    RECT overlap;
    return ::IntersectRect(&overlap, clip, &rect);
}

HBITMAP CopyBitmapFrame(HDC dc, HBITMAP bitmap, int frameIndex, int frameCount)
{
    CSize size = BitmapSize(bitmap);
    if (frameCount <= 0 || frameIndex < 0 || frameIndex >= frameCount)
        return nullptr;
    int frameWidth = size.cx / frameCount;
    if (frameWidth <= 0 || size.cy <= 0)
        return nullptr;
    CBitmap frame;
    if (frame.CreateCompatibleBitmap(dc, frameWidth, size.cy) == nullptr)
        return nullptr;
    {
        LeftToRightSource source(dc, bitmap);
        SelectedDC target(dc, frame);
        if (!source.IsReady() || !target.IsReady())
            return nullptr;
        ::BitBlt(target, 0, 0, frameWidth, size.cy, source, frameIndex * frameWidth, 0, SRCCOPY);
    }
    return frame.Detach();
}

void CBitmapPainter::DrawTiled(const RECT& target, int border, const RECT* clip, int frameIndex, int frameCount)
{
    const CSize size = BitmapSize(m_bitmap);
    if (frameCount <= 0 || frameIndex < 0 || frameIndex >= frameCount || target.right <= target.left ||
        target.bottom <= target.top)
        return;
    const int frameWidth = size.cx / frameCount;
    const int height = size.cy;
    if (frameWidth <= 0 || height <= 0)
        return;
    if (clip != nullptr && !RectTouchesClip(clip, target.left, target.top, target.right - target.left,
                                            target.bottom - target.top))
        return;
    // A border the frame cannot hold would leave no middle to repeat: take the largest
    // that leaves at least one column and one row.
    const int b = std::clamp(border, 0, std::min((frameWidth - 1) / 2, (height - 1) / 2));
    const int sx = frameWidth * frameIndex;
    const int rx = target.right - b;
    const int by = target.bottom - b;
    const int midW = frameWidth - 2 * b;
    const int midH = height - 2 * b;

    SelectedDC source(m_dc, m_bitmap);
    if (!source.IsReady())
        return;

    // Every piece is cut to the target, so a target narrower or shorter than two borders
    // gets overlapping corners and side pieces inside itself and nothing around it.
    auto copy = [&](int x, int y, int w, int h, int fromX, int fromY) {
        RECT piece = {x, y, x + w, y + h};
        RECT inside;
        if (w <= 0 || h <= 0 || !::IntersectRect(&inside, &piece, &target))
            return;
        if (!RectTouchesClip(clip, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top))
            return;
        ::BitBlt(m_dc, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top, source,
                 fromX + (inside.left - x), fromY + (inside.top - y), SRCCOPY);
    };
    // The visible span of x, so that a small clip does not walk a wide target.
    const int firstX = target.left + b;
    int startX = firstX;
    int endX = rx;
    if (clip != nullptr)
    {
        if (clip->left > firstX)
            startX = firstX + (clip->left - firstX) / midW * midW;
        endX = std::min(endX, static_cast<int>(clip->right));
    }
    auto tiledRow = [&](int y, int h, int fromY) {
        for (int x = startX; x < endX; x += midW)
            copy(x, y, std::min(midW, rx - x), h, sx + b, fromY);
    };
    auto band = [&](int y, int h, int fromY) {
        if (b != 0)
            copy(target.left, y, b, h, sx, fromY);
        tiledRow(y, h, fromY);
        if (b != 0)
            copy(rx, y, b, h, sx + frameWidth - b, fromY);
    };

    if (b != 0)
        band(target.top, b, 0);
    const int middleTop = target.top + b;
    const int h1 = std::min(midH, by - middleTop);
    if (h1 > 0)
        band(middleTop, h1, b);
    if (h1 == midH)
    {
        // Below the picture's own middle, its last rows above the bottom border repeat.
        const int step = std::min(b != 0 ? b : 5, midH);
        int y = middleTop + midH;
        if (clip != nullptr && clip->top > y)
            y += (clip->top - y) / step * step;
        const int endY = clip != nullptr ? std::min(by, static_cast<int>(clip->bottom)) : by;
        for (; y < endY; y += step)
        {
            const int h = std::min(step, by - y);
            band(y, h, height - b - h);
        }
    }
    if (b != 0)
        band(by, b, height - b);
}

namespace
{
// The two pictures a keyed copy is made of, each in a memory DC of its own: the mask, 1
// where the source has its key colour, and the source with its key pixels black.
class KeyedPicture
{
public:
    // From the piece of `bitmap` at (sourceX, sourceY), keyed on its top-left pixel.
    bool Make(HDC compatibleWith, HBITMAP bitmap, int sourceX, int sourceY, int width, int height)
    {
        LeftToRightSource source(compatibleWith, bitmap);
        if (!source.IsReady())
            return false;
        m_sourceLayout = source.PreviousLayout();
        const COLORREF key = ::GetPixel(source, sourceX, sourceY);
        if (m_mask.CreateBitmap(width, height, 1, 1, nullptr) == nullptr || !Select(m_maskDC, compatibleWith, m_mask))
            return false;
        {
            MonoColours keyIsWhite(source, RGB(0, 0, 0), key);
            ::BitBlt(*m_maskDC, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
        }
        // The source stays as it was, so the same loaded bitmap paints the same at every call.
        if (m_picture.CreateCompatibleBitmap(compatibleWith, width, height) == nullptr ||
            !Select(m_pictureDC, compatibleWith, m_picture))
            return false;
        ::BitBlt(*m_pictureDC, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
        MonoColours maskToColour(*m_pictureDC, RGB(0, 0, 0), RGB(255, 255, 255));
        ::BitBlt(*m_pictureDC, 0, 0, width, height, *m_maskDC, 0, 0, 0x00220326); // DSna: keep where the mask is 0
        return true;
    }

    void DrawTo(HDC dc, int x, int y, int width, int height) const
    {
        MonoColours maskToColour(dc, RGB(0, 0, 0), RGB(255, 255, 255));
        ::BitBlt(dc, x, y, width, height, *m_maskDC, 0, 0, UnmirroredRop(SRCAND, m_sourceLayout, dc));
        ::BitBlt(dc, x, y, width, height, *m_pictureDC, 0, 0, UnmirroredRop(SRCPAINT, m_sourceLayout, dc));
    }

private:
    // A memory DC holding `bitmap`, left to right.
    static bool Select(std::optional<SelectedDC>& dc, HDC compatibleWith, HBITMAP bitmap)
    {
        dc.emplace(compatibleWith, bitmap);
        if (!dc->IsReady())
            return false;
        SetDCLayout(*dc, 0);
        return true;
    }

    // The bitmaps outlive the DCs they are selected into.
    CBitmap m_mask;
    CBitmap m_picture;
    std::optional<SelectedDC> m_maskDC;
    std::optional<SelectedDC> m_pictureDC;
    DWORD m_sourceLayout = kNoDCLayout;
};

// The keyed pictures of the pieces of the shared skin bitmaps, made at their first paint and
// kept until the module unloads: the skins never change, and making one takes three memory
// DCs, two bitmaps and four copies, at every paint of a caption button, icon or tool button.
// They are made in the display's format, whatever DC asks first. Only the user-interface
// thread paints, so nothing is locked.
const KeyedPicture* SharedKeyedPicture(HBITMAP bitmap, int sourceX, int sourceY, int width, int height)
{
    struct Entry
    {
        HBITMAP bitmap;
        RECT piece;
        std::unique_ptr<KeyedPicture> picture;
    };
    static std::vector<Entry> entries;
    const RECT piece = {sourceX, sourceY, sourceX + width, sourceY + height};
    for (const Entry& entry : entries)
        if (entry.bitmap == bitmap && ::EqualRect(&entry.piece, &piece))
            return entry.picture.get();
    auto picture = std::make_unique<KeyedPicture>();
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr)
        return nullptr;
    const bool made = picture->Make(screen, bitmap, sourceX, sourceY, width, height);
    ::ReleaseDC(nullptr, screen);
    if (!made)
        return nullptr;
    entries.push_back(Entry{bitmap, piece, std::move(picture)});
    return entries.back().picture.get();
}
} // namespace

void CBitmapPainter::DrawTransparent(int x, int y, int width, int height, int sourceX, int sourceY)
{
    if (width <= 0 || height <= 0)
        return;
    if (IsSharedSkinBitmap(m_bitmap))
    {
        try
        {
            if (const KeyedPicture* shared = SharedKeyedPicture(m_bitmap, sourceX, sourceY, width, height))
            {
                shared->DrawTo(m_dc, x, y, width, height);
                return;
            }
        }
        catch (const std::bad_alloc&)
        {
            // Made for this paint alone below.
        }
    }
    KeyedPicture picture;
    if (picture.Make(m_dc, m_bitmap, sourceX, sourceY, width, height))
        picture.DrawTo(m_dc, x, y, width, height);
}

void CBitmapPainter::Draw(int x, int y, int width, int height, int sourceX, int sourceY)
{
    if (width <= 0 || height <= 0)
        return;
    LeftToRightSource source(m_dc, m_bitmap);
    if (source.IsReady())
        ::BitBlt(m_dc, x, y, width, height, source, sourceX, sourceY,
                 UnmirroredRop(SRCCOPY, source.PreviousLayout(), m_dc));
}
