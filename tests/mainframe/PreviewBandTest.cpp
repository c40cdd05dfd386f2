// The main window and its preview in this process, with the simulated scanner as host:
// the prescan is stepped block by block so each band can be looked at as it arrives.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "../common/BmpFile.h"
#include "../common/InProcessFrame.h"
#include "../common/UiInput.h"
#include "DSCallbackHandler.h"
#include "HtmlHelp.h"
#include "LocalizationFiles.h"
#include "LocalizationMngr.h"
#include "MainFrame.h"
#include "ParametersMngr.h"
#include "RegisteredMessages.h"
#include "ScanMngr.h"
#include "SimScanner.h"

namespace
{
// The process id keeps test processes that run side by side from sharing a file. Within one
// process the same name gives the same path, so a test can overwrite the page that SetUp wrote.
std::string TempPath(const char* name)
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name + std::to_string(::GetCurrentProcessId()) + ".bmp";
}

// Gives each test a simulated scanner with a plain red page and closes the window afterwards. A
// test puts its settings into m_scanner.current before Open(), because the window takes them over
// as it opens. A prescan is then driven by hand: StartPrescanRoutine() posts the first
// WM_GET_DATA, TakeGetData() removes it, and PrescanRoutine() reads one block and posts the next
// request if more is to come.
class MainFrameInProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_page = TempPath("lumbra-red-page");
        ASSERT_TRUE(WriteBmp24(m_page, 64, 64, [](int, int, uint8_t rgb[3]) {
            rgb[0] = 220;
            rgb[1] = 0;
            rgb[2] = 0;
        }));
        ASSERT_TRUE(m_scanner.LoadPrescanImage(m_page.c_str()));
    }
    void TearDown() override
    {
        // Also closes a window that a failed ASSERT left open. It has to happen while m_scanner,
        // the window's host, still exists.
        inprocess::CloseFrame();
        ::DeleteFileA(m_page.c_str());
    }

    CMainFrame* Open() { return inprocess::OpenFrame(m_scanner); }
    // The WM_GET_DATA the window posted to itself, taken off the queue so the test runs each step.
    static bool TakeGetData(HWND window)
    {
        MSG msg;
        // The filter leaves other messages in the queue. False means that no further block has
        // been requested, which is how the loops below notice the end of a prescan.
        return ::PeekMessageA(&msg, window, WM_GET_DATA, WM_GET_DATA, PM_REMOVE) != FALSE;
    }
    // Reads a pixel in client coordinates after forcing the pending paint, so it sees the current
    // state and also empties the update region. Outside the visible area GetPixel gives
    // CLR_INVALID, which passes neither IsRed nor IsWhite.
    static COLORREF PixelAt(HWND window, int x, int y)
    {
        ::UpdateWindow(window);
        HDC dc = ::GetDC(window);
        const COLORREF color = ::GetPixel(dc, x, y);
        ::ReleaseDC(window, dc);
        return color;
    }

    CSimScanner m_scanner;
    std::string m_page;
};

// The limits leave room for scaling and colour conversion of the page's 220, 0, 0. White is
// compared exactly.
bool IsRed(COLORREF color) { return GetRValue(color) > 150 && GetGValue(color) < 60 && GetBValue(color) < 60; }
bool IsWhite(COLORREF color) { return color == RGB(255, 255, 255); }

