/*
 * Runs the scanner driver's main dialog: it builds the preview, the sliding settings pages and the
 * favorites, then turns button presses into prescans and scans that the host carries out. Settings
 * live in the shared CParametersMngr, which reports changes through updateParameter so that the
 * summary, the favorite and the translucency follow. Button presses post messages, and a prescan
 * then reads one block per posted WM_GET_DATA until m_prescan reports its end. The host drives the
 * window from outside with create, show, getUiState and Close, and closing from the inside is a
 * request to the host. OnInitDialog must have run before show or getUiState can work.
 */
#include "MainFrame.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "AboutDialog.h"
#include "DSCallbackHandler.h"
#include "FavoriteItem.h"
#include "FavoriteMngr.h"
#include "HtmlHelp.h"
#include "LayeredWindowHelper.h"
#include "LocalizationFiles.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "MainFrameManagers.h"
#include "ModuleGlobals.h"
#include "PageControls.h"
#include "PaperMngr.h"
#include "ScanMngr.h"
// Last: its function-like macros (SubclassWindow, SelectBitmap) clash with the
// windowing layer's members of the same names.
#include <windowsx.h>

// Set by create() and cleared by Close() or OnFinalMessage(), together with MainWindowPtr(), just
// before the object deletes itself.
CMainFrame* CMainFrame::s_instance = nullptr;

namespace
{
// The main window's subscriptions, in this order, at level 2.
constexpr uint32_t kMainFrameIds[] = {spResolution, spColorMode, spScale,     spUnits,
                                      spSelection,  spDocSource, spTransparency, spAny};

const char* TrueFalse(uint8_t value) { return value != 0 ? "TRUE" : "FALSE"; }

// The format must hold exactly four %d fields; the casts give the variable argument list the int
// type that %d reads.
void LogFour(const char* format, const int32_t values[4])
{
    UILog()->PrintRaw(format, int(values[0]), int(values[1]), int(values[2]), int(values[3]));
}

// Adds dx and dy to the window's size and keeps its top-left corner; negative values shrink it. If
// the rectangle can't be read, the window stays as it is.
void GrowWindow(HWND window, int dx, int dy, BOOL repaint)
{
    RECT rect;
    if (!::GetWindowRect(window, &rect))
        return;
    // GetWindowRect answers in screen coordinates, while MoveWindow wants parent client
    // coordinates for a child. The style test is needed because GetParent also returns the owner
    // of a top-level window, whose position must stay in screen coordinates.
    HWND parent = ::GetParent(window);
    if (parent != nullptr && (::GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0)
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    ::MoveWindow(window, rect.left, rect.top, rect.right - rect.left + dx, rect.bottom - rect.top + dy, repaint);
}
} // namespace

// The pages come from a non-throwing new, so a page pointer can be null after construction;
// addPagesToLayout and updateUserIdLabel test for that before they use one. The pages get attached
// to their slots later, in setupPages.
CMainFrame::CMainFrame()
    : Form(nullptr), Background(258, 1), Frame(257, 334, 269, 270, 353), m_infoGroup(277, 2), m_basicPage(new (std::nothrow) CBasicPage),
      m_filtersPage(new (std::nothrow) CFiltersPage), m_colorPage(new (std::nothrow) CColorManagementPage),
      m_adjustmentPage(new (std::nothrow) CAdjustmentPage), m_histogramPage(new (std::nothrow) CHistogramPage),
      m_preferencesPage(new (std::nothrow) CPreferencesPage)
{
}

CMainFrame::~CMainFrame()
{
    leaveModel();
    // Allocated by the first prescan that gets that far and kept for later ones; still null if
    // there was none, which delete[] accepts.
    delete[] m_prescanBuffer;
}

// A second call does not build a second frame: it logs and returns the existing one. A failed
// allocation returns null and leaves both pointers null, so a later call can try again.
CMainFrame* CMainFrame::create()
{
    if (s_instance != nullptr)
    {
        UILog()->Print("CMainFrame::create(): CMainFrame instance has been created already!");
        return s_instance;
    }
    s_instance = new (std::nothrow) CMainFrame;
    MainWindowPtr() = s_instance;
    return s_instance;
}

// Ends the object's life in either of two ways, so the caller must not use the pointer afterwards.
// The object has to come from new, as it does in create().
void CMainFrame::Close()
{
    if (m_hWnd != nullptr && IsWindow())
    {
        // Destroying the window leads to OnFinalMessage, which deletes this object. The return
        // must follow at once, because members may no longer be touched.
        DestroyWindow();
        return;
    }
    // Without a live window no final message will arrive, so the pointers are cleared and the
    // object deleted here.
    if (s_instance == this)
    {
        s_instance = nullptr;
        MainWindowPtr() = nullptr;
    }
    delete this;
}

// Runs after the window's last message, the first moment at which no handler can still need the
// object. The shared pointers are cleared before the delete so that create() can build a new
// frame.
void CMainFrame::OnFinalMessage(HWND)
{
    if (s_instance == this)
    {
        s_instance = nullptr;
        MainWindowPtr() = nullptr;
    }
    delete this;
}

// Gives the dialog manager the first look at a message, which makes Tab, arrow keys and mnemonics
// work in a modeless dialog. A nonzero answer means the message has been processed and must not be
// dispatched again.
BOOL CMainFrame::PreTranslateMessage(MSG* msg) { return ::IsDialogMessageA(m_hWnd, msg); }

// Used when a manager can't be created during OnInitDialog. The request is posted, so the host is
// asked to close only after the dialog has finished its initialization.
void CMainFrame::requestCloseLater()
{
    // Several failures lead to one request: if both the scan and the paper manager are missing,
    // the second call returns here.
    if (m_closeRequestPosted)
        return;
    m_closeRequestPosted = true;
    PostMessage(kCloseRequestMessage);
}

LRESULT CMainFrame::OnCloseRequestMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    if (DSCallback* host = CDSCallbackHandler::instance())
        host->CloseRequest();
    return 0;
}

