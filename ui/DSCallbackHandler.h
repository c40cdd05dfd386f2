#pragma once

#include <windows.h>

#include <cstdint>

#include "CString.h"
#include "DSCallback.h"

// The module's one door to the host's DSCallback: the process-wide callback pointer and
// one typed operation per host query, so that no caller handles the untyped answer of
// GetParameter itself. Every operation tests the pointer first; without a callback it logs
// "Warning! Attempt to use NULL DSCallback!" and the caller keeps its default.
//
// The host's answers are untrusted: texts are copied by their size and always terminated,
// numbers are read only when the answer holds them, list copies are sized in 64 bits and
// capped. List pointers are handed through as the host gives them; a null list counts 0.
// The counts that callers walk (resolutions, colour modes, colour profiles) are capped at
// kMaxListEntries, so a host claiming billions of entries costs nothing.
class CDSCallbackHandler
{
public:
    CDSCallbackHandler() = delete;

    // The pointer, or null after logging the warning.
    static DSCallback* instance();
    static void setInstance(DSCallback* callback);
    static void resetInstance();
    // The pointer without the warning, for code that only needs to know whether one is set.
    static bool hasInstance();
    // Counts every setInstance and resetInstance, so that code which put a callback in for
    // a while can tell whether someone else has set one since (the same pointer, perhaps).
    static unsigned changeCount();

    static bool GetResolutions(const uint32_t** list, uint32_t* count);
    static bool GetColorModes(const uint32_t** list, uint32_t* count);
    static bool GetAreaLimits(const SIZE** list, uint32_t* count);
    static bool IsAdfLoaded(bool* out);
    static bool GetDeviceName(CString* out);
    // With a buffer, min(*count, entries answered) flags are copied and *count becomes that
    // number; without a buffer *count becomes the number answered.
    static bool GetDocSources(uint32_t* buffer, uint32_t* count);
    static bool IsRightAligned(bool* out);
    static bool IsColorManagementOffered(bool* out);
    static bool IsHistogramOffered(bool* out);
    static bool GetColorProfiles(DSProfileList** out, uint32_t* size);
    // The number of profiles to walk: the list's count(), capped; 0 for no list.
    static uint32_t GetProfileCount(DSProfileList* list);
    static bool GetPortConfiguratorName(CString* out);
    static bool GetPortName(CString* out);
    static bool IsPortConfigurable(bool* out);
    static bool IsAuthenticationOffered(bool* out);
    // 32 characters and a terminator.
    static bool GetUserId(char out[33]);
    static bool GetPassword(char out[33]);
    static bool GetScaleRange(const uint16_t** list, uint32_t* count);
    // The smallest and largest scale in percent, read only when the answer holds both;
    // false (both left as they are) otherwise.
    static bool GetScaleLimits(uint16_t* smallest, uint16_t* largest);
    static bool IsStartFromScannerOffered(bool* out);
    static bool IsAutoStartFirstPageOffered(bool* out);
    static bool GetExpcorrParam1(uint32_t* out);
    static bool GetExpcorrParam2(uint32_t* out);
    static bool GetBrightnessMapping(bool* out);
    static bool IsPrescanFromAdfAllowed(bool* out);

    // The OR of every document-source flag the host offers, 0 when it cannot be read.
    static uint32_t GetSupportedDocSources();

    // Longest host text taken, and most list entries copied; longer answers are cut.
    static constexpr uint32_t kMaxTextLength = 4096;
    static constexpr uint32_t kMaxListEntries = 4096;

private:
    static bool Ask(uint32_t id, void** data, uint32_t* size);
    // A number answer: read only when the host gave data of at least one entry.
    template <class T> static bool GetValue(uint32_t id, T* out);
    static bool GetByte(uint32_t id, bool* out);
    static bool GetText(uint32_t id, CString* out);
    static bool GetChars32(uint32_t id, char out[33]);
    // Pointer answers (lists, the profile object) with their count; no data counts 0.
    template <class P> static bool GetPointer(uint32_t id, P* out, uint32_t* count);
    // A list answer whose count is a loop bound: capped, with a line naming the operation.
    template <class P> static bool GetWalkedList(const char* operation, uint32_t id, P* out, uint32_t* count);
    static uint64_t Capped(const char* operation, uint64_t count);

    static DSCallback* s_callback;
    static unsigned s_changes;
};
