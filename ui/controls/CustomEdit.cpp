#include "CustomEdit.h"

#include "SkinColors.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kEditBorder = 2;

} // namespace

CCustomEdit::CCustomEdit(UINT bitmapId) : m_bitmapId(bitmapId), m_colours(bitmapId) {}

CCustomEdit::~CCustomEdit() = default;

BOOL CCustomEdit::SubclassWindow(HWND hWnd)
{
    if (!CWindowImpl::SubclassWindow(hWnd))
        return FALSE;
    if (!(GetStyle() & WS_BORDER))
        ModifyStyle(0, WS_BORDER);
    // A mirrored dialog hands its layout down to the edit, whose text then runs right to
    // left: "25.4" shows as "4.25" and "-20" as "20-". These edits hold numbers, addresses
    // and ids, which read left to right in every language; the layout bit only orders the
    // edit's inside, so the edit keeps the place the mirrored dialog gave it.
    if (GetExStyle() & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING))
        ModifyStyleEx(WS_EX_LAYOUTRTL | WS_EX_RTLREADING, 0);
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
            // The edit's own alignment: a mirrored dialog's edits are right aligned.
            CRect client;
            GetClientRect(&client);
            const DWORD style = GetStyle();
            const UINT align = (style & ES_RIGHT) ? TA_RIGHT : (style & ES_CENTER) ? TA_CENTER : TA_LEFT;
            const int x = align == TA_RIGHT ? client.right - 1 : align == TA_CENTER ? client.Width() / 2 : 1;
            ::SetTextAlign(dc, align | TA_TOP);
            dc.TextOutW(x, 1, text.data(), read);
        }
    }
    dc.RestoreDC(saved);
}

LRESULT CCustomEdit::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    return m_colours.OnCtlColorEdit(m_hWnd, wParam, lParam, bHandled);
}

LRESULT CCustomEdit::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    return m_colours.OnCtlColorStatic(m_hWnd, wParam, lParam, bHandled);
}
