/*
 * Paints the skinned border, icon and caption of a window and runs its caption buttons. Painting
 * goes from the border pieces to the icon and text, and the buttons are drawn on top afterwards.
 * Mouse handling goes the other way: a button takes the pointer position, updates its hover and
 * pressed flags, and when its look changes sends the window a WM_NCPAINT that leads back to the
 * painting. The buttons of a frame share one capture word, which must change before the capture is
 * released, because releasing it tracks the buttons again.
 */
#include "FrameDlg.h"

#include <cstring>

#include "BitmapPainter.h"
#include "ModuleInstance.h"
#include "SkinCache.h"

namespace
{
constexpr char kEllipsis[] = "...";
constexpr int kEllipsisLength = 3;
constexpr COLORREF kCaptionShadow = 0x2C4A4A;
constexpr COLORREF kCaptionText = 0xFFFFFF;
constexpr int kCaptionFontHeight = 15;
constexpr int kCaptionFontWeight = 900;
// 21 pixels right of kLeft; DrawFrame adds the same 21 when it works out which tiles the text
// covers.
constexpr int kCaptionTextX = 26;
// CFrameDlgT::OnNcLButtonDblClk tests a 16 x 17 rectangle for the icon, so a change of size or
// place belongs in both.
constexpr int kIconWidth = 16;
constexpr int kIconHeight = 17;

int TextWidth(HDC dc, const char* text, int length)
{
    SIZE size = {};
    // Empty text, or a failed measurement, leaves the width at 0.
    if (length > 0)
        ::GetTextExtentPoint32A(dc, text, length, &size);
    return size.cx;
}

// Shared, never deleted here (SkinCache.h).
HBITMAP LoadSkinBitmap(UINT id) { return SharedSkinBitmap(id); }

// The bold caption font made from DEFAULT_GUI_FONT, selected into a DC for its lifetime.
class CaptionFont
{
public:
    explicit CaptionFont(HDC dc) : m_dc(dc)
    {
        LOGFONTA font = {};
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
        // A positive height is the cell height, which is why DrawFrame can centre the text with
        // kTop - kCaptionFontHeight.
        font.lfHeight = kCaptionFontHeight;
        font.lfWeight = kCaptionFontWeight;
        m_font = ::CreateFontIndirectA(&font);
        // If the font cannot be made, the DC keeps its current one and the caption is still drawn.
        if (m_font != nullptr)
            m_previous = ::SelectObject(dc, m_font);
    }
    CaptionFont(const CaptionFont&) = delete;
    CaptionFont& operator=(const CaptionFont&) = delete;
    ~CaptionFont()
    {
        // The old font goes back first: a font still selected into a DC cannot be deleted. The
        // object must therefore end before its DC is released.
        if (m_previous != nullptr)
            ::SelectObject(m_dc, m_previous);
        if (m_font != nullptr)
            ::DeleteObject(m_font);
    }

private:
    HDC m_dc;
    HFONT m_font = nullptr;
    HGDIOBJ m_previous = nullptr;
};

bool IsRightToLeft(DWORD layout)
{
    // kNoDCLayout counts as left to right, whatever bits it has set.
    return layout != kNoDCLayout && (layout & LAYOUT_RTL) != 0;
}
} // namespace

