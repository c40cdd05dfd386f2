#pragma once

#include <windows.h>

#include <shellapi.h>

#include "BmpBtn.h"
#include "CString.h"
#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"
#include "PictureGroupBox.h"

// The one way the module hands an address to the shell; replaceable so that tests see the
// request without a browser being started.
using ShellExecuteExAProc = BOOL(WINAPI*)(SHELLEXECUTEINFOA* info);
ShellExecuteExAProc& ShellExecuteExAPointer();

// The address to open for a link text of the language data, in `address`: a web address
// only. A text without a scheme ("www.example.com") gets "http://" in front; http and https
// stay as they are; any other scheme (file:, mailto:, a program's path such as C:\...) and
// an empty text give false.
bool MakeWebAddress(const char* text, CString& address);

// The value of `key` in the version block of `module` (language and code page 040904E4),
// at most 255 characters, into `value` (`size` bytes, always terminated); empty when the
// block does not give it.
void ReadVersionValue(HMODULE module, const char* key, char* value, size_t size);

// The height of the driver name's font from the stock GUI font's height: the largest
// multiple that stays within 24 pixels; 0 (the font mapper's default) for a height
// beyond 24 or for a height of 0.
LONG NameFontHeight(LONG guiFontHeight);

// The About dialog (template 305), shown modally over the main window: the skinned frame
// with only the close caption button, texts from the "About TWAIN Dialog" section, a banner
// over a white background, the version lines from the module's own version block and two
// buttons that open the maker's addresses in the browser.
class CAboutDialog : public CForm<305>, public CWinDataExchange<CAboutDialog>, public CFrameDlgT<CAboutDialog>
{
public:
    using Form = CForm<305>;
    using Frame = CFrameDlgT<CAboutDialog>;

    enum
    {
        kWebSite = 1094,
        kUpdateDriver = 1095,
        kPicture = 1019,
        kName = 1096,
        kVersion = 1097,
        kCopyright = 1098,
    };

    CAboutDialog();
    ~CAboutDialog() override;

    const char* GetFormName() override;

    // The link texts of message numbers 300 and 301, trimmed; empty: no link is offered.
    static CString GetWebSiteUrl();
    static CString GetDriverUpdateUrl();

    BEGIN_MSG_MAP_EX(CAboutDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_CTLCOLORDLG, OnCtlColorDlg)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        COMMAND_ID_HANDLER(kWebSite, OnLink)
        COMMAND_ID_HANDLER(kUpdateDriver, OnLink)
        COMMAND_ID_HANDLER(IDOK, OnCloseButton)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Frame)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    const CString& GetWebSiteAddress() const { return m_webSiteUrl; }
    const CString& GetDriverUpdateAddress() const { return m_driverUpdateUrl; }
    HFONT GetNameFont() const { return m_nameFont; }
    HBITMAP GetBanner() const { return m_banner; }
    CPictureGroupBox& Picture() { return m_picture; }

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCtlColorDlg(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCtlColorStatic(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnLink(WORD, WORD, HWND, BOOL&);
    LRESULT OnCloseButton(WORD, WORD, HWND, BOOL&);

    void PlaceLinkButtons();
    void SetVersionLine(int control, const char* key);
    void CreateNameFont();
    void OpenAddress(const CString& text);

    CPictureGroupBox m_picture;
    CBmpBtn m_webSiteButton;
    CBmpBtn m_updateButton;
    CBmpBtn m_closeButton;
    HFONT m_nameFont = nullptr;
    CString m_driverUpdateUrl;
    CString m_webSiteUrl;
    HBRUSH m_whiteBrush = nullptr;
    HBRUSH m_hollowBrush = nullptr;
    HBITMAP m_banner = nullptr;
    UINT m_bannerId = 354;
    CString m_bannerPath;
};
