#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Writes a 24-bit bottom-up BMP file whose pixel (x, y), counted from the top row, is what
// `pixel` gives as red, green, blue. False when the file cannot be written.
inline bool WriteBmp24(const std::string& path, int width, int height,
                       const std::function<void(int x, int y, uint8_t rgb[3])>& pixel)
{
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + stride * height;
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    fwrite(&file, sizeof(file), 1, f);
    fwrite(&info, sizeof(info), 1, f);
    std::vector<uint8_t> row(stride, 0);
    for (int y = height - 1; y >= 0; --y)
    {
        for (int x = 0; x < width; ++x)
        {
            uint8_t rgb[3] = {};
            pixel(x, y, rgb);
            row[x * 3] = rgb[2]; // the file holds blue first
            row[x * 3 + 1] = rgb[1];
            row[x * 3 + 2] = rgb[0];
        }
        fwrite(row.data(), stride, 1, f);
    }
    return fclose(f) == 0;
}
