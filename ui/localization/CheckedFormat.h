#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

// Texts of the language data that serve as printf formats (message boxes, progress lines,
// summary lines, the About dialog) pass through FormatChecked: the language files are
// outside input, and a conversion that does not match what the caller passes would read
// the stack or, with %n, write through it.

// One argument of a checked format: an integer, a floating-point number or a text.
class FormatArg
{
public:
    enum class Kind
    {
        Integer,
        Double,
        String,
    };

    FormatArg(int value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(unsigned value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(long value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(unsigned long value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(long long value) : m_kind(Kind::Integer), m_integer(value) {}
    FormatArg(unsigned long long value) : m_kind(Kind::Integer), m_integer(static_cast<long long>(value)) {}
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(const char* value) : m_kind(Kind::String), m_string(value) {}

    Kind kind() const { return m_kind; }
    long long integer() const { return m_integer; }
    double floating() const { return m_double; }
    const char* string() const { return m_string; }

private:
    Kind m_kind;
    union
    {
        long long m_integer;
        double m_double;
        const char* m_string;
    };
};

// How many of the caller's arguments a text must take.
enum class ArgumentUse
{
    All,     // exactly as many conversions as arguments
    Leading, // the first few or none: a text may leave values out (a translation that drops
             // one, a message without a placeholder), but never takes more or other ones
};

// True when `format` may be formatted with arguments of these kinds, in this order: every
// conversion takes the argument at its place, the count agrees as `use` says, and the
// format uses only flags, a decimal width and precision of at most
// kMaxFormatField, the length modifiers hh, h, l and ll, the conversions
// d i u o x X c (integer), f F e E g G a A (double), s (text), and "%%".
// "%n", "*", positional forms ("%1$d") and every other conversion fail the check.
bool IsFormatCompatible(const char* format, const FormatArg* args, size_t count, ArgumentUse use = ArgumentUse::All);

// Formats `format` with `args` into `destination` (`size` bytes, always terminated, the
// text cut at size - 1 characters) and returns true when the format passes
// IsFormatCompatible. Otherwise the format itself is copied literally (also cut), the "UI"
// logger gets one line, and the result is false. A null format gives an empty text.
bool FormatCheckedArgs(char* destination, size_t size, const char* format, const FormatArg* args, size_t count,
                       ArgumentUse use = ArgumentUse::All);

// Every argument must be taken.
template <typename... Args>
bool FormatChecked(char* destination, size_t size, const char* format, const Args&... args)
{
    const std::initializer_list<FormatArg> list = {FormatArg(args)...};
    return FormatCheckedArgs(destination, size, format, list.begin(), list.size(), ArgumentUse::All);
}

// The text may take the first few of the arguments, or none.
template <typename... Args>
bool FormatCheckedLeading(char* destination, size_t size, const char* format, const Args&... args)
{
    const std::initializer_list<FormatArg> list = {FormatArg(args)...};
    return FormatCheckedArgs(destination, size, format, list.begin(), list.size(), ArgumentUse::Leading);
}

// Largest width or precision a checked format may ask for; a larger one is refused
// rather than padded out.
constexpr int kMaxFormatField = 512;
