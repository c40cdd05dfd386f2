/*
 * Runs a single progress window with two bars, two text lines and a caption, driven by a host
 * through static calls. create() builds it and disables its owner, setProgress() and setText()
 * update it, and destroy() ends it and gives the owner back. The Cancel and Start buttons call
 * host callbacks, which may themselves call destroy(). In that case the window is only hidden and
 * its object put on a retired list, which a timer, the next create() or unload() empties once no
 * callback is running. The current dialog, the list, the timer and the callback depth are shared
 * by all these calls.
 */
#include "ProgressDialog.h"

#include <commctrl.h>

#include <cstring>
#include <new>

#include "CheckedFormat.h"
#include "EnumMap.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "ModuleGlobals.h"

namespace
{
// The current dialog, or null. destroy() clears it before the object ends, so a call arriving in
// between finds no dialog.
CProgressDialog* g_progress = nullptr;
// Objects waiting for the host's callbacks to return before they end, newest first.
CProgressDialog* g_retired = nullptr;
// Zero while no timer runs; one timer serves the whole retired list.
UINT_PTR g_retireTimer = 0;
// How many host callbacks are running right now (a callback may open a nested loop).
int g_callbackDepth = 0;

// The window rectangle of `control` in the client coordinates of `dialog`.
RECT ClientRectOf(HWND dialog, HWND control)
{
    // Mapping both corners in one call makes Windows treat them as a rectangle and keep left below
    // right in a mirrored dialog.
    RECT rect = {};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void MoveTo(HWND window, const RECT& rect)
{
    ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

// Reads the control's own style bit. IsWindowVisible would also ask the parents and so answer no
// for a shown button in a hidden dialog.
bool HasVisibleStyle(HWND window)
{
    return (::GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// A minimized owner is restored, any other one is activated. The owner must be enabled again by
// then, which OnDestroy() or Retire() has done.
void ActivateOwner(HWND owner)
{
    if (owner == nullptr || !::IsWindow(owner))
        return;
    if (!::IsIconic(owner))
        ::SetActiveWindow(owner);
    else if (!::OpenIcon(owner))
        UILog()->Print("DestroyProgress: can't do OpenIcon, error (%u)", static_cast<unsigned>(::GetLastError()));
}
} // namespace

CProgressDialog::CProgressDialog(Callback onCancel, Callback onStart)
    : Form(nullptr), Frame(257, 334, 0, 0, 0), Background(258, 0), m_onCancel(onCancel), m_onStart(onStart),
      m_cancel(278, 2), m_startButton(278, 2), m_bar0(313, 314), m_bar1(313, 314)
{
}

const char* CProgressDialog::GetFormName()
{
    return "Progress";
}

CProgressDialog* CProgressDialog::instance()
{
    return g_progress;
}

LRESULT CProgressDialog::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    // The default format is registered under the same key that create() reads once the window
    // exists.
    GetLocalizationMngr().AddString("Progress Dialog", "Format", CCustomProgress::kDefaultFormat);
    if (m_cancel.m_hWnd == nullptr)
        m_cancel.SubclassWindow(::GetDlgItem(m_hWnd, kCancel));
    if (m_startButton.m_hWnd == nullptr)
        m_startButton.SubclassWindow(::GetDlgItem(m_hWnd, kStart));
    if (m_bar0.m_hWnd == nullptr)
        m_bar0.SubclassWindow(::GetDlgItem(m_hWnd, kBar0));
    if (m_bar1.m_hWnd == nullptr)
        m_bar1.SubclassWindow(::GetDlgItem(m_hWnd, kBar1));
    return TRUE;
}

// The owner is enabled while this window still exists. If it were still disabled when the window
// goes, Windows would activate some other window instead.
LRESULT CProgressDialog::OnDestroy(UINT, WPARAM, LPARAM, BOOL&)
{
    HWND owner = ::GetParent(m_hWnd);
    if (owner != nullptr && ::IsWindow(owner) && !::IsWindowEnabled(owner))
        ::EnableWindow(owner, TRUE);
    return 0;
}

LRESULT CProgressDialog::OnCreate(UINT, WPARAM, LPARAM, BOOL& handled)
{
    DisableOwner();
    // Left unhandled so that the message goes on to the rest of the message map.
    handled = FALSE;
    return 0;
}

void CProgressDialog::DisableOwner()
{
    HWND owner = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (owner != nullptr && ::IsWindow(owner) && ::IsWindowEnabled(owner) == TRUE)
        ::EnableWindow(owner, FALSE);
}

// The depth tells destroy() and endRetired() that a host callback is on the stack. It is a count
// and not a flag because a callback's nested message loop can start another: the depth goes 1, 2,
// 1, 0, and objects may end only at 0. After the callback returns nothing of the object is touched
// here.
void CProgressDialog::RunCallback(Callback callback)
{
    if (callback == nullptr)
        return;
    ++g_callbackDepth;
    callback();
    --g_callbackDepth;
}

LRESULT CProgressDialog::OnCancel(WORD, WORD, HWND, BOOL&)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, kCancel), FALSE);
    // The button is disabled before this call, so a second click cannot start the callback again
    // while it runs a message loop.
    RunCallback(m_onCancel);
    return 1;
}

