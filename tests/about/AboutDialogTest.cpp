// The About dialog as the user sees it: which link buttons it offers and where, what it
// opens, its version lines and name font, its banner, and how it ends.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AboutDialog.h"
#include "ModuleInstance.h"
#include "version.h"

#include "../common/HolderWindow.h"
#include "../common/ScratchLanguage.h"
#include "../common/UiInput.h"
#include "../controls/PixelCapture.h"

namespace
{

// Holds one recorded shell call. The strings are copied, because the pointers in SHELLEXECUTEINFOA
// need to be valid only during the call and the tests read them later. RecordShell fills the
// struct by position, so a field moved here must move there too.
struct ShellRequest
{
    DWORD size;
    ULONG mask;
    HWND owner;
    std::string verb;
    std::string file;
    int show;
};
// Shared by the callback, which has no parameter for a context of its own, and the tests. SetUp
// empties it, so index 0 is the first request of the running test.
std::vector<ShellRequest> g_requests;

// Takes the place of ShellExecuteExA while a test of the fixture runs. It starts nothing and
// returns TRUE, so the dialog goes on as after a successful call.
BOOL WINAPI RecordShell(SHELLEXECUTEINFOA* info)
{
    // A null verb or file is stored as an empty string, since a std::string must not be built from
    // a null pointer.
    g_requests.push_back({info->cbSize, info->fMask, info->hwnd, info->lpVerb ? info->lpVerb : "",
                          info->lpFile ? info->lpFile : "", info->nShow});
    return TRUE;
}

// Loads a language file of the test's own: the About texts and the two link texts.
void LoadLanguage(const std::string& webSite, const std::string& update,
                  const std::string& versionLine = "Version %s", const std::string& copyright = "%s")
{
    // The file is rewritten at each call, so a test must load its texts before it creates the
    // dialog that is to show them. Binary mode keeps each \r\n as it stands; text mode would write
    // \r\r\n.
    const std::string folder = scratch_language::Folder("about-dialog");
    const std::string dat = folder + "\\LUMBRA.DAT";
    std::ofstream out(dat, std::ios::binary | std::ios::trunc);
    out << "[Common]\r\nMirrorLayout=0\r\n"
        << "[About TWAIN Dialog]\r\nCaption=About\r\nDriver Name Static=Ravur2\r\n"
        << "Driver Version Static=" << versionLine << "\r\nDriver Copyright Static=" << copyright << "\r\n"
        << "[StringIdentifier]\r\nWebSite_url=" << webSite << "\r\nDriverUpdate_url=" << update << "\r\n";
    // Closing writes out the buffered text before the loader opens the same file.
    out.close();
    // A failed ASSERT here leaves only this helper. The calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(scratch_language::Load(dat, folder));
}

std::string TextOf(HWND window)
{
    // Longer texts are cut at 511 characters, well above the 255 that the format test expects, so
    // a cut it sees is the dialog's own.
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Gives the place in client coordinates of the dialog, the same system as TemplateRect, so the two
// can be compared directly.
RECT RectIn(HWND dialog, int id)
{
    RECT rect = {};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The template's place of a control, in pixels of the dialog.
RECT TemplateRect(HWND dialog, int x, int y, int w, int h)
{
    // Still in dialog units here: 21, 90, 92, 13 becomes left 21, top 90, right 113, bottom 103.
    // MapDialogRect then scales by the dialog's font, so it needs the handle of the dialog itself,
    // not of a control.
    RECT rect = {x, y, x + w, y + h};
    MapDialogRect(dialog, &rect);
    return rect;
}

// Puts the recorder in place of the shell for each test and gives the dialog a visible owner.
// Dialogs that a test creates besides m_about must be destroyed by that test, since TearDown knows
// only m_about.
class AboutDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The common control classes have to be registered before a dialog template that uses them
        // is created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
    }
    // Runs once after the last test of the suite, not between tests, so texts loaded by one test
    // are still there in the next.
    static void TearDownTestSuite() { GetLocalizationMngr().Clear(); }
    void SetUp() override
    {
        g_requests.clear();
        // The pointer is saved before it is replaced and put back in TearDown; otherwise later
        // suites in the same process would still call the recorder.
        m_saved = ShellExecuteExAPointer();
        ShellExecuteExAPointer() = RecordShell;
        m_owner = CreateHolderWindow(WS_POPUP | WS_VISIBLE, 0, 800, 600);
    }
    void TearDown() override
    {
        // Some tests never open the dialog, hence the check. An open one has to go before its
        // owner, and before the m_about object, which is destroyed after TearDown.
        if (m_about.m_hWnd)
            DestroyWindow(m_about.m_hWnd);
        ShellExecuteExAPointer() = m_saved;
        DestroyWindow(m_owner);
    }
    // Creates the modeless dialog and lets waiting messages run before the test looks at it.
    // Returns null when creation fails, which callers check first.
    HWND Open()
    {
        HWND window = m_about.Create(m_owner);
        uitest::PumpFor(20);
        return window;
    }

    ShellExecuteExAProc m_saved = nullptr;
    HWND m_owner = nullptr;
    CAboutDialog m_about;
};

// One pair of language texts and the buttons that should result from it.
struct LinkCase
{
    const char* name;
    const char* webSite;
    const char* update;
    bool webShown;
    bool updateShown;
    bool updateOnTop; // the update button stands where the web-site button stands
};

TEST_F(AboutDialog, LinkButtonsFollowTheLinkTexts)
{
    // Texts of nothing but spaces or tabs count as no link, just like an empty text. The update
    // button moves up only when it alone is shown, so no gap is left above it.
    const LinkCase cases[] = {
        {"both", "www.example.com", "www.example.com/drivers", true, true, false},
        {"only the update page", "   ", "www.example.com/drivers", false, true, true},
        {"only the web site", "www.example.com", "", true, false, false},
        {"none", "", " \t", false, false, false},
    };
    for (const LinkCase& c : cases)
    {
        LoadLanguage(c.webSite, c.update);
        // A new dialog per row, created after the row's texts are loaded and destroyed at its end;
        // m_about stays unused here.
        CAboutDialog about;
        HWND window = about.Create(m_owner);
        ASSERT_NE(window, nullptr) << c.name;
        const HWND web = GetDlgItem(window, CAboutDialog::kWebSite);
        const HWND update = GetDlgItem(window, CAboutDialog::kUpdateDriver);
        // IsWindowVisible also asks for visible parents, so an expected true also proves that
        // Create has shown the dialog.
        EXPECT_EQ(IsWindowVisible(web) != FALSE, c.webShown) << c.name;
        EXPECT_EQ(IsWindowVisible(update) != FALSE, c.updateShown) << c.name;
        const RECT webPlace = TemplateRect(window, 21, 90, 92, 13);
        const RECT updatePlace = TemplateRect(window, 21, 111, 92, 13);
        // The place is checked even for a hidden button: in the row "none" the update button must
        // still stand at its own lower place.
        const RECT expected = c.updateOnTop ? webPlace : updatePlace;
        const RECT actual = RectIn(window, CAboutDialog::kUpdateDriver);
        EXPECT_EQ(actual.top, expected.top) << c.name;
        EXPECT_EQ(actual.left, expected.left) << c.name;
        EXPECT_EQ(RectIn(window, CAboutDialog::kWebSite).top, webPlace.top) << c.name;
        DestroyWindow(window);
    }
}

TEST_F(AboutDialog, LinkButtonsOpenTheirAddressesThroughTheShell)
{
    LoadLanguage(" www.example.com ", "https://www.example.com/drivers");
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    // BM_CLICK is sent, not posted, so the dialog has handled the button's WM_COMMAND when the
    // call returns and no message loop is needed. The order of the clicks fixes the indexes below.
    SendDlgItemMessageA(window, CAboutDialog::kWebSite, BM_CLICK, 0, 0);
    SendDlgItemMessageA(window, CAboutDialog::kUpdateDriver, BM_CLICK, 0, 0);
    // The count is asserted, not just expected, because the next lines index the vector.
    ASSERT_EQ(g_requests.size(), 2u);
    EXPECT_EQ(g_requests[0].file, "http://www.example.com");
    EXPECT_EQ(g_requests[1].file, "https://www.example.com/drivers");
    for (const ShellRequest& request : g_requests)
    {
        EXPECT_EQ(request.size, sizeof(SHELLEXECUTEINFOA));
        EXPECT_EQ(request.mask, static_cast<ULONG>(SEE_MASK_NOASYNC));
        EXPECT_EQ(request.owner, window);
        EXPECT_EQ(request.verb, "open");
        EXPECT_EQ(request.show, SW_SHOWNORMAL);
    }
    // The dialog stays open.
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(AboutDialog, LinkThatIsNoWebAddressIsNotOpened)
{
    // Both texts are non-empty but name local programs. Clicking must have no effect at all, not
    // even a shell call that would fail.
    LoadLanguage("file:///C:/windows/system32/calc.exe", "C:\\windows\\notepad.exe");
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    SendDlgItemMessageA(window, CAboutDialog::kWebSite, BM_CLICK, 0, 0);
    SendDlgItemMessageA(window, CAboutDialog::kUpdateDriver, BM_CLICK, 0, 0);
    EXPECT_TRUE(g_requests.empty());
}

TEST(WebAddress, OnlyWebAddressesAreOpened)
{
    struct Case
    {
        const char* text;
        bool opened;
        const char* address;
    };
    const Case cases[] = {
        {"www.example.com", true, "http://www.example.com"},
        {"  www.example.com:8080/x  ", true, "http://www.example.com:8080/x"},
        {"http://www.example.com", true, "http://www.example.com"},
        {"HTTPS://www.example.com/a?b=c", true, "HTTPS://www.example.com/a?b=c"},
        {"file:///etc/passwd", false, ""},
        {"C:\\windows\\system32\\cmd.exe", false, ""},
        {"mailto:someone@example.com", false, ""},
        {"javascript:alert(1)", false, ""},
        {"ms-settings:privacy", false, ""},
        {"", false, ""},
        {" \t ", false, ""},
        {nullptr, false, ""},
    };
    for (const Case& c : cases)
    {
        // Starts with old content, so a refused text passes only if the function also empties its
        // output.
        CString address("stale");
        EXPECT_EQ(MakeWebAddress(c.text, address), c.opened) << (c.text ? c.text : "(null)");
        EXPECT_STREQ(address.GetString(), c.address) << (c.text ? c.text : "(null)");
    }
}

TEST_F(AboutDialog, VersionLinesComeFromTheModulesVersionBlock)
{
    LoadLanguage("", "", "Version %s", "%s");
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    char copyright[256] = {};
    ReadVersionValue(wtl::GetModuleInstance(), "LegalCopyright", copyright, sizeof copyright);
    // Without this check a missing value would go unnoticed, as an empty expected text would equal
    // an empty line in the dialog.
    EXPECT_NE(copyright[0], '\0');
    // The expected version comes from the header constant, not from the version block, so this
    // also shows that the two agree.
    EXPECT_EQ(TextOf(GetDlgItem(window, CAboutDialog::kVersion)), std::string("Version ") + LUMBRA_VERSION_TEXT);
    EXPECT_EQ(TextOf(GetDlgItem(window, CAboutDialog::kCopyright)), copyright);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, CAboutDialog::kVersion)));
}

