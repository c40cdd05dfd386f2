/*
 * Ties five image adjustments, an invert box and a channel list to the scan settings. m_values
 * holds the page's copy for each channel, and m_channel says which one the controls show. A
 * slider, spin or edit message is matched to its value, kept in order, synchronised across its
 * three controls and stored, which writes the page's values to the model. A change in the model
 * comes back through updateParameter, refills m_values and reloads the controls. Highlight and
 * shadow are percentages here but 0 to 255 in the model.
 */
#include "AdjustmentPage.h"

#include <commctrl.h>

#include "EnumMap.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "PageControls.h"
#include "ScanMngr.h"

namespace {

// One row per adjustment; kRows is indexed by the value's number, so its order must match the
// enumeration.
struct ValueRow
{
    // The range on the page, not in the model: highlight and shadow run from 0 to 100 here.
    int min, max;
    UINT textLimit;
    int step;
    uint32_t modelId;
    int label;
};

// In the order of CAdjustmentPage::Value.
const ValueRow kRows[CAdjustmentPage::kValueCount] = {
    {-100, 100, 4, 1, spBrightness, IDC_ADJ_BRIGHTNESS_LABEL},
    {-100, 100, 4, 1, spContrast, IDC_ADJ_CONTRAST_LABEL},
    {0, 100, 3, 1, spHighlight, IDC_ADJ_HIGHLIGHT_LABEL},
    {0, 100, 3, 1, spShadow, IDC_ADJ_SHADOW_LABEL},
    {1, 500, 4, 10, spGamma, IDC_ADJ_GAMMA_LABEL},
};

// The "ColorChannel" map's names of the main channel.
constexpr int kNameGray = 0;
// These number the display names only. Whichever name is shown, the main channel's list item
// carries 0 as its data.
constexpr int kNameRgb = 4;
constexpr int kNameBw = 5;

// Modes 1 and 2 count as bilevel, 4 and 5 as colour. Mode 3 is neither, and takes the gray name in
// updateMainChannelName.
bool IsBilevel(uint32_t mode)
{
    return mode == 1 || mode == 2;
}

bool IsColour(uint32_t mode)
{
    return mode == 4 || mode == 5;
}

} // namespace

CAdjustmentPage::CAdjustmentPage()
    : Form(nullptr), Background(271, 3), m_group(275, 6), m_auto(278, 2), m_invert(331, 2), m_channelList(274, 273)
{
}

const char* CAdjustmentPage::GetFormName()
{
    return "Adjustment Page";
}

int CAdjustmentPage::toPercent(int32_t value)
{
    // Whatever the model holds, the percent stays within 0 to 100.
    if (value < 0)
        value = 0;
    if (value > 255)
        value = 255;
    // Adding 127 rounds to the nearest percent: 128 gives 12927 / 255 = 50.
    return (value * 100 + 127) / 255;
}

int32_t CAdjustmentPage::fromPercent(int percent)
{
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    // Rounds as well: 50 gives 12800 / 100 = 128, which toPercent turns back into 50. Whole
    // percents survive the round trip, but model values may not: 129 becomes 51 percent, and that
    // becomes 130.
    return (percent * 255 + 50) / 100;
}

LRESULT CAdjustmentPage::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    DoDataExchange(FALSE);
    if (CParametersMngr* settings = CParametersMngr::instance()) {
        for (uint32_t id : {spBrightness, spContrast, spShadow, spHighlight, spInvert, spGamma, spColorMode})
            settings->subscribeOnParamUpdating(id, this, 2);
    }
    m_channelList.ResetContent();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        CString text = GetLocalizationMngr().GetEnumString(GetColorChannelMap(), channel);
        const int index = m_channelList.AddString(text.GetString());
        // Each item carries its channel number, so later code finds channels by data and not by
        // position. A failed insertion gives a negative index and gets no data.
        if (index >= 0)
            m_channelList.SetItemData(index, static_cast<DWORD_PTR>(channel));
    }
    for (int value = 0; value < kValueCount; ++value)
        m_links[value].InitWithTrackbar(m_edits[value], kRows[value].min, kRows[value].max, kRows[value].textLimit,
                                        m_spins[value], m_sliders[value], kRows[value].step);
    return TRUE;
}

