#pragma once
// A table from windows to values, kept in the process: under Wine a window property is a
// round trip to the server at every read, and these are read on every message.

#include <windows.h>

#include <unordered_map>

namespace wtl {

template <class Value>
class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    // The value of `hWnd`, or a value-initialised one when it has none.
    Value Find(HWND hWnd) const
    {
        ::AcquireSRWLockShared(&m_lock);
        auto found = m_entries.find(hWnd);
        Value value = found != m_entries.end() ? found->second : Value{};
        ::ReleaseSRWLockShared(&m_lock);
        return value;
    }
    // False when there is no memory for it; an existing entry is replaced.
    bool Set(HWND hWnd, const Value& value)
    {
        bool stored = true;
        ::AcquireSRWLockExclusive(&m_lock);
        try {
            m_entries[hWnd] = value;
        } catch (...) {
            stored = false;
        }
        ::ReleaseSRWLockExclusive(&m_lock);
        return stored;
    }
    void Remove(HWND hWnd)
    {
        ::AcquireSRWLockExclusive(&m_lock);
        m_entries.erase(hWnd);
        ::ReleaseSRWLockExclusive(&m_lock);
    }

private:
    mutable SRWLOCK m_lock = SRWLOCK_INIT;
    std::unordered_map<HWND, Value> m_entries;
};

} // namespace wtl
