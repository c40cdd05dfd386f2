/*
 * Runs the About dialog from its first message to its cleanup. Initialisation reads the two link
 * texts, attaches the picture and buttons, fills the version lines and sets a larger name font.
 * Painting builds the white background and banner off-screen, while the colour handlers keep the
 * labels transparent over it. A click on a link passes the stored text through MakeWebAddress, and
 * only an accepted address reaches the shell. GDI objects are made when first needed, kept in
 * members and released by the destructor.
 */
#include "AboutDialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "CheckedFormat.h"
#include "EnumMap.h"
#include "LocalizationFiles.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "ModuleInstance.h"

// Gives a reference to one shared pointer, so a caller can assign a replacement and later put the
// old value back.
ShellExecuteExAProc& ShellExecuteExAPointer()
{
    static ShellExecuteExAProc pointer = &::ShellExecuteExA;
    return pointer;
}

bool MakeWebAddress(const char* text, CString& address)
{
    // Null counts as empty text. The copy is made before address is cleared, so text may point
    // into address itself.
    CString trimmed(text != nullptr ? text : "");
    trimmed.Trim();
    address = "";
    if (trimmed.IsEmpty())
        return false;
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":". A dot before
    // the colon is a host name with its port ("www.example.com:8080"), not a scheme.
    const char* begin = trimmed.GetString();
    // The cast to unsigned char below keeps characters above 127 from reaching the ctype functions
    // as negative values.
    const char* end = begin;
    bool dotted = false;
    if (std::isalpha(static_cast<unsigned char>(*end)))
    {
        while (std::isalnum(static_cast<unsigned char>(*end)) || *end == '+' || *end == '-' || *end == '.')
            dotted |= *end++ == '.';
    }
    if (end == begin || *end != ':' || dotted)
    {
        address = "http://";
        address += trimmed;
        return true;
    }
    const CString scheme(begin, static_cast<int>(end - begin));
    if (scheme.CompareNoCase("http") != 0 && scheme.CompareNoCase("https") != 0)
        return false;
    address = trimmed;
    return true;
}

void ReadVersionValue(HMODULE module, const char* key, char* value, size_t size)
{
    if (value == nullptr || size == 0)
        return;
    // Set first, so every early return leaves an empty, terminated string.
    value[0] = '\0';
    char path[256] = {};
    const DWORD pathLength = ::GetModuleFileNameA(module, path, sizeof(path));
    // A result as long as the buffer means that the path was cut off.
    if (pathLength == 0 || pathLength >= sizeof(path))
        return;
    DWORD handle = 0;
    const DWORD blockSize = ::GetFileVersionInfoSizeA(path, &handle);
    if (blockSize == 0)
        return;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, blockSize);
    if (memory == nullptr)
        return;
    if (void* block = ::GlobalLock(memory))
    {
        char query[128] = {};
        snprintf(query, sizeof(query), "\\StringFileInfo\\040904E4\\%s", key);
        void* text = nullptr;
        UINT length = 0;
        // The order matters: the block is filled before it is queried. The text found points into
        // the block, so it is copied before the unlock.
        if (::GetFileVersionInfoA(path, 0, blockSize, block) && ::VerQueryValueA(block, query, &text, &length) &&
            text != nullptr && length > 0)
        {
            // The block is read no further than the length it gives, and at most 255.
            size_t limit = length < 255 ? length : 255;
            // Keeps one byte for the terminator; a size of 1 leaves room for nothing else.
            if (limit > size - 1)
                limit = size - 1;
            const size_t count = strnlen(static_cast<const char*>(text), limit);
            std::memcpy(value, text, count);
            value[count] = '\0';
        }
        ::GlobalUnlock(memory);
    }
    ::GlobalFree(memory);
}

LONG NameFontHeight(LONG guiFontHeight)
{
    // Also keeps the division below from dividing by zero.
    if (guiFontHeight == 0)
        return 0;
    const LONG size = guiFontHeight < 0 ? -guiFontHeight : guiFontHeight;
    // Whole-number division picks the factor, and the sign stays because a negative height means
    // character height. -11 gives 24 / 11 = 2 and so -22, -13 stays -13, and 30 gives 0.
    return guiFontHeight * (24 / size);
}

CAboutDialog::CAboutDialog()
    : Form(nullptr), Frame(257, 334, 269, 0, 0), m_picture(0, 0, 355), m_webSiteButton(278, 2),
      m_updateButton(278, 2), m_closeButton(278, 2)
{
}

