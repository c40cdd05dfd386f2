#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

// The lists the profile functions give of an INI file, as vectors: section names, the keys
// of a section, and a section's "key=value" lines.
namespace ini
{
inline std::vector<std::string> Split(const std::vector<char>& buffer)
{
    std::vector<std::string> items;
    for (const char* p = buffer.data(); *p != '\0'; p += strlen(p) + 1)
        items.emplace_back(p);
    return items;
}

inline std::vector<std::string> SectionNames(const std::string& path)
{
    std::vector<char> buffer(1 << 16, '\0');
    GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size() - 1), path.c_str());
    return Split(buffer);
}

inline std::vector<std::string> Keys(const std::string& path, const std::string& section)
{
    std::vector<char> buffer(1 << 16, '\0');
    GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size() - 1),
                             path.c_str());
    return Split(buffer);
}

inline std::vector<std::string> SectionLines(const std::string& path, const std::string& section)
{
    std::vector<char> buffer(1 << 16, '\0');
    GetPrivateProfileSectionA(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size() - 1), path.c_str());
    return Split(buffer);
}
} // namespace ini
