#pragma once
// CBitmapButtonImpl<T, TBase>: a button that draws itself, by default the
// image of its state from an image list, and keeps three state bits:
//   mouse over (hover style only): set when the mouse moves onto the button,
//     with leave tracking, cleared when it leaves;
//   pressed: set on the left button going down, with the mouse captured
//     (the button takes the focus then, except in the hover style);
//     while captured it follows the mouse in and out of the button, and it is
//     cleared when the capture ends;
//   focus: the button has the keyboard focus.
// Releasing the left button while pressed, or the space key, sends
// WM_COMMAND BN_CLICKED with the button's identifier to the parent. Every
// state change repaints the button. T supplies DoPaint(HDC) to paint the
// face itself; the default draws the image of the state at (0, 0).
//
// Image slots: normal, pushed, hover, disabled (-1: none; normal stands in).
// The button owns its image list and destroys it, unless the extended style
// has BMPBTN_SHAREIMAGELISTS. BMPBTN_AUTOSIZE sizes the button to the images.

#include "Controls.h"
#include "Geometry.h"
#include "Gdi.h"
#include "MessageMap.h"
#include "WindowImpl.h"

#include <windows.h>

#include <commctrl.h>

#define BMPBTN_HOVER 0x00000001
#define BMPBTN_AUTOSIZE 0x00000002
#define BMPBTN_SHAREIMAGELISTS 0x00000004

template <class T, class TBase = CButton, class TWinTraits = CControlWinTraits>
class CBitmapButtonImpl : public CWindowImpl<T, TBase, TWinTraits> {
    using Base = CWindowImpl<T, TBase, TWinTraits>;

public:
    enum ImageSlot { ImageNormal = 0, ImagePushed = 1, ImageHover = 2, ImageDisabled = 3, ImageSlotCount = 4 };

    explicit CBitmapButtonImpl(DWORD extendedStyle = BMPBTN_AUTOSIZE, HIMAGELIST imageList = nullptr)
        : m_extendedStyle(extendedStyle), m_imageList(imageList)
    {
    }
    ~CBitmapButtonImpl()
    {
        if (!(m_extendedStyle & BMPBTN_SHAREIMAGELISTS))
            m_imageList.Destroy();
        LeaveToolTip();
    }

    DWORD GetBitmapButtonExtendedStyle() const { return m_extendedStyle; }
    // Changes the bits of mask (all bits when mask is 0); returns the old style.
    DWORD SetBitmapButtonExtendedStyle(DWORD style, DWORD mask = 0)
    {
        DWORD old = m_extendedStyle;
        m_extendedStyle = mask == 0 ? style : (m_extendedStyle & ~mask) | (style & mask);
        return old;
    }

    HIMAGELIST GetImageList() const { return m_imageList; }
    // Returns the list it had; that one is the caller's now.
    HIMAGELIST SetImageList(HIMAGELIST imageList)
    {
        HIMAGELIST old = m_imageList.Detach();
        m_imageList = imageList;
        if (this->m_hWnd && (m_extendedStyle & BMPBTN_AUTOSIZE))
            SizeToImage();
        return old;
    }
    void SetImages(int normal, int pushed = -1, int hover = -1, int disabled = -1)
    {
        m_images[ImageNormal] = normal;
        m_images[ImagePushed] = pushed;
        m_images[ImageHover] = hover;
        m_images[ImageDisabled] = disabled;
    }
    int GetImage(ImageSlot slot) const { return m_images[slot]; }

    bool IsMouseOver() const { return m_mouseOver; }
    bool IsPressed() const { return m_pressed; }
    bool HasFocus() const { return m_focus; }

    // An empty or null text removes the tip.
    bool SetToolTipText(LPCSTR text)
    {
        RemoveTool();
        m_toolTipText = text ? text : "";
        return AddTool();
    }

    bool SizeToImage()
    {
        SIZE size = {};
        if (m_imageList.IsNull() || !m_imageList.GetIconSize(size))
            return false;
        return this->ResizeClient(size.cx, size.cy) != FALSE;
    }

    // Takes over a button and prepares it as Init does.
    BOOL SubclassWindow(HWND hWnd)
    {
        if (!Base::SubclassWindow(hWnd))
            return FALSE;
        Init();
        return TRUE;
    }

    // The button draws itself (BS_OWNERDRAW) and gets its tooltip window, the one its
    // top-level window shares among its buttons.
    void Init()
    {
        this->ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
        if (!m_tip.IsWindow()) {
            m_tip = wtl::AcquireSharedToolTip(this->m_hWnd);
            AddTool();
        }
        if (!m_imageList.IsNull() && (m_extendedStyle & BMPBTN_AUTOSIZE))
            SizeToImage();
    }

    // The default face: the image of the current state.
    void DoPaint(HDC dc)
    {
        int image = CurrentImage();
        if (!m_imageList.IsNull() && image >= 0)
            m_imageList.Draw(dc, image, 0, 0);
    }