// Builds the dialog in an order that matters: the offered features are read before the pages and
// the help address that depend on them, and the pages get their windows before they join the
// layout. A missing manager does not stop the build; it logs and posts a close request.
LRESULT CMainFrame::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // Gives the dialog a taskbar button of its own even if it has an owner window.
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    m_initializing = true;
    Form::OnInitDialog(message, wParam, lParam, handled);

    // From here on, changes to these settings arrive in updateParameter.
    if (CParametersMngr* model = CParametersMngr::instance())
        for (uint32_t id : kMainFrameIds)
            model->subscribeOnParamUpdating(id, this, 2);

    if (CScanMngr* scan = ManagerFactories().createScan())
        scan->attach(CPrescanTransfer::kResolution);
    else
    {
        UILog()->Print("CMainFrame::OnInitDialog: can't create CScanMngr");
        requestCloseLater();
    }
    // An existing paper manager is kept as it is; it is created and attached here only if there is
    // none yet.
    if (CPaperMngr::instance() == nullptr)
    {
        if (CPaperMngr* paper = ManagerFactories().createPaper())
            paper->attach();
        else
        {
            UILog()->Print("CMainFrame::OnInitDialog: can't create CPaperMngr");
            requestCloseLater();
        }
    }

    // The skinned frame replaces the system's: a sizing frame other than 4 pixels must not
    // change the window's size.
    GrowWindow(m_hWnd, 2 * (4 - ::GetSystemMetrics(SM_CXFRAME)), 2 * (4 - ::GetSystemMetrics(SM_CYFRAME)), FALSE);

    // The template has the expanded width. The distance between the right edges of the two buttons
    // is the width of the advanced part: with 400 and 700 it is 300, and the window shrinks by 300
    // to open collapsed. The comparison gives 0 for buttons in the other order, where an unsigned
    // difference would wrap to a huge number.
    const RECT expand = ChildRect(m_hWnd, kExpand);
    const RECT collapse = ChildRect(m_hWnd, kCollapse);
    m_advancedWidth = collapse.right > expand.right ? uint32_t(collapse.right - expand.right) : 0;
    GrowWindow(m_hWnd, -int(m_advancedWidth), 0, TRUE);
    m_expanded = false;

    HINSTANCE resources = wtl::GetResourceInstance();
    // LR_SHARED leaves the icon with the system, so nothing here may destroy it. The large icon
    // and the small one below are loaded at their own system sizes instead of being scaled.
    if (HICON big = static_cast<HICON>(::LoadImageA(resources, MAKEINTRESOURCEA(128), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), LR_SHARED)))
        SetIcon(big, TRUE);
    if (HICON small = static_cast<HICON>(::LoadImageA(resources, MAKEINTRESOURCEA(128), IMAGE_ICON,
                                                      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                      LR_SHARED)))
        SetIcon(small, FALSE);

    if (CDSCallbackHandler::hasInstance())
    {
        bool offered = false;
        // A feature counts as offered only if the host answered and the answer was yes. The flag
        // is reset before the second question so that the first answer can't carry over.
        m_histogramOffered = CDSCallbackHandler::IsHistogramOffered(&offered) && offered;
        offered = false;
        m_colorOffered = CDSCallbackHandler::IsColorManagementOffered(&offered) && offered;
    }

    // The skinned controls take over the template's.
    DoDataExchange(FALSE);
    m_favoritesBox.attach(m_hWnd);
    m_summary.attach(m_hWnd);

    placePreview();
    // The layout reports moved controls to this static handler, which gets the frame as its first
    // argument; the map marks the two controls concerned with NOTIFY_MOVE.
    GetMoveEvent().Subscribe(&CMainFrame::OnChildMoved);
    setupPages();

    CString deviceName;
    // Without a device name the caption from the template stays.
    if (CDSCallbackHandler::hasInstance() && CDSCallbackHandler::GetDeviceName(&deviceName) &&
        deviceName.GetLength() > 0)
        SetWindowText(deviceName);

    if (CFavoriteMngr* favorites = ManagerFactories().createFavorites())
    {
        // The manager is attached before the combo box is filled from it.
        favorites->attach();
        updateFavoritesCombobox();
    }
    else
    {
        UILog()->Print("CMainFrame::OnInitDialog: can't create Favorite Mngr");
        requestCloseLater();
    }

    // Needs m_colorOffered and m_histogramOffered, which become part of the address.
    buildHelpAddress();
    // Runs on the collapsed window, which is why OnShowAdvanced later adds the advanced width to
    // the reference size. The pages have windows made at run time and no entry in the static map,
    // so they are added by the next call.
    InitResizing();
    addPagesToLayout();
    // The pages stay disabled as long as the window is collapsed; OnShowAdvanced enables them when
    // it expands.
    m_pages.enablePages(false);

    // The stored translucency holds from the moment the dialog opens, not only after a change.
    if (const CParametersMngr* model = CParametersMngr::instance())
        applyTransparency(model->params().transparencyType, model->params().opacity);
    m_initializing = false;
    // TRUE lets the dialog manager set the initial focus.
    return TRUE;
}

void CMainFrame::placePreview()
{
    HWND host = GetDlgItem(kPreviewHost);
    if (host == nullptr)
        return;
    // A square panel: both sides become the shorter one, the top-left corner kept.
    RECT rect = ChildRect(m_hWnd, kPreviewHost);
    // A host of 300 by 260 becomes 260 by 260.
    const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
    ::MoveWindow(host, rect.left, rect.top, side, side, FALSE);
    // A failed creation leaves the dialog usable without a preview, so other methods test
    // m_preview.m_hWnd before they move, focus or destroy it.
    if (m_preview.Create(host) == nullptr)
    {
        UILog()->Print("CMainFrame::OnInitDialog: can't create the preview window");
        return;
    }
    m_preview.MoveWindow(0, 0, side, side, FALSE);
    m_preview.ShowWindow(SW_SHOW);
    m_preview.loadPicture(GetLocalizationFiles().Get(CLocalizationFiles::kMainBitmaps), this);
    m_preview.finishImage();
    CenterWindow();
}

// Collects the device's abilities once and stores them as numbers behind "#", to be appended to
// each help topic. Questions the host does not answer keep their start values, so the string has
// ten numbers in a fixed order in every case.
void CMainFrame::buildHelpAddress()
{
    uint32_t modes = 0;
    const uint32_t* list = nullptr;
    uint32_t count = 0;
    if (CDSCallbackHandler::hasInstance() && CDSCallbackHandler::GetColorModes(&list, &count) && list != nullptr)
        for (uint32_t i = 0; i < count; ++i)
            switch (list[i])
            {
            // Each known color mode sets its own bit, so repeated entries do no harm: bi-level and
            // true color together give 1 + 16 = 17. Unknown modes are left out.
            case cmBiLevelBW: modes |= 1; break;
            case cmHalftoneBW: modes |= 2; break;
            case cm256grayBW: modes |= 4; break;
            case cm256color: modes |= 8; break;
            case cmTrueColor: modes |= 16; break;
            default: break;
            }
    const uint32_t sources = CDSCallbackHandler::hasInstance() ? CDSCallbackHandler::GetSupportedDocSources() : 0;
    // Resolutions of 75, 150 and 600 give 75 and 600. With no list, or an empty one, the start
    // values 100000 and 0 remain and go into the address.
    uint32_t smallest = 100000, largest = 0;
    if (CDSCallbackHandler::hasInstance() && CDSCallbackHandler::GetResolutions(&list, &count) && list != nullptr)
        for (uint32_t i = 0; i < count; ++i)
        {
            smallest = std::min(smallest, list[i]);
            largest = std::max(largest, list[i]);
        }
    bool port = false, authentication = false, startFromScanner = false;
    if (CDSCallbackHandler::hasInstance())
    {
        CDSCallbackHandler::IsPortConfigurable(&port);
        CDSCallbackHandler::IsAuthenticationOffered(&authentication);
        CDSCallbackHandler::IsStartFromScannerOffered(&startFromScanner);
    }
    CLocalizationMngr& texts = GetLocalizationMngr();
    // Bit 1 stands for a web site text and bit 2 for a driver update text, so having both gives 3.
    const uint32_t links = (texts.GetString("Common", "WebSite_url").GetLength() > 0 ? 1 : 0) |
                           (texts.GetString("Common", "DriverUpdate_url").GetLength() > 0 ? 2 : 0);

    // The install path goes in as text, never as part of a format: a "%" in it stays a "%".
    m_helpPrefix = GetLocalizationFiles().Get(CLocalizationFiles::kHelp);
    m_helpPrefix += "::";
    char numbers[160];
    // Ten numbers need at most 65 characters: five unsigned values of up to 10 digits, five single
    // digits, nine commas and the "#". The buffer of 160 therefore holds them with room to spare.
    // A result looks like "#17,1,75,600,1,0,0,3,0,0".
    snprintf(numbers, sizeof(numbers), "#%u,%u,%u,%u,%d,%d,%d,%u,%d,%d", modes, sources, smallest, largest,
             m_colorOffered ? 1 : 0, m_histogramOffered ? 1 : 0, port ? 1 : 0, links, authentication ? 1 : 0,
             startFromScanner ? 1 : 0);
    m_helpSuffix = numbers;
}

