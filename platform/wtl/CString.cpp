// <cstdio> first: the C99 vsnprintf (which reports the length it needs) must be
// the one declared, not the runtime's older form that returns -1 when short.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CString.h"
#include "ModuleInstance.h"

#include <climits>
#include <cstddef>

// The header in front of every text buffer. A buffer locked by GetBuffer is
// never shared: copies taken meanwhile copy the text instead.
struct CString::Data {
    // Number of CString objects that point at this buffer. It reaches a new buffer as 1, copying
    // raises it and Release lowers it.
    LONG refs;
    // Characters in use without the terminator. The text may hold zero bytes, so this count and
    // not strlen gives the real end.
    int length;
    // Characters that fit without the terminator; AllocData reserves the extra byte.
    int capacity;
    bool locked;
    // The characters start directly behind the header in the same allocation, which is what lets
    // GetData step back from the text to the header.
    char* Text() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

// Most strings in a dialog are short; growing by half again keeps repeated
// appends linear without wasting much on the many small ones.
int GrownCapacity(int current, int needed)
{
    // Computed in 64 bits so that the half added on top cannot overflow an int. From 10 with 11
    // needed this gives 15; with 40 needed the answer is 40.
    long long grown = static_cast<long long>(current) + current / 2;
    return grown > needed && grown < INT_MAX / 2 ? static_cast<int>(grown) : needed;
}

// A string that the process cannot hold ends it: there is no caller that could
// go on sensibly, and an exception must not cross a window procedure.
[[noreturn]] void OutOfMemory()
{
    std::abort();
}

} // namespace

// Shared by every empty string; never written, never freed.
static struct {
    // Capacity 0 and a count that stays 1: Release and copy assignment both test for this header
    // before they touch the count.
    CString::Data header;
    char text[8];
} g_empty = {{1, 0, 0, false}, {0}};
// GetData finds the header by stepping back one Data from the text, so padding between these two
// members would break it for empty strings.
static_assert(offsetof(decltype(g_empty), text) == sizeof(CString::Data));

// Returns a buffer with one reference, owned by the caller, holding an empty terminated text. It
// is either attached to a CString through m_text or freed directly, as AppendFormat does.
static CString::Data* AllocData(int capacity)
{
    // Keeps header, text and terminator together within INT_MAX, and catches a negative capacity
    // before it turns into a huge size.
    if (capacity < 0 || static_cast<size_t>(capacity) > INT_MAX - sizeof(CString::Data) - 1)
        OutOfMemory();
    auto* data = static_cast<CString::Data*>(std::malloc(sizeof(CString::Data) + capacity + 1));
    if (!data)
        OutOfMemory();
    data->refs = 1;
    data->length = 0;
    data->capacity = capacity;
    data->locked = false;
    data->Text()[0] = '\0';
    return data;
}

static int SafeLength(const char* text)
{
    // Null counts as an empty text.
    if (!text)
        return 0;
    size_t length = std::strlen(text);
    // Half of INT_MAX leaves room to add two lengths without overflowing an int; Append applies
    // the same limit to its sum.
    if (length > static_cast<size_t>(INT_MAX / 2))
        OutOfMemory();
    return static_cast<int>(length);
}

static bool IsResourceNumber(const char* text)
{
    // Null needs its own test because IS_INTRESOURCE accepts it too: its upper bits are zero like
    // those of a resource number.
    return text && IS_INTRESOURCE(text);
}

char* CString::EmptyText()
{
    return g_empty.text;
}

CString::Data* CString::GetData() const
{
    // Relies on m_text pointing at the start of a text that follows a header. It must not be moved
    // forward to skip characters; TrimLeft shifts the text instead.
    return reinterpret_cast<Data*>(m_text) - 1;
}

void CString::Release()
{
    Data* data = GetData();
    // The shared empty text is static storage, so it must not reach free.
    if (data == &g_empty.header)
        return;
    // A locked buffer has a single owner and is freed without counting. Otherwise only the holder
    // that brings the count to zero frees it. The decrement is atomic, so two holders cannot both
    // see zero.
    if (data->locked || InterlockedDecrement(&data->refs) == 0)
        std::free(data);
    // The string stays usable after a release, which is why Empty is no more than this call.
    m_text = EmptyText();
}