TEST_F(AboutDialog, VersionLineFormatsAreChecked)
{
    // A format that asks for more than the one text is shown as it stands; one that asks
    // for none shows itself; a long one is cut at 255 characters.
    const std::string longFormat = std::string(300, 'v') + " %s";
    // Only one text is supplied, so %d and %n would read or write through arguments that do not
    // exist. The line must therefore appear unformatted.
    LoadLanguage("", "", "Build %s %d%n", longFormat);
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(window, CAboutDialog::kVersion)), "Build %s %d%n");
    EXPECT_EQ(TextOf(GetDlgItem(window, CAboutDialog::kCopyright)).size(), 255u);
    DestroyWindow(m_about.m_hWnd);

    CAboutDialog plain;
    LoadLanguage("", "", "Version", "%s");
    const HWND second = plain.Create(m_owner);
    EXPECT_EQ(TextOf(GetDlgItem(second, CAboutDialog::kVersion)), "Version");
    DestroyWindow(second);
}

TEST_F(AboutDialog, MissingVersionValueIsEmpty)
{
    // The old content shows that a failed lookup leaves an empty string, not an untouched buffer.
    char value[16] = "stale";
    ReadVersionValue(wtl::GetModuleInstance(), "NoSuchKey", value, sizeof value);
    EXPECT_STREQ(value, "");
    // A made-up module handle must give the same empty result as a missing key. The inner cast
    // widens the number to pointer size before it becomes a handle.
    ReadVersionValue(reinterpret_cast<HMODULE>(static_cast<INT_PTR>(0x12340000)), "FileVersion", value,
                     sizeof value);
    EXPECT_STREQ(value, "");
}

