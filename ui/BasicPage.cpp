/*
 * Keeps the scan-setting controls and the parameter model in step. The update methods with a flag
 * show the model's value for true and write the control's value for false; for resolution, colour
 * mode, unit and source, a value missing from the list makes the list's own selection go to the
 * model. Many writes are muted with CMuteSubscriber, so the page is not called back for them and
 * refreshes what depends on them itself. Refreshing the source starts a chain: fillPapers,
 * updateLimits, updateSize, updatePaper.
 */
#include "BasicPage.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "DSCallbackHandler.h"
#include "EnumMap.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "PageControls.h"
#include "PaperMngr.h"

namespace {

// The duplex item is the two binding bits together, 8 + 16 = 24. It stands in the source list
// once, and the radio buttons decide which single bit goes to the model.
constexpr uint32_t kDuplex = 24;
constexpr uint32_t kDuplexLongEdge = 8;
constexpr uint32_t kDuplexShortEdge = 16;
constexpr uint32_t kCustomPaper = 100;
constexpr uint32_t kSizeTextLimit = 5;
constexpr int kSizeStep = 47; // about a millimetre in 1/1200 inch
constexpr uint16_t kDefaultScaleMin = 25;
constexpr uint16_t kDefaultScaleMax = 400;
// The order in which the unit list offers the units.
constexpr uint32_t kUnits[] = {1, 2, 3, 5, 6, 4};

int AddItem(CCustomComboBox& list, const EnumMap* map, uint32_t value)
{
    CString text = GetLocalizationMngr().GetEnumString(map, static_cast<int>(value));
    const int index = list.AddString(text.GetString());
    if (index >= 0)
        list.SetItemData(index, value);
    return index;
}

// Through the button's own state, which the radio repaints only when it changes.
void SetRadio(CCustomRadio& radio, bool checked)
{
    if (radio.IsWindow())
        radio.SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

RECT RectInParent(HWND window, HWND parent)
{
    // MoveWindow expects a child's place in client coordinates of its parent. Both corners are
    // mapped in one call with a count of 2, which lets Windows keep left and right in order when
    // the parent is mirrored.
    RECT rect = {};
    ::GetWindowRect(window, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

} // namespace

CBasicPage::CBasicPage()
    : Form(nullptr), Background(271, 3), m_resolutionGroup(275, 6), m_colorGroup(275, 6), m_paperGroup(275, 6),
      m_resolution(274, 273), m_colorMode(274, 273), m_paper(274, 273), m_unit(274, 273), m_widthEdit(273),
      m_heightEdit(273), m_scaleEdit(273), m_widthSpin(319, 318, 2, true), m_heightSpin(319, 318, 2, true),
      m_scaleSpin(319, 318, 2, true), m_sourceGroup(275, 6), m_source(274, 273), m_longEdge(335, 0),
      m_shortEdge(335, 0)
{
}

const char* CBasicPage::GetFormName()
{
    return "Scan Settings Page";
}

LRESULT CBasicPage::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    // A page window made again for the same object starts with empty controls.
    m_shownWidth = m_shownHeight = -1.0;
    m_shownUnit = 0;
    m_paperCount = 0;
    m_sizeRanges = false;
    Form::OnInitDialog(message, wParam, lParam, handled);
    DoDataExchange(FALSE);
    alignUnitList();
    if (CParametersMngr* settings = CParametersMngr::instance()) {
        for (uint32_t id : {spResolution, spColorMode, spScale, spUnits, spDocSource, spSelection, spRotate})
            settings->subscribeOnParamUpdating(id, this, 2);
    }
    fillUnits();
    initScale();
    m_widthLink.Init(m_widthEdit, 0, 0, kSizeTextLimit, m_widthSpin, kSizeStep);
    m_heightLink.Init(m_heightEdit, 0, 0, kSizeTextLimit, m_heightSpin, kSizeStep);
    fillDeviceLists();
    return TRUE;
}

void CBasicPage::alignUnitList()
{
    if (!m_unit.IsWindow() || !m_widthEdit.IsWindow() || !m_widthSpin.IsWindow())
        return;
    const RECT edit = RectInParent(m_widthEdit, m_hWnd);
    const RECT spin = RectInParent(m_widthSpin, m_hWnd);
    const RECT unit = RectInParent(m_unit, m_hWnd);
    // A combo's window height includes its dropped list; keep that list's height.
    RECT dropped = {};
    int height = unit.bottom - unit.top;
    if (m_unit.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)) &&
        dropped.bottom - dropped.top > height)
        height = dropped.bottom - dropped.top;
    // The list spans the width edit and its spin together, whichever lies further left. With the
    // edit at 100 to 150 and the spin at 148 to 165, it starts at 100 and becomes 65 wide.
    const int left = edit.left < spin.left ? edit.left : spin.left;
    const int right = edit.right > spin.right ? edit.right : spin.right;
    m_unit.MoveWindow(left, unit.top, right - left, height, TRUE);
}

