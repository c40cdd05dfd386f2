/*
 * Wraps the ANSI registry calls around one handle, m_hKey. Open and Create fill it, the value
 * methods work on it and Close gives it back, so a value call needs a successful Open or Create
 * before it. The typed reads and writes go through QueryValue and SetValue and add the type check
 * or the byte count. Win32 codes pass through CHECK_RESULT, which turns them into the returned
 * bool.
 */
#include "RegistryKey.h"

#include "CheckResult.h"

bool RegistryKey::Open(HKEY parent, const char* key_name, unsigned long permission)
{
    // Releases the handle of an earlier Open or Create, which the assignment below would otherwise
    // overwrite and leak.
    Close();
    HKEY key = nullptr;
    if (!CHECK_RESULT(RegOpenKeyExA(parent, key_name, 0, permission, &key), rkWin32Code))
        return false;
    m_hKey = key;
    return true;
}

bool RegistryKey::Create(HKEY parent, const char* key_name, char* class_name, unsigned long options,
                         unsigned long permission, SECURITY_ATTRIBUTES* security, unsigned long* disposition)
{
    Close();
    HKEY key = nullptr;
    DWORD created = 0;
    if (!CHECK_RESULT(
            RegCreateKeyExA(parent, key_name, 0, class_name, options, permission, security, &key, &created),
            rkWin32Code))
        return false;
    m_hKey = key;
    // The caller may pass null; the value is written only after the key is open.
    if (disposition != nullptr)
        *disposition = created;
    return true;
}

bool RegistryKey::Close()
{
    // Closing an unopened key counts as success, so the destructor can run after an explicit
    // Close.
    if (m_hKey == nullptr)
        return true;
    if (!CHECK_RESULT(RegCloseKey(m_hKey), rkWin32Code))
        return false;
    m_hKey = nullptr;
    return true;
}

bool RegistryKey::DeleteValue(const char* name)
{
    return CHECK_RESULT(RegDeleteValueA(m_hKey, name), rkWin32Code);
}

bool RegistryKey::EnumValue(unsigned long index, char* name, unsigned long* name_length, unsigned char* data,
                            unsigned long* data_length, unsigned long* type)
{
    if (!CHECK_RESULT(IsValid(), "invariant"))
        return false;
    return CHECK_RESULT(RegEnumValueA(m_hKey, index, name, name_length, nullptr, type, data, data_length),
                        rkWin32Code);
}

bool RegistryKey::QueryValue(const char* name, unsigned long* type, void* data, unsigned long* bytes) const
{
    return CHECK_RESULT(RegQueryValueExA(m_hKey, name, nullptr, type, static_cast<BYTE*>(data), bytes),
                        rkWin32Code);
}

bool RegistryKey::QueryBinaryValue(const char* name, void* value, unsigned long* bytes) const
{
    unsigned long type = REG_NONE;
    if (!QueryValue(name, &type, value, bytes))
        return false;
    // The type is known only after the read, so on a refusal here the buffer and *bytes already
    // hold the other type's data.
    return CHECK_RESULT(type == REG_BINARY, rkBool);
}

bool RegistryKey::QueryStringValue(const char* name, char* value, unsigned long* bytes) const
{
    if (!CHECK_RESULT(bytes != nullptr && *bytes > 0, "bad argument"))
        return false;
    const unsigned long size = *bytes;
    unsigned long type = REG_NONE;
    // The call works on a copy of the size, so *bytes changes only on success.
    unsigned long read = size;
    // A failed query leaves the buffer undefined and one of another type leaves its bytes,
    // unterminated: a refused read gives the empty text.
    if (!QueryValue(name, &type, value, &read) || !CHECK_RESULT(type == REG_SZ, rkBool))
    {
        value[0] = '\0';
        return false;
    }
    // A stored text need not carry its terminator; one that fills the buffer has no room
    // left for it, and is refused like a text that does not fit.
    if (read > 0 && value[read - 1] == '\0')
    {
        *bytes = read;
        return true;
    }
    // Example: "abc" stored as 3 bytes without a terminator fits a 4-byte buffer (3 < 4) and
    // *bytes becomes 4; a 3-byte buffer is refused.
    if (!CHECK_RESULT(read < size, rkBool))
    {
        value[0] = '\0';
        return false;
    }
    value[read] = '\0';
    *bytes = read + 1;
    return true;
}

bool RegistryKey::SetValue(const char* name, unsigned long type, const void* value, unsigned long bytes)
{
    if (!CHECK_RESULT(IsValid(), "invariant"))
        return false;
    return CHECK_RESULT(RegSetValueExA(m_hKey, name, 0, type, static_cast<const BYTE*>(value), bytes),
                        rkWin32Code);
}

bool RegistryKey::SetBinaryValue(const char* name, const void* value, unsigned long bytes)
{
    return SetValue(name, REG_BINARY, value, bytes);
}

bool RegistryKey::SetStringValueNoExpand(const char* name, const char* value)
{
    if (!CHECK_RESULT(IsGoodStringPtr(value, 5), "bad argument"))
        return false;
    // The stored size counts the terminator: "abc" is written as 4 bytes.
    return SetValue(name, REG_SZ, value, static_cast<unsigned long>(lstrlenA(value)) + 1);
}