TEST(NameFont, HeightIsTheLargestMultipleWithin24)
{
    // The sign is kept and the size multiplied as often as it fits in 24: 11 fits twice and gives
    // 22, 13 only once, 1 fits 24 times. 25 does not fit at all and gives 0, as 0 itself does.
    // LONG_MIN + 1 is the lowest value whose negation still fits a LONG.
    const LONG cases[][2] = {{-11, -22}, {-13, -13}, {-12, -24}, {-24, -24}, {-25, 0}, {11, 22}, {0, 0},
                             {-1, -24}, {LONG_MIN + 1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NameFontHeight(c[0]), c[1]) << c[0];
}

TEST_F(AboutDialog, DriverNameTakesTheEnlargedFont)
{
    LoadLanguage("", "");
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    LOGFONTA gui = {};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    const HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageA(window, CAboutDialog::kName, WM_GETFONT, 0, 0));
    // Comparing handles shows that the control uses the dialog's own font object; the fields below
    // then show that it is the stock GUI font with only its height recalculated.
    ASSERT_EQ(font, m_about.GetNameFont());
    LOGFONTA name = {};
    GetObjectA(font, sizeof name, &name);
    EXPECT_EQ(name.lfHeight, NameFontHeight(gui.lfHeight));
    EXPECT_STREQ(name.lfFaceName, gui.lfFaceName);
}

