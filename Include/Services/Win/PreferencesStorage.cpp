#include "PreferencesStorage.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "CheckResult.h"

namespace
{
// A value no one stores: when it comes back the key is read again with 0 to tell
// a missing key from a stored 6844.
const int kProbeValue = 6844;
// What a missing key reads as; a key that holds exactly this counts as missing too.
const char kMissingText[] = "#$@SRC@$#";
} // namespace

bool ReadProfileInt(const char* path, const char* section, const char* key, int* value)
{
    const int first = static_cast<int>(GetPrivateProfileIntA(section, key, kProbeValue, path));
    if (first == kProbeValue && GetPrivateProfileIntA(section, key, 0, path) == 0)
        return false;
    *value = first;
    return true;
}

PreferencesStorage::PreferencesStorage(const char* path)
{
    if (path != nullptr)
        m_path = strdup(path);
}

PreferencesStorage::~PreferencesStorage() { free(m_path); }

bool PreferencesStorage::IsValid() const
{
    if (m_path != nullptr && m_path[0] != '\0')
        return true;
    m_last_error = ERROR_INVALID_DATA;
    return false;
}

bool PreferencesStorage::ParametersOK(const char* section, const char* key) const
{
    if (IsGoodStringPtr(section, 260) && IsGoodStringPtr(key, 260))
        return true;
    m_last_error = ERROR_INVALID_PARAMETER;
    return false;
}

bool PreferencesStorage::GetString(const char* section, const char* key, char* buffer, uint32_t size) const
{
    if (!IsValid() || !ParametersOK(section, key))
        return false;
    if (!IsGoodWritePtr(buffer, size) || size == 0)
    {
        m_last_error = ERROR_INSUFFICIENT_BUFFER;
        return false;
    }
    const DWORD copied = GetPrivateProfileStringA(section, key, kMissingText, buffer, size, m_path);
    m_last_error = GetLastError();
    buffer[size - 1] = '\0';
    if (copied == 0 || strcmp(buffer, kMissingText) == 0)
        return false;
    // A buffer too short for the marker gets only its beginning: ask again without one.
    if (size <= sizeof(kMissingText) - 1 && strncmp(buffer, kMissingText, size - 1) == 0)
    {
        char probe[2];
        if (GetPrivateProfileStringA(section, key, "", probe, sizeof(probe), m_path) == 0)
            return false;
    }
    if (char* comment = strchr(buffer, ';'))
        *comment = '\0';
    return true;
}

bool PreferencesStorage::GetInt(const char* section, const char* key, int* value) const
{
    if (!IsValid() || !ParametersOK(section, key))
        return false;
    if (!IsGoodWritePtr(value, sizeof(*value)))
    {
        m_last_error = ERROR_INVALID_PARAMETER;
        return false;
    }
    const bool found = ReadProfileInt(m_path, section, key, value);
    m_last_error = GetLastError();
    return found;
}

bool PreferencesStorage::HasSection(const char* section) const
{
    if (!IsValid() || !ParametersOK(section, ""))
        return false;
    char probe[6] = {};
    const DWORD copied = GetPrivateProfileSectionA(section, probe, sizeof(probe), m_path);
    m_last_error = GetLastError();
    return copied > 0;
}

bool PreferencesStorage::EnumerateSectionNames(ISectionNameEnumerator& enumerator) const
{
    if (!IsValid())
        return false;
    char* names = nullptr;
    DWORD size = 2048;
    DWORD copied = 0;
    for (;;)
    {
        free(names);
        names = static_cast<char*>(calloc(size, 1));
        if (!CHECK_RESULT(names, rkBool))
            return false;
        copied = GetPrivateProfileSectionNamesA(names, size, m_path);
        m_last_error = GetLastError();
        // A cut list comes back as size - 2; read it again with room to spare.
        if (copied + 2 < size || size >= 0x1000000)
            break;
        size *= 2;
    }
    // A double terminator at the very end keeps the walk inside the buffer whatever came back.
    names[size - 1] = names[size - 2] = '\0';
    for (const char* name = names; *name != '\0';)
    {
        const size_t length = strlen(name);
        if (!enumerator(name, static_cast<uint32_t>(length)))
            break;
        name += length + 1;
    }
    free(names);
    return true;
}
