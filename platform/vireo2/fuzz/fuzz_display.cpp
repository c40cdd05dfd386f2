/*
 * Creates a display picture from fuzzed settings and adds three bands to it, each read from the
 * start of the same pixels.
 */
#include "FuzzInput.h"
#include "vireo_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    // 0 to 6, so the numbers on either side of modes 1 to 5 are tried as well; direction 4 below
    // likewise lies past the last one, 3.
    const uint32_t mode = in.take<uint8_t>() % 7;
    const uint32_t direction = in.take<uint8_t>() % 5;
    const uint32_t w = in.side(120), h = in.side(120), dw = in.side(150), dh = in.side(150);
    uint32_t bands[6];
    for (auto& b : bands)
        b = in.take<uint16_t>();
    const auto pixels = in.image(w, h);
    vireo::Rgb palette[256];
    vireo::standardPalette(palette);
    vireo::DisplayPicture picture;
    if (!picture.create(w, h, mode, dw, dh, palette, direction, nullptr))
        return 0;
    // Bands of any row width and byte count, whole or not.
    for (int i = 0; i < 3; ++i)
    {
        const uint32_t rowWidth = bands[2 * i] % (2 * w + 2);
        // At most pixels.size(), so a band never claims more bytes than the buffer holds.
        const size_t bytes = bands[2 * i + 1] % (pixels.size() + 1);
        picture.add(rowWidth, pixels.data(), bytes);
    }
    return 0;
}