void CBasicPage::fillUnits()
{
    m_unit.ResetContent();
    for (uint32_t unit : kUnits)
        AddItem(m_unit, GetUnitMap(), unit);
}

void CBasicPage::initScale()
{
    uint16_t smallest = kDefaultScaleMin, largest = kDefaultScaleMax;
    // A host range that is reversed or ends at 0, such as 200 to 100, is logged and replaced by
    // the defaults 25 to 400.
    if (CDSCallbackHandler::GetScaleLimits(&smallest, &largest) && (smallest > largest || largest == 0)) {
        UILog()->Print("CBasicPage::initScale: unusable scale range <%i> to <%i>", int(smallest), int(largest));
        smallest = kDefaultScaleMin;
        largest = kDefaultScaleMax;
    }
    // The up-down's positions are 16-bit signed.
    if (largest > 32767)
        largest = 32767;
    // Lowering the top can leave the bottom above it: a host range of 40000 to 50000 becomes 32767
    // to 32767.
    if (smallest > largest)
        smallest = largest;
    m_scaleLink.Init(m_scaleEdit, smallest, largest, 3, m_scaleSpin, 1);
}

void CBasicPage::fillDeviceLists()
{
    const uint32_t* list = nullptr;
    uint32_t count = 0;
    m_resolution.ResetContent();
    if (CDSCallbackHandler::GetResolutions(&list, &count))
        for (uint32_t i = 0; list != nullptr && i < count; ++i)
            AddItem(m_resolution, GetResolutionMap(), list[i]);
    list = nullptr;
    count = 0;
    m_colorMode.ResetContent();
    if (CDSCallbackHandler::GetColorModes(&list, &count))
        for (uint32_t i = 0; list != nullptr && i < count; ++i)
            AddItem(m_colorMode, GetColorModeMap(), list[i]);
    fillDocSources();
    setParameters(nullptr);
}

void CBasicPage::fillDocSources()
{
    m_docSources.reset();
    m_docSourceCount = 0;
    uint32_t count = 0;
    // The call without a buffer asks for the count, the next one fills the page's own copy. The
    // count kept is the smaller of the two answers, so a larger second answer cannot lead the loop
    // below past the array.
    if (CDSCallbackHandler::GetDocSources(nullptr, &count) && count > 0) {
        m_docSources.reset(new (std::nothrow) uint32_t[count]());
        if (m_docSources) {
            uint32_t copied = count;
            if (CDSCallbackHandler::GetDocSources(m_docSources.get(), &copied))
                m_docSourceCount = copied < count ? copied : count;
        } else {
            UILog()->Print("CBasicPage::fillDocSources: not enough memory for <%i> document sources", int(count));
        }
    }
    m_source.ResetContent();
    bool duplex = false;
    for (uint32_t i = 0; i < m_docSourceCount; ++i) {
        const uint32_t flags = m_docSources[i];
        // One entry may carry several bits. An entry of 9 adds the item for 1 and, through its 8,
        // asks for the duplex item, which is added once after the loop however many entries have a
        // binding bit.
        for (uint32_t single : {1u, 2u, 4u})
            if (flags & single)
                AddItem(m_source, GetDocSourceFlagMap(), single);
        if (flags & (kDuplexLongEdge | kDuplexShortEdge))
            duplex = true;
    }
    if (duplex) {
        AddItem(m_source, GetDocSourceFlagMap(), kDuplex);
        SetRadio(m_longEdge, true);
        SetRadio(m_shortEdge, false);
    }
    showBindingRadios(duplex);
    m_source.EnableWindow(m_source.GetCount() >= 2);
}

