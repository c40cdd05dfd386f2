/*
 * Looks up interface texts by section and key and replaces each "$name" in them with the value of
 * that variable. Load opens the three storages that the lookups read, and Clear closes them.
 * GetString passes what it finds through parseString and Expand, while GetStringOrKey falls back
 * to the key itself and can add it to the storage. LocalizedText puts its lookup off until the
 * text is first asked for, then keeps the result.
 */
#include "LocalizationMngr.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "IniSectionCache.h"
#include "LocalizationFiles.h"
#include "Logger.h"

namespace
{
const char kVersionSection[] = "Version";

// A section or key given as a string-resource number is read as that resource (the module
// has none, so as an empty text); the number itself is never dereferenced.
const char* TextArgument(const char* text, CString& holder)
{
    // Null also passes the IS_INTRESOURCE test, so it is sorted out first and handed on as null.
    if (text == nullptr || !IS_INTRESOURCE(text))
        return text;
    // The returned pointer points into the caller's holder, which must outlive every use of it.
    holder = text;
    return holder.GetString();
}

bool IsVariableDelimiter(char ch)
{
    // Underscore, quotes and angle brackets are not in the set, so "$A_B" is one name; "$" is, so
    // "$A$B" is two.
    return ch == '\0' || std::strchr(" \r\n\t.,:;$?!`%~@#^&*()-+=|\\/[]{}", ch) != nullptr;
}

// The expansion's output: 2048 bytes, no more text taken once fewer than 10 bytes of room remain.
class ExpansionBuffer : public BoundedText
{
public:
    // The base is constructed before m_text. An initializer on m_text would wipe anything the base
    // constructor had written there.
    ExpansionBuffer() : BoundedText(m_text, sizeof(m_text)) {}
    bool IsLow() const { return Room() < 10; }

private:
    char m_text[CLocalizationMngr::kExpandedTextLimit + 1];
};
} // namespace

CLocalizationMngr::~CLocalizationMngr()
{
    Clear();
}

bool CLocalizationMngr::Load(const char* datPath, const char* verPath, const char* languageVerPath)
{
    m_texts.Open(datPath);
    m_variables.Load(verPath, kVersionSection);
    char languageSection[256];
    // With the code "GR" the section is "Version.GR".
    std::snprintf(languageSection, sizeof(languageSection), "%s.%s", kVersionSection, GetLanguageCode());
    m_languageVariables.Load(languageVerPath, languageSection);
    return true;
}

void CLocalizationMngr::Clear()
{
    m_texts.Close();
    m_variables.Close();
    m_languageVariables.Close();
}

CString CLocalizationMngr::GetString(const char* section, const char* key)
{
    CString sectionHolder, keyHolder;
    section = TextArgument(section, sectionHolder);
    key = TextArgument(key, keyHolder);
    return parseString(m_texts.GetString(section, key));
}

CString CLocalizationMngr::GetStringOrKey(const char* section, const char* key, bool registerMissing)
{
    CString sectionHolder, keyHolder;
    section = TextArgument(section, sectionHolder);
    key = TextArgument(key, keyHolder);
    CString text = GetString(section, key);
    // A text that is present but empty counts as missing. The key returned in its place is not
    // expanded.
    if (!text.IsEmpty())
        return text;
    if (registerMissing)
        AddString(section, key, key);
    return key != nullptr ? CString(key) : CString();
}

CString CLocalizationMngr::GetEnumString(const EnumMap* map, int value)
{
    if (map == nullptr)
        return CString();
    const char* key = map->GetKey(value);
    if (key == nullptr)
        return CString();
    return GetStringOrKey(map->name, key, false);
}

bool CLocalizationMngr::AddString(const char* section, const char* key, const char* value)
{
    CString sectionHolder, keyHolder, valueHolder;
    section = TextArgument(section, sectionHolder);
    key = TextArgument(key, keyHolder);
    value = TextArgument(value, valueHolder);
    return m_texts.AddIfMissing(section, key, value);
}

bool CLocalizationMngr::AddVariableMap(const EnumMap* map)
{
    if (map == nullptr)
        return false;
    m_texts.BeginSection(map->name);
    for (const EnumMapEntry* entry = map->entries; !EnumMap::IsEnd(entry); ++entry)
        AddString(map->name, entry->key, entry->key);
    m_texts.EndSection();
    return true;
}

