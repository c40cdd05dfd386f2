/*
 * Keeps one dialog page and the shared scan settings in step, in both directions, and starts two
 * longer actions from its buttons. OnInitDialog attaches the controls, subscribes to the settings
 * and hides what the host does not offer. A settings change then arrives in updateParameter and is
 * copied into the controls, while a control's message ends in the same update functions called
 * with false, which write to the settings. The port and account buttons only queue an entry under
 * a timer; two shared containers let the timer's callback tell whether the page still exists.
 */
#include "PreferencesPage.h"

#include <commctrl.h>

#include <cstring>
#include <map>
#include <set>

#include "ConfigureActions.h"
#include "DSCallbackHandler.h"
#include "EnumMap.h"
#include "LayeredWindowHelper.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "ModuleGlobals.h"

namespace {

// The option boxes in the page's order, with the byte of the record each one stands for.
struct OptionRow
{
    int id;
    uint8_t ScanSettings::*field;
};

// A row's position is also its index in m_options and in the header's DDX map, so all three must
// change together.
const OptionRow kOptionRows[] = {
    {IDC_PREF_PRESCAN_ON_START, &ScanSettings::prescanOnStart},
    {IDC_PREF_AUTO_CROP, &ScanSettings::autoCropAfterPrescan},
    {IDC_PREF_AUTO_ADJUST, &ScanSettings::autoAdjustAfterPrescan},
    {IDC_PREF_START_FROM_SCANNER, &ScanSettings::startFromScanner},
    {IDC_PREF_AUTO_FIRST_PAGE, &ScanSettings::autoStartFirstPage},
};
// Indices into kOptionRows and m_options, not control ids.
constexpr int kStartFromScanner = 3;
constexpr int kAutoFirstPage = 4;

void ShowItem(HWND parent, int id, bool show)
{
    if (HWND child = ::GetDlgItem(parent, id))
        ::ShowWindow(child, show ? SW_SHOW : SW_HIDE);
}

// 0, which enablePrescanOnStart passes when there is no model, is not a feeder.
bool IsFeeder(uint32_t source)
{
    return source == 1 || source == 8 || source == 16;
}

// The helper's module in place of USER32; only the page's test seam passes one.
class LayeredProbe : public CLayeredWindowHelper
{
public:
    explicit LayeredProbe(const char* module) : CLayeredWindowHelper(module) {}
};

// Pages alive now, and the actions waiting for their timer.
std::set<const CPreferencesPage*>& LivePages()
{
    // Holds addresses only to compare them and owns no page; the constructor adds, the destructor
    // removes.
    static std::set<const CPreferencesPage*> pages;
    return pages;
}

struct PendingAction
{
    // Null once the page is destroyed; the entry itself stays until its timer fires.
    CPreferencesPage* page;
    // Kept as an int because Action is private to the page and cannot be named here.
    int action;
};

// Keyed by the timer id that SetTimer returned, which is all that RunAction is given.
std::map<UINT_PTR, PendingAction>& PendingActions()
{
    static std::map<UINT_PTR, PendingAction> actions;
    return actions;
}

} // namespace

CPreferencesPage::CPreferencesPage() : CPreferencesPage(nullptr) {}

CPreferencesPage::CPreferencesPage(const char* layeredModule)
    : Form(nullptr), Background(271, 3), m_transparencyGroup(275, 6), m_portGroup(275, 6), m_optionsGroup(275, 6),
      m_authGroup(275, 6), m_changePort(278, 4), m_changeUser(278, 4), m_transparencyList(274, 273),
      m_opacityEdit(273), m_opacitySpin(319, 318, 2, true), m_opacitySlider(330, 2),
      m_options{{331, 2}, {331, 2}, {331, 2}, {331, 2}, {331, 2}}, m_portEdit(273)
{
    // Asked once per page; enableTransparencyControls relies on the kept answer.
    if (layeredModule != nullptr)
        m_translucencySupported = LayeredProbe(layeredModule).IsSupported();
    else
        m_translucencySupported = CLayeredWindowHelper().IsSupported();
    LivePages().insert(this);
}

CPreferencesPage::~CPreferencesPage()
{
    LivePages().erase(this);
    // An action still waiting for its timer has nothing left to refresh.
    for (auto& pending : PendingActions())
        if (pending.second.page == this)
            pending.second.page = nullptr;
}

const char* CPreferencesPage::GetFormName()
{
    return "Preferences Page";
}