namespace frame
{
void ComputeRegion(int w, int h, POINT (&p)[kRegionPoints])
{
    // The outline runs clockwise from the left edge below the top left corner. For w = 100 the top
    // right corner steps through (97,0), (98,1), (99,1), (99,2) and (100,3).
    const POINT points[kRegionPoints] = {{0, 3},         {1, 2},         {1, 1},     {2, 1},     {3, 0},
                                         {w - 3, 0},     {w - 2, 1},     {w - 1, 1}, {w - 1, 2}, {w, 3},
                                         {w, h - 3},     {w - 1, h - 3}, {w - 1, h - 1}, {w - 3, h - 1}, {w - 3, h},
                                         {3, h},         {3, h - 1},     {1, h - 1}, {1, h - 3}, {0, h - 3}};
    std::memcpy(p, points, sizeof(points));
}

int FitCaption(HDC dc, char* text, int available)
{
    // Reads at most 259 characters, so a buffer without a terminator is not overrun and gets one
    // here.
    int length = static_cast<int>(strnlen(text, kCaptionTextSize - 1));
    text[length] = '\0';
    int width = TextWidth(dc, text, length);
    if (width <= available)
        return width;
    available -= TextWidth(dc, kEllipsis, kEllipsisLength);
    if (available < 0) {
        text[0] = '\0';
        return 0;
    }
    // Room for the ellipsis behind the kept characters, inside the buffer.
    int n = length < kCaptionTextSize - 1 - kEllipsisLength ? length : kCaptionTextSize - 1 - kEllipsisLength;
    width = TextWidth(dc, text, n);
    // Each round scales the count by available / width: 40 characters of 200 pixels with 100
    // available become 20, which are measured again. The count only shrinks, so the result fits
    // but need not be the longest that would.
    while (n > 0 && width > available) {
        int next = width > 0 ? static_cast<int>(static_cast<float>(n) * static_cast<float>(available) /
                                                static_cast<float>(width))
                             : 0;
        // Forces at least one character off, or rounding could repeat the same count for ever.
        if (next >= n)
            next = n - 1;
        n = next > 0 ? next : 0;
        width = TextWidth(dc, text, n);
    }
    // Copies four bytes, the three dots and the terminator; with n at 0 the result is "..." alone.
    std::memcpy(text + n, kEllipsis, kEllipsisLength + 1);
    return TextWidth(dc, text, n + kEllipsisLength);
}

void DrawFrame(HWND window, HRGN region, UINT bitmapId, int buttons)
{
    RECT rect = {};
    if (!::GetWindowRect(window, &rect))
        return;
    const int W = rect.right - rect.left;
    const int H = rect.bottom - rect.top;
    // Pieces are placed in window coordinates while the region is in screen coordinates; the
    // origin links the two.
    const POINT origin = {rect.left, rect.top};
    HBITMAP bitmap = LoadSkinBitmap(bitmapId);
    HDC dc = ::GetWindowDC(window);
    if (dc == nullptr)
        return;
    // Stays zero without a bitmap, so the border and icon are skipped but the caption is still
    // drawn.
    BITMAP info = {};
    const bool haveBitmap = bitmap != nullptr && ::GetObjectA(bitmap, sizeof(info), &info) != 0;
    const int bw = info.bmWidth;
    const int bh = info.bmHeight;
    // The window's own DC tells a mirrored window; a compatible DC may not inherit the layout.
    int mirrorWidth = IsRightToLeft(GetDCLayout(dc)) ? W : 0;

    // The side insets take 10 pixels and top and bottom take 32. At least one pixel must remain in
    // both directions, or the tiling loops below would not advance.
    if (haveBitmap && bw > 10 && bh > 32) {
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ previous = memory != nullptr ? ::SelectObject(memory, bitmap) : nullptr;
        if (previous != nullptr) {
            // Sets the source DC to left to right and also learns from the returned old layout
            // whether it had been mirrored.
            if (IsRightToLeft(SetDCLayout(memory, 0)))
                mirrorWidth = W;
            auto piece = [&](int x, int y, int w, int h, int sx, int sy) {
                if (w > 0 && h > 0 && RectInUpdateRegion(region, x, y, w, h, &origin, mirrorWidth))
                    ::BitBlt(dc, x, y, w, h, memory, sx, sy, SRCCOPY);
            };
            const int tileW = bw - 10;
            const int tileH = bh - 32;
            piece(0, 0, kLeft, kTop, 0, 0);
            // The last tile is cut to fit: with bw = 60 and W = 200, tiles 50 wide start at 5, 55
            // and 105, and one of 40 starts at 155.
            for (int x = kLeft; x < W - kRight; x += tileW)
                piece(x, 0, tileW < W - kRight - x ? tileW : W - kRight - x, kTop, kLeft, 0);
            piece(W - kRight, 0, kRight, kTop, bw - kRight, 0);
            for (int y = kTop; y < H - kBottom; y += tileH) {
                const int h = tileH < H - kBottom - y ? tileH : H - kBottom - y;
                piece(0, y, kLeft, h, 0, kTop);
                piece(W - kRight, y, kRight, h, bw - kRight, kTop);
            }
            piece(0, H - kBottom, kLeft, kBottom, 0, bh - kBottom);
            for (int x = kLeft; x < W - kRight; x += tileW)
                piece(x, H - kBottom, tileW < W - kRight - x ? tileW : W - kRight - x, kBottom, kLeft, bh - kBottom);
            piece(W - kRight, H - kBottom, kRight, kBottom, bw - kRight, bh - kBottom);
            ::SelectObject(memory, previous);
        }
        if (memory != nullptr)
            ::DeleteDC(memory);
        // Tests the whole first top tile, not just the icon, since repainting any part of that
        // tile covers the icon. The picture comes from (5, 25) in the bitmap, where the middle
        // area inside the borders begins.
        if (RectInUpdateRegion(region, kLeft, 0, bw - 10, kTop, &origin, mirrorWidth)) {
            CBitmapPainter painter(dc, bitmap);
            painter.DrawTransparent(kLeft, 4, kIconWidth, kIconHeight, kLeft, kTop);
        }
    }

    char text[kCaptionTextSize] = {};
    ::GetWindowTextA(window, text, sizeof(text));
    text[sizeof(text) - 1] = '\0';
    if (text[0] != '\0') {
        CaptionFont font(dc);
        // With W = 300 and three buttons the text may take 300 - 40 - 51 = 209 pixels.
        const int width = FitCaption(dc, text, W - kCaptionReserve - kButtonReserve * buttons);
        // At least 1, because without a bitmap bw is 0 and the next line divides by this.
        const int tile = bw - 10 > 0 ? bw - 10 : 1;
        // Rounds up to whole tiles, as a touched tile is repainted in full and wipes the text on
        // it. A width of 100 with tiles of 50 gives (121 / 50 + 1) * 50 = 150.
        const int area = ((width + 21) / tile + 1) * tile;
        if (text[0] != '\0' && RectInUpdateRegion(region, kLeft, 0, area, kTop, &origin, mirrorWidth)) {
            const int length = static_cast<int>(std::strlen(text));
            const int y = (kTop - kCaptionFontHeight) / 2;
            const int mode = ::SetBkMode(dc, TRANSPARENT);
            const COLORREF colour = ::SetTextColor(dc, kCaptionShadow);
            ::TextOutA(dc, kCaptionTextX, y, text, length);
            ::SetTextColor(dc, kCaptionText);
            ::TextOutA(dc, kCaptionTextX, y + 1, text, length);
            ::SetTextColor(dc, colour);
            ::SetBkMode(dc, mode);
        }
    }
    ::ReleaseDC(window, dc);
}
} // namespace frame

