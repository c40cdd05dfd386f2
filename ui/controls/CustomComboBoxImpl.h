#pragma once
// What the skinned combo boxes share: a standard combo box of a dialog,
// taken over after the dialog made it, whose face is painted from a two-frame
// skin bitmap (normal; disabled or read-only), with a drop button of its own
// at the right end and, for a combo with an edit, the edit held inside the face.
//
// Geometry, for a combo w pixels wide: the face (0, 0, w - 23, 21), the drop
// button (w - 21, 0, w, 21), the edit (5, 3, w - 26, 16).

#include "BmpBtn.h"
#include "ComboBoxEdit.h"
#include "ComboDropList.h"
#include "ComboItemPaint.h"
#include "SkinColors.h"
#include "wtl.h"

#include <algorithm>

template <class T>
class CCustomComboBoxImpl
    : public CWindowImpl<T, CComboBox, CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0>> {
    using Base = CWindowImpl<T, CComboBox, CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0>>;

public:
    static constexpr int kFaceHeight = 21;
    static constexpr int kButtonSize = 21;
    // The face ends 2 pixels before the drop button.
    static constexpr int kFaceGap = 23;
    static constexpr int kFaceBorder = 2;

    CCustomComboBoxImpl(UINT buttonBitmap, UINT faceBitmap)
        : m_faceBitmap(faceBitmap), m_buttonBitmap(buttonBitmap), m_dropButton(buttonBitmap, 0, 0),
          m_edit(faceBitmap)
    {
    }

    // Takes the combo over and adds its drop button and edit; FALSE leaves
    // the standard combo as it was.
    BOOL SubclassWindow(HWND hWnd)
    {
        if (!Base::SubclassWindow(hWnd))
            return FALSE;
        Init();
        return TRUE;
    }

    void Init()
    {
        ReadSize();
        m_id = this->GetDlgCtrlID();
        // The face is painted over the whole client: the drop button and the
        // edit are left out of it, or every paint of the face would cover them.
        this->ModifyStyle(0, WS_CLIPCHILDREN);
        // The button carries the combo's own identifier: its click comes to
        // the combo as a command of that identifier.
        // Made where it belongs: moving a window is a round trip to the Wine server.
        HWND button = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_NOTIFY, m_size.cx - kButtonSize, 0,
                                        kButtonSize, kButtonSize, this->m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(m_id)), wtl::GetModuleInstance(),
                                        nullptr);
        if (button && m_dropButton.SubclassWindow(button))
            m_dropButtonWidth = m_size.cx;
        else if (button)
            ::DestroyWindow(button);
        PlaceDropButton();
        COMBOBOXINFO info = {};
        if (this->GetComboBoxInfo(&info)) {
            AttachEdit(info);
            AttachDropList(info);
        }
        // The dialog measured the list rows while it created the combo, before
        // it was ours; the rows take the height the items are drawn for.
        if (this->GetStyle() & CBS_OWNERDRAWFIXED)
            this->SetItemHeight(0, static_cast<UINT>(static_cast<T*>(this)->RowHeight()));
    }

    // Only the combo's width places the button; the same width leaves it where it is.
    void PlaceDropButton()
    {
        if (!m_dropButton.IsWindow() || m_dropButtonWidth == m_size.cx)
            return;
        m_dropButton.MoveWindow(m_size.cx - kButtonSize, 0, kButtonSize, kButtonSize);
        m_dropButtonWidth = m_size.cx;
    }

    void PlaceEdit()
    {
        if (!m_edit.IsWindow())
            return;
        CRect place(5, 3, m_size.cx - 26, 16);
        // A combo too narrow for the face keeps an edit of positive size.
        place.NormalizeRect();
        m_edit.SetPositionRect(place);
        m_edit.MoveWindow(&place, TRUE);
    }

    // The face: the skin frame and, for a drop-down list, the current item.
    void DoPaint(HDC dc)
    {
        const CRect face(0, 0, m_size.cx - kFaceGap, kFaceHeight);
        const bool editable = IsEditable();
        // The painter reads a frame's own columns in a right-to-left DC as well,
        // so the frame follows the state alone.
        const int frame = editable ? 0 : 1;
        DrawSkinFrame(dc, m_faceBitmap, face, kFaceBorder, frame, 2);
        if (m_edit.IsWindow())
            return;
        CRect inner = face;
        inner.DeflateRect(kFaceBorder, kFaceBorder);
        COLORREF oldColour = 0;
        if (!editable)
            oldColour = ::SetTextColor(dc, kSkinGrayText);
        UINT state = ODS_COMBOBOXEDIT;
        if (!editable)
            state |= ODS_DISABLED;
        if (::GetFocus() == this->m_hWnd)
            state |= ODS_SELECTED;
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = 0;
        item.itemID = static_cast<UINT>(this->GetCurSel());
        item.itemAction = 0;
        item.itemState = state;
        item.hwndItem = nullptr;
        item.hDC = dc;
        item.rcItem = inner;
        item.itemData = 0;
        this->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
        if (!editable)
            ::SetTextColor(dc, oldColour);
    }

    CBmpBtn& GetDropButton() { return m_dropButton; }
    CComboBoxEdit& GetEdit() { return m_edit; }
    const CSize& GetSize() const { return m_size; }

    BEGIN_MSG_MAP_EX(CCustomComboBoxImpl)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        if (uMsg == OCM_COMMAND && IsFaceChange(HIWORD(wParam)))
            WTL_RUN_HANDLER(OnFaceChange(uMsg, wParam, lParam, bHandled))
        if (uMsg == WM_COMMAND && IsDropButtonClick(wParam, lParam))
            WTL_RUN_HANDLER(OnDropButtonClick(uMsg, wParam, lParam, bHandled))
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnEditColourRequest)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnChildColourRequest)
        MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnChildColourRequest)
    END_MSG_MAP()

