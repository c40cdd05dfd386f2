#pragma once

#include "CString.h"
#include "EnumMap.h"
#include "ResDataStorage.h"

// The module's text service. Every text the user sees is asked for by section and key,
// the key being the English text: the text comes from LUMBRA.DAT with its "$" variables
// expanded from LUMBRA.VER, and the key itself stands in when the file has none.
// Texts are not cached: each call reads the file, but inside a lookup batch
// (IniSectionCache.h) from sections read once. User-interface thread only.
//
// Section and key may also be string-resource numbers (values below 65536); they read as
// that string resource, which the module does not have, so as empty texts.
class CLocalizationMngr
{
public:
    CLocalizationMngr() = default;
    ~CLocalizationMngr();
    CLocalizationMngr(const CLocalizationMngr&) = delete;
    CLocalizationMngr& operator=(const CLocalizationMngr&) = delete;

    // Opens the text store on `datPath`, the variables of all languages in section
    // "Version" of `verPath`, and those of the current language in "Version.<code>" of
    // `languageVerPath` (at process attach both are LUMBRA.VER). Always true.
    bool Load(const char* datPath, const char* verPath, const char* languageVerPath);
    // Closes the text store, then the generic and the language-specific variables.
    void Clear();

    // The text with its variables expanded; empty when the key is missing or empty.
    CString GetString(const char* section, const char* key);
    // GetString, else the key itself (empty for a null key); with registerMissing the
    // missing key is first written into LUMBRA.DAT as key=key.
    CString GetStringOrKey(const char* section, const char* key, bool registerMissing);
    // The text of the key that `map` gives `value`; empty for a null map or a value the
    // map does not hold. Missing keys are not written here.
    CString GetEnumString(const EnumMap* map, int value);
    // Writes key=value into LUMBRA.DAT when the key is missing or empty; true when written.
    bool AddString(const char* section, const char* key, const char* value);
    // Writes every key of `map` that the map's section lacks, key=key, in entry order.
    bool AddVariableMap(const EnumMap* map);
    // The variable's text of the current language, else that of all languages.
    CString LookupVariable(const char* name);
    // `text` with its "$" variables expanded: "$" and a name that ends before a blank, a
    // line break, a punctuation mark or the end. Undefined variables stay as they are.
    // The result holds at most kExpandedTextLimit characters; longer output is cut and
    // logged, and a variable nested deeper than kVariableDepthLimit stays unexpanded.
    CString parseString(const CString& text);

    // Most characters an expanded text holds.
    static constexpr int kExpandedTextLimit = 2047;
    // Deepest chain of variables inside variables that is expanded; the chain of a
    // variable that refers to itself ends here.
    static constexpr int kVariableDepthLimit = 8;

private:
    CString Expand(const CString& text, int depth, bool& depthExceeded);

    CResVariableMapper m_languageVariables;
    CResVariableMapper m_variables;
    CStringDataMngr m_texts;
};

// The process-wide text service.
CLocalizationMngr& GetLocalizationMngr();

// Registers the fourteen enumeration-name maps with the process-wide text service in the
// module's fixed order; run once at process attach after the text service is loaded.
void RegisterEnumerationMaps();

// A key and a section whose text is looked up once, on first use: objects built before
// the text service is loaded resolve when they are first read. Key and section may be
// string-resource numbers (read as empty texts).
class LocalizedText
{
public:
    LocalizedText(const char* key, const char* section);

    // Looks the text up while the section is set; a found text stays and clears the
    // section, an empty one leaves both so that the next use tries again.
    void Resolve();
    // The resolved text; valid until the object changes or ends.
    const char* c_str();
    CString ToString();

private:
    CString m_text;
    CString m_section;
};