LRESULT CProgressDialog::OnStart(WORD, WORD, HWND, BOOL&)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, kStart), FALSE);
    RunCallback(m_onStart);
    return 1;
}

// With a dialog already open, this only focuses it and returns its window; the new ranges and
// callbacks are ignored. Returns null when memory or the window cannot be had.
HWND CProgressDialog::create(HWND parent, int min1, int max1, int min2, int max2, Callback onCancel,
                             Callback onStart)
{
    endRetired();
    if (g_progress != nullptr)
    {
        if (g_progress->m_hWnd != nullptr)
            ::SetFocus(g_progress->m_hWnd);
        return g_progress->m_hWnd;
    }
    CProgressDialog* dialog = new (std::nothrow) CProgressDialog(onCancel, onStart);
    if (dialog == nullptr)
    {
        UILog()->Print("CreateProgress: can't create - no mem");
        return nullptr;
    }
    // Set before the window is created, so that messages during creation and the destroy() on
    // failure find the object.
    g_progress = dialog;
    ProgressWindowPtr() = dialog;

    dialog->Form::Create(parent);
    // Harmless if OnCreate() has already done it: an owner that is disabled is left alone.
    dialog->DisableOwner();
    // The 32-bit range message takes the full int limits, where PBM_SETRANGE would cut them to 16
    // bits.
    if (dialog->m_bar0.m_hWnd != nullptr)
        ::SendMessageA(dialog->m_bar0.m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(min1), static_cast<LPARAM>(max1));
    if (dialog->m_bar1.m_hWnd != nullptr)
        ::SendMessageA(dialog->m_bar1.m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(min2), static_cast<LPARAM>(max2));
    // An unreadable language file gives no text; the bars then keep their own default.
    const CString format = GetLocalizationMngr().GetString("Progress Dialog", "Format");
    if (!format.IsEmpty())
    {
        dialog->m_bar0.SetTextFormat(format.GetString());
        dialog->m_bar1.SetTextFormat(format.GetString());
    }
    if (dialog->m_hWnd != nullptr)
        ::SetFocus(dialog->m_hWnd);

    if (dialog->m_hWnd == nullptr || !::IsWindow(dialog->m_hWnd))
    {
        // Without this the windowless object would stay current, and each later create() would
        // return its null window.
        destroy();
        return nullptr;
    }
    ::ShowWindow(dialog->m_hWnd, SW_SHOW);
    dialog->CenterWindow();
    if (::IsIconic(dialog->m_hWnd) && !::OpenIcon(dialog->m_hWnd))
        UILog()->Print("CreateProgress: can't do OpenIcon, error (%u)", static_cast<unsigned>(::GetLastError()));
    return dialog->m_hWnd;
}

