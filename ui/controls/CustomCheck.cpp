#include "CustomCheck.h"
#include "SkinCache.h"

#include <algorithm>

#include "BitmapPainter.h"

namespace
{
constexpr int kCheckBoxSide = 12;
constexpr int kTextGap = 5;

// The controls of this thread that are handing the focus on right now, a chain through
// the handlers' own frames. A control whose next tab item is already among them keeps the
// focus: two such controls that are each other's next tab item would otherwise pass it back
// and forth without end. The thread's head is a plain pointer on purpose: the runtime pins
// the module for a thread-local with a destructor until the thread ends, so a host that
// frees the module would find it still loaded.
struct FocusHandOn
{
    HWND window;
    const FocusHandOn* outer;
};
thread_local const FocusHandOn* t_handingOn = nullptr;

bool IsHandingOn(HWND window)
{
    for (const FocusHandOn* at = t_handingOn; at != nullptr; at = at->outer)
        if (at->window == window)
            return true;
    return false;
}

bool IsAutoRadio(HWND hWnd)
{
    return (::GetWindowLongPtrA(hWnd, GWL_STYLE) & BS_AUTORADIOBUTTON) == BS_AUTORADIOBUTTON;
}

// The nearest ancestor of the dialog class, or null.
HWND DialogOf(HWND hWnd)
{
    for (HWND parent = ::GetParent(hWnd); parent != nullptr; parent = ::GetParent(parent))
    {
        char name[8] = {};
        ::GetClassNameA(parent, name, sizeof name);
        if (lstrcmpA(name, "#32770") == 0)
            return parent;
    }
    return nullptr;
}
} // namespace

CCustomCheck::CCustomCheck(UINT bitmapId, UINT border)
    : ButtonBase(BMPBTN_HOVER), m_bitmapId(bitmapId), m_border(border)
{
    LOGBRUSH hollow = {BS_NULL, 0, 0};
    m_hollowBrush = ::CreateBrushIndirect(&hollow);
}

CCustomCheck::~CCustomCheck()
{
    if (m_hollowBrush != nullptr)
        ::DeleteObject(m_hollowBrush);
}

BOOL CCustomCheck::SubclassWindow(HWND hWnd)
{
    return SubclassWithBox(hWnd, kCheckBoxSide);
}

BOOL CCustomCheck::SubclassWithBox(HWND hWnd, int side)
{
    // The window layer's subclassing only: the button keeps its own style, so its own
    // procedure goes on keeping the check state that dialogs ask for.
    if (!CWindowImplBaseT<CButton, CControlWinTraits>::SubclassWindow(hWnd))
        return FALSE;
    RECT client = {};
    ::GetClientRect(hWnd, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (std::min(w, h) >= side)
    {
        const int top = (client.top + client.bottom - side) / 2;
        m_box = {client.left, top, client.left + side, top + side};
    }
    else if (w > h)
    {
        m_box = {client.left, client.top, client.left + h, client.bottom};
    }
    else
    {
        m_box = {client.left, client.top, client.right, client.top + w};
    }
    return TRUE;
}

void CCustomCheck::SetCheck(int state)
{
    const bool checked = state == BST_CHECKED;
    if (checked == m_checked)
        return;
    m_checked = checked;
    if (m_hWnd != nullptr)
        KeepButtonStateInStep();
}

void CCustomCheck::OnClick()
{
    m_checked = !m_checked;
    KeepButtonStateInStep();
}

void CCustomCheck::KeepButtonStateInStep()
{
    DefWindowProc(BM_SETCHECK, m_checked ? BST_CHECKED : BST_UNCHECKED, 0);
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
}

int CCustomCheck::CurrentFrame() const
{
    if (!IsWindowEnabled())
        return m_checked ? 7 : 3;
    if (IsMouseOver())
        return m_checked ? (IsPressed() ? 6 : 5) : (IsPressed() ? 2 : 1);
    return m_checked ? 4 : 0;
}

void CCustomCheck::DrawBox(HDC dc, const RECT& box)
{
    const CBitmapHandle skin(SharedSkinBitmap(m_bitmapId));
    if (skin.IsNull())
        return;
    CBitmap frame(CopyBitmapFrame(dc, skin, CurrentFrame(), 8));
    if (frame.IsNull())
        return;
    CBitmapPainter(dc, frame).DrawTiled(box, static_cast<int>(m_border), nullptr, 0, 1);
}

void CCustomCheck::DoPaint(HDC dc)
{
    DrawBox(dc, m_box);

    char text[256] = {};
    GetWindowText(text, sizeof text);
    CDCHandle target(dc);
    const int saved = target.SaveDC();
    target.SelectFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    target.SetBkMode(TRANSPARENT);
    target.SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : ::GetSysColor(COLOR_GRAYTEXT));
    RECT client = {};
    GetClientRect(&client);
    RECT measured = client;
    measured.left = m_box.right + kTextGap;
    target.DrawText(text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    ::OffsetRect(&measured, 0, (client.bottom - client.top - measured.bottom) / 2);
    target.DrawText(text, -1, &measured, DT_WORDBREAK);
    target.RestoreDC(saved);
}

LRESULT CCustomCheck::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    m_pressed = true;
    bHandled = FALSE;
    return 0;
}