// Steps a prescan under seven combinations of turn and flip and follows the strip each block adds.
// The strips must touch without gap or overlap, start at the proper edge and carry the page's
// colour, while the part still to come stays white.
TEST_F(MainFrameInProcess, ThePrescanFillsThePreviewBandByBandInTheFillDirection)
{
    enum Direction
    {
        kDown,
        kUp,
        kRight,
        kLeft
    };
    struct Case
    {
        uint32_t rotate;
        uint8_t horizontalFlip;
        Direction direction;
    };
    // Rows mirrored top to bottom turn the direction around; a quarter turn fills across.
    const Case cases[] = {{0, 0, kDown}, {0, 1, kUp},    {2, 0, kUp},    {1, 0, kRight},
                          {1, 1, kLeft}, {3, 0, kLeft},  {3, 1, kRight}};
    // With rotate 2 the picture stands on its head, so the first rows received belong at the
    // bottom and it fills upwards. With rotate 1 the rows become columns and fill from the left,
    // and a flip on top of that makes them start at the right.
    for (const Case& c : cases)
    {
        SCOPED_TRACE("rotate " + std::to_string(c.rotate) + " flip " + std::to_string(c.horizontalFlip));
        m_scanner.current.rotate = c.rotate;
        m_scanner.current.horizontalFlip = c.horizontalFlip;
        m_scanner.current.verticalFlip = 0;
        m_scanner.current.docSource = dsFlatbed;
        // The host counts quarter turns under one flip the other way round.
        CParametersMngr::exchangeHostQuarterTurns(&m_scanner.current);
        CMainFrame* frame = Open();
        ASSERT_NE(frame, nullptr);
        // The window must have turned the host's way of counting back into its own. For {1, 1} it
        // has to hold 1 again, or the directions expected below would be swapped.
        const ScanSettings& held = CParametersMngr::instance()->params();
        ASSERT_EQ(held.rotate, c.rotate);
        ASSERT_EQ(held.horizontalFlip, c.horizontalFlip);

        CPreviewEx& preview = frame->preview();
        ASSERT_TRUE(frame->StartPrescanRoutine());
        ASSERT_TRUE(preview.loading());
        const SIZE drawn = preview.bitmap().drawSize();
        ASSERT_GT(drawn.cx, 0);
        ASSERT_GT(drawn.cy, 0);
        // Client coordinates of the finished picture, which begins kBand pixels in from the
        // panel's left and top edges.
        const RECT picture{CPreview::kBand, CPreview::kBand, CPreview::kBand + drawn.cx, CPreview::kBand + drawn.cy};

        int steps = 0;
        RECT previous{};
        bool first = true;
        // Half the number of full blocks. With 877 rows and 34 rows a block that is 25 / 2 = 12.
        const int half = int(m_scanner.prescanHeight() / frame->prescan().rowsPerBlock()) / 2;
        // The step limit keeps a prescan that never ends from hanging the test.
        while (TakeGetData(*frame) && steps < 200)
        {
            const uint32_t bandBefore = preview.band();
            frame->PrescanRoutine();
            ++steps;
            // The last block ends the loading state, and its strip is not compared; the finished
            // picture is checked after the loop instead.
            if (!preview.loading())
                break;
            ASSERT_GE(preview.band(), bandBefore);
            const RECT band = preview.lastBand();
            // A block that does not move the band on has no strip to compare, so previous stays at
            // the last strip that did.
            if (preview.band() == bandBefore)
                continue;
            // Each band joins the one before it, on the side the picture grows to.
            switch (c.direction)
            {
            // The right and bottom of a RECT are exclusive, so two strips that touch share the
            // same coordinate.
            case kDown:
                EXPECT_EQ(band.top, first ? picture.top : previous.bottom);
                break;
            case kUp:
                EXPECT_EQ(band.bottom, first ? picture.bottom : previous.top);
                break;
            case kRight:
                EXPECT_EQ(band.left, first ? picture.left : previous.right);
                break;
            case kLeft:
                EXPECT_EQ(band.right, first ? picture.right : previous.left);
                break;
            }
            previous = band;
            first = false;
            if (steps == half)
            {
                // Half way: the arrived side is the page, the other side still white.
                const int cx = (picture.left + picture.right) / 2, cy = (picture.top + picture.bottom) / 2;
                // A fifth in from either end stays well clear of the moving edge near the middle.
                // In a picture 500 pixels high the samples lie at 100 and 400, with the edge at
                // about 250.
                const int qx = drawn.cx / 5, qy = drawn.cy / 5;
                POINT arrived{cx, cy}, pending{cx, cy};
                switch (c.direction)
                {
                case kDown: arrived.y = picture.top + qy; pending.y = picture.bottom - qy; break;
                case kUp: arrived.y = picture.bottom - qy; pending.y = picture.top + qy; break;
                case kRight: arrived.x = picture.left + qx; pending.x = picture.right - qx; break;
                case kLeft: arrived.x = picture.right - qx; pending.x = picture.left + qx; break;
                }
                EXPECT_TRUE(IsRed(PixelAt(preview, arrived.x, arrived.y))) << std::hex << PixelAt(preview, arrived.x, arrived.y);
                EXPECT_TRUE(IsWhite(PixelAt(preview, pending.x, pending.y))) << std::hex << PixelAt(preview, pending.x, pending.y);
            }
        }
        EXPECT_FALSE(preview.loading()) << "the last block ends the prescan";
        EXPECT_FALSE(TakeGetData(*frame)) << "nothing is asked after the last block";
        const int cx = (picture.left + picture.right) / 2, cy = (picture.top + picture.bottom) / 2;
        EXPECT_TRUE(IsRed(PixelAt(preview, cx, cy)));
        // The next case needs a new window, since its turn and flip are taken over at opening.
        // Pumping lets messages left by the closing run out first.
        frame->Close();
        uitest::PumpFor(10);
    }
}

// A paint in the middle of a prescan (a host whose loop paints between the blocks)
// leaves nothing to redraw; from then on each band that arrives is in the update region,
// and shows once painted.
TEST_F(MainFrameInProcess, AfterAPaintDuringAPrescanEachNewBandIsRedrawn)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    ASSERT_TRUE(frame->StartPrescanRoutine());
    // Three blocks leave the picture partly filled, so the paint that follows falls in the middle
    // of the transfer.
    for (int i = 0; i < 3 && TakeGetData(*frame); ++i)
        frame->PrescanRoutine();
    ASSERT_TRUE(preview.loading());
    ::UpdateWindow(preview);
    RECT update;
    // GetUpdateRect returns zero when nothing is waiting to be painted. The bands below can be
    // told apart only from this empty start.
    EXPECT_FALSE(::GetUpdateRect(preview, &update, FALSE)) << "the paint validated the panel";
    int bands = 0;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    while (TakeGetData(*frame))
    {
        const uint32_t before = preview.band();
        frame->PrescanRoutine();
        if (!preview.loading())
            break;
        if (preview.band() == before)
            continue;
        ++bands;
        const RECT band = preview.lastBand();
        // GetUpdateRgn fills a region that already exists, so one region serves the whole loop.
        // ERROR is its failure result; an empty region is not an error.
        ASSERT_NE(::GetUpdateRgn(preview, region, FALSE), ERROR);
        RECT box;
        ::GetRgnBox(region, &box);
        // Equality checks both ways: a smager box would leave part of the band stale, a larger one
        // would repaint more than arrived.
        EXPECT_TRUE(::EqualRect(&box, &band)) << "band " << bands << ": update {" << box.left << ", " << box.top
                                               << ", " << box.right << ", " << box.bottom << "}";
        const int cx = (band.left + band.right) / 2, cy = (band.top + band.bottom) / 2;
        // PixelAt paints the panel, which validates this band. Without that the next box would be
        // the union of two bands and the comparison above would fail.
        EXPECT_TRUE(IsRed(PixelAt(preview, cx, cy))) << "band " << bands << std::hex << " " << PixelAt(preview, cx, cy);
    }
    ::DeleteObject(region);
    // Shows that the loop really compared bands and did not end at once.
    EXPECT_GT(bands, 5);
    EXPECT_FALSE(preview.loading());
}

TEST_F(MainFrameInProcess, ABlockThatAddsNoRowRedrawsNothing)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->StartPrescanRoutine());
    CPreviewEx& preview = frame->preview();
    uint8_t row[3] = {};
    // The pointer is valid but the numbers passed with it are all 0. The band must stay at 0 and
    // the last band empty, so that there is nothing to invalidate.
    preview.AppendImage(row, 0, 0, 0, 0);
    EXPECT_EQ(preview.band(), 0u);
    const RECT empty{}, band = preview.lastBand();
    EXPECT_TRUE(::EqualRect(&empty, &band) != FALSE);
}

