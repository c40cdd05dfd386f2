#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "CustomCheck.h"
#include "CustomComboBox.h"
#include "CustomEdit.h"
#include "CustomSpin.h"
#include "DataExchange.h"
#include "DialogIds.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "GroupBox.h"
#include "PaperMngr.h"
#include "ParametersMngr.h"
#include "ValueLink.h"

// The scan-settings page (template 129): colour mode, resolution, paper and size, scale
// and document source with the binding edge for duplex feeding.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Scan Settings Page Dialog" section. The lists are
// filled from the host's answers once, when the page initialises; every control then
// follows the settings model and writes the user's changes through its setters.
class CBasicPage : public CForm<129>,
                   public CWinDataExchange<CBasicPage>,
                   public CGradientBkgndT<CBasicPage>,
                   public IParamSubscriber
{
public:
    using Form = CForm<129>;
    using Background = CGradientBkgndT<CBasicPage>;

    CBasicPage();

    const char* GetFormName() override;
    void updateParameter(uint32_t id) override;
    // Shows the model's values; the record passed is not read.
    void setParameters(ScanSettings* record) override;

    // fromModel true shows the model's value (and writes the first choice back when the
    // model's value is not listed); false writes the control's value to the model.
    void updateColorMode(bool fromModel);
    void updateResolution(bool fromModel);
    void updateScale(bool fromModel);
    void updateUnit(bool fromModel);
    void updatePaper(bool fromModel);
    void updateSize(bool fromModel);
    void updateDocumentSource(bool fromModel);
    // The width and height ranges from the scan area, then the size from the model.
    void updateLimits();
    // The paper list for the current document source, the ranges and the size.
    void fillPapers();

    BEGIN_DDX_MAP(CBasicPage)
        DDX_CONTROL(IDC_BASIC_RESOLUTION_GROUP, m_resolutionGroup)
        DDX_CONTROL(IDC_BASIC_COLOR_GROUP, m_colorGroup)
        DDX_CONTROL(IDC_BASIC_PAPER_GROUP, m_paperGroup)
        DDX_CONTROL(IDC_BASIC_SOURCE_GROUP, m_sourceGroup)
        DDX_CONTROL(IDC_BASIC_RESOLUTION, m_resolution)
        DDX_CONTROL(IDC_BASIC_COLOR_MODE, m_colorMode)
        DDX_CONTROL(IDC_BASIC_PAPER, m_paper)
        DDX_CONTROL(IDC_BASIC_UNIT, m_unit)
        DDX_CONTROL(IDC_BASIC_SOURCE, m_source)
        DDX_CONTROL(IDC_BASIC_WIDTH, m_widthEdit)
        DDX_CONTROL(IDC_BASIC_HEIGHT, m_heightEdit)
        DDX_CONTROL(IDC_BASIC_SCALE, m_scaleEdit)
        DDX_CONTROL(IDC_BASIC_WIDTH_SPIN, m_widthSpin)
        DDX_CONTROL(IDC_BASIC_HEIGHT_SPIN, m_heightSpin)
        DDX_CONTROL(IDC_BASIC_SCALE_SPIN, m_scaleSpin)
        DDX_CONTROL(IDC_BASIC_LONG_EDGE, m_longEdge)
        DDX_CONTROL(IDC_BASIC_SHORT_EDGE, m_shortEdge)
    END_DDX_MAP()

    BEGIN_MSG_MAP_EX(CBasicPage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        if (uMsg == WM_NCHITTEST || uMsg == WM_NOTIFY) {
            if (RouteToSpins(hWnd, uMsg, wParam, lParam, lResult))
                return TRUE;
        }
        COMMAND_HANDLER(IDC_BASIC_COLOR_MODE, CBN_SELCHANGE, OnListChange)
        COMMAND_HANDLER(IDC_BASIC_RESOLUTION, CBN_SELCHANGE, OnListChange)
        COMMAND_HANDLER(IDC_BASIC_PAPER, CBN_SELCHANGE, OnListChange)
        COMMAND_HANDLER(IDC_BASIC_UNIT, CBN_SELCHANGE, OnListChange)
        COMMAND_HANDLER(IDC_BASIC_SOURCE, CBN_SELCHANGE, OnSourceChange)
        COMMAND_ID_HANDLER(IDC_BASIC_LONG_EDGE, OnBinding)
        COMMAND_ID_HANDLER(IDC_BASIC_SHORT_EDGE, OnBinding)
        COMMAND_HANDLER(IDC_BASIC_SCALE, EN_CHANGE, OnScaleEdit)
        COMMAND_HANDLER(IDC_BASIC_SCALE, EN_KILLFOCUS, OnScaleEdit)
        COMMAND_HANDLER(IDC_BASIC_WIDTH, EN_CHANGE, OnSizeEdit)
        COMMAND_HANDLER(IDC_BASIC_WIDTH, EN_KILLFOCUS, OnSizeEdit)
        COMMAND_HANDLER(IDC_BASIC_HEIGHT, EN_CHANGE, OnSizeEdit)
        COMMAND_HANDLER(IDC_BASIC_HEIGHT, EN_KILLFOCUS, OnSizeEdit)
        MESSAGE_HANDLER(WM_VSCROLL, OnVScroll)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // What the page shows, for its owner and its tests.
    bool bindingRadiosShown() const;
    int scaleMin() const { return m_scaleLink.GetMin(); }
    int scaleMax() const { return m_scaleLink.GetMax(); }

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Colour mode, resolution, paper and unit lists.
    LRESULT OnListChange(WORD, WORD id, HWND, BOOL& handled);
    LRESULT OnSourceChange(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnBinding(WORD, WORD, HWND, BOOL& handled);
    LRESULT OnScaleEdit(WORD code, WORD, HWND, BOOL& handled);
    LRESULT OnSizeEdit(WORD code, WORD id, HWND, BOOL& handled);
    LRESULT OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled);
    BOOL RouteToSpins(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    CParametersMngr* model() const { return owner(); }
    // The model's display unit and resolution; inch at 0 dpi without a model.
    uint32_t unitNow() const;
    uint32_t dpiNow() const;
    // The selected item's data, or false for an empty list or no selection.
    static bool selectedData(const CCustomComboBox& list, uint32_t* data);

    void alignUnitList();
    void fillUnits();
    void initScale();
    void fillDeviceLists();
    void fillDocSources();
    void showBindingRadios(bool show);
    void enableBindingRadios(bool enable);
    void setSizeRanges(uint32_t textLimit);
    void writeScale();
    // The spin's 16-bit position.
    static int spinPos(const CCustomSpin& spin);

    CGroupBox m_resolutionGroup;
    CGroupBox m_colorGroup;
    CGroupBox m_paperGroup;
    CCustomComboBox m_resolution;
    CCustomComboBox m_colorMode;
    CCustomComboBox m_paper;
    CCustomComboBox m_unit;
    CCustomEdit m_widthEdit;
    CCustomEdit m_heightEdit;
    CCustomEdit m_scaleEdit;
    CCustomSpin m_widthSpin;
    CCustomSpin m_heightSpin;
    CCustomSpin m_scaleSpin;
    CValueLink m_scaleLink;
    CValueLink m_widthLink;
    CValueLink m_heightLink;
    CGroupBox m_sourceGroup;
    CCustomComboBox m_source;
    CCustomRadio m_longEdge;
    CCustomRadio m_shortEdge;
    bool m_writingSize = false;
    std::unique_ptr<uint32_t[]> m_docSources;
    uint32_t m_docSourceCount = 0;
    double m_shownWidth = -1.0;
    double m_shownHeight = -1.0;
    // The display unit of the shown width and height; 0 before they are first written.
    uint32_t m_shownUnit = 0;
    // Whether the size links have had their ranges from the scan area since the window was made.
    bool m_sizeRanges = false;
    // The paper list's item data in its order, kept by the one place that fills the list.
    uint32_t m_paperIds[CPaperMngr::kPaperCount] = {};
    int m_paperCount = 0;
};