bool CBasicPage::bindingRadiosShown() const
{
    // The style bit is read because IsWindowVisible would also report false while a parent window
    // is hidden, and showBindingRadios would then shift the layout a second time. The short-edge
    // button speaks for both, as they are shown and hidden together.
    return m_shortEdge.IsWindow() && (m_shortEdge.GetStyle() & WS_VISIBLE) != 0;
}

void CBasicPage::showBindingRadios(bool show)
{
    if (!m_shortEdge.IsWindow() || !m_longEdge.IsWindow() || !m_sourceGroup.IsWindow())
        return;
    if (show == bindingRadiosShown())
        return;
    const RECT longEdge = RectInParent(m_longEdge, m_hWnd);
    const RECT shortEdge = RectInParent(m_shortEdge, m_hWnd);
    // Room for two rows of radios: with tops at 60 and 75 the rows are 15 apart, so showing shifts
    // by 30 and hiding by -30. The shift is relative to the present layout, which is why a call
    // that changes nothing must return before this point.
    const int shift = 2 * (shortEdge.top - longEdge.top) * (show ? 1 : -1);
    RECT group = RectInParent(m_sourceGroup, m_hWnd);
    if (!show) {
        m_longEdge.ShowWindow(SW_HIDE);
        m_shortEdge.ShowWindow(SW_HIDE);
    }
    m_sourceGroup.MoveWindow(group.left, group.top, group.right - group.left, group.bottom - group.top + shift, TRUE);
    // Children whose top lies below the group's top follow its new bottom edge; the source group,
    // its list and the radios keep their places. MoveWindow leaves the z-order alone, so the walk
    // is not disturbed by the moves.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == m_longEdge.m_hWnd || child == m_shortEdge.m_hWnd || child == m_source.m_hWnd ||
            child == m_sourceGroup.m_hWnd)
            continue;
        const RECT place = RectInParent(child, m_hWnd);
        if (place.top > group.top)
            ::MoveWindow(child, place.left, place.top + shift, place.right - place.left, place.bottom - place.top, TRUE);
    }
    if (show) {
        m_longEdge.ShowWindow(SW_SHOW);
        m_shortEdge.ShowWindow(SW_SHOW);
    }
}

void CBasicPage::enableBindingRadios(bool enable)
{
    for (CCustomRadio* radio : {&m_longEdge, &m_shortEdge}) {
        if (!radio->IsWindow() || (radio->IsWindowEnabled() != FALSE) == enable)
            continue;
        radio->EnableWindow(enable);
        radio->InvalidateRect(nullptr, TRUE);
    }
}

// The values come from the model and not from the argument, so null is a normal call. The source
// goes last because its refresh reaches updateLimits, which sets the size ranges; on the first run
// the updateSize call before it gets no further than the paper list.
void CBasicPage::setParameters(ScanSettings*)
{
    updateResolution(true);
    updateColorMode(true);
    updateScale(true);
    updatePaper(true);
    updateSize(true);
    updateDocumentSource(true);
}

void CBasicPage::updateParameter(uint32_t id)
{
    switch (id) {
    case spResolution:
        updateResolution(true);
        break;
    case spColorMode:
        updateColorMode(true);
        break;
    case spScale:
        updateScale(true);
        break;
    case spUnits:
        updateUnit(true);
        break;
    case spDocSource:
        updateDocumentSource(true);
        break;
    case spSelection:
        updateSize(true);
        break;
    case spRotate:
        updateLimits();
        break;
    case spAll:
        updateResolution(true);
        updateColorMode(true);
        updateScale(true);
        updateUnit(true);
        updateDocumentSource(true);
        updateSize(true);
        updateLimits();
        break;
    default:
        break;
    }
    UILog()->Print("CParametersMngr::updateParameter: <%i>", int(id));
}

uint32_t CBasicPage::unitNow() const
{
    return model() ? model()->params().units : 3;
}

uint32_t CBasicPage::dpiNow() const
{
    return model() ? model()->params().resolution : 0;
}

