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
    // Folded key (ASCII only, so as its bytes) to the value as the file holds it (quotes still
    // on); the first of equal keys.
    std::unordered_map<std::string, std::wstring> values;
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

char FoldedAscii(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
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

// Takes a section list as the section read gives it: entries are "key=value", or a bare key
// for a line without '=', each NUL-terminated, the list ended by a second NUL.
void TakeEntries(const wchar_t* entry, const wchar_t* const end, CachedSection& out)
{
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
            std::string name(keyLength, '\0');
            for (size_t i = 0; i < keyLength; ++i)
                name[i] = FoldedAscii(static_cast<char>(entry[i]));
            std::wstring value = equals != nullptr ? std::wstring(equals + 1, entry + length) : std::wstring();
            out.values.emplace(std::move(name), std::move(value));
        }
        entry += length + 1;
    }
    out.held = true;
}

void LogTooLarge()
{
    UILog()->Print("CIniSectionCache::ReadSection: a section of more than %lu characters is read key by key",
                   static_cast<unsigned long>(kLargestReadSize));
}

// Reads the section into `out` through the profile function.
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
            LogTooLarge();
            out.held = false;
            return;
        }
        size *= 4;
    }
    TakeEntries(buffer.data(), buffer.data() + copied, out);
}

// A copy of a whole file, read once per batch, from which every section is answered as the
// profile functions parse it: lines end at LF, blanks trimmed at both ends, "[name]" up to
// the last ']' opens a section, the first '=' splits key from value. A file whose text holds
// what the parse could read otherwise (NULs, other blanks than the ASCII ones, a cut UTF-16
// character) or that cannot be read is not parsed: its sections go to the profile function.
struct FileCopy
{
    bool parsed = false;
    std::wstring text;
    struct Span
    {
        std::wstring name;
        size_t first = 0; // the body's lines, offsets into text
        size_t last = 0;
    };
    std::vector<Span> sections;
};

using FileTable = std::unordered_map<std::wstring, FileCopy>;

FileTable& Files()
{
    static FileTable files;
    return files;
}

bool ReadBytes(const std::wstring& path, std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = false;
    LARGE_INTEGER size = {};
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 64 * 1024 * 1024)
    {
        bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    CloseHandle(file);
    return ok;
}

