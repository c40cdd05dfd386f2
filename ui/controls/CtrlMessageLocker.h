#pragma once
// Mutes the command and notification messages of a window while locked: a
// control that rewrites itself, or a page that sets its own controls, locks,
// changes what it must and unlocks, so the notifications that its own change
// causes are not taken for the user's.

#include "wtl.h"

class CCtrlMessageLocker : public CMessageMap {
public:
    void Lock() { m_locked = true; }
    void Unlock() { m_locked = false; }
    bool IsLocked() const { return m_locked; }

    // Swallows WM_COMMAND and WM_NOTIFY, direct or reflected, while locked:
    // neither the window nor a later entry of the map acts on them.
    BOOL ProcessWindowMessage(HWND, UINT uMsg, WPARAM, LPARAM, LRESULT& lResult, DWORD dwMsgMapID = 0) override
    {
        if (dwMsgMapID != 0 || !m_locked)
            return FALSE;
        switch (uMsg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case OCM_COMMAND:
        case OCM_NOTIFY:
            lResult = 0;
            return TRUE;
        default:
            return FALSE;
        }
    }

protected:
    ~CCtrlMessageLocker() = default;

private:
    bool m_locked = false;
};
