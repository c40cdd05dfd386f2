#pragma once
// A sheet of captured pictures with a label under each, saved as one PNG file into the
// build tree's pictures folder. Windows are captured from their window DC after
// UpdateWindow, which under Wine gives their exact pixels even when covered; each control
// is captured on its own.

#include "../common/PngFile.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

inline std::string PictureDir()
{
    return LUMBRA_PICTURE_DIR;
}

class PictureSheet {
public:
    // Pictures are laid out left to right in rows up to `width` pixels wide.
    explicit PictureSheet(int width = 960) : m_width(width) {}

    // The window's pixels as they are now, frame included.
    void Add(HWND window, const std::string& label)
    {
        ::UpdateWindow(window);
        RECT rect;
        ::GetWindowRect(window, &rect);
        HDC source = ::GetWindowDC(window);
        // A mirrored window's DC would mirror the copy back: read the device pixels.
        const DWORD layout = ::SetLayout(source, 0);
        AddFromDC(source, rect.right - rect.left, rect.bottom - rect.top, label);
        if (layout != GDI_ERROR)
            ::SetLayout(source, layout);
        ::ReleaseDC(window, source);
    }
    // The top-left width x height pixels of a device context.
    void AddFromDC(HDC source, int width, int height, const std::string& label)
    {
        Item item{label, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
        Dib dib(width, height);
        ::BitBlt(dib.dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
        ::GdiFlush();
        item.pixels.assign(dib.bits, dib.bits + item.pixels.size());
        m_items.push_back(std::move(item));
    }
    // The next picture starts a new row.
    void NewRow() { m_items.push_back(Item{}); }

    // Writes PictureDir()/name.png; false when it cannot be written.
    bool Save(const std::string& name) const
    {
        constexpr int gap = 8, labelHeight = 16;
        struct Place {
            int x, y;
        };
        std::vector<Place> places;
        int x = gap, y = gap, rowHeight = 0;
        for (const Item& item : m_items) {
            if (item.width == 0 || x + item.width + gap > m_width) {
                x = gap;
                y += rowHeight + labelHeight + gap;
                rowHeight = 0;
            }
            places.push_back({x, y});
            if (item.width == 0)
                continue;
            x += std::max(item.width, LabelWidth(item.label)) + gap;
            rowHeight = std::max(rowHeight, item.height);
        }
        const int height = y + rowHeight + labelHeight + gap;
        Dib sheet(m_width, height);
        RECT all = {0, 0, m_width, height};
        ::FillRect(sheet.dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HGDIOBJ font = ::SelectObject(sheet.dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(sheet.dc, TRANSPARENT);
        ::SetTextColor(sheet.dc, RGB(60, 60, 60));
        for (size_t i = 0; i < m_items.size(); ++i) {
            const Item& item = m_items[i];
            if (item.width == 0)
                continue;
            ::GdiFlush();
            for (int row = 0; row < item.height; ++row)
                std::copy(item.pixels.begin() + row * item.width, item.pixels.begin() + (row + 1) * item.width,
                          sheet.bits + (places[i].y + row) * m_width + places[i].x);
            RECT label = {places[i].x, places[i].y + item.height + 1, m_width, places[i].y + item.height + labelHeight};
            ::DrawTextA(sheet.dc, item.label.c_str(), -1, &label, DT_NOPREFIX | DT_SINGLELINE);
        }
        ::SelectObject(sheet.dc, font);
        ::GdiFlush();
        const uint32_t* bits = sheet.bits;
        const int w = m_width;
        return pngfile::WritePng(PictureDir() + "/" + name + ".png", m_width, height, [bits, w](int px, int py, uint8_t rgb[3]) {
            uint32_t v = bits[py * w + px];
            rgb[0] = static_cast<uint8_t>(v >> 16);
            rgb[1] = static_cast<uint8_t>(v >> 8);
            rgb[2] = static_cast<uint8_t>(v);
        });
    }

private:
    struct Item {
        std::string label;
        int width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    // A 32-bit top-down DIB section in its own memory DC.
    struct Dib {
        Dib(int width, int height)
        {
            BITMAPINFO info = {};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* pixels = nullptr;
            bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
            bits = static_cast<uint32_t*>(pixels);
            dc = ::CreateCompatibleDC(nullptr);
            previous = ::SelectObject(dc, bitmap);
        }
        Dib(const Dib&) = delete;
        Dib& operator=(const Dib&) = delete;
        ~Dib()
        {
            ::SelectObject(dc, previous);
            ::DeleteDC(dc);
            ::DeleteObject(bitmap);
        }
        HBITMAP bitmap = nullptr;
        uint32_t* bits = nullptr;
        HDC dc = nullptr;
        HGDIOBJ previous = nullptr;
    };
    static int LabelWidth(const std::string& label)
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ font = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &size);
        ::SelectObject(dc, font);
        ::DeleteDC(dc);
        return size.cx;
    }

    int m_width;
    std::vector<Item> m_items;
};

} // namespace pictures
