#pragma once
// GDI wrappers. Each comes in two kinds: the plain name owns its handle and
// releases it once, in its destructor or when it is replaced (CBitmap,
// CBrush, CFont, CPen, CRgn, CDC); the ...Handle name only refers to one
// that someone else releases (CBitmapHandle, CBrushHandle, CFontHandle,
// CPenHandle, CRgnHandle, CDCHandle). The owning kinds cannot be copied;
// Detach hands the handle over.
//
// The device contexts of a window: CPaintDC (BeginPaint / EndPaint),
// CClientDC and CWindowDC (GetDC or GetWindowDC / ReleaseDC). CMemoryDC
// paints into a bitmap of the paint rectangle and copies it onto the target
// in one BitBlt when it goes.

#include "Geometry.h"
#include "ModuleInstance.h"

#include <windows.h>

namespace wtl {

// What every GDI object wrapper shares: the handle, and whether it is ours to delete.
template <typename Handle, bool Owned>
class GdiObject {
public:
    Handle m_hObject = nullptr;

    GdiObject(Handle handle = nullptr) : m_hObject(handle) {}
    GdiObject(const GdiObject& other) requires(!Owned) = default;
    GdiObject& operator=(const GdiObject& other) requires(!Owned) = default;
    GdiObject(const GdiObject&) requires(Owned) = delete;
    GdiObject& operator=(const GdiObject&) requires(Owned) = delete;
    ~GdiObject()
    {
        if constexpr (Owned)
            DeleteObject();
    }

    operator Handle() const { return m_hObject; }
    bool IsNull() const { return m_hObject == nullptr; }

    // Takes the handle; an owning wrapper first deletes the one it had.
    void Attach(Handle handle)
    {
        if constexpr (Owned) {
            if (m_hObject && m_hObject != handle)
                DeleteObject();
        }
        m_hObject = handle;
    }
    Handle Detach()
    {
        Handle handle = m_hObject;
        m_hObject = nullptr;
        return handle;
    }
    BOOL DeleteObject()
    {
        if (!m_hObject)
            return FALSE;
        BOOL deleted = ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return deleted;
    }
    int GetObject(int size, void* buffer) const { return ::GetObjectA(m_hObject, size, buffer); }

protected:
    // The creators of the derived classes: keep a new handle, releasing the old.
    Handle Keep(Handle handle)
    {
        Attach(handle);
        return m_hObject;
    }
};

} // namespace wtl

template <bool Owned>
class CBitmapT : public wtl::GdiObject<HBITMAP, Owned> {
public:
    using wtl::GdiObject<HBITMAP, Owned>::GdiObject;

    // From the resource instance when no instance is given.
    HBITMAP LoadBitmap(UINT id, HINSTANCE instance = nullptr)
    {
        return this->Keep(::LoadBitmapA(instance ? instance : wtl::GetResourceInstance(), MAKEINTRESOURCEA(id)));
    }
    HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
    {
        return this->Keep(::CreateCompatibleBitmap(dc, width, height));
    }
    HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return this->Keep(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL GetBitmap(BITMAP* info) const { return this->GetObject(sizeof(BITMAP), info) == sizeof(BITMAP); }
    // Width and height; 0 x 0 without a bitmap.
    CSize GetSize() const
    {
        BITMAP info = {};
        return GetBitmap(&info) ? CSize(info.bmWidth, info.bmHeight) : CSize();
    }
};

template <bool Owned>
class CBrushT : public wtl::GdiObject<HBRUSH, Owned> {
public:
    using wtl::GdiObject<HBRUSH, Owned>::GdiObject;

    HBRUSH CreateSolidBrush(COLORREF colour) { return this->Keep(::CreateSolidBrush(colour)); }
    HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) { return this->Keep(::CreateBrushIndirect(brush)); }
    HBRUSH CreatePatternBrush(HBITMAP bitmap) { return this->Keep(::CreatePatternBrush(bitmap)); }
};

template <bool Owned>
class CFontT : public wtl::GdiObject<HFONT, Owned> {
public:
    using wtl::GdiObject<HFONT, Owned>::GdiObject;

