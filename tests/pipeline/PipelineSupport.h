/*
 * Calls the image library directly and returns its output as plain bytes, for tests to compare
 * with the pipeline's. Each Lib helper takes a 24-bit picture with its width and height and fills
 * a new buffer of the input's size; LibTone counts w * 3 bytes to a row, without padding.
 */
#pragma once

// What the image library makes of a picture when called directly, to hold the
// pipeline's results against.

#include <cstdint>
#include <vector>

#include "VIREO2.h"

using Bytes = std::vector<uint8_t>;

inline Bytes LibTransform(uint32_t (*op)(uint32_t, uint32_t, uint32_t, const uint8_t*, uint8_t*), const Bytes& in,
                          uint32_t w, uint32_t h)
{
    Bytes out(in.size());
    op(w, h, 24, in.data(), out.data());
    return out;
}

inline Bytes LibFilter(int32_t kernel, const Bytes& in, uint32_t w, uint32_t h)
{
    Bytes out(in.size());
    CImageFilter f;
    f.Create(kernel, 1);
    // The first call returns how many bytes it wrote; the closing call has no input and puts the
    // held-back rest right behind them.
    const uint32_t n = f.Apply(w, h, 24, in.data(), fsFirst, out.data());
    f.Apply(w, h, 24, nullptr, fsLast, out.data() + n);
    return out;
}

inline Bytes LibDescreen(uint32_t dpi, const Bytes& in, uint32_t w, uint32_t h)
{
    Bytes out(in.size());
    CImageDescreen d;
    d.Create(dpi, 1);
    // Descreening delivers nothing on the first pass, hence the null output.
    d.Apply(w, h, 24, in.data(), fsFirst, nullptr);
    d.Apply(w, h, 24, in.data(), fsLast, out.data());
    return out;
}

inline Bytes LibBackground(int32_t level, const Bytes& in, uint32_t w, uint32_t h)
{
    Bytes out(in.size());
    CImageBkgRemoval r;
    r.Create(level, DEFAULT_MIDTONE_VALUE, 1);
    r.Apply(w, h, 24, in.data(), out.data());
    return out;
}

inline Bytes LibTone(const tagECFILTERINFO& info, const Bytes& in, uint32_t w, uint32_t h)
{
    Bytes out(in.size());
    const tagECIMAGEINFO image{3, w, h, w * 3};
    CExpcorrFilter t;
    t.Create(&info, &image, 0, 0);
    t.Apply(h, in.data(), 0, out.data());
    return out;
}

// Neutral tone settings, as the default record gives them.
inline tagECFILTERINFO NeutralTone()
{
    tagECFILTERINFO f{};
    for (double& g : f.gamma)
        g = 1.0;
    return f;
}
