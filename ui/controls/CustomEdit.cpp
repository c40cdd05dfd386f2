#include "CustomEdit.h"

#include "SkinColors.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kEditBorder = 2;

} // namespace

CCustomEdit::CCustomEdit(UINT bitmapId)
    : m_bitmapId(bitmapId), m_normalColor(RGB(255, 255, 255)), m_readOnlyColor(kSkinBackground)
{
    CBitmap bitmap;
    if (bitmap.LoadBitmap(bitmapId)) {
        const CSize size = bitmap.GetSize();
        CDC memory;
        if (memory.CreateCompatibleDC(nullptr)) {
            HBITMAP previous = memory.SelectBitmap(bitmap);
            m_normalColor = memory.GetPixel(2, 2);
            m_readOnlyColor = memory.GetPixel(size.cx - 3, 2);
            memory.SelectBitmap(previous);
        }
    }
    m_normalBrush.CreateSolidBrush(m_normalColor);
    m_readOnlyBrush.CreateSolidBrush(m_readOnlyColor);
}

CCustomEdit::~CCustomEdit() = default;

BOOL CCustomEdit::SubclassWindow(HWND hWnd)
{
    if (!CWindowImpl::SubclassWindow(hWnd))
        return FALSE;
    if (!(GetStyle() & WS_BORDER))
        ModifyStyle(0, WS_BORDER);
    return TRUE;
}

LRESULT CCustomEdit::OnPaint(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    if (m_repainting) {
        bHandled = FALSE;
        return 0;
    }
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    CRect client;
    GetClientRect(&client);
    const bool enabled = IsWindowEnabled() != FALSE;
    const bool editable = enabled && !(GetStyle() & ES_READONLY);

    {
        CPaintDC dc(m_hWnd);
        DrawSkinFrame(dc, m_bitmapId, window, kEditBorder, editable ? 0 : 1, 2);
        if (enabled) {
            // The edit's own paint fills what it repaints with its brush (Wine's always
            // does), so it gets only the face inside the skin's border, which stays visible.
            CRect inside = window;
            inside.DeflateRect(kEditBorder, kEditBorder);
            inside.IntersectRect(inside, client);
            CRgn region;
            region.CreateRectRgnIndirect(&inside);
            // The edit paints its text and caret with our colours; its erase is refused.
            m_repainting = true;
            RedrawWindow(nullptr, region, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASENOW);
            m_repainting = false;
        } else {
            CRgn region;
            region.CreateRectRgnIndirect(&client);
            DrawDisabledText(dc, region);
        }
    }
    return 0;
}

void CCustomEdit::DrawDisabledText(CDCHandle dc, HRGN clip)
{
    const int saved = dc.SaveDC();
    dc.SetTextColor(kSkinGrayText);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    dc.SelectClipRgn(clip);
    const int length = ::GetWindowTextLengthW(m_hWnd);
    if (length > 0) {
        std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
        const int read = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
        if (read > 0) {
            const wchar_t password = static_cast<wchar_t>(::SendMessageW(m_hWnd, EM_GETPASSWORDCHAR, 0, 0));
            if (password != 0)
                std::fill(text.begin(), text.begin() + read, password);
            dc.TextOutW(1, 1, text.data(), read);
        }
    }
    dc.RestoreDC(saved);
}

LRESULT CCustomEdit::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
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

LRESULT CCustomEdit::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
        bHandled = FALSE;
        return 0;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetTextColor(dc, kSkinGrayText);
    ::SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_readOnlyBrush));
}
