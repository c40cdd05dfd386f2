#include "DialogDescriptor.h"

#include <cstdio>
#include <cstring>

#include "LocalizationMngr.h"
#include "Logger.h"

namespace
{
const char kSectionSuffix[] = " Dialog";
const char kTopicSuffix[] = "_topic";
const char kToolTipSuffix[] = "_tooltip";

bool HasLineBreak(const char* text)
{
    return std::strpbrk(text, "\r\n") != nullptr;
}

// key + suffix in a 256-byte buffer; false (and nothing to use) when it would not fit, so a
// cut key never reads or writes another control's entry.
bool Suffixed(char (&buffer)[256], const char* key, const char* suffix)
{
    const int written = std::snprintf(buffer, sizeof(buffer), "%s%s", key, suffix);
    return written > 0 && static_cast<size_t>(written) < sizeof(buffer);
}

bool ClassIs(const char* upperClass, const char* name)
{
    return std::strcmp(upperClass, name) == 0;
}

// Gives `window` the text unless it shows it already: under Wine each text a window is given
// is a round trip to the server (and a repaint for some controls), and the English language
// data gives nearly every control and form the text its template has. Reading the text back
// stays inside the process for the module's own windows.
void SetTextUnlessShown(HWND window, const char* text)
{
    const size_t length = std::strlen(text);
    if (static_cast<size_t>(::GetWindowTextLengthA(window)) == length &&
        length <= static_cast<size_t>(CLocalizationMngr::kExpandedTextLimit)) {
        char shown[CLocalizationMngr::kExpandedTextLimit + 2] = {};
        const int copied = ::GetWindowTextA(window, shown, sizeof(shown));
        if (copied >= 0 && static_cast<size_t>(copied) == length && std::memcmp(shown, text, length) == 0)
            return;
    }
    ::SetWindowTextA(window, text);
}
} // namespace

bool CDialogDescriptor::IsIniSafeKey(const char* text)
{
    if (text == nullptr || text[0] == '[' || text[0] == ';')
        return false;
    return !HasLineBreak(text) && std::strchr(text, '=') == nullptr;
}

bool CDialogDescriptor::IsIniSafeSection(const char* text)
{
    return text != nullptr && !HasLineBreak(text) && std::strchr(text, ']') == nullptr;
}

void CDialogDescriptor::Apply(HWND dialog, const char* formName, IDialogDescSupport* support)
{
    if (formName == nullptr)
        formName = "";
    std::snprintf(m_section, sizeof(m_section), "%s%s", formName, kSectionSuffix);
    m_support = support;
    m_sectionRefused = !IsIniSafeSection(formName) || !IsIniSafeKey(formName);
    if (m_sectionRefused)
        UILog()->Print("CDialogDescriptor::Apply: the form name <%s> cannot name a section of the language data; "
                       "the dialog keeps its template texts",
                       formName);
    if (m_support != nullptr)
        m_support->SetDescriptorName(m_section);
    ApplyCaption(dialog, formName);
    ::EnumChildWindows(dialog, &CDialogDescriptor::ApplyToChild, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK CDialogDescriptor::ApplyToChild(HWND control, LPARAM self)
{
    reinterpret_cast<CDialogDescriptor*>(self)->ApplyToControl(control);
    return TRUE;
}

void CDialogDescriptor::ApplyCaption(HWND dialog, const char* formName)
{
    if (formName == nullptr)
        formName = "";
    CLocalizationMngr& texts = GetLocalizationMngr();
    CString topic;
    if (m_sectionRefused) {
        ::SetWindowTextA(dialog, formName);
    } else {
        const CString caption = texts.GetString(m_section, "Caption");
        const bool translated = !caption.IsEmpty();
        if (translated) {
            SetTextUnlessShown(dialog, caption.GetString());
        } else {
            texts.AddString(m_section, "Caption", formName);
            SetTextUnlessShown(dialog, formName);
        }
        topic = texts.GetString(m_section, "Topic");
        char topicValue[256];
        if (topic.IsEmpty() && !translated && Suffixed(topicValue, formName, kTopicSuffix))
            texts.AddString(m_section, "Topic", topicValue);
    }
    if (m_support != nullptr)
        m_support->SetTopic(dialog, topic.GetString());
}

void CDialogDescriptor::ApplyToControl(HWND control)
{
    char key[kMaxKeyLength + 1] = {};
    ::GetWindowTextA(control, key, sizeof(key));
    key[sizeof(key) - 1] = '\0';
    char className[256] = {};
    ::GetClassNameA(control, className, sizeof(className));
    className[sizeof(className) - 1] = '\0';
    const bool generatedKey = key[0] == '\0';
    if (generatedKey)
        std::snprintf(key, sizeof(key), "%s(%d)", className, ::GetDlgCtrlID(control));

    char upperClass[256];
    std::memcpy(upperClass, className, sizeof(upperClass));
    ::CharUpperA(upperClass);
    const bool isEdit = ClassIs(upperClass, "EDIT");
    // A control nobody sees yet (the dialog is still initialising) needs no redraw for it.
    if (isEdit || ClassIs(upperClass, "STATIC"))
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                       ::IsWindowVisible(control));

    if (m_sectionRefused)
        return;
    if (!IsIniSafeKey(key)) {
        UILog()->Print("CDialogDescriptor::ApplyToControl: control %d of section <%s> keeps its text, which "
                       "cannot be a key of the language data",
                       ::GetDlgCtrlID(control), m_section);
        return;
    }

    CLocalizationMngr& texts = GetLocalizationMngr();
    bool translated = false;
    if (!isEdit && !ClassIs(upperClass, "COMBOBOX") && !ClassIs(upperClass, "LISTBOX")) {
        const CString text = texts.GetString(m_section, key);
        // A generated key registered as its own text is no translation: the control was
        // empty in its template (a picture, a line the code fills) and stays so.
        if (text.IsEmpty())
            texts.AddString(m_section, key, key);
        else if (!(generatedKey && std::strcmp(text.GetString(), key) == 0)) {
            SetTextUnlessShown(control, text.GetString());
            translated = true;
        }
    }

    char topicKey[256];
    if (Suffixed(topicKey, key, kTopicSuffix)) {
        const CString topic = texts.GetString(m_section, topicKey);
        if (!topic.IsEmpty()) {
            if (m_support != nullptr)
                m_support->SetTopic(control, topic.GetString());
        } else if (!translated) {
            texts.AddString(m_section, topicKey, topicKey);
        }
    }

    char toolTipKey[256];
    if (Suffixed(toolTipKey, key, kToolTipSuffix)) {
        const CString toolTip = texts.GetString(m_section, toolTipKey);
        // The registered placeholder (the key as its own text) is no tooltip to show.
        const bool placeholder = std::strcmp(toolTip.GetString(), toolTipKey) == 0;
        if (!toolTip.IsEmpty() && !placeholder) {
            if (m_support != nullptr)
                m_support->SetToolTip(control, toolTip.GetString(), true);
        } else if (toolTip.IsEmpty() && !translated) {
            texts.AddString(m_section, toolTipKey, toolTipKey);
        }
    }
}
