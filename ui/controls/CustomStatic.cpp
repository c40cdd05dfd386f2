/*
 * Paints a label's word-wrapped text, centred vertically, into a DC it is handed or into a paint
 * DC of its own.
 */
#include "CustomStatic.h"

#include "Gdi.h"

LRESULT CCustomStatic::OnPaint(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam != 0) {
        DoPaint(reinterpret_cast<HDC>(wParam));
    } else {
        CPaintDC dc(m_hWnd);
        DoPaint(dc);
    }
    return 0;
}

void CCustomStatic::DoPaint(HDC hdc)
{
    CDCHandle dc(hdc);
    char text[256] = {};
    GetWindowText(text, sizeof(text));
    text[sizeof(text) - 1] = '\0';
    const int saved = dc.SaveDC();
    dc.SelectFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    dc.SetBkMode(TRANSPARENT);
    if (!IsWindowEnabled())
        dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    CRect client;
    GetClientRect(&client);
    CRect measured = client;
    dc.DrawText(text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    CRect place = client;
    // DT_CALCRECT has set measured.bottom to the height of the wrapped text: a client 40 high and
    // text 16 high move the rectangle down by 12.
    place.OffsetRect(0, (client.Height() - measured.bottom) / 2);
    dc.DrawText(text, -1, &place, DT_WORDBREAK);
    dc.RestoreDC(saved);
}
