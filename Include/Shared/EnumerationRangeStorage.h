#pragma once

#include <cstdint>

#include "PreferencesStorage.h"
#include "ScanSettings.h"

// Typed reads of INI values: a value text ("token") is turned into its type through
// a table of names. Names match byte for byte, case included.

// A scan resolution in dots per inch, as named in the INI files ("300").
enum Resolution : uint32_t
{
};

// One row of a string-to-value table; tables end with {-1, nullptr}.
struct ElementName
{
    int value;
    const char* name;
};

// Each conversion leaves `item` unchanged and returns false when `token` does not
// name a value of the type.
bool StringToElementType(const char* token, int* item);               // a decimal number
bool StringToElementType(const char* token, Resolution* item);        // "75" ... "19200"
bool StringToElementType(const char* token, ColorMode* item);         // "LineArt" ... "Color256"
bool StringToElementType(const char* token, RenderingIntent* item);   // "Perceptual" ... "Absolute"
bool StringToElementType(const char* token, bool* item);              // "YES", "NO", or a number

// The value text of `key` (cut at its ";" comment) into `token`; false when missing.
bool ReadValueToken(const PreferencesStorage& storage, const char* section, const char* key,
                    char (&token)[256]);
// Reports a token that is no value of its type, in the name of the reader that
// tried it (`function`, `file`, `line`).
void ReportUnconvertedToken(const char* token, const char* function, const char* file, long line);

// Reads `key` of `section` as a T. False when the key is missing or its text is no
// value of T; `item` is then unchanged.
template <typename T>
bool LoadValue(const PreferencesStorage& storage, const char* section, const char* key, T* item)
{
    char token[256];
    if (item == nullptr || !ReadValueToken(storage, section, key, token))
        return false;
    T value{};
    if (!StringToElementType(token, &value))
    {
        ReportUnconvertedToken(token, __PRETTY_FUNCTION__, __FILE__, __LINE__);
        return false;
    }
    *item = value;
    return true;
}
