/*
 * Turns the host's untyped answers into typed values for the rest of the module. A query goes from
 * its public method through a helper for its shape (number, text, fixed characters or pointer) to
 * Ask, the one place here that calls GetParameter on the shared callback pointer. The helpers then
 * decide from data and size what reaches the caller. Numbers and texts are copied out, while lists
 * and the profile object stay in the host's memory. A callback has to be set before a query can
 * succeed.
 */
#include "DSCallbackHandler.h"

#include <cstring>
#include <new>

#include "Logger.h"

DSCallback* CDSCallbackHandler::s_callback = nullptr;
unsigned CDSCallbackHandler::s_changes = 0;

DSCallback* CDSCallbackHandler::instance()
{
    if (s_callback == nullptr)
        UILog()->Print("Warning! Attempt to use NULL DSCallback!");
    return s_callback;
}

void CDSCallbackHandler::setInstance(DSCallback* callback)
{
    s_callback = callback;
    // Goes up even when the pointer is unchanged, so only a difference between two readings
    // carries meaning, not the value itself.
    ++s_changes;
}

void CDSCallbackHandler::resetInstance()
{
    s_callback = nullptr;
    ++s_changes;
}

unsigned CDSCallbackHandler::changeCount() { return s_changes; }

bool CDSCallbackHandler::hasInstance() { return s_callback != nullptr; }

// Clears both outputs before anything can fail, which lets the helpers pass uninitialised
// variables and still test them after a false return. False means either that no callback is set
// or that the host refused.
bool CDSCallbackHandler::Ask(uint32_t id, void** data, uint32_t* size)
{
    *data = nullptr;
    *size = 0;
    DSCallback* callback = instance();
    if (callback == nullptr)
        return false;
    return callback->GetParameter(id, data, size);
}

template <class T> bool CDSCallbackHandler::GetValue(uint32_t id, T* out)
{
    if (out == nullptr)
        return false;
    void* data;
    uint32_t size;
    const bool answered = Ask(id, &data, &size);
    // Tests the data, not the answer flag: a value the host supplied is taken even if it returned
    // false, and without data *out keeps what it held.
    if (data != nullptr && size >= 1)
        memcpy(out, data, sizeof(T));
    return answered;
}

bool CDSCallbackHandler::GetByte(uint32_t id, bool* out)
{
    // Seeds the byte with the caller's present value, so a query that brings no data writes the
    // same value back. With a null out, GetValue returns false before the host is asked.
    uint8_t value = out != nullptr && *out ? 1 : 0;
    const bool answered = GetValue(id, out != nullptr ? &value : nullptr);
    // Any nonzero byte counts as true, so a host answer of 2 gives true.
    if (out != nullptr)
        *out = value != 0;
    return answered;
}

bool CDSCallbackHandler::GetText(uint32_t id, CString* out)
{
    void* data;
    uint32_t size;
    // Stricter than the number helpers: a refusal or an empty answer gives false and leaves *out
    // alone. A null out is accepted and merely tells whether there is a text.
    if (!Ask(id, &data, &size) || size == 0 || data == nullptr)
        return false;
    // The size bounds the copy; the text ends at its terminator if it has one.
    const uint32_t room = size < kMaxTextLength ? size : kMaxTextLength;
    // With size 10 and a terminator at index 4, 4 characters are taken; with size 5000 and no
    // terminator, 4096 are.
    const char* text = static_cast<const char*>(data);
    if (out != nullptr)
        *out = CString(text, static_cast<int>(strnlen(text, room)));
    return true;
}

bool CDSCallbackHandler::GetChars32(uint32_t id, char out[33])
{
    if (out == nullptr)
        return false;
    void* data;
    uint32_t size;
    const bool answered = Ask(id, &data, &size);
    if (data != nullptr && size > 0)
    {
        const char* text = static_cast<const char*>(data);
        // At most 32 characters are taken, leaving room for the terminator in out[32]. A
        // 5-character answer is followed by 28 zero bytes, so nothing of the old content remains;
        // without data the buffer is untouched.
        const size_t length = strnlen(text, size < 32 ? size : 32);
        memcpy(out, text, length);
        memset(out + length, 0, 33 - length);
    }
    return answered;
}