    BEGIN_MSG_MAP_EX(CBitmapButtonImpl)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_MOUSELAST, OnMouseRelay)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_PRINTCLIENT, OnPaint)
        MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
        MESSAGE_HANDLER(WM_ENABLE, OnRepaintOnly)
        MESSAGE_HANDLER(WM_UPDATEUISTATE, OnRepaintOnly)
        MESSAGE_HANDLER(WM_SETTEXT, OnRepaintOnly)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
        MESSAGE_HANDLER(WM_KEYUP, OnKeyUp)
    END_MSG_MAP()

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        Init();
        bHandled = FALSE;
        return 0;
    }
    // The tooltip is a popup owned by the top-level window, so it would
    // outlive the button: the button's tool goes with it, and the tooltip with
    // the last button that uses it.
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        LeaveToolTip();
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnMouseRelay(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        if (m_tip.IsWindow() && this->GetCurrentMessage())
            m_tip.RelayEvent(this->GetCurrentMessage());
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        T* self = static_cast<T*>(this);
        if (wParam) {
            self->DoPaint(reinterpret_cast<HDC>(wParam));
        } else {
            CPaintDC dc(this->m_hWnd);
            self->DoPaint(dc.m_hDC);
        }
        return 0;
    }
    // The button's own procedure runs first: a button that is not owner-drawn
    // (a check box) paints its native face there, and our repaint covers it.
    LRESULT OnFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        LRESULT result = this->DefWindowProc(uMsg, wParam, lParam);
        m_focus = uMsg == WM_SETFOCUS;
        Repaint();
        return result;
    }
    // A hover button (a tool or drop button) only captures: taking the focus
    // would make the edit it leaves rewrite itself and send BN_SETFOCUS on press.
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!(m_extendedStyle & BMPBTN_HOVER) && ::GetFocus() != this->m_hWnd)
            this->SetFocus();
        this->SetCapture();
        if (::GetCapture() == this->m_hWnd && !m_pressed) {
            m_pressed = true;
            Repaint();
        }
        return 0;
    }
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&)
    {
        bool click = m_pressed;
        if (::GetCapture() == this->m_hWnd)
            ::ReleaseCapture();
        if (click)
            NotifyClicked();
        return 0;
    }
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (m_pressed) {
            m_pressed = false;
            Repaint();
        }
        if (m_mouseOver)
            TrackLeave();
        return 0;
    }
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        bool hover = (m_extendedStyle & BMPBTN_HOVER) != 0;
        if (::GetCapture() == this->m_hWnd) {
            CRect client;
            this->GetClientRect(&client);
            bool inside = client.PtInRect(CPoint(lParam)) != FALSE;
            bool changed = m_pressed != inside || (hover && m_mouseOver != inside);
            m_pressed = inside;
            if (hover)
                m_mouseOver = inside;
            if (changed)
                Repaint();
        } else if (hover && !m_mouseOver) {
            m_mouseOver = true;
            TrackLeave();
            Repaint();
        }
        return 0;
    }
    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (m_mouseOver && ::GetCapture() != this->m_hWnd) {
            m_mouseOver = false;
            Repaint();
        }
        return 0;
    }
    LRESULT OnRepaintOnly(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        LRESULT result = this->DefWindowProc(uMsg, wParam, lParam);
        Repaint();
        return result;
    }
    LRESULT OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        if (wParam != VK_SPACE) {
            bHandled = FALSE;
            return 0;
        }
        if (!m_pressed) {
            m_pressed = true;
            Repaint();
        }
        return 0;
    }
    LRESULT OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        if (wParam != VK_SPACE) {
            bHandled = FALSE;
            return 0;
        }
        if (m_pressed && ::GetCapture() != this->m_hWnd) {
            m_pressed = false;
            Repaint();
            NotifyClicked();
        }
        return 0;
    }

protected:
    int CurrentImage() const
    {
        bool hover = (m_extendedStyle & BMPBTN_HOVER) != 0;
        int image = -1;
        if (!this->IsWindowEnabled())
            image = m_images[ImageDisabled];
        else if (m_pressed)
            image = m_images[ImagePushed];
        else if (hover ? m_mouseOver : m_focus)
            image = m_images[ImageHover];
        return image >= 0 ? image : m_images[ImageNormal];
    }
    void Repaint()
    {
        this->Invalidate();
        this->UpdateWindow();
    }
    void TrackLeave()
    {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, this->m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    void NotifyClicked()
    {
        ::SendMessageA(this->GetParent(), WM_COMMAND, MAKEWPARAM(this->GetDlgCtrlID(), BN_CLICKED),
                       reinterpret_cast<LPARAM>(this->m_hWnd));
    }
    CToolInfo ToolInfo()
    {
        return CToolInfo(TTF_IDISHWND, this->m_hWnd, reinterpret_cast<UINT_PTR>(this->m_hWnd), nullptr,
                         const_cast<LPSTR>(m_toolTipText.GetString()));
    }
    bool AddTool()
    {
        if (!m_tip.IsWindow() || m_toolTipText.IsEmpty())
            return false;
        CToolInfo info = ToolInfo();
        return m_tip.AddTool(&info) != FALSE;
    }
    void RemoveTool()
    {
        if (!m_tip.IsWindow() || m_toolTipText.IsEmpty())
            return;
        CToolInfo info = ToolInfo();
        m_tip.DelTool(&info);
    }
    void LeaveToolTip()
    {
        if (m_tip.m_hWnd == nullptr)
            return;
        RemoveTool();
        wtl::ReleaseSharedToolTip(m_tip);
        m_tip = nullptr;
    }

    DWORD m_extendedStyle;
    CImageList m_imageList;
    int m_images[ImageSlotCount] = {-1, -1, -1, -1};
    CToolTipCtrl m_tip;
    CString m_toolTipText;
    bool m_mouseOver = false;
    bool m_pressed = false;
    bool m_focus = false;
};
