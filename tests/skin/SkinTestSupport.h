#pragma once
// Memory canvases whose pixels a test reads directly, and synthetic bitmaps whose every
// pixel says where it came from.

#include "wtl.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace skintest {

// A 32-bit top-down DIB section selected into its own memory DC.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(1, 2, 3)) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = ::CreateCompatibleDC(nullptr);
        m_previous = ::SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas()
    {
        ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
        ::DeleteObject(m_bitmap);
    }

    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Device pixel (x, y) as COLORREF, whatever the DC's layout.
    COLORREF At(int x, int y) const
    {
        ::GdiFlush();
        uint32_t v = m_bits[y * m_width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    void Fill(COLORREF colour)
    {
        ::GdiFlush();
        uint32_t v = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
        for (int i = 0; i < m_width * m_height; ++i)
            m_bits[i] = v;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// A screen-compatible bitmap whose pixel (x, y) is colour(x, y).
inline HBITMAP MakeBitmap(int width, int height, const std::function<COLORREF(int x, int y)>& colour)
{
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ::SetPixel(dc, x, y, colour(x, y));
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

// Every pixel of a bitmap, row by row, read through a fresh memory DC.
inline std::vector<COLORREF> Pixels(HBITMAP bitmap)
{
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    std::vector<COLORREF> pixels;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    return pixels;
}

// Pixel (x, y) of frame `frame` of a `count`-frame skin bitmap of the module's resources.
inline COLORREF SkinAt(UINT id, int frame, int count, int x, int y)
{
    CBitmap bitmap;
    bitmap.LoadBitmap(id, wtl::GetResourceInstance());
    const int frameWidth = bitmap.GetSize().cx / count;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    const COLORREF colour = ::GetPixel(dc, frame * frameWidth + x, y);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    return colour;
}

// A pixel that names its own place: red x, green y (both below 256), blue a tag.
inline COLORREF Where(int x, int y, int tag = 0) { return RGB(x, y, tag); }

} // namespace skintest
