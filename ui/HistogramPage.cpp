/*
 * Keeps the page's copy of the prescan histogram and shows it through the graph, the channel list
 * and four labels. A changed setting arrives in updateParameter(), which either fetches at once or
 * marks the page stale until OnShowWindow(). fetch() refills m_histogram and refresh() passes the
 * channel to the graph and rewrites the mean and pixel labels, while OnMouseMove() fills the level
 * and count labels. List items are identified by their item data, the channel number, and not by
 * position or text.
 */
#include "HistogramPage.h"

#include <windowsx.h>
#undef SubclassWindow

#include <cstdio>
#include <cstring>

#include "EnumMap.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "PageControls.h"
#include "ScanMngr.h"

namespace {

constexpr size_t kReadOutSize = 256;
constexpr uint32_t kChannelCount = 4;
// Values in the colour channel map for the name of channel 0's item; the item data stays 0
// whichever name it carries.
constexpr int kMainChannelRgb = 4;
constexpr int kMainChannelBw = 5;

bool IsBilevel(uint32_t mode)
{
    return mode == cmBiLevelBW || mode == cmHalftoneBW;
}

// The label's text as it stands, at most 255 characters.
CString LabelText(HWND label)
{
    char text[kReadOutSize] = {};
    if (label != nullptr)
        ::GetWindowTextA(label, text, sizeof text);
    return CString(text);
}

// The level and count labels change only when their text does, so moving the mouse
// over one column does not make them flicker.
void SetReadOut(HWND label, const char* text, bool onlyWhenChanged)
{
    if (label == nullptr)
        return;
    if (onlyWhenChanged && std::strcmp(LabelText(label).GetString(), text) == 0)
        return;
    SetPageLabelText(label, text);
}

} // namespace

// A comma goes before a digit when the number of digits left, itself included, is a multiple of
// three: 1234567 has 7 digits, so commas precede indexes 1 and 4, giving 1,234,567.
void FormatGroupedReadOut(char* destination, size_t size, const char* prefix, unsigned long value)
{
    if (destination == nullptr || size == 0)
        return;
    // The digits are grouped in a buffer of their own, so a long prefix only cuts the text.
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%lu", value);
    char grouped[48];
    size_t out = 0;
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped[out++] = ',';
        grouped[out++] = digits[i];
    }
    grouped[out] = '\0';
    std::snprintf(destination, size, "%s %s", prefix != nullptr ? prefix : "", grouped);
}

CHistogramPage::CHistogramPage() : Form(nullptr), Background(271, 3), m_channelList(274, 273), m_group(275, 6)
{
    // The graph points at the page's own histogram, which fetch() refills in place, so the pointer
    // is set once and stays good.
    m_graph.setHistogram(&m_histogram);
}

const char* CHistogramPage::GetFormName()
{
    return "Histogram Page";
}

LRESULT CHistogramPage::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    // Binds the controls of the DDX map; the IsWindow() tests on the list and the graph depend on
    // it.
    DoDataExchange(FALSE);
    if (CParametersMngr* settings = CParametersMngr::instance()) {
        for (uint32_t id : {spColorMode, spDocSource, spDescreen, spSharp, spBlur, spColorManagement, spBrightness,
                            spContrast, spHighlight, spShadow, spGamma, spInvert, spAll, spFringeRemoval,
                            spBackgroundLevel})
            settings->subscribeOnParamUpdating(id, this, 2);
    }
    if (m_channelList.IsWindow()) {
        for (uint32_t channel = 0; channel < kChannelCount; ++channel) {
            const CString name = GetLocalizationMngr().GetEnumString(GetColorChannelMap(), int(channel));
            const int index = m_channelList.AddString(name.GetString());
            // The channel number travels with the item, so applyChannel() and
            // updateMainChannelName() can find it after items are deleted and inserted.
            if (index >= 0)
                m_channelList.SetItemData(index, channel);
        }
        m_channelList.SelectItemByData(0u, 0);
    }
    // The labels still hold only their captions here. They have to be read before the first
    // read-out is written, or an old value would become part of the prefix.
    m_levelPrefix = LabelText(GetDlgItem(IDC_HIST_LEVEL));
    m_countPrefix = LabelText(GetDlgItem(IDC_HIST_COUNT));
    m_pixelsPrefix = LabelText(GetDlgItem(IDC_HIST_PIXELS));
    m_meanPrefix = LabelText(GetDlgItem(IDC_HIST_MEAN));
    return TRUE;
}

