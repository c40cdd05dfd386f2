#pragma once

#include <windows.h>

#include <cstddef>

// Paths of the product's files beside the module and of its registry keys. Every
// function returns a function-static buffer that its next call overwrites: callers
// copy the result at once.

// Room for the module's own path.
constexpr size_t PATH_STRING_LENGTH_LIMIT = 2048;

// `file` in the folder of `module`'s file ("C:\X\LUMBRA2.DLL" and "Presets.ini" give
// "C:\X\Presets.ini"). Null when the module's path cannot be read or the result
// does not fit. A null module is refused rather than taken as the host's EXE.
const char* SoftwareComponentPath(HINSTANCE module, const char* file);
// Defaults.ini and Presets.ini beside this module.
const char* DefaultsIniPath();
const char* PresetsIniPath();

// [PlugNPlay] FullProductName of Defaults.ini, without its ";" comment, read on the
// first call only; null when it is missing or empty.
const char* GetFullProductName();
// Software\Qorvix\<product name>\UserFavorites and Software\Qorvix\<product name>;
// the product part is "(null)" when there is no product name.
const char* UserFavoritesKeyPath();
const char* ProductKeyPath();

// The language-coded variant of a product file (LUMBRA.DAT becomes LUMBRAEN.DAT for
// "EN") when it exists beside the module, else the plain file's path. A code that
// is not two ASCII letters counts as no code. Null when the module's path is unknown.
const char* LocationOfLocalizedFileInProductFolder(const char* file, const char* languageCode);

// The module's language code; defined with the language data files.
const char* GetLanguageCode();

// A language code goes into file names beside the module: only two ASCII letters are
// taken, so nothing from the registry can point the module at another file or folder.
bool IsUsableLanguageCode(const char* code);

// The same with the module's language code.
inline const char* LocationOfLocalizedFileInProductFolder(const char* file)
{
    return LocationOfLocalizedFileInProductFolder(file, GetLanguageCode());
}
