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