// The controls and the system only borrow these handles, so each one that was created is deleted
// here.
CAboutDialog::~CAboutDialog()
{
    if (m_nameFont != nullptr)
        ::DeleteObject(m_nameFont);
    if (m_whiteBrush != nullptr)
        ::DeleteObject(m_whiteBrush);
    if (m_hollowBrush != nullptr)
        ::DeleteObject(m_hollowBrush);
    if (m_banner != nullptr)
        ::DeleteObject(m_banner);
}

const char* CAboutDialog::GetFormName()
{
    return "About TWAIN";
}

namespace
{
// The text itself, not the key that a lookup of a missing message falls back to: a missing
// link text offers no link rather than one to the key's name.
CString TrimmedMessage(int number)
{
    const EnumMap* map = GetStringIdentifierMap();
    const char* key = map != nullptr ? map->GetKey(number) : nullptr;
    // An unknown number or a missing map gives empty text, which callers take as no link.
    if (key == nullptr)
        return CString();
    CString text = GetLocalizationMngr().GetString(map->name, key);
    text.Trim();
    return text;
}
} // namespace

CString CAboutDialog::GetWebSiteUrl()
{
    return TrimmedMessage(300);
}

CString CAboutDialog::GetDriverUpdateUrl()
{
    return TrimmedMessage(301);
}

LRESULT CAboutDialog::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    PlaceLinkButtons();

    m_picture.SetBitmap(GetLocalizationFiles().Get(CLocalizationFiles::kAboutPicture).GetString(), true);
    // Only the path is kept here; the picture is loaded at the first background paint.
    m_bannerPath = GetLocalizationFiles().Get(CLocalizationFiles::kAboutBanner);

    // A button that already has its window is left alone, since an object can hold only one.
    if (m_webSiteButton.m_hWnd == nullptr)
        m_webSiteButton.SubclassWindow(::GetDlgItem(m_hWnd, kWebSite));
    if (m_updateButton.m_hWnd == nullptr)
        m_updateButton.SubclassWindow(::GetDlgItem(m_hWnd, kUpdateDriver));
    if (m_picture.m_hWnd == nullptr)
        m_picture.SubclassWindow(::GetDlgItem(m_hWnd, kPicture));
    if (m_closeButton.m_hWnd == nullptr)
        m_closeButton.SubclassWindow(::GetDlgItem(m_hWnd, IDOK));

    SetVersionLine(kVersion, "FileVersion");
    SetVersionLine(kCopyright, "LegalCopyright");
    CreateNameFont();
    return TRUE;
}