TEST_F(AboutDialog, BannerStretchesOverTheTopTheRestIsWhite)
{
    LoadLanguage("", "");
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // RDW_UPDATENOW paints dialog and controls before the call returns, so the capture needs no
    // message loop in between.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ASSERT_NE(m_about.GetBanner(), nullptr);
    BITMAP banner = {};
    GetObjectA(m_about.GetBanner(), sizeof banner, &banner);
    const ctltest::Pixels pixels = ctltest::CaptureClient(window);
    ASSERT_GT(pixels.width, 0);
    // The last column and row of the banner are banner, not white; below it, white where
    // no control stands (the right margin beside the version line).
    const int right = pixels.width - 2;
    const RECT band = {right - 4, 1, right, banner.bmHeight - 1};
    // Less than the full area means that at least one pixel of the band is not white. The test
    // does not depend on the banner's colours.
    EXPECT_LT(pixels.Count(band, RGB(255, 255, 255)), (band.right - band.left) * (band.bottom - band.top));
    const RECT below = {right - 4, banner.bmHeight + 1, right, banner.bmHeight + 4};
    const RECT copyright = RectIn(window, CAboutDialog::kCopyright);
    ASSERT_LT(below.bottom, copyright.top);
    EXPECT_EQ(pixels.Count(below, RGB(255, 255, 255)), (below.right - below.left) * (below.bottom - below.top));
}

// The modal dialog ends with 1 by its close caption button's WM_CLOSE, by Close and by Enter;
// Esc leaves it open.
TEST_F(AboutDialog, CloseCloseButtonAndEnterEndWithOneEscDoesNot)
{
    LoadLanguage("", "");
    struct Ending
    {
        const char* name;
        std::function<void(HWND)> act;
    };
    // The actions post their messages, so the modal loop handles them after the timer callback has
    // returned. Enter is given as the WM_COMMAND with IDOK that the dialog manager makes of it.
    const Ending endings[] = {
        {"WM_CLOSE", [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); }},
        {"Close button", [](HWND w) { PostMessageA(GetDlgItem(w, IDOK), BM_CLICK, 0, 0); }},
        {"Enter", [](HWND w) { PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }},
    };
    // A timer callback has no parameter for user data and must be a lambda without captures, so it
    // reaches its state through statics. They are set anew for each ending.
    static CAboutDialog* s_about;
    static const Ending* s_ending;
    static HWND s_window;
    static bool s_escLeftOpen;
    static int s_ticks;
    for (const Ending& ending : endings)
    {
        CAboutDialog about;
        s_about = &about;
        s_ending = &ending;
        s_window = nullptr;
        s_escLeftOpen = false;
        s_ticks = 0;
        // Acts once the modal dialog's window exists; a dialog that does not end by the
        // action is ended after a while, so the test fails instead of hanging.
        const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
            HWND window = s_about->m_hWnd;
            ++s_ticks;
            if (window == nullptr || !IsWindow(window))
                return;
            if (s_window == nullptr)
            {
                s_window = window;
                // IDCANCEL is the command Esc produces. It is sent, so its effect is complete when
                // the next line looks, and it comes before the ending so that one run checks both.
                SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
                s_escLeftOpen = IsWindowVisible(window) != FALSE;
                s_ending->act(window);
            }
            else if (s_ticks > 100)
            {
                // After 100 ticks of 30 ms, about three seconds, the dialog is ended with 99,
                // which cannot be mistaken for the expected 1.
                EndDialog(window, 99);
            }
        });
        ASSERT_NE(timer, 0u);
        EXPECT_EQ(about.DoModal(m_owner), 1) << ending.name;
        // Stopped before the dialog object leaves its scope, as a later tick would use s_about
        // after its end.
        KillTimer(nullptr, timer);
        EXPECT_NE(s_window, nullptr) << ending.name;
        EXPECT_TRUE(s_escLeftOpen) << ending.name;
    }
}

} // namespace