LRESULT CCustomCheck::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    bHandled = FALSE;
    if (m_pressed)
    {
        const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT client = {};
        GetClientRect(&client);
        m_pressed = false;
        if (::PtInRect(&client, point))
            OnClick();
    }
    return 0;
}

LRESULT CCustomCheck::OnKeyUp(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    if (wParam == VK_SPACE && IsPressed() && ::GetCapture() != m_hWnd)
        OnClick();
    return 0;
}

LRESULT CCustomCheck::OnSetFocus(UINT, WPARAM, LPARAM, BOOL&)
{
    HWND parent = GetParent();
    if (parent == nullptr || !::IsWindow(parent))
        return 0;
    HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE);
    if (next == nullptr || next == m_hWnd || !::IsWindow(next) || IsHandingOn(next))
        return 0;
    const FocusHandOn entry{m_hWnd, t_handingOn};
    t_handingOn = &entry;
    ::SetFocus(next);
    t_handingOn = entry.outer;
    return 0;
}

LRESULT CCustomCheck::OnCtlColorButton(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    if (reinterpret_cast<HWND>(lParam) != m_hWnd)
    {
        bHandled = FALSE;
        return 0;
    }
    return reinterpret_cast<LRESULT>(m_hollowBrush);
}

void CCustomRadio::OnClick()
{
    HWND dialog = DialogOf(m_hWnd);
    if (dialog == nullptr)
        return;
    // The group runs back to the radio with WS_GROUP; a group that meets another kind of
    // control first starts after it.
    HWND first = nullptr;
    HWND lastRadio = m_hWnd;
    for (HWND at = m_hWnd; at != nullptr; at = ::GetWindow(at, GW_HWNDPREV))
    {
        if (!IsAutoRadio(at))
        {
            first = lastRadio;
            break;
        }
        lastRadio = at;
        if (::GetWindowLongPtrA(at, GWL_STYLE) & WS_GROUP)
        {
            first = at;
            break;
        }
    }
    if (first == nullptr)
        first = lastRadio;
    HWND last = m_hWnd;
    for (HWND at = ::GetWindow(m_hWnd, GW_HWNDNEXT); at != nullptr && IsAutoRadio(at) &&
                                                     !(::GetWindowLongPtrA(at, GWL_STYLE) & WS_GROUP);
         at = ::GetWindow(at, GW_HWNDNEXT))
        last = at;
    ::CheckRadioButton(dialog, ::GetDlgCtrlID(first), ::GetDlgCtrlID(last), GetDlgCtrlID());
}

LRESULT CCustomCheck::OnSetCheck(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const LRESULT result = DefWindowProc(uMsg, wParam, lParam);
    const bool checked = wParam == BST_CHECKED;
    if (checked != m_checked)
        m_checked = checked;
    // Also unchanged: the button's own procedure may have painted over the face.
    InvalidateRect(nullptr, TRUE);
    UpdateWindow();
    return result;
}
