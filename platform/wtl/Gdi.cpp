/*
 * Sets up the off-screen context with its bitmap and viewport, and undoes that in the destructor,
 * where the finished picture is copied.
 */
#include "Gdi.h"

CMemoryDC::CMemoryDC(HDC target, const RECT& rect) : m_target(target), m_rect(rect)
{
    if (CreateCompatibleDC(target))
        m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    if (!m_hDC || m_bitmap.IsNull()) {
        DeleteDC();
        m_direct = true;
        m_hDC = target;
        return;
    }
    m_previousBitmap = SelectBitmap(m_bitmap);
    SetViewportOrg(-m_rect.left, -m_rect.top);
}

CMemoryDC::~CMemoryDC()
{
    if (m_direct) {
        // The target is borrowed, so the base destructor must not delete it.
        Detach();
        return;
    }
    ::BitBlt(m_target, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_hDC, m_rect.left, m_rect.top,
             SRCCOPY);
    // m_bitmap is destroyed before the base deletes the context, and GDI cannot delete a selected
    // bitmap.
    SelectBitmap(m_previousBitmap);
}
