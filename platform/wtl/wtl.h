#pragma once
// The windowing layer in one include. Its headers:
//   ModuleInstance.h  module and resource instance handles (namespace wtl)
//   CString.h         CString, CSimpleArray, CSimpleMap
//   Geometry.h        CPoint, CSize, CRect
//   Window.h          CWindow, CWinTraits
//   MessageMap.h      CMessageMap, the message-map macros, OCM_ reflected messages
//   WindowImpl.h      CWindowImpl, CWindowImplBaseT, CDialogImpl, CDialogImplBaseT
//   Controls.h        CButton, CEdit, CStatic, CComboBox, CProgressBarCtrl, CTrackBarCtrl,
//                     CUpDownCtrl, CToolTipCtrl, CToolInfo, CImageList, CImageListManaged
//   Gdi.h             CDC, CDCHandle, CPaintDC, CClientDC, CWindowDC, CMemoryDC, CBitmap, CBrush,
//                     CFont, CPen, CRgn and their non-owning ...Handle forms
//   OwnerDraw.h       COwnerDraw, CCustomDraw
//   BitmapButton.h    CBitmapButtonImpl, BMPBTN_ extended styles
//   DataExchange.h    CWinDataExchange, BEGIN_DDX_MAP, DDX_CONTROL, DDX_CONTROL_HANDLE, END_DDX_MAP
//   AppModule.h       CAppModule, CMessageFilter, CIdleHandler
//   ActivationContext.h  the module manifest's activation context (namespace wtl)
//
// The classes the module names (CWindow, CString, CRect, CButton ...) are in the
// global namespace; the layer's own helpers are in namespace wtl.
//
// A window or control class: derive from CWindowImpl<T, TBase> (TBase one of the
// control wrappers) and take an existing control with SubclassWindow; a dialog
// derives from CDialogImpl<T> with enum { IDD = template number } and runs with
// DoModal or Create. Both put the map between BEGIN_MSG_MAP_EX and END_MSG_MAP;
// MessageMap.h gives the entries, the handler signatures and the handled flag.
// Chaining to a mix-in whose name has commas (CBitmapButtonImpl<T, CButton>)
// works with CHAIN_MSG_MAP; the _ALT and _MEMBER forms want a typedef.
// GetCurrentMessage, DefWindowProc (the previous procedure) and OnFinalMessage
// (after the last message of the window; the object may delete itself there)
// come with both kinds.
#include "ModuleInstance.h"
#include "CString.h"
#include "Geometry.h"
#include "Window.h"
#include "MessageMap.h"
#include "WindowImpl.h"
#include "Controls.h"
#include "Gdi.h"
#include "OwnerDraw.h"
#include "BitmapButton.h"
#include "DataExchange.h"
#include "AppModule.h"
#include "ActivationContext.h"
