/*
 * Runs one kernel over a fuzzed image in two calls that split the rows at a fuzzed point, through
 * a table of row pointers.
 */
#include "FuzzInput.h"
#include "vireo_core.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto number = in.take<int32_t>();
    const uint32_t w = in.side(200), h = in.side(200);
    const uint32_t split = in.take<uint16_t>();
    const auto src = in.image(w, h);
    const vireo::Kernel k = vireo::kernelFor(number, nullptr);
    const uint32_t r = k.radius();
    const size_t stride = size_t(w) * 3;
    // r extra entries at each end repeat the first and last row, so filterRows, given the table
    // from entry r, can index rows -r to h + r - 1.
    std::vector<const uint8_t*> rows(h + 2 * size_t(r));
    for (int64_t y = -int64_t(r); y < int64_t(h) + r; ++y)
        rows[size_t(y + r)] = src.data() + size_t(std::clamp<int64_t>(y, 0, h - 1)) * stride;
    // Any split of the rows into two calls, as the two filter stages do.
    std::vector<uint8_t> dst(src.size());
    // 0 to h, so either call may get no rows; h = 100 and split = 250 give 250 % 101 = 48.
    const uint32_t mid = split % (h + 1);
    vireo::filterRows(k, rows.data() + r, w, h, 0, mid, dst.data(), stride);
    vireo::filterRows(k, rows.data() + r, w, h, mid, h, dst.data() + mid * stride, stride);
    return 0;
}