// Returns 0 without a dialog and 1 otherwise, even for a bar number other than 0 or 1, which is
// ignored. The position is posted, so the bar moves only when the message loop gets to it.
int CProgressDialog::setProgress(int bar, int position)
{
    if (g_progress == nullptr)
        return 0;
    if (bar == 0 || bar == 1)
    {
        HWND window = g_progress->Bar(bar).m_hWnd;
        if (window != nullptr)
            ::PostMessageA(window, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
    return 1;
}

int CProgressDialog::setText(int line, int stringId, INT_PTR argument)
{
    CProgressDialog* dialog = g_progress;
    if (dialog == nullptr || dialog->m_hWnd == nullptr)
        return 0;
    HWND target = nullptr;
    switch (line)
    {
    case 0:
        target = ::GetDlgItem(dialog->m_hWnd, kLine0);
        break;
    case 1:
        target = ::GetDlgItem(dialog->m_hWnd, kLine1);
        break;
    case 2:
        target = dialog->m_hWnd;
        break;
    default:
        break;
    }
    if (target == nullptr)
        return 0;

    // Every line holds at most 255 characters: a longer text is cut.
    char text[256] = {};
    bool haveText = true;
    if (stringId != 0)
    {
        const CString format = GetLocalizationMngr().GetEnumString(GetStringIdentifierMap(), stringId);
        FormatCheckedLeading(text, sizeof(text), format.GetString(), static_cast<int>(argument));
    }
    else if (const char* own = reinterpret_cast<const char*>(argument))
    {
        // The host's text is read no further than what a line can show.
        const size_t length = strnlen(own, sizeof(text) - 1);
        // `length` is at most 255, which leaves the last byte for the terminator.
        std::memcpy(text, own, length);
        text[length] = '\0';
    }
    else
    {
        haveText = false;
    }
    if (haveText)
    {
        ::SetWindowTextA(target, text);
        // RDW_UPDATENOW paints before the call returns, so the text shows even if the host is busy
        // and pumps no messages.
        RECT rect = ClientRectOf(dialog->m_hWnd, target);
        ::RedrawWindow(dialog->m_hWnd, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (line == 2)
    {
        // The caption is the skinned frame's to draw.
        ::SendMessageA(dialog->m_hWnd, WM_NCPAINT, 1, 0);
        RECT band = {};
        ::GetClientRect(dialog->m_hWnd, &band);
        band.bottom = band.top + 25;
        ::InvalidateRect(dialog->m_hWnd, &band, TRUE);
    }
    return 0;
}

// Places Start and Cancel side by side, centred, with 3 pixels between them; their heights and
// vertical places are kept. In a dialog 400 wide with two buttons of 80 the offset is (400 - 80 -
// 80 - 3) / 2 = 118, so Start spans 118 to 198 and Cancel 201 to 281.
BOOL CProgressDialog::ShowStartButton()
{
    HWND start = ::GetDlgItem(m_hWnd, kStart);
    HWND cancel = ::GetDlgItem(m_hWnd, kCancel);
    if (start == nullptr || cancel == nullptr)
        return TRUE;
    // A second pass would save the shifted place of Cancel as its original one, and
    // HideStartButton() could not put it back.
    if (HasVisibleStyle(start) && m_startShown)
        return TRUE;
    RECT startRect = {};
    RECT cancelRect = {};
    RECT dialogRect = {};
    ::GetWindowRect(start, &startRect);
    ::GetWindowRect(cancel, &cancelRect);
    ::GetWindowRect(m_hWnd, &dialogRect);
    // Taken before the move and in client coordinates, so it stays valid if the dialog is moved
    // meanwhile.
    m_savedCancel = ClientRectOf(m_hWnd, cancel);

    const int startWidth = startRect.right - startRect.left;
    const int cancelWidth = cancelRect.right - cancelRect.left;
    const int offset = (dialogRect.right - dialogRect.left - cancelWidth - startWidth - 3) / 2;
    startRect.left = dialogRect.left + offset;
    startRect.right = startRect.left + startWidth;
    cancelRect.left = startRect.right + 3;
    cancelRect.right = cancelRect.left + cancelWidth;

    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&startRect), 2);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&cancelRect), 2);
    MoveTo(start, startRect);
    MoveTo(cancel, cancelRect);
    // The union, so the band stays a proper rectangle in a mirrored dialog too.
    ::UnionRect(&m_buttonBand, &startRect, &cancelRect);

    ::ShowWindow(start, SW_SHOW);
    ::InvalidateRect(m_hWnd, &m_buttonBand, TRUE);
    ::UpdateWindow(m_hWnd);
    m_startShown = true;
    return TRUE;
}

