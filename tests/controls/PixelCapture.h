#pragma once
// The pixels of a window as the screen shows them, read with BitBlt from its
// window DC after it has painted (exact under Wine, even when covered).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ctltest {

class Pixels {
public:
    int width = 0;
    int height = 0;
    std::vector<uint32_t> bgra; // top-down rows

    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return CLR_INVALID;
        const uint32_t p = bgra[static_cast<size_t>(y) * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // How many pixels of the rectangle (clipped to the picture) satisfy `test`.
    int Count(const RECT& rect, const std::function<bool(COLORREF)>& test) const
    {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF c = At(x, y);
                if (c != CLR_INVALID && test(c))
                    ++n;
            }
        return n;
    }
    int Count(const RECT& rect, COLORREF colour) const
    {
        return Count(rect, [colour](COLORREF c) { return c == colour; });
    }
    // The smallest rectangle holding every pixel that satisfies `test`; empty when none does.
    RECT Bounds(const std::function<bool(COLORREF)>& test) const
    {
        RECT box = {width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (test(At(x, y))) {
                    box.left = x < box.left ? x : box.left;
                    box.top = y < box.top ? y : box.top;
                    box.right = x + 1 > box.right ? x + 1 : box.right;
                    box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
                }
        if (box.right <= box.left)
            return RECT{0, 0, 0, 0};
        return box;
    }
};

// The client area of hWnd (client coordinates = picture coordinates).
inline Pixels CaptureClient(HWND hWnd)
{
    ::UpdateWindow(hWnd);
    Pixels pixels;
    RECT client = {};
    ::GetClientRect(hWnd, &client);
    pixels.width = client.right;
    pixels.height = client.bottom;
    if (pixels.width <= 0 || pixels.height <= 0)
        return pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(hWnd);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(screen);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    pixels.bgra.assign(source, source + static_cast<size_t>(pixels.width) * pixels.height);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    ::ReleaseDC(hWnd, screen);
    return pixels;
}

// Pixel (x, y) of skin bitmap `id` of this executable's resources.
inline COLORREF SkinPixel(UINT id, int x, int y)
{
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    if (!bitmap)
        return CLR_INVALID;
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    const COLORREF colour = ::GetPixel(memory, x, y);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    return colour;
}

inline SIZE SkinSize(UINT id)
{
    SIZE size = {};
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
    BITMAP info = {};
    if (bitmap && ::GetObjectA(bitmap, sizeof info, &info) == sizeof info)
        size = {info.bmWidth, info.bmHeight};
    if (bitmap)
        ::DeleteObject(bitmap);
    return size;
}

} // namespace ctltest
