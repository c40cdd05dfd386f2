#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdlib>

#include "CheckResult.h"

// Blocks from the C runtime heap.
class MemoryPolicyMalloc
{
public:
    void* Allocate(size_t size) { return std::malloc(size); }
    void Free(void* block) { std::free(block); }
};

// Blocks of the shell's allocator (item-id lists handed out by the shell).
class MemoryPolicyIMalloc
{
public:
    MemoryPolicyIMalloc()
    {
        if (!CHECK_RESULT(SUCCEEDED(SHGetMalloc(&m_malloc)), rkBool))
            m_malloc = nullptr;
    }
    ~MemoryPolicyIMalloc()
    {
        if (m_malloc != nullptr)
            m_malloc->Release();
    }
    MemoryPolicyIMalloc(const MemoryPolicyIMalloc&) = delete;
    MemoryPolicyIMalloc& operator=(const MemoryPolicyIMalloc&) = delete;

    void* Allocate(size_t size) { return m_malloc != nullptr ? m_malloc->Alloc(size) : nullptr; }
    void Free(void* block)
    {
        if (m_malloc != nullptr)
            m_malloc->Free(block);
    }

private:
    IMalloc* m_malloc = nullptr;
};

// One owned block of T, freed by the allocator it came from.
template <typename Policy, typename T> class MemoryChunk
{
public:
    MemoryChunk() = default;
    ~MemoryChunk() { Release(); }
    MemoryChunk(const MemoryChunk&) = delete;
    MemoryChunk& operator=(const MemoryChunk&) = delete;

    bool IsValid() const { return m_block != nullptr; }
    T* Get() const { return m_block; }

    // Replaces the block by a new one of `size` bytes.
    bool Create(size_t size)
    {
        Release();
        m_block = static_cast<T*>(m_policy.Allocate(size));
        return CHECK_RESULT(IsValid(), rkBool);
    }

    // Takes ownership of `block`, which must come from the same allocator.
    bool AttachRaw(T* block)
    {
        Release();
        m_block = block;
        return CHECK_RESULT(block, rkBool);
    }

private:
    void Release()
    {
        if (m_block != nullptr)
            m_policy.Free(m_block);
        m_block = nullptr;
    }

    Policy m_policy;
    T* m_block = nullptr;
};
