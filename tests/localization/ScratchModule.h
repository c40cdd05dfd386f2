#pragma once

#include <windows.h>

#include <string>

// The tests link the module's code into the test program, so the module's own folder would
// be the program's. Instead an empty DLL is copied as LUMBRA2.DLL into a scratch folder
// and loaded, and its handle becomes the module handle: every product file (Defaults.ini,
// Presets.ini, the language data) is then looked for, and written, in that folder.
namespace scratch
{
// The product name of the scratch Defaults.ini, so that the registry keys the tests use
// are their own and no other test program's.
constexpr const char kProductName[] = "LUMBRA2 localization tests";

// The scratch folder, set up on first use; ends with no separator.
const std::string& Folder();
std::string PathOf(const char* file);

// Writes or removes a file of the scratch folder (bytes as they stand).
void WriteFile(const char* file, const std::string& content);
std::string ReadFile(const char* file);
void RemoveFile(const char* file);
// Copies a shipped data file (the source tree's data folder) into the scratch folder.
void CopyDataFile(const char* file, const char* as = nullptr);
// Path of a shipped data file in the source tree (read only).
std::string SourceDataPath(const char* file);

// Software\Qorvix\<product name>, and its removal from HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE.
std::string ProductKey();
void DeleteProductKeys();
} // namespace scratch
