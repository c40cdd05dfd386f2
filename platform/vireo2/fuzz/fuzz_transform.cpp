/*
 * Runs one of five flips and rotations, picked by the first input byte, on a fuzzed image.
 */
#include "FuzzInput.h"
#include "vireo_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint8_t op = in.take<uint8_t>() % 5;
    const uint32_t w = in.side(300), h = in.side(300);
    const auto src = in.image(w, h);
    // One size serves all five operations, since a quarter turn swaps the sides but keeps w * h *
    // 3.
    std::vector<uint8_t> dst(src.size());
    using Fn = void (*)(const uint8_t*, uint8_t*, uint32_t, uint32_t);
    const Fn fns[] = {vireo::mirrorColumns, vireo::mirrorRows, vireo::rotateQuarterLeft, vireo::rotateQuarterRight,
                      vireo::rotateHalf};
    fns[op](src.data(), dst.data(), w, h);
    return 0;
}
