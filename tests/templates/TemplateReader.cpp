/*
 * Decodes an extended dialog template from a module's resource bytes into plain fields.
 * ReadDialogTemplate finds the resource, then pulls the header, the optional font block and the
 * items through a Cursor strictly in stored order, since the texts vary in length and no later
 * offset is known beforehand. The first read that runs short ends the decoding with a message
 * naming the part that failed.
 */
#include "TemplateReader.h"

namespace {

// A bounded cursor over the resource bytes: every read checks the end first.
class Cursor
{
public:
    Cursor(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Word(WORD& v) { return Raw(&v, sizeof v); }
    bool Dword(DWORD& v) { return Raw(&v, sizeof v); }
    bool Short(short& v) { return Raw(&v, sizeof v); }
    bool Byte(BYTE& v) { return Raw(&v, sizeof v); }

    // A UTF-16 text up to its terminator, kept as its ASCII characters (templates hold
    // only those); '?' for anything else, so a stray character fails the comparison.
    bool Text(std::string& out)
    {
        out.clear();
        for (;;) {
            WORD c;
            if (!Word(c))
                return false;
            if (c == 0)
                return true;
            out += c < 0x80 ? static_cast<char>(c) : '?';
        }
    }
    // A name or an ordinal (0xFFFF followed by the number).
    bool NameOrOrdinal(std::string& name, WORD& ordinal)
    {
        ordinal = 0;
        name.clear();
        WORD first;
        if (!Word(first))
            return false;
        if (first == 0xFFFF)
            return Word(ordinal);
        // The word was the first character of a name, not the 0xFFFF marker, so step back and let
        // Text read it again.
        m_pos -= sizeof first;
        return Text(name);
    }
    // Items start on a 4-byte boundary counted from the template's start: 45 becomes 48, 48 stays.
    // The result can pass m_size, which the next Raw refuses.
    void AlignDword() { m_pos = (m_pos + 3) & ~size_t(3); }
    bool Skip(size_t n)
    {
        // Compared by subtraction so that a large n cannot overflow a sum.
        if (n > m_size - m_pos)
            return false;
        m_pos += n;
        return true;
    }

private:
    bool Raw(void* v, size_t n)
    {
        // Without the first test, m_size - m_pos would wrap to a huge value once AlignDword had
        // moved past the end.
        if (m_pos > m_size || n > m_size - m_pos)
            return false;
        memcpy(v, m_data + m_pos, n);
        m_pos += n;
        return true;
    }
    const BYTE* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

const char* AtomClassName(WORD atom)
{
    switch (atom) {
    case 0x80: return "Button";
    case 0x81: return "Edit";
    case 0x82: return "Static";
    case 0x83: return "ListBox";
    case 0x84: return "ScrollBar";
    case 0x85: return "ComboBox";
    default: return "?";
    }
}

} // namespace

bool ReadDialogTemplate(HMODULE module, int id, DialogTemplate& out, std::string& error)
{
    // Drops what the caller passed in; after a failure out may still hold the fields read up to
    // that point.
    out = DialogTemplate();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    HGLOBAL mem = res ? LoadResource(module, res) : nullptr;
    const BYTE* data = mem ? static_cast<const BYTE*>(LockResource(mem)) : nullptr;
    if (!data) {
        error = "no dialog resource " + std::to_string(id);
        return false;
    }
    Cursor c(data, SizeofResource(module, res));
    WORD version = 0, signature = 0, count = 0;
    DWORD helpId = 0;
    if (!c.Word(version) || !c.Word(signature) || version != 1 || signature != 0xFFFF) {
        error = "not an extended template";
        return false;
    }
    std::string menu, windowClass;
    WORD menuOrd, classOrd;
    if (!c.Dword(helpId) || !c.Dword(out.exStyle) || !c.Dword(out.style) || !c.Word(count)
        || !c.Short(out.x) || !c.Short(out.y) || !c.Short(out.cx) || !c.Short(out.cy)
        || !c.NameOrOrdinal(menu, menuOrd) || !c.NameOrOrdinal(windowClass, classOrd)
        || !c.Text(out.caption)) {
        error = "truncated header";
        return false;
    }
    // DS_SHELLFONT contains this bit, so it is covered too. Without the bit no font block is
    // stored, and reading one would swallow the first item.
    if (out.style & DS_SETFONT) {
        WORD weight;
        BYTE italic, charset;
        if (!c.Word(out.pointSize) || !c.Word(weight) || !c.Byte(italic) || !c.Byte(charset)
            || !c.Text(out.fontName)) {
            error = "truncated font";
            return false;
        }
    }
    for (WORD i = 0; i < count; ++i) {
        TemplateItem item;
        DWORD itemHelp, itemId;
        std::string cls;
        WORD clsOrd, textOrd, extra;
        c.AlignDword();
        if (!c.Dword(itemHelp) || !c.Dword(item.exStyle) || !c.Dword(item.style)
            || !c.Short(item.x) || !c.Short(item.y) || !c.Short(item.cx) || !c.Short(item.cy)
            || !c.Dword(itemId) || !c.NameOrOrdinal(cls, clsOrd)
            || !c.NameOrOrdinal(item.text, textOrd) || !c.Word(extra) || !c.Skip(extra)) {
            error = "truncated item " + std::to_string(i);
            return false;
        }
        // An id stored as 0xFFFFFFFF becomes -1.
        item.id = static_cast<int>(itemId);
        item.className = clsOrd ? AtomClassName(clsOrd) : cls;
        out.items.push_back(item);
    }
    return true;
}
