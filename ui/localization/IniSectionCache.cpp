#include "IniSectionCache.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Logger.h"

namespace
{
int g_batchDepth = 0;

// A section read starts with room for this many characters and grows fourfold while the
// profile function reports a cut list, up to the largest it holds; the language data's
// sections are a few kilobytes.
constexpr DWORD kFirstReadSize = 16 * 1024;
constexpr DWORD kLargestReadSize = 4 * 1024 * 1024;

struct CachedSection
{
    // False for a section the cache does not hold (larger than it takes, or with a key of
    // other than ASCII characters): its keys are read from the file.
    bool held = false;
    // Folded key to the value as the file holds it (quotes still on); the first of equal keys.
    std::unordered_map<std::wstring, std::wstring> values;
};

// Folded path, a NUL, folded section name.
using SectionTable = std::unordered_map<std::wstring, CachedSection>;

SectionTable& Sections()
{
    static SectionTable sections;
    return sections;
}

// The A forms of the profile functions convert names and texts with the ANSI code page.
std::wstring Widen(const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    if (length == 0)
        return std::wstring();
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), needed);
    return wide;
}

// The profile functions match names without regard to the case of ASCII letters; how other
// letters match differs between systems (Wine compares them as they stand), so a key with
// any other character is left to the file.
std::wstring Folded(std::wstring text)
{
    for (wchar_t& ch : text)
    {
        if (ch >= L'A' && ch <= L'Z')
            ch = static_cast<wchar_t>(ch - L'A' + L'a');
    }
    return text;
}

bool IsAscii(const wchar_t* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] >= 0x80)
            return false;
    }
    return true;
}

// The profile functions trim these from names and values.
bool IsProfileSpace(wchar_t ch)
{
    return (ch >= 0x09 && ch <= 0x0d) || ch == 0x1a || ch == 0x20;
}

// A name that a section read answers for as a single lookup would: a lookup trims the
// requested name while a section read takes it as it stands, and a section read leaves out
// the keys that start with ';'.
bool IsPlainName(const std::wstring& name)
{
    return !name.empty() && !IsProfileSpace(name.front()) && !IsProfileSpace(name.back()) && name.front() != L';';
}

bool IsPlainKey(const std::wstring& key)
{
    return IsPlainName(key) && IsAscii(key.data(), key.size());
}

// Reads the section into `out`; entries are "key=value", or a bare key for a line without
// '=', each NUL-terminated, the list ended by a second NUL.
void ReadSection(const std::wstring& path, const std::wstring& section, CachedSection& out)
{
    std::vector<wchar_t> buffer;
    DWORD size = kFirstReadSize;
    DWORD copied = 0;
    for (;;)
    {
        buffer.assign(size, L'\0');
        copied = GetPrivateProfileSectionW(section.c_str(), buffer.data(), size, path.c_str());
        // A cut list comes back as size - 2.
        if (copied + 2 < size)
            break;
        if (size >= kLargestReadSize)
        {
            UILog()->Print("CIniSectionCache::ReadSection: a section of more than %lu characters is read key by key",
                           static_cast<unsigned long>(kLargestReadSize));
            out.held = false;
            return;
        }
        size *= 4;
    }
    const wchar_t* entry = buffer.data();
    const wchar_t* const end = entry + copied;
    while (entry < end && *entry != L'\0')
    {
        const size_t length = wcsnlen(entry, static_cast<size_t>(end - entry));
        const wchar_t* equals = wmemchr(entry, L'=', length);
        const size_t keyLength = equals != nullptr ? static_cast<size_t>(equals - entry) : length;
        if (!IsAscii(entry, keyLength))
        {
            // A key that another spelling may match: the whole section is read key by key.
            out.values.clear();
            out.held = false;
            return;
        }
        if (keyLength > 0)
        {
            std::wstring value = equals != nullptr ? std::wstring(equals + 1, entry + length) : std::wstring();
            out.values.emplace(Folded(std::wstring(entry, keyLength)), std::move(value));
        }
        entry += length + 1;
    }
    out.held = true;
}

