#pragma once

#include <cstdint>

#include "RegistryKey.h"

// Receives the names of a key's values, one call per value; false stops the walk.
class NameEnumerator
{
public:
    virtual bool operator()(const char* value_name, uint32_t data_size) = 0;
};

// Named values on one key of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE. A key that
// could not be opened leaves the storage closed and every operation fails. The
// empty name "" addresses the key's default value.
class CrossProductStorage
{
public:
    // Roots: 3 HKEY_CURRENT_USER, 4 HKEY_LOCAL_MACHINE. Access: 0 read, 1 write,
    // 2 read and write. A key that does not exist is created unless access is 0.
    CrossProductStorage(uint32_t root, const char* key_path, uint32_t access);
    virtual ~CrossProductStorage();
    CrossProductStorage(const CrossProductStorage&) = delete;
    CrossProductStorage& operator=(const CrossProductStorage&) = delete;

    // Closes the key and opens `key_path` as the constructor does.
    void Reopen(uint32_t root, const char* key_path, uint32_t access);
    bool IsValid() const { return m_parent_key.IsValid(); }

    // A REG_SZ value into `value`, always terminated; fails when it does not fit.
    bool GetString(const char* key_name, char* value, unsigned long buffer_size_tchars) const;
    bool SetString(const char* key_name, const char* value);
    // *value_size is the buffer size on entry and the size read on return.
    bool GetBinary(const char* key_name, void* value, unsigned long* value_size) const;
    bool SetBinary(const char* key_name, const void* value, unsigned long value_size);
    bool Delete(const char* key_name);

    // The longest value name the walk can hand over.
    static constexpr unsigned long kMaxValueNameLength = 259;

    // Hands every named value (name and data size) to `enumerator` in registry order.
    // The walk ends at the first value whose name exceeds 259 characters or whose
    // data exceeds 2048 bytes. False only when the key is not open.
    bool EnumerateValues(NameEnumerator& enumerator);

private:
    bool ParametersOK(const char* key_name) const;

    RegistryKey m_parent_key;
};