// Joins the stored prefix, the topic and the stored suffix. With a topic "/scan.htm" the result is
// the help file's path, "::", "/scan.htm" and then "#" with the numbers. A null topic counts as an
// empty one.
CString CMainFrame::helpAddress(const char* topic) const
{
    CString address = m_helpPrefix;
    address += topic != nullptr ? topic : "";
    address += m_helpSuffix;
    return address;
}

// Returns false if there is no topic to open; true says that the viewer was called, not that it
// found the page.
bool CMainFrame::showHelp(const char* topic)
{
    // An empty topic, or one that begins with a blank, has no page of its own.
    if (topic == nullptr || topic[0] == '\0' || topic[0] == ' ')
        return false;
    // The temporary string made by helpAddress lives until the end of this statement, so its text
    // stays valid for the whole call.
    HtmlHelpAPointer()(nullptr, helpAddress(topic), kHelpDisplayTopic, 0);
    return true;
}

LRESULT CMainFrame::OnHelp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const HELPINFO* info = reinterpret_cast<const HELPINFO*>(lParam);
    // The item handle is a window only for this context type; for a menu it is a menu handle and
    // must not reach findTopic.
    if (info != nullptr && info->iContextType == HELPINFO_WINDOW)
        showHelp(findTopic(static_cast<HWND>(info->hItemHandle)));
    return 1;
}

LRESULT CMainFrame::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    // The host decides: the window stays until it calls CloseUI.
    if (DSCallback* host = CDSCallbackHandler::instance())
        host->CloseRequest();
    return 0;
}

LRESULT CMainFrame::OnAbout(UINT, WPARAM, LPARAM, BOOL&)
{
    // DoModal runs its own message loop, so messages already posted to the main window, such as
    // WM_GET_DATA, are still handled while the box is open.
    CAboutDialog about;
    about.DoModal(m_hWnd);
    return 0;
}

// WM_DESTROY arrives while the child windows still exist, so the managers, the pages and the
// preview can be taken down here in order. The object itself lives on until OnFinalMessage.
// Clearing handled lets the rest of the chain see the message too.
LRESULT CMainFrame::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (CScanMngr::instance() != nullptr)
        CScanMngr::destroy();
    if (CPaperMngr* paper = CPaperMngr::instance())
        paper->destroy();
    if (CFavoriteMngr::instance() != nullptr)
        CFavoriteMngr::destroy();
    m_pages.detachPages();
    if (m_preview.m_hWnd != nullptr)
        m_preview.DestroyWindow();
    handled = FALSE;
    return 0;
}

