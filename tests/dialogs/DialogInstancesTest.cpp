// The module's dialog classes as the framework assembles them: which section of the
// language data each one reads, the text id of its own tooltip tool, whether it has the
// skinned frame and which background it paints.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "AboutDialog.h"
#include "AdjustmentPage.h"
#include "AuthenticationDialog.h"
#include "BasicPage.h"
#include "BitmapPainter.h"
#include "ColorManagementPage.h"
#include "FiltersPage.h"
#include "HistogramPage.h"
#include "MessageDialog.h"
#include "ModuleInstance.h"
#include "PreferencesPage.h"
#include "ProgressDialog.h"
#include "QuestionDialog.h"
#include "RetryConfigureMessageDlg.h"
#include "WaitingDlg.h"

#include "../common/HolderWindow.h"
#include "../common/ScratchLanguage.h"

namespace {

void NoAction(HWND) {}

// A created dialog behind the interfaces the tests read.
struct Instance
{
    std::shared_ptr<void> object;
    HWND window = nullptr;
    IDialogDescSupport* desc = nullptr;
    HWND tooltip = nullptr;
    bool framed = false;
    UINT captionButtons[3] = {}; // close, help, About: the bitmap of each, 0 when absent
};

struct DialogCase
{
    int id;
    const char* section;  // the form name followed by " Dialog"
    const char* key;      // the template text of `control`, a key of that section
    int control;
    bool child;           // a page: a child of the accordion, no frame of its own
    UINT background;      // skin bitmap under the client area, 0 for none
    int border;
    std::function<Instance(HWND parent)> create;
};

// The framed dialogs name their frame mix-in Frame.
template <class T, class = void>
struct HasFrame : std::false_type
{
};
template <class T>
struct HasFrame<T, std::void_t<typename T::Frame>> : std::true_type
{
};

template <class T, class... Args>
std::function<Instance(HWND)> Maker(Args... args)
{
    return [=](HWND parent) {
        auto dialog = std::make_shared<T>(args...);
        Instance instance;
        instance.window = dialog->Create(parent);
        instance.desc = static_cast<IDialogDescSupport*>(dialog.get());
        instance.tooltip = dialog->GetToolTipWindow();
        if constexpr (HasFrame<T>::value) {
            const typename T::Frame& frame = *dialog;
            instance.framed = true;
            instance.captionButtons[0] = frame.GetCloseButton().bitmap;
            instance.captionButtons[1] = frame.GetHelpButton().bitmap;
            instance.captionButtons[2] = frame.GetAboutButton().bitmap;
        }
        instance.object = dialog;
        return instance;
    };
}

const std::vector<DialogCase>& Cases()
{
    static const std::vector<DialogCase> cases = {
        { 341, "Error Dialog", "Retry", 4, false, 258, 0, Maker<CRetryMessageDlg<341>>(16, 0u) },
        { 342, "Error Dialog", "Change Port...", 1121, false, 258, 0,
          Maker<CRetryConfigureMessageDlg<342>>(17, 0u, &NoAction) },
        { 357, "Error Dialog", "Change User...", 1121, false, 258, 0,
          Maker<CRetryConfigureMessageDlg<357>>(9, 0u, &NoAction) },
        { 309, "Error Dialog", "OK", 1, false, 258, 0, Maker<CMessageDialog<309>>(22, 0u) },
        { 329, "Question Dialog", "Yes", 6, false, 258, 0, Maker<CQuestionDialog<329>>(207, 0u) },
        { 344, "Waiting Dialog", "Preparing, please wait...", 1126, false, 258, 0,
          Maker<CWaitingDlg>(static_cast<HWND>(nullptr), "") },
        { 219, "Progress Dialog", "Cancel", 1021, false, 258, 0, Maker<CProgressDialog>() },
        { 305, "About TWAIN Dialog", "Web site", 1094, false, 0, 0, Maker<CAboutDialog>() },
        { 356, "Authentication Dialog", "User ID :", 1158, false, 258, 0, Maker<CAuthenticationDialog>() },
        { 129, "Scan Settings Page Dialog", "Long-Edge Binding", 1117, true, 271, 3, Maker<CBasicPage>() },
        { 220, "Adjustment Page Dialog", "Invert", 1069, true, 271, 3, Maker<CAdjustmentPage>() },
        { 336, "Color Management Page Dialog", "Rendering Intent", 1141, true, 271, 3, Maker<CColorManagementPage>() },
        { 216, "Filters Page Dialog", "Descreen", 1138, true, 271, 3, Maker<CFiltersPage>() },
        { 337, "Histogram Page Dialog", "Level :", 1148, true, 271, 3, Maker<CHistogramPage>() },
        { 308, "Preferences Page Dialog", "Prescan on program start", 1131, true, 271, 3, Maker<CPreferencesPage>() },
    };
    return cases;
}

class DialogInstances : public ::testing::TestWithParam<DialogCase>
{
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES };
        InitCommonControlsEx(&icc);
        // Every section holds every test key, each with a text that names its section: a
        // dialog that reads the wrong section shows another section's name.
        const std::string folder = scratch_language::Folder("dialog-instances");
        const std::string dat = folder + "\\LUMBRA.DAT";
        std::ofstream out(dat, std::ios::binary | std::ios::trunc);
        out << "[Common]\r\nMirrorLayout=0\r\n";
        for (const DialogCase& section : Cases()) {
            out << "[" << section.section << "]\r\n";
            for (const DialogCase& c : Cases())
                out << c.key << "=" << section.section << ": " << c.key << "\r\n";
        }
        out.close();
        ASSERT_TRUE(scratch_language::Load(dat, folder));
    }
    static void TearDownTestSuite() { GetLocalizationMngr().Clear(); }

    void SetUp() override
    {
        if (GetParam().child) {
            m_holder = CreateHolderWindow();
            ASSERT_NE(m_holder, nullptr);
        }
        m_dialog = GetParam().create(m_holder);
        ASSERT_NE(m_dialog.window, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        if (m_dialog.window)
            DestroyWindow(m_dialog.window);
        m_dialog = Instance();
        if (m_holder)
            DestroyWindow(m_holder);
    }

    HWND m_holder = nullptr;
    Instance m_dialog;
};

