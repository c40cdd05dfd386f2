#pragma once

// Reads the fuzzer's bytes as the arguments of one core call: small sizes first, so
// each run is quick, then the pixels.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class FuzzInput
{
  public:
    FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    template <class T> T take()
    {
        T value{};
        const size_t n = m_size - m_pos < sizeof(T) ? m_size - m_pos : sizeof(T);
        std::memcpy(&value, m_data + m_pos, n);
        m_pos += n;
        return value;
    }
    // A side of 1 to limit pixels.
    uint32_t side(uint32_t limit) { return 1 + take<uint16_t>() % limit; }
    // An image of w x h pixels from the rest of the input, repeated to fill it.
    std::vector<uint8_t> image(uint32_t w, uint32_t h)
    {
        std::vector<uint8_t> v(size_t(w) * h * 3, 0xFF);
        const size_t rest = m_size - m_pos;
        for (size_t i = 0; rest && i < v.size(); ++i)
            v[i] = m_data[m_pos + i % rest];
        return v;
    }

  private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