bool CBasicPage::selectedData(const CCustomComboBox& list, uint32_t* data)
{
    // On a false result the output keeps the caller's value.
    if (!list.IsWindow())
        return false;
    const int index = list.GetCurSel();
    if (index < 0)
        return false;
    *data = static_cast<uint32_t>(list.GetItemData(index));
    return true;
}

void CBasicPage::updateColorMode(bool fromModel)
{
    if (fromModel) {
        if (!model())
            return;
        const uint32_t value = model()->params().colorMode;
        // A mode the list holds ends the refresh here. Otherwise control falls through to the
        // write path, and the model takes whatever mode the list has selected, so that the two
        // agree again.
        if (m_colorMode.SelectItemByData(value, 0))
            return;
        UILog()->Print("CParametersMngr::updateColorMode: It is impossible to find color mode <%i>!", int(value));
    }
    uint32_t selected = 0;
    // An empty list (no callback, a host that offers nothing) is no source of a value.
    if (model() && selectedData(m_colorMode, &selected)) {
        CMuteSubscriber mute(this);
        model()->setColorMode(selected, true);
    }
}

void CBasicPage::updateResolution(bool fromModel)
{
    if (fromModel) {
        if (!model())
            return;
        const uint32_t value = model()->params().resolution;
        if (m_resolution.SelectItemByData(value, 0))
            return;
        UILog()->Print("CParametersMngr::updateResolution: It is impossible to find desirable resolution <%i>!",
                       int(value));
    }
    uint32_t selected = 0;
    if (model() && selectedData(m_resolution, &selected)) {
        CMuteSubscriber mute(this);
        model()->setResolution(selected, true);
    }
    // A pixel size depends on the resolution.
    updateSize(true);
}

void CBasicPage::updateUnit(bool fromModel)
{
    // The model is written for a user's choice, or for a refresh whose unit is not in the list. A
    // refresh that finds its unit leaves the model alone.
    bool write = !fromModel;
    if (fromModel && model()) {
        const uint32_t value = model()->params().units;
        if (!m_unit.SelectItemByData(value, 0)) {
            UILog()->Print("CBasicPage::updateUnit: It is impossible to find unit <%i>!", int(value));
            write = true;
        }
    }
    uint32_t selected = 0;
    if (write && model() && selectedData(m_unit, &selected)) {
        CMuteSubscriber mute(this);
        model()->setUnits(selected, true);
    }
    uint32_t unit = unitNow();
    if (!selectedData(m_unit, &unit))
        unit = unitNow();
    const UnitFormat* format = FindUnitFormat(unit);
    setSizeRanges(format ? format->textLimit : kSizeTextLimit);
    updateSize(true);
}

void CBasicPage::setSizeRanges(uint32_t textLimit)
{
    m_widthLink.SetRange(CValueLink::kNoValue, CValueLink::kNoValue, textLimit, CValueLink::kNoValue);
    m_heightLink.SetRange(CValueLink::kNoValue, CValueLink::kNoValue, textLimit, CValueLink::kNoValue);
}

int CBasicPage::spinPos(const CCustomSpin& spin)
{
    if (!spin.IsWindow())
        return 0;
    // UDM_GETPOS puts the position in the low word and an error flag in the high word, which is
    // dropped. The cast to short keeps the sign: 0xFFFF reads as -1, not 65535. The size spins
    // count in 1/1200 inch, so 10200 is 8.5 inches.
    return static_cast<short>(LOWORD(::SendMessageA(spin.m_hWnd, UDM_GETPOS, 0, 0)));
}

void CBasicPage::writeScale()
{
    if (!model())
        return;
    const int position = spinPos(m_scaleSpin);
    CMuteSubscriber mute(this);
    // A negative position is written as 0, because the cast to an unsigned 16-bit value would turn
    // -1 into 65535.
    model()->setScale(static_cast<uint16_t>(position < 0 ? 0 : position), true);
}