TEST_F(MainFrameInProcess, AFailedPrescanEndsWhiteWithoutAutomaticCrop)
{
    // Automatic crop is switched on so that an unchanged selection proves the failure suppressed
    // it.
    m_scanner.current.autoCropAfterPrescan = 1;
    m_scanner.prescanErrorAfterBlocks = 3;
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // A copy, because params() gives a reference to the record the model goes on changing. The
    // reference taken after the prescan shows the later state.
    const ScanSettings before = CParametersMngr::instance()->params();
    ASSERT_TRUE(frame->StartPrescanRoutine());
    // The failure posts no further request, which ends this loop.
    while (TakeGetData(*frame))
        frame->PrescanRoutine();
    CPreviewEx& preview = frame->preview();
    EXPECT_FALSE(preview.loading());
    const SIZE drawn = preview.bitmap().drawSize();
    // Two blocks arrived at the top; the rest is white.
    EXPECT_TRUE(IsRed(PixelAt(preview, CPreview::kBand + drawn.cx / 2, CPreview::kBand + 2)));
    EXPECT_TRUE(IsWhite(PixelAt(preview, CPreview::kBand + drawn.cx / 2, CPreview::kBand + drawn.cy - 3)));
    const ScanSettings& after = CParametersMngr::instance()->params();
    EXPECT_EQ(memcmp(before.selection, after.selection, sizeof(before.selection)), 0);
    EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST_F(MainFrameInProcess, AutomaticCropAfterAGoodPrescanSelectsThePage)
{
    // A red square on white in the middle of the flatbed.
    ASSERT_TRUE(WriteBmp24(m_page, 100, 100, [](int x, int y, uint8_t rgb[3]) {
        // Columns and rows 30 to 69 of 100 are red, so the edges lie at 30 % and 70 %.
        const bool inside = x >= 30 && x < 70 && y >= 30 && y < 70;
        rgb[0] = inside ? 200 : 255;
        rgb[1] = inside ? 0 : 255;
        rgb[2] = inside ? 0 : 255;
    }));
    ASSERT_TRUE(m_scanner.LoadPrescanImage(m_page.c_str()));
    m_scanner.current.autoCropAfterPrescan = 1;
    m_scanner.current.docSource = dsFlatbed;
    m_scanner.current.rotate = 0;
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->StartPrescanRoutine());
    while (TakeGetData(*frame))
        frame->PrescanRoutine();
    RECT selection;
    // The selection and the area are both asked for with false, so they are measured the same way
    // and can be divided by each other. The tolerance of 0.03 is 3 % of the area's width or
    // height.
    CParametersMngr::instance()->getSelection(&selection, false);
    const SIZE area = CParametersMngr::instance()->area().getMaxSize(false);
    // The square spans 30 % to 70 % of the area each way; the box lies around it.
    EXPECT_NEAR(double(selection.left) / area.cx, 0.3, 0.03);
    EXPECT_NEAR(double(selection.right) / area.cx, 0.7, 0.03);
    EXPECT_NEAR(double(selection.top) / area.cy, 0.3, 0.03);
    EXPECT_NEAR(double(selection.bottom) / area.cy, 0.7, 0.03);
}

// RecordHelp is a plain function without a context argument, so what it saw is kept in globals. A
// test resets the counter before each call it wants to count.
std::string g_helpAddress;
int g_helpCalls = 0;

// Takes the place of HtmlHelpA and opens no help window. A null address is stored as an empty
// text, because a std::string must not be assigned a null pointer.
HWND WINAPI RecordHelp(HWND owner, LPCSTR address, UINT command, DWORD_PTR data)
{
    ++g_helpCalls;
    g_helpAddress = address != nullptr ? address : "";
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(command, kHelpDisplayTopic);
    EXPECT_EQ(data, 0u);
    return nullptr;
}

TEST_F(MainFrameInProcess, HelpGoesToTheTopicsPageWithTheOfferedFeatures)
{
    // The expected help file name is looked up through the same object further down, so it has to
    // be initialised first.
    GetLocalizationFiles().Init();
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const std::string text(frame->helpAddress("scan_settings.htm"));
    // rfind with start position 0 can match only at the beginning, so this asks whether the
    // address starts with the help file and "::".
    EXPECT_EQ(text.rfind(std::string(GetLocalizationFiles().Get(CLocalizationFiles::kHelp)) + "::", 0), 0u) << text;
    EXPECT_NE(text.find("::scan_settings.htm#"), std::string::npos) << text;
    // Colour modes 1 to 5 offered: bits 1, 2, 4, 8 and 16; ten numbers in all.
    EXPECT_NE(text.find("#31,"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 9) << text;
    // Texts are never formats: a conversion in a topic stays as it is.
    EXPECT_NE(std::string(frame->helpAddress("a%s%n%d.htm")).find("::a%s%n%d.htm#"), std::string::npos);

    // The pointer is shared by the whole process and is put back at the end. Between the two there
    // are only EXPECTs, because a failed ASSERT would return with RecordHelp still installed.
    HtmlHelpAProc saved = HtmlHelpAPointer();
    HtmlHelpAPointer() = &RecordHelp;
    struct Case
    {
        const char* topic;
        bool shown;
    };
    // An empty topic, one that begins with a blank and a null one must be turned down before the
    // help function is called at all.
    for (const Case c : {Case{"preview.htm", true}, Case{"", false}, Case{" blank.htm", false}, Case{nullptr, false}})
    {
        SCOPED_TRACE(c.topic != nullptr ? c.topic : "null");
        g_helpCalls = 0;
        EXPECT_EQ(frame->showHelp(c.topic), c.shown);
        EXPECT_EQ(g_helpCalls, c.shown ? 1 : 0);
        if (c.shown)
        {
            EXPECT_EQ(g_helpAddress, std::string(frame->helpAddress(c.topic)));
        }
    }
    HtmlHelpAPointer() = saved;
}
} // namespace

