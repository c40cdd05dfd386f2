#pragma once

#include <windows.h>

#include <cstdint>

#include "BmpBtn.h"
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
#include "ParametersMngr.h"
#include "ValueLink.h"

// The tone-adjustment page (template 220): brightness, contrast, highlight, shadow and
// gamma per colour channel, Invert, and the automatic tone adjustment of the prescan.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Adjustment Page Dialog" section. The page shows one
// channel at a time and keeps what it shows for all four in display units (highlight and
// shadow in percent); every write to the model is built from those values.
class CAdjustmentPage : public CForm<220>,
                        public CWinDataExchange<CAdjustmentPage>,
                        public CGradientBkgndT<CAdjustmentPage>,
                        public IParamSubscriber
{
public:
    using Form = CForm<220>;
    using Background = CGradientBkgndT<CAdjustmentPage>;

    // The five values, in the order of their rows on the page.
    enum Value { vBrightness = 0, vContrast, vHighlight, vShadow, vGamma, kValueCount };
    static constexpr int kChannelCount = 4;

    CAdjustmentPage();

    const char* GetFormName() override;
    void updateParameter(uint32_t id) override;

    // After the main window's Reset: the main channel is selected and shown.
    void resetChannel();
    // Names the main channel for the colour mode; a bilevel mode holds it selected.
    void updateMainChannelName(uint32_t colorMode);
    // true: model to controls; false: controls to model.
    void update(bool fromModel);

    // The model's 0 to 255 and the page's percent.
    static int toPercent(int32_t value);
    static int32_t fromPercent(int percent);

    uint32_t currentChannel() const { return m_channel; }
    int shownValue(uint32_t channel, Value value) const { return m_values[channel & 3][value]; }
    bool invertChecked() const { return m_invert.GetCheck() != 0; }

    BEGIN_DDX_MAP(CAdjustmentPage)
        DDX_CONTROL(IDC_ADJ_AUTO, m_auto)
        DDX_CONTROL(IDC_ADJ_GROUP, m_group)
        DDX_CONTROL(IDC_ADJ_CHANNEL, m_channelList)
        DDX_CONTROL(IDC_ADJ_BRIGHTNESS, m_edits[vBrightness])
        DDX_CONTROL(IDC_ADJ_CONTRAST, m_edits[vContrast])
        DDX_CONTROL(IDC_ADJ_HIGHLIGHT, m_edits[vHighlight])
        DDX_CONTROL(IDC_ADJ_SHADOW, m_edits[vShadow])
        DDX_CONTROL(IDC_ADJ_GAMMA, m_edits[vGamma])
        DDX_CONTROL(IDC_ADJ_BRIGHTNESS_SPIN, m_spins[vBrightness])
        DDX_CONTROL(IDC_ADJ_CONTRAST_SPIN, m_spins[vContrast])
        DDX_CONTROL(IDC_ADJ_HIGHLIGHT_SPIN, m_spins[vHighlight])
        DDX_CONTROL(IDC_ADJ_SHADOW_SPIN, m_spins[vShadow])
        DDX_CONTROL(IDC_ADJ_GAMMA_SPIN, m_spins[vGamma])
        DDX_CONTROL(IDC_ADJ_BRIGHTNESS_SLIDER, m_sliders[vBrightness])
        DDX_CONTROL(IDC_ADJ_CONTRAST_SLIDER, m_sliders[vContrast])
        DDX_CONTROL(IDC_ADJ_HIGHLIGHT_SLIDER, m_sliders[vHighlight])
        DDX_CONTROL(IDC_ADJ_SHADOW_SLIDER, m_sliders[vShadow])
        DDX_CONTROL(IDC_ADJ_GAMMA_SLIDER, m_sliders[vGamma])
        DDX_CONTROL(IDC_ADJ_INVERT, m_invert)
    END_DDX_MAP()

    BEGIN_MSG_MAP_EX(CAdjustmentPage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        if (uMsg == WM_NCHITTEST || uMsg == WM_NOTIFY) {
            if (RouteToSpins(hWnd, uMsg, wParam, lParam, lResult))
                return TRUE;
        }
        MESSAGE_HANDLER(WM_HSCROLL, OnHScroll)
        MESSAGE_HANDLER(WM_VSCROLL, OnVScroll)
        COMMAND_HANDLER(IDC_ADJ_CHANNEL, CBN_SELCHANGE, OnChannelChange)
        COMMAND_CODE_HANDLER(EN_CHANGE, OnEdit)
        COMMAND_CODE_HANDLER(EN_KILLFOCUS, OnEdit)
        COMMAND_ID_HANDLER(IDC_ADJ_INVERT, OnInvert)
        COMMAND_ID_HANDLER(IDC_ADJ_AUTO, OnAuto)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnHScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnChannelChange(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnEdit(WORD code, WORD id, HWND, BOOL& handled);
    LRESULT OnInvert(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnAuto(WORD, WORD, HWND, BOOL& handled);
    BOOL RouteToSpins(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    CParametersMngr* model() const { return owner(); }
    // forced false: only when the selected channel is not the current one.
    void applyChannel(bool forced);
    void enableByColorMode(uint32_t colorMode);
    // The slider, spin and typing paths of one value; each ends with a write to the model.
    void sliderPath(int value, int position);
    void spinPath(int value);
    void editPath(int value, bool rewrite);
    // The highlight above the shadow: the value `value` may take in the current channel.
    int keepOrder(int value, int position) const;
    int sync(int value, UINT flags, int position);
    void store(int value, int position);
    int valueOfControl(HWND control) const;
    void selectChannelItem(uint32_t channel);

    CGroupBox m_group;
    CBmpBtn m_auto;
    CCustomCheck m_invert;
    CCustomComboBox m_channelList;
    CValueLink m_links[kValueCount];
    CCustomEdit m_edits[kValueCount];
    CCustomSpin m_spins[kValueCount];
    CCustomSlider m_sliders[kValueCount];
    uint32_t m_channel = 0;
    uint32_t m_rememberedChannel = 0;
    bool m_forced = false;
    int m_values[kChannelCount][kValueCount] = {};
};