    HFONT CreateFontIndirect(const LOGFONTA* font) { return this->Keep(::CreateFontIndirectA(font)); }
    BOOL GetLogFont(LOGFONTA* font) const { return this->GetObject(sizeof(LOGFONTA), font) == sizeof(LOGFONTA); }
};

template <bool Owned>
class CPenT : public wtl::GdiObject<HPEN, Owned> {
public:
    using wtl::GdiObject<HPEN, Owned>::GdiObject;

    HPEN CreatePen(int style, int width, COLORREF colour) { return this->Keep(::CreatePen(style, width, colour)); }
};

template <bool Owned>
class CRgnT : public wtl::GdiObject<HRGN, Owned> {
public:
    using wtl::GdiObject<HRGN, Owned>::GdiObject;

    HRGN CreateRectRgn(int left, int top, int right, int bottom)
    {
        return this->Keep(::CreateRectRgn(left, top, right, bottom));
    }
    HRGN CreateRectRgnIndirect(const RECT* rect) { return this->Keep(::CreateRectRgnIndirect(rect)); }
    HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
    {
        return this->Keep(::CreatePolygonRgn(points, count, fillMode));
    }
    HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
    {
        return this->Keep(::CreateRoundRectRgn(left, top, right, bottom, width, height));
    }
    int CombineRgn(HRGN a, HRGN b, int mode) { return ::CombineRgn(this->m_hObject, a, b, mode); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(this->m_hObject, x, y); }
    BOOL RectInRegion(const RECT* rect) const { return ::RectInRegion(this->m_hObject, rect); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(this->m_hObject, rect); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(this->m_hObject, dx, dy); }
};

using CBitmap = CBitmapT<true>;
using CBitmapHandle = CBitmapT<false>;
using CBrush = CBrushT<true>;
using CBrushHandle = CBrushT<false>;
using CFont = CFontT<true>;
using CFontHandle = CFontT<false>;
using CPen = CPenT<true>;
using CPenHandle = CPenT<false>;
using CRgn = CRgnT<true>;
using CRgnHandle = CRgnT<false>;

// A device context; the owning kind deletes it (DeleteDC): use it for the
// contexts one creates, CreateCompatibleDC above all.
template <bool Owned>
class CDCT {
public:
    HDC m_hDC = nullptr;

    CDCT(HDC dc = nullptr) : m_hDC(dc) {}
    CDCT(const CDCT&) requires(!Owned) = default;
    CDCT& operator=(const CDCT&) requires(!Owned) = default;
    CDCT(const CDCT&) requires(Owned) = delete;
    CDCT& operator=(const CDCT&) requires(Owned) = delete;
    ~CDCT()
    {
        if constexpr (Owned)
            DeleteDC();
    }

    operator HDC() const { return m_hDC; }
    bool IsNull() const { return m_hDC == nullptr; }
    void Attach(HDC dc)
    {
        if constexpr (Owned) {
            if (m_hDC && m_hDC != dc)
                DeleteDC();
        }
        m_hDC = dc;
    }
    HDC Detach()
    {
        HDC dc = m_hDC;
        m_hDC = nullptr;
        return dc;
    }
    HDC CreateCompatibleDC(HDC dc = nullptr)
    {
        Attach(::CreateCompatibleDC(dc));
        return m_hDC;
    }
    BOOL DeleteDC()
    {
        if (!m_hDC)
            return FALSE;
        BOOL deleted = ::DeleteDC(m_hDC);
        m_hDC = nullptr;
        return deleted;
    }