namespace
{
// Sends what a click on the button sends: the id with BN_CLICKED and the button's handle.
// SendMessage returns after the handler has run, so callers can check the result straight away.
LRESULT Command(CMainFrame* frame, int id)
{
    return ::SendMessageA(*frame, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(::GetDlgItem(*frame, id)));
}

TEST_F(MainFrameInProcess, RotateTurnsAQuarterCounterClockwiseAndFourTurnsComeBack)
{
    m_scanner.current.rotate = 0;
    m_scanner.current.verticalFlip = 0;
    m_scanner.current.horizontalFlip = 0;
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // A counter-clockwise quarter takes 1 off the stored turn, and 0 wraps round to 3.
    const uint32_t expected[] = {3, 2, 1, 0};
    for (uint32_t rotate : expected)
    {
        Command(frame, CMainFrame::kRotate);
        EXPECT_EQ(CParametersMngr::instance()->params().rotate, rotate);
    }
}

TEST_F(MainFrameInProcess, ResetBringsBackTheHostsDefaultsAtScaleOne)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    Command(frame, CMainFrame::kZoomIn);
    EXPECT_DOUBLE_EQ(preview.scale(), 1.5);
    Command(frame, CMainFrame::kRotate);
    // The turn must differ from the default here, or Reset would have nothing to bring back.
    ASSERT_NE(CParametersMngr::instance()->params().rotate, m_scanner.defaults.rotate);
    Command(frame, CMainFrame::kReset);
    EXPECT_DOUBLE_EQ(preview.scale(), 1.0);
    EXPECT_EQ(CParametersMngr::instance()->params().rotate, m_scanner.defaults.rotate);
    EXPECT_EQ(CParametersMngr::instance()->params().resolution, m_scanner.defaults.resolution);
}

TEST_F(MainFrameInProcess, ZoomStaysOnTheGridBetweenTheFitAndTwiceThePrescan)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    const SIZE fit = preview.imageSize();
    ASSERT_GT(fit.cx, 0);
    Command(frame, CMainFrame::kZoomOut);
    EXPECT_DOUBLE_EQ(preview.scale(), 1.0) << "no smaller than the fit";
    EXPECT_EQ(preview.imageSize().cx, fit.cx);
    double last = 1.0;
    // Twelve steps are meant to run into the upper limit. The scale may stand still there but must
    // not fall back.
    for (int i = 0; i < 12; ++i)
    {
        Command(frame, CMainFrame::kZoomIn);
        EXPECT_GE(preview.scale(), last);
        last = preview.scale();
    }
    // Capped at twice the largest area's pixels at the prescan's 75 dpi.
    const SIZE native = preview.nativeSize();
    // The native size is in 1/1200 inch. An A4 height of 14031 gives 2 x 14031 / 1200 x 75 =
    // 1753.9, cut to 1753, and the added 1 allows for rounding.
    EXPECT_LE(preview.imageSize().cy, LONG(2.0 * native.cy / 1200 * 75) + 1);
    EXPECT_GT(preview.imageSize().cy, fit.cy * 2);
}

// The panel's client area as the screen shows it, after its pending paints.
std::vector<uint32_t> PanelPixels(HWND panel, SIZE* size)
{
    ::UpdateWindow(panel);
    RECT client;
    ::GetClientRect(panel, &client);
    *size = SIZE{client.right, client.bottom};
    std::vector<uint32_t> pixels(size_t(client.right) * client.bottom);
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down. At 32 bits a pixel the rows have
    // no padding, so the whole section can be copied in one piece.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP section = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC screen = ::GetDC(panel);
    HDC memory = ::CreateCompatibleDC(screen);
    // The previous bitmap is selected back in before the section is deleted, since a bitmap must
    // not be deleted while a DC holds it.
    HGDIOBJ old = ::SelectObject(memory, section);
    ::BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may queue the BitBlt, so the GdiFlush above has to come before the bits are read
    // directly.
    if (bits != nullptr)
        memcpy(pixels.data(), bits, pixels.size() * 4);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(panel, screen);
    ::DeleteObject(section);
    return pixels;
}

// Pixels whose colour differs between two captures of one size.
size_t DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t differing = 0;
    // Stops at the shorter capture, so callers compare the two sizes themselves. The mask drops
    // the fourth byte, which carries no colour in a BI_RGB bitmap.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differing += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return differing;
}

// A prescan goes back to the fit: the rulers, the area around the picture and the scroll
// bars it shows are those of the fit, not of the zoom the panel had before.
TEST_F(MainFrameInProcess, APrescanAfterZoomingInShowsThePanelAsAtTheFit)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    ASSERT_TRUE(inprocess::RunPrescan(frame));
    SIZE fitSize, zoomedSize;
    const std::vector<uint32_t> fit = PanelPixels(preview, &fitSize);
    Command(frame, CMainFrame::kZoomIn);
    Command(frame, CMainFrame::kZoomIn);
    ASSERT_GT(preview.scale(), 1.0);
    const std::vector<uint32_t> zoomed = PanelPixels(preview, &zoomedSize);
    // If zooming changed nothing on the screen, the comparison at the end would pass without
    // testing anything.
    ASSERT_NE(zoomed, fit) << "the zoom shows another panel";
    ASSERT_TRUE(inprocess::RunPrescan(frame));
    EXPECT_DOUBLE_EQ(preview.scale(), 1.0);
    SIZE againSize;
    const std::vector<uint32_t> again = PanelPixels(preview, &againSize);
    ASSERT_EQ(againSize.cx, fitSize.cx);
    ASSERT_EQ(againSize.cy, fitSize.cy);
    EXPECT_EQ(DifferingPixels(fit, again), 0u) << "of " << fit.size() << " pixels";
}

