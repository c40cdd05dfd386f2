#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "AdjustmentPage.h"
#include "BmpBtn.h"
#include "CheckComboBox.h"
#include "BasicPage.h"
#include "ColorManagementPage.h"
#include "DSCallback.h"
#include "FiltersPage.h"
#include "HistogramPage.h"
#include "PreferencesPage.h"
#include "DialogIds.h"
#include "FavoritesBox.h"
#include "Form.h"
#include "FrameDlg.h"
#include "GradientBkgnd.h"
#include "GroupBox.h"
#include "ResizedWindow.h"
#include "PageContainer.h"
#include "ParametersMngr.h"
#include "Preview.h"
#include "PrescanTransfer.h"
#include "RegisteredMessages.h"
#include "SummaryPanel.h"
#include "wtl.h"

// The scan dialog: a modeless dialog on template 221 owned by the host's window, with the
// preview and its tool buttons, the favorites box and summary, the Reset, Prescan and
// Scan/OK buttons, and the settings pages on the right, hidden until the user expands the
// window. One instance per process; the object deletes itself after its window's last
// message, and the scan-data, paper and favorites managers live as long as its dialog.
class CMainFrame : public CForm<IDD_MAIN_FRAME>,
                   public CWinDataExchange<CMainFrame>,
                   public CResizedWindowImpl<CMainFrame>,
                   public CGradientBkgndT<CMainFrame>,
                   public CFrameDlgT<CMainFrame>,
                   public CMessageFilter,
                   public CIdleHandler,
                   public IParamSubscriber
{
public:
    using Form = CForm<IDD_MAIN_FRAME>;
    using Background = CGradientBkgndT<CMainFrame>;
    using Resizing = CResizedWindowImpl<CMainFrame>;
    using Frame = CFrameDlgT<CMainFrame>;

    // Control ids of template 221.
    enum ControlId
    {
        kPrescan = IDC_PRESCAN,
        kScan = IDC_SCAN,
        kOk = IDC_OK,
        kZoomIn = IDC_ZOOM_IN,
        kZoomOut = IDC_ZOOM_OUT,
        kRotate = IDC_ROTATE,
        kAutoCrop = IDC_AUTO_CROP,
        kFlip = IDC_FLIP,
        kCollapse = IDC_COLLAPSE,
        kExpand = IDC_EXPAND,
        kPageArea = IDC_PAGE_AREA,
        kReset = IDC_RESET,
        kInfoGroup = IDC_INFO_GROUP,
        kPreviewHost = IDC_PREVIEW_HOST,
        kFavorites = IDC_FAVORITES,
        kSave = IDC_FAVORITE_SAVE,
        kSetDefault = IDC_FAVORITE_SET_DEFAULT,
        kDelete = IDC_FAVORITE_DELETE,
        kRename = IDC_FAVORITE_RENAME,
        kFirstHeader = 1059,
        kLastHeader = 1073,
    };

    // Posted to itself when a manager could not be made, so the host's close request comes
    // after ShowUI has returned the window rather than from inside its creation.
    static constexpr UINT kCloseRequestMessage = WM_USER + 0x102;

    // The single instance: made here (logged when one exists), no window yet.
    static CMainFrame* create();
    static CMainFrame* instance() { return s_instance; }

    // Destroys the window (the object goes with its last message) or, without a window,
    // deletes the object at once.
    virtual void Close();

    // Its texts come from the section of this name followed by " Dialog".
    const char* GetFormName() override { return "Ravur2 for Tessaro"; }

    // ShowUI's steps after creation: the window state, then showing, then the prescan on
    // start. getUiState is CloseUI's.
    void show(UiState* state);
    void getUiState(UiState* state);
    // "Scan" in scan mode, else "OK".
    void setScanMode(bool scanMode);
    // The host's scan has ended.
    void finishScan();
    // After the account has changed: the preferences page shows the host's user id.
    void updateUserIdLabel();

    // The favorites box: refilled from the manager, and the current favorite shown (from
    // the model) or applied (the user's pick).
    void updateFavoritesCombobox() { m_favoritesBox.updateFavoritesCombobox(); }
    void updateCurrentFavorite(bool fromModel) { m_favoritesBox.updateCurrentFavorite(fromModel); }
    const CFavoritesBox& favoritesBox() const { return m_favoritesBox; }

    // The prescan and scan roads.
    bool StartPrescanRoutine();
    void PrescanRoutine();
    LRESULT OnScan();

    // IParamSubscriber
    void updateParameter(uint32_t id) override;
    // IParameterSupport: the model's record out; a record in through the model, notified.
    void getParameters(ScanSettings* out) override;
    void setParameters(ScanSettings* record) override;

    // CMessageFilter, CIdleHandler: offered to a message loop; the module registers with none.
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnIdle() override { return FALSE; }

    // What tests and the host's road read back.
    bool busy() const { return m_busy; }
    bool expanded() const { return m_expanded; }
    bool translucentForScan() const { return m_translucentForScan; }
    bool histogramOffered() const { return m_histogramOffered; }
    bool colorOffered() const { return m_colorOffered; }
    const CPrescanTransfer& prescan() const { return m_prescan; }
    CPreviewEx& preview() { return m_preview; }
    CPageContainer& pages() { return m_pages; }
    // The help address of a topic (the help file, "::", the topic, "#" and the numbers of
    // what the host offers).
    CString helpAddress(const char* topic) const;
    // While set, a size change teaches the layout the children's places instead of moving them.
    bool IsInitializing() const { return m_initializing; }
    // The layout of template 221's children as the window grows; ends with {-1, 0}.
    static const ResizeMapEntry* GetResizeMap();
    // HTML Help shows the topic's page; false (and nothing shown) for an empty topic or one
    // that begins with a blank.
    bool showHelp(const char* topic);

    BEGIN_DDX_MAP(CMainFrame)
        DDX_CONTROL(kPrescan, m_prescanButton)
        DDX_CONTROL(kScan, m_scanButton)
        DDX_CONTROL(kOk, m_okButton)
        DDX_CONTROL(kReset, m_resetButton)
        DDX_CONTROL(kZoomIn, m_zoomInButton)
        DDX_CONTROL(kZoomOut, m_zoomOutButton)
        DDX_CONTROL(kRotate, m_rotateButton)
        DDX_CONTROL(kFlip, m_flipButton)
        DDX_CONTROL(kAutoCrop, m_autoCropButton)
        DDX_CONTROL(kInfoGroup, m_infoGroup)
        DDX_CONTROL(kExpand, m_expandButton)
        DDX_CONTROL(kCollapse, m_collapseButton)
        DDX_CONTROL(kFavorites, m_favorites)
        DDX_CONTROL(kSave, m_saveButton)
        DDX_CONTROL(kDelete, m_removeButton)
        DDX_CONTROL(kRename, m_renameButton)
        DDX_CONTROL(kSetDefault, m_setDefaultButton)
    END_DDX_MAP()

    BEGIN_MSG_MAP_EX(CMainFrame)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_HELP, OnHelp)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        MESSAGE_HANDLER(WM_FRAME_ABOUT, OnAbout)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_HANDLER(WM_GET_DATA, OnGetData)
        MESSAGE_HANDLER(WM_START_GET_DATA, OnStartGetData)
        MESSAGE_HANDLER(WM_NCHITTEST, OnNcHitTest)
        MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_MAINFRAME_SCAN, OnScanMessage)
        MESSAGE_HANDLER(WM_MAINFRAME_PRESCAN, OnPrescanMessage)
        MESSAGE_HANDLER(kCloseRequestMessage, OnCloseRequestMessage)
        COMMAND_ID_HANDLER(kPrescan, OnPrescanButton)
        COMMAND_ID_HANDLER(kScan, OnScanButton)
        COMMAND_ID_HANDLER(kOk, OnScanButton)
        COMMAND_ID_HANDLER(kReset, OnReset)
        COMMAND_ID_HANDLER(kZoomIn, OnZoom)
        COMMAND_ID_HANDLER(kZoomOut, OnZoom)
        COMMAND_ID_HANDLER(kRotate, OnRotate)
        COMMAND_ID_HANDLER(kFlip, OnFlip)
        COMMAND_ID_HANDLER(kAutoCrop, OnAutoCrop)
        COMMAND_ID_HANDLER(kExpand, OnShowAdvanced)
        COMMAND_HANDLER(kSave, BN_CLICKED, OnFavorites)
        COMMAND_HANDLER(kDelete, BN_CLICKED, OnFavorites)
        COMMAND_HANDLER(kRename, BN_CLICKED, OnFavorites)
        COMMAND_HANDLER(kSetDefault, BN_CLICKED, OnSetDefault)
        COMMAND_HANDLER(kFavorites, CBN_SELCHANGE, OnFavoritesSelChange)
        COMMAND_HANDLER(kFavorites, CBN_EDITCHANGE, OnFavoritesEditChange)
        COMMAND_ID_HANDLER(kCollapse, OnShowAdvanced)
        COMMAND_RANGE_HANDLER(kFirstHeader, kLastHeader, OnPageHeader)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Frame)
        CHAIN_MSG_MAP(Resizing)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    CMainFrame();
    ~CMainFrame() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnHelp(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnAbout(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetData(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnStartGetData(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnNcHitTest(UINT, WPARAM, LPARAM, BOOL&);
    // The wheel over the preview's host control goes to the preview.
    LRESULT OnMouseWheel(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled);
    // The layout's event for the preview's host control and the page area.
    static LRESULT OnChildMoved(CMainFrame* frame, HWND child);
    LRESULT OnScanMessage(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPrescanMessage(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCloseRequestMessage(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPrescanButton(WORD, WORD, HWND, BOOL&);
    LRESULT OnScanButton(WORD, WORD, HWND, BOOL&);
    LRESULT OnReset(WORD, WORD, HWND, BOOL&);
    LRESULT OnZoom(WORD, WORD id, HWND, BOOL&);
    LRESULT OnRotate(WORD, WORD, HWND, BOOL&);
    LRESULT OnFlip(WORD, WORD, HWND, BOOL&);
    LRESULT OnAutoCrop(WORD, WORD, HWND, BOOL&);
    LRESULT OnShowAdvanced(WORD, WORD id, HWND, BOOL&);
    LRESULT OnFavorites(WORD, WORD id, HWND, BOOL&);
    LRESULT OnSetDefault(WORD, WORD, HWND, BOOL&);
    // Both go on to the box's reflection, which repaints its face.
    LRESULT OnFavoritesSelChange(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnFavoritesEditChange(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnPageHeader(WORD, WORD id, HWND, BOOL&);

    // A manager could not be made: logged by the caller; the host is asked to close once
    // the window is up.
    void requestCloseLater();
    void placePreview();
    // The headers of the pages the host offers, stacked without gaps, and the accordion on
    // the page area between them, with the scan-settings page open.
    void setupPages();
    // The page windows in the layout's order: colour management and histogram only when offered.
    void addPagesToLayout();
    void buildHelpAddress();
    // The help topic of the control a help request names; null when it has none.
    const char* findTopic(HWND control);
    // Type 1, or 2 while the scan runs: translucent at `opacity` percent; else opaque.
    void applyTransparency(uint32_t type, uint32_t opacity);
    // Whether the buttons that start work may do so now.
    bool canStartWork() const { return IsWindowEnabled() && !m_busy; }
    // The end of a prescan: the rest of the picture white; after a good end, the automatic
    // crop and tone adjustment the preferences ask for.
    void endPrescan(bool good);

    CBmpBtn m_prescanButton{278, 2};
    CBmpBtn m_scanButton{278, 2};
    CBmpBtn m_okButton{278, 2};
    CBmpBtn m_resetButton{278, 2};
    CBmpBtn m_expandButton{296, 0};
    CBmpBtn m_collapseButton{295, 0};
    CBmpBtn m_removeButton{278, 2};
    CBmpBtn m_renameButton{278, 2};
    CBmpBtn m_saveButton{278, 2};
    CBmpBtn m_setDefaultButton{278, 2};
    CCheckComboBox m_favorites{274, 273, 350, false};
    CTransparentBmpBtn m_zoomOutButton{298};
    CTransparentBmpBtn m_zoomInButton{297};
    CTransparentBmpBtn m_rotateButton{300};
    CTransparentBmpBtn m_flipButton{299};
    CTransparentBmpBtn m_autoCropButton{346};
    CPreviewEx m_preview;
    CGroupBox m_infoGroup;
    CFavoritesBox m_favoritesBox{m_favorites};
    CSummaryPanel m_summary;
    // The settings pages, made with the object in this order; their windows come from the
    // page accordion.
    std::unique_ptr<CBasicPage> m_basicPage;
    std::unique_ptr<CFiltersPage> m_filtersPage;
    std::unique_ptr<CColorManagementPage> m_colorPage;
    std::unique_ptr<CAdjustmentPage> m_adjustmentPage;
    std::unique_ptr<CHistogramPage> m_histogramPage;
    std::unique_ptr<CPreferencesPage> m_preferencesPage;
    CPageContainer m_pages;
    CPrescanTransfer m_prescan;
    uint8_t* m_prescanBuffer = nullptr; // kBufferSize bytes, from the first prescan on
    uint32_t m_advancedWidth = 0;
    bool m_histogramOffered = false;
    bool m_colorOffered = false;
    CString m_helpPrefix; // the help file and "::"; the topic follows
    CString m_helpSuffix; // "#" and the offered features
    bool m_initializing = false;
    bool m_translucentForScan = false;
    bool m_busy = false;
    bool m_expanded = true;
    bool m_closeRequestPosted = false;

    static CMainFrame* s_instance;
};
