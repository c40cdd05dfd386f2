// Pictures of the main window's favorites box and info panel: a stored favorite current with
// "Delete", a new name typed with "Rename", settings no favorite holds with "Save", the
// device default with its read-only name, and the dropped list with the default's check mark; in English,
// German and mirrored German. Saved as build/pictures/favorites-box.png. The special
// favorites' names follow the language loaded for each row.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../common/InProcessFrame.h"
#include "../common/UiInput.h"
#include "MainFrame.h"
#include "PictureLanguage.h"
#include "PictureSheet.h"
#include "ProductFolderHelpers.h"

namespace
{
const pictures::Language kLanguages[] = {
    {"en", "LUMBRA.DAT", false}, {"de", "LUMBRAGR.DAT", false}, {"de-mirrored", "LUMBRAGR.DAT", true}};

constexpr const char kFavorite[] = "Office 300";

RECT InFrame(HWND frame, int id)
{
    RECT rect = {};
    ::GetWindowRect(::GetDlgItem(frame, id), &rect);
    RECT window = {};
    ::GetWindowRect(frame, &window);
    ::OffsetRect(&rect, -window.left, -window.top);
    return rect;
}

// The part of the window from the favorites box down to the end of the info panel, as the
// window painted it after the change, without a full repaint.
void AddPanel(pictures::PictureSheet& sheet, HWND frame, const std::string& label)
{
    uitest::PumpFor(30);
    ::UpdateWindow(frame);
    const RECT box = InFrame(frame, IDC_FAVORITES);
    const RECT info = InFrame(frame, IDC_INFO_GROUP);
    RECT window = {};
    ::GetWindowRect(frame, &window);
    const int top = box.top - 6;
    const int bottom = info.bottom + 6;
    const int width = window.right - window.left;
    HDC source = ::GetWindowDC(frame);
    const DWORD layout = ::SetLayout(source, 0);
    HDC copy = ::CreateCompatibleDC(source);
    HBITMAP bitmap = ::CreateCompatibleBitmap(source, width, bottom - top);
    HGDIOBJ previous = ::SelectObject(copy, bitmap);
    ::BitBlt(copy, 0, 0, width, bottom - top, source, 0, top, SRCCOPY);
    sheet.AddFromDC(copy, width, bottom - top, label);
    ::SelectObject(copy, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(copy);
    if (layout != GDI_ERROR)
        ::SetLayout(source, layout);
    ::ReleaseDC(frame, source);
}

void Pick(HWND frame, HWND combo, int index)
{
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(IDC_FAVORITES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}
} // namespace

TEST(Pictures, FavoritesBoxAndInfoPanel)
{
    pictures::PictureSheet sheet(1600);
    for (const pictures::Language& language : kLanguages)
    {
        ASSERT_TRUE(pictures::LoadLanguage("favorites-pictures", language));
        CSimScanner scanner;
        scanner.current.docSource = dsFlatbed;
        scanner.current.units = unitCm;
        CDSCallbackHandler::setInstance(&scanner);
        CParametersMngr::create()->loadParameters();
        CParametersMngr::instance()->setResolution(300, false);
        // The favorite goes into this program's own stored favorites and out again.
        ScanSettings stored;
        CParametersMngr::instance()->getParameters(&stored);
        ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, UserFavoritesKeyPath(), kFavorite, REG_BINARY, &stored,
                                  sizeof stored),
                  ERROR_SUCCESS);
        CMainFrame* frame = inprocess::OpenFrame(scanner);
        ASSERT_NE(frame, nullptr);
        HWND combo = ::GetDlgItem(*frame, IDC_FAVORITES);
        const int favorite = static_cast<int>(::SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>(kFavorite)));
        ASSERT_GE(favorite, 0);
        Pick(*frame, combo, favorite);
        const std::string name = language.name;
        AddPanel(sheet, *frame, name + ": a stored favorite, Delete");

        COMBOBOXINFO info = {sizeof info};
        ::GetComboBoxInfo(combo, &info);
        ::SetWindowTextA(info.hwndItem, "Office 600 dpi");
        ::SendMessageA(*frame, WM_COMMAND, MAKEWPARAM(IDC_FAVORITES, CBN_EDITCHANGE), reinterpret_cast<LPARAM>(combo));
        AddPanel(sheet, *frame, name + ": a new name typed, Rename");

        CParametersMngr::instance()->setColorMode(cmBiLevelBW, true);
        CParametersMngr::instance()->setUnits(unitInch, true);
        AddPanel(sheet, *frame, name + ": line art in inches, untitled, Save");
        sheet.NewRow();

        Pick(*frame, combo, 0);
        AddPanel(sheet, *frame, name + ": the device default, read-only name, Delete disabled");
        ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        uitest::PumpFor(60);
        if (::IsWindowVisible(info.hwndList))
            sheet.Add(info.hwndList, name + ": the list, the default checked");
        ::SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        sheet.NewRow();

        inprocess::CloseFrame();
        RegDeleteKeyValueA(HKEY_CURRENT_USER, UserFavoritesKeyPath(), kFavorite);
    }
    ASSERT_TRUE(sheet.Save("favorites-box"));
}
