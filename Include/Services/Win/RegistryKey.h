#pragma once

#include <windows.h>

// One registry key handle. Every operation returns true on success; a failing
// registry call is reported to ServiceLog() with its error code. Not copyable: the
// owner closes the key (Close, or the owner's destructor).
class RegistryKey
{
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool IsValid() const { return m_hKey != nullptr; }

    bool Open(HKEY parent, const char* key_name, unsigned long permission);
    // Opens or creates the key; on failure the key stays closed. `disposition`, when
    // given, receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
    bool Create(HKEY parent, const char* key_name, char* class_name, unsigned long options,
                unsigned long permission, SECURITY_ATTRIBUTES* security, unsigned long* disposition);
    bool Close();

    bool DeleteValue(const char* name);
    // The value at `index`; running past the last value is a failure like any other.
    bool EnumValue(unsigned long index, char* name, unsigned long* name_length, unsigned char* data,
                   unsigned long* data_length, unsigned long* type);

    bool QueryValue(const char* name, unsigned long* type, void* data, unsigned long* bytes) const;
    // Fails unless the value is REG_BINARY; *bytes is the buffer size on entry, the size read on return.
    bool QueryBinaryValue(const char* name, void* value, unsigned long* bytes) const;
    // Fails unless the value is REG_SZ. The text is always terminated within *bytes,
    // also when the stored value lacks its terminator; *bytes becomes the size read.
    // A refused read (no such value, another type, a text that does not fit) leaves
    // the text empty.
    bool QueryStringValue(const char* name, char* value, unsigned long* bytes) const;

    bool SetValue(const char* name, unsigned long type, const void* value, unsigned long bytes);
    bool SetBinaryValue(const char* name, const void* value, unsigned long bytes);
    // Stores `value` as REG_SZ with its terminator.
    bool SetStringValueNoExpand(const char* name, const char* value);

private:
    HKEY m_hKey = nullptr;
};