// Changes what the system thinks the mouse is over: the left, right and bottom edges stop sizing
// the window, and the top edge drags it like a caption. Bottom corners keep the system's answer.
// As this is a dialog, the answer also has to be stored in DWLP_MSGRESULT.
LRESULT CMainFrame::OnNcHitTest(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
{
    const LRESULT hit = ::DefWindowProcA(m_hWnd, WM_NCHITTEST, wParam, lParam);
    // The macros keep the sign, which matters on a monitor left of or above the primary one, where
    // screen coordinates are negative.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(&point);
    RECT client;
    GetClientRect(&client);
    LRESULT result = hit;
    switch (hit)
    {
    case HTTOPLEFT:
    case HTTOPRIGHT:
        // Client coordinates above the client area are negative. In a client area 400 wide, a
        // top-left hit at (5, -10) becomes caption, while one at (-2, -10) lies outside the width
        // and stays a corner.
        if (point.y >= -20 && point.x > 0 && point.x < client.right)
            result = HTCAPTION;
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTBOTTOM:
        result = HTNOWHERE;
        break;
    case HTTOP:
        result = HTCAPTION;
        break;
    default:
        break;
    }
    // The arrow replaces a sizing cursor where the edge no longer sizes.
    if (result != hit)
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
    return result;
}

// Tells the layout how controls follow the window's size; the entry with id -1 ends the table.
// Page headers have no MOVE_Y and keep their height at the top, while footers go down with the
// bottom edge. NOTIFY_MOVE belongs to the two controls that OnChildMoved looks for, so the table
// and that handler must change together.
const ResizeMapEntry* CMainFrame::GetResizeMap()
{
    static const ResizeMapEntry kMap[] = {
        {IDC_HEADER_SCAN_SETTINGS, MOVE_X},
        {IDC_HEADER_COLOR, MOVE_X},
        {IDC_HEADER_ADJUSTMENT, MOVE_X},
        {IDC_HEADER_HISTOGRAM, MOVE_X},
        {IDC_HEADER_FILTERS, MOVE_X},
        {IDC_HEADER_PREFERENCES, MOVE_X},
        {IDC_COLLAPSE, MOVE_X | MOVE_Y | CENTER_Y},
        {IDC_FOOTER_COLOR, MOVE_X | MOVE_Y},
        {IDC_FOOTER_ADJUSTMENT, MOVE_X | MOVE_Y},
        {IDC_FOOTER_HISTOGRAM, MOVE_X | MOVE_Y},
        {IDC_FOOTER_FILTERS, MOVE_X | MOVE_Y},
        {IDC_FOOTER_PREFERENCES, MOVE_X | MOVE_Y},
        {IDC_PAGE_AREA, RESIZE_X | MOVE_Y | NOTIFY_MOVE},
        {IDC_INFO_GROUP, RESIZE_X | MOVE_Y},
        {IDC_INFO_IMAGE_TYPE, RESIZE_X | MOVE_Y},
        {IDC_INFO_SIZE, RESIZE_X | MOVE_Y},
        {IDC_INFO_RESOLUTION, RESIZE_X | MOVE_Y},
        {IDC_INFO_DOC_SIZE, RESIZE_X | MOVE_Y},
        {IDC_INFO_DOC_SOURCE, RESIZE_X | MOVE_Y},
        {IDC_RESET, MOVE_Y},
        {IDC_PRESCAN, MOVE_X | MOVE_Y},
        {IDC_SCAN, MOVE_X | MOVE_Y},
        {IDC_OK, MOVE_X | MOVE_Y},
        {IDC_EXPAND, MOVE_X | MOVE_Y | CENTER_Y},
        {IDC_PREVIEW_HOST, RESIZE_X | RESIZE_Y | NOTIFY_MOVE},
        {IDC_FAVORITES, RESIZE_X | MOVE_Y},
        {IDC_FAVORITE_DELETE, MOVE_X | MOVE_Y},
        {IDC_FAVORITE_RENAME, MOVE_X | MOVE_Y},
        {IDC_FAVORITE_SAVE, MOVE_X | MOVE_Y},
        {IDC_FAVORITE_SET_DEFAULT, MOVE_X | MOVE_Y},
        {-1, 0},
    };
    return kMap;
}

LRESULT CMainFrame::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // A minimized window has no useful client size, so the layout from before is left alone.
    if (wParam != SIZE_MINIMIZED)
    {
        Relayout();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    // The frame's region and the layout's own pass follow in the chain.
    handled = FALSE;
    return 0;
}

// Keeps the contents of two controls in step with them: the preview fills its host again, and the
// pages take the new page area. Other controls are ignored.
LRESULT CMainFrame::OnChildMoved(CMainFrame* frame, HWND child)
{
    if (frame == nullptr || child == nullptr)
        return 0;
    if (::GetDlgCtrlID(child) == IDC_PREVIEW_HOST && frame->m_preview.m_hWnd != nullptr)
    {
        RECT rect;
        ::GetClientRect(child, &rect);
        // In a batched pass the host has not moved yet: a preview that already has the host's
        // size keeps its fit, and the pass that follows the batch fits it to the new size.
        RECT current{};
        // Brought into the host's client coordinates, a preview that fits has the same rectangle
        // as the client area, for example (0, 0, 260, 260), and the two can be compared directly.
        frame->m_preview.GetWindowRect(&current);
        ::MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&current), 2);
        if (::EqualRect(&current, &rect))
            return 0;
        // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
        frame->m_preview.MoveWindow(0, 0, rect.right, rect.bottom, TRUE);
        frame->m_preview.setNativeSize();
    }
    else if (::GetDlgCtrlID(child) == IDC_PAGE_AREA)
        frame->m_pages.refreshRects();
    return 0;
}

// Shows one of the two buttons and hides the other, so the dialog offers either Scan or OK.
void CMainFrame::setScanMode(bool scanMode)
{
    if (HWND scan = GetDlgItem(kScan))
        ::ShowWindow(scan, scanMode ? SW_SHOW : SW_HIDE);
    if (HWND ok = GetDlgItem(kOk))
        ::ShowWindow(ok, scanMode ? SW_HIDE : SW_SHOW);
}

// Makes the window visible for the first time, after the steps that change its size: first room
// for the pages, then the expanded state, then the stored rectangle. A null state is logged and
// the window opens as it is.
void CMainFrame::show(UiState* state)
{
    if (m_hWnd == nullptr || !IsWindow())
    {
        UILog()->Print("CMainFrame::show: you can't set state because window doesn't exist!");
        return;
    }
    // A page taller than the area grows the window, in both directions, before it is placed.
    const RECT area = ChildRect(m_hWnd, kPageArea);
    const int lack = m_pages.checkPagesHeight(area.bottom - area.top);
    if (lack > 0)
    {
        UILog()->Print("MainFrame::OnInitDialog: resize Main Wnd on %i", lack);
        GrowWindow(m_hWnd, lack, lack, FALSE);
        CenterWindow();
        // The reference size grows with the window, so the layout takes the larger window as its
        // new base. If 40 pixels are missing, the width and height of both rise by 40.
        SIZE reference = GetReferenceWindowSize();
        reference.cx += lack;
        reference.cy += lack;
        SetReferenceWindowSize(reference);
    }
    if (state != nullptr)
    {
        // A stored page index is applied only to an expanded window; for a collapsed one it is
        // ignored. Going through the button's handler keeps m_expanded, the pages and the
        // reference size consistent.
        if (state->expanded != 0)
        {
            BOOL handled = TRUE;
            OnShowAdvanced(BN_CLICKED, kExpand, nullptr, handled);
            // The stored index is the low half of a signed one: -1 stays -1 and is refused.
            m_pages.SetActivePage(int64_t(int32_t(state->activePage)));
        }
        // A right edge of 0 is the host's "no stored position", whatever the other fields
        // hold; it is read before a reversed rectangle is put in order.
        if (state->right != 0)
        {
            // The stored rectangle already includes the advanced width if the window was expanded,
            // so it is applied after expanding; the other way round the width would be added
            // twice. A left of 900 and a right of 300 are exchanged.
            RECT rect{state->left, state->top, state->right, state->bottom};
            if (rect.left > rect.right)
                std::swap(rect.left, rect.right);
            if (rect.top > rect.bottom)
                std::swap(rect.top, rect.bottom);
            MoveWindow(&rect, FALSE);
        }
    }
    else
        UILog()->Print("CMainFrame::show: state is null!");
    ShowWindow(SW_SHOW);

    const CParametersMngr* model = CParametersMngr::instance();
    // Prescanning at the start is left out for the document feeder. It goes through the button's
    // handler, so it obeys canStartWork and is posted instead of running inside show().
    if (model != nullptr && model->getDocSource(true) != dsAdf && model->params().prescanOnStart != 0)
    {
        BOOL handled = TRUE;
        OnPrescanButton(BN_CLICKED, kPrescan, nullptr, handled);
    }
}

void CMainFrame::getUiState(UiState* state)
{
    if (state == nullptr)
    {
        UILog()->Print("CMainFrame::getUiState: state is null!");
        return;
    }
    if (m_hWnd == nullptr || !IsWindow())
    {
        UILog()->Print("CMainFrame::getUiState: you can't get state because window doesn't exist!");
        return;
    }
    HWND expand = GetDlgItem(kExpand);
    state->expanded = expand != nullptr && !::IsWindowVisible(expand) ? 1 : 0;
    // Keeps the low 32 bits: an index of -1 is stored as 0xFFFFFFFF, which show() turns back into
    // -1.
    state->activePage = uint32_t(uint64_t(m_pages.activeIndex()));
    RECT rect;
    GetWindowRect(&rect);
    // The outer rectangle in screen coordinates, the same form that show() hands to MoveWindow.
    state->left = rect.left;
    state->top = rect.top;
    state->right = rect.right;
    state->bottom = rect.bottom;
}