void CString::PrepareWrite(int capacity)
{
    Data* data = GetData();
    // The empty text counts as shared, so that a first write moves to a buffer of its own. A
    // locked buffer is private whatever its count.
    bool shared = data == &g_empty.header || (!data->locked && data->refs > 1);
    if (!shared && data->capacity >= capacity)
        return;
    // Leaving a shared buffer takes the exact size asked for; only a private buffer that has
    // become too small gets room to spare.
    int newCapacity = shared ? capacity : GrownCapacity(data->capacity, capacity);
    // The whole old text is copied below, so the new buffer must hold it even when the caller
    // asked for less.
    if (newCapacity < data->length)
        newCapacity = data->length;
    Data* fresh = AllocData(newCapacity);
    std::memcpy(fresh->Text(), m_text, data->length + 1);
    fresh->length = data->length;
    // Growing between GetBuffer and ReleaseBuffer must keep the buffer unshared, so the lock moves
    // along with the text.
    fresh->locked = data->locked;
    Release();
    m_text = fresh->Text();
}

// The buffer must already be private with room for length characters, because both the header and
// the terminator are written without a check.
void CString::SetLength(int length)
{
    GetData()->length = length;
    m_text[length] = '\0';
}

void CString::Assign(const char* text, int length)
{
    Data* data = GetData();
    // True when no other string can see the buffer, so it may be overwritten in place.
    bool writable = data != &g_empty.header && (data->locked || data->refs == 1);
    if (writable && data->capacity >= length) {
        // memmove, because text can be a later part of this same buffer: TrimLeft on "  ab" moves
        // two characters down from offset 2.
        std::memmove(m_text, text, length);
        SetLength(length);
        return;
    }
    if (length == 0) {
        Release();
        return;
    }
    // Copy before letting go of the old buffer: text may point into it.
    Data* fresh = AllocData(length);
    std::memcpy(fresh->Text(), text, length);
    Release();
    m_text = fresh->Text();
    SetLength(length);
}

CString::CString() : m_text(EmptyText()) {}

CString::CString(const CString& other) : m_text(EmptyText())
{
    *this = other;
}

CString::CString(CString&& other) noexcept : m_text(other.m_text)
{
    // The reference moves over uncounted, so other must let go of it or its destructor would
    // release the same buffer a second time.
    other.m_text = EmptyText();
}

CString::CString(const char* text) : m_text(EmptyText())
{
    *this = text;
}

CString::CString(const char* text, int length) : m_text(EmptyText())
{
    // Here text is not checked for a resource number, and zero bytes inside the given length are
    // kept.
    if (text && length > 0)
        Assign(text, length);
}

CString::CString(char ch, int repeat) : m_text(EmptyText())
{
    if (repeat <= 0)
        return;
    PrepareWrite(repeat);
    std::memset(m_text, ch, repeat);
    SetLength(repeat);
}

CString::~CString()
{
    Release();
}

CString& CString::operator=(const CString& other)
{
    // Covers self-assignment and two strings that already share a buffer; the count is right as it
    // stands.
    if (other.m_text == m_text)
        return *this;
    Data* data = other.GetData();
    if (data == &g_empty.header) {
        Release();
    } else if (data->locked) {
        // The owner of a locked buffer may still be writing through the pointer from GetBuffer, so
        // the copy gets its own text.
        Assign(other.m_text, data->length);
    } else {
        InterlockedIncrement(&data->refs);
        Release();
        m_text = other.m_text;
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    // Two different strings may share one buffer here: with a count of 2, Release lowers it to 1
    // and the reference taken from other is the one left.
    if (this != &other) {
        Release();
        m_text = other.m_text;
        other.m_text = EmptyText();
    }
    return *this;
}

CString& CString::operator=(const char* text)
{
    if (IsResourceNumber(text))
        LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(text)));
    else
        Assign(text ? text : "", SafeLength(text));
    return *this;
}

CString& CString::operator=(char ch)
{
    // Assigned by length, so a zero character gives a string of length 1, not an empty one.
    Assign(&ch, 1);
    return *this;
}

