#pragma once
// Takes over an icon static of a dialog and paints a system icon in it: the
// error or question sign of the message boxes.

#include "wtl.h"

class CStdIcon : public CWindowImpl<CStdIcon, CStatic,
                                    CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0>> {
public:
    // iconId names a system icon (IDI_HAND, IDI_QUESTION); the icon is shared
    // and never destroyed. An unknown identifier leaves no icon: nothing is drawn.
    explicit CStdIcon(LPCSTR iconId) : m_icon(::LoadIconA(nullptr, iconId)) {}

    HICON GetIconHandle() const { return m_icon; }

    BEGIN_MSG_MAP_EX(CStdIcon)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
    END_MSG_MAP()

private:
    // The dialog's background stays under the icon's transparent parts.
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&) { return 1; }
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&)
    {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(&paint);
        if (dc && m_icon) {
            // A mirrored layout places the icon at the right, but a sign (the question
            // mark) must not be drawn back to front: draw it unmirrored at the mirrored place.
            const DWORD layout = ::GetLayout(dc);
            if (layout != GDI_ERROR && (layout & LAYOUT_RTL) != 0) {
                RECT client = {};
                ::GetClientRect(m_hWnd, &client);
                ::SetLayout(dc, 0);
                ::DrawIcon(dc, client.right - ::GetSystemMetrics(SM_CXICON), 0, m_icon);
                ::SetLayout(dc, layout);
            } else {
                ::DrawIcon(dc, 0, 0, m_icon);
            }
        }
        EndPaint(&paint);
        return 0;
    }

    HICON m_icon;
};