// After each prescan the panel shows what a repaint of all of it shows: after one at the
// same fit, after a change of the rulers' unit, after a part of it was repainted in
// another unit, and after zooming in and out again.
TEST_F(MainFrameInProcess, APrescanLeavesThePanelAsAWholeRepaintShowsIt)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    CPreviewEx& preview = frame->preview();
    CParametersMngr* model = CParametersMngr::instance();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(inprocess::RunPrescan(frame));
    const uint32_t units[] = {unitMm, unitInch, unitPixel};
    // The steps build on one another in the same window: each one starts from the unit and picture
    // the one before left behind. Each is followed by a prescan and a comparison.
    const struct Step
    {
        const char* what;
        std::function<void()> before;
    } steps[] = {
        {"same fit", [] {}},
        {"new unit", [&] { model->setUnits(units[0], true); }},
        {"part repainted in another unit",
         [&] {
             model->setUnits(units[1], false);
             RECT client;
             ::GetClientRect(preview, &client);
             // A quarter of the panel is repainted, half its width by half its height.
             // RDW_UPDATENOW paints it at once, while the second unit is still set; a later paint
             // would already use the third.
             const RECT corner{0, 0, client.right / 2, client.bottom / 2};
             ::RedrawWindow(preview, &corner, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
             model->setUnits(units[2], true);
         }},
        {"zoomed in and out",
         [&] {
             Command(frame, CMainFrame::kZoomIn);
             Command(frame, CMainFrame::kZoomOut);
         }},
    };
    for (const Step& step : steps)
    {
        step.before();
        ASSERT_TRUE(inprocess::RunPrescan(frame)) << step.what;
        SIZE shownSize, wholeSize;
        // This capture must come before the full invalidation, as it holds what the prescan alone
        // left on the panel. The second capture then paints the whole panel anew through its
        // UpdateWindow.
        const std::vector<uint32_t> shown = PanelPixels(preview, &shownSize);
        ::RedrawWindow(preview, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        const std::vector<uint32_t> whole = PanelPixels(preview, &wholeSize);
        ASSERT_EQ(shownSize.cx, wholeSize.cx);
        ASSERT_EQ(shownSize.cy, wholeSize.cy);
        EXPECT_EQ(DifferingPixels(shown, whole), 0u) << step.what << ": of " << shown.size() << " pixels";
    }
}

TEST_F(MainFrameInProcess, TheWindowOpensCollapsedAndExpandsOnce)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->expanded());
    RECT client;
    frame->GetClientRect(&client);
    RECT collapse;
    ::GetWindowRect(::GetDlgItem(*frame, CMainFrame::kCollapse), &collapse);
    ::MapWindowPoints(nullptr, *frame, reinterpret_cast<POINT*>(&collapse), 2);
    // The button still exists while the window is collapsed; it merely lies beyond the client
    // area's right edge. The two corners of its rectangle were mapped from screen to client
    // coordinates for this comparison.
    EXPECT_GE(collapse.left, client.right) << "the Collapse button lies outside the collapsed window";

    RECT before;
    frame->GetWindowRect(&before);
    Command(frame, CMainFrame::kExpand);
    EXPECT_TRUE(frame->expanded());
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(*frame, CMainFrame::kExpand)));
    RECT wide;
    frame->GetWindowRect(&wide);
    EXPECT_GT(wide.right - wide.left, before.right - before.left);
    Command(frame, CMainFrame::kExpand); // only logged
    // A second Expand must not add the extra width again.
    RECT again;
    frame->GetWindowRect(&again);
    EXPECT_EQ(again.right - again.left, wide.right - wide.left);

    Command(frame, CMainFrame::kCollapse);
    EXPECT_FALSE(frame->expanded());
    RECT narrow;
    frame->GetWindowRect(&narrow);
    // Collapsing must give back the exact starting width, so that repeated changes do not make the
    // window creep.
    EXPECT_EQ(narrow.right - narrow.left, before.right - before.left);
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(*frame, CMainFrame::kExpand)));
}

TEST_F(MainFrameInProcess, OnlyTheCornersResizeAndTheTopEdgeMoves)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    RECT rect;
    frame->GetWindowRect(&rect);
    const int midX = (rect.left + rect.right) / 2, midY = (rect.top + rect.bottom) / 2;
    struct Case
    {
        const char* edge;
        POINT point;
        LRESULT expected;
    };
    // WM_NCHITTEST takes screen coordinates, so points from the window rectangle can be used as
    // they are. The right and bottom are exclusive, so 2 less still lies inside. The corner points
    // lie on a side and on the bottom edge at once, and there the corner has to win over
    // HTNOWHERE.
    const Case cases[] = {
        {"left", {rect.left + 1, midY}, HTNOWHERE},
        {"right", {rect.right - 2, midY}, HTNOWHERE},
        {"bottom", {midX, rect.bottom - 2}, HTNOWHERE},
        {"top", {midX, rect.top + 1}, HTCAPTION},
        {"bottom right", {rect.right - 2, rect.bottom - 2}, HTBOTTOMRIGHT},
        {"bottom left", {rect.left + 1, rect.bottom - 2}, HTBOTTOMLEFT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edge);
        const LRESULT hit = ::SendMessageA(*frame, WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y));
        EXPECT_EQ(hit, c.expected);
    }
}
} // namespace

