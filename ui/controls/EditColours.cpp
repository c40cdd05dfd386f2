/*
 * Samples two colours from a skin bitmap at construction and makes one solid brush from each. The
 * two handlers then answer colour requests with these brushes, after setting text colour and
 * background mode in the caller's DC. The brushes stay owned by the object, so it must outlive the
 * edits that use it.
 */
#include "EditColours.h"

#include "SkinCache.h"
#include "SkinColors.h"

CEditColours::CEditColours(UINT faceBitmap) : m_normalColor(RGB(255, 255, 255)), m_readOnlyColor(kSkinBackground)
{
    const CBitmapHandle bitmap(SharedSkinBitmap(faceBitmap));
    if (!bitmap.IsNull()) {
        const CSize size = bitmap.GetSize();
        CDC memory;
        // At 3 x 3 both sample points still lie inside the bitmap: x = 2 and x = 3 - 3 = 0.
        if (size.cx >= 3 && size.cy >= 3 && memory.CreateCompatibleDC(nullptr)) {
            HBITMAP previous = memory.SelectBitmap(bitmap);
            m_normalColor = memory.GetPixel(2, 2);
            m_readOnlyColor = memory.GetPixel(size.cx - 3, 2);
            // A bitmap can be selected into only one DC at a time, and this one is shared.
            memory.SelectBitmap(previous);
        }
    }
    m_normalBrush.CreateSolidBrush(m_normalColor);
    m_readOnlyBrush.CreateSolidBrush(m_readOnlyColor);
}

LRESULT CEditColours::OnCtlColorEdit(HWND edit, WPARAM wParam, LPARAM lParam, BOOL& bHandled) const
{
    if (reinterpret_cast<HWND>(lParam) != edit) {
        bHandled = FALSE;
        return 0;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, kSkinEditText);
    // The text cells take the face colour, so the opaque text does not stand out in white.
    ::SetBkColor(dc, m_normalColor);
    ::SetBkMode(dc, OPAQUE);
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_normalBrush));
}

LRESULT CEditColours::OnCtlColorStatic(HWND edit, WPARAM wParam, LPARAM lParam, BOOL& bHandled) const
{
    if (reinterpret_cast<HWND>(lParam) != edit) {
        bHandled = FALSE;
        return 0;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, kSkinGrayText);
    ::SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_readOnlyBrush));
}
