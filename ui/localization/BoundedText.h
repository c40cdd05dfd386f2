#pragma once

#include <cstddef>
#include <cstring>

// Appends text into a fixed buffer: the text is cut where it would not fit and the buffer
// stays terminated after every step.
class BoundedText
{
public:
    // `size` is at least 1.
    BoundedText(char* buffer, size_t size) : m_buffer(buffer), m_size(size) { m_buffer[0] = '\0'; }

    void Append(const char* text, size_t length)
    {
        const size_t free = m_size - 1 - m_used;
        const size_t take = length < free ? length : free;
        std::memcpy(m_buffer + m_used, text, take);
        Commit(take);
    }

    // For writers that format straight into the buffer: the end of the text, the bytes left
    // there (terminator included), and the number of characters such a writer added.
    char* End() const { return m_buffer + m_used; }
    size_t Room() const { return m_size - m_used; }
    void Commit(size_t added)
    {
        m_used += added;
        m_buffer[m_used] = '\0';
    }

    const char* Text() const { return m_buffer; }
    size_t Length() const { return m_used; }

private:
    char* m_buffer;
    size_t m_size;
    size_t m_used = 0;
};