int CString::GetLength() const
{
    return GetData()->length;
}

bool CString::IsEmpty() const
{
    return GetLength() == 0;
}

void CString::Empty()
{
    Release();
}

char CString::GetAt(int index) const
{
    // An index outside the text gives a zero character, which looks the same as a zero stored in
    // the text.
    return index >= 0 && index < GetLength() ? m_text[index] : '\0';
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        return;
    // Separates this string from its copies first; otherwise the new character would show up in
    // them as well.
    PrepareWrite(GetLength());
    m_text[index] = ch;
}

void CString::Append(const char* text, int length)
{
    if (!text || length <= 0)
        return;
    int oldLength = GetLength();
    // Tested by subtraction, since adding first could overflow.
    if (length > INT_MAX / 2 - oldLength)
        OutOfMemory();
    // text may lie in our own buffer (s += s), which PrepareWrite can move.
    ptrdiff_t inside = text - m_text;
    // Remembers the source as an offset, since PrepareWrite may free the buffer that text points
    // into. For "abc" += itself, inside is 0 and the three characters are read from the start of
    // the new buffer.
    bool aliased = inside >= 0 && inside <= oldLength;
    PrepareWrite(oldLength + length);
    std::memmove(m_text + oldLength, aliased ? m_text + inside : text, length);
    SetLength(oldLength + length);
}

CString& CString::operator+=(const CString& other)
{
    Append(other.m_text, other.GetLength());
    return *this;
}

CString& CString::operator+=(const char* text)
{
    // The number is loaded into a temporary string first, then appended as ordinary text.
    if (IsResourceNumber(text))
        return *this += CString(text);
    Append(text, SafeLength(text));
    return *this;
}

CString& CString::operator+=(char ch)
{
    Append(&ch, 1);
    return *this;
}

int CString::Compare(const char* text) const
{
    // Null compares as an empty text. The comparison ends at the first zero byte, even if the
    // string is longer.
    return std::strcmp(m_text, text ? text : "");
}

int CString::CompareNoCase(const char* text) const
{
    return _stricmp(m_text, text ? text : "");
}

// Formats into a new buffer of the exact size; null when the format fails.
static CString::Data* FormatNew(const char* format, va_list args)
{
    if (!format)
        return nullptr;
    va_list measure;
    // The measuring pass uses up the argument list it is given, so it works on a copy and leaves
    // args for the real pass.
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return nullptr;
    CString::Data* data = AllocData(length);
    int written = std::vsnprintf(data->Text(), static_cast<size_t>(length) + 1, format, args);
    // The second result is clamped to the buffer: vsnprintf reports the length it wanted, which is
    // not necessarily what fitted.
    data->length = written < 0 ? 0 : (written < length ? written : length);
    data->Text()[data->length] = '\0';
    return data;
}

bool CString::FormatV(const char* format, va_list args)
{
    // Formatted before the old text is released, so an argument may point into this very string,
    // as in s.Format("%s!", s.GetString()).
    Data* data = FormatNew(format, args);
    Release();
    if (!data)
        return false;
    m_text = data->Text();
    return true;
}

bool CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool ok = FormatV(format, args);
    va_end(args);
    return ok;
}

bool CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Data* data = FormatNew(format, args);
    va_end(args);
    if (!data)
        return false;
    // The text is complete before this string changes, so arguments may point into it. A failed
    // format leaves the string as it was, unlike Format.
    Append(data->Text(), data->length);
    std::free(data);
    return true;
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Mid(int first) const
{
    return Mid(first, INT_MAX);
}

CString CString::Mid(int first, int count) const
{
    int length = GetLength();
    if (first < 0)
        first = 0;
    if (first > length)
        first = length;
    if (count < 0)
        count = 0;
    // Compared by subtraction because Mid(first) passes INT_MAX, and first + count would overflow.
    // On "abcdef", Mid(4, 10) is cut to 2 characters, "ef".
    if (count > length - first)
        count = length - first;
    // The whole string is returned as a copy that shares the buffer, unless it is locked.
    if (first == 0 && count == length)
        return *this;
    return CString(m_text + first, count);
}

