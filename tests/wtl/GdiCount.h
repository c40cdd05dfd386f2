#pragma once
// Counts the GDI objects of this process. GetGuiResources reports 0 under
// Wine, so the count walks the process's shared GDI handle table instead
// (PEB + 0xF8 on x64: 0x10000 entries of 24 bytes, the handle being the
// index with the entry's upper word at +12 above it).

#include <windows.h>

namespace wtltest {

// The process environment block, asked from ntdll (ProcessBasicInformation).
inline BYTE* ProcessEnvironmentBlock()
{
    struct BasicInformation {
        void* exitStatus;
        void* peb;
        void* reserved[2];
        ULONG_PTR processId;
        void* parentId;
    } info = {};
    using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    if (!query || query(::GetCurrentProcess(), 0, &info, sizeof info, nullptr) != 0)
        return nullptr;
    return static_cast<BYTE*>(info.peb);
}

inline int CountGdiObjects()
{
    BYTE* peb = ProcessEnvironmentBlock();
    if (!peb)
        return -1;
    auto* table = *reinterpret_cast<BYTE**>(peb + 0xF8);
    if (!table)
        return -1;
    int count = 0;
    for (ULONG_PTR index = 0; index < 0x10000; ++index) {
        WORD upper = *reinterpret_cast<WORD*>(table + index * 24 + 12);
        auto handle = reinterpret_cast<HGDIOBJ>(index | (static_cast<ULONG_PTR>(upper) << 16));
        if (::GetObjectType(handle) != 0)
            ++count;
    }
    return count;
}

} // namespace wtltest
