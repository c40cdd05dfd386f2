#pragma once

#include <windows.h>

#include "CString.h"
#include "DialogDesc.h"
#include "DialogDescriptor.h"
#include "IParameterSupport.h"
#include "MessageMap.h"
#include "WindowImpl.h"

// Whether the language data asks for the mirrored (right-to-left) layout: key
// "MirrorLayout" of section "Common", read as a decimal integer (leading digits, none is 0);
// any value but 0 mirrors.
bool IsMirrorLayout();

// In a mirrored dialog, each single-line edit left aligned by its template is made again
// right aligned and left to right, in the same place with the same id, styles, text and
// font: names and numbers read as typed and sit at the right of their box. Wine ignores an
// alignment change of a live edit, so it is done before anything keeps the edits' handles.
void RightAlignMirroredEdits(HWND dialog);

// In a mirrored dialog, the plain transparent labels draw their inside left to right, with
// their alignment turned so that each keeps the side the mirrored dialog gives it. Wine
// draws a mirrored static's text one pixel left of its mirror image, which cuts the first
// letter of a label whose text meets its left edge; the label's place stays mirrored.
void UnmirrorLabelInsides(HWND dialog);

// Every dialog of the module is built on CForm<N>, N being the number of its template in the
// module's resources. It creates the dialog modally or modelessly, and when the dialog
// initialises it creates the tooltip, puts the localized texts of the section named by
// GetFormName on it, centres it (a top-level dialog; a child one is placed by its owner)
// and gives the mix-ins (frame region, resizable layout) their first WM_SIZE. The mirrored
// layout is decided at WM_SETFONT, before the controls exist, so they inherit it.
//
// The object outlives its window unless an owner deletes itself in OnFinalMessage. Deleting
// the object while its window still exists first detaches the window, which then answers
// nothing more to it.
template <int N>
class CForm : public CDialogImpl<CForm<N>>, public CDialogDesc<CForm<N>>, public IParameterSupport
{
public:
    enum
    {
        IDD = N
    };
    using Desc = CDialogDesc<CForm<N>>;

    explicit CForm(HWND parent) : Desc(TTS_NOPREFIX, TTF_SUBCLASS), m_parent(parent) {}
    ~CForm() override
    {
        // Before any part of the object goes: no message of the live window may reach it.
        if (this->m_hWnd)
            this->Abandon();
    }

    BEGIN_MSG_MAP_EX(CForm)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_SETFONT, OnSetFont)
        CHAIN_MSG_MAP(Desc)
    END_MSG_MAP()

    // The EndDialog value; -1 when the dialog cannot be created, 0 for an invalid parent.
    // The remembered parent stays the constructor's.
    virtual INT_PTR DoModal(HWND parent, LPARAM initParam = 0)
    {
        return this->RunModal(MAKEINTRESOURCEA(N), parent, initParam);
    }
    virtual BOOL EndDialog(int result) { return ::EndDialog(this->m_hWnd, result); }
    virtual BOOL ShowWindow(int cmdShow) { return ::ShowWindow(this->m_hWnd, cmdShow); }
    // Modeless; remembers `parent`. Null when the dialog cannot be created.
    virtual HWND Create(HWND parent)
    {
        HWND window = this->CreateModeless(MAKEINTRESOURCEA(N), parent, 0);
        m_parent = parent;
        return window;
    }
    virtual HWND GetParentWindow() { return m_parent; }
    virtual BOOL DestroyWindow() { return ::DestroyWindow(this->m_hWnd); }
    // The name whose section holds the dialog's texts. By default the window text (at most
    // 254 characters), valid until the next call; the module's dialogs give fixed names.
    virtual const char* GetFormName()
    {
        char text[255] = {};
        if (this->m_hWnd)
            ::GetWindowTextA(this->m_hWnd, text, sizeof(text));
        text[sizeof(text) - 1] = '\0';
        m_formName = text;
        return m_formName.GetString();
    }
    virtual void SetWindowText(CString text) { ::SetWindowTextA(this->m_hWnd, text.GetString()); }

    void getParameters(ScanSettings*) override {}
    void setParameters(ScanSettings*) override {}

protected:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        RightAlignMirroredEdits(this->m_hWnd);
        this->CreateToolTip();
        {
            CDialogDescriptor descriptor;
            descriptor.Apply(this->m_hWnd, GetFormName(), static_cast<IDialogDescSupport*>(this));
        }
        UnmirrorLabelInsides(this->m_hWnd);
        // A dialog inside another's window (a settings page, the preview panel) is placed by
        // its owner right after it initialises: centring it would be a move nobody sees.
        if ((::GetWindowLongPtrA(this->m_hWnd, GWL_STYLE) & WS_CHILD) == 0)
            this->CenterWindow();
        // Two size changes without repainting hand the frame and the layout their sizes
        // before the first paint. The screen rectangle is passed as read: a child dialog
        // lands at those numbers in its parent and its owner places it afterwards.
        RECT rect = {};
        ::GetWindowRect(this->m_hWnd, &rect);
        ::MoveWindow(this->m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top - 1, FALSE);
        ::MoveWindow(this->m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
        return TRUE;
    }
    LRESULT OnSetFont(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (IsMirrorLayout()) {
            const LONG_PTR exStyle = ::GetWindowLongPtrA(this->m_hWnd, GWL_EXSTYLE);
            if ((exStyle & WS_EX_LAYOUTRTL) == 0)
                ::SetWindowLongPtrA(this->m_hWnd, GWL_EXSTYLE, exStyle | WS_EX_LAYOUTRTL);
        }
        this->SetMsgHandled(FALSE);
        return 0;
    }

    HWND m_parent;
    CString m_formName;
};