// Handles both buttons; the id decides the direction. A request for the state the window is
// already in is logged and refused, because a second pass would add or subtract the advanced width
// again.
LRESULT CMainFrame::OnShowAdvanced(WORD, WORD id, HWND, BOOL&)
{
    HWND expandButton = GetDlgItem(kExpand);
    if (id == kExpand)
    {
        if (m_expanded)
        {
            UILog()->Print("CMainFrame::OnShowAdvanced: try to expand expanded!");
            return 0;
        }
        m_pages.enablePages(true);
        m_initializing = true;
        if (expandButton != nullptr)
            ::ShowWindow(expandButton, SW_HIDE);
        // The reference changes by the same width as the window, and before it, so the layout pass
        // started by the resize finds them in step. With an advanced width of 300, a reference of
        // 400 becomes 700 together with a window of 400.
        SIZE reference = GetReferenceWindowSize();
        reference.cx += LONG(m_advancedWidth);
        SetReferenceWindowSize(reference);
        GrowWindow(m_hWnd, int(m_advancedWidth), 0, TRUE);
        m_initializing = false;
        m_expanded = true;
        return 0;
    }
    if (!m_expanded)
    {
        UILog()->Print("CMainFrame::OnShowAdvanced: try to collapse collapsed!");
        return 0;
    }
    m_initializing = true;
    SIZE reference = GetReferenceWindowSize();
    reference.cx -= LONG(m_advancedWidth);
    SetReferenceWindowSize(reference);
    GrowWindow(m_hWnd, -int(m_advancedWidth), 0, TRUE);
    if (expandButton != nullptr)
        ::ShowWindow(expandButton, SW_SHOW);
    m_initializing = false;
    // Focus leaves the pages before they are disabled; a disabled window that kept it would
    // swallow the keyboard input.
    if (m_preview.m_hWnd != nullptr)
        m_preview.SetFocus();
    m_pages.enablePages(false);
    m_expanded = false;
    return 0;
}

LRESULT CMainFrame::OnPageHeader(WORD, WORD id, HWND, BOOL&)
{
    if (m_preview.m_hWnd != nullptr)
        m_preview.SetFocus();
    // No tip may pop up over a page while it slides.
    HWND tips = GetToolTipWindow();
    if (tips != nullptr)
        ::SendMessageA(tips, TTM_ACTIVATE, FALSE, 0);
    m_pages.onHeader(id);
    if (tips != nullptr)
        ::SendMessageA(tips, TTM_ACTIVATE, TRUE, 0);
    return 0;
}

// Arranges the headers and footers of the offered pages without gaps, fits the page area between
// them and attaches the pages. The slots follow the order of the headers, so the attach calls at
// the end must keep the order of the list at the top.
void CMainFrame::setupPages()
{
    std::vector<UINT> top = {IDC_HEADER_SCAN_SETTINGS, IDC_HEADER_COLOR,   IDC_HEADER_ADJUSTMENT,
                             IDC_HEADER_HISTOGRAM,     IDC_HEADER_FILTERS, IDC_HEADER_PREFERENCES};
    std::vector<UINT> bottom = {IDC_FOOTER_COLOR, IDC_FOOTER_ADJUSTMENT, IDC_FOOTER_HISTOGRAM, IDC_FOOTER_FILTERS,
                                IDC_FOOTER_PREFERENCES};
    // Footer i belongs to header i + 1, because the first page has a header but no footer. The
    // index passed must therefore be at least 1.
    auto leaveOut = [&](size_t topIndex) {
        if (HWND header = GetDlgItem(int(top[topIndex])))
            ::ShowWindow(header, SW_HIDE);
        if (HWND footer = GetDlgItem(int(bottom[topIndex - 1])))
            ::ShowWindow(footer, SW_HIDE);
        top.erase(top.begin() + std::ptrdiff_t(topIndex));
        bottom.erase(bottom.begin() + std::ptrdiff_t(topIndex - 1));
    };
    // The histogram goes first because it has the higher index: removing color at 1 beforehand
    // would move the histogram from 3 to 2, and the filters would be dropped in its place.
    if (!m_histogramOffered)
        leaveOut(3);
    if (!m_colorOffered)
        leaveOut(1);

    // The headers overlap by a pixel: each stands one header height less 1 from the next.
    const RECT first = ChildRect(m_hWnd, IDC_HEADER_SCAN_SETTINGS);
    const int step = first.bottom - first.top - 1;
    // With headers 24 pixels high the step is 23, so the third header stands 46 pixels below the
    // first, whether or not a page before it was left out.
    for (size_t i = 1; i < top.size(); ++i)
        if (HWND header = GetDlgItem(int(top[i])))
        {
            const RECT rect = ChildRect(m_hWnd, int(top[i]));
            ::MoveWindow(header, rect.left, first.top + int(i) * step, rect.right - rect.left, rect.bottom - rect.top,
                         FALSE);
        }
    // The footers are stacked upwards from the last one, which keeps its place. With five footers
    // and a step of 23, the first stands 4 * 23 = 92 pixels higher. At most two of the five are
    // removed, so the list has a last element.
    const RECT last = ChildRect(m_hWnd, int(bottom.back()));
    for (size_t i = 0; i + 1 < bottom.size(); ++i)
        if (HWND footer = GetDlgItem(int(bottom[i])))
        {
            const RECT rect = ChildRect(m_hWnd, int(bottom[i]));
            const int higher = int(bottom.size() - 1 - i) * step;
            ::MoveWindow(footer, rect.left, last.top - higher, rect.right - rect.left, rect.bottom - rect.top, FALSE);
        }
    if (HWND area = GetDlgItem(kPageArea))
    {
        // The area runs from the bottom of the first header to 2 pixels inside the top footer.
        // With a footer from 500 to 700 it starts at 499 and is 203 wide, so it reaches 1 pixel
        // past the left side and 2 past the right.
        const RECT footer = ChildRect(m_hWnd, int(bottom.empty() ? top.back() : bottom.front()));
        ::MoveWindow(area, footer.left - 1, first.bottom, footer.right - footer.left + 3,
                     footer.top + 2 - first.bottom, FALSE);
    }

    m_pages.create(m_hWnd, kPageArea, top.data(), top.size(), bottom.data(), bottom.size());
    // The slot advances only for offered pages, which matches the shortened header list. With no
    // color page, adjustment takes slot 1 instead of 2.
    size_t slot = 0;
    if (CPage* page = m_pages.page(slot++))
        page->attachPage(m_basicPage.get());
    if (m_colorOffered)
        if (CPage* page = m_pages.page(slot++))
            page->attachPage(m_colorPage.get());
    if (CPage* page = m_pages.page(slot++))
        page->attachPage(m_adjustmentPage.get());
    if (m_histogramOffered)
        if (CPage* page = m_pages.page(slot++))
            page->attachPage(m_histogramPage.get());
    if (CPage* page = m_pages.page(slot++))
        page->attachPage(m_filtersPage.get());
    if (CPage* page = m_pages.page(slot++))
        page->attachPage(m_preferencesPage.get());
    m_pages.SetActivePage(0);
}