// An id that is not in the table gives false, the same as an unchecked box.
bool CPreferencesPage::isChecked(int id) const
{
    for (int i = 0; i < kOptionCount; ++i)
        if (kOptionRows[i].id == id)
            return m_options[i].GetCheck() != 0;
    return false;
}

LRESULT CPreferencesPage::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    // Attaches the members to their windows, so it has to come before any line that uses a
    // control.
    DoDataExchange(FALSE);
    if (CParametersMngr* settings = CParametersMngr::instance()) {
        settings->subscribeOnParamUpdating(spAll, this, 2);
        settings->subscribeOnParamUpdating(spTransparency, this, 2);
    }

    // Each entry carries its type as item data, so the later code depends neither on the entry's
    // position nor on its translated text. AddString answers with a negative number on failure,
    // and then there is no entry to tag.
    m_transparencyList.ResetContent();
    for (uint32_t type : {ttNone, ttAlways, ttAuto}) {
        CString text = GetLocalizationMngr().GetEnumString(GetTransparencyTypeMap(), static_cast<int>(type));
        const int index = m_transparencyList.AddString(text.GetString());
        if (index >= 0)
            m_transparencyList.SetItemData(index, type);
    }
    m_opacityLink.InitWithTrackbar(m_opacityEdit, kOpacityMin, kOpacityMax, 3, m_opacitySpin, m_opacitySlider, 1);

    // The answers start as false, so an option stays hidden if the query leaves its flag
    // untouched.
    bool showStart = false;
    bool showAuto = false;
    CDSCallbackHandler::IsStartFromScannerOffered(&showStart);
    CDSCallbackHandler::IsAutoStartFirstPageOffered(&showAuto);
    layOutOptions(showStart, showAuto);

    bool portOffered = false;
    CDSCallbackHandler::IsPortConfigurable(&portOffered);
    m_portOffered = portOffered;
    if (!m_portOffered)
        layOutPort();
    showPortText();

    // The template's text has to be taken before updateUserIdLabel first overwrites it. Later
    // refreshes build on this copy; reading the control again would append one id after another.
    char label[kLabelLength + 1] = {};
    ::GetDlgItemTextA(m_hWnd, IDC_PREF_USER_ID, label, sizeof label);
    label[kLabelLength] = '\0';
    m_userIdLabel = label;

    bool authentication = false;
    CDSCallbackHandler::IsAuthenticationOffered(&authentication);
    if (!authentication)
        for (int id : {IDC_PREF_AUTH_LABEL, IDC_PREF_AUTH_GROUP, IDC_PREF_USER_ID, IDC_PREF_CHANGE_USER})
            ShowItem(m_hWnd, id, false);
    updateUserIdLabel();
    return TRUE;
}

void CPreferencesPage::closeGap(int boxId, int dy)
{
    HWND box = GetDlgItem(boxId);
    if (box == nullptr || dy == 0)
        return;
    // Measured before the box is resized, since the loop compares with the old bottom. With a box
    // from 100 to 200 and a dy of 30, the box ends at 170 and a child at 210 moves to 180, so the
    // distance of 10 below the box is kept.
    const RECT boxRect = ChildRect(m_hWnd, boxId);
    // A box shorter than the gap (the hidden port box) ends at its top.
    const int height = boxRect.bottom - boxRect.top - dy;
    ::MoveWindow(box, boxRect.left, boxRect.top, boxRect.right - boxRect.left, height > 0 ? height : 0, FALSE);
    // Hidden children are visited and moved as well. Moving a window leaves the z-order alone, so
    // the walk is not disturbed.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == box)
            continue;
        const RECT rect = ChildRect(child);
        if (rect.top > boxRect.bottom)
            ::MoveWindow(child, rect.left, rect.top - dy, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    }
    // The moves above do not repaint; this one invalidation covers them all.
    Invalidate(TRUE);
}

