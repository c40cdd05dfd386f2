#pragma once

#include <windows.h>

#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "IMessageDialog.h"
#include "MessageBoxText.h"
#include "StdIcon.h"

// The base of every modal message box (the plain box, the retry boxes and the question):
// template N with the skinned frame without caption buttons, the plain background and the
// system icon of control 1100. It has no form name of its own; each box names its section.
//
// The map runs the form first (its tooltip relay leaves the client-area mouse messages
// unhandled), then the frame, which ends them, then the background.
template <int N>
class CCommonMessageDialog : public CForm<N>,
                             public CFrameDlgT<CCommonMessageDialog<N>>,
                             public CGradientBkgndT<CCommonMessageDialog<N>>,
                             public CWinDataExchange<CCommonMessageDialog<N>>,
                             public IMessageDialog
{
public:
    using Form = CForm<N>;
    using Frame = CFrameDlgT<CCommonMessageDialog<N>>;
    using Background = CGradientBkgndT<CCommonMessageDialog<N>>;

    // captionNumber and kind are message numbers of the "StringIdentifier" texts: the
    // caption and the message, into which `parameter` is formatted. systemIcon is an
    // IDI_ identifier.
    CCommonMessageDialog(UINT captionNumber, int kind, UINT parameter, LPCSTR systemIcon)
        : Form(nullptr),
          Frame(257, 334, 0, 0, 0),
          Background(258, 0),
          m_icon(systemIcon),
          m_captionNumber(captionNumber),
          m_kind(kind),
          m_parameter(parameter)
    {
    }

    BEGIN_MSG_MAP_EX(CCommonMessageDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Frame)
        CHAIN_MSG_MAP(Background)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // Runs the box over `parent`: the id of the button that ended it, or what the system
    // returns when the box cannot be created (-1, 0 for an invalid parent).
    int DoModal(HWND parent) override { return static_cast<int>(Form::DoModal(parent, 0)); }

    // Longest message shown, in characters.
    static constexpr size_t kMaxMessageLength = 255;

protected:
    // The form's texts first; the message and the caption by number then replace the
    // template's and the section's texts of control 1101 and of the caption.
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        Form::OnInitDialog(message, wParam, lParam, handled);
        if (m_icon.m_hWnd == nullptr)
            m_icon.SubclassWindow(::GetDlgItem(this->m_hWnd, 1100));
        char text[kMaxMessageLength + 1] = {};
        FormatMessageText(text, sizeof text, m_kind, m_parameter);
        ::SetDlgItemTextA(this->m_hWnd, 1101, text);
        ::SetWindowTextA(this->m_hWnd, MessageText(static_cast<int>(m_captionNumber)).GetString());
        return TRUE;
    }

    // Subclasses the dialog's control `id` as `button` unless it has a window already.
    template <class Button>
    void TakeOverButton(Button& button, int id)
    {
        if (button.m_hWnd == nullptr)
            button.SubclassWindow(::GetDlgItem(this->m_hWnd, id));
    }

    // A button that ends the box: its id is the box's result.
    LRESULT OnEndCommand(WORD, WORD id, HWND, BOOL&)
    {
        this->EndDialog(id);
        return 0;
    }

    CStdIcon m_icon;
    UINT m_captionNumber;
    int m_kind;
    UINT m_parameter;
};