CString CString::Right(int count) const
{
    int length = GetLength();
    if (count < 0)
        count = 0;
    if (count > length)
        count = length;
    // Right(2) of "abcdef" becomes Mid(4, 2).
    return Mid(length - count, count);
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    // Searches by length, so it also looks past zero bytes in the text and does not report the
    // terminator.
    const void* hit = std::memchr(m_text + start, static_cast<unsigned char>(ch), GetLength() - start);
    return hit ? static_cast<int>(static_cast<const char*>(hit) - m_text) : -1;
}

int CString::Find(const char* sub, int start) const
{
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    // A start equal to the length is allowed, unlike in the character search: an empty sub is
    // found there, at the terminator.
    if (start > GetLength())
        return -1;
    // strstr stops at the first zero byte after start, so text behind such a byte is not searched.
    const char* hit = std::strstr(m_text + start, sub);
    return hit ? static_cast<int>(hit - m_text) : -1;
}

int CString::ReverseFind(char ch) const
{
    for (int i = GetLength() - 1; i >= 0; --i)
        if (m_text[i] == ch)
            return i;
    return -1;
}

int CString::Replace(char oldCh, char newCh)
{
    // Looking first keeps a shared buffer shared when there is nothing to change.
    if (oldCh == newCh || Find(oldCh) < 0)
        return 0;
    PrepareWrite(GetLength());
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_text[i] == oldCh) {
            m_text[i] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    int oldLength = SafeLength(oldText);
    // An empty search text would match at every position without moving forward, and the loop
    // would not end.
    if (oldLength == 0)
        return 0;
    int newLength = SafeLength(newText);
    // Built in a separate string, so newText may point into this one.
    CString result;
    int count = 0;
    int from = 0;
    for (int hit = Find(oldText); hit >= 0; hit = Find(oldText, from)) {
        result.Append(m_text + from, hit - from);
        result.Append(newText, newLength);
        // The search goes on behind the match in the old text, so inserted text is not searched
        // again: replacing "a" by "aa" in "aba" gives "aabaa" and 2.
        from = hit + oldLength;
        ++count;
    }
    if (count > 0) {
        result.Append(m_text + from, GetLength() - from);
        *this = std::move(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    if (Find(ch) < 0)
        return 0;
    PrepareWrite(GetLength());
    int kept = 0;
    // Packs the kept characters towards the front in place. kept does not overtake i, so no
    // character is overwritten before it is read.
    for (int i = 0; i < GetLength(); ++i)
        if (m_text[i] != ch)
            m_text[kept++] = m_text[i];
    int removed = GetLength() - kept;
    SetLength(kept);
    // The difference was taken before SetLength, which changes what GetLength returns.
    return removed;
}

// How many characters at one end belong to chars (null: white space).
int CString::TrimCount(bool fromLeft, const char* chars) const
{
    auto trimmed = [chars](char c) {
        // The range from tab to carriage return also takes in line feed, vertical tab and form
        // feed.
        if (!chars)
            return c == ' ' || (c >= '\t' && c <= '\r');
        // strchr finds the terminator of chars as well, so a zero byte in the text has to be ruled
        // out separately.
        return c != '\0' && std::strchr(chars, c) != nullptr;
    };
    int length = GetLength();
    int count = 0;
    // count is also the distance from the chosen end. A text made up of trimmed characters stops
    // at length, which leaves an empty string.
    while (count < length && trimmed(m_text[fromLeft ? count : length - 1 - count]))
        ++count;
    return count;
}

CString& CString::TrimLeft(const char* chars)
{
    int count = TrimCount(true, chars);
    if (count > 0)
        Assign(m_text + count, GetLength() - count);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    int count = TrimCount(false, chars);
    if (count > 0)
        Assign(m_text, GetLength() - count);
    return *this;
}

CString& CString::Trim(const char* chars)
{
    // Cutting the right end first leaves fewer characters for TrimLeft to move.
    TrimRight(chars);
    return TrimLeft(chars);
}

CString& CString::TrimLeft()
{
    return TrimLeft(static_cast<const char*>(nullptr));
}

CString& CString::TrimRight()
{
    return TrimRight(static_cast<const char*>(nullptr));
}

CString& CString::Trim()
{
    return Trim(static_cast<const char*>(nullptr));
}

CString& CString::TrimLeft(char ch)
{
    const char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = {ch, '\0'};
    return TrimRight(set);
}

CString& CString::Trim(char ch)
{
    const char set[2] = {ch, '\0'};
    return Trim(set);
}

// Case follows the user's code page, as the system's own texts do.
CString& CString::MakeUpper()
{
    // Without this test an empty string would be given a buffer of its own for nothing.
    if (!IsEmpty()) {
        PrepareWrite(GetLength());
        CharUpperBuffA(m_text, static_cast<DWORD>(GetLength()));
    }
    return *this;
}

CString& CString::MakeLower()
{
    if (!IsEmpty()) {
        PrepareWrite(GetLength());
        CharLowerBuffA(m_text, static_cast<DWORD>(GetLength()));
    }
    return *this;
}

char* CString::GetBuffer(int minLength)
{
    if (minLength < GetLength())
        minLength = GetLength();
    // Makes the buffer private before it is locked; the lock would otherwise cover text that other
    // strings read. The pointer returned holds until an operation replaces or releases the buffer.
    PrepareWrite(minLength);
    GetData()->locked = true;
    return m_text;
}

char* CString::GetBufferSetLength(int length)
{
    if (length < 0)
        length = 0;
    GetBuffer(length);
    // Sets the length before the caller has written anything; characters beyond the old text have
    // no defined value until then.
    SetLength(length);
    return m_text;
}

void CString::ReleaseBuffer(int newLength)
{
    // After GetBuffer this changes nothing. Without it, the string may still share its buffer or
    // be the static empty text, and the writes below need a private one.
    PrepareWrite(GetLength());
    Data* data = GetData();
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_text, static_cast<size_t>(data->capacity)));
    // A caller may report more than it was given room for; the terminator must stay inside the
    // buffer.
    if (newLength > data->capacity)
        newLength = data->capacity;
    data->locked = false;
    SetLength(newLength);
}

