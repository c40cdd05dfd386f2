#include "ProgressExports.h"

#include <new>

#include "Logger.h"
#include "ProgressDialog.h"
#include "WaitingDlg.h"

// Nothing thrown inside may reach the host: each export ends a throw with one log line and
// the answer the export gives without a progress window.

extern "C" HWND CreateProgress(HWND parent, int min1, int max1, int min2, int max2, void (*onCancel)(),
                               void (*onStart)())
{
    try
    {
        return CProgressDialog::create(parent, min1, max1, min2, max2, onCancel, onStart);
    }
    catch (...)
    {
        UILog()->Print("CreateProgress: unknown failure");
    }
    return nullptr;
}

extern "C" int SetProgress(int bar, int position)
{
    try
    {
        return CProgressDialog::setProgress(bar, position);
    }
    catch (...)
    {
        UILog()->Print("SetProgress: unknown failure");
    }
    return 0;
}

extern "C" int SetText(int line, int stringId, intptr_t argument)
{
    try
    {
        CProgressDialog::setText(line, stringId, argument);
    }
    catch (...)
    {
        UILog()->Print("SetText: unknown failure");
    }
    return 0;
}

extern "C" int DestroyProgress()
{
    try
    {
        return CProgressDialog::destroy();
    }
    catch (...)
    {
        UILog()->Print("DestroyProgress: unknown failure");
    }
    return 1;
}

namespace
{
// Runs a Start-button operation on the progress window while it exists; 0 otherwise.
int OnLiveWindow(const char* name, BOOL (CProgressDialog::*operation)())
{
    try
    {
        CProgressDialog* dialog = CProgressDialog::instance();
        if (dialog != nullptr && dialog->m_hWnd != nullptr && ::IsWindow(dialog->m_hWnd))
            return (dialog->*operation)() ? 1 : 0;
    }
    catch (...)
    {
        UILog()->Print("%s: unknown failure", name);
    }
    return 0;
}
} // namespace

extern "C" int ShowStartButton()
{
    return OnLiveWindow("ShowStartButton", &CProgressDialog::ShowStartButton);
}

extern "C" int HideStartButton()
{
    return OnLiveWindow("HideStartButton", &CProgressDialog::HideStartButton);
}

extern "C" IWaitingMessageDlg* CreateWaitingMessageDlg(HWND owner, const char* caption)
{
    try
    {
        if (CWaitingDlg* dialog = new (std::nothrow) CWaitingDlg(owner, caption))
            return dialog;
    }
    catch (...)
    {
        // The caption's copy ran out of memory; the object's part is released by the throw.
    }
    UILog()->Print("IWaitingMessageDlg::CreateWaitingMessageDlg: can't create - no mem");
    return nullptr;
}