// What the profile function copies of `value` into `size` characters: one pair of enclosing
// quotes removed, cut to size - 1, and, as it does, the last character dropped for a quoted
// value only when the value after its opening quote fits the buffer whole.
std::wstring ProfileCopy(const std::wstring& value, unsigned size)
{
    size_t start = 0;
    size_t length = value.size();
    const bool quoted = length >= 2 && (value[0] == L'\'' || value[0] == L'"') && value[length - 1] == value[0];
    if (quoted)
    {
        start = 1;
        length -= 1;
    }
    const size_t copied = length < size - 1 ? length : size - 1;
    std::wstring text = value.substr(start, copied);
    if (quoted && size >= length && !text.empty())
        text.pop_back();
    return text;
}
} // namespace

CTextLookupBatch::CTextLookupBatch()
{
    ++g_batchDepth;
}

CTextLookupBatch::~CTextLookupBatch()
{
    if (--g_batchDepth == 0)
        CIniSectionCache::Clear();
}

bool CTextLookupBatch::IsActive()
{
    return g_batchDepth > 0;
}

int CIniSectionCache::GetString(const char* path, const char* section, const char* key, char* buffer, unsigned size)
{
    if (g_batchDepth == 0 || path == nullptr || section == nullptr || key == nullptr || buffer == nullptr || size < 2)
        return -1;
    try
    {
        const std::wstring sectionName = Widen(section);
        const std::wstring keyName = Widen(key);
        if (!IsPlainName(sectionName) || !IsPlainKey(keyName))
            return -1;
        const std::wstring pathName = Widen(path);
        std::wstring id = Folded(pathName);
        id.push_back(L'\0');
        id += Folded(sectionName);
        SectionTable& sections = Sections();
        auto held = sections.find(id);
        if (held == sections.end())
        {
            CachedSection read;
            ReadSection(pathName, sectionName, read);
            held = sections.emplace(std::move(id), std::move(read)).first;
        }
        if (!held->second.held)
            return -1;
        const auto value = held->second.values.find(Folded(keyName));
        if (value == held->second.values.end())
        {
            buffer[0] = '\0';
            return 0;
        }
        const std::wstring text = ProfileCopy(value->second, size);
        if (text.empty())
        {
            buffer[0] = '\0';
            return 0;
        }
        const int written = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), buffer,
                                                static_cast<int>(size - 1), nullptr, nullptr);
        if (written <= 0)
        {
            buffer[0] = '\0';
            return -1; // more bytes than the buffer holds: the file's own cut
        }
        buffer[written] = '\0';
        return written;
    }
    catch (...)
    {
        UILog()->Print("CIniSectionCache::GetString: out of memory, <%s> read from the file", section);
        Clear();
        return -1;
    }
}

void CIniSectionCache::ForgetSection(const char* section)
{
    if (section == nullptr)
        return;
    try
    {
        // A write trims the section name as a lookup does.
        std::wstring name = Widen(section);
        while (!name.empty() && IsProfileSpace(name.back()))
            name.pop_back();
        size_t first = 0;
        while (first < name.size() && IsProfileSpace(name[first]))
            ++first;
        name = Folded(name.substr(first));
        if (!IsAscii(name.data(), name.size()))
        {
            // Another spelling may name the same section.
            Clear();
            return;
        }
        SectionTable& sections = Sections();
        for (auto held = sections.begin(); held != sections.end();)
        {
            const size_t separator = held->first.find(L'\0');
            if (separator != std::wstring::npos && held->first.compare(separator + 1, std::wstring::npos, name) == 0)
                held = sections.erase(held);
            else
                ++held;
        }
    }
    catch (...)
    {
        Clear();
    }
}

void CIniSectionCache::Clear()
{
    SectionTable().swap(Sections());
}