int CCaptionButton::GetState() const
{
    // While the capture word is 0, a mouse button pressed elsewhere and dragged here gives the
    // hover look, not the pressed one.
    if (mode != nullptr && *mode != 0 && hover && pressed)
        return 2;
    return hover ? 1 : 0;
}

void CCaptionButton::Draw(HDC windowDC) const
{
    if (!IsPresent())
        return;
    HBITMAP image = LoadSkinBitmap(bitmap);
    if (image == nullptr)
        return;
    const int width = rect.right - rect.left;
    CBitmapPainter painter(windowDC, image);
    // The state picks the source column: for a button 10 wide, state 2 reads from x = 20.
    painter.DrawTransparent(rect.left, rect.top, width, rect.bottom - rect.top, GetState() * width, 0);
}

int CCaptionButton::Follow(HWND window, POINT client, POINT offset, bool& wasPressed, HWND* under)
{
    // Taken before the flags and the capture word change, since GetState depends on both.
    const int oldState = GetState();
    wasPressed = pressed;
    POINT screen = client;
    ::ClientToScreen(window, &screen);
    HWND pointed = ::WindowFromPoint(screen);
    if (under != nullptr)
        *under = pointed;
    const POINT inWindow = {client.x + offset.x, client.y + offset.y};
    // The window test rules out a button covered by another window. In a window 300 wide, client
    // (273, -15) becomes (278, 10), inside the close button's 276 to 286.
    hover = pointed == window && ::PtInRect(&rect, inWindow);
    pressed = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    return oldState;
}

