/*
 * Turns INI text into typed values. LoadValue fetches the text with ReadValueToken, lets overload
 * resolution on the item type pick a StringToElementType, and calls ReportUnconvertedToken when
 * that refuses. The enum overloads share one table search, while bool tries its names first and
 * then falls back to the int overload.
 */
#include "EnumerationRangeStorage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "CheckResult.h"
#include "Logger.h"

namespace
{
const ElementName kResolutionNames[] = {
    {75, "75"},     {100, "100"},   {150, "150"},   {200, "200"},     {250, "250"},
    {300, "300"},   {350, "350"},   {400, "400"},   {600, "600"},     {1200, "1200"},
    {2400, "2400"}, {4800, "4800"}, {9600, "9600"}, {19200, "19200"}, {-1, nullptr},
};

const ElementName kColorModeNames[] = {
    {cmBiLevelBW, "LineArt"},  {cmHalftoneBW, "Halftone"}, {cm256grayBW, "Gray256"},
    {cmTrueColor, "TrueColor"}, {cm256color, "Color256"},  {-1, nullptr},
};

const ElementName kRenderingIntentNames[] = {
    {riPerceptual, "Perceptual"}, {riRelative, "Relative"}, {riSaturation, "Saturation"},
    {riAbsolute, "Absolute"},     {-1, nullptr},
};

struct BoolName
{
    uint8_t value;
    const char* name;
};

// The table ends at the null name, not at a value, since 0 is also the value of "NO".
const BoolName kBoolNames[] = {{1, "YES"}, {0, "NO"}, {0, nullptr}};

void ReportNoRow(const char* token, const char* type)
{
    CheckReportLogger()->Print("can't convert string <%s> to <%s> type", token != nullptr ? token : "NULL!", type);
}

// Looks `token` up in `table`; reports the token when no row names it.
template <typename T> bool FromTable(const ElementName* table, const char* type, const char* token, T* item)
{
    // A null token skips the loop and is reported like an unknown name.
    for (const ElementName* row = table; token != nullptr && row->name != nullptr; ++row)
    {
        if (strcmp(row->name, token) == 0)
        {
            *item = static_cast<T>(row->value);
            return true;
        }
    }
    ReportNoRow(token, type);
    return false;
}
} // namespace

bool StringToElementType(const char* token, int* item)
{
    // As "%d" reads: blanks, a sign and digits, whatever follows is ignored. A number
    // outside int is refused instead of wrapping.
    if (token == nullptr)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long value = strtol(token, &end, 10);
    // `end` equals `token` when no digits were read, as for "abc". " 300dpi" gives 300, and
    // "3000000000" is refused.
    if (end == token || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    *item = static_cast<int>(value);
    return true;
}

bool StringToElementType(const char* token, Resolution* item)
{
    return FromTable(kResolutionNames, "Resolution", token, item);
}

bool StringToElementType(const char* token, ColorMode* item)
{
    return FromTable(kColorModeNames, "ColorMode", token, item);
}

bool StringToElementType(const char* token, RenderingIntent* item)
{
    return FromTable(kRenderingIntentNames, "RenderingIntent", token, item);
}

bool StringToElementType(const char* token, bool* item)
{
    for (const BoolName* row = kBoolNames; token != nullptr && row->name != nullptr; ++row)
    {
        if (strcmp(row->name, token) == 0)
        {
            *item = row->value != 0;
            return true;
        }
    }
    // A text without a row is logged even if it then converts as a number: "2" gives true and "0"
    // false, while "yes" in lower case is refused.
    ReportNoRow(token, "bool");
    int number = 0;
    if (!StringToElementType(token, &number))
        return false;
    *item = number != 0;
    return true;
}

bool ReadValueToken(const PreferencesStorage& storage, const char* section, const char* key,
                    char (&token)[256])
{
    // `token` is a reference to an array, so sizeof gives 256 and not the size of a pointer.
    return storage.GetString(section, key, token, sizeof(token));
}

void ReportUnconvertedToken(const char* token, const char* function, const char* file, long line)
{
    // The fixed 0 makes the check fail, and the passed function, file and line place the report at
    // the reader that called, not here. The second line adds the text itself.
    CheckResult("StringToElementType( token,  item )", 0, rkBool, function, file, line);
    CheckReportLogger()->Print("<%s>", token);
}