// Decodes the file's bytes as the profile functions detect them: a UTF-8 mark, UTF-16 found
// by the system's own test (either order), otherwise the ANSI code page.
bool Decode(std::string& bytes, std::wstring& text)
{
    const char* data = bytes.data();
    int length = static_cast<int>(bytes.size());
    UINT codePage = CP_ACP;
    if (length >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
    {
        codePage = CP_UTF8;
        data += 3;
        length -= 3;
    }
    else
    {
        INT flags = IS_TEXT_UNICODE_SIGNATURE | IS_TEXT_UNICODE_REVERSE_SIGNATURE | IS_TEXT_UNICODE_ODD_LENGTH;
        IsTextUnicode(data, length, &flags);
        const bool little = (flags & IS_TEXT_UNICODE_SIGNATURE) != 0;
        const bool big = !little && (flags & IS_TEXT_UNICODE_REVERSE_SIGNATURE) != 0;
        if (little || big)
        {
            if (length % 2 != 0)
                return false;
            text.resize(static_cast<size_t>(length / 2 - 1));
            for (size_t i = 0; i < text.size(); ++i)
            {
                const unsigned char a = static_cast<unsigned char>(data[2 + 2 * i]);
                const unsigned char b = static_cast<unsigned char>(data[3 + 2 * i]);
                text[i] = static_cast<wchar_t>(little ? (a | (b << 8)) : ((a << 8) | b));
            }
            return true;
        }
    }
    if (length == 0)
        return true;
    const int needed = MultiByteToWideChar(codePage, 0, data, length, nullptr, 0);
    if (needed <= 0)
        return false;
    text.assign(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, 0, data, length, text.data(), needed);
    return true;
}

// A NUL would end a name or value where the parse does not.
bool IsParseable(const std::wstring& text)
{
    return text.find(L'\0') == std::wstring::npos;
}

// The next line of text[from, to): its trimmed start and end, and where the line after it
// starts (past a run of CR and LF).
size_t NextLine(const std::wstring& text, size_t from, size_t to, size_t& start, size_t& end)
{
    size_t next = from;
    while (next < to && text[next] != L'\n' && text[next] != L'\r')
        ++next;
    end = next;
    while (next < to && (text[next] == L'\n' || text[next] == L'\r'))
        ++next;
    start = from;
    while (start < end && IsProfileSpace(text[start]))
        ++start;
    while (end > start && IsProfileSpace(text[end - 1]))
        --end;
    return next;
}

void ParseFile(const std::wstring& path, FileCopy& copy)
{
    std::string bytes;
    if (!ReadBytes(path, bytes) || !Decode(bytes, copy.text) || !IsParseable(copy.text))
    {
        copy.text.clear();
        return;
    }
    const std::wstring& text = copy.text;
    size_t next = 0;
    while (next < text.size())
    {
        size_t start = 0;
        size_t end = 0;
        const size_t lineStart = next;
        next = NextLine(text, next, text.size(), start, end);
        if (start >= end || text[start] != L'[')
            continue;
        const size_t close = text.find_last_of(L']', end - 1);
        if (close == std::wstring::npos || close < start)
            continue;
        if (!copy.sections.empty())
            copy.sections.back().last = lineStart;
        size_t nameStart = start + 1;
        size_t nameEnd = close;
        while (nameStart < nameEnd && IsProfileSpace(text[nameStart]))
            ++nameStart;
        while (nameEnd > nameStart && IsProfileSpace(text[nameEnd - 1]))
            --nameEnd;
        FileCopy::Span span;
        span.name = text.substr(nameStart, nameEnd - nameStart);
        span.first = next;
        span.last = text.size();
        copy.sections.push_back(std::move(span));
    }
    copy.parsed = true;
}

// Builds the section list the profile function would give for the body of `span`: keys of
// empty names and comments left out.
bool ListSection(const FileCopy& copy, const FileCopy::Span& span, std::wstring& list)
{
    const std::wstring& text = copy.text;
    size_t next = span.first;
    while (next < span.last)
    {
        size_t start = 0;
        size_t end = 0;
        next = NextLine(text, next, span.last, start, end);
        if (start >= end)
            continue;
        size_t nameEnd = end;
        size_t valueStart = std::wstring::npos;
        const size_t equals = text.find(L'=', start);
        if (equals != std::wstring::npos && equals < end)
        {
            nameEnd = equals;
            while (nameEnd > start && IsProfileSpace(text[nameEnd - 1]))
                --nameEnd;
            valueStart = equals + 1;
            while (valueStart < end && IsProfileSpace(text[valueStart]))
                ++valueStart;
        }
        if (nameEnd == start || text[start] == L';')
            continue;
        list.append(text, start, nameEnd - start);
        if (valueStart != std::wstring::npos)
        {
            list.push_back(L'=');
            list.append(text, valueStart, end - valueStart);
        }
        list.push_back(L'\0');
        if (list.size() + 2 >= kLargestReadSize)
            return false;
    }
    list.push_back(L'\0');
    return true;
}

// Answers the section from the file's copy; false when the copy cannot answer it exactly.
bool SectionFromCopy(const std::wstring& path, const std::wstring& section, CachedSection& out)
{
    // A bare file name is looked for in the system's folder by the profile functions.
    if (path.find_first_of(L"\\/") == std::wstring::npos)
        return false;
    FileTable& files = Files();
    auto file = files.find(Folded(path));
    if (file == files.end())
    {
        FileCopy copy;
        ParseFile(path, copy);
        file = files.emplace(Folded(path), std::move(copy)).first;
    }
    const FileCopy& copy = file->second;
    if (!copy.parsed)
        return false;
    const std::wstring wanted = Folded(section);
    for (const FileCopy::Span& span : copy.sections)
    {
        if (span.name.empty())
            continue;
        if (!IsAscii(span.name.data(), span.name.size()))
            return false; // its case may fold to the name asked for
        if (Folded(span.name) != wanted)
            continue;
        std::wstring list;
        if (!ListSection(copy, span, list))
        {
            LogTooLarge();
            out.held = false;
            return true;
        }
        TakeEntries(list.data(), list.data() + list.size(), out);
        return true;
    }
    out.held = true; // no such section: every key reads empty
    return true;
}

// Where in `value` the text lies that the profile function copies into `size` characters:
// one pair of enclosing quotes removed, cut to size - 1, and, as it does, the last character
// dropped for a quoted value only when the value after its opening quote fits the buffer whole.
size_t ProfileCopy(const std::wstring& value, unsigned size, size_t& start)
{
    start = 0;
    size_t length = value.size();
    const bool quoted = length >= 2 && (value[0] == L'\'' || value[0] == L'"') && value[length - 1] == value[0];
    if (quoted)
    {
        start = 1;
        length -= 1;
    }
    size_t copied = length < size - 1 ? length : size - 1;
    if (quoted && size >= length && copied > 0)
        --copied;
    return copied;
}

// The sections of the last few lookups under the names exactly as they were asked for: a
// run of lookups in one section (a dialog's texts, a list's values) finds it again without
// widening and folding the path and the section name at every key.
struct RecentSection
{
    std::string path;
    std::string section;
    const CachedSection* held = nullptr;
};

constexpr size_t kRecentSections = 8;

struct RecentSections
{
    RecentSection entries[kRecentSections];
    size_t next = 0;

    const CachedSection* find(const char* path, const char* section) const
    {
        for (const RecentSection& entry : entries)
        {
            if (entry.held != nullptr && entry.section == section && entry.path == path)
                return entry.held;
        }
        return nullptr;
    }
    void add(const char* path, const char* section, const CachedSection* held)
    {
        RecentSection& entry = entries[next];
        next = (next + 1) % kRecentSections;
        entry.held = nullptr;
        entry.path = path;
        entry.section = section;
        entry.held = held;
    }
    void forget()
    {
        for (RecentSection& entry : entries)
            entry.held = nullptr;
    }
};

RecentSections& Recent()
{
    static RecentSections recent;
    return recent;
}

// The key as the cache holds its keys (ASCII letters folded) in `folded`; false for a key
// that a section read would answer otherwise than a single lookup (see IsPlainName) or whose
// other than ASCII characters may match another spelling.
bool FoldKey(const char* key, std::string& folded)
{
    const size_t length = std::strlen(key);
    if (length == 0)
        return false;
    folded.assign(key, length);
    for (char& ch : folded)
    {
        if (static_cast<unsigned char>(ch) >= 0x80)
            return false;
        ch = FoldedAscii(ch);
    }
    return !IsProfileSpace(static_cast<unsigned char>(folded.front())) &&
           !IsProfileSpace(static_cast<unsigned char>(folded.back())) && folded.front() != ';';
}

// The section of `path` and `section` for this batch, read now when it was not yet; null for
// a name that must go to the file.
const CachedSection* FindSection(const char* path, const char* section)
{
    if (const CachedSection* recent = Recent().find(path, section))
        return recent;
    const std::wstring sectionName = Widen(section);
    if (!IsPlainName(sectionName))
        return nullptr;
    const std::wstring pathName = Widen(path);
    std::wstring id = Folded(pathName);
    id.push_back(L'\0');
    id += Folded(sectionName);
    SectionTable& sections = Sections();
    auto held = sections.find(id);
    if (held == sections.end())
    {
        CachedSection read;
        if (!IsAscii(sectionName.data(), sectionName.size()) || !SectionFromCopy(pathName, sectionName, read))
        {
            read = CachedSection();
            ReadSection(pathName, sectionName, read);
        }
        held = sections.emplace(std::move(id), std::move(read)).first;
    }
    // The table's entries stay where they are until a write or the batch's end drops them,
    // and the recent list with them.
    Recent().add(path, section, &held->second);
    return &held->second;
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
        // Kept from lookup to lookup, so that folding a key allocates nothing.
        static std::string foldedKey;
        if (!FoldKey(key, foldedKey))
            return -1;
        const CachedSection* held = FindSection(path, section);
        if (held == nullptr || !held->held)
            return -1;
        const auto value = held->values.find(foldedKey);
        if (value == held->values.end())
        {
            buffer[0] = '\0';
            return 0;
        }
        size_t start = 0;
        const size_t length = ProfileCopy(value->second, size, start);
        if (length == 0)
        {
            buffer[0] = '\0';
            return 0;
        }
        const int written = WideCharToMultiByte(CP_ACP, 0, value->second.data() + start, static_cast<int>(length),
                                                buffer, static_cast<int>(size - 1), nullptr, nullptr);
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
    // The file's copy is older than the write: every file is read again at its next lookup.
    FileTable().swap(Files());
    Recent().forget();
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
    Recent().forget();
    SectionTable().swap(Sections());
    FileTable().swap(Files());
}