void CHistogramPage::updateParameter(uint32_t id)
{
    // Only the colour mode decides which controls are enabled and what the main channel is called;
    // the other settings just make the histogram out of date.
    if (id == spColorMode || id == spAll) {
        const uint32_t mode = modelColorMode();
        enable(mode, m_channel);
        updateMainChannelName(mode);
    }
    // The page's own style, not its parents': a page the accordion has hidden shows nothing
    // until it is opened, while the open page of a window still coming up paints at once.
    if (IsWindow() && (GetStyle() & WS_VISIBLE) == 0)
        m_stale = true;
    else
        fetch();
}

LRESULT CHistogramPage::OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    // Left unhandled so that the message still reaches the chained background and form maps.
    handled = FALSE;
    if (wParam != FALSE && m_stale)
        fetch();
    return 0;
}

uint32_t CHistogramPage::modelColorMode() const
{
    CParametersMngr* settings = CParametersMngr::instance();
    // Without the settings manager the page acts as in true colour, with graph and list enabled.
    return settings != nullptr ? settings->params().colorMode : uint32_t(cmTrueColor);
}

bool CHistogramPage::graphEnabled() const
{
    return m_graph.IsWindow() && m_graph.IsWindowEnabled();
}

void CHistogramPage::fetch()
{
    m_stale = false;
    // Without the manager the page shows what it last had.
    if (CScanMngr* scan = CScanMngr::instance(); scan != nullptr && CParametersMngr::instance() != nullptr)
        scan->GetImageHistogram(&m_histogram);
    refresh();
}

void CHistogramPage::refresh()
{
    // Comes before the repaint and the early return: it also sets the channel the bars and the
    // mouse read-out use. With the graph disabled, the mean and pixel labels keep their last text.
    m_graph.updateScale(m_channel);
    if (m_graph.IsWindow())
        m_graph.Invalidate();
    if (!graphEnabled())
        return;
    uint32_t pixels = 0;
    const double mean = m_histogram.GetMean(int(m_channel), &pixels);
    char text[kReadOutSize];
    std::snprintf(text, sizeof text, "%s %.02f", m_meanPrefix.GetString(), mean);
    SetReadOut(GetDlgItem(IDC_HIST_MEAN), text, false);
    FormatGroupedReadOut(text, sizeof text, m_pixelsPrefix.GetString(), pixels);
    SetReadOut(GetDlgItem(IDC_HIST_PIXELS), text, false);
}

void CHistogramPage::enable(uint32_t colorMode, uint32_t channel)
{
    // In 256-level grey only channel 0 has a graph. With channel 2 selected there the graph and
    // its labels go grey, but the list stays enabled so the user can go back.
    const bool graph = colorMode == cmTrueColor || colorMode == cm256color || (colorMode == cm256grayBW && channel == 0);
    const bool list = !IsBilevel(colorMode);
    // Acts only on a real change, which spares a repaint; OnPaint() draws no bars in a disabled
    // graph, so the state is set before the invalidation.
    if (m_graph.IsWindow() && (m_graph.IsWindowEnabled() != FALSE) != graph) {
        m_graph.EnableWindow(graph);
        m_graph.Invalidate();
    }
    for (int id : {IDC_HIST_LEVEL, IDC_HIST_COUNT, IDC_HIST_MEAN, IDC_HIST_PIXELS})
        EnablePageLabel(GetDlgItem(id), graph);
    if (m_channelList.IsWindow())
        m_channelList.EnableWindow(list);
    EnablePageLabel(GetDlgItem(IDC_HIST_CHANNEL_LABEL), list);
}

void CHistogramPage::applyChannel()
{
    const int index = m_channelList.IsWindow() ? m_channelList.GetCurSel() : -1;
    // No list or no selection means channel 0, and so does item data outside 0 to 3.
    m_channel = index >= 0 ? uint32_t(m_channelList.GetItemData(index)) : 0;
    if (m_channel >= kChannelCount)
        m_channel = 0;
    // Has to precede refresh(), which skips the mean and pixel labels while the graph is disabled.
    enable(modelColorMode(), m_channel);
    refresh();
}

