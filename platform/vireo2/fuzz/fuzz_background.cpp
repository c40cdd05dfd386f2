/*
 * Runs background removal with a fuzzed level and mid-tone, then the automatic level on the same
 * image, and traps when that answer leaves its range.
 */
#include "FuzzInput.h"
#include "vireo_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    // Taken without a limit, so levels far outside 0 to 100 reach the gain table too.
    const auto level = in.take<int32_t>();
    const auto midtone = in.take<uint8_t>();
    const vireo::AutoBackgroundParams params{in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(),
                                             in.take<uint32_t>(), in.take<uint32_t>()};
    const uint32_t w = in.side(200), h = in.side(200);
    const auto src = in.image(w, h);
    std::vector<uint8_t> dst(src.size());
    uint16_t gain[256];
    vireo::buildBackgroundGain(level, midtone, gain);
    vireo::removeBackground(gain, src.data(), dst.data(), w, h);
    const int automatic = vireo::autoBackgroundLevel(params, midtone, src.data(), w, h);
    // -1 has to pass, as the public interface answers it for an image with no light background.
    if (automatic < -1 || automatic > 100)
        __builtin_trap();
    return 0;
}