CString CLocalizationMngr::LookupVariable(const char* name)
{
    // An empty language value falls through to the general one, so a language section cannot blank
    // a variable.
    CString value = m_languageVariables.Lookup(name);
    if (value.IsEmpty())
        value = m_variables.Lookup(name);
    return value;
}

CString CLocalizationMngr::parseString(const CString& text)
{
    bool depthExceeded = false;
    // All levels of the recursion share the flag, so a text is reported once, by its outermost
    // form.
    CString result = Expand(text, 0, depthExceeded);
    if (depthExceeded)
        UILog()->Print("CLocalizationMngr::parseString: variables nested deeper than %i levels kept as they stand in <%s>",
                       kVariableDepthLimit, text.GetString());
    return result;
}

CString CLocalizationMngr::Expand(const CString& text, int depth, bool& depthExceeded)
{
    // Because this comes before the depth test, a plain value reached at the limit does not raise
    // the flag. Such text also bypasses the buffer and its size limit.
    if (text.Find('$') < 0)
        return text;
    // A variable that refers to itself, directly or through others, ends here.
    if (depth >= kVariableDepthLimit)
    {
        depthExceeded = true;
        return text;
    }
    ExpansionBuffer out;
    const char* p = text.GetString();
    while (*p != '\0' && !out.IsLow())
    {
        const char* dollar = std::strchr(p, '$');
        if (dollar == nullptr)
        {
            out.Append(p, std::strlen(p));
            break;
        }
        out.Append(p, static_cast<size_t>(dollar - p));
        if (out.IsLow())
            break;
        const char* nameEnd = dollar + 1;
        while (!IsVariableDelimiter(*nameEnd))
            ++nameEnd;
        // A "$" with no name after it is ordinary text. In "$$A" with A = "x", the first "$" is
        // copied and the second starts the name, giving "$x".
        if (nameEnd == dollar + 1)
        {
            out.Append(dollar, 1);
            p = dollar + 1;
            continue;
        }
        const CString name(dollar + 1, static_cast<int>(nameEnd - dollar - 1));
        const CString value = LookupVariable(name);
        // An unknown or empty variable stays visible as "$name".
        if (value.IsEmpty())
            out.Append(dollar, static_cast<size_t>(nameEnd - dollar));
        else
        {
            // The value is expanded on its own and not scanned again here. With A = "$B" and B =
            // "x", "$A.DAT" becomes "x.DAT", the delimiter being copied on the next pass.
            const CString expanded = Expand(value, depth + 1, depthExceeded);
            out.Append(expanded.GetString(), static_cast<size_t>(expanded.GetLength()));
        }
        p = nameEnd;
    }
    if (out.IsLow())
        UILog()->Print("CLocalizationMngr::parseString: not enough buffer length for parsed string saving..., buffer %s",
                       out.Text());
    return CString(out.Text());
}

CLocalizationMngr& GetLocalizationMngr()
{
    static CLocalizationMngr service;
    return service;
}

void RegisterEnumerationMaps()
{
    // Some hundred and thirty keys, asked for at every load of the module.
    CTextLookupBatch lookups;
    int count = 0;
    const EnumMap* const* maps = GetRegisteredEnumMaps(&count);
    for (int i = 0; i < count; ++i)
        GetLocalizationMngr().AddVariableMap(maps[i]);
}

// A non-empty section marks the text as unresolved, m_text holding the key until then. With an
// empty section the key is the final text.
LocalizedText::LocalizedText(const char* key, const char* section) : m_text(key), m_section(section)
{
}

void LocalizedText::Resolve()
{
    if (m_section.IsEmpty())
        return;
    CString resolved = GetLocalizationMngr().GetStringOrKey(m_section, m_text, true);
    if (resolved.IsEmpty())
        return;
    m_text = resolved;
    // Clearing the mark makes the result final, so later calls do no lookup.
    m_section.Empty();
}

// The pointer refers to m_text and must not outlive this object.
const char* LocalizedText::c_str()
{
    Resolve();
    return m_text.GetString();
}

CString LocalizedText::ToString()
{
    Resolve();
    return m_text;
}
