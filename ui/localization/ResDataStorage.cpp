#include "ResDataStorage.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "IniSectionCache.h"
#include "Logger.h"

CResDataStorage::CResDataStorage(const char* path)
{
    m_path[0] = '\0';
    if (path == nullptr)
        return;
    const size_t length = std::strlen(path);
    if (length > static_cast<size_t>(kResDataPathLimit))
    {
        UILog()->Print("CResDataStorage::CResDataStorage: path of %i characters is too long, file not used",
                       static_cast<int>(length));
        return;
    }
    std::memcpy(m_path, path, length + 1);
}

bool CResDataStorage::BeginSection(const char*)
{
    return true;
}

bool CResDataStorage::EndSection()
{
    return true;
}

namespace
{
// A null section or key makes the profile functions list or delete names, and an empty one
// names nothing (an empty section writes its keys above every section): none of them is a
// text's address.
bool IsTextAddress(const char* path, const char* section, const char* key)
{
    return path[0] != '\0' && section != nullptr && section[0] != '\0' && key != nullptr && key[0] != '\0';
}
} // namespace

CString CIniDataStorage::GetString(const char* section, const char* key)
{
    if (!IsTextAddress(m_path, section, key))
        return CString();
    char* buffer = m_buffer.GetBuffer(kResDataValueLimit + 1);
    ReadProfileText(section, key, buffer, kResDataValueLimit + 1);
    // The file writes a line break as backslash-n; CR LF has the same length, so in place.
    for (char* p = buffer; p[0] != '\0' && p[1] != '\0'; ++p)
    {
        if (p[0] == '\\' && p[1] == 'n')
        {
            p[0] = '\r';
            p[1] = '\n';
            ++p;
        }
    }
    m_buffer.ReleaseBuffer();
    return m_buffer;
}

bool CIniDataStorage::WriteString(const char* section, const char* key, const char* value)
{
    if (!IsTextAddress(m_path, section, key) || value == nullptr)
        return false;
    const bool written = WritePrivateProfileStringA(section, key, value, m_path) != FALSE;
    // Even a failed write may have changed the file.
    CIniSectionCache::ForgetSection(section);
    return written;
}

bool CIniDataStorage::KeyExists(const char* section, const char* key)
{
    if (!IsTextAddress(m_path, section, key))
        return false;
    // Three bytes, not two: through two, a one-character text in quotes ("a") reads as empty,
    // and the module would write over it as a missing key.
    char probe[3] = {};
    return ReadProfileText(section, key, probe, sizeof(probe)) > 0;
}

int CIniDataStorage::ReadProfileText(const char* section, const char* key, char* buffer, unsigned size)
{
    const int cached = CIniSectionCache::GetString(m_path, section, key, buffer, size);
    if (cached >= 0)
        return cached;
    const DWORD read = GetPrivateProfileStringA(section, key, "", buffer, size, m_path);
    const DWORD length = read < size ? read : size - 1;
    buffer[length] = '\0';
    return static_cast<int>(length);
}

CResDataStorage* StorageFactory::CreateStorage(const char* path)
{
    return new (std::nothrow) CIniDataStorage(path);
}

void StorageFactory::DestroyStorage(CResDataStorage* storage)
{
    delete storage;
}

CResDataLoader::~CResDataLoader()
{
    CResDataLoader::Close();
}

bool CResDataLoader::Open(const char* path)
{
    Close();
    m_storage = StorageFactory::CreateStorage(path);
    return m_storage != nullptr;
}

void CResDataLoader::Close()
{
    StorageFactory::DestroyStorage(m_storage);
    m_storage = nullptr;
}

CString CResDataLoader::GetString(const char* section, const char* key)
{
    return m_storage != nullptr ? m_storage->GetString(section, key) : CString();
}

bool CResDataLoader::WriteString(const char* section, const char* key, const char* value)
{
    return m_storage != nullptr && m_storage->WriteString(section, key, value);
}

bool CResDataLoader::KeyExists(const char* section, const char* key)
{
    return m_storage != nullptr && m_storage->KeyExists(section, key);
}

bool CResDataLoader::BeginSection(const char* section)
{
    return m_storage != nullptr && m_storage->BeginSection(section);
}

bool CResDataLoader::EndSection()
{
    return m_storage != nullptr && m_storage->EndSection();
}

CResVariableMapper::~CResVariableMapper()
{
    CResVariableMapper::Close();
}

bool CResVariableMapper::Load(const char* path, const char* section)
{
    lstrcpynA(m_section, section != nullptr ? section : "", sizeof(m_section));
    if (!Open(path))
        return false;
    BeginSection(m_section);
    return true;
}

CString CResVariableMapper::Lookup(const char* name)
{
    return GetString(m_section, name);
}

void CResVariableMapper::Close()
{
    EndSection();
    CResDataLoader::Close();
}

bool CStringDataMngr::AddIfMissing(const char* section, const char* key, const char* value)
{
    if (KeyExists(section, key))
        return false;
    return WriteString(section, key, value);
}
