#pragma once

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "Event.h"
#include "MessageMap.h"

// Anchoring flags of a resize-map row.
enum ResizeFlags : unsigned
{
    RESIZE_X = 0x01,    // the right edge follows the width
    RESIZE_Y = 0x02,    // the bottom edge follows the height
    MOVE_X = 0x04,      // right edge follows, the width is kept
    MOVE_Y = 0x08,      // bottom edge follows, the height is kept
    CENTER_X = 0x10,    // then centred across the client area
    CENTER_Y = 0x20,    // then centred down the client area
    NOTIFY_MOVE = 0x40, // MoveWindowEvent after the child is placed
    FULL_WIDTH = 0x80,  // spans the client area's whole width
};

// One row of an owner's resize map; the map ends with {-1, 0}.
struct ResizeMapEntry
{
    int id;
    unsigned flags;
};

// One child the layout keeps in place: its rectangle in the owner's client coordinates at
// the time it was recorded or last learned.
struct ResizedChild
{
    HWND window;
    unsigned flags;
    RECT reference;
};

// Keeps the children of a resizable dialog in place as it changes size, by the anchoring
// flags of T's resize map (static const ResizeMapEntry* GetResizeMap()), and limits the
// resizing: never below the reference window size, and a corner drag grows width and height
// by the same amount. T also answers IsInitializing(): while it is true, a size change learns
// the children's current places as the new reference instead of moving them. Chained after
// the frame mix-in (whose WM_SIZE entry leaves the message unhandled).
template <class T>
class CResizedWindowImpl
{
public:
    static constexpr unsigned kHorizontalFlags = RESIZE_X | MOVE_X | CENTER_X | FULL_WIDTH;
    static constexpr unsigned kVerticalFlags = RESIZE_Y | MOVE_Y | CENTER_Y;
    static constexpr UINT kDeferFlags = SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE;

    BEGIN_MSG_MAP_EX(CResizedWindowImpl)
        MESSAGE_HANDLER(WM_SIZING, OnSizing)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    END_MSG_MAP()

    // Takes the reference sizes and rebuilds the child list from the resize map.
    void InitResizing()
    {
        HWND owner = Owner();
        RECT client = {}, window = {};
        ::GetClientRect(owner, &client);
        ::GetWindowRect(owner, &window);
        m_referenceClientSize = {client.right - client.left, client.bottom - client.top};
        m_referenceWindowSize = {window.right - window.left, window.bottom - window.top};
        m_children.clear();
        for (const ResizeMapEntry* row = T::GetResizeMap(); row != nullptr && !(row->id == -1 && row->flags == 0); ++row) {
            HWND child = ::GetDlgItem(owner, row->id);
            Append(child, row->flags);
        }
    }
    // A child the map does not list, with its current rectangle as reference.
    void AddWindow(HWND child, UINT flags) { Append(child, flags); }