void CMainFrame::addPagesToLayout()
{
    // Taller with the window and along with its right edge.
    const UINT flags = RESIZE_Y | MOVE_X;
    auto add = [&](HWND window) {
        if (window != nullptr)
            AddWindow(window, flags);
    };
    // A page that is not offered was not attached in setupPages, so it is left out here as well; a
    // page that could not be allocated is skipped too.
    if (m_colorOffered && m_colorPage)
        add(m_colorPage->m_hWnd);
    if (m_adjustmentPage)
        add(m_adjustmentPage->m_hWnd);
    if (m_histogramOffered && m_histogramPage)
        add(m_histogramPage->m_hWnd);
    if (m_filtersPage)
        add(m_filtersPage->m_hWnd);
    if (m_preferencesPage)
        add(m_preferencesPage->m_hWnd);
    if (m_basicPage)
        add(m_basicPage->m_hWnd);
}

// The busy flag goes up at the click, so it already covers the time the posted message waits in
// the queue. Posting lets the button's handler return before the work starts.
LRESULT CMainFrame::OnPrescanButton(WORD, WORD, HWND, BOOL&)
{
    if (canStartWork())
    {
        m_busy = true;
        PostMessage(WM_MAINFRAME_PRESCAN);
    }
    return 0;
}

LRESULT CMainFrame::OnScanButton(WORD, WORD, HWND, BOOL&)
{
    if (canStartWork())
    {
        m_busy = true;
        PostMessage(WM_MAINFRAME_SCAN);
    }
    return 0;
}

LRESULT CMainFrame::OnPrescanMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    // Returns once the first block has been requested, so m_busy covers just the start; the blocks
    // that follow are tracked by m_prescan.
    StartPrescanRoutine();
    m_busy = false;
    return 0;
}

LRESULT CMainFrame::OnScanMessage(UINT, WPARAM, LPARAM, BOOL&) { return OnScan(); }

// Starts a prescan without going through canStartWork or m_busy. The answer is 1 whether or not
// the prescan began.
LRESULT CMainFrame::OnStartGetData(UINT, WPARAM, LPARAM, BOOL&)
{
    StartPrescanRoutine();
    return 1;
}

LRESULT CMainFrame::OnGetData(UINT, WPARAM, LPARAM, BOOL&)
{
    // Reads one block and posts the next request itself, so control goes back to the message loop
    // between blocks.
    PrescanRoutine();
    // Nobody reads the answer of a posted message. 0 is what the dialog manager writes
    // into the answer slot before each message, so the slot is never written back: under
    // Wine each change of it is a server round trip, two per block otherwise.
    return 0;
}

LRESULT CMainFrame::OnReset(WORD, WORD, HWND, BOOL&)
{
    // Moving the focus makes a field that is being edited lose it before the settings change.
    if (HWND reset = GetDlgItem(kReset))
        ::SetFocus(reset);
    // The lock spans the whole reset, during which many settings can change; each lock needs its
    // unlock, so a return may not be added in between.
    m_preview.lockUpdate();
    if (CParametersMngr* model = CParametersMngr::instance())
        model->resetParameters();
    m_preview.unlockUpdate();
    m_preview.setScale(1.0);
    return 0;
}

LRESULT CMainFrame::OnZoom(WORD, WORD id, HWND, BOOL&)
{
    if (id == kZoomIn)
        m_preview.zoomIn();
    else
        m_preview.zoomOut();
    return 0;
}

