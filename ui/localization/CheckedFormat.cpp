#include "CheckedFormat.h"

#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "Logger.h"

namespace
{
// Longest text of one conversion, "%" to type; runs of repeated flags beyond it are refused.
constexpr size_t kMaxConversionText = 32;

enum class Length
{
    None,
    Char,     // hh
    Short,    // h
    Long,     // l
    LongLong, // ll
};

// One conversion of a format: its text from "%" to the conversion character.
struct Conversion
{
    const char* start;
    size_t length;
    char type;
    Length lengthModifier;
    FormatArg::Kind takes;
};

// Reads a decimal field of a conversion; false when it is larger than kMaxFormatField.
bool ReadField(const char*& p)
{
    int value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        if (value > kMaxFormatField)
            return false;
        ++p;
    }
    return true;
}

// Parses the conversion that starts at the "%" under `p` (not "%%"). On success `p` is past it.
bool ParseConversion(const char*& p, Conversion& out)
{
    out.start = p;
    ++p;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
        ++p;
    if (!ReadField(p))
        return false;
    if (*p == '.')
    {
        ++p;
        if (!ReadField(p))
            return false;
    }
    // A "$" here would make the field a position, "*" would take an extra argument.
    out.lengthModifier = Length::None;
    if (p[0] == 'h' && p[1] == 'h')
    {
        out.lengthModifier = Length::Char;
        p += 2;
    }
    else if (p[0] == 'h')
    {
        out.lengthModifier = Length::Short;
        ++p;
    }
    else if (p[0] == 'l' && p[1] == 'l')
    {
        out.lengthModifier = Length::LongLong;
        p += 2;
    }
    else if (p[0] == 'l')
    {
        out.lengthModifier = Length::Long;
        ++p;
    }
    out.type = *p;
    if (out.type == '\0')
        return false;
    if (std::strchr("diuoxXc", out.type) != nullptr)
        out.takes = FormatArg::Kind::Integer;
    else if (std::strchr("fFeEgGaA", out.type) != nullptr)
    {
        if (out.lengthModifier != Length::None && out.lengthModifier != Length::Long)
            return false;
        out.takes = FormatArg::Kind::Double;
    }
    else if (out.type == 's')
    {
        if (out.lengthModifier != Length::None)
            return false;
        out.takes = FormatArg::Kind::String;
    }
    else
        return false; // n, p, *, $, wide forms and everything unknown
    ++p;
    out.length = static_cast<size_t>(p - out.start);
    return out.length < kMaxConversionText;
}

// Walks the format: `literal` gets each run of plain text (a "%%" as one "%"), `conversion`
// each conversion in order. Stops with false at the first piece that is not allowed.
template <typename Literal, typename Convert>
bool WalkFormat(const char* format, Literal literal, Convert conversion)
{
    const char* p = format;
    while (*p != '\0')
    {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr)
        {
            literal(p, std::strlen(p));
            break;
        }
        if (percent > p)
            literal(p, static_cast<size_t>(percent - p));
        if (percent[1] == '%')
        {
            literal(percent, 1);
            p = percent + 2;
            continue;
        }
        p = percent;
        Conversion c{};
        if (!ParseConversion(p, c) || !conversion(c))
            return false;
    }
    return true;
}

// printf reads exactly the type its length modifier names, so hand it that type.
int FormatInteger(char* out, size_t room, const char* conversion, const Conversion& c, long long value)
{
    const bool isSigned = c.type == 'd' || c.type == 'i' || c.type == 'c';
    switch (c.lengthModifier)
    {
    case Length::LongLong:
        return isSigned ? std::snprintf(out, room, conversion, value)
                        : std::snprintf(out, room, conversion, static_cast<unsigned long long>(value));
    case Length::Long:
        return isSigned ? std::snprintf(out, room, conversion, static_cast<long>(value))
                        : std::snprintf(out, room, conversion, static_cast<unsigned long>(value));
    default:
        return isSigned ? std::snprintf(out, room, conversion, static_cast<int>(value))
                        : std::snprintf(out, room, conversion, static_cast<unsigned>(value));
    }
}

// Formats one checked conversion straight into the rest of the text.
void AppendConversion(BoundedText& text, const Conversion& c, const FormatArg& arg)
{
    char conversion[kMaxConversionText];
    std::memcpy(conversion, c.start, c.length);
    conversion[c.length] = '\0';
    char* out = text.End();
    const size_t room = text.Room();
    int written = 0;
    switch (c.takes)
    {
    case FormatArg::Kind::Integer:
        written = FormatInteger(out, room, conversion, c, arg.integer());
        break;
    case FormatArg::Kind::Double:
        written = std::snprintf(out, room, conversion, arg.floating());
        break;
    case FormatArg::Kind::String:
        written = std::snprintf(out, room, conversion, arg.string() != nullptr ? arg.string() : "");
        break;
    }
    if (written >= 0 && static_cast<size_t>(written) < room)
    {
        text.Commit(static_cast<size_t>(written));
        return;
    }
    // Cut (or a runtime that reports a cut as -1): keep what fits.
    out[room - 1] = '\0';
    text.Commit(std::strlen(out));
}
} // namespace

bool IsFormatCompatible(const char* format, const FormatArg* args, size_t count, ArgumentUse use)
{
    if (format == nullptr || (count > 0 && args == nullptr))
        return false;
    size_t next = 0;
    const bool allowed = WalkFormat(
        format, [](const char*, size_t) {},
        [&](const Conversion& c) {
            if (next >= count || args[next].kind() != c.takes)
                return false;
            ++next;
            return true;
        });
    return allowed && (next == count || use == ArgumentUse::Leading);
}

bool FormatCheckedArgs(char* destination, size_t size, const char* format, const FormatArg* args, size_t count,
                       ArgumentUse use)
{
    if (destination == nullptr || size == 0)
        return false;
    BoundedText out(destination, size);
    if (format == nullptr)
        return false;
    if (!IsFormatCompatible(format, args, count, use))
    {
        UILog()->Print("FormatChecked: format <%s> does not take its %i argument(s), shown as it stands", format,
                       static_cast<int>(count));
        out.Append(format, std::strlen(format));
        return false;
    }
    size_t next = 0;
    WalkFormat(
        format, [&](const char* text, size_t length) { out.Append(text, length); },
        [&](const Conversion& c) {
            AppendConversion(out, c, args[next++]);
            return true;
        });
    return true;
}
