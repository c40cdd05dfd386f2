#pragma once
// Edits that keep only the characters a policy passes, and at most N of them.
// The text is rewritten after every change, so typed, pasted and set text are
// filtered alike; the caret keeps its place among the characters that stay.

#include "CtrlMessageLocker.h"
#include "wtl.h"

namespace NFilterEditStuff {

// Ends every chain of policies: passes nothing.
struct SPassNothing {
    static bool Pass(unsigned char) { return false; }
};

// The digits 0 to 9, or what the next policy passes.
template <class TNext = SPassNothing>
struct SPassDigit {
    static bool Pass(unsigned char ch) { return (ch >= '0' && ch <= '9') || TNext::Pass(ch); }
};

// The ASCII letters and digits, or what the next policy passes. Bytes above
// 127 are refused: their meaning depends on the code page.
template <class TNext = SPassNothing>
struct SPassAlphaNum {
    static bool Pass(unsigned char ch)
    {
        return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || TNext::Pass(ch);
    }
};

// What a rewrite keeps: the passing characters and the selection moved left
// by the characters removed before each of its ends.
struct FilterResult {
    int length;
    int selStart;
    int selEnd;
};

// Filters text (of length characters) into out (room for length + 1) and
// moves the selection with it.
template <class TPolicy>
FilterResult FilterText(const char* text, int length, char* out, int selStart, int selEnd)
{
    FilterResult result = {0, selStart, selEnd};
    for (int i = 0; i < length; ++i) {
        if (TPolicy::Pass(static_cast<unsigned char>(text[i]))) {
            out[result.length++] = text[i];
            continue;
        }
        // Only a character before a selection end moves it: one right after
        // the caret must not pull the caret back over a kept character.
        if (i < selStart)
            --result.selStart;
        if (i < selEnd)
            --result.selEnd;
    }
    out[result.length] = '\0';
    if (result.selStart > result.length)
        result.selStart = result.length;
    if (result.selEnd > result.length)
        result.selEnd = result.length;
    return result;
}

} // namespace NFilterEditStuff

// The filtering part of an edit class T (a CWindowImpl over CEdit). T's map
// chains this map before its own entries.
template <class T, class TPolicy, int N>
class CFilterEditImpl : public CCtrlMessageLocker {
    static_assert(N > 0, "a filtered edit keeps at least one character");

public:
    BEGIN_MSG_MAP_EX(CFilterEditImpl)
        CHAIN_MSG_MAP(CCtrlMessageLocker)
        if ((uMsg == WM_COMMAND || uMsg == OCM_COMMAND) && HIWORD(wParam) == EN_CHANGE)
            WTL_RUN_HANDLER(OnChange(uMsg, wParam, lParam, bHandled))
    END_MSG_MAP()

    // Rewrites the text with the passing characters among its first N.
    void Filter()
    {
        CEdit edit(static_cast<T*>(this)->m_hWnd);
        char text[N + 1] = {};
        int length = edit.GetWindowText(text, N + 1);
        if (length < 0)
            length = 0;
        if (length > N)
            length = N;
        text[length] = '\0';
        int start = 0;
        int end = 0;
        edit.GetSel(start, end);
        char kept[N + 1];
        NFilterEditStuff::FilterResult result =
            NFilterEditStuff::FilterText<TPolicy>(text, length, kept, start, end);
        // The EN_CHANGE of the new text arrives while locked and is swallowed,
        // so the filter never runs on its own output.
        Lock();
        edit.SetWindowText(kept);
        edit.SendMessage(EM_SETSEL, static_cast<WPARAM>(result.selStart), result.selEnd);
        edit.ScrollCaret();
        Unlock();
        // The edits of the account dialog pass their password through here.
        SecureZeroMemory(text, sizeof text);
        SecureZeroMemory(kept, sizeof kept);
    }

protected:
    ~CFilterEditImpl() = default;

private:
    LRESULT OnChange(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        Filter();
        // Later handlers and the parent still hear of the change.
        bHandled = FALSE;
        return 0;
    }
};