bool CString::LoadString(UINT id)
{
    return LoadString(wtl::GetResourceInstance(), id);
}

bool CString::LoadString(HINSTANCE instance, UINT id)
{
    // A zero buffer size asks for a read-only pointer into the resource itself,
    // which gives the full length whatever it is.
    const wchar_t* resource = nullptr;
    int wideLength = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (wideLength <= 0 || !resource) {
        Empty();
        return false;
    }
    // Asks for the size in bytes first: in a multibyte code page one wide character can take more
    // than one byte. The wide length is passed because the resource text need not be
    // zero-terminated.
    int length = WideCharToMultiByte(CP_ACP, 0, resource, wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        Empty();
        return false;
    }
    CString text;
    char* buffer = text.GetBuffer(length);
    length = WideCharToMultiByte(CP_ACP, 0, resource, wideLength, buffer, length, nullptr, nullptr);
    // The conversion adds no terminator when given an explicit length, so the byte count is passed
    // on and SetLength writes the zero.
    text.ReleaseBuffer(length > 0 ? length : 0);
    *this = std::move(text);
    return !IsEmpty();
}

CString operator+(const CString& a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, const char* b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(const char* a, const CString& b)
{
    // This constructor also accepts a resource number, so the left operand may be one.
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, char b)
{
    CString result(a);
    result += b;
    return result;
}

CString operator+(char a, const CString& b)
{
    CString result(a);
    result += b;
    return result;
}

bool operator==(const CString& a, const CString& b)
{
    // Compares the full length including zero bytes, whereas the overloads taking a char pointer
    // stop at the first zero.
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
}

bool operator==(const CString& a, const char* b)
{
    return a.Compare(b) == 0;
}

bool operator==(const char* a, const CString& b)
{
    return b.Compare(a) == 0;
}

bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}

bool operator!=(const CString& a, const char* b)
{
    return !(a == b);
}

bool operator!=(const char* a, const CString& b)
{
    return !(a == b);
}

bool operator<(const CString& a, const CString& b)
{
    // b converts to its text pointer. The order is by byte value, so "Z" comes before "a",
    // whatever the user's language.
    return a.Compare(b) < 0;
}