protected:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&)
    {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(this->m_hWnd, &paint);
        if (dc)
            static_cast<T*>(this)->DoPaint(dc);
        ::EndPaint(this->m_hWnd, &paint);
        return 0;
    }

    // The standard procedure sizes the combo too.
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        ReadSize();
        PlaceDropButton();
        PlaceEdit();
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnFaceChange(UINT, WPARAM, LPARAM, BOOL&)
    {
        this->InvalidateRect(nullptr, TRUE);
        return 0;
    }

    LRESULT OnDropButtonClick(UINT, WPARAM, LPARAM, BOOL&)
    {
        this->SetFocus();
        this->PostMessage(CB_SHOWDROPDOWN, TRUE);
        return 0;
    }

    // The edit asks for its colours before the first paint: a combo whose
    // edit was not there at initialisation takes it over now.
    LRESULT OnEditColourRequest(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        COMBOBOXINFO info = {};
        if (!m_edit.IsWindow() && this->GetComboBoxInfo(&info))
            AttachEdit(info);
        bHandled = FALSE;
        return 0;
    }

    // Colour requests of child windows go back to the child, which knows its colours.
    LRESULT OnChildColourRequest(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        HWND child = reinterpret_cast<HWND>(lParam);
        LRESULT brush = 0;
        if (child && ::IsChild(this->m_hWnd, child))
            brush = ::SendMessageA(child, OCM__BASE + uMsg, wParam, lParam);
        // A child that does not answer gets the combo's standard colours.
        if (!brush)
            bHandled = FALSE;
        return brush;
    }

    bool IsEditable() const
    {
        if (!this->IsWindowEnabled())
            return false;
        return !m_edit.IsWindow() || !(m_edit.GetStyle() & ES_READONLY);
    }

private:
    static bool IsFaceChange(WORD code) { return code == CBN_SELCHANGE || code == CBN_SETFOCUS || code == CBN_KILLFOCUS; }

    // Only the click: the button's focus notifications (BS_NOTIFY) carry the
    // same identifier and must not open the list.
    bool IsDropButtonClick(WPARAM wParam, LPARAM lParam) const
    {
        return LOWORD(wParam) == static_cast<WORD>(m_id) && HIWORD(wParam) == BN_CLICKED && m_dropButton.IsWindow() &&
               reinterpret_cast<HWND>(lParam) == m_dropButton.m_hWnd;
    }

    void ReadSize()
    {
        CRect window;
        this->GetWindowRect(&window);
        m_size = window.Size();
    }

    void AttachEdit(const COMBOBOXINFO& info)
    {
        if (m_edit.IsWindow())
            return;
        HWND edit = info.hwndItem;
        if (!::IsWindow(edit) || edit == this->m_hWnd || ::GetParent(edit) != this->m_hWnd)
            return;
        if (m_edit.SubclassWindow(edit))
            PlaceEdit();
    }

    void AttachDropList(const COMBOBOXINFO& info)
    {
        HWND list = info.hwndList;
        if (m_dropList.IsWindow() || !::IsWindow(list) || list == this->m_hWnd || list == info.hwndItem)
            return;
        m_dropList.SubclassWindow(list);
    }

    UINT m_faceBitmap;
    UINT m_buttonBitmap;
    int m_id = 0;
    CSize m_size;
    // The combo width the drop button was last placed for; -1 before it is placed.
    int m_dropButtonWidth = -1;
    CBmpBtn m_dropButton;
    CComboBoxEdit m_edit;
    CComboDropList m_dropList;
};
