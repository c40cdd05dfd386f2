// Pictures of the settings accordion in the expanded main window: each page open in turn,
// in English, German and mirrored German, and the four-page accordion of a host without
// the optional pages. Saved as build/pictures/accordion.png.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../common/InProcessFrame.h"
#include "../common/UiInput.h"
#include "DSCallback.h"
#include "MainFrame.h"
#include "PictureLanguage.h"
#include "PictureSheet.h"

namespace
{
const pictures::Language kAccordionLanguages[] = {
    {"English", "LUMBRA.DAT", false}, {"German", "LUMBRAGR.DAT", false}, {"German mirrored", "LUMBRAGR.DAT", true}};

// The right part of the window, where the headers and pages stand.
void AddAccordion(pictures::PictureSheet& sheet, CMainFrame* frame, const std::string& label)
{
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    uitest::PumpFor(30);
    RECT window{};
    frame->GetWindowRect(&window);
    RECT area{};
    ::GetWindowRect(::GetDlgItem(*frame, IDC_PAGE_AREA), &area);
    HDC dc = ::GetWindowDC(*frame);
    // A mirrored window's DC would hand its pixels over mirrored and count x from the right;
    // the picture is the screen, and the area's place on it.
    ::SetLayout(dc, 0);
    const int left = std::max(0, int(std::min(area.left, area.right) - window.left) - 8);
    const int right = std::min(int(window.right - window.left), int(std::max(area.left, area.right) - window.left) + 8);
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, right - left, window.bottom - window.top);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, right - left, window.bottom - window.top, dc, left, 0, SRCCOPY);
    sheet.AddFromDC(memory, right - left, window.bottom - window.top, label);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(*frame, dc);
}
} // namespace

TEST(Pictures, AccordionWithEveryPageOpen)
{
    pictures::PictureSheet sheet(1800);
    for (const pictures::Language& language : kAccordionLanguages)
    {
        ASSERT_TRUE(pictures::LoadLanguage("accordion-pictures", language)) << language.name;
        CSimScanner scanner;
        CMainFrame* frame = inprocess::OpenFrame(scanner);
        ASSERT_NE(frame, nullptr);
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::kExpand, BN_CLICKED), 0);
        for (int64_t index = 0; index < int64_t(frame->pages().count()); ++index)
        {
            frame->pages().SetActivePage(index);
            EXPECT_EQ(frame->pages().activeIndex(), index);
            AddAccordion(sheet, frame, std::string(language.name) + ", page " + std::to_string(index));
        }
        inprocess::CloseFrame();
        sheet.NewRow();
    }
    // Without colour management and histogram: four headers.
    ASSERT_TRUE(pictures::LoadLanguage("accordion-pictures", kAccordionLanguages[0]));
    CSimScanner scanner;
    scanner.flags[ptColorManagement] = 0;
    scanner.flags[ptHistogram] = 0;
    CMainFrame* frame = inprocess::OpenFrame(scanner);
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::kExpand, BN_CLICKED), 0);
    AddAccordion(sheet, frame, "four pages, first open");
    frame->pages().SetActivePage(2);
    AddAccordion(sheet, frame, "four pages, third open");
    inprocess::CloseFrame();
    ASSERT_TRUE(sheet.Save("accordion"));
}