// Unlike GetValue, this overwrites *out even on failure: without a callback it becomes null and
// the count 0. A null count is allowed.
template <class P> bool CDSCallbackHandler::GetPointer(uint32_t id, P* out, uint32_t* count)
{
    if (out == nullptr)
        return false;
    void* data;
    uint32_t size;
    const bool answered = Ask(id, &data, &size);
    *out = static_cast<P>(data);
    if (count != nullptr)
        *count = data != nullptr ? size : 0;
    return answered;
}

uint64_t CDSCallbackHandler::Capped(const char* operation, uint64_t count)
{
    // 4096 passes unchanged and without a log line; 5000 is logged and becomes 4096. The result
    // therefore fits the 32-bit casts of the callers.
    if (count <= kMaxListEntries)
        return count;
    UILog()->Print("CDSCallbackHandler::%s: the host counts %llu entries, %u are taken", operation,
                   static_cast<unsigned long long>(count), kMaxListEntries);
    return kMaxListEntries;
}

template <class P>
bool CDSCallbackHandler::GetWalkedList(const char* operation, uint32_t id, P* out, uint32_t* count)
{
    const bool answered = GetPointer(id, out, count);
    // GetPointer returns early on a null out without setting *count, so the cap must not read it
    // then.
    if (out != nullptr && count != nullptr)
        *count = static_cast<uint32_t>(Capped(operation, *count));
    return answered;
}

bool CDSCallbackHandler::GetResolutions(const uint32_t** list, uint32_t* count)
{
    return GetWalkedList("GetResolutions", ptResolutions, list, count);
}

bool CDSCallbackHandler::GetColorModes(const uint32_t** list, uint32_t* count)
{
    return GetWalkedList("GetColorModes", ptColorModes, list, count);
}

uint32_t CDSCallbackHandler::GetProfileCount(DSProfileList* list)
{
    return list != nullptr ? static_cast<uint32_t>(Capped("GetProfileCount", list->count())) : 0;
}

bool CDSCallbackHandler::GetScaleLimits(uint16_t* smallest, uint16_t* largest)
{
    if (smallest == nullptr || largest == nullptr)
        return false;
    const uint16_t* list = nullptr;
    uint32_t count = 0;
    // Two entries are needed because list[0] and list[1] are read below; a longer list is accepted
    // and its other entries are ignored.
    if (!GetScaleRange(&list, &count) || list == nullptr || count < 2)
        return false;
    *smallest = list[0];
    *largest = list[1];
    return true;
}

bool CDSCallbackHandler::GetAreaLimits(const SIZE** list, uint32_t* count)
{
    return GetPointer(ptAreaLimits, list, count);
}

bool CDSCallbackHandler::GetScaleRange(const uint16_t** list, uint32_t* count)
{
    return GetPointer(ptScaleRange, list, count);
}

bool CDSCallbackHandler::GetColorProfiles(DSProfileList** out, uint32_t* size)
{
    return GetPointer(ptColorProfiles, out, size);
}

bool CDSCallbackHandler::GetDocSources(uint32_t* buffer, uint32_t* count)
{
    if (count == nullptr)
        return false;
    void* data;
    uint32_t size;
    // A size without data is treated as 0, so the copy below never reads from a null pointer.
    const bool answered = Ask(ptDocSources, &data, &size);
    if (data == nullptr)
        size = 0;
    if (buffer == nullptr)
    {
        *count = size;
        return answered;
    }
    // On entry *count is the buffer's capacity in entries, not bytes: room for 8 and an answer of
    // 3 copies 3, room for 2 copies 2.
    uint32_t copied = *count < size ? *count : size;
    if (copied > kMaxListEntries)
        copied = kMaxListEntries;
    if (copied > 0)
        memcpy(buffer, data, static_cast<size_t>(copied) * sizeof(uint32_t));
    *count = copied;
    return answered;
}

