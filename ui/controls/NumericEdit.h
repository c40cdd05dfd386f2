#pragma once
// Skinned edits that keep only what a character policy passes, at most N
// characters: the background-level field (digits) and the fields of the
// authentication dialog (letters and digits).

#include "CustomEdit.h"
#include "FilterEdit.h"

template <class TPolicy, int N>
class CNumericEditImpl : public CCustomEdit, public CFilterEditImpl<CNumericEditImpl<TPolicy, N>, TPolicy, N> {
    using Filter = CFilterEditImpl<CNumericEditImpl<TPolicy, N>, TPolicy, N>;

public:
    static constexpr int kMaxLength = N;

    explicit CNumericEditImpl(UINT bitmapId) : CCustomEdit(bitmapId) {}

    // Takes the edit over; typing stops at N characters.
    BOOL SubclassWindow(HWND hWnd)
    {
        if (!CCustomEdit::SubclassWindow(hWnd))
            return FALSE;
        SetLimitText(N);
        return TRUE;
    }

    BEGIN_MSG_MAP_EX(CNumericEditImpl)
        CHAIN_MSG_MAP(Filter)
        CHAIN_MSG_MAP(CCustomEdit)
    END_MSG_MAP()
};

