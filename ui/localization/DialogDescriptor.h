#pragma once

#include <windows.h>

#include "IDialogDescSupport.h"

// Puts the language data's texts onto a dialog while it initialises: the caption, every
// control's text, and the help topics and tooltips through the dialog's IDialogDescSupport.
// The section is "<form name> Dialog"; a control's key is its template text, or
// "<class>(<id>)" when that is empty. Missing texts are registered in the language data as
// key=key, so a translator finds every key. Static and edit controls get DEFAULT_GUI_FONT.
// Lives on the stack of one WM_INITDIALOG; user-interface thread only.
class CDialogDescriptor
{
public:
    CDialogDescriptor() = default;
    virtual ~CDialogDescriptor() = default;
    CDialogDescriptor(const CDialogDescriptor&) = delete;
    CDialogDescriptor& operator=(const CDialogDescriptor&) = delete;

    // The whole dialog: caption and topic, then every descendant window.
    void Apply(HWND dialog, const char* formName, IDialogDescSupport* support);
    // The caption and the dialog's own topic, from the section Apply chose.
    void ApplyCaption(HWND dialog, const char* formName);
    // One control.
    virtual void ApplyToControl(HWND control);

    const char* GetSection() const { return m_section; }

    // Longest control key taken from a window text.
    static constexpr int kMaxKeyLength = 254;
    // Whether `text` can stand as a key (or a section name, or a value) of the INI-format
    // language data: no line break, no "=", and no leading "[" or ";", which would start a
    // section header or a comment. Keys that fail are neither read nor written.
    static bool IsIniSafeKey(const char* text);
    static bool IsIniSafeSection(const char* text);

private:
    static BOOL CALLBACK ApplyToChild(HWND control, LPARAM self);

    char m_section[256] = {};
    IDialogDescSupport* m_support = nullptr;
    // The form name could not name a section: nothing is read or written.
    bool m_sectionRefused = false;
};
