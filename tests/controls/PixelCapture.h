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

// `width` x `height` pixels of `source` from its origin.
inline Pixels CopyPixels(HDC source, int width, int height)
{
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    if (width <= 0 || height <= 0)
        return pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = ::CreateCompatibleDC(source);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* copied = static_cast<const uint32_t*>(bits);
    pixels.bgra.assign(copied, copied + static_cast<size_t>(width) * height);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    return pixels;
}

// The client area of hWnd (client coordinates = picture coordinates).
inline Pixels CaptureClient(HWND hWnd)
{
    ::UpdateWindow(hWnd);
    RECT client = {};
    ::GetClientRect(hWnd, &client);
    HDC screen = ::GetDC(hWnd);
    Pixels pixels = CopyPixels(screen, client.right, client.bottom);
    ::ReleaseDC(hWnd, screen);
    return pixels;
}

// The whole window as the screen shows it, left to right: a mirrored window's DC would
// hand its pixels over mirrored.
inline Pixels CaptureScreen(HWND hWnd)
{
    ::UpdateWindow(hWnd);
    RECT rect = {};
    ::GetWindowRect(hWnd, &rect);
    HDC window = ::GetWindowDC(hWnd);
    ::SetLayout(window, 0);
    Pixels pixels = CopyPixels(window, rect.right - rect.left, rect.bottom - rect.top);
    ::ReleaseDC(hWnd, window);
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