// The wheel message goes to the focused window, so this handler passes it to the preview if the
// mouse is over it. In other cases handled is cleared and the message continues in the usual way.
LRESULT CMainFrame::OnMouseWheel(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // The coordinates are signed screen positions: a low word of 0xFFF6 means -10, not 65526.
    POINT point{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ::ScreenToClient(m_hWnd, &point);
    HWND host = GetDlgItem(kPreviewHost);
    // Returns a direct child of this window, so over the picture it yields the host and not the
    // preview inside it.
    HWND under = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    if (host == nullptr || under != host || m_preview.m_hWnd == nullptr)
    {
        handled = FALSE;
        return 0;
    }
    RECT hostRect, previewRect;
    ::GetWindowRect(host, &hostRect);
    ::GetWindowRect(m_preview, &previewRect);
    // The origin is the host's top-left corner, its top-right one in a mirrored layout.
    const bool mirrored = (GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    const bool atOrigin = hostRect.top == previewRect.top &&
                          (mirrored ? hostRect.right == previewRect.right : hostRect.left == previewRect.left);
    if (!atOrigin)
    {
        handled = FALSE;
        return 0;
    }
    return m_preview.SendMessage(WM_MOUSEWHEEL, wParam, lParam);
}

LRESULT CMainFrame::OnRotate(WORD, WORD, HWND, BOOL&)
{
    if (CParametersMngr* model = CParametersMngr::instance())
        model->setRotation((model->params().rotate + 3) % 4, true);
    return 0;
}

LRESULT CMainFrame::OnFlip(WORD, WORD, HWND, BOOL&)
{
    if (CParametersMngr* model = CParametersMngr::instance())
        model->toggleFlip(true);
    return 0;
}

LRESULT CMainFrame::OnAutoCrop(WORD, WORD, HWND, BOOL&)
{
    if (CScanMngr* scan = CScanMngr::instance())
        scan->autoCrop();
    return 0;
}

// Chooses the source, checks its area, has the host start and checks the host's answer before it
// touches the preview. True means that the first WM_GET_DATA has been posted; the image itself
// arrives later through PrescanRoutine.
bool CMainFrame::StartPrescanRoutine()
{
    if (CDSCallbackHandler::instance() == nullptr)
        return false;
    CParametersMngr* model = CParametersMngr::instance();
    if (model == nullptr)
    {
        UILog()->Print("CMainFrame::StartPrescanRoutine: there are no settings to prescan with");
        return false;
    }
    uint32_t source = model->getDocSource(false);
    // Duplex is a flag within the value, so it is tested as a bit. For a prescan, duplex counts as
    // the plain feeder.
    if ((source & dsDuplex) != 0)
        source = dsAdf;
    bool allowed = false;
    // A host that does not answer counts as one that forbids prescans from the feeder.
    if (!CDSCallbackHandler::IsPrescanFromAdfAllowed(&allowed))
        allowed = false;
    if (!allowed)
    {
        if (source == dsAdf)
        {
            UILog()->Print("[ERROR]: CMainFrame::StartPrescanRoutine: document source can't be ADF");
            return false;
        }
        if (source == dsAuto)
        {
            UILog()->Print("CMainFrame::StartPrescanRoutine: Auto source was be selected, we will prescan from flatbed");
            source = dsFlatbed;
        }
    }
    // The largest area of the source the prescan will come from: limits of 0 or below are
    // no size to allocate or divide by, so such a source cannot be prescanned.
    const uint32_t resolved = source == dsAuto ? model->getDocSource(true) : source;
    SIZE smallest{0, 0}, largest{0, 0};
    CScanMngr::getAreaLimits(resolved == dsAdf ? dsAdf : dsFlatbed, &smallest, &largest, nullptr);
    if (largest.cx <= 0 || largest.cy <= 0)
    {
        UILog()->Print("CMainFrame::StartPrescanRoutine: the host's largest area (%i, %i) is no size to prescan",
                       int(largest.cx), int(largest.cy));
        return false;
    }

    uint32_t width = 0, height = 0, bitsPerPixel = 0, resolution = CPrescanTransfer::kResolution;
    ScanSettings record;
    model->exportParameters(&record);
    // Keeps the exported settings in line with the source chosen above; the model itself still
    // holds the user's choice.
    if (!allowed)
        record.docSource = dsFlatbed;
    DSCallback* host = CDSCallbackHandler::instance();
    // The host fills in the image's size, depth and resolution, which may differ from the
    // resolution suggested here. A refusal ends the start with the previous picture still in
    // place.
    if (host == nullptr || !host->StartPrescan(&source, &width, &height, &bitsPerPixel, &resolution, &record))
        return false;
    UILog()->PrintRaw("CMainFrame::StartPrescanRoutine ->\n\twidth:\t%i\n\theight:\t%i\n\tbitsPerPixel:\t%i\n\t"
                      "resolutionDPI:\t%i\n",
                      int(width), int(height), int(bitsPerPixel), int(resolution));
    const char* fault = nullptr;
    if (!m_prescan.begin(width, height, bitsPerPixel, resolution, &fault))
    {
        // The host's answer is no image: end as a prescan that failed at once.
        UILog()->Print("CMainFrame::StartPrescanRoutine: the host's prescan can't be read: %s", fault);
        return false;
    }

    // Earlier scan data is dropped only after the host's answer has been accepted, so a refused
    // start leaves it untouched.
    CScanMngr* scan = CScanMngr::instance();
    if (scan != nullptr)
        scan->clearData();
    if (model->getDocSource(false) == dsAuto)
        model->setDocSource(dsAuto, true);
    if (scan != nullptr)
    {
        scan->clearDefaultPicture();
        // Takes the resolution the host answered with, not the one that was suggested.
        scan->init(resolution);
    }
    m_preview.newImage(&m_prescan.header());
    // One buffer serves all prescans of this frame; later starts find it allocated.
    if (m_prescanBuffer == nullptr)
    {
        m_prescanBuffer = new (std::nothrow) uint8_t[CPrescanTransfer::kBufferSize];
        if (m_prescanBuffer == nullptr)
        {
            UILog()->Print("CMainFrame::StartPrescanRoutine: can't allocate buffer for prescan");
            return false;
        }
    }
    // Starts the chain: from here on PrescanRoutine posts the next request after each block.
    PostMessage(WM_GET_DATA);
    return true;
}

// Reads one block, lets m_prescan judge it and acts on the verdict: draw and go on, draw and
// finish, just go on, or stop. Without a running prescan nothing is read from the host.
void CMainFrame::PrescanRoutine()
{
    DSCallback* host = CDSCallbackHandler::instance();
    if (host == nullptr)
        return;
    if (m_prescanBuffer == nullptr)
    {
        UILog()->Print("CMainFrame::PrescanRoutine: buffer for prescan is not valid!!!");
        return;
    }
    if (!m_prescan.started())
    {
        UILog()->Print("CMainFrame::PrescanRoutine: no prescan is running");
        return;
    }
    // Clears the previous block, so a host that fills less than it reports can't bring old picture
    // data back.
    memset(m_prescanBuffer, 0, CPrescanTransfer::kBufferSize);
    uint32_t received = 0;
    const uint32_t status = host->ReadPrescanData(m_prescanBuffer, m_prescan.blockBytes(), &received);
    // Read before accept() counts the new block, since this is the position where the block in the
    // buffer belongs.
    const uint32_t offset = m_prescan.offset();
    const CPrescanTransfer::Block block = m_prescan.accept(status, received);
    switch (block.verdict)
    {
    case CPrescanTransfer::Verdict::Append:
    case CPrescanTransfer::Verdict::Last:
        UILog()->Print("CMainFrame::PrescanRoutine ->");
        UILog()->PrintRaw("\toffset:\t\t%d\n\treceivedSize:\t%d\n\tstartLine:\t%d\n\tlineCount:\t%d\n\n", int(offset),
                          int(received), int(block.startLine), int(block.lineCount));
        // The last block may be empty; then nothing is drawn, but the prescan still ends as a good
        // one.
        if (received != 0)
            m_preview.AppendImage(m_prescanBuffer, offset, received, block.startLine, block.lineCount);
        if (block.verdict == CPrescanTransfer::Verdict::Append)
            PostMessage(WM_GET_DATA);
        else
            endPrescan(true);
        break;
    case CPrescanTransfer::Verdict::Skip:
        // Nothing to draw this time, but the prescan goes on, so the next block has to be
        // requested or the chain would stop.
        PostMessage(WM_GET_DATA);
        break;
    case CPrescanTransfer::Verdict::Failed:
        // Logs the reason if the host reported data but the block was refused. Other statuses end
        // the prescan without this message.
        if (status == prMoreData || status == prLastBlock)
            UILog()->Print("CMainFrame::PrescanRoutine: prescan ended: %s (status %u, %u bytes)", block.fault, status,
                           received);
        endPrescan(false);
        break;
    }
}

// Closes the picture after a good or a failed prescan, but crops and adjusts automatically only
// after a good one.
void CMainFrame::endPrescan(bool good)
{
    m_preview.finishImage();
    // A later WM_GET_DATA of this chain finds no prescan running and reads nothing.
    m_prescan = CPrescanTransfer();
    if (!good)
        return;
    CParametersMngr* model = CParametersMngr::instance();
    CScanMngr* scan = CScanMngr::instance();
    if (model == nullptr || scan == nullptr)
        return;
    // If both options are on, cropping runs before the photo adjustment.
    if (model->params().autoCropAfterPrescan != 0)
        scan->autoCrop();
    if (model->params().autoAdjustAfterPrescan != 0)
        scan->photoAdjustment();
}

// Exports the settings, logs them and hands them to the host. Both ways out clear m_busy, which
// OnScanButton set; a new early return must do the same.
LRESULT CMainFrame::OnScan()
{
    DSCallback* host = CDSCallbackHandler::instance();
    CParametersMngr* model = CParametersMngr::instance();
    if (host == nullptr || model == nullptr)
    {
        m_busy = false;
        return 0;
    }
    ScanSettings record;
    model->exportParameters(&record);
    UILog()->Print("Scan Parameters ->");
    UILog()->PrintRaw("color: %d; res: %d; rect: (left=%d, top=%d, right=%d, bottom=%d); units: %d\n",
                      int(record.colorMode), int(record.resolution), int(record.selection[0]), int(record.selection[1]),
                      int(record.selection[2]), int(record.selection[3]), int(record.units));
    LogFour("brightness: %d, %d, %d, %d\n", record.brightness);
    LogFour("contrast: %d, %d, %d, %d\n", record.contrast);
    LogFour("highlight: %d, %d, %d, %d\n", record.highlight);
    LogFour("shadow: %d, %d, %d, %d\n", record.shadow);
    LogFour("gamma: %d, %d, %d, %d\n", record.gamma);
    UILog()->PrintRaw("scale: %d; sharp: %d; blur: %d; descreen: %d\n", int(record.scale), int(record.sharp),
                      int(record.blur), int(record.descreen));
    UILog()->PrintRaw("rotate: %d; flip: %s; invert: %s\n", int(record.rotate), TrueFalse(record.verticalFlip),
                      TrueFalse(record.invert));
    UILog()->PrintRaw("doc source: %d\n", int(record.docSource));
    // The window turns translucent before the host starts. The flag must be set first, because
    // applyTransparency checks it for this type; finishScan takes both back.
    if (record.transparencyType == ttAuto)
    {
        m_translucentForScan = true;
        applyTransparency(record.transparencyType, record.opacity);
    }
    // The host gets the address of a local copy, which is valid until this method returns.
    host->StartScan(&record);
    if (CFavoriteMngr* favorites = CFavoriteMngr::instance())
        if (favorites->updateLastUsedSettings())
            SendDlgItemMessage(kFavorites, CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(CFavoriteItem::lastUsedText()));
    m_busy = false;
    return 0;
}

// Ends the translucency that OnScan switched on. Only the automatic type gets past the test, so a
// window that is always translucent keeps its look.
void CMainFrame::finishScan()
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (m_hWnd == nullptr || !IsWindow() || model == nullptr || model->params().transparencyType != ttAuto)
        return;
    m_translucentForScan = false;
    CLayeredWindowHelper().RemoveLayeredStyle(m_hWnd);
}

void CMainFrame::updateUserIdLabel()
{
    if (m_preferencesPage && m_preferencesPage->m_hWnd != nullptr && m_preferencesPage->IsWindow())
        m_preferencesPage->updateUserIdLabel();
}

// Makes the window translucent for the permanent type, and for the automatic type only while a
// scan has set m_translucentForScan. In other cases the layered style is removed.
void CMainFrame::applyTransparency(uint32_t type, uint32_t opacity)
{
    CLayeredWindowHelper layered;
    if (type == ttAlways || (type == ttAuto && m_translucentForScan))
    {
        layered.AddLayeredStyle(m_hWnd);
        // The limit comes before the cast: 300 becomes 100, while a bare cast to BYTE would turn
        // it into 44.
        layered.SetOpacity(m_hWnd, BYTE(std::min<uint32_t>(opacity, 100)));
        return;
    }
    // A window that loses its layered style has to be repainted with its children, which the next
    // call requests.
    layered.RemoveLayeredStyle(m_hWnd);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Called for the settings subscribed to in OnInitDialog; refreshes just the parts of the dialog
// that depend on the changed one. The size line depends on color mode, selection, units,
// resolution and scale, so it is refreshed in several cases.
void CMainFrame::updateParameter(uint32_t id)
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (model != nullptr && m_hWnd != nullptr)
        switch (id)
        {
        case spAll:
            m_summary.updateResolution();
            m_summary.updateImageType();
            m_summary.updateDocumentSize();
            m_summary.updateDocumentSource();
            m_summary.updateSize();
            applyTransparency(model->params().transparencyType, model->params().opacity);
            updateCurrentFavorite(true);
            break;
        case spAny: updateCurrentFavorite(true); break;
        case spColorMode:
            m_summary.updateImageType();
            m_summary.updateSize();
            break;
        case spSelection:
        case spUnits:
            m_summary.updateDocumentSize();
            m_summary.updateSize();
            break;
        case spResolution:
            m_summary.updateResolution();
            // Pixels are the one unit whose lengths follow the resolution.
            if (model->params().units == unitPixel)
                m_summary.updateDocumentSize();
            m_summary.updateSize();
            break;
        case spDocSource: m_summary.updateDocumentSource(); break;
        case spScale: m_summary.updateSize(); break;
        case spTransparency: applyTransparency(model->params().transparencyType, model->params().opacity); break;
        default: break;
        }
    UILog()->Print("CMainFrame::updateParameter: update parameter type %i", int(id));
}

LRESULT CMainFrame::OnFavorites(WORD, WORD id, HWND, BOOL&)
{
    m_favoritesBox.OnFavorites(id);
    return 0;
}

LRESULT CMainFrame::OnSetDefault(WORD, WORD, HWND, BOOL&)
{
    m_favoritesBox.onSetDefault();
    return 0;
}

// The user's own choice in the list is passed as false; updateParameter passes true for changes
// that come from the model. Clearing handled lets the notification travel on.
LRESULT CMainFrame::OnFavoritesSelChange(WORD, WORD, HWND, BOOL& handled)
{
    updateCurrentFavorite(false);
    handled = FALSE;
    return 0;
}

LRESULT CMainFrame::OnFavoritesEditChange(WORD, WORD, HWND, BOOL& handled)
{
    m_favoritesBox.onEditChange();
    handled = FALSE;
    return 0;
}

const char* CMainFrame::findTopic(HWND control)
{
    // The preview and whatever lies on it share the panel's own topic.
    if (m_preview.m_hWnd != nullptr && (control == m_preview.m_hWnd || ::GetParent(control) == m_preview.m_hWnd))
        return m_preview.FindTopic(m_preview.m_hWnd);
    return FindTopic(control);
}

// If the target or the model is missing, the target is left unchanged, and the caller gets no sign
// of it.
void CMainFrame::getParameters(ScanSettings* out)
{
    const CParametersMngr* model = CParametersMngr::instance();
    if (out != nullptr && model != nullptr)
        model->getParameters(out);
}

void CMainFrame::setParameters(ScanSettings* record)
{
    if (CParametersMngr* model = CParametersMngr::instance(); model != nullptr && record != nullptr)
        model->setParameters(record, true);
}