// Undoes ShowStartButton() and does nothing unless that has run, since m_savedCancel and
// m_buttonBand are set only there.
BOOL CProgressDialog::HideStartButton()
{
    HWND start = ::GetDlgItem(m_hWnd, kStart);
    HWND cancel = ::GetDlgItem(m_hWnd, kCancel);
    if (start == nullptr || cancel == nullptr || !HasVisibleStyle(start) || !m_startShown)
        return TRUE;
    MoveTo(cancel, m_savedCancel);
    ::ShowWindow(start, SW_HIDE);
    ::InvalidateRect(m_hWnd, &m_buttonBand, TRUE);
    ::UpdateWindow(m_hWnd);
    m_startShown = false;
    return TRUE;
}

// Takes the dialog out of sight without ending it. The owner is enabled here because OnDestroy(),
// which otherwise does it, comes only when endRetired() destroys the window.
void CProgressDialog::Retire()
{
    HWND owner = ::GetParent(m_hWnd);
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (owner != nullptr && ::IsWindow(owner) && !::IsWindowEnabled(owner))
        ::EnableWindow(owner, TRUE);
    m_nextRetired = g_retired;
    g_retired = this;
    // The timer belongs to no window, so it does not depend on any dialog staying alive; the
    // thread's message loop calls EndRetiredLater().
    if (g_retireTimer == 0)
        g_retireTimer = ::SetTimer(nullptr, 0, 10, EndRetiredLater);
}

void CALLBACK CProgressDialog::EndRetiredLater(HWND, UINT, UINT_PTR, DWORD)
{
    endRetired();
}

// Returns true when no retired object is left. While a callback runs it leaves before stopping the
// timer, so the next tick tries again.
bool CProgressDialog::endRetired()
{
    if (g_callbackDepth > 0)
        return g_retired == nullptr;
    if (g_retireTimer != 0)
    {
        ::KillTimer(nullptr, g_retireTimer);
        g_retireTimer = 0;
    }
    while (CProgressDialog* dialog = g_retired)
    {
        // Taken off the list before it is destroyed, so a nested call during DestroyWindow cannot
        // end the same object twice.
        g_retired = dialog->m_nextRetired;
        if (dialog->m_hWnd != nullptr)
            dialog->Form::DestroyWindow();
        delete dialog;
    }
    return true;
}

void CProgressDialog::unload()
{
    destroy();
    // No host callback can still be running while its module unloads, so the retired
    // objects need not wait for one to return, and their timer goes with them.
    g_callbackDepth = 0;
    // This also ends a dialog that the destroy() above has only just retired.
    endRetired();
}

int CProgressDialog::destroy()
{
    CProgressDialog* dialog = g_progress;
    if (dialog == nullptr)
        return 1;
    // The owner has to be read now: after the window is destroyed it can no longer be asked for.
    HWND owner = dialog->m_hWnd ? ::GetParent(dialog->m_hWnd) : nullptr;
    g_progress = nullptr;
    ProgressWindowPtr() = nullptr;
    // From inside a host callback the button that called back is still in its message:
    // the window goes out of sight now and the object once the callback has returned.
    if (dialog->m_hWnd != nullptr && (g_callbackDepth > 0 || dialog->GetCurrentMessage() != nullptr))
    {
        // A current message without a running callback means that one of the dialog's own handlers
        // led here; deleting the object now would leave that handler working on freed memory.
        dialog->Retire();
    }
    else
    {
        if (dialog->m_hWnd != nullptr && ::IsWindow(dialog->m_hWnd))
            dialog->Form::DestroyWindow();
        delete dialog;
    }
    ActivateOwner(owner);
    return 1;
}
