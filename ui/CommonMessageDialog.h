#pragma once

#include <windows.h>

#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "IMessageDialog.h"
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
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Frame)
        CHAIN_MSG_MAP(Background)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // Runs the box over `parent`: the id of the button that ended it, or what the system
    // returns when the box cannot be created (-1, 0 for an invalid parent).
    int DoModal(HWND parent) override { return static_cast<int>(Form::DoModal(parent, 0)); }

protected:
    CStdIcon m_icon;
    UINT m_captionNumber;
    int m_kind;
    UINT m_parameter;
};