// Both shown needs no move, and without the first option the second is hidden too, whatever
// showAuto says. Run it once per window: the option boxes keep their places, so a second call
// would find the same gap and shorten the group again.
void CPreferencesPage::layOutOptions(bool showStart, bool showAuto)
{
    const bool started = m_options[kStartFromScanner].GetCheck() != 0;
    EnablePageCheck(m_options[kAutoFirstPage], started);
    if (m_options[kAutoFirstPage].IsWindow())
        m_options[kAutoFirstPage].Invalidate(TRUE);

    const RECT start = ChildRect(m_hWnd, IDC_PREF_START_FROM_SCANNER);
    const RECT autoFirst = ChildRect(m_hWnd, IDC_PREF_AUTO_FIRST_PAGE);
    if (showStart) {
        ShowItem(m_hWnd, IDC_PREF_START_FROM_SCANNER, true);
        ShowItem(m_hWnd, IDC_PREF_AUTO_FIRST_PAGE, showAuto);
        // One option row less: the distance between the two options' bottoms.
        if (!showAuto)
            closeGap(IDC_PREF_OPTIONS_GROUP, autoFirst.bottom - start.bottom);
        return;
    }
    ShowItem(m_hWnd, IDC_PREF_START_FROM_SCANNER, false);
    ShowItem(m_hWnd, IDC_PREF_AUTO_FIRST_PAGE, false);
    // Both rows go. With bottoms at 120, 140 and 160 for the last remaining option and the two
    // hidden ones, the gap is 40; hiding only the last one above gives 20.
    closeGap(IDC_PREF_OPTIONS_GROUP, autoFirst.bottom - ChildRect(m_hWnd, IDC_PREF_AUTO_ADJUST).bottom);
}

// Hidden windows keep their rectangles, so measuring after hiding works. With the options box
// ending at 200 and the button at 280, dy is 80, and a section starting at 300 below the port box
// moves to 220. Like layOutOptions, this must run only once per window.
void CPreferencesPage::layOutPort()
{
    for (int id : {IDC_PREF_PORT_GROUP, IDC_PREF_CHANGE_PORT, IDC_PREF_PORT, IDC_PREF_PORT_LABEL})
        ShowItem(m_hWnd, id, false);
    // The authentication section takes the port section's place below the options.
    const int dy = ChildRect(m_hWnd, IDC_PREF_CHANGE_PORT).bottom - ChildRect(m_hWnd, IDC_PREF_OPTIONS_GROUP).bottom;
    closeGap(IDC_PREF_PORT_GROUP, dy);
}

void CPreferencesPage::showPortText()
{
    CString port;
    // A failed query and an empty name both end in the localized "Local".
    if (!CDSCallbackHandler::GetPortName(&port) || port.GetLength() == 0)
        port = GetLocalizationMngr().GetString(GetDescriptorName(), "Local");
    if (m_portEdit.IsWindow())
        m_portEdit.SetWindowText(port.GetString());
}