TEST_P(DialogInstances, TextsComeFromTheSectionOfItsFormName)
{
    const DialogCase& c = GetParam();
    char text[256] = {};
    GetDlgItemTextA(m_dialog.window, c.control, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(c.section) + ": " + c.key);
    EXPECT_STREQ(m_dialog.desc->GetDescriptorName(), c.section);
}

// The dialog's own tool, the dialog window itself, carries the template number as its text id.
TEST_P(DialogInstances, OwnTooltipToolAsksForTheTemplateNumber)
{
    HWND tooltip = m_dialog.tooltip;
    ASSERT_TRUE(IsWindow(tooltip));
    bool found = false;
    const int count = static_cast<int>(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The tooltip hands back a text id only into a caller's text buffer.
        char buffer[256] = {};
        TOOLINFOA info = {};
        info.cbSize = sizeof info;
        info.lpszText = buffer;
        if (!SendMessageA(tooltip, TTM_ENUMTOOLSA, i, reinterpret_cast<LPARAM>(&info)))
            continue;
        if ((info.uFlags & TTF_IDISHWND) && reinterpret_cast<HWND>(info.uId) == m_dialog.window) {
            found = true;
            EXPECT_TRUE(IS_INTRESOURCE(info.lpszText));
            EXPECT_EQ(reinterpret_cast<UINT_PTR>(info.lpszText), static_cast<UINT_PTR>(GetParam().id));
        }
    }
    EXPECT_TRUE(found);
}