void CBasicPage::updateScale(bool fromModel)
{
    if (fromModel) {
        if (!model())
            return;
        // The up-down keeps the position inside its range; the edit then shows that
        // position and the model takes it, so an out-of-range scale meets the limit.
        if (m_scaleSpin.IsWindow())
            m_scaleSpin.SendMessage(UDM_SETPOS, 0, MAKELPARAM(model()->params().scale, 0));
        // A refresh mostly brings the scale the edit shows: the link then leaves its text.
        char shown[16];
        // The position is read back after UDM_SETPOS, so the limited value is compared. With a
        // range of 25 to 400, a model scale of 500 gives 400 here, and writeScale then puts 400
        // into the model.
        snprintf(shown, sizeof shown, "%d", spinPos(m_scaleSpin));
        m_scaleLink.SyncValue(ShowsText(m_scaleEdit, shown) ? CValueLink::syncKeepText : 0, CValueLink::kNoValue);
    }
    writeScale();
}

void CBasicPage::updateSize(bool fromModel)
{
    if (!fromModel) {
        const SIZE size = {spinPos(m_widthSpin), spinPos(m_heightSpin)};
        // The notification that follows rewrites both edits.
        m_shownWidth = m_shownHeight = -1.0;
        // Unlike the write during typing in OnSizeEdit, this one is not muted, since the page
        // relies on the spSelection notification to show the resulting size.
        if (model())
            model()->setSelectionSize(&size, false, true);
        return;
    }
    // Until the links have their ranges (the page's own refresh while it initialises sets
    // them) they would show every length as 0, to be rewritten a moment later.
    if (model() && m_sizeRanges) {
        RECT selection = {};
        model()->getSelection(&selection, true);
        const uint32_t unit = unitNow();
        const uint32_t dpi = dpiNow();
        // The same length reads differently in another unit, even when the number agrees; in
        // the unit already shown an edit is rewritten only when its number differs.
        if (unit != m_shownUnit)
            m_shownWidth = m_shownHeight = -1.0;
        // FromModelLength gives 0 for a pixel unit at 0 dpi: no division by the resolution.
        const double width = FromModelLength(selection.right - selection.left, unit, dpi);
        const double height = FromModelLength(selection.bottom - selection.top, unit, dpi);
        if (width != m_shownWidth) {
            // While the flag is set, OnSizeEdit ignores the EN_CHANGE that the new text raises;
            // without it the page would take its own text for a typed size. What the link returns
            // is remembered, not the selection's own length, so the next comparison is with what
            // the edit shows.
            m_writingSize = true;
            const int shown = m_widthLink.SyncLength(unit, static_cast<int>(dpi), 0, selection.right - selection.left);
            m_shownWidth = FromModelLength(shown, unit, dpi);
            m_writingSize = false;
        }
        if (height != m_shownHeight) {
            m_writingSize = true;
            const int shown = m_heightLink.SyncLength(unit, static_cast<int>(dpi), 0, selection.bottom - selection.top);
            m_shownHeight = FromModelLength(shown, unit, dpi);
            m_writingSize = false;
        }
        m_shownUnit = unit;
    }
    updatePaper(true);
}

void CBasicPage::updateLimits()
{
    if (model()) {
        const SIZE smallest = model()->area().getMinSelectionSize(true);
        const SIZE largest = model()->area().getMaxSize(true);
        m_widthLink.SetRange(smallest.cx, largest.cx, kSizeTextLimit, kSizeStep);
        m_heightLink.SetRange(smallest.cy, largest.cy, kSizeTextLimit, kSizeStep);
        // From here on updateSize shows lengths, until OnInitDialog clears the flag for a new
        // window.
        m_sizeRanges = true;
    }
    updateSize(true);
}

