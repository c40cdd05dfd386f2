/*
 * Updates labels and check boxes so that a new state is visible at once, reads the text and place
 * of controls, and passes page messages on to spin controls. Labels are changed through
 * ChangePageLabel, which hides and shows them around the change, while check boxes are repainted
 * in place. Null handles are tolerated and give no change, false or an empty rectangle.
 */
#include "PageControls.h"

#include <cstring>

void EnablePageLabel(HWND label, bool enable)
{
    if (label == nullptr || !::IsWindow(label) || (::IsWindowEnabled(label) != FALSE) == enable)
        return;
    ChangePageLabel(label, [&] { ::EnableWindow(label, enable); });
}

void SetPageLabelText(HWND label, const char* text)
{
    if (label == nullptr || !::IsWindow(label))
        return;
    ChangePageLabel(label, [&] { ::SetWindowTextA(label, text != nullptr ? text : ""); });
}

bool ShowsText(HWND window, const char* text)
{
    if (window == nullptr || text == nullptr)
        return false;
    // One character more than the longest text compared, so a longer one never reads as equal.
    char shown[258] = {};
    // At most 257 characters are counted, so a text of 257 or more answers false without being
    // compared.
    const size_t length = strnlen(text, sizeof shown - 1);
    if (length == sizeof shown - 1 || ::GetWindowTextLengthA(window) != int(length))
        return false;
    ::GetWindowTextA(window, shown, sizeof shown);
    return std::strcmp(shown, text) == 0;
}

void EnablePageCheck(HWND check, bool enable)
{
    if (check == nullptr || !::IsWindow(check) || (::IsWindowEnabled(check) != FALSE) == enable)
        return;
    ::EnableWindow(check, enable);
    ::RedrawWindow(check, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

RECT ChildRect(HWND child)
{
    RECT rect{0, 0, 0, 0};
    if (child != nullptr && ::GetWindowRect(child, &rect))
        ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ChildRect(HWND parent, int id)
{
    HWND child = ::GetDlgItem(parent, id);
    return child != nullptr ? ChildRect(child) : RECT{0, 0, 0, 0};
}

BOOL RouteToPageSpins(std::initializer_list<CCustomSpin*> spins, HWND hWnd, UINT message, WPARAM wParam,
                      LPARAM lParam, LRESULT& result)
{
    for (CCustomSpin* spin : spins) {
        if (spin == nullptr || !spin->IsWindow())
            continue;
        if (message == WM_NOTIFY) {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            // The sender is checked first because a spin's map could take a notification meant for
            // another one, and the first to answer ends the search.
            if (header == nullptr || header->hwndFrom != spin->m_hWnd)
                continue;
        }
        if (spin->ProcessWindowMessage(hWnd, message, wParam, lParam, result))
            return TRUE;
    }
    return FALSE;
}
