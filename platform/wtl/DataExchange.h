#pragma once
// Data exchange: a dialog lists its control bindings between BEGIN_DDX_MAP
// and END_DDX_MAP and calls DoDataExchange(FALSE) while it initialises.
// DDX_CONTROL subclasses the control with its object, once: only while the
// object has no window yet. DDX_CONTROL_HANDLE attaches a plain wrapper.
// A control that is missing or cannot be subclassed is skipped; the other
// bindings still run.

#include <windows.h>

template <class T>
class CWinDataExchange {};

#define BEGIN_DDX_MAP(thisClass)                                                                                    \
    BOOL DoDataExchange(BOOL bSaveAndValidate = FALSE, UINT nCtlID = static_cast<UINT>(-1))                         \
    {                                                                                                               \
        (void)bSaveAndValidate;                                                                                     \
        (void)nCtlID;

#define WTL_DDX_APPLIES(nID) (nCtlID == static_cast<UINT>(-1) || nCtlID == static_cast<UINT>(nID))

#define DDX_CONTROL(nID, obj)                                                                                       \
    if (WTL_DDX_APPLIES(nID) && !bSaveAndValidate && (obj).m_hWnd == nullptr)                                       \
        (obj).SubclassWindow(::GetDlgItem(this->m_hWnd, (nID)));

#define DDX_CONTROL_HANDLE(nID, obj)                                                                                \
    if (WTL_DDX_APPLIES(nID) && !bSaveAndValidate && (obj).m_hWnd == nullptr)                                       \
        (obj) = ::GetDlgItem(this->m_hWnd, (nID));

#define END_DDX_MAP()                                                                                               \
    return TRUE;                                                                                                    \
    }
