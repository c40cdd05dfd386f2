#pragma once
// The drop-down lists of the settings pages: owner-drawn combo boxes with
// plain text items 21 pixels high, on the skinned face.

#include "CustomComboBoxImpl.h"
#include "wtl.h"

#include <cstdint>

// Items of text only.
template <class T>
class CBigListT : public CComboItemsT<T> {
public:
    static constexpr int kItemHeight = 21;

    int RowHeight() const { return kItemHeight; }
    void DrawItemPicture(const DRAWITEMSTRUCT&, RECT&) {}
};

class CCustomComboBox : public CCustomComboBoxImpl<CCustomComboBox>, public CBigListT<CCustomComboBox> {
    using Impl = CCustomComboBoxImpl<CCustomComboBox>;
    using OwnerDraw = COwnerDraw<CCustomComboBox>;

public:
    CCustomComboBox(UINT buttonBitmap, UINT faceBitmap) : Impl(buttonBitmap, faceBitmap) {}

    // Enables or disables the combo and its drop button; returns what
    // EnableWindow returns for the combo (nonzero when it was disabled).
    BOOL EnableWindow(BOOL enable);
    int SetCurSel(int index);

    // The first index whose item data, as 32 bits, equals data; -1 for none.
    template <class TData>
    int IndexOfItemData(const TData& data) const
    {
        const int count = GetCount();
        for (int i = 0; i < count; ++i)
            if (static_cast<uint32_t>(GetItemData(i)) == static_cast<uint32_t>(data))
                return i;
        return -1;
    }

    // Selects the first item with this data (repainting only when the
    // selection changes) and returns true; without one, selects fallbackIndex
    // and returns false.
    template <class TData>
    bool SelectItemByData(const TData& data, int fallbackIndex)
    {
        const int index = IndexOfItemData(data);
        if (index < 0) {
            SetCurSel(fallbackIndex);
            return false;
        }
        if (index != GetCurSel())
            SetCurSel(index);
        return true;
    }

    // Selects the item whose whole text matches, without regard to case; a
    // text no item has clears the selection. Returns the index or -1.
    int SelectItemByText(const char* text);

    BEGIN_MSG_MAP_EX(CCustomComboBox)
        CHAIN_MSG_MAP(Impl)
        CHAIN_MSG_MAP(OwnerDraw)
        CHAIN_MSG_MAP_ALT(OwnerDraw, 1)
    END_MSG_MAP()
};
