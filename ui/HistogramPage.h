#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "CustomComboBox.h"
#include "DataExchange.h"
#include "DialogIds.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "GroupBox.h"
#include "HistogramBox.h"
#include "ParametersMngr.h"
#include "VIREO2.h"

// "prefix value" with the value's digits grouped by commas in threes ("Pixels : 1,234,567"),
// the same in every locale; cut to size - 1 characters and always terminated.
void FormatGroupedReadOut(char* destination, size_t size, const char* prefix, unsigned long value);

// The histogram page (template 337): the histogram of the processed prescan per channel,
// with the level and count under the mouse and the channel's mean and pixel count.
// A child dialog of the page accordion, painted on the page background (bitmap 271,
// border 3); its texts come from the "Histogram Page Dialog" section. It edits no setting.
class CHistogramPage : public CForm<337>,
                       public CWinDataExchange<CHistogramPage>,
                       public CGradientBkgndT<CHistogramPage>,
                       public IParamSubscriber
{
public:
    using Form = CForm<337>;
    using Background = CGradientBkgndT<CHistogramPage>;

    CHistogramPage();

    const char* GetFormName() override;
    void updateParameter(uint32_t id) override;

    // Selects the first channel and shows it (the main window's Reset).
    void resetChannel();
    // Names the main channel's item for the colour mode; the bilevel modes force it.
    void updateMainChannelName(uint32_t colorMode);

    uint32_t currentChannel() const { return m_channel; }
    const CImageHistogram& histogram() const { return m_histogram; }
    CHistogramBox& graph() { return m_graph; }

    BEGIN_DDX_MAP(CHistogramPage)
        DDX_CONTROL(IDC_HIST_CHANNEL, m_channelList)
        DDX_CONTROL(IDC_HIST_GROUP, m_group)
        DDX_CONTROL(IDC_HIST_GRAPH, m_graph)
    END_DDX_MAP()

    BEGIN_MSG_MAP_EX(CHistogramPage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        COMMAND_HANDLER(IDC_HIST_CHANNEL, CBN_SELCHANGE, OnChannelChange)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled);
    LRESULT OnChannelChange(WORD, WORD, HWND, BOOL&);
    LRESULT OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& handled);

    void applyChannel();
    void enable(uint32_t colorMode, uint32_t channel);
    void fetch();
    void refresh();
    uint32_t modelColorMode() const;
    bool graphEnabled() const;

    CCustomComboBox m_channelList;
    CGroupBox m_group;
    CHistogramBox m_graph;
    uint32_t m_channel = 0;
    uint32_t m_rememberedChannel = 0;
    uint8_t m_forced = 0;
    // Set while the accordion keeps the page hidden and a setting changed: the histogram is
    // fetched once when the page is shown, not on every change nobody sees.
    bool m_stale = false;
    CImageHistogram m_histogram;
    CString m_pixelsPrefix;
    CString m_levelPrefix;
    CString m_meanPrefix;
    CString m_countPrefix;
};