void CAdjustmentPage::updateParameter(uint32_t id)
{
    switch (id) {
    case spBrightness:
    case spContrast:
    case spHighlight:
    case spShadow:
    case spGamma:
    case spInvert:
        update(true);
        break;
    case spAll:
        // A full change needs the new values first and then everything that depends on the colour
        // mode, hence the fall through.
        update(true);
        [[fallthrough]];
    case spColorMode:
        if (model()) {
            const uint32_t mode = model()->params().colorMode;
            enableByColorMode(mode);
            // Automatic adjustment is not offered in the bilevel modes.
            if (m_auto.IsWindow())
                m_auto.EnableWindow(!IsBilevel(mode));
            updateMainChannelName(mode);
        }
        break;
    default:
        break;
    }
}

// Copies in one direction: from the model into m_values and the controls, or from m_values into
// the model. Without a model it does nothing.
void CAdjustmentPage::update(bool fromModel)
{
    if (!model())
        return;
    if (!fromModel) {
        // Turned around from m_values: the page keeps values by channel, while the model takes one
        // adjustment for all channels at a time.
        int32_t blocks[kValueCount][kChannelCount] = {};
        for (int channel = 0; channel < kChannelCount; ++channel) {
            blocks[vBrightness][channel] = m_values[channel][vBrightness];
            blocks[vContrast][channel] = m_values[channel][vContrast];
            blocks[vGamma][channel] = m_values[channel][vGamma];
            blocks[vHighlight][channel] = fromPercent(m_values[channel][vHighlight]);
            blocks[vShadow][channel] = fromPercent(m_values[channel][vShadow]);
        }
        // Stays in force until the return. Without it a write could come back through
        // updateParameter and refill m_values from a model that is only partly written.
        CMuteSubscriber mute(this);
        for (int value : {vBrightness, vContrast, vGamma, vShadow, vHighlight})
            model()->setAdjustment(kRows[value].modelId, blocks[value], true);
        model()->setInvert(m_invert.GetCheck() != 0, true);
        return;
    }
    const ScanSettings& settings = model()->params();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_values[channel][vBrightness] = settings.brightness[channel];
        m_values[channel][vContrast] = settings.contrast[channel];
        m_values[channel][vGamma] = settings.gamma[channel];
        m_values[channel][vHighlight] = toPercent(settings.highlight[channel]);
        m_values[channel][vShadow] = toPercent(settings.shadow[channel]);
    }
    // Picks the main channel only when nothing is selected, so a refresh keeps the user's choice.
    if (m_channelList.IsWindow() && m_channelList.GetCurSel() < 0)
        m_channelList.SelectItemByData(0u, 0);
    m_invert.SetCheck(settings.invert ? BST_CHECKED : BST_UNCHECKED);
    // Forced, because the values may have changed while the channel stayed the same.
    applyChannel(true);
}

// Shows the selected channel's values in the controls. They go through sliderPath, so each one is
// also put in order, stored and written to the model.
void CAdjustmentPage::applyChannel(bool forced)
{
    uint32_t selected = 0;
    const int index = m_channelList.IsWindow() ? m_channelList.GetCurSel() : -1;
    // With no list or no selection the main channel is used; the mask keeps the number within 0 to
    // 3.
    if (index >= 0)
        selected = static_cast<uint32_t>(m_channelList.GetItemData(index)) & 3u;
    if (!forced && selected == m_channel)
        return;
    m_channel = selected;
    // Highlight comes before shadow, so a pair in the wrong order is settled by moving the
    // highlight: highlight 30 with shadow 50 becomes 51 and 50.
    for (int value : {vBrightness, vContrast, vHighlight, vShadow, vGamma}) {
        m_sliders[value].SetPos(m_values[m_channel][value]);
        sliderPath(value, m_sliders[value].GetPos());
    }
    if (model())
        enableByColorMode(model()->params().colorMode);
}

// Keeps the highlight at least one above the shadow within the current channel. With a shadow of
// 40, a highlight moved to 35 becomes 41. Only the value being moved gives way.
int CAdjustmentPage::keepOrder(int value, int position) const
{
    const int* values = m_values[m_channel];
    if (value == vHighlight && position <= values[vShadow])
        position = values[vShadow] + 1;
    else if (value == vShadow && position >= values[vHighlight])
        position = values[vHighlight] - 1;
    // A shadow of 100 or a highlight of 0 leaves no room: the range's end holds.
    if (position > kRows[value].max)
        position = kRows[value].max;
    if (position < kRows[value].min)
        position = kRows[value].min;
    return position;
}