// The message boxes, the waiting and the progress window have no caption button; the About
// and the authentication dialog only the close button; the pages have no frame.
TEST_P(DialogInstances, CaptionButtonsAreTheDialogsOwn)
{
    const DialogCase& c = GetParam();
    EXPECT_EQ(m_dialog.framed, !c.child);
    const bool closeOnly = c.id == 305 || c.id == 356;
    EXPECT_EQ(m_dialog.captionButtons[0], closeOnly ? 269u : 0u);
    EXPECT_EQ(m_dialog.captionButtons[1], 0u);
    EXPECT_EQ(m_dialog.captionButtons[2], 0u);
}

// The skinned frame takes 5 pixels at the sides, 25 for the caption and 7 at the bottom;
// the pages keep the window of a plain child dialog.
TEST_P(DialogInstances, FrameInsetsTheClientArea)
{
    RECT window, client;
    GetWindowRect(m_dialog.window, &window);
    GetClientRect(m_dialog.window, &client);
    MapWindowPoints(m_dialog.window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT inset = { client.left - window.left, client.top - window.top, window.right - client.right,
                         window.bottom - client.bottom };
    if (GetParam().child) {
        EXPECT_EQ(inset.left, 0);
        EXPECT_EQ(inset.top, 0);
        EXPECT_EQ(inset.right, 0);
        EXPECT_EQ(inset.bottom, 0);
    } else {
        EXPECT_EQ(inset.left, 5);
        EXPECT_EQ(inset.top, 25);
        EXPECT_EQ(inset.right, 5);
        EXPECT_EQ(inset.bottom, 7);
    }
}

// What WM_ERASEBKGND paints over the client area, as 32-bit pixels.
std::vector<uint32_t> Paint(const RECT& client, const std::function<void(HDC)>& paint)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A colour no skin has, so unpainted pixels show.
    HBRUSH fill = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &client, fill);
    DeleteObject(fill);
    paint(dc);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(p, p + static_cast<size_t>(client.right) * client.bottom);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

std::vector<uint32_t> SkinPainted(const RECT& client, UINT bitmapId, int border)
{
    return Paint(client, [&](HDC dc) {
        HBITMAP bitmap = LoadBitmapA(wtl::GetResourceInstance(), MAKEINTRESOURCEA(bitmapId));
        ASSERT_NE(bitmap, nullptr);
        CBitmapPainter(dc, bitmap).DrawTiled(client, border, nullptr, 0, 1);
        DeleteObject(bitmap);
    });
}

TEST_P(DialogInstances, BackgroundIsTheSkinBitmapWithItsBorder)
{
    const DialogCase& c = GetParam();
    RECT client;
    GetClientRect(m_dialog.window, &client);
    ASSERT_GT(client.right, 0);
    const std::vector<uint32_t> erased = Paint(client, [&](HDC dc) {
        SendMessageA(m_dialog.window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    });
    if (c.background == 0) {
        // No bitmap background: the dialog's own erase is not the message boxes' bitmap.
        EXPECT_NE(erased, SkinPainted(client, 258, 0));
        return;
    }
    EXPECT_EQ(erased, SkinPainted(client, c.background, c.border));
    // The comparison tells the backgrounds apart: the other one paints another picture, and
    // on the pages, whose bitmap has edges, so does another border.
    EXPECT_NE(erased, SkinPainted(client, c.background == 258 ? 271 : 258, c.border));
    if (c.background == 271)
        EXPECT_NE(erased, SkinPainted(client, 271, 0));
}

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << "dialog " << c.id;
}