    // Selections return what was selected before, to be put back.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    HBITMAP SelectBitmap(HBITMAP bitmap) { return static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap)); }
    HBRUSH SelectBrush(HBRUSH brush) { return static_cast<HBRUSH>(::SelectObject(m_hDC, brush)); }
    HFONT SelectFont(HFONT font) { return static_cast<HFONT>(::SelectObject(m_hDC, font)); }
    HPEN SelectPen(HPEN pen) { return static_cast<HPEN>(::SelectObject(m_hDC, pen)); }
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    // Attributes
    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    BOOL SetViewportOrg(int x, int y, LPPOINT previous = nullptr) { return ::SetViewportOrgEx(m_hDC, x, y, previous); }
    BOOL GetViewportOrg(LPPOINT origin) const { return ::GetViewportOrgEx(m_hDC, origin); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    // The raster operation of pens; returns the previous one (0 on failure).
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    // LAYOUT_RTL mirrors what is drawn; returns the previous layout, GDI_ERROR on failure.
    DWORD SetLayout(DWORD layout) { return ::SetLayout(m_hDC, layout); }

    // Clipping
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }
    int SelectClipRgn(HRGN region) { return ::SelectClipRgn(m_hDC, region); }
    // Copies the clip region into region, which must exist: 1 when there is
    // one, 0 when the context is not clipped, -1 on failure.
    int GetClipRgn(HRGN region) const { return ::GetClipRgn(m_hDC, region); }
    int IntersectClipRect(int left, int top, int right, int bottom)
    {
        return ::IntersectClipRect(m_hDC, left, top, right, bottom);
    }
    int IntersectClipRect(const RECT* rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom) { return ::ExcludeClipRect(m_hDC, left, top, right, bottom); }

    // Pixels and blocks
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }
    BOOL BitBlt(int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, width, height, source, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, width, height, source, sx, sy, sw, sh, rop);
    }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }

    // Drawing
    int FillRect(const RECT* rect, HBRUSH brush) { return ::FillRect(m_hDC, rect, brush); }
    int FrameRect(const RECT* rect, HBRUSH brush) { return ::FrameRect(m_hDC, rect, brush); }
    // A rectangle in one colour, without a brush to create or release.
    void FillSolidRect(const RECT* rect, COLORREF colour)
    {
        COLORREF previous = ::SetBkColor(m_hDC, colour);
        ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
        ::SetBkColor(m_hDC, previous);
    }
    BOOL Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
    BOOL Rectangle(const RECT* rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL MoveTo(int x, int y, LPPOINT previous = nullptr) { return ::MoveToEx(m_hDC, x, y, previous); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    BOOL DrawFocusRect(const RECT* rect) { return ::DrawFocusRect(m_hDC, rect); }

    // Text
    int DrawText(LPCSTR text, int count, LPRECT rect, UINT format) { return ::DrawTextA(m_hDC, text, count, rect, format); }
    BOOL TextOut(int x, int y, LPCSTR text, int count) { return ::TextOutA(m_hDC, x, y, text, count); }
    BOOL TextOutW(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
    BOOL GetTextExtent(LPCSTR text, int count, LPSIZE size) const
    {
        return ::GetTextExtentPoint32A(m_hDC, text, count, size);
    }
    BOOL GetTextMetrics(LPTEXTMETRICA metrics) const { return ::GetTextMetricsA(m_hDC, metrics); }
};

using CDC = CDCT<true>;
using CDCHandle = CDCT<false>;

// BeginPaint and EndPaint of one WM_PAINT.
class CPaintDC : public CDCHandle {
public:
    explicit CPaintDC(HWND hWnd) : m_hWnd(hWnd) { m_hDC = ::BeginPaint(hWnd, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }

    HWND m_hWnd;
    PAINTSTRUCT m_ps = {};
};

// GetDC and ReleaseDC: the window's client area.
class CClientDC : public CDCHandle {
public:
    explicit CClientDC(HWND hWnd) : m_hWnd(hWnd) { m_hDC = ::GetDC(hWnd); }
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;
    ~CClientDC()
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
    }

    HWND m_hWnd;
};

// GetWindowDC and ReleaseDC: the whole window, frame included.
class CWindowDC : public CDCHandle {
public:
    explicit CWindowDC(HWND hWnd) : m_hWnd(hWnd) { m_hDC = ::GetWindowDC(hWnd); }
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;
    ~CWindowDC()
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, m_hDC);
    }

    HWND m_hWnd;
};

// Paints into a bitmap as large as rect, with the target's coordinates, and
// copies it onto the target when it goes. Without the bitmap it paints onto
// the target directly.
class CMemoryDC : public CDC {
public:
    CMemoryDC(HDC target, const RECT& rect);
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;
    ~CMemoryDC();

private:
    HDC m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    HBITMAP m_previousBitmap = nullptr;
    bool m_direct = false;
};
