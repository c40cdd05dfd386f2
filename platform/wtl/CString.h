#pragma once
// CString: the module's 8-bit string. Copies share one reference-counted buffer
// and a writer copies it first (copy on write). A pointer value below 65536 given
// where a text is expected is a string-resource number: it is loaded from the
// resource instance and never dereferenced.
// CSimpleArray and CSimpleMap: small growable containers used beside it.

#include <windows.h>

#include <cstdarg>
#include <utility>
#include <vector>

class CString {
public:
    CString();
    CString(const CString& other);
    CString(CString&& other) noexcept;
    CString(const char* text); // text or string-resource number
    CString(const char* text, int length);
    explicit CString(char ch, int repeat = 1);
    ~CString();

    CString& operator=(const CString& other);
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text); // text or string-resource number
    CString& operator=(char ch);

    int GetLength() const;
    bool IsEmpty() const;
    void Empty();
    const char* GetString() const { return m_text; }
    operator const char*() const { return m_text; }

    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);
    void Append(const char* text, int length);

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;

    // printf-style formatting; the result is measured first, so any length fits.
    // A format that cannot be formatted leaves the string empty and returns false.
    bool Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    bool FormatV(const char* format, va_list args);
    bool AppendFormat(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

    // Out-of-range positions and counts are clipped to the string.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    // Index of the first match at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    // Returns the number of replacements.
    int Replace(char oldCh, char newCh);
    int Replace(const char* oldText, const char* newText);
    int Remove(char ch);

    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* chars);

    CString& MakeUpper();
    CString& MakeLower();

    // A private writable buffer of at least minLength characters plus the
    // terminator. Until ReleaseBuffer the string is not shared with copies.
    char* GetBuffer(int minLength);
    char* GetBuffer() { return GetBuffer(GetLength()); }
    char* GetBufferSetLength(int length);
    // newLength -1: up to the first zero within the buffer.
    void ReleaseBuffer(int newLength = -1);

    // Loads string resource id from the resource instance; false (and empty)
    // when the module has no such string.
    bool LoadString(UINT id);
    bool LoadString(HINSTANCE instance, UINT id);

    // The header in front of each text buffer; internal to the string.
    struct Data;

private:
    Data* GetData() const;
    static char* EmptyText();
    void Release();
    // Makes the buffer private and able to hold capacity characters, keeping the text.
    void PrepareWrite(int capacity);
    void Assign(const char* text, int length);
    void SetLength(int length);
    int TrimCount(bool fromLeft, const char* chars) const;

    char* m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);

namespace wtl {

// The storage both containers share: items in insertion order, found by
// linear search; the module's arrays and maps hold a few dozen entries at most.
template <typename Item>
class SimpleList {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool RemoveAt(int index)
    {
        if (index < 0 || index >= GetSize())
            return false;
        m_items.erase(m_items.begin() + index);
        return true;
    }
    void RemoveAll() { m_items.clear(); }

protected:
    // Index of the first item that matches, or -1.
    template <typename Match>
    int FindFirst(Match match) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (match(m_items[i]))
                return static_cast<int>(i);
        return -1;
    }
    bool InRange(int index) const { return index >= 0 && index < GetSize(); }

    std::vector<Item> m_items;
};

} // namespace wtl

template <typename T>
class CSimpleArray : public wtl::SimpleList<T> {
public:
    bool Add(const T& item)
    {
        this->m_items.push_back(item);
        return true;
    }
    int Find(const T& item) const
    {
        return this->FindFirst([&](const T& x) { return x == item; });
    }
    bool Remove(const T& item) { return this->RemoveAt(Find(item)); }
    bool SetAtIndex(int index, const T& item)
    {
        if (!this->InRange(index))
            return false;
        this->m_items[index] = item;
        return true;
    }
    T& operator[](int index) { return this->m_items[index]; }
    const T& operator[](int index) const { return this->m_items[index]; }
    T* GetData() { return this->m_items.data(); }
    const T* GetData() const { return this->m_items.data(); }
};

template <typename K, typename V>
class CSimpleMap : public wtl::SimpleList<std::pair<K, V>> {
public:
    // Adds a pair even when the key is present; lookups take the first.
    bool Add(const K& key, const V& value)
    {
        this->m_items.emplace_back(key, value);
        return true;
    }
    bool Remove(const K& key) { return this->RemoveAt(FindKey(key)); }
    // Replaces the value of key, or adds the pair.
    bool SetAt(const K& key, const V& value)
    {
        int index = FindKey(key);
        if (index < 0)
            return Add(key, value);
        this->m_items[index].second = value;
        return true;
    }
    bool SetAtIndex(int index, const K& key, const V& value)
    {
        if (!this->InRange(index))
            return false;
        this->m_items[index] = {key, value};
        return true;
    }
    int FindKey(const K& key) const
    {
        return this->FindFirst([&](const std::pair<K, V>& item) { return item.first == key; });
    }
    int FindVal(const V& value) const
    {
        return this->FindFirst([&](const std::pair<K, V>& item) { return item.second == value; });
    }
    // The value of key, or a value-initialised V when absent.
    V Lookup(const K& key) const
    {
        int index = FindKey(key);
        return index >= 0 ? this->m_items[index].second : V();
    }
    K& GetKeyAt(int index) { return this->m_items[index].first; }
    const K& GetKeyAt(int index) const { return this->m_items[index].first; }
    V& GetValueAt(int index) { return this->m_items[index].second; }
    const V& GetValueAt(int index) const { return this->m_items[index].second; }
};