void CBasicPage::fillPapers()
{
    uint32_t ids[CPaperMngr::kPaperCount] = {};
    int count = 0;
    if (CPaperMngr* papers = CPaperMngr::instance()) {
        // The walk visits each row once at most, whatever the manager answers.
        int index = papers->getFirstPaper();
        // The guard also bounds the array: each pass stores one id, so at most kPaperCount are
        // written.
        for (int guard = 0; index != -1 && guard < CPaperMngr::kPaperCount; ++guard) {
            uint32_t id = kCustomPaper;
            const int next = papers->getNextPaper(index, &id);
            if (index < 0 || index >= CPaperMngr::kPaperCount)
                break;
            ids[count++] = id;
            index = next;
        }
    }
    // No paper at all is shown as the one Custom item.
    if (count == 0)
        ids[count++] = kCustomPaper;
    // A refresh (Reset, a favorite, a source of the same sizes) mostly finds the papers the list
    // already holds; rebuilding it costs a text lookup and two messages per item.
    const bool same = m_paper.IsWindow() && count == m_paperCount &&
                      std::equal(ids, ids + count, m_paperIds);
    if (!same) {
        m_paper.ResetContent();
        // Only ids that the list took are remembered, so a position in m_paperIds is also an item
        // index in the list, which updatePaper relies on. The list must therefore keep its items
        // in the order in which they are added.
        m_paperCount = 0;
        for (int i = 0; i < count; ++i)
            if (AddItem(m_paper, GetPaperMap(), ids[i]) >= 0)
                m_paperIds[m_paperCount++] = ids[i];
    }
    // The ranges changed with the source: the size is shown again within them, which also
    // brings the paper list to the current paper.
    updateLimits();
}

void CBasicPage::updatePaper(bool fromModel)
{
    CPaperMngr* papers = CPaperMngr::instance();
    if (!fromModel) {
        uint32_t id = 0;
        if (papers && selectedData(m_paper, &id))
            papers->setCurrentPaper(id);
        return;
    }
    int shown = -1;
    if (m_paper.IsWindow()) {
        shown = m_paper.GetCurSel();
        if (papers) {
            // The page's copy of the list's item data: the search asks the list nothing.
            const uint32_t current = papers->getCurrentPaper();
            const uint32_t* found = std::find(m_paperIds, m_paperIds + m_paperCount, current);
            // A paper that is not in the list gives -1, which clears the selection instead of
            // leaving the former paper shown.
            const int index = found != m_paperIds + m_paperCount ? int(found - m_paperIds) : -1;
            if (index != shown)
                m_paper.SetCurSel(index);
            shown = index;
        }
    }
    UILog()->Print("CBasicPage::updatePaper: paper #%i", shown);
}

void CBasicPage::updateDocumentSource(bool fromModel)
{
    if (!fromModel) {
        uint32_t value = 0;
        if (!model() || !selectedData(m_source, &value))
            return;
        // The list holds 24 for duplex, but the model takes one binding: with the long-edge radio
        // checked 24 becomes 8, otherwise 16.
        if (value == kDuplex)
            value = m_longEdge.GetCheck() ? kDuplexLongEdge : kDuplexShortEdge;
        {
            CMuteSubscriber mute(this);
            model()->setDocSource(value, true);
        }
        // The selection may have moved with the source without a notification to the page.
        updateSize(true);
        return;
    }
    if (!model())
        return;
    uint32_t value = model()->getDocSource(false);
    // Either binding bit is looked up as the one duplex item: a model value of 16 searches for 24
    // and later checks the short-edge radio.
    const uint32_t sought = (value & (kDuplexLongEdge | kDuplexShortEdge)) ? kDuplex : value;
    if (!m_source.SelectItemByData(sought, 0)) {
        UILog()->Print("CBasicPage::updateDocumentSource: can't select doc source: %i", int(value));
        // The list's selected source is written to the model, which is then asked again. The
        // nested call goes no deeper, because the write path continues to updateSize and not back
        // to this method.
        updateDocumentSource(false);
        value = model()->getDocSource(false);
    }
    if (value & (kDuplexLongEdge | kDuplexShortEdge)) {
        enableBindingRadios(true);
        const bool longEdge = value == kDuplexLongEdge;
        SetRadio(m_longEdge, longEdge);
        SetRadio(m_shortEdge, !longEdge);
    } else {
        enableBindingRadios(false);
    }
    fillPapers();
}

LRESULT CBasicPage::OnListChange(WORD, WORD id, HWND, BOOL& handled)
{
    switch (id) {
    case IDC_BASIC_COLOR_MODE:
        updateColorMode(false);
        break;
    case IDC_BASIC_RESOLUTION:
        updateResolution(false);
        break;
    case IDC_BASIC_PAPER:
        updatePaper(false);
        break;
    case IDC_BASIC_UNIT:
        updateUnit(false);
        break;
    default:
        break;
    }
    handled = FALSE; // the list repaints its face on the reflected change
    return 0;
}