namespace
{
// The child's rectangle in its parent's client coordinates, which makes positions comparable even
// if the parent moves. MapWindowPoints treats the RECT as two points.
RECT ChildIn(HWND parent, int id)
{
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(parent, id), &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST_F(MainFrameInProcess, GrowingTheWindowMovesTheButtonsAndGrowsThePreview)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const RECT prescan = ChildIn(*frame, CMainFrame::kPrescan);
    const RECT reset = ChildIn(*frame, CMainFrame::kReset);
    const RECT host = ChildIn(*frame, CMainFrame::kPreviewHost);
    const SIZE image = frame->preview().imageSize();
    RECT window;
    frame->GetWindowRect(&window);
    const int grow = 60;
    // SWP_NOMOVE makes the two zeros for the position count for nothing, so the window grows to
    // the right and downwards by the same 60 pixels.
    frame->SetWindowPos(nullptr, 0, 0, window.right - window.left + grow, window.bottom - window.top + grow,
                        SWP_NOMOVE | SWP_NOZORDER);
    uitest::PumpFor(20);

    const RECT movedPrescan = ChildIn(*frame, CMainFrame::kPrescan);
    EXPECT_EQ(movedPrescan.left, prescan.left + grow);
    EXPECT_EQ(movedPrescan.top, prescan.top + grow);
    const RECT movedReset = ChildIn(*frame, CMainFrame::kReset);
    EXPECT_EQ(movedReset.left, reset.left) << "Reset only moves down";
    EXPECT_EQ(movedReset.top, reset.top + grow);
    const RECT grownHost = ChildIn(*frame, CMainFrame::kPreviewHost);
    EXPECT_EQ(grownHost.right - grownHost.left, host.right - host.left + grow);
    EXPECT_EQ(grownHost.bottom - grownHost.top, host.bottom - host.top + grow);
    // The panel fills its host and fits the picture anew.
    RECT panel;
    frame->preview().GetWindowRect(&panel);
    EXPECT_EQ(panel.right - panel.left, grownHost.right - grownHost.left);
    EXPECT_GT(frame->preview().imageSize().cy, image.cy);

    // Never smaller than where it started.
    MINMAXINFO limits{};
    frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The limit must still be the starting size, although the window is larger by now.
    EXPECT_EQ(limits.ptMinTrackSize.x, window.right - window.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, window.bottom - window.top);
}
} // namespace

namespace
{
TEST_F(MainFrameInProcess, ThePictureIsRebuiltAfterEverySettingThatAltersIt)
{
    m_scanner.current.docSource = dsFlatbed;
    m_scanner.current.colorMode = cmTrueColor;
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->StartPrescanRoutine());
    while (TakeGetData(*frame))
        frame->PrescanRoutine();
    CPreviewEx& preview = frame->preview();
    // The page is one colour, so a single pixel in the middle stands for the whole picture.
    const RECT image = preview.imageRect();
    const int x = (image.left + image.right) / 2, y = (image.top + image.bottom) / 2;
    ASSERT_TRUE(IsRed(PixelAt(preview, x, y)));

    CParametersMngr* model = CParametersMngr::instance();
    model->setInvert(true, true);
    const COLORREF inverted = PixelAt(preview, x, y);
    // Inverting 220, 0, 0 gives 35, 255, 255. The limits are wider, as IsRed's are.
    EXPECT_LT(GetRValue(inverted), 100);
    EXPECT_GT(GetGValue(inverted), 150);
    EXPECT_GT(GetBValue(inverted), 150);
    model->setInvert(false, true);
    EXPECT_TRUE(IsRed(PixelAt(preview, x, y)));

    model->setColorMode(cm256grayBW, true);
    const COLORREF grey = PixelAt(preview, x, y);
    // Equal channels show that the colour is gone, and the limit of 200 rules out a blank white
    // picture.
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));
    EXPECT_LT(GetRValue(grey), 200);

    // A quarter turn lays the picture across: the panel's picture becomes wider than tall.
    model->setColorMode(cmTrueColor, true);
    const SIZE upright = preview.imageSize();
    model->setRotation(1, true);
    const SIZE turned = preview.imageSize();
    // Comparing the two answers works whichever way the picture lay before: if it was taller than
    // wide it must now be wider than tall, and the other way round.
    EXPECT_EQ(upright.cx < upright.cy, turned.cx > turned.cy);
    // The rectangle is asked for again, because the turn has moved the picture's middle.
    EXPECT_TRUE(IsRed(PixelAt(preview, (preview.imageRect().left + preview.imageRect().right) / 2,
                              (preview.imageRect().top + preview.imageRect().bottom) / 2)));
}

TEST_F(MainFrameInProcess, ARightClickInThePanelDoesNothing)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    const ScanSettings before = CParametersMngr::instance()->params();
    CPreviewEx& preview = frame->preview();
    EXPECT_EQ(preview.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 60)), 0);
    EXPECT_EQ(preview.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(60, 60)), 0);
    // Compares the whole settings record, so a right click that touched the selection or some
    // other value would show.
    EXPECT_TRUE(CParametersMngr::instance()->params() == before);
    EXPECT_TRUE(::IsWindow(preview));
}
} // namespace