// Reads both link texts into members, so that a click opens the very text that decided whether its
// button shows. If only the update link exists, its button takes the other one's place; the
// rectangle goes from screen to dialog coordinates for that.
void CAboutDialog::PlaceLinkButtons()
{
    HWND webSite = ::GetDlgItem(m_hWnd, kWebSite);
    HWND update = ::GetDlgItem(m_hWnd, kUpdateDriver);
    m_webSiteUrl = GetWebSiteUrl();
    if (m_webSiteUrl.IsEmpty())
        ::ShowWindow(webSite, SW_HIDE);
    m_driverUpdateUrl = GetDriverUpdateUrl();
    if (m_driverUpdateUrl.IsEmpty())
    {
        ::ShowWindow(update, SW_HIDE);
    }
    else if (m_webSiteUrl.IsEmpty())
    {
        // A single link button stands on top.
        RECT rect = {};
        ::GetWindowRect(webSite, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        ::MoveWindow(update, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
}

// The control's own text is the format, and the result replaces it. It therefore works once per
// control: a second call would find the finished text. A control that is absent is skipped.
void CAboutDialog::SetVersionLine(int control, const char* key)
{
    HWND line = ::GetDlgItem(m_hWnd, control);
    if (line == nullptr)
        return;
    char format[256] = {};
    ::GetWindowTextA(line, format, sizeof(format));
    format[sizeof(format) - 1] = '\0';
    char value[256] = {};
    ReadVersionValue(wtl::GetModuleInstance(), key, value, sizeof(value));
    // The language data's text may leave the value out, never ask for more than it.
    char text[256] = {};
    // The line is hidden around the change because it draws with a transparent background; hiding
    // makes the dialog repaint the area under the old text.
    FormatCheckedLeading(text, sizeof(text), format, static_cast<const char*>(value));
    ::ShowWindow(line, SW_HIDE);
    ::SetWindowTextA(line, text);
    ::ShowWindow(line, SW_SHOW);
}

void CAboutDialog::CreateNameFont()
{
    LOGFONTA font = {};
    if (::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font) == 0)
        return;
    font.lfHeight = NameFontHeight(font.lfHeight);
    if (m_nameFont != nullptr)
        ::DeleteObject(m_nameFont);
    m_nameFont = ::CreateFontIndirectA(&font);
    // The control does not take ownership of the font, so it stays in m_nameFont for as long as
    // the dialog uses it.
    if (m_nameFont != nullptr)
        ::SendDlgItemMessageA(m_hWnd, kName, WM_SETFONT, reinterpret_cast<WPARAM>(m_nameFont), TRUE);
}

LRESULT CAboutDialog::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    EndDialog(1);
    return 0;
}

LRESULT CAboutDialog::OnCloseButton(WORD, WORD, HWND, BOOL&)
{
    EndDialog(1);
    return 0;
}

LRESULT CAboutDialog::OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    HDC dc = reinterpret_cast<HDC>(wParam);
    // m_bannerId doubles as the marker for a load still to be tried; zero means the attempt has
    // been made.
    if (m_banner == nullptr && m_bannerId != 0)
    {
        // The language data's file comes first, and the module's own bitmap is the fallback.
        m_banner = LoadPictureFile(m_bannerPath.GetString(), "CAboutDialog::OnEraseBkgnd");
        if (m_banner == nullptr)
            m_banner = ::LoadBitmapA(wtl::GetResourceInstance(), MAKEINTRESOURCEA(m_bannerId));
        // Loaded once: a banner that fails both ways is not looked for at every paint.
        m_bannerId = 0;
    }
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (dc == nullptr || width <= 0 || height <= 0)
        return 0;
    // The whole client area is composed in memory and copied in one step, so the white fill never
    // flashes through the banner.
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP canvas = ::CreateCompatibleBitmap(dc, width, height);
    if (memory == nullptr || canvas == nullptr)
    {
        // Either object may exist without the other, so each is released on its own, and the
        // dialog still gets a plain white background.
        if (canvas != nullptr)
            ::DeleteObject(canvas);
        if (memory != nullptr)
            ::DeleteDC(memory);
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        return 0;
    }
    // The old bitmap is kept to be selected back, because a bitmap cannot be deleted while a
    // device context holds it.
    HGDIOBJ oldCanvas = ::SelectObject(memory, canvas);
    ::FillRect(memory, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    BITMAP banner = {};
    // The size read here drives the stretch: a banner of 400 by 60 in a client area 500 wide is
    // drawn 500 by 60, at the top.
    if (m_banner != nullptr && ::GetObjectA(m_banner, sizeof(banner), &banner) != 0)
    {
        if (HDC source = ::CreateCompatibleDC(dc))
        {
            HGDIOBJ oldBanner = ::SelectObject(source, m_banner);
            ::SetStretchBltMode(memory, COLORONCOLOR);
            ::StretchBlt(memory, 0, 0, width, banner.bmHeight, source, 0, 0, banner.bmWidth, banner.bmHeight, SRCCOPY);
            ::SelectObject(source, oldBanner);
            ::DeleteDC(source);
        }
    }
    // The banner keeps its own orientation in a mirrored dialog.
    ::BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY | NOMIRRORBITMAP);
    ::SelectObject(memory, oldCanvas);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    return 0;
}

LRESULT CAboutDialog::OnCtlColorDlg(UINT, WPARAM, LPARAM, BOOL&)
{
    // Made once and reused, since the system does not free a brush returned from this message.
    if (m_whiteBrush == nullptr)
        m_whiteBrush = ::CreateSolidBrush(RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(m_whiteBrush);
}

LRESULT CAboutDialog::OnCtlColorStatic(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    if (m_hollowBrush == nullptr)
    {
        // A null brush paints nothing, so the banner and the white background show through the
        // labels.
        LOGBRUSH hollow = {BS_NULL, 0, 0};
        m_hollowBrush = ::CreateBrushIndirect(&hollow);
    }
    return reinterpret_cast<LRESULT>(m_hollowBrush);
}

LRESULT CAboutDialog::OnLink(WORD, WORD id, HWND, BOOL&)
{
    OpenAddress(id == kWebSite ? m_webSiteUrl : m_driverUpdateUrl);
    return 0;
}

void CAboutDialog::OpenAddress(const CString& text)
{
    CString address;
    // Checked again at the click, so a text with another scheme is logged and goes no further,
    // even though its button is shown.
    if (!MakeWebAddress(text.GetString(), address))
    {
        UILog()->Print("CAboutDialog::OpenAddress: a link that is no web address is not opened");
        return;
    }
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof(info);
    // Makes the call finish its work before it returns, which matters when the calling thread may
    // end soon after.
    info.fMask = SEE_MASK_NOASYNC;
    info.hwnd = m_hWnd;
    info.lpVerb = "open";
    // Points into address, which lives until the call below has returned.
    info.lpFile = address.GetString();
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExAPointer()(&info);
}
