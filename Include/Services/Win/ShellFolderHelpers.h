#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>

#include "MemoryChunks.h"

// Paths of shell folders and files. Every function returns a function-static
// buffer that its next call overwrites: callers copy the result at once.

// The largest shell path buffer tried before giving up.
constexpr size_t PRACTICAL_SIZE_LIMIT = 0x10000000;

using PathHolder = MemoryChunk<MemoryPolicyMalloc, char>;

// Joins the non-null parts with single backslashes into `holder`, sized to fit.
// With createFolders, the folder after the first, second and third part is created
// on the way. Null when the holder cannot be allocated.
const char* JoinPath(PathHolder& holder, const char* first, const char* second, const char* third,
                     const char* fourth, bool createFolders);

// Present when `path` can be opened as a file (or, with `directory`, as a folder).
bool IsFilePresent(const char* path, bool directory);

// The file-system path of a shell folder (a CSIDL number); null on failure.
const char* GetLocationByFolderID(int folder_id);
// The file-system path of an item-id list. Takes ownership of the list and frees it.
const char* GetLocationByPIDL(LPITEMIDLIST list);

// The temporary folder, ending with a backslash; null on failure.
const char* LocationOfTemporaryRootFolder();
// The root of the debug-log folder: the user's local application-data folder, or
// the temporary folder on a shell older than 5.0.
const char* LocationOfLogRootFolder();
// The same decision for a given shell version ((major << 16) | minor).
const char* LocationOfLogRootFolder(uint32_t shellVersion);

// (major << 16) | minor from the module's DllGetVersion; 0 when it has none.
uint32_t GetDllVersion(const char* moduleFile);