// Asks twice: first without a buffer for the count, then with one for the flags.
uint32_t CDSCallbackHandler::GetSupportedDocSources()
{
    uint32_t count = 0;
    if (!GetDocSources(nullptr, &count))
    {
        UILog()->Print("CDSCallbackHandler::GetSupportedDocSources: can't read doc source count");
        return 0;
    }
    if (count == 0)
        return 0;
    // The count is the host's word: never allocate more than the copy may take.
    if (count > kMaxListEntries)
        count = kMaxListEntries;
    uint32_t* room = new (std::nothrow) uint32_t[count];
    if (room == nullptr)
    {
        UILog()->Print("CDSCallbackHandler::GetSupportedDocSources: can't allocate memory for doc source <size = %u>",
                       count);
        return 0;
    }
    // The host may answer differently the second time. Passing the capacity limits the copy to the
    // allocation, and the loop below reads only the entries really copied, since the rest of the
    // array is uninitialised.
    uint32_t copied = count;
    if (!GetDocSources(room, &copied))
    {
        UILog()->Print("CDSCallbackHandler::GetSupportedDocSources: can't read doc sources array");
        delete[] room;
        return 0;
    }
    uint32_t flags = 0;
    // Only the low 8 bits of an entry are kept: 0x101 and 0x002 combine to 0x003.
    for (uint32_t i = 0; i < copied; ++i)
        flags |= room[i] & 0xFF;
    delete[] room;
    return flags;
}

bool CDSCallbackHandler::IsAdfLoaded(bool* out) { return GetByte(ptAdfLoaded, out); }
bool CDSCallbackHandler::IsRightAligned(bool* out) { return GetByte(ptRightAligned, out); }
bool CDSCallbackHandler::IsColorManagementOffered(bool* out) { return GetByte(ptColorManagement, out); }
bool CDSCallbackHandler::IsHistogramOffered(bool* out) { return GetByte(ptHistogram, out); }
bool CDSCallbackHandler::IsPortConfigurable(bool* out) { return GetByte(ptPortConfigurable, out); }
bool CDSCallbackHandler::IsAuthenticationOffered(bool* out) { return GetByte(ptAuthentication, out); }
bool CDSCallbackHandler::IsStartFromScannerOffered(bool* out) { return GetByte(ptStartFromScanner, out); }
bool CDSCallbackHandler::IsAutoStartFirstPageOffered(bool* out) { return GetByte(ptAutoStartFirstPage, out); }
bool CDSCallbackHandler::GetBrightnessMapping(bool* out) { return GetByte(ptBrightnessMapping, out); }
bool CDSCallbackHandler::IsPrescanFromAdfAllowed(bool* out) { return GetByte(ptPrescanFromAdf, out); }
bool CDSCallbackHandler::GetExpcorrParam1(uint32_t* out) { return GetValue(ptExpcorrParam1, out); }
bool CDSCallbackHandler::GetExpcorrParam2(uint32_t* out) { return GetValue(ptExpcorrParam2, out); }
bool CDSCallbackHandler::GetDeviceName(CString* out) { return GetText(ptDeviceName, out); }
bool CDSCallbackHandler::GetPortConfiguratorName(CString* out) { return GetText(ptPortConfiguratorName, out); }
bool CDSCallbackHandler::GetPortName(CString* out) { return GetText(ptPortName, out); }
bool CDSCallbackHandler::GetUserId(char out[33]) { return GetChars32(ptUserId, out); }
bool CDSCallbackHandler::GetPassword(char out[33]) { return GetChars32(ptPassword, out); }
