#pragma once

#include <windows.h>

// What a dialog offers the dialog descriptor and the help handling: the name of its section
// in the language data, the tooltips of its controls and one help topic per control.
class IDialogDescSupport
{
public:
    // The section the descriptor read the dialog's texts from ("<form name> Dialog").
    virtual void SetDescriptorName(const char* name) = 0;
    virtual const char* GetDescriptorName() = 0;
    // Adds, updates (update true) or, for an empty text, removes the control's tooltip; true
    // when the control has a tooltip afterwards.
    virtual bool SetToolTip(HWND control, const char* text, bool update) = 0;
    // Stores the control's help topic (at most 255 characters); false when it cannot.
    virtual bool SetTopic(HWND control, const char* text) = 0;
    // The control's help topic, or null when it has none; valid while the dialog object lives.
    virtual const char* GetTopic(HWND control) = 0;
    virtual const char* FindTopic(HWND control) = 0;

protected:
    ~IDialogDescSupport() = default;
};