void CPreferencesPage::updateUserIdLabel()
{
    // Room for 32 characters and the terminator, which is set again after the call in case the
    // whole array was filled.
    char userId[33] = {};
    CDSCallbackHandler::GetUserId(userId);
    userId[32] = '\0';
    // "%s %s" into the line's buffer: the kept label may take the whole line, so each part
    // is cut to the room left and nothing is written past the terminator.
    char line[kUserIdLineSize] = {};
    size_t length = 0;
    // Copies what still fits and keeps one byte for the terminator. After a label of 230
    // characters and the blank, 24 bytes are left, so a 32-character id loses its last 8; after a
    // label of 255 even the blank is dropped.
    const auto append = [&](const char* text, size_t textLength) {
        const size_t room = sizeof line - 1 - length;
        const size_t taken = textLength < room ? textLength : room;
        memcpy(line + length, text, taken);
        length += taken;
    };
    append(m_userIdLabel.GetString(), strnlen(m_userIdLabel.GetString(), kLabelLength));
    append(" ", 1);
    append(userId, strlen(userId));
    line[length] = '\0';
    HWND label = GetDlgItem(IDC_PREF_USER_ID);
    if (label == nullptr)
        return;
    ::SetWindowTextA(label, line);
    // The rectangle is in the page's coordinates because the page is redrawn here, not the label
    // alone: its background is erased under the text and the children are painted at once.
    const RECT rect = ChildRect(m_hWnd, IDC_PREF_USER_ID);
    RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The prescan box is brought up to date for every id, even one that matches neither branch.
void CPreferencesPage::updateParameter(uint32_t id)
{
    if (id == spAll) {
        updateTransparency(true);
        updateOptions(true);
    } else if (id == spTransparency) {
        updateTransparency(true);
    }
    enablePrescanOnStart();
}

void CPreferencesPage::enablePrescanOnStart()
{
    // Without a host the count stays 0 and without a model the source is 0; either leaves the box
    // enabled. It is disabled only when the one source there is happens to be a feeder: source 8
    // with a count of 1 disables it, with a count of 2 it does not.
    uint32_t count = 0;
    if (CDSCallbackHandler::hasInstance())
        CDSCallbackHandler::GetDocSources(nullptr, &count);
    const uint32_t source = model() != nullptr ? model()->getDocSource(false) : 0;
    CCustomCheck& prescan = m_options[0];
    if (!prescan.IsWindow())
        return;
    prescan.EnableWindow(!(IsFeeder(source) && count == 1));
    prescan.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CPreferencesPage::enableTransparencyControls(uint32_t type)
{
    const bool supported = m_translucencySupported;
    // For ttNone only the opacity controls go grey; the list stays usable so that another type can
    // be chosen.
    const bool opacity = supported && type != ttNone;
    if (m_transparencyGroup.IsWindow())
        m_transparencyGroup.EnableWindow(supported);
    if (m_transparencyList.IsWindow())
        m_transparencyList.EnableWindow(supported);
    EnablePageLabel(GetDlgItem(IDC_PREF_TRANSPARENCY_LABEL), supported);
    EnablePageLabel(GetDlgItem(IDC_PREF_OPACITY_LABEL), opacity);
    m_opacityLink.Enable(opacity);
}

void CPreferencesPage::updateTransparency(bool fromModel)
{
    if (model() == nullptr || !m_transparencyList.IsWindow())
        return;
    if (fromModel) {
        const ScanSettings& settings = model()->params();
        // Copied before the controls are touched: changing the edit's text can come back through
        // OnOpacityEdit and write to the model, and the comparison below needs the value as it
        // was.
        const uint32_t wanted = settings.opacity;
        const bool found = m_transparencyList.SelectItemByData(settings.transparencyType, 0);
        const int index = m_transparencyList.GetCurSel();
        enableTransparencyControls(index >= 0 ? static_cast<uint32_t>(m_transparencyList.GetItemData(index)) : ttNone);
        // The slider holds the opacity within its range; the edit shows where it stands,
        // and the edit's own change brings the spin along.
        m_opacitySlider.SetPos(wanted > static_cast<uint32_t>(kOpacityMax) ? kOpacityMax : static_cast<int>(wanted));
        const int shown = m_opacityLink.SyncValue(CValueLink::syncReadTrackbar, CValueLink::kNoValue);
        // When the controls could not take the model's values, the function goes on and writes
        // back what they show. An opacity of 150 puts the slider at 100, which differs, so 100 is
        // stored.
        if (found && static_cast<uint32_t>(shown) == wanted)
            return;
    }
    // Before the model was first shown nothing is chosen, and nothing is written.
    const int index = m_transparencyList.GetCurSel();
    if (index < 0)
        return;
    const uint32_t type = static_cast<uint32_t>(m_transparencyList.GetItemData(index));
    // The low word of UDM_GETPOS is the position; the high word is an error flag and is dropped.
    const int opacity = static_cast<short>(LOWORD(m_opacitySpin.SendMessage(UDM_GETPOS, 0, 0)));
    // A named local, so that it lives until setTransparency has returned.
    CMuteSubscriber mute(this);
    model()->setTransparency(type, static_cast<uint32_t>(opacity), true);
}

void CPreferencesPage::updateOptions(bool fromModel)
{
    if (model() == nullptr)
        return;
    if (fromModel) {
        // A check box keeps what lies under it from its first paint on; the page and its
        // group boxes paint what is pending first, so that is the boxes' skin.
        if (IsWindowVisible())
            RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const ScanSettings& settings = model()->params();
        for (int i = 0; i < kOptionCount; ++i)
            if (m_options[i].IsWindow())
                m_options[i].SetCheck(settings.*kOptionRows[i].field != 0 ? BST_CHECKED : BST_UNCHECKED);
        EnablePageCheck(m_options[kAutoFirstPage], settings.startFromScanner != 0);
        return;
    }
    // Starts from all current settings, so that those without a box on this page are passed back
    // unchanged.
    ScanSettings copy = model()->params();
    for (int i = 0; i < kOptionCount; ++i)
        copy.*kOptionRows[i].field = m_options[i].GetCheck() != 0 ? 1 : 0;
    // Only the followers of every change hear of the options.
    model()->setParameters(&copy, false);
    model()->notify(spAny);
}

LRESULT CPreferencesPage::OnTransparencyChange(WORD, WORD, HWND, BOOL& handled)
{
    updateTransparency(false);
    const int index = m_transparencyList.GetCurSel();
    enableTransparencyControls(index >= 0 ? static_cast<uint32_t>(m_transparencyList.GetItemData(index)) : ttNone);
    handled = FALSE; // the list repaints its face on the reflected change
    return 0;
}

LRESULT CPreferencesPage::OnHScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND slider = reinterpret_cast<HWND>(lParam);
    // Other sliders' messages are left to the rest of the message map.
    if (!m_opacityLink.IsTrackbar(slider)) {
        handled = FALSE;
        return 0;
    }
    // While the thumb is dragged the position comes with the message; for the other codes the high
    // word need not hold it, so the control is asked.
    const int position =
        LOWORD(wParam) == TB_THUMBTRACK ? static_cast<short>(HIWORD(wParam)) : m_opacitySlider.GetPos();
    m_opacityLink.SyncValue(0, position);
    updateTransparency(false);
    return 0;
}

LRESULT CPreferencesPage::OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND spin = reinterpret_cast<HWND>(lParam);
    // SB_ENDSCROLL only reports that the button was released and brings no new value.
    if (!m_opacityLink.IsSpin(spin) || LOWORD(wParam) == SB_ENDSCROLL) {
        handled = FALSE;
        return 0;
    }
    m_opacityLink.SyncValue(0, CValueLink::kNoValue);
    updateTransparency(false);
    return 0;
}

