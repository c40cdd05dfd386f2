#pragma once

#include <windows.h>

#include "BmpBtn.h"
#include "CustomProgress.h"
#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"
#include "GradientBkgnd.h"

// The host's two-bar transfer progress (template 219): the skinned frame without caption
// buttons over the plain background, texts from the "Progress Dialog" section. Created
// modelessly over the parent the host names; one at a time, driven by the progress
// exports. The window never closes itself: Cancel and Start only call the host back.
class CProgressDialog : public CForm<219>,
                        public CFrameDlgT<CProgressDialog>,
                        public CWinDataExchange<CProgressDialog>,
                        public CGradientBkgndT<CProgressDialog>
{
public:
    using Form = CForm<219>;
    using Frame = CFrameDlgT<CProgressDialog>;
    using Background = CGradientBkgndT<CProgressDialog>;
    using Callback = void (*)();

    enum
    {
        kLine0 = 1103,
        kLine1 = 1104,
        kBar0 = 1020,
        kBar1 = 1022,
        kStart = 1152,
        kCancel = 1021,
    };

    CProgressDialog(Callback onCancel = nullptr, Callback onStart = nullptr);

    const char* GetFormName() override;

    BEGIN_MSG_MAP_EX(CProgressDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        COMMAND_ID_HANDLER(kCancel, OnCancel)
        COMMAND_ID_HANDLER(kStart, OnStart)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Frame)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // The single progress object, null while there is none.
    static CProgressDialog* instance();

    // The export operations; see ProgressExports.h for their results.
    static HWND create(HWND parent, int min1, int max1, int min2, int max2, Callback onCancel, Callback onStart);
    static int setProgress(int bar, int position);
    static int setText(int line, int stringId, INT_PTR argument);
    static int destroy();
    // Both only while the window exists; Start placed left of Cancel, the pair centred.
    BOOL ShowStartButton();
    BOOL HideStartButton();

    bool IsStartShown() const { return m_startShown; }
    CBmpBtn& CancelButton() { return m_cancel; }
    CBmpBtn& StartButton() { return m_startButton; }
    CCustomProgress& Bar(int index) { return index == 0 ? m_bar0 : m_bar1; }

    // Objects the host destroyed while one of its callbacks was running (they could not go
    // then: the button that called back is still inside its own message). Ends them now
    // when no callback runs any more; true when none is left.
    static bool endRetired();
    // The module is being unloaded: the window, the retired objects and the pending timer
    // all go now, since any of them would later call into code that is no longer there.
    static void unload();

private:

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    LRESULT OnStart(WORD, WORD, HWND, BOOL&);

    void DisableOwner();
    // Runs a host callback; the object may be retired by it, so nothing of it is touched after.
    static void RunCallback(Callback callback);
    static void CALLBACK EndRetiredLater(HWND, UINT, UINT_PTR, DWORD);
    // Hides the window, gives the owner back and queues the object for endRetired.
    void Retire();

    Callback m_onCancel;
    Callback m_onStart;
    CBmpBtn m_cancel;
    CBmpBtn m_startButton;
    CCustomProgress m_bar0;
    CCustomProgress m_bar1;
    bool m_startShown = false;
    RECT m_savedCancel = {};
    RECT m_buttonBand = {};
    CProgressDialog* m_nextRetired = nullptr;
};