namespace
{
// The language data in a scratch copy (the text service writes keys it misses into its file).
class ScratchLanguageData
{
public:
    // Copies both files under names with the process id, overwriting any left over, and loads the
    // copies. An ASSERT cannot be used in a constructor, so the outcome is kept in loaded for the
    // test to check.
    ScratchLanguageData()
    {
        char source[MAX_PATH] = {};
        ::GetEnvironmentVariableA("LUMBRA_SOURCE_DIR", source, MAX_PATH);
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        const std::string prefix = std::string(temp) + "lumbra-help-" + std::to_string(::GetCurrentProcessId());
        m_dat = prefix + ".DAT";
        m_ver = prefix + ".VER";
        ::CopyFileA((std::string(source) + "\\data\\LUMBRA.DAT").c_str(), m_dat.c_str(), FALSE);
        ::CopyFileA((std::string(source) + "\\data\\LUMBRA.VER").c_str(), m_ver.c_str(), FALSE);
        loaded = GetLocalizationMngr().Load(m_dat.c_str(), m_ver.c_str(), m_ver.c_str());
    }
    ~ScratchLanguageData()
    {
        ::DeleteFileA(m_dat.c_str());
        ::DeleteFileA(m_ver.c_str());
    }
    bool loaded = false;

private:
    std::string m_dat, m_ver;
};

// Builds the message that Windows sends for a help request about a window. The item handle, not
// the window the message goes to, says what help is wanted for.
LRESULT SendHelp(HWND window, HWND about)
{
    HELPINFO info{};
    info.cbSize = sizeof(info);
    info.iContextType = HELPINFO_WINDOW;
    info.hItemHandle = about;
    info.iCtrlId = ::GetDlgCtrlID(about);
    return ::SendMessageA(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

TEST_F(MainFrameInProcess, HelpOnThePreviewShowsThePanelsTopicAndElsewhereTheWindows)
{
    ScratchLanguageData language;
    ASSERT_TRUE(language.loaded);
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    HtmlHelpAProc saved = HtmlHelpAPointer();
    HtmlHelpAPointer() = &RecordHelp;

    g_helpCalls = 0;
    EXPECT_EQ(SendHelp(*frame, frame->preview()), 1);
    ASSERT_EQ(g_helpCalls, 1);
    EXPECT_NE(g_helpAddress.find("::Preview Panel_topic#"), std::string::npos) << g_helpAddress;

    g_helpCalls = 0;
    // Here the item is the main window itself, so the topic must be the window's and not the
    // panel's.
    SendHelp(*frame, *frame);
    ASSERT_EQ(g_helpCalls, 1);
    EXPECT_NE(g_helpAddress.find("::Ravur2 for Tessaro_topic#"), std::string::npos) << g_helpAddress;
    HtmlHelpAPointer() = saved;
}
} // namespace

namespace
{
TEST_F(MainFrameInProcess, TheWindowHandsTheRecordOutAndTakesOneInWithNotification)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    // The calls go through the interface, as they would from code that knows nothing of
    // CMainFrame.
    IParameterSupport* support = frame;
    ScanSettings out;
    support->getParameters(&out);
    EXPECT_TRUE(out == CParametersMngr::instance()->params());

    const SIZE upright = frame->preview().imageSize();
    // From an upright 0 this makes a quarter turn, which swaps the picture's proportions and so
    // can be seen in its size.
    out.rotate = out.rotate == 1 ? 0 : 1;
    support->setParameters(&out);
    EXPECT_EQ(CParametersMngr::instance()->params().rotate, out.rotate);
    const SIZE turned = frame->preview().imageSize();
    EXPECT_NE(upright.cx < upright.cy, turned.cx < turned.cy) << "the preview heard the whole record";
    // Null in either direction must be put up with; the test passes if both calls return.
    support->getParameters(nullptr);
    support->setParameters(nullptr);
}
} // namespace

namespace
{
// Filled in by the timer callback, which has no argument through which a test could hand it a
// place for its results.
HWND g_aboutSeen = nullptr;
HWND g_aboutOwner = nullptr;

// Runs inside the About dialog's own message loop: notes the dialog and closes it.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR id, DWORD)
{
    // GetActiveWindow looks at the calling thread, where the timer fires and the modal dialog
    // runs. Anything but the main window is taken to be the dialog. The id is the one the system
    // chose for the timer, and killing it makes the timer fire once.
    HWND about = ::GetActiveWindow();
    if (about != nullptr && CMainFrame::instance() != nullptr && about != CMainFrame::instance()->m_hWnd)
    {
        g_aboutSeen = about;
        g_aboutOwner = ::GetWindow(about, GW_OWNER);
        ::EndDialog(about, IDCANCEL);
    }
    ::KillTimer(nullptr, id);
}

TEST_F(MainFrameInProcess, TheAboutButtonsMessageOpensTheAboutDialogOverTheWindow)
{
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    g_aboutSeen = nullptr;
    ::SetTimer(nullptr, 0, 50, &CloseAbout);
    // SendMessage does not return until the modal dialog has ended, so the timer that closes it
    // has to be set beforehand.
    frame->SendMessage(WM_FRAME_ABOUT);
    ASSERT_NE(g_aboutSeen, nullptr) << "a modal dialog ran";
    EXPECT_EQ(g_aboutOwner, frame->m_hWnd);
    EXPECT_FALSE(::IsWindow(g_aboutSeen));
    EXPECT_TRUE(frame->IsWindowEnabled()) << "the window is usable again afterwards";
}
} // namespace

namespace
{
TEST_F(MainFrameInProcess, FlipMirrorsThePictureAndAutoCropSelectsItsContent)
{
    // A dark left half on white: a flip puts it on the right.
    ASSERT_TRUE(WriteBmp24(m_page, 100, 100, [](int x, int y, uint8_t rgb[3]) {
        const bool dark = x < 50 && y >= 20 && y < 80;
        rgb[0] = rgb[1] = rgb[2] = dark ? 20 : 255;
    }));
    ASSERT_TRUE(m_scanner.LoadPrescanImage(m_page.c_str()));
    m_scanner.current.docSource = dsFlatbed;
    m_scanner.current.colorMode = cmTrueColor;
    m_scanner.current.rotate = 0;
    m_scanner.current.verticalFlip = 0;
    m_scanner.current.horizontalFlip = 0;
    CMainFrame* frame = Open();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->StartPrescanRoutine());
    while (TakeGetData(*frame))
        frame->PrescanRoutine();
    CPreviewEx& preview = frame->preview();
    const RECT image = preview.imageRect();
    const int y = (image.top + image.bottom) / 2;
    // A quarter in from each side: the left sample falls at 25 % in the dark half, the right one
    // at 75 % in the white half.
    const int left = image.left + (image.right - image.left) / 4, right = image.right - (image.right - image.left) / 4;
    ASSERT_LT(GetRValue(PixelAt(preview, left, y)), 80);
    ASSERT_GT(GetRValue(PixelAt(preview, right, y)), 200);

