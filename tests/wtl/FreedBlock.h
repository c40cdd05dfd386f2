#pragma once
// Objects of T live in one static block, one at a time. Deleting one fills
// the block with a pattern instead of giving it back, so that a write into
// the object after its end stays visible to the test.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace wtltest {

template <class T>
class FreedBlock {
public:
    static constexpr unsigned char kPattern = 0xDD;

    static void* operator new(std::size_t size)
    {
        if (size > sizeof s_block)
            std::abort();
        return s_block;
    }
    static void operator delete(void* object, std::size_t size) { std::memset(object, kPattern, size); }

    // Whether the first size bytes still hold the pattern the deletion left.
    static bool Untouched(std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            if (s_block[i] != kPattern)
                return false;
        return true;
    }

private:
    alignas(std::max_align_t) static inline unsigned char s_block[4096];
};

} // namespace wtltest
