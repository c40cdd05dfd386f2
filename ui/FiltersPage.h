#pragma once

#include <windows.h>

#include <cstdint>

#include "BmpBtn.h"
#include "CtrlMessageLocker.h"
#include "CustomCheck.h"
#include "CustomEdit.h"
#include "CustomSlider.h"
#include "CustomSpin.h"
#include "CustomStatic.h"
#include "DataExchange.h"
#include "DialogIds.h"
#include "FilterEdit.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "GroupBox.h"
#include "NumericEdit.h"
#include "PageControls.h"
#include "ParametersMngr.h"

// The filters page (template 216): one slider from the strongest blur through no filter
// to the strongest sharpening, descreen, fringe removal and the background-removal level.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Filters Page Dialog" section. The page's lock is set
// only around its own writes of the level's edit, so their EN_CHANGE is not taken for typing.
class CFiltersPage : public CForm<216>,
                     public CWinDataExchange<CFiltersPage>,
                     public CGradientBkgndT<CFiltersPage>,
                     public IParamSubscriber,
                     public CCtrlMessageLocker
{
public:
    using Form = CForm<216>;
    using Background = CGradientBkgndT<CFiltersPage>;
    using LevelEdit = CNumericEditImpl<NFilterEditStuff::SPassDigit<NFilterEditStuff::SPassNothing>, 32>;

    // Slider position 0 to 8 to filter value: blur levels 3 (strongest) to 0, none, then
    // the sharpening filters 4 to 7.
    static constexpr int kFilterCount = 9;
    static constexpr int32_t kFilterTable[kFilterCount] = {3, 2, 1, 0, -1, 4, 5, 6, 7};
    static constexpr int kNeutralPosition = 4;

    CFiltersPage();

    const char* GetFormName() override;
    void updateParameter(uint32_t id) override;

    void updateFilters(bool fromModel);
    void updateBackgroundLevel(bool fromModel);
    void updateFringeRemoval(bool fromModel);

    bool descreenChecked() const { return m_descreen.GetCheck() != 0; }
    bool fringeRemovalChecked() const { return m_fringeRemoval.GetCheck() != 0; }

    BEGIN_DDX_MAP(CFiltersPage)
        DDX_CONTROL(IDC_FLT_GROUP, m_filterGroup)
        DDX_CONTROL(IDC_FLT_BACKGROUND_GROUP, m_backgroundGroup)
        DDX_CONTROL(IDC_FLT_SHARPNESS, m_filterSlider)
        DDX_CONTROL(IDC_FLT_BACKGROUND_SLIDER, m_levelSlider)
        DDX_CONTROL(IDC_FLT_FRINGE, m_fringeRemoval)
        DDX_CONTROL(IDC_FLT_DESCREEN, m_descreen)
        DDX_CONTROL(IDC_FLT_AUTO, m_auto)
        DDX_CONTROL(IDC_FLT_BACKGROUND, m_levelEdit)
        DDX_CONTROL(IDC_FLT_BACKGROUND_SPIN, m_levelSpin)
        DDX_CONTROL(IDC_FLT_BACKGROUND_LABEL, m_levelLabel)
    END_DDX_MAP()

    BEGIN_MSG_MAP_EX(CFiltersPage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        // The edit's character filter sees its commands first, locked or not.
        if (uMsg == WM_COMMAND && m_levelEdit.IsWindow() && reinterpret_cast<HWND>(lParam) == m_levelEdit.m_hWnd &&
            m_levelEdit.ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult))
            return TRUE;
        if ((uMsg == WM_NCHITTEST || uMsg == WM_NOTIFY) &&
            RouteToPageSpins({&m_levelSpin}, hWnd, uMsg, wParam, lParam, lResult))
            return TRUE;
        MESSAGE_HANDLER(WM_HSCROLL, OnHScroll)
        MESSAGE_HANDLER(WM_VSCROLL, OnVScroll)
        CHAIN_MSG_MAP(CCtrlMessageLocker)
        COMMAND_HANDLER(IDC_FLT_BACKGROUND, EN_CHANGE, OnLevelChange)
        COMMAND_HANDLER(IDC_FLT_BACKGROUND, EN_KILLFOCUS, OnLevelKillFocus)
        COMMAND_ID_HANDLER(IDC_FLT_DESCREEN, OnDescreen)
        COMMAND_ID_HANDLER(IDC_FLT_FRINGE, OnFringeRemoval)
        COMMAND_ID_HANDLER(IDC_FLT_AUTO, OnAuto)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Background)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnHScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnLevelChange(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnLevelKillFocus(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnDescreen(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnFringeRemoval(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnAuto(WORD, WORD, HWND, BOOL& handled);

    CParametersMngr* model() const { return owner(); }
    // The level edit shows `level` ("%i") under the page's lock.
    void showLevel(int level);
    void enableByColorMode();

    CGroupBox m_filterGroup;
    CCustomSlider m_filterSlider;
    CCustomCheck m_fringeRemoval;
    CCustomCheck m_descreen;
    CGroupBox m_backgroundGroup;
    CCustomSlider m_levelSlider;
    CCustomSpin m_levelSpin;
    LevelEdit m_levelEdit;
    CCustomStatic m_levelLabel;
    CBmpBtn m_auto;
};