    Command(frame, CMainFrame::kFlip);
    // The button mirrors left and right, yet the field that records it is verticalFlip.
    EXPECT_EQ(CParametersMngr::instance()->params().verticalFlip, 1);
    EXPECT_GT(GetRValue(PixelAt(preview, left, y)), 200);
    EXPECT_LT(GetRValue(PixelAt(preview, right, y)), 80);
    // The flip is undone before the crop. Otherwise the content would lie between 50 % and 100 %
    // of the width and the limits below would not fit.
    Command(frame, CMainFrame::kFlip);
    EXPECT_EQ(CParametersMngr::instance()->params().verticalFlip, 0);

    Command(frame, CMainFrame::kAutoCrop);
    RECT selection;
    CParametersMngr::instance()->getSelection(&selection, false);
    const SIZE area = CParametersMngr::instance()->area().getMaxSize(false);
    // The dark part covers columns 0 to 49 and rows 20 to 79 of 100, hence 0 to 0.5 across and 0.2
    // to 0.8 down.
    EXPECT_NEAR(double(selection.left) / area.cx, 0.0, 0.03);
    EXPECT_NEAR(double(selection.right) / area.cx, 0.5, 0.03);
    EXPECT_NEAR(double(selection.top) / area.cy, 0.2, 0.03);
    EXPECT_NEAR(double(selection.bottom) / area.cy, 0.8, 0.03);
}

// The panel's picture as the screen shows it, every third pixel of every third row.
std::vector<COLORREF> ShownPicture(CPreviewEx& preview)
{
    ::UpdateWindow(preview);
    const RECT image = preview.imageRect();
    HDC dc = ::GetDC(preview);
    std::vector<COLORREF> pixels;
    // The number and order of samples follow the picture's rectangle, so a turned picture compares
    // as different too. The step of 3 cuts the slow GetPixel calls to about a ninth.
    for (int y = image.top; y < image.bottom; y += 3)
        for (int x = image.left; x < image.right; x += 3)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(preview, dc);
    return pixels;
}

// The bits of the panel's display picture, as the module drew them last.
std::vector<uint8_t> DisplayBits(CPreviewEx& preview)
{
    // GetObject fills a whole DIBSECTION only for a bitmap made as one, so another size means
    // there are no bits to read. An empty result stands for no readable picture, and the caller
    // checks for it.
    DIBSECTION section{};
    if (preview.displayBitmap() == nullptr ||
        ::GetObjectA(preview.displayBitmap(), sizeof(section), &section) != int(sizeof(section)) ||
        section.dsBm.bmBits == nullptr)
        return {};
    const auto* bits = static_cast<const uint8_t*>(section.dsBm.bmBits);
    // The stride times the height, padding included. It is a copy, so drawing into the bitmap
    // later does not alter what is compared.
    return std::vector<uint8_t>(bits, bits + size_t(section.dsBm.bmWidthBytes) * section.dsBm.bmHeight);
}

TEST_F(MainFrameInProcess, AChangeMadeWhileTheWindowIsHiddenIsShownWhenItComesBack)
{
    // Ramps across and down, so that a turn and a flip show as well as a change of colour.
    ASSERT_TRUE(WriteBmp24(m_page, 48, 64, [](int x, int y, uint8_t rgb[3]) {
        // The ramps stay within a byte: 47 x 5 is 235 across and 63 x 4 is 252 down.
        rgb[0] = uint8_t(x * 5);
        rgb[1] = uint8_t(y * 4);
        rgb[2] = 90;
    }));
    ASSERT_TRUE(m_scanner.LoadPrescanImage(m_page.c_str()));
    m_scanner.current.docSource = dsFlatbed;
    m_scanner.current.colorMode = cmTrueColor;
    // Both windows of each round start from this record, so no change carries over into the next
    // one.
    const ScanSettings initial = m_scanner.current;
    struct Change
    {
        const char* name;
        std::function<void(CParametersMngr&)> apply;
    };
    const Change changes[] = {
        {"invert", [](CParametersMngr& model) { model.setInvert(true, true); }},
        {"grey", [](CParametersMngr& model) { model.setColorMode(cm256grayBW, true); }},
        {"quarter turn", [](CParametersMngr& model) { model.setRotation(1, true); }},
        {"flip", [](CParametersMngr& model) { model.toggleFlip(true); }},
    };
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        // The change made while the window is shown.
        m_scanner.current = initial;
        CMainFrame* frame = Open();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(inprocess::RunPrescan(frame));
        const std::vector<COLORREF> unchanged = ShownPicture(frame->preview());
        change.apply(*CParametersMngr::instance());
        const std::vector<COLORREF> expected = ShownPicture(frame->preview());
        // Without a visible difference the hidden case could not show whether the change was ever
        // drawn.
        ASSERT_NE(expected, unchanged) << "the change alters the picture";
        inprocess::CloseFrame();

        // The same change made while it is hidden waits for the window to come back, and
        // then shows the same picture.
        m_scanner.current = initial;
        frame = Open();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(inprocess::RunPrescan(frame));
        // The second window must start from the same picture as the first, or the final comparison
        // would mean nothing.
        EXPECT_EQ(ShownPicture(frame->preview()), unchanged);
        frame->ShowWindow(SW_HIDE);
        // A hidden window shows nothing that could be read from the screen, so the bitmap behind
        // it is compared instead.
        const std::vector<uint8_t> drawn = DisplayBits(frame->preview());
        ASSERT_FALSE(drawn.empty());
        change.apply(*CParametersMngr::instance());
        // Gives a rebuild that was posted rather than done at once the chance to run, so that it
        // would be noticed.
        uitest::PumpFor(20);
        EXPECT_EQ(DisplayBits(frame->preview()), drawn) << "nothing is rebuilt while nobody sees it";
        frame->ShowWindow(SW_SHOW);
        // ShownPicture forces the paint, so the delayed change has to be complete by the time the
        // first pixel is read.
        EXPECT_EQ(ShownPicture(frame->preview()), expected);
        inprocess::CloseFrame();
    }
}
} // namespace
