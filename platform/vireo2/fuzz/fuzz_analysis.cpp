/*
 * Feeds one fuzzed image to the level counts and the content box, and traps when a box that was
 * found is inverted or reaches past the image.
 */
#include "FuzzInput.h"
#include "vireo_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const uint32_t w = in.side(200), h = in.side(200);
    const uint32_t pieces = 1 + in.take<uint8_t>() % 4;
    const uint32_t extra = in.take<uint16_t>();
    const auto src = in.image(w, h);
    uint32_t counts[4][256] = {};
    vireo::addLevels(src.data(), size_t(w) * h, true, counts);
    // The content box from pieces that need not be whole rows.
    vireo::ContentProfile profile;
    profile.init(w, h);
    size_t done = 0;
    for (uint32_t i = 0; i < pieces && done < src.size(); ++i)
    {
        // 300 bytes, extra 10 and 4 pieces give 77, 77, 77 and then the 69 left, so a piece can
        // end inside a pixel.
        const size_t n = std::min(src.size() - done, (src.size() + extra) / pieces);
        profile.add(src.data() + done, n);
        done += n;
    }
    uint32_t left, top, right, bottom;
    // Right and bottom are inclusive here: equal edges pass, right == w traps.
    if (profile.box(left, top, right, bottom) && (left > right || top > bottom || right >= w || bottom >= h))
        __builtin_trap();
    return 0;
}
