#pragma once

#include <windows.h>

#include <cstdint>

#include "BmpBtn.h"
#include "CString.h"
#include "CustomCheck.h"
#include "CustomComboBox.h"
#include "CustomEdit.h"
#include "CustomSlider.h"
#include "CustomSpin.h"
#include "DataExchange.h"
#include "DialogIds.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "GroupBox.h"
#include "PageControls.h"
#include "ParametersMngr.h"
#include "ValueLink.h"

// The preferences page (template 308): the window's transparency and opacity, the five
// behaviour options, the network port and the user account.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Preferences Page Dialog" section. Which sections it
// shows follows the host's answers once, at initialisation; the sections below a hidden
// one move up into its place.
class CPreferencesPage : public CForm<308>,
                         public CWinDataExchange<CPreferencesPage>,
                         public CGradientBkgndT<CPreferencesPage>,
                         public IParamSubscriber
{
public:
    using Form = CForm<308>;
    using Background = CGradientBkgndT<CPreferencesPage>;

    // The longest label text kept, and the buffer the label's line is formatted into.
    static constexpr int kLabelLength = 255;
    static constexpr int kUserIdLineSize = 256;

    CPreferencesPage();
    ~CPreferencesPage() override;

    const char* GetFormName() override;
    void updateParameter(uint32_t id) override;

    // true: model to controls; false: controls to model.
    void updateTransparency(bool fromModel);
    void updateOptions(bool fromModel);
    // The label shows its kept text, a blank and the host's user id, cut to the line's buffer.
    void updateUserIdLabel();

    bool translucencySupported() const { return m_translucencySupported; }
    bool portOffered() const { return m_portOffered; }
    bool isChecked(int id) const;

    BEGIN_DDX_MAP(CPreferencesPage)
        DDX_CONTROL(IDC_PREF_TRANSPARENCY_GROUP, m_transparencyGroup)
        DDX_CONTROL(IDC_PREF_TRANSPARENCY, m_transparencyList)
        DDX_CONTROL(IDC_PREF_OPACITY, m_opacityEdit)
        DDX_CONTROL(IDC_PREF_OPACITY_SPIN, m_opacitySpin)
        DDX_CONTROL(IDC_PREF_OPACITY_SLIDER, m_opacitySlider)
        DDX_CONTROL(IDC_PREF_PORT_GROUP, m_portGroup)
        DDX_CONTROL(IDC_PREF_CHANGE_PORT, m_changePort)
        DDX_CONTROL(IDC_PREF_OPTIONS_GROUP, m_optionsGroup)
        DDX_CONTROL(IDC_PREF_PRESCAN_ON_START, m_options[0])
        DDX_CONTROL(IDC_PREF_AUTO_CROP, m_options[1])
        DDX_CONTROL(IDC_PREF_AUTO_ADJUST, m_options[2])
        DDX_CONTROL(IDC_PREF_START_FROM_SCANNER, m_options[3])
        DDX_CONTROL(IDC_PREF_AUTO_FIRST_PAGE, m_options[4])
        DDX_CONTROL(IDC_PREF_AUTH_GROUP, m_authGroup)
        DDX_CONTROL(IDC_PREF_CHANGE_USER, m_changeUser)
        DDX_CONTROL(IDC_PREF_PORT, m_portEdit)
    END_DDX_MAP()

    BEGIN_MSG_MAP_EX(CPreferencesPage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        if ((uMsg == WM_NCHITTEST || uMsg == WM_NOTIFY) &&
            RouteToPageSpins({&m_opacitySpin}, hWnd, uMsg, wParam, lParam, lResult))
            return TRUE;
        MESSAGE_HANDLER(WM_HSCROLL, OnHScroll)
        MESSAGE_HANDLER(WM_VSCROLL, OnVScroll)
        COMMAND_HANDLER(IDC_PREF_TRANSPARENCY, CBN_SELCHANGE, OnTransparencyChange)
        COMMAND_HANDLER(IDC_PREF_OPACITY, EN_CHANGE, OnOpacityEdit)
        COMMAND_HANDLER(IDC_PREF_OPACITY, EN_KILLFOCUS, OnOpacityEdit)
        COMMAND_ID_HANDLER(IDC_PREF_PRESCAN_ON_START, OnOption)
        COMMAND_ID_HANDLER(IDC_PREF_AUTO_CROP, OnOption)
        COMMAND_ID_HANDLER(IDC_PREF_AUTO_ADJUST, OnOption)
        COMMAND_ID_HANDLER(IDC_PREF_START_FROM_SCANNER, OnOption)
        COMMAND_ID_HANDLER(IDC_PREF_AUTO_FIRST_PAGE, OnOption)
        COMMAND_ID_HANDLER(IDC_PREF_CHANGE_PORT, OnChangePort)
        COMMAND_ID_HANDLER(IDC_PREF_CHANGE_USER, OnChangeUser)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    // In place of USER32 for the layered-window functions, so a system without them can
    // be seen at work.
    explicit CPreferencesPage(const char* layeredModule);

private:
    static constexpr int kOptionCount = 5;
    static constexpr int kOpacityMin = 10;
    static constexpr int kOpacityMax = 100;

    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnHScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTransparencyChange(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnOpacityEdit(WORD code, WORD, HWND, BOOL& handled);
    LRESULT OnOption(WORD, WORD id, HWND, BOOL& handled);
    LRESULT OnChangePort(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnChangeUser(WORD, WORD, HWND, BOOL& handled);

    CParametersMngr* model() const { return owner(); }
    void enableTransparencyControls(uint32_t type);
    void layOutOptions(bool showStart, bool showAuto);
    void layOutPort();
    void showPortText();
    void enablePrescanOnStart();
    // Shortens the box `boxId` by `dy` pixels and moves every child whose top lies below
    // its old bottom up by `dy`, sizes kept.
    void closeGap(int boxId, int dy);

    // The port and account actions wait in message loops of their own, where the host may
    // close the scan dialog and so delete this page and its buttons. They therefore run
    // from a thread timer, after the click has returned, and touch the page afterwards
    // only when it still lives.
    enum class Action { port, account };
    void runLater(Action action);
    static void CALLBACK RunAction(HWND, UINT, UINT_PTR timer, DWORD);

    CGroupBox m_transparencyGroup;
    CGroupBox m_portGroup;
    CGroupBox m_optionsGroup;
    CGroupBox m_authGroup;
    CBmpBtn m_changePort;
    CBmpBtn m_changeUser;
    CCustomComboBox m_transparencyList;
    CValueLink m_opacityLink;
    CCustomEdit m_opacityEdit;
    CCustomSpin m_opacitySpin;
    CCustomSlider m_opacitySlider;
    CCustomCheck m_options[kOptionCount];
    CCustomEdit m_portEdit;
    CString m_userIdLabel;
    bool m_translucencySupported = false;
    bool m_portOffered = false;
};