// Gives back the position that the link settled on; callers store that one, not the one they
// passed in.
int CAdjustmentPage::sync(int value, UINT flags, int position)
{
    if (value == vGamma)
        return m_links[value].SyncHundredths(flags, position);
    return m_links[value].SyncValue(flags, position);
}

// Called last on each path, so the model sees a position only after the three controls agree on
// it.
void CAdjustmentPage::store(int value, int position)
{
    m_values[m_channel][value] = position;
    update(false);
}

void CAdjustmentPage::sliderPath(int value, int position)
{
    if (value == vHighlight || value == vShadow) {
        const int kept = keepOrder(value, position);
        // The thumb is still under the user's drag: it is moved back once the drag's
        // message is done.
        position = sync(value, kept != position ? CValueLink::syncPostTrackbar : 0, kept);
    } else {
        position = sync(value, 0, position);
    }
    store(value, position);
}

void CAdjustmentPage::spinPath(int value)
{
    int position = 0;
    if (value == vHighlight || value == vShadow) {
        // The position is the signed low word of the answer. It is read up front because the order
        // has to be checked before the controls are synchronised; the other values let the link
        // read it.
        const int read = static_cast<short>(LOWORD(m_spins[value].SendMessage(UDM_GETPOS, 0, 0)));
        const int kept = keepOrder(value, read);
        position = sync(value, kept != read ? CValueLink::syncPostSpin : 0, kept);
    } else {
        position = sync(value, 0, CValueLink::kNoValue);
    }
    store(value, position);
}

// Leaves the text alone while the user types. With a shadow of 40, typing the "5" of "55" as
// highlight stores 41 but still shows "5"; the next digit then stores 55.
void CAdjustmentPage::editPath(int value, bool rewrite)
{
    int position = sync(value, CValueLink::syncReadText | CValueLink::syncKeepText, CValueLink::kNoValue);
    if (value == vHighlight || value == vShadow) {
        const int kept = keepOrder(value, position);
        if (kept != position)
            position = sync(value, CValueLink::syncKeepText, kept);
    }
    // Once the edit loses the focus, its text is replaced by the value actually kept.
    if (rewrite)
        position = sync(value, 0, position);
    store(value, position);
}

// Finds the adjustment that owns an edit, spin or slider; -1 stands for a control that belongs to
// none of them.
int CAdjustmentPage::valueOfControl(HWND control) const
{
    for (int value = 0; value < kValueCount; ++value)
        if (m_links[value].IsEdit(control) || m_links[value].IsSpin(control) || m_links[value].IsTrackbar(control))
            return value;
    return -1;
}

LRESULT CAdjustmentPage::OnHScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND slider = reinterpret_cast<HWND>(lParam);
    const int value = valueOfControl(slider);
    // Messages from other scrolling controls stay unhandled, so that the rest of the map can have
    // them.
    if (value < 0 || !m_links[value].IsTrackbar(slider)) {
        handled = FALSE;
        return 0;
    }
    // During a drag the message itself carries the position. The cast to short restores negative
    // values: -20 arrives as 65516.
    const int position = LOWORD(wParam) == TB_THUMBTRACK ? static_cast<short>(HIWORD(wParam))
                                                         : m_sliders[value].GetPos();
    sliderPath(value, position);
    return 0;
}

LRESULT CAdjustmentPage::OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND spin = reinterpret_cast<HWND>(lParam);
    const int value = valueOfControl(spin);
    // The end of scrolling brings no new position, so it is not processed as another step.
    if (value < 0 || !m_links[value].IsSpin(spin) || LOWORD(wParam) == SB_ENDSCROLL) {
        handled = FALSE;
        return 0;
    }
    spinPath(value);
    return 0;
}

LRESULT CAdjustmentPage::OnEdit(WORD code, WORD, HWND control, BOOL& handled)
{
    const int value = valueOfControl(control);
    if (value < 0 || !m_links[value].IsEdit(control)) {
        handled = FALSE;
        return 0;
    }
    editPath(value, code == EN_KILLFOCUS);
    return 0;
}

LRESULT CAdjustmentPage::OnChannelChange(WORD, WORD, HWND, BOOL& handled)
{
    // Unforced, so choosing the channel already shown changes nothing.
    applyChannel(false);
    handled = FALSE; // the list repaints its face on the reflected change
    return 0;
}