LRESULT CBasicPage::OnSourceChange(WORD, WORD, HWND, BOOL& handled)
{
    updateDocumentSource(false);
    // The source was written with the page muted, so the paper list and the state of the radios
    // are brought up to date here.
    fillPapers();
    uint32_t value = 0;
    enableBindingRadios(selectedData(m_source, &value) && (value & (kDuplexLongEdge | kDuplexShortEdge)) != 0);
    handled = FALSE;
    return 0;
}

LRESULT CBasicPage::OnBinding(WORD, WORD, HWND, BOOL& handled)
{
    // The radios are read only while the duplex item is selected; with another item this writes
    // that same source again.
    updateDocumentSource(false);
    handled = FALSE;
    return 0;
}

LRESULT CBasicPage::OnScaleEdit(WORD code, WORD, HWND, BOOL& handled)
{
    // On EN_CHANGE the text stays as typed, so a 1 on the way to 150 is not rewritten under the
    // caret although it lies below a minimum of 25. Other codes let the link put its own text into
    // the edit.
    const UINT flags = CValueLink::syncReadText | (code == EN_CHANGE ? CValueLink::syncKeepText : 0);
    m_scaleLink.SyncValue(flags, CValueLink::kNoValue);
    writeScale();
    handled = FALSE;
    return 0;
}

LRESULT CBasicPage::OnSizeEdit(WORD code, WORD id, HWND, BOOL& handled)
{
    handled = FALSE;
    if (m_writingSize)
        return 0;
    const bool width = id == IDC_BASIC_WIDTH;
    CValueLink& link = width ? m_widthLink : m_heightLink;
    const uint32_t unit = unitNow();
    const int dpi = static_cast<int>(dpiNow());
    if (code == EN_CHANGE) {
        const int typed = link.SyncLength(unit, dpi, CValueLink::syncReadText | CValueLink::syncKeepText,
                                          CValueLink::kNoValue);
        // Only one side was typed; the other comes from its spin, as the model takes both
        // together.
        const SIZE size = width ? SIZE{typed, spinPos(m_heightSpin)} : SIZE{spinPos(m_widthSpin), typed};
        if (model()) {
            // Muted, since the notification would lead to updateSize and could rewrite the edit
            // the user is typing in. The paper list is refreshed directly afterwards, because the
            // typed size may belong to another paper.
            CMuteSubscriber mute(this);
            model()->setSelectionSize(&size, false, true);
        }
        updatePaper(true);
    } else {
        link.SyncLength(unit, dpi, CValueLink::syncReadText, CValueLink::kNoValue);
        updateSize(false);
    }
    return 0;
}

LRESULT CBasicPage::OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND spin = reinterpret_cast<HWND>(lParam);
    // The up-down reports a step with SB_THUMBPOSITION and then ends with SB_ENDSCROLL.
    if (LOWORD(wParam) == SB_ENDSCROLL || spin == nullptr) {
        handled = FALSE;
        return 0;
    }
    if (m_scaleLink.IsSpin(spin)) {
        m_scaleLink.SyncValue(0, CValueLink::kNoValue);
        writeScale();
    } else if (m_widthLink.IsSpin(spin) || m_heightLink.IsSpin(spin)) {
        if (m_writingSize)
            return 0;
        CValueLink& link = m_widthLink.IsSpin(spin) ? m_widthLink : m_heightLink;
        // The spin has already moved, so the link brings the edit to its position, and the flag
        // keeps the resulting EN_CHANGE from being taken for typing. The call to updateSize then
        // sends both spin positions to the model.
        m_writingSize = true;
        link.SyncLength(unitNow(), static_cast<int>(dpiNow()), 0, CValueLink::kNoValue);
        m_writingSize = false;
        updateSize(false);
    } else {
        handled = FALSE;
    }
    return 0;
}

BOOL CBasicPage::RouteToSpins(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The list names the up-downs of this page that take part in the routing; another one added to
    // the page has to be entered here too.
    return RouteToPageSpins({&m_widthSpin, &m_heightSpin, &m_scaleSpin}, hWnd, message, wParam, lParam, result);
}
