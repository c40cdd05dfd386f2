// The colour-management page with the real main window in this process: a profile chosen
// on the page matches the preview's colours through the image library, and the choice
// reaches the host in the record of the next scan.
#include "ColorManagementPage.h"
#include "MainFrame.h"
#include "PageContainer.h"

#include <cstring>
#include <string>

#include "PageTestSupport.h"

#include "../common/BmpFile.h"
#include "../common/InProcessFrame.h"

namespace {

std::string TempPath(const char* name)
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name + std::to_string(::GetCurrentProcessId()) + ".bmp";
}

COLORREF PixelAt(HWND window, POINT point)
{
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    const COLORREF colour = ::GetPixel(dc, point.x, point.y);
    ::ReleaseDC(window, dc);
    return colour;
}

class ColourInMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A page of pure sRGB green: the widest of the three primaries' differences
        // between sRGB and the Adobe-compatible space.
        m_picture = TempPath("lumbra-green-page");
        ASSERT_TRUE(WriteBmp24(m_picture, 64, 64, [](int, int, uint8_t rgb[3]) {
            rgb[0] = 0;
            rgb[1] = 255;
            rgb[2] = 0;
        }));
        ASSERT_TRUE(m_scanner.LoadPrescanImage(m_picture.c_str()));
        m_scanner.profiles.names = {"sRGB.icc", "compatibleWithAdobeRGB1998.icc"};
        m_scanner.current.docSource = dsFlatbed;
        m_scanner.current.colorMode = cmTrueColor;
        std::strcpy(m_scanner.current.colorProfile2, "sRGB.icc");
    }
    void TearDown() override
    {
        if (m_page.m_hWnd != nullptr)
            m_page.DestroyWindow();
        inprocess::CloseFrame();
        ::DeleteFileA(m_picture.c_str());
    }
    // The main window after a prescan, with the page open beside its preview.
    CMainFrame* OpenWithPrescan()
    {
        CMainFrame* frame = inprocess::OpenFrame(m_scanner);
        if (frame == nullptr || m_page.Create(frame->m_hWnd) == nullptr)
            return nullptr;
        CParametersMngr::instance()->notifyAll();
        if (!inprocess::RunPrescan(frame))
            return nullptr;
        return frame;
    }
    HWND Item(int id) const { return ::GetDlgItem(m_page.m_hWnd, id); }

    CSimScanner m_scanner;
    CColorManagementPage m_page;
    std::string m_picture;
};

TEST_F(ColourInMainWindow, AProfileChosenOnThePageMatchesThePreviewsColours)
{
    CMainFrame* frame = OpenWithPrescan();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    const RECT image = preview.imageRect();
    const POINT centre = {(image.left + image.right) / 2, (image.top + image.bottom) / 2};
    const COLORREF plain = PixelAt(preview, centre);
    ASSERT_LT(GetRValue(plain), 20) << std::hex << plain;
    ASSERT_GT(GetGValue(plain), 230) << std::hex << plain;

    // sRGB green in the wider space needs some red and blue.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_CM_PROFILE), 1));
    const COLORREF matched = PixelAt(preview, centre);
    EXPECT_GT(GetRValue(matched), 80) << std::hex << matched;
    EXPECT_GT(GetBValue(matched), 25) << std::hex << matched;
    EXPECT_GT(GetGValue(matched), 230) << std::hex << matched;

    // The device's own profile on both sides gives the colours back.
    ASSERT_TRUE(pagetest::Choose(Item(IDC_CM_PROFILE), 0));
    const COLORREF same = PixelAt(preview, centre);
    EXPECT_LT(GetRValue(same), 20) << std::hex << same;
    EXPECT_GT(GetGValue(same), 230) << std::hex << same;

    // A profile the colour system cannot use leaves the picture unmatched.
    CParametersMngr* model = CParametersMngr::instance();
    model->setColorManagement(true, 1, "sRGB.icc", "Gray.icc", true);
    const COLORREF refused = PixelAt(preview, centre);
    EXPECT_LT(GetRValue(refused), 20) << std::hex << refused;
}

TEST_F(ColourInMainWindow, ThePagesChoiceReachesTheHostInTheNextScan)
{
    CMainFrame* frame = OpenWithPrescan();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_CM_INTENT), 2));
    ASSERT_TRUE(pagetest::Choose(Item(IDC_CM_PROFILE), 1));
    const size_t before = m_scanner.scans.size();
    ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SCAN, BN_CLICKED), 0);
    ASSERT_TRUE(uitest::PumpUntil([&] { return m_scanner.scans.size() > before; }));
    const ScanSettings& record = m_scanner.scans.back();
    EXPECT_EQ(record.useColorMatching, 1);
    EXPECT_EQ(record.renderingIntent, 2u);
    EXPECT_STREQ(record.colorProfile, "compatibleWithAdobeRGB1998.icc");
    EXPECT_STREQ(record.colorProfile2, "sRGB.icc");
}


// The main window's own page in its accordion slot, as the user reaches it.
class ColourInAccordion : public ColourInMainWindow
{
protected:
    // The window of the accordion's colour-management slot, or null when there is none.
    static HWND ColourPageOf(CMainFrame* frame)
    {
        for (size_t i = 0; i < frame->pages().count(); ++i) {
            CPage* slot = frame->pages().page(i);
            HWND window = slot != nullptr ? slot->pageWindow() : nullptr;
            // Other pages use the profile list's number too, for other controls.
            char kind[32] = {};
            HWND profiles = window != nullptr ? ::GetDlgItem(window, IDC_CM_PROFILE) : nullptr;
            if (profiles != nullptr && ::GetClassNameA(profiles, kind, sizeof kind) &&
                std::strcmp(kind, "ComboBox") == 0 && ::GetDlgItem(window, IDC_CM_INTENT_IMAGE) != nullptr)
                return window;
        }
        return nullptr;
    }
};

TEST_F(ColourInAccordion, TheFramesOwnPageMatchesThePreviewAndIsLeftOutWhenNotOffered)
{
    CMainFrame* frame = inprocess::OpenFrame(m_scanner);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(inprocess::RunPrescan(frame));
    HWND page = ColourPageOf(frame);
    ASSERT_NE(page, nullptr);
    // The host's profiles, and the model's choice shown after the window opened.
    HWND profiles = ::GetDlgItem(page, IDC_CM_PROFILE);
    EXPECT_EQ(pagetest::ItemText(profiles, 1), "compatibleWithAdobeRGB1998.icc");
    EXPECT_EQ(pagetest::SelectedData(::GetDlgItem(page, IDC_CM_INTENT)), 1u);
    EXPECT_TRUE(::IsWindowEnabled(profiles));

    CPreviewEx& preview = frame->preview();
    const RECT image = preview.imageRect();
    const POINT centre = {(image.left + image.right) / 2, (image.top + image.bottom) / 2};
    ASSERT_LT(GetRValue(PixelAt(preview, centre)), 20);
    ASSERT_TRUE(pagetest::Choose(profiles, 1));
    EXPECT_GT(GetRValue(PixelAt(preview, centre)), 80);
    EXPECT_EQ(CParametersMngr::instance()->params().useColorMatching, 1);

    // Grey mode from the model disables the frame's page too.
    CParametersMngr::instance()->setColorMode(cm256grayBW, true);
    EXPECT_FALSE(::IsWindowEnabled(profiles));
    inprocess::CloseFrame();

    m_scanner.flags[ptColorManagement] = 0;
    frame = inprocess::OpenFrame(m_scanner);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ColourPageOf(frame), nullptr);
}

} // namespace