// Statics over the bitmap take the hollow brush and draw their text transparent, so the
// bitmap shows through; the About dialog, without a bitmap, leaves them their own colours.
TEST_P(DialogInstances, StaticsLetTheBackgroundShowThrough)
{
    const DialogCase& c = GetParam();
    HWND label = GetDlgItem(m_dialog.window, c.control);
    ASSERT_NE(label, nullptr);
    char cls[16] = {};
    GetClassNameA(label, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0)
        GTEST_SKIP() << "control " << c.control << " is no static";
    HDC dc = GetDC(label);
    SetBkMode(dc, OPAQUE);
    const HBRUSH brush = reinterpret_cast<HBRUSH>(
        SendMessageA(m_dialog.window, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    const int mode = GetBkMode(dc);
    ReleaseDC(label, dc);
    LOGBRUSH info = {};
    ASSERT_TRUE(brush == nullptr || GetObjectA(brush, sizeof info, &info));
    const bool hollow = brush != nullptr && info.lbStyle == BS_NULL;
    EXPECT_EQ(hollow, c.background != 0);
    EXPECT_EQ(mode == TRANSPARENT, c.background != 0);
}

std::string CaseName(const ::testing::TestParamInfo<DialogCase>& info)
{
    return "Dialog" + std::to_string(info.param.id);
}

INSTANTIATE_TEST_SUITE_P(Module, DialogInstances, ::testing::ValuesIn(Cases()), CaseName);

} // namespace

namespace {

// Every message box runs through IMessageDialog; over a window that no longer exists the box
// is not created and the system's answer for an invalid parent (0) comes back.
TEST(MessageBoxes, ModalRunOverADeadParentReturnsZero)
{
    HWND dead = CreateHolderWindow();
    ASSERT_NE(dead, nullptr);
    DestroyWindow(dead);
    CRetryMessageDlg<341> retry(16, 0);
    CRetryConfigureMessageDlg<342> port(17, 0, &NoAction);
    CRetryConfigureMessageDlg<357> user(9, 0, &NoAction);
    CMessageDialog<309> message(22, 0);
    CQuestionDialog<329> question(207, 0);
    for (IMessageDialog* box : std::initializer_list<IMessageDialog*>{ &retry, &port, &user, &message, &question })
        EXPECT_EQ(box->DoModal(dead), 0);
}

class WaitingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_owner = CreateHolderWindow(WS_POPUP | WS_VISIBLE);
        m_wait = new CWaitingDlg(m_owner, "Scanner warming up");
    }
    void TearDown() override
    {
        if (m_wait)
            m_wait->Destroy();
        DestroyWindow(m_owner);
    }
    HWND m_owner = nullptr;
    IWaitingMessageDlg* m_wait = nullptr;
    HWND Window() const { return static_cast<CWaitingDlg*>(m_wait)->m_hWnd; }
};

TEST_F(WaitingWindow, HidingBeforeShowingChangesNothing)
{
    EXPECT_EQ(m_wait->Show(false), FALSE);
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(WaitingWindow, ShownTwiceIsOneWindowWithTheHostsCaption)
{
    EXPECT_EQ(m_wait->Show(true), FALSE); // not visible before
    const HWND first = Window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsWindowVisible(first));
    char caption[64] = {};
    GetWindowTextA(first, caption, sizeof caption);
    EXPECT_STREQ(caption, "Scanner warming up");
    EXPECT_NE(m_wait->Show(true), FALSE);
    EXPECT_EQ(Window(), first);
}

TEST_F(WaitingWindow, HiddenWindowIsGoneAndComesBackNew)
{
    m_wait->Show(true);
    const HWND first = Window();
    EXPECT_NE(m_wait->Show(false), FALSE);
    EXPECT_FALSE(IsWindow(first));
    m_wait->Show(true);
    EXPECT_TRUE(IsWindow(Window()));
    char caption[64] = {};
    GetWindowTextA(Window(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Scanner warming up");
}

TEST_F(WaitingWindow, DestroyEndsWindowAndObject)
{
    m_wait->Show(true);
    const HWND window = Window();
    m_wait->Destroy();
    m_wait = nullptr;
    EXPECT_FALSE(IsWindow(window));
}

// A null caption from the host is an empty one.
TEST(WaitingWindowCaption, NullCaptionIsEmpty)
{
    IWaitingMessageDlg* wait = new CWaitingDlg(nullptr, nullptr);
    wait->Show(true);
    char caption[16] = "x";
    GetWindowTextA(static_cast<CWaitingDlg*>(wait)->m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "");
    wait->Destroy();
}

} // namespace
