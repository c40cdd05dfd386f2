#pragma once

// The "please wait" window that the host gets from CreateWaitingMessageDlg. It crosses the
// compiler boundary, so it is a pure virtual interface in fixed slot order without a
// virtual destructor: the host ends the object with Destroy, never with delete.
#include <windows.h>

struct IWaitingMessageDlg
{
    // true: creates the window when there is none and shows it; false: destroys the window.
    virtual BOOL Show(bool show) = 0;
    // Destroys the window when there is one, then the object; the pointer dies with it.
    virtual void Destroy() = 0;

protected:
    ~IWaitingMessageDlg() = default;
};
