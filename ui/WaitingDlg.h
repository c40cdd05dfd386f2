#pragma once

#include <windows.h>

#include "CString.h"
#include "FrameDlg.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "IWaitingMessageDlg.h"

// The host's "please wait" window (template 344): the skinned frame without caption
// buttons over the plain background, texts from the "Waiting Dialog" section. The window
// exists only between Show(true) and Show(false); the object lives until Destroy.
class CWaitingDlg : public IWaitingMessageDlg,
                    public CForm<344>,
                    public CFrameDlgT<CWaitingDlg>,
                    public CGradientBkgndT<CWaitingDlg>
{
public:
    using Form = CForm<344>;
    using Frame = CFrameDlgT<CWaitingDlg>;
    using Background = CGradientBkgndT<CWaitingDlg>;

    // `owner` is the window the host shows the wait over; it becomes the form's parent.
    // The caption (null counts as empty) is copied and titles every window shown.
    CWaitingDlg(HWND owner, const char* caption);

    const char* GetFormName() override;

    BEGIN_MSG_MAP_EX(CWaitingDlg)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Frame)
        CHAIN_MSG_MAP(Background)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // true: creates the window when there is none, then shows it (the ShowWindow result);
    // false: destroys the window (0 when there is none).
    BOOL Show(bool show) override;
    // Destroys the window when there is one, then deletes the object.
    void Destroy() override;

private:
    CString m_caption;
};