void CCaptionButton::RedrawIfChanged(HWND window, int oldState) const
{
    if (GetState() == oldState)
        return;
    // The looks are keyed pictures: the caption under the button is painted again first, or
    // the old look would show through the new one. The frame's own paint does both for the
    // button's rectangle (screen coordinates, mirrored in a mirrored window).
    RECT place = {};
    if (!::GetWindowRect(window, &place))
        return;
    const bool mirrored = (::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    const int width = rect.right - rect.left;
    // In a mirrored window 300 wide, a button at 276 with width 10 lies 14 pixels from the left on
    // screen.
    const int left = mirrored ? (place.right - place.left) - rect.left - width : rect.left;
    HRGN region = ::CreateRectRgn(place.left + left, place.top + rect.top, place.left + left + width,
                                  place.top + rect.bottom);
    if (region == nullptr)
        return;
    ::SendMessageA(window, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    ::DeleteObject(region);
}

// Hovering with the left button up takes the capture, so that leaving the button is noticed. A
// release over the button after a press is a click; a release outside it gives the capture back
// without one.
void CCaptionButton::TrackMouse(HWND window, POINT client, POINT offset, UINT message)
{
    if (!IsPresent())
        return;
    bool wasPressed = false;
    const int oldState = Follow(window, client, offset, wasPressed, nullptr);
    if (!pressed) {
        if (!hover) {
            // Only the button that holds the capture may release it. The word is cleared first
            // because ReleaseCapture sends WM_CAPTURECHANGED at once, whose handler tracks the
            // buttons again.
            if (*mode == message) {
                *mode = 0;
                ::ReleaseCapture();
            }
        } else if (*mode == 0) {
            *mode = message;
            ::SetCapture(window);
        } else if (wasPressed) {
            ::PostMessageA(window, message, 0, 0);
        }
    }
    RedrawIfChanged(window, oldState);
}

void CHelpCaptionButton::CancelHelpMode()
{
    // The saved cursor doubles as the flag of the help mode, so a call outside that mode does
    // nothing.
    if (savedCursor == nullptr)
        return;
    ::SetCursor(savedCursor);
    savedCursor = nullptr;
    if (*mode == WM_HELP)
        *mode = 0;
}

HWND CHelpCaptionButton::HelpTarget(HWND under, POINT screen)
{
    // A window with a nonzero identifier is reported as it is; one with 0, such as a dialog, is
    // searched for a child at the point.
    if (under == nullptr || ::GetDlgCtrlID(under) != 0)
        return under;
    POINT client = screen;
    ::ScreenToClient(under, &client);
    // Disabled children are found too, which WindowFromPoint passes over, so they can still be
    // asked about.
    HWND child = ::ChildWindowFromPointEx(under, client, CWP_SKIPINVISIBLE);
    if (child == nullptr || child == under)
        return under;
    // Overlapping siblings: the last whose rectangle holds the point wins.
    HWND target = child;
    for (HWND next = ::GetWindow(child, GW_HWNDNEXT); next != nullptr; next = ::GetWindow(next, GW_HWNDNEXT)) {
        RECT rect = {};
        if (::GetWindowRect(next, &rect) && ::PtInRect(&rect, screen))
            target = next;
    }
    return target;
}

void CHelpCaptionButton::TrackMouse(HWND window, POINT client, POINT offset)
{
    if (!IsPresent())
        return;
    bool wasPressed = false;
    HWND under = nullptr;
    const int oldState = Follow(window, client, offset, wasPressed, &under);
    if (!pressed) {
        if (!hover) {
            // In help mode the capture is kept when the pointer leaves the button, as the next
            // click may fall anywhere.
            if (*mode == WM_HELP && savedCursor == nullptr) {
                *mode = 0;
                ::ReleaseCapture();
            }
        } else if (*mode == 0) {
            *mode = WM_HELP;
            ::SetCapture(window);
        } else if (wasPressed && savedCursor == nullptr) {
            savedCursor = ::SetCursor(::LoadCursorA(nullptr, IDC_HELP));
            // No cursor before is still a mode to end: keep a non-null marker.
            if (savedCursor == nullptr)
                savedCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        }
    }
    RedrawIfChanged(window, oldState);

    if (savedCursor == nullptr)
        return;
    const bool left = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    const bool other = (::GetKeyState(VK_MBUTTON) & 0x8000) != 0 || (::GetKeyState(VK_RBUTTON) & 0x8000) != 0;
    // The release that starts the mode ends here, with no button down; the mode waits for the next
    // press.
    if (!left && !other)
        return;
    ::SetCursor(savedCursor);
    // Both marks are cleared before the release, so the capture handler it triggers no longer sees
    // a help mode to cancel.
    savedCursor = nullptr;
    *mode = 0;
    ::ReleaseCapture();
    // A middle or right press ends the mode without a report.
    if (!left)
        return;
    POINT screen = client;
    ::ClientToScreen(window, &screen);
    HWND target = HelpTarget(under, screen);
    if (target == nullptr)
        return;
    // Holds in a 64-bit build: three 4-byte fields, 4 of padding, two 8-byte fields and an 8-byte
    // point.
    static_assert(sizeof(HELPINFO) == 40, "the help record the owners read");
    HELPINFO help = {};
    help.cbSize = sizeof(help);
    help.iContextType = HELPINFO_WINDOW;
    const int id = ::GetDlgCtrlID(target);
    help.iCtrlId = id;
    HWND parent = ::GetParent(target);
    // The drop button of a skinned combo box carries the combo box's identifier: report the combo box.
    help.hItemHandle = (id != 0 && parent != nullptr && ::GetDlgCtrlID(parent) == id) ? parent : target;
    help.dwContextId = 0;
    help.MousePos = screen;
    ::SendMessageA(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
}
