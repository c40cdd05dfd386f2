#pragma once
// A modeless test dialog on the settings pages' background (skin bitmap 271, border 3)
// that reflects its controls' notifications back to them and records the clicks it hears.

#include "BitmapPainter.h"
#include "SkinTestSupport.h"
#include "skin_test_res.h"
#include "wtl.h"

#include "../common/UiInput.h"

#include <functional>
#include <memory>
#include <vector>

namespace skintest {

template <int Template>
class SkinDialog : public CDialogImpl<SkinDialog<Template>> {
public:
    enum { IDD = Template };

    struct Click {
        int id;
        int stateSeen; // what onClick returned while the parent handled the click
    };
    std::vector<Click> clicks;
    std::function<int(int id)> onClick = [](int) { return 0; };

    BEGIN_MSG_MAP_EX(SkinDialog)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        COMMAND_CODE_HANDLER(BN_CLICKED, OnClicked)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // Shown at (x, y) on top of everything, painted.
    bool Open(int x = 100, int y = 100)
    {
        if (this->Create(nullptr) == nullptr)
            return false;
        ::SetWindowPos(this->m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        this->UpdateWindow();
        uitest::PumpFor(20);
        return true;
    }

    LRESULT OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
    {
        CBitmap skin;
        skin.LoadBitmap(271);
        RECT client;
        this->GetClientRect(&client);
        CBitmapPainter(reinterpret_cast<HDC>(wParam), skin).DrawTiled(client, 3, nullptr, 0, 1);
        return 1;
    }
    LRESULT OnClicked(WORD, WORD id, HWND, BOOL&)
    {
        clicks.push_back({id, onClick(id)});
        return 0;
    }
};

// The client pixels of a window as the screen shows them.
class Capture {
public:
    explicit Capture(HWND window)
    {
        ::UpdateWindow(window);
        RECT client;
        ::GetClientRect(window, &client);
        m_canvas = std::make_unique<Canvas>(client.right, client.bottom);
        HDC dc = ::GetDC(window);
        ::BitBlt(m_canvas->dc(), 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(window, dc);
    }
    COLORREF At(int x, int y) const { return m_canvas->At(x, y); }
    int width() const { return m_canvas->width(); }
    int height() const { return m_canvas->height(); }

private:
    std::unique_ptr<Canvas> m_canvas;
};

// Which frame of a frameCount-frame skin bitmap, painted nine-slice with `border` over
// `paint` (client coordinates), the window shows inside `compare`: -1 when none matches
// exactly.
inline int ShownFrameIn(HWND window, UINT bitmapId, int frameCount, int border, const RECT& paint,
                        const RECT& compare)
{
    Capture shown(window);
    CBitmap skin;
    skin.LoadBitmap(bitmapId);
    const int w = paint.right - paint.left, h = paint.bottom - paint.top;
    for (int frame = 0; frame < frameCount; ++frame) {
        Canvas expected(w, h);
        CBitmap single(CopyBitmapFrame(expected.dc(), skin, frame, frameCount));
        CBitmapPainter(expected.dc(), single).DrawTiled({0, 0, w, h}, border, nullptr, 0, 1);
        bool same = true;
        for (int y = compare.top; y < compare.bottom && same; ++y)
            for (int x = compare.left; x < compare.right && same; ++x)
                same = expected.At(x - paint.left, y - paint.top) == shown.At(x, y);
        if (same)
            return frame;
    }
    return -1;
}

inline int ShownFrame(HWND window, UINT bitmapId, int frameCount, int border, const RECT& box)
{
    return ShownFrameIn(window, bitmapId, frameCount, border, box, box);
}

// The screen point of a client point of the window.
inline POINT ScreenPoint(HWND window, int x, int y)
{
    POINT point = {x, y};
    ::ClientToScreen(window, &point);
    return point;
}

// Real mouse input: the cursor moved to a screen point, a button going down or up where
// the cursor is; each followed by a short pump so the messages arrive.
inline void MoveCursor(POINT point)
{
    uitest::MouseInput(point);
    uitest::PumpFor(30);
}

inline void ButtonAtCursor(DWORD flag)
{
    POINT at;
    ::GetCursorPos(&at);
    uitest::MouseInput(at, flag);
    uitest::PumpFor(30);
}

} // namespace skintest
