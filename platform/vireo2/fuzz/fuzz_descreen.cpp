/*
 * Measures a screen period on a fuzzed image and filters with the kernel built from it; dpi is
 * unrestricted, zero included, and no result is checked.
 */
#include "FuzzInput.h"
#include "vireo_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const auto dpi = in.take<uint32_t>();
    const uint32_t w = in.side(400), h = in.side(100);
    const auto src = in.image(w, h);
    std::vector<uint8_t> dst(src.size());
    const double period = vireo::measureScreenPeriod(src.data(), w, h);
    vireo::filterImage(vireo::descreenKernel(period, dpi), src.data(), dst.data(), w, h);
    return 0;
}
