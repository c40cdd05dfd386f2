// Pictures of the skinned frame on a message-box template: active and inactive, each caption
// button hot and pressed under the real cursor, a caption cut to fit, and the mirrored layout
// with German texts. Saved as build/pictures/frame.png.
#include "../common/UiInput.h"
#include "DialogIds.h"
#include "Form.h"
#include "FrameDlg.h"
#include "GradientBkgnd.h"
#include "LocalizationMngr.h"
#include "PictureSheet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FramedBox : public CForm<IDD_MESSAGE>, public CFrameDlgT<FramedBox>, public CGradientBkgndT<FramedBox> {
public:
    FramedBox()
        : CForm<IDD_MESSAGE>(nullptr), CFrameDlgT<FramedBox>(257, 334, 269, 270, 353), CGradientBkgndT<FramedBox>(258, 0)
    {
    }
    const char* GetFormName() override { return "Frame Picture"; }

    BEGIN_MSG_MAP_EX(FramedBox)
        MESSAGE_HANDLER(WM_CLOSE, OnIgnored)
        MESSAGE_HANDLER(WM_FRAME_ABOUT, OnIgnored)
        CHAIN_MSG_MAP(CForm<IDD_MESSAGE>)
        CHAIN_MSG_MAP(CFrameDlgT<FramedBox>)
        CHAIN_MSG_MAP(CGradientBkgndT<FramedBox>)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    LRESULT OnIgnored(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
};

// The language data of the picture: a file of its own in the temporary folder.
void LoadTexts(const std::string& content)
{
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof temp, temp);
    const std::string dat = std::string(temp) + "lumbra_frame_picture.dat";
    HANDLE file = ::CreateFileA(dat.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    ::CloseHandle(file);
    GetLocalizationMngr().Clear();
    GetLocalizationMngr().Load(dat.c_str(), dat.c_str(), dat.c_str());
}

POINT ButtonCentre(HWND window, const CCaptionButton& button)
{
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    const bool mirrored = (::GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    const int x = (button.rect.left + button.rect.right) / 2;
    return {mirrored ? rect.right - 1 - x : rect.left + x, rect.top + (button.rect.top + button.rect.bottom) / 2};
}

void Settle()
{
    uitest::PumpFor(40);
}

void AddStates(pictures::PictureSheet& sheet, FramedBox& box, const std::string& suffix)
{
    sheet.Add(box, "active" + suffix);
    ::SendMessageA(box, WM_NCACTIVATE, FALSE, 0);
    sheet.Add(box, "inactive" + suffix);
    ::SendMessageA(box, WM_NCACTIVATE, TRUE, 0);
    struct Button {
        const CCaptionButton& button;
        const char* name;
    };
    for (const Button& b : {Button{box.GetCloseButton(), "close"}, Button{box.GetHelpButton(), "help"},
                            Button{box.GetAboutButton(), "About"}}) {
        const POINT centre = ButtonCentre(box, b.button);
        ::SetCursorPos(centre.x, centre.y);
        uitest::MouseInput(centre);
        Settle();
        sheet.Add(box, std::string(b.name) + " hot" + suffix);
        uitest::MouseInput(centre, MOUSEEVENTF_LEFTDOWN);
        Settle();
        sheet.Add(box, std::string(b.name) + " pressed" + suffix);
        // Leave before releasing: nothing is clicked.
        uitest::MouseInput({5, 1000});
        Settle();
        uitest::MouseInput({5, 1000}, MOUSEEVENTF_LEFTUP);
        Settle();
    }
}

TEST(Pictures, SkinnedFrame)
{
    pictures::PictureSheet sheet(1100);
    struct Variant {
        const char* texts;
        const char* suffix;
    };
    const Variant variants[] = {
        {"[Frame Picture Dialog]\r\nCaption=Error\r\nMessage Text=The scanner did not answer.\r\n", ""},
        {"[Frame Picture Dialog]\r\nCaption=Scanner on the second floor: the network port could not be reached "
         "in time\r\nMessage Text=The caption is cut to fit before the buttons.\r\n",
         ", long caption"},
        {"[Common]\r\nMirrorLayout=1\r\n[Frame Picture Dialog]\r\nCaption=Fehler beim Verbinden\r\n"
         "Message Text=Der Scanner hat nicht geantwortet.\r\nOK=OK\r\n",
         ", mirrored, German"},
    };
    for (const Variant& v : variants) {
        LoadTexts(v.texts);
        FramedBox box;
        ASSERT_NE(box.Create(nullptr), nullptr);
        box.ShowWindow(SW_SHOW);
        // The first window of the run is activated while the process is not yet foreground
        // and keeps its inactive look; activating away and back gives it the active one.
        // Tests of other processes run beside this one and may take the foreground in
        // between, so the dance is repeated until the box is active (a few tries at most).
        for (int attempt = 0; attempt < 10; ++attempt) {
            ::SetForegroundWindow(box);
            HWND other = ::CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr,
                                           nullptr, nullptr);
            ::SetActiveWindow(other);
            ::SetActiveWindow(box);
            ::DestroyWindow(other);
            Settle();
            if (::GetActiveWindow() == box.m_hWnd && box.IsFrameActive())
                break;
        }
        EXPECT_EQ(::GetActiveWindow(), box.m_hWnd);
        EXPECT_TRUE(box.IsFrameActive()) << v.suffix;
        box.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle();
        AddStates(sheet, box, v.suffix);
        sheet.NewRow();
        box.DestroyWindow();
    }
    EXPECT_TRUE(sheet.Save("frame"));
}

} // namespace
