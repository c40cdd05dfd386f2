/*
 * Builds tone tables from fuzzed channel settings, applies them to rows with up to 7 padding
 * bytes, and analyses the exposure from the buffer's byte counts.
 */
#include "FuzzInput.h"
#include "vireo_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    vireo::ToneChannel channels[4];
    // Braces evaluate left to right, so the fields use up the input in a fixed order; the double
    // may be NaN or infinite.
    for (auto& c : channels)
        c = {in.take<int32_t>(), in.take<int32_t>(), in.take<double>(), in.take<int32_t>(), in.take<int32_t>()};
    const bool invert = in.take<uint8_t>() & 1;
    const uint32_t w = in.side(200), h = in.side(200);
    const uint32_t pad = in.take<uint8_t>() % 8;
    const size_t stride = size_t(w) * 3 + pad;
    // The stride is passed as the width, which gives stride * h * 3 bytes, three times what the
    // padded rows span.
    const auto src = in.image(uint32_t(stride), h);
    std::vector<uint8_t> dst(src.size());
    vireo::ToneTables tables;
    vireo::buildToneTables(channels, invert, tables);
    vireo::applyTone(tables, src.data(), dst.data(), w, h, stride);
    uint64_t histogram[256] = {};
    for (uint8_t b : src)
        ++histogram[b];
    vireo::analyseExposure(histogram);
    return 0;
}
