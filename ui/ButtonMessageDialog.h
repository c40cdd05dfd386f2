#pragma once

#include <windows.h>

#include <cstddef>

#include "BmpBtn.h"
#include "CommonMessageDialog.h"

// A message box whose skinned push buttons ButtonIds each end it with their own identifier.
// A command of any other identifier (Esc's IDCANCEL, a close request) leaves it open unless
// IDCANCEL is one of the buttons, so each box decides by its buttons alone what may end it.
template <int N, int... ButtonIds>
class CButtonMessageDialog : public CCommonMessageDialog<N>
{
public:
    using Base = CCommonMessageDialog<N>;

    CButtonMessageDialog(UINT captionNumber, int kind, UINT parameter, LPCSTR systemIcon)
        : Base(captionNumber, kind, parameter, systemIcon)
    {
    }

    static constexpr bool IsEndingButton(int id) { return ((id == ButtonIds) || ...); }

    BEGIN_MSG_MAP_EX(CButtonMessageDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        WTL_COMMAND_ENTRY(WM_COMMAND, IsEndingButton(LOWORD(wParam)), Base::OnEndCommand)
        CHAIN_MSG_MAP(Base)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
    {
        Base::OnInitDialog(message, wParam, lParam, handled);
        size_t index = 0;
        (this->TakeOverButton(m_buttons[index++], ButtonIds), ...);
        return TRUE;
    }

    struct CBoxButton : CBmpBtn
    {
        CBoxButton() : CBmpBtn(278, 2) {}
    };
    CBoxButton m_buttons[sizeof...(ButtonIds)];
};