void CHistogramPage::resetChannel()
{
    if (m_channelList.IsWindow() && m_channelList.GetCount() > 0)
        m_channelList.SetCurSel(0);
    // Selecting an item from code sends no CBN_SELCHANGE, so the channel is applied here directly.
    applyChannel();
}

LRESULT CHistogramPage::OnChannelChange(WORD, WORD, HWND, BOOL&)
{
    applyChannel();
    return 0;
}

// Renames the item of channel 0 by deleting it and inserting it again at the same place, then
// restores the selection. Bilevel modes force channel 0 and remember the user's choice: with
// channel 2 selected in true colour, a switch to black and white stores 2, a further switch to
// halftone leaves it stored, and the return to true colour selects 2 again.
void CHistogramPage::updateMainChannelName(uint32_t colorMode)
{
    if (!m_channelList.IsWindow())
        return;
    int nameValue = 0;
    if (IsBilevel(colorMode))
        nameValue = kMainChannelBw;
    else if (colorMode == cmTrueColor || colorMode == cm256color)
        nameValue = kMainChannelRgb;
    else if (colorMode != cm256grayBW)
        UILog()->Print("CHistogramPage::updateMainChannelName: Unsupported color mode %u", colorMode);
    int position = m_channelList.IndexOfItemData(0u);
    if (position < 0)
        UILog()->Print("CHistogramPage::updateMainChannelName: can't find item for luminosity");
    // The selection is read before the deletion below, which would lose it if the main channel
    // were the selected one.
    uint32_t select = 0;
    if (m_forced) {
        select = m_rememberedChannel;
    } else {
        const int selected = m_channelList.GetCurSel();
        if (selected < 0)
            UILog()->Print("CHistogramPage::updateMainChannelName: no item selected");
        else
            select = uint32_t(m_channelList.GetItemData(selected));
    }
    if (position >= 0)
        m_channelList.DeleteString(position);
    else
        position = 0;
    const CString name = GetLocalizationMngr().GetEnumString(GetColorChannelMap(), nameValue);
    const int inserted = m_channelList.InsertString(position, name.GetString());
    // CB_ERRSPACE is negative too, so it is tested before the general failure.
    if (inserted == CB_ERRSPACE)
        UILog()->Print("CHistogramPage::updateMainChannelName: not enough memory to insert item");
    else if (inserted < 0)
        UILog()->Print("CHistogramPage::updateMainChannelName: can't insert item into %i pos", position);
    else
        m_channelList.SetItemData(inserted, 0);
    if (IsBilevel(colorMode)) {
        // Stored only on entering the bilevel modes; between two of them the list shows the forced
        // channel, not the user's.
        if (!m_forced)
            m_rememberedChannel = select;
        m_forced = 1;
        select = 0;
    } else {
        m_forced = 0;
    }
    m_channelList.SelectItemByData(select, 0);
}

LRESULT CHistogramPage::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!graphEnabled())
        return 0;
    char level[kReadOutSize];
    char count[kReadOutSize];
    // Both texts start as the bare prefix, so leaving the graph clears the numbers.
    std::snprintf(level, sizeof level, "%s", m_levelPrefix.GetString());
    std::snprintf(count, sizeof count, "%s", m_countPrefix.GetString());
    const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT rect = {};
    ::GetWindowRect(m_graph.m_hWnd, &rect);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    // In a mirrored page the rectangle's left is its larger x; the drawn area starts there.
    const int left = rect.left < rect.right ? rect.left : rect.right;
    const int right = rect.left < rect.right ? rect.right : rect.left;
    uint32_t value = 0;
    if (point.x >= left && point.x < right && point.y >= rect.top && point.y < rect.bottom &&
        m_graph.levelAt(point.x - left - CHistogramBox::kMargin, &value)) {
        std::snprintf(level, sizeof level, "%s %lu", m_levelPrefix.GetString(), static_cast<unsigned long>(value));
        // Takes the graph's channel, so the count belongs to the bars on view. Without counts the
        // label keeps just its prefix.
        if (const uint32_t* counts = m_histogram.GetHistogram(int(m_graph.channel())))
            FormatGroupedReadOut(count, sizeof count, m_countPrefix.GetString(), counts[value]);
    }
    SetReadOut(GetDlgItem(IDC_HIST_LEVEL), level, true);
    SetReadOut(GetDlgItem(IDC_HIST_COUNT), count, true);
    return 0;
}
