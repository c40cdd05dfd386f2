// The system icon of the message boxes, painted into an icon static.
#include "StdIcon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Popup : public CWindowImpl<Popup, CWindow, CWinTraits<WS_POPUP | WS_VISIBLE, 0>> {
public:
    BEGIN_MSG_MAP_EX(Popup)
    END_MSG_MAP()
};

// The pixels of a width x height area of dc, as 0x00BBGGRR.
std::vector<COLORREF> Pixels(HDC dc, int x, int y, int width, int height)
{
    std::vector<COLORREF> pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(::GetPixel(dc, x + column, y + row));
    return pixels;
}

// The icon drawn by DrawIcon onto a background of colour at (0, 0) of a memory picture.
std::vector<COLORREF> Reference(HICON icon, COLORREF colour, int width, int height)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(memory, &all, brush);
    ::DeleteObject(brush);
    ::DrawIcon(memory, 0, 0, icon);
    std::vector<COLORREF> pixels = Pixels(memory, 0, 0, width, height);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// The parameter is the icon number: a pointer-valued LPCSTR would be printed as a text.
class StdIconTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        RECT rect = {100, 100, 260, 220};
        ASSERT_NE(m_popup.Create(nullptr, &rect, "icon"), nullptr);
        // A static larger than the icon, so the icon's place inside it shows.
        RECT place = {10, 10, 10 + 2 * ::GetSystemMetrics(SM_CXICON), 10 + 2 * ::GetSystemMetrics(SM_CYICON)};
        ASSERT_TRUE(m_static.Create("STATIC", m_popup, &place, "", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 1001));
    }
    void TearDown() override { m_popup.DestroyWindow(); }

    Popup m_popup;
    CWindow m_static;
};

TEST_P(StdIconTest, ShowsTheSystemIconAtTheTopLeftOverAnUntouchedBackground)
{
    CStdIcon icon(MAKEINTRESOURCEA(GetParam()));
    ASSERT_NE(icon.GetIconHandle(), nullptr);
    EXPECT_EQ(icon.GetIconHandle(), ::LoadIconA(nullptr, MAKEINTRESOURCEA(GetParam()))) << "the shared system icon";
    ASSERT_TRUE(icon.SubclassWindow(m_static));

    // What the control finds under it stays: the erase request paints nothing.
    const COLORREF background = RGB(10, 200, 30);
    HDC dc = ::GetDC(icon);
    RECT client;
    icon.GetClientRect(&client);
    HBRUSH brush = ::CreateSolidBrush(background);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
    EXPECT_EQ(icon.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 1);
    EXPECT_EQ(::GetPixel(dc, client.right - 1, client.bottom - 1), background);
    ::ReleaseDC(icon, dc);

    // Its own paint draws exactly the icon at (0, 0), nothing beyond it.
    ::ValidateRect(icon, nullptr);
    ::InvalidateRect(icon, nullptr, FALSE);
    icon.UpdateWindow();
    int width = ::GetSystemMetrics(SM_CXICON);
    int height = ::GetSystemMetrics(SM_CYICON);
    dc = ::GetDC(icon);
    EXPECT_EQ(Pixels(dc, 0, 0, width, height), Reference(icon.GetIconHandle(), background, width, height));
    EXPECT_EQ(::GetPixel(dc, width + 2, height + 2), background);
    ::ReleaseDC(icon, dc);
}

INSTANTIATE_TEST_SUITE_P(MessageBoxSigns, StdIconTest, ::testing::Values(32513, 32514)); // IDI_HAND, IDI_QUESTION

TEST(StdIcon, UnknownIconPaintsNothing)
{
    CStdIcon icon(MAKEINTRESOURCEA(4711));
    EXPECT_EQ(icon.GetIconHandle(), nullptr);
    Popup popup;
    RECT rect = {100, 100, 200, 200};
    ASSERT_NE(popup.Create(nullptr, &rect, "icon"), nullptr);
    RECT place = {0, 0, 64, 64};
    CWindow raw;
    ASSERT_TRUE(raw.Create("STATIC", popup, &place, "", WS_CHILD | WS_VISIBLE | SS_ICON, 0, 1001));
    ASSERT_TRUE(icon.SubclassWindow(raw));
    HDC dc = ::GetDC(icon);
    ::SetPixel(dc, 5, 5, RGB(1, 2, 3));
    ::ReleaseDC(icon, dc);
    ::ValidateRect(icon, nullptr);
    ::InvalidateRect(icon, nullptr, TRUE);
    icon.UpdateWindow();
    dc = ::GetDC(icon);
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(1, 2, 3));
    ::ReleaseDC(icon, dc);
    popup.DestroyWindow();
}

} // namespace