LRESULT CAdjustmentPage::OnInvert(WORD, WORD, HWND, BOOL&)
{
    update(false);
    return 0;
}

LRESULT CAdjustmentPage::OnAuto(WORD, WORD, HWND, BOOL&)
{
    if (CScanMngr* scan = CScanMngr::instance())
        scan->photoAdjustment();
    return 0;
}

void CAdjustmentPage::enableByColorMode(uint32_t mode)
{
    const bool colour = IsColour(mode);
    const bool mainChannel = m_channel == 0;
    for (int value = 0; value < kValueCount; ++value) {
        // In colour every channel has its brightness, contrast and gamma. Mode 3 enables all five
        // values, but only on the main channel, and any other mode leaves just the main channel's
        // brightness.
        bool enable = value == vBrightness ? (colour || mainChannel) : (colour || (mode == 3 && mainChannel));
        // Highlight and shadow can be set for the main channel only, even in colour.
        if (!mainChannel && (value == vHighlight || value == vShadow))
            enable = false;
        m_links[value].Enable(enable);
        EnablePageLabel(GetDlgItem(kRows[value].label), enable);
    }
    EnablePageLabel(GetDlgItem(IDC_ADJ_CHANNEL_LABEL), true);
    if (m_channelList.IsWindow())
        m_channelList.EnableWindow(TRUE);
}

void CAdjustmentPage::selectChannelItem(uint32_t channel)
{
    m_channelList.SelectItemByData(channel, 0);
}

// Renames the main channel's item for the mode by deleting it and inserting it again. Bilevel
// modes also force the main channel and remember the earlier choice. With channel 2 chosen in
// colour, mode 1 remembers 2 and shows 0, mode 2 keeps both, and mode 4 brings 2 back.
void CAdjustmentPage::updateMainChannelName(uint32_t mode)
{
    if (!m_channelList.IsWindow())
        return;
    int name = kNameGray;
    if (IsBilevel(mode))
        name = kNameBw;
    else if (IsColour(mode))
        name = kNameRgb;
    else if (mode != 3)
        UILog()->Print("CAdjustmentPage::updateMainChannelName: Unsupported color mode %u", mode);

    int position = m_channelList.IndexOfItemData(0u);
    if (position < 0)
        UILog()->Print("CAdjustmentPage::updateMainChannelName: can't find item for luminosity");

    // Worked out before the deletion, which would lose the selection if the main channel's item is
    // the selected one.
    uint32_t channel = 0;
    if (m_forced) {
        channel = m_rememberedChannel;
    } else {
        const int selected = m_channelList.GetCurSel();
        if (selected < 0)
            UILog()->Print("CAdjustmentPage::updateMainChannelName: no item selected");
        else
            channel = static_cast<uint32_t>(m_channelList.GetItemData(selected)) & 3u;
    }

    if (position >= 0)
        m_channelList.DeleteString(static_cast<UINT>(position));
    else
        position = 0;
    CString text = GetLocalizationMngr().GetEnumString(GetColorChannelMap(), name);
    const int inserted = m_channelList.InsertString(position, text.GetString());
    if (inserted == CB_ERRSPACE)
        UILog()->Print("CAdjustmentPage::updateMainChannelName: not enough memory to insert item");
    else if (inserted < 0)
        UILog()->Print("CAdjustmentPage::updateMainChannelName: can't insert item into %i pos", position);
    else
        m_channelList.SetItemData(inserted, 0);

    if (IsBilevel(mode)) {
        // Remembered only on entering a bilevel mode; going from one to the other must not replace
        // the choice with the forced 0.
        if (!m_forced) {
            m_forced = true;
            m_rememberedChannel = channel;
        }
        channel = 0;
    } else {
        m_forced = false;
    }
    selectChannelItem(channel);
    // Selecting an item from code sends no change notification, so the controls have to be
    // reloaded here.
    if (channel != m_channel)
        applyChannel(true);
}

void CAdjustmentPage::resetChannel()
{
    selectChannelItem(0);
    applyChannel(true);
}

// Lists the spins one by one, so a sixth adjustment would have to be added here as well as to
// kRows.
BOOL CAdjustmentPage::RouteToSpins(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    return RouteToPageSpins({&m_spins[0], &m_spins[1], &m_spins[2], &m_spins[3], &m_spins[4]}, hWnd, message, wParam,
                            lParam, result);
}
