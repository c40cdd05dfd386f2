#pragma once
// A top-level parent that counts the BN_CLICKED notifications of one button.

#include "wtl.h"

namespace wtltest {

template <int ButtonId, DWORD Style = WS_POPUP>
class ClickCounter : public CWindowImpl<ClickCounter<ButtonId, Style>, CWindow, CWinTraits<Style>> {
public:
    BEGIN_MSG_MAP_EX(ClickCounter)
        COMMAND_HANDLER(ButtonId, BN_CLICKED, OnClicked)
    END_MSG_MAP()
    LRESULT OnClicked(WORD, WORD, HWND, BOOL&)
    {
        ++clicks;
        return 0;
    }
    int clicks = 0;
};

} // namespace wtltest