    // Places (apply) or learns one child; returns the batch handle for the next child.
    HDWP PlaceChild(HDWP batch, ResizedChild& child, bool apply)
    {
        HWND owner = Owner();
        RECT current = {};
        if (!::GetWindowRect(child.window, &current))
            return batch;
        ::MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&current), 2);
        RECT client = {};
        ::GetClientRect(owner, &client);
        const int clientWidth = client.right - client.left;
        const int clientHeight = client.bottom - client.top;
        const int dW = clientWidth - m_referenceClientSize.cx;
        const int dH = clientHeight - m_referenceClientSize.cy;
        RECT& ref = child.reference;
        const unsigned flags = child.flags;
        RECT place = current;

        if (flags & kHorizontalFlags) {
            if (apply) {
                place.right = ref.right + dW;
                place.left = (flags & FULL_WIDTH) ? 0 : current.left;
                if (flags & FULL_WIDTH)
                    place.right = clientWidth;
                if (flags & MOVE_X)
                    place.left = place.right - (ref.right - ref.left);
                if (flags & CENTER_X) {
                    const int width = place.right - place.left;
                    place.left = CentreOffset(clientWidth - width);
                    place.right = place.left + width;
                }
            } else {
                ref.right = current.right;
                if (flags & FULL_WIDTH) {
                    place.left = 0;
                    place.right = clientWidth;
                }
                if (flags & MOVE_X)
                    ref.left = ref.right - place.right + place.left;
            }
        }
        if (flags & kVerticalFlags) {
            if (apply) {
                place.bottom = ref.bottom + dH;
                place.top = current.top;
                if (flags & MOVE_Y)
                    place.top = place.bottom - (ref.bottom - ref.top);
                if (flags & CENTER_Y) {
                    const int height = place.bottom - place.top;
                    place.top = CentreOffset(clientHeight - height);
                    place.bottom = place.top + height;
                }
            } else {
                ref.bottom = current.bottom;
                if (flags & MOVE_Y)
                    ref.top = current.top;
            }
        }
        if (!apply && !(flags & FULL_WIDTH))
            return batch;
        // A child already in its place is left alone: under Wine each position change is a
        // server round trip with its messages, and the owner's second pass of a size change
        // finds every child placed.
        if ((flags & ~static_cast<unsigned>(NOTIFY_MOVE)) && !::EqualRect(&place, &current)) {
            if (batch != nullptr)
                batch = ::DeferWindowPos(batch, child.window, nullptr, place.left, place.top, place.right - place.left,
                                         place.bottom - place.top, kDeferFlags);
            else
                ::SetWindowPos(child.window, nullptr, place.left, place.top, place.right - place.left,
                               place.bottom - place.top, kDeferFlags);
        }
        if (flags & NOTIFY_MOVE) {
            m_moveEvent.SetTarget(static_cast<T*>(this), child.window);
            m_moveEvent.Raise();
        }
        return batch;
    }

    // Moves (or, while the owner initialises, learns) every child in one batch and repaints.
    void Relayout()
    {
        HWND owner = Owner();
        const bool learning = static_cast<T*>(this)->IsInitializing();
        HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_children.size()));
        for (ResizedChild& child : m_children)
            batch = PlaceChild(batch, child, !learning);
        if (learning) {
            RECT client = {};
            ::GetClientRect(owner, &client);
            m_referenceClientSize = {client.right - client.left, client.bottom - client.top};
        }
        // A null batch (not opened, or a DeferWindowPos failed) has moved the rest one by one.
        if (batch != nullptr)
            ::EndDeferWindowPos(batch);
        ::RedrawWindow(owner, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }

    // Window rectangle `r` being dragged at `edge`: a corner keeps width and height growing
    // alike from the reference window size; other edges are left as dragged.
    void AdjustSizing(UINT edge, RECT& r) const
    {
        const int W = m_referenceWindowSize.cx;
        const int H = m_referenceWindowSize.cy;
        const int dw = (r.right - r.left) - W;
        const int dh = (r.bottom - r.top) - H;
        const int d = std::abs(dw) > std::abs(dh) ? dw : dh;
        switch (edge) {
        case WMSZ_BOTTOMRIGHT:
            r.right = r.left + W + d;
            r.bottom = r.top + H + d;
            break;
        case WMSZ_BOTTOMLEFT:
            r.left = r.right - W - d;
            r.bottom = r.top + H + d;
            break;
        case WMSZ_TOPLEFT:
            r.left = r.right - W - d;
            r.top = r.bottom - H - d;
            break;
        case WMSZ_TOPRIGHT:
            r.right = r.left + W + d;
            r.top = r.bottom - H - d;
            break;
        default:
            break;
        }
    }

    MoveWindowEvent<T>& GetMoveEvent() { return m_moveEvent; }
    const std::vector<ResizedChild>& GetChildren() const { return m_children; }
    SIZE GetReferenceClientSize() const { return m_referenceClientSize; }
    SIZE GetReferenceWindowSize() const { return m_referenceWindowSize; }
    // The owner changes it when it changes its own layout; a component of -1 switches the
    // minimum tracking size off.
    void SetReferenceWindowSize(SIZE size) { m_referenceWindowSize = size; }

    // Half of `difference`, in single precision, plus 0.5, truncated toward zero (so -3 gives -1).
    static int CentreOffset(int difference)
    {
        return static_cast<int>(static_cast<float>(difference) * 0.5f + 0.5f);
    }

protected:
    LRESULT OnSizing(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        if (lParam != 0)
            AdjustSizing(static_cast<UINT>(wParam), *reinterpret_cast<RECT*>(lParam));
        return TRUE;
    }
    LRESULT OnSize(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        if (wParam != SIZE_MINIMIZED)
            Relayout();
        return 0;
    }
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        if (lParam != 0 && m_referenceWindowSize.cx != -1 && m_referenceWindowSize.cy != -1)
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {m_referenceWindowSize.cx, m_referenceWindowSize.cy};
        return 0;
    }

private:
    HWND Owner() { return static_cast<T*>(this)->m_hWnd; }
    void Append(HWND child, unsigned flags)
    {
        RECT rect = {};
        if (child != nullptr && ::GetWindowRect(child, &rect))
            ::MapWindowPoints(nullptr, Owner(), reinterpret_cast<POINT*>(&rect), 2);
        else
            rect = {};
        try {
            m_children.push_back({child, flags, rect});
        } catch (const std::bad_alloc&) {
        }
    }

    std::vector<ResizedChild> m_children;
    SIZE m_referenceClientSize = {0, 0};
    SIZE m_referenceWindowSize = {0, 0};
    MoveWindowEvent<T> m_moveEvent;
};
