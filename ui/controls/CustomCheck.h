#pragma once
// Skinned check boxes and radio buttons. They take over the check boxes and radio
// buttons of a dialog template: a nine-slice box from one of eight frames of a skin
// bitmap (unchecked normal, under the mouse, under the mouse and pressed, disabled, then
// the same four checked) and the window text beside it, over the parent's background.
// They keep their own checked flag; a click flips it (a radio checks itself and unchecks
// the rest of its group) before the parent hears BN_CLICKED. They never keep the keyboard
// focus: it moves on to the next tab item.

#include <windows.h>

#include "TransparentCtrl.h"
#include "wtl.h"

class CCustomCheck : public CBitmapButtonImpl<CCustomCheck, CButton>, public CTransparentCtrlT<CCustomCheck>
{
    using ButtonBase = CBitmapButtonImpl<CCustomCheck, CButton>;
    using Transparent = CTransparentCtrlT<CCustomCheck>;

public:
    CCustomCheck(UINT bitmapId, UINT border);
    ~CCustomCheck() override;

    // Takes the control over without turning it into an owner-drawn button; computes the box.
    BOOL SubclassWindow(HWND hWnd);

    int GetCheck() const { return m_checked ? 1 : 0; }
    void SetCheck(int state);
    const RECT& GetBoxRect() const { return m_box; }

    virtual void OnClick();
    void DrawBox(HDC dc, const RECT& box);
    void DoPaint(HDC dc);

    BEGIN_MSG_MAP_EX(CCustomCheck)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        // A double click's second press is a press too: the box flips twice, as a system
        // check box does.
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_KEYUP, OnKeyUp)
        MESSAGE_HANDLER(WM_SETFOCUS, OnSetFocus)
        MESSAGE_HANDLER(OCM_CTLCOLORBTN, OnCtlColorButton)
        MESSAGE_HANDLER(BM_SETCHECK, OnSetCheck)
        CHAIN_MSG_MAP(Transparent)
        CHAIN_MSG_MAP(ButtonBase)
    END_MSG_MAP()

protected:
    // Box side and subclassing shared with the radio button.
    BOOL SubclassWithBox(HWND hWnd, int side);

    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    // The base clicks on the space key's release: the state flips first, as for the mouse.
    LRESULT OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& bHandled);
    LRESULT OnSetFocus(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCtlColorButton(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    // The button's own procedure keeps the state that dialogs read (and paints its own
    // face, which ours then covers); the flag follows.
    LRESULT OnSetCheck(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&);
    // Our flag changed: the button's own state follows, without its own face showing.
    void KeepButtonStateInStep();
    // The frame of the current state, 0 to 7.
    int CurrentFrame() const;

    UINT m_bitmapId;
    UINT m_border;
    bool m_checked = false;
    bool m_pressed = false;
    HBRUSH m_hollowBrush = nullptr;
    RECT m_box = {};
};

class CCustomRadio : public CCustomCheck
{
public:
    CCustomRadio(UINT bitmapId, UINT border) : CCustomCheck(bitmapId, border) {}

    BOOL SubclassWindow(HWND hWnd) { return SubclassWithBox(hWnd, 13); }
    // Checks this radio and unchecks the others of its group.
    void OnClick() override;
    void DoPaint(HDC dc) { CCustomCheck::DoPaint(dc); }

    BEGIN_MSG_MAP_EX(CCustomRadio)
        MESSAGE_HANDLER(BM_SETCHECK, OnSetCheck)
        CHAIN_MSG_MAP(CCustomCheck)
    END_MSG_MAP()

};
