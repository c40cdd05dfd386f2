/*
 * Keeps one registry key open and reads, writes, deletes and walks its values. Reopen, which the
 * constructor also uses, turns the numeric root and access codes into Win32 ones and opens
 * m_parent_key with them. The single-value methods check that the key is open and the pointers are
 * not null, report a failure through CHECK_RESULT, and only then pass the call on.
 */
#include "CrossProductStorage.h"

#include "CheckResult.h"

namespace
{
HKEY RootKey(uint32_t root)
{
    switch (root)
    {
    case 3:
        return HKEY_CURRENT_USER;
    case 4:
        return HKEY_LOCAL_MACHINE;
    default:
        return nullptr;
    }
}

unsigned long AccessMask(uint32_t access)
{
    switch (access)
    {
    case 0:
        return KEY_READ;
    case 1:
        return KEY_WRITE;
    case 2:
        return KEY_READ | KEY_WRITE;
    default:
        return 0;
    }
}
} // namespace

CrossProductStorage::CrossProductStorage(uint32_t root, const char* key_path, uint32_t access)
{
    Reopen(root, key_path, access);
}

CrossProductStorage::~CrossProductStorage() { m_parent_key.Close(); }

void CrossProductStorage::Reopen(uint32_t root, const char* key_path, uint32_t access)
{
    // Closing comes first, so a bad root or a null path leaves the storage closed and not on its
    // former key.
    m_parent_key.Close();
    const HKEY parent = RootKey(root);
    if (!CHECK_RESULT(parent, "bad argument") || !CHECK_RESULT(IsGoodStringPtr(key_path, 2048), "bad argument"))
        return;
    const unsigned long mask = AccessMask(access);
    // Read access ends here whether or not the key opened; with access 1 or 2 a failed open goes
    // on to create the key with the same mask.
    if (m_parent_key.Open(parent, key_path, mask) || access == 0)
        return;
    m_parent_key.Create(parent, key_path, nullptr, REG_OPTION_NON_VOLATILE, mask, nullptr, nullptr);
}

bool CrossProductStorage::ParametersOK(const char* key_name) const
{
    return CHECK_RESULT(IsGoodStringPtr(key_name, 260), "bad argument");
}

bool CrossProductStorage::GetString(const char* key_name, char* value, unsigned long buffer_size_tchars) const
{
    if (!CHECK_RESULT(IsValid(), "invariant") || !ParametersOK(key_name) ||
        !CHECK_RESULT(IsGoodWritePtr(value, buffer_size_tchars), "bad argument"))
        return false;
    // The query takes the size by pointer, so it gets a local copy; the caller is not told the
    // length.
    unsigned long bytes = buffer_size_tchars;
    return m_parent_key.QueryStringValue(key_name, value, &bytes);
}

bool CrossProductStorage::SetString(const char* key_name, const char* value)
{
    if (!CHECK_RESULT(IsValid(), "invariant") || !ParametersOK(key_name) ||
        !CHECK_RESULT(IsGoodStringPtr(value, 260), "bad argument"))
        return false;
    return m_parent_key.SetStringValueNoExpand(key_name, value);
}

bool CrossProductStorage::GetBinary(const char* key_name, void* value, unsigned long* value_size) const
{
    // The order matters: value_size is tested before *value_size is read. A null value is refused
    // too, so the size alone cannot be asked for.
    if (!CHECK_RESULT(IsValid(), "invariant") || !ParametersOK(key_name) ||
        !CHECK_RESULT(value_size, "bad argument") ||
        !CHECK_RESULT(IsGoodWritePtr(value, *value_size), "bad argument"))
        return false;
    return m_parent_key.QueryBinaryValue(key_name, value, value_size);
}

bool CrossProductStorage::SetBinary(const char* key_name, const void* value, unsigned long value_size)
{
    if (!CHECK_RESULT(IsValid(), "invariant") || !ParametersOK(key_name) ||
        !CHECK_RESULT(IsGoodReadPtr(value, value_size), "bad argument"))
        return false;
    return m_parent_key.SetBinaryValue(key_name, value, value_size);
}

bool CrossProductStorage::Delete(const char* key_name)
{
    if (!CHECK_RESULT(IsValid(), "invariant") || !ParametersOK(key_name))
        return false;
    return m_parent_key.DeleteValue(key_name);
}

bool CrossProductStorage::EnumerateValues(NameEnumerator& enumerator)
{
    char name[kMaxValueNameLength + 1];
    unsigned char data[2048];
    for (unsigned long index = 0;; ++index)
    {
        // Both sizes are set afresh in each round, because the call gets pointers to them and may
        // leave the last value's lengths there.
        unsigned long name_length = sizeof(name);
        unsigned long data_length = sizeof(data);
        unsigned long type = REG_NONE;
        if (!m_parent_key.EnumValue(index, name, &name_length, data, &data_length, &type))
            break;
        name[sizeof(name) - 1] = '\0';
        // The key's default value has an empty name; it is skipped and the walk goes on.
        if (name[0] == '\0')
            continue;
        if (!enumerator(name, static_cast<uint32_t>(data_length)))
            break;
    }
    // A walk that the enumerator stops early still returns true.
    return IsValid();
}
