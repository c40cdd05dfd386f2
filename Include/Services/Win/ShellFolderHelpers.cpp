/*
 * Finds shell folders, joins path parts and tests whether a path exists. The log root is chosen by
 * the version of Shell32.dll: it comes either from a CSIDL lookup, which goes through an item-id
 * list, or from the temporary folder. Both lookups write into their own static holder and retry
 * with a doubled buffer until the path fits, so a result lasts only until the same lookup runs
 * again.
 */
#include "ShellFolderHelpers.h"

#include <shlwapi.h>

#include <cstring>

#include "Logger.h"

const char* JoinPath(PathHolder& holder, const char* first, const char* second, const char* third,
                     const char* fourth, bool createFolders)
{
    const char* parts[] = {first, second, third, fourth};
    size_t size = 1;
    // Each part is counted with one extra byte for a separator, on top of the final terminator:
    // "a" and "b" reserve 1 + 2 + 2 = 5 bytes, while "a\b" needs 4.
    for (const char* part : parts)
        size += part != nullptr ? strlen(part) + 1 : 0;
    if (!holder.Create(size))
        return nullptr;
    char* path = holder.Get();
    size_t used = 0;
    path[0] = '\0';
    int index = 0;
    for (const char* part : parts)
    {
        if (part == nullptr)
            continue;
        // A part that already ends with a separator (the temporary folder does) gets no second one.
        if (index > 0 && (used == 0 || path[used - 1] != '\\'))
            path[used++] = '\\';
        const size_t length = strlen(part);
        memcpy(path + used, part, length);
        used += length;
        path[used] = '\0';
        // `index` counts the parts already joined, nulls left out. With four parts the last has
        // index 3 and is not created, so it can be a file name. The result is ignored because the
        // folder may already exist.
        if (createFolders && index < 3 && used > 0)
            CreateDirectoryA(path, nullptr);
        ++index;
    }
    return path;
}

bool IsFilePresent(const char* path, bool directory)
{
    if (path == nullptr)
        return false;
    // Access 0 asks only for metadata, so no read right is needed. Windows opens a folder only
    // with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE file = CreateFileA(path, 0, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | (directory ? FILE_FLAG_BACKUP_SEMANTICS : 0), nullptr);
    const bool present = file != INVALID_HANDLE_VALUE;
    if (present)
        CloseHandle(file);
    if (present)
        CheckReportLogger()->PrintRaw("File %s does exist.\n", path);
    else
        CheckReportLogger()->PrintRaw("File %s does not exist!\n", path);
    return present;
}

const char* GetLocationByFolderID(int folder_id)
{
    LPITEMIDLIST list = nullptr;
    if (!CHECK_RESULT(SHGetSpecialFolderLocation(nullptr, folder_id, &list), rkWin32Code))
        return nullptr;
    return GetLocationByPIDL(list);
}

const char* GetLocationByPIDL(LPITEMIDLIST list)
{
    MemoryChunk<MemoryPolicyIMalloc, unsigned char> owner;
    if (!owner.AttachRaw(reinterpret_cast<unsigned char*>(list)))
        return nullptr;
    static PathHolder holder;
    for (size_t holder_size = 2048;; holder_size *= 2)
    {
        if (!holder.Create(holder_size))
            return nullptr;
        char* path = holder.Get();
        path[0] = '\0';
        if (!CHECK_RESULT(SHGetPathFromIDListA(list, path), rkBool))
            return nullptr;
        path[holder_size - 1] = '\0';
        // A path that comes too close to the end of the buffer may have been cut, so it is tried
        // again with twice the size.
        if (strlen(path) + 2 < holder_size)
            return path;
        if (!CHECK_RESULT(holder_size < PRACTICAL_SIZE_LIMIT, rkBool))
            return nullptr;
    }
}

const char* LocationOfTemporaryRootFolder()
{
    static PathHolder holder;
    for (DWORD size = 512; size < PRACTICAL_SIZE_LIMIT; size *= 2)
    {
        if (!holder.Create(size))
            return nullptr;
        const DWORD tchar_required = GetTempPathA(size, holder.Get());
        if (!CheckResult("( tchar_required !=0 )", tchar_required, rkLastError, __PRETTY_FUNCTION__, __FILE__,
                         __LINE__))
            return nullptr;
        // GetTempPathA returns the length without terminator when the path fits, and the needed
        // size when it does not. A return of 600 for the 512-byte buffer fails this test and leads
        // to a try with 1024.
        if (tchar_required + 1 < size)
            return holder.Get();
    }
    CHECK_RESULT(false, rkBool);
    return nullptr;
}

const char* LocationOfLogRootFolder() { return LocationOfLogRootFolder(GetDllVersion("Shell32.dll")); }

const char* LocationOfLogRootFolder(uint32_t shellVersion)
{
    // Version 4.72 packs to 0x40048, below 0x50000, and gives the temporary folder. So does 0, the
    // answer when no version could be read.
    if (shellVersion >= 0x50000)
        return GetLocationByFolderID(CSIDL_LOCAL_APPDATA);
    return LocationOfTemporaryRootFolder();
}

uint32_t GetDllVersion(const char* moduleFile)
{
    HMODULE module = LoadLibraryA(moduleFile);
    if (module == nullptr)
        return 0;
    uint32_t version = 0;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetVersion")));
    if (getVersion != nullptr)
    {
        DLLVERSIONINFO info = {};
        // DllGetVersion checks cbSize to learn which structure it was given, so it must be set
        // before the call.
        info.cbSize = sizeof(info);
        if (SUCCEEDED(getVersion(&info)))
            version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    }
    FreeLibrary(module);
    return version;
}