LRESULT CPreferencesPage::OnOpacityEdit(WORD code, WORD, HWND, BOOL&)
{
    // While typing, the sync is asked to keep the text, so that a 5 on the way to 50 is not
    // rewritten under the user's hands. Leaving the field runs a second sync without that flag,
    // with the value the first one returned.
    const int value = m_opacityLink.SyncValue(CValueLink::syncReadText | CValueLink::syncKeepText, CValueLink::kNoValue);
    if (code == EN_KILLFOCUS)
        m_opacityLink.SyncValue(0, value);
    updateTransparency(false);
    return 0;
}

LRESULT CPreferencesPage::OnOption(WORD, WORD id, HWND, BOOL&)
{
    if (id == IDC_PREF_START_FROM_SCANNER)
        EnablePageCheck(m_options[kAutoFirstPage], m_options[kStartFromScanner].GetCheck() != 0);
    updateOptions(false);
    return 0;
}

LRESULT CPreferencesPage::OnChangePort(WORD, WORD, HWND, BOOL&)
{
    runLater(Action::port);
    return 0;
}

LRESULT CPreferencesPage::OnChangeUser(WORD, WORD, HWND, BOOL&)
{
    runLater(Action::account);
    return 0;
}

void CPreferencesPage::runLater(Action action)
{
    // With no window the system chooses a new id for each call, and the timer does not end with
    // the page's window.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &CPreferencesPage::RunAction);
    // Without a timer the action is dropped; the click has no effect beyond the log line.
    if (timer == 0) {
        UILog()->Print("CPreferencesPage::runLater: can't set the action's timer (error: %u)",
                       static_cast<unsigned>(::GetLastError()));
        return;
    }
    // Filing the entry after starting the timer is early enough: the callback runs only when this
    // thread dispatches messages again.
    PendingActions()[timer] = PendingAction{this, static_cast<int>(action)};
}

// A timer repeats until it is killed, and the actions below run message loops, so it is stopped
// before anything else; otherwise it could fire again during the action.
void CALLBACK CPreferencesPage::RunAction(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    const auto pending = PendingActions().find(timer);
    if (pending == PendingActions().end())
        return;
    // Copied out and erased before the action starts, because the action's message loop may add
    // entries or destroy pages. From here on the destructor can no longer clear this pointer,
    // which is why LivePages is asked afterwards.
    CPreferencesPage* page = pending->second.page;
    const Action action = static_cast<Action>(pending->second.action);
    PendingActions().erase(pending);
    if (page == nullptr)
        return;
    // Nothing of the page is handed to either action, so its deletion in the meantime does not
    // affect them.
    if (action == Action::port)
        ConfigureNetworkPort(nullptr);
    else
        ConfigureUserAccount(GetParentForMB(nullptr));
    // The wait may have outlived the page, or at least its window.
    if (LivePages().count(page) == 0 || page->m_hWnd == nullptr || !page->IsWindow())
        return;
    if (action == Action::port)
        page->showPortText();
    else
        page->updateUserIdLabel();
}
