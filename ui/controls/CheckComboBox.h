#pragma once
// The favorites box: a drop-down combo box with an edit field whose list
// items carry a check mark on the one checked item (the default favorite),
// drawn over a snapshot of the background its parent painted.

#include "BitmapPainter.h"
#include "SkinCache.h"
#include "CustomComboBoxImpl.h"
#include "TransparentCtrl.h"
#include "wtl.h"

#include <algorithm>

// Items that start with a picture: one frame of a multi-frame bitmap.
template <class T>
class CBigPictListT : public CComboItemsT<T> {
public:
    static constexpr int kFrameCount = 4;

    explicit CBigPictListT(UINT pictureBitmap) : m_pictureBitmap(pictureBitmap)
    {
        const CBitmapHandle bitmap(SharedSkinBitmap(pictureBitmap, wtl::GetResourceInstance()));
        if (!bitmap.IsNull()) {
            const CSize size = bitmap.GetSize();
            m_frameWidth = size.cx / m_frameCount;
            m_frameHeight = size.cy;
        }
    }

    UINT GetPictureBitmap() const { return m_pictureBitmap; }
    int GetFrameCount() const { return m_frameCount; }
    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }

protected:
    // Draws picture frame `frame` at the left of rect, centred vertically,
    // keyed on the frame's top-left pixel; a frame out of range draws nothing.
    void DrawPicture(HDC dc, const RECT& rect, int frame) const
    {
        if (frame < 0 || frame >= m_frameCount || m_frameWidth <= 0)
            return;
        const CBitmapHandle bitmap(SharedSkinBitmap(m_pictureBitmap, wtl::GetResourceInstance()));
        if (bitmap.IsNull())
            return;
        CBitmapPainter painter(dc, bitmap);
        const int top = rect.top + (rect.bottom - rect.top - m_frameHeight) / 2;
        painter.DrawTransparent(rect.left, top, m_frameWidth, m_frameHeight, frame * m_frameWidth, 0);
    }

private:
    UINT m_pictureBitmap;
    int m_frameCount = kFrameCount;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
};

// A list in which at most one item is checked: the item whose item data is 1.
template <class T>
class CCheckListImpl : public CBigPictListT<T> {
public:
    static constexpr int kMinItemHeight = 21;
    enum CheckState { Unchecked = 0, Checked = 1, CheckedSelected = 2, CheckedDisabled = 3 };

    CCheckListImpl(UINT checkBitmap, bool clearAll) : CBigPictListT<T>(checkBitmap), m_clearAll(clearAll) {}

    int GetCheck() const { return m_checked; }

    // Moves the check mark to item index; -1 clears it. An index outside the
    // list changes nothing.
    void SetCheck(int index)
    {
        T* self = static_cast<T*>(this);
        const int count = self->GetCount();
        if (index < -1 || index >= count)
            return;
        // Unchanged only while the item still carries its mark: a list that
        // was emptied and filled again has lost it.
        if (index == m_checked && (index == -1 || self->GetItemData(index) == 1))
            return;
        CRect client;
        self->GetClientRect(&client);
        int height = self->GetItemHeight(index);
        if (height <= 0)
            height = kMinItemHeight;
        const int top = std::max(self->GetTopIndex(), 0);
        CRect row(0, 0, client.Width(), height);
        row.OffsetRect(0, (index - top) * height);
        CRgn region;
        region.CreateRectRgnIndirect(&row);
        if (m_clearAll) {
            for (int i = 0; i < count; ++i)
                self->SetItemData(i, 0);
            region.CreateRectRgnIndirect(&client);
        } else if (m_checked >= 0 && m_checked < count) {
            self->SetItemData(m_checked, 0);
            CRect old = row;
            old.OffsetRect(0, (m_checked - index) * height);
            CRgn oldRegion;
            oldRegion.CreateRectRgnIndirect(&old);
            region.CombineRgn(region, oldRegion, RGN_OR);
        }
        m_checked = index;
        if (index != -1)
            self->SetItemData(index, 1);
        ::RedrawWindow(self->m_hWnd, nullptr, region, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        // An open list shows the mark move at once.
        COMBOBOXINFO info = {};
        if (self->GetDroppedState() && self->GetComboBoxInfo(&info) && ::IsWindow(info.hwndList))
            ::InvalidateRect(info.hwndList, nullptr, TRUE);
    }

    // The check box of the row's state before the text.
    void DrawItemPicture(const DRAWITEMSTRUCT& item, RECT& text)
    {
        int frame = m_stateFrames[Unchecked];
        if (item.itemData != 0) {
            if (item.itemState & ODS_SELECTED)
                frame = m_stateFrames[CheckedSelected];
            else if (item.itemState & ODS_DISABLED)
                frame = m_stateFrames[CheckedDisabled];
            else
                frame = m_stateFrames[Checked];
        }
        if (frame >= 0 && frame < this->GetFrameCount()) {
            this->DrawPicture(item.hDC, item.rcItem, frame);
            text.left += this->GetFrameWidth();
        }
    }

    int RowHeight() const { return std::max(this->GetFrameHeight(), kMinItemHeight); }

private:
    int m_stateFrames[4] = {0, 1, 2, 3};
    bool m_clearAll;
    int m_checked = -1;
};

class CCheckComboBox : public CCustomComboBoxImpl<CCheckComboBox>,
                       public CTransparentCtrlT<CCheckComboBox>,
                       public CCheckListImpl<CCheckComboBox> {
    using Impl = CCustomComboBoxImpl<CCheckComboBox>;
    using Transparent = CTransparentCtrlT<CCheckComboBox>;
    using OwnerDraw = COwnerDraw<CCheckComboBox>;

public:
    // clearAll: every check mark is cleared before one is set.
    CCheckComboBox(UINT buttonBitmap, UINT faceBitmap, UINT checkBitmap, bool clearAll);

    int SetCurSel(int index);
    void SetReadOnly(bool readOnly);

    using Impl::DoPaint;

    BEGIN_MSG_MAP_EX(CCheckComboBox)
        CHAIN_MSG_MAP(Transparent)
        CHAIN_MSG_MAP(Impl)
        CHAIN_MSG_MAP_ALT(OwnerDraw, 1)
    END_MSG_MAP()
};
