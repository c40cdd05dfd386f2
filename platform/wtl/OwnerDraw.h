#pragma once
// Mix-ins that turn owner-draw and custom-draw messages into calls on T.
// Map 0 takes the messages a parent receives; alternate map 1 takes the
// reflected forms a control receives from its parent (chain with
// CHAIN_MSG_MAP_ALT(COwnerDraw<T>, 1) through a typedef, or both).
//
// COwnerDraw<T> calls T::DrawItem, T::MeasureItem, T::CompareItem and
// T::DeleteItem. The defaults leave drawing and measuring unhandled, compare
// as equal (0) and delete nothing. A DrawItem or MeasureItem of T that does
// not draw an item passes it on with SetMsgHandled(FALSE): T's own flag (the
// flag of the map this one is chained into), or the mix-in's.
//
// CCustomDraw<T> calls, by draw stage, T::OnPrePaint, OnPostPaint,
// OnPreErase, OnPostErase, OnItemPrePaint, OnItemPostPaint, OnItemPreErase,
// OnItemPostErase and OnSubItemPrePaint, each (int id, LPNMCUSTOMDRAW) ->
// DWORD; every default answers CDRF_DODEFAULT. Other stages stay unhandled,
// and so does a stage whose callback clears the handled flag.

#include "MessageMap.h"

#include <windows.h>

#include <commctrl.h>

namespace wtl {

// Runs a mix-in's callback of T with T's handled flag set. The message stays
// handled only while both T's flag and the mix-in's own (ownHandled) are still
// set; T's flag is put back afterwards, so T's own dispatch is undisturbed.
// When T has no map of its own the two flags are one, which the order of the
// last two steps allows for.
template <class T, class Call>
LRESULT CallHonouringHandled(T* self, BOOL& ownHandled, Call call)
{
    BOOL saved = self->IsMsgHandled();
    self->SetMsgHandled(TRUE);
    LRESULT result = call(self);
    BOOL handled = ownHandled && self->IsMsgHandled();
    self->SetMsgHandled(saved);
    ownHandled = handled;
    return result;
}

} // namespace wtl

template <class T>
class COwnerDraw {
public:
    BEGIN_MSG_MAP_EX(COwnerDraw)
        MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
        MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
        MESSAGE_HANDLER(WM_COMPAREITEM, OnCompareItem)
        MESSAGE_HANDLER(WM_DELETEITEM, OnDeleteItem)
    ALT_MSG_MAP(1)
        MESSAGE_HANDLER(OCM_DRAWITEM, OnDrawItem)
        MESSAGE_HANDLER(OCM_MEASUREITEM, OnMeasureItem)
        MESSAGE_HANDLER(OCM_COMPAREITEM, OnCompareItem)
        MESSAGE_HANDLER(OCM_DELETEITEM, OnDeleteItem)
    END_MSG_MAP()

    LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        return wtl::CallHonouringHandled(static_cast<T*>(this), bHandled, [lParam](T* self) -> LRESULT {
            self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            return TRUE;
        });
    }
    LRESULT OnMeasureItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        return wtl::CallHonouringHandled(static_cast<T*>(this), bHandled, [lParam](T* self) -> LRESULT {
            self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            return TRUE;
        });
    }
    LRESULT OnCompareItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        return wtl::CallHonouringHandled(static_cast<T*>(this), bHandled, [lParam](T* self) -> LRESULT {
            return self->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        });
    }
    LRESULT OnDeleteItem(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        return wtl::CallHonouringHandled(static_cast<T*>(this), bHandled, [lParam](T* self) -> LRESULT {
            self->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
            return TRUE;
        });
    }

    void DrawItem(LPDRAWITEMSTRUCT) { SetMsgHandled(FALSE); }
    void MeasureItem(LPMEASUREITEMSTRUCT) { SetMsgHandled(FALSE); }
    int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
    void DeleteItem(LPDELETEITEMSTRUCT) {}
};

template <class T>
class CCustomDraw {
public:
    BEGIN_MSG_MAP_EX(CCustomDraw)
        NOTIFY_CODE_HANDLER(NM_CUSTOMDRAW, OnCustomDraw)
    ALT_MSG_MAP(1)
        REFLECTED_NOTIFY_CODE_HANDLER(NM_CUSTOMDRAW, OnCustomDraw)
    END_MSG_MAP()

    LRESULT OnCustomDraw(int id, LPNMHDR header, BOOL& bHandled)
    {
        auto* draw = reinterpret_cast<LPNMCUSTOMDRAW>(header);
        return wtl::CallHonouringHandled(static_cast<T*>(this), bHandled,
                                         [id, draw](T* self) { return DispatchStage(self, id, draw); });
    }

    DWORD OnPrePaint(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnPostPaint(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnPreErase(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnPostErase(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnItemPrePaint(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnItemPostPaint(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnItemPreErase(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnItemPostErase(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }
    DWORD OnSubItemPrePaint(int, LPNMCUSTOMDRAW) { return CDRF_DODEFAULT; }

private:
    // An unknown stage clears T's flag, the one the caller honours.
    static LRESULT DispatchStage(T* self, int id, LPNMCUSTOMDRAW draw)
    {
        switch (draw->dwDrawStage) {
        case CDDS_PREPAINT:
            return self->OnPrePaint(id, draw);
        case CDDS_POSTPAINT:
            return self->OnPostPaint(id, draw);
        case CDDS_PREERASE:
            return self->OnPreErase(id, draw);
        case CDDS_POSTERASE:
            return self->OnPostErase(id, draw);
        case CDDS_ITEMPREPAINT:
            return self->OnItemPrePaint(id, draw);
        case CDDS_ITEMPOSTPAINT:
            return self->OnItemPostPaint(id, draw);
        case CDDS_ITEMPREERASE:
            return self->OnItemPreErase(id, draw);
        case CDDS_ITEMPOSTERASE:
            return self->OnItemPostErase(id, draw);
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            return self->OnSubItemPrePaint(id, draw);
        default:
            self->SetMsgHandled(FALSE);
            return 0;
        }
    }
};
