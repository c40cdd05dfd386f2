#pragma once

#include <windows.h>

// The modal message boxes: runs the box with `parent` and returns the identifier of the
// button that ended it (IDOK, IDRETRY, IDCANCEL ...), or what the system returns when the
// box cannot be created.
class IMessageDialog
{
public:
    virtual int DoModal(HWND parent) = 0;

protected:
    ~IMessageDialog() = default;
};
