#pragma once
// The edit field of a skinned combo box with an edit (the favorites box). The
// combo box control moves its edit whenever it sizes itself; this class holds
// the edit at the place its combo gives it, without a border, in the skin's
// colours.

#include "EditColours.h"
#include "wtl.h"

class CComboBoxEdit : public CWindowImpl<CComboBoxEdit, CEdit> {
public:
    // The two background colours come from the face bitmap, as the skinned edits'.
    explicit CComboBoxEdit(UINT faceBitmap);
    ~CComboBoxEdit() override;

    // Takes the edit over: no border, the stock GUI font. Until the combo
    // places it, the edit stays where it is.
    BOOL SubclassWindow(HWND hWnd);

    // The rectangle the edit is held at, in its parent's client coordinates.
    const CRect& GetPositionRect() const { return m_position; }
    void SetPositionRect(const RECT& rect) { m_position = rect; }
    HBRUSH GetNormalBrush() const { return m_colours.GetNormalBrush(); }
    HBRUSH GetReadOnlyBrush() const { return m_colours.GetReadOnlyBrush(); }

    BEGIN_MSG_MAP_EX(CComboBoxEdit)
        MESSAGE_HANDLER(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
        MESSAGE_HANDLER(OCM_CTLCOLOREDIT, OnCtlColorEdit)
        MESSAGE_HANDLER(OCM_CTLCOLORSTATIC, OnCtlColorStatic)
    END_MSG_MAP()

private:
    LRESULT OnWindowPosChanging(UINT, WPARAM, LPARAM lParam, BOOL& bHandled);
    LRESULT OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled);

    CEditColours m_colours;
    CRect m_position;
};
