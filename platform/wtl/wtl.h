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
#include "ModuleInstance.h"
#include "CString.h"
#include "Geometry.h"
#include "Window.h"
#include "MessageMap.h"
#include "WindowImpl.h"
#include "Controls.h"
#include "Gdi.h"
