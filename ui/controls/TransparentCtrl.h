#pragma once
// CTransparentCtrlT<T>: keeps a snapshot of what the parent painted under the control and
// composes every paint of T over it in memory before one copy to the screen, so a skinned
// control on a bitmap background shows that background around its face. T supplies
// DoPaint(HDC) and is a window (m_hWnd). The snapshot is taken at the first erase that
// finds the whole client visible, and kept for the life of the control: a background that
// changes later is not followed (the pages' backgrounds do not change).

#include <windows.h>

#include "BitmapPainter.h"
#include "wtl.h"

template <class T> class CTransparentCtrlT : public CMessageMap
{
public:
    CTransparentCtrlT() = default;
    CTransparentCtrlT(const CTransparentCtrlT&) = delete;
    CTransparentCtrlT& operator=(const CTransparentCtrlT&) = delete;
    ~CTransparentCtrlT()
    {
        if (m_background != nullptr)
            ::DeleteObject(m_background);
    }

    BEGIN_MSG_MAP_EX(CTransparentCtrlT)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

    bool HasBackground() const { return m_background != nullptr; }

    // Takes the snapshot unless there is one; FALSE (and the erase left unhandled) while
    // part of the control is covered or off the screen.
    BOOL SaveBackground(HDC /*eraseDC*/)
    {
        if (m_background != nullptr)
            return TRUE;
        HWND hWnd = Window();
        const SIZE size = GetClientSize();
        const RECT client = {0, 0, size.cx, size.cy};
        CWindowDC window(hWnd);
        if (window.IsNull())
            return FALSE;
        RECT clip = {};
        window.GetClipBox(&clip);
        RECT visible = {};
        ::IntersectRect(&visible, &clip, &client);
        if (!::EqualRect(&visible, &client) || ::IsRectEmpty(&client))
        {
            SetMsgHandled(FALSE);
            return FALSE;
        }
        CBitmap snapshot;
        if (snapshot.CreateCompatibleBitmap(window, size.cx, size.cy) == nullptr)
            return FALSE;
        CDC memory;
        if (memory.CreateCompatibleDC(window) == nullptr)
            return FALSE;
        HBITMAP previous = memory.SelectBitmap(snapshot);
        SetDCLayout(memory, 0);
        // The device pixels, also of a mirrored window: its DC would mirror the copy.
        const DWORD windowLayout = SetDCLayout(window, 0);
        memory.BitBlt(0, 0, size.cx, size.cy, window, 0, 0, SRCCOPY);
        if (windowLayout != kNoDCLayout)
            SetDCLayout(window, windowLayout);
        memory.SelectBitmap(previous);
        m_background = snapshot.Detach();
        m_backgroundSize = size;
        return TRUE;
    }

    LRESULT OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        SaveBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    }

    LRESULT OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        if (wParam != 0)
        {
            PaintWithBackground(reinterpret_cast<HDC>(wParam));
        }
        else
        {
            CPaintDC dc(Window());
            PaintWithBackground(dc);
        }
        return 0;
    }

    // T's face over the snapshot, reaching dc in one copy; without a snapshot T paints
    // straight onto dc.
    void PaintWithBackground(HDC dc)
    {
        T* self = static_cast<T*>(this);
        if (m_background == nullptr)
        {
            self->DoPaint(dc);
            return;
        }
        const SIZE size = GetClientSize();
        CDC memory;
        CBitmap canvas;
        if (memory.CreateCompatibleDC(dc) == nullptr || canvas.CreateCompatibleBitmap(dc, size.cx, size.cy) == nullptr)
        {
            self->DoPaint(dc);
            return;
        }
        HBITMAP previousCanvas = memory.SelectBitmap(canvas);
        {
            CDC snapshot;
            if (snapshot.CreateCompatibleDC(dc) != nullptr)
            {
                HBITMAP previous = snapshot.SelectBitmap(m_background);
                SetDCLayout(snapshot, 0);
                memory.StretchBlt(0, 0, size.cx, size.cy, snapshot, 0, 0, m_backgroundSize.cx, m_backgroundSize.cy,
                                  SRCCOPY);
                snapshot.SelectBitmap(previous);
            }
        }
        // T paints in the destination's layout, so a mirrored control mirrors its places
        // but not its text; the finished pixels then go over one to one.
        const DWORD layout = GetDCLayout(dc);
        if (layout != kNoDCLayout)
            SetDCLayout(memory, layout);
        self->DoPaint(memory);
        SetDCLayout(memory, 0);
        const DWORD destinationLayout = SetDCLayout(dc, 0);
        ::BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
        if (destinationLayout != kNoDCLayout)
            SetDCLayout(dc, destinationLayout);
        memory.SelectBitmap(previousCanvas);
    }

    SIZE GetClientSize() const
    {
        RECT client = {};
        ::GetClientRect(Window(), &client);
        return SIZE{client.right - client.left, client.bottom - client.top};
    }

private:
    HWND Window() const { return static_cast<const T*>(this)->m_hWnd; }

    HBITMAP m_background = nullptr;
    SIZE m_backgroundSize = {};
};
