/*
 * Shows the blur, sharpening, descreen, fringe removal and background level of the scan settings
 * and writes the user's changes back. The update methods work in both directions: updateParameter
 * calls them with true to load the controls from the model, and the message handlers call them
 * with false to store what the controls hold. Each store is made under a CMuteSubscriber for this
 * page, and the handlers bring the slider, spin and edit of the level into line themselves. The
 * level slider is the reference among these three: stores read the level from it.
 */
#include "FiltersPage.h"

#include <commctrl.h>

#include <climits>
#include <cstdio>

#include "Logger.h"
#include "PageControls.h"
#include "ScanMngr.h"

namespace {

constexpr int kLevelMax = 100;
// Stored when the box is checked; when loading, any value but -1 shows as checked.
constexpr int32_t kDescreenOn = 37;

// The leading decimal digits of `text` as a number, saturated at INT_MAX; none gives 0.
int LeadingNumber(const char* text)
{
    // Wider than int so that the step past INT_MAX can be computed and then detected. "12a3" gives
    // 12, "-5" gives 0.
    long long number = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) {
        number = number * 10 + (*c - '0');
        if (number > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(number);
}

} // namespace

CFiltersPage::CFiltersPage()
    : Form(nullptr), Background(271, 3), m_filterGroup(275, 6), m_filterSlider(330, 2), m_fringeRemoval(331, 2),
      m_descreen(331, 2), m_backgroundGroup(275, 6), m_levelSlider(330, 2), m_levelSpin(319, 318, 2, true),
      m_levelEdit(273), m_auto(278, 2)
{
}

const char* CFiltersPage::GetFormName()
{
    return "Filters Page";
}

// Sets up ranges and steps only; the values arrive through updateParameter, whose spAll case loads
// the whole page.
LRESULT CFiltersPage::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    if (CParametersMngr* settings = CParametersMngr::instance()) {
        // Fringe removal too: the page shows it and nothing else would tell it of a change.
        for (uint32_t id : {spDescreen, spBlur, spSharp, spBackgroundLevel, spColorMode, spFringeRemoval})
            settings->subscribeOnParamUpdating(id, this, 2);
    }
    Form::OnInitDialog(message, wParam, lParam, handled);
    // Attaches the control members to their windows; before this the IsWindow tests below would
    // fail and skip the setup.
    DoDataExchange(FALSE);
    if (m_filterSlider.IsWindow()) {
        // The position is an index into kFilterTable, hence 0 to 8.
        m_filterSlider.SendMessage(TBM_SETRANGE, TRUE, MAKELPARAM(0, kFilterCount - 1));
        m_filterSlider.SendMessage(TBM_SETPAGESIZE, 0, 1);
        m_filterSlider.SendMessage(TBM_SETLINESIZE, 0, 1);
        m_filterSlider.SendMessage(TBM_SETTICFREQ, 1, 0);
    }
    if (m_levelSlider.IsWindow()) {
        m_levelSlider.SendMessage(TBM_SETRANGE, FALSE, MAKELPARAM(0, kLevelMax));
        m_levelSlider.SendMessage(TBM_SETPAGESIZE, 0, 1);
        m_levelSlider.SendMessage(TBM_SETPOS, TRUE, 0);
        m_levelSlider.SendMessage(TBM_SETLINESIZE, 0, 10);
    }
    if (m_levelSpin.IsWindow()) {
        m_levelSpin.SendMessage(UDM_SETRANGE32, 0, kLevelMax);
        // Holding an arrow steps by 1 at first and by 10 after one second.
        UDACCEL accels[2] = {{0, 1}, {1, 10}};
        m_levelSpin.SendMessage(UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accels));
    }
    return TRUE;
}

void CFiltersPage::updateParameter(uint32_t id)
{
    switch (id) {
    // These three share one call because setFilters stores them together.
    case spBlur:
    case spSharp:
    case spDescreen:
        updateFilters(true);
        break;
    case spBackgroundLevel:
        updateBackgroundLevel(true);
        break;
    case spFringeRemoval:
        updateFringeRemoval(true);
        break;
    case spColorMode:
        enableByColorMode();
        break;
    case spAll:
        updateFilters(true);
        updateBackgroundLevel(true);
        updateFringeRemoval(true);
        enableByColorMode();
        break;
    default:
        UILog()->Print("CFiltersPage::updateParameter: unexpected parameters type <%i>", int(id));
        break;
    }
}

void CFiltersPage::updateFilters(bool fromModel)
{
    if (!model() || !m_filterSlider.IsWindow())
        return;
    if (fromModel) {
        const ScanSettings& settings = model()->params();
        // A set blur wins over the sharpening. Blur 2 is found at position 1; blur -1 with sharp 5
        // at position 6; both -1 at the neutral position 4.
        const int32_t sought = settings.blur != -1 ? settings.blur : settings.sharp;
        const bool conflict = settings.blur != -1 && settings.sharp != -1;
        int found = -1;
        for (int position = 0; position < kFilterCount && found < 0; ++position)
            if (kFilterTable[position] == sought)
                found = position;
        m_filterSlider.SetPos(found < 0 ? 0 : found);
        m_descreen.SetCheck(settings.descreen != -1 ? BST_CHECKED : BST_UNCHECKED);
        // A value the table lacks stays in the model; a conflict resolves to the blur.
        if (found < 0 && !conflict)
            return;
    }
    // Loading from the model gets here too and writes back what is now shown: blur 1 with sharp 5
    // shows position 2 and is stored as blur 1, sharp -1. Any descreen value other than -1 is then
    // stored as 37.
    int position = m_filterSlider.GetPos();
    if (position > kFilterCount - 1)
        position = kFilterCount - 1;
    if (position < 0)
        position = 0;
    const int32_t value = kFilterTable[position];
    // At most one of the two is set: position 3 gives blur 0 and sharp -1, position 6 gives blur
    // -1 and sharp 5, and the neutral position gives -1 for both.
    const int32_t blur = position <= kNeutralPosition ? value : -1;
    const int32_t sharp = position <= kNeutralPosition ? -1 : value;
    CMuteSubscriber mute(this);
    model()->setFilters(blur, sharp, m_descreen.GetCheck() ? kDescreenOn : -1, true);
}

void CFiltersPage::showLevel(int level)
{
    if (!m_levelEdit.IsWindow())
        return;
    // Room for any 32-bit number: the longest, -2147483648, takes 12 bytes with its terminator.
    char text[16];
    snprintf(text, sizeof text, "%i", level);
    // The up-down has often written its buddy already.
    if (ShowsText(m_levelEdit, text))
        return;
    // SetWindowText sends EN_CHANGE before it returns, so the lock is needed for this one call
    // only.
    Lock();
    m_levelEdit.SetWindowText(text);
    Unlock();
}

void CFiltersPage::updateBackgroundLevel(bool fromModel)
{
    if (!model() || !m_levelSlider.IsWindow())
        return;
    if (fromModel) {
        // Loading does not write back. A level of 130 would show as 100 while the model keeps 130.
        const int level = model()->params().backgroundLevel;
        m_levelSlider.SetPos(level);
        if (m_levelSpin.IsWindow())
            m_levelSpin.SendMessage(UDM_SETPOS32, 0, level);
        // The slider's range holds whatever level the model has.
        showLevel(m_levelSlider.GetPos());
        return;
    }
    CMuteSubscriber mute(this);
    model()->setBackgroundLevel(m_levelSlider.GetPos(), true);
}

void CFiltersPage::updateFringeRemoval(bool fromModel)
{
    if (!model())
        return;
    if (fromModel) {
        m_fringeRemoval.SetCheck(model()->params().fringeRemoval ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    CMuteSubscriber mute(this);
    model()->setFringeRemoval(m_fringeRemoval.GetCheck() != 0, true);
}

void CFiltersPage::enableByColorMode()
{
    if (!model())
        return;
    // Fringe removal follows isColorImage, the rest of the page the mode number. Only the enabled
    // state changes; checks and positions are kept for when the controls come back.
    EnablePageCheck(m_fringeRemoval, model()->isColorImage());
    const uint32_t mode = model()->params().colorMode;
    const bool enable = mode != 1 && mode != 2;
    EnablePageLabel(GetDlgItem(IDC_FLT_BLUR_LABEL), enable);
    EnablePageLabel(GetDlgItem(IDC_FLT_SHARP_LABEL), enable);
    EnablePageLabel(m_levelLabel, enable);
    EnablePageCheck(m_descreen, enable);
    for (HWND control : {m_filterSlider.m_hWnd, m_levelSlider.m_hWnd, m_levelEdit.m_hWnd, m_levelSpin.m_hWnd,
                         m_auto.m_hWnd})
        if (control != nullptr)
            ::EnableWindow(control, enable);
}

LRESULT CFiltersPage::OnHScroll(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    HWND slider = reinterpret_cast<HWND>(lParam);
    if (slider != nullptr && slider == m_filterSlider.m_hWnd) {
        updateFilters(false);
    } else if (slider != nullptr && slider == m_levelSlider.m_hWnd) {
        updateBackgroundLevel(false);
        const int level = m_levelSlider.GetPos();
        // The up-down may write the number into its buddy edit, and the EN_CHANGE from that would
        // reach OnLevelChange as if it were typed.
        Lock();
        if (m_levelSpin.IsWindow())
            m_levelSpin.SendMessage(UDM_SETPOS32, 0, level);
        Unlock();
        showLevel(level);
    } else {
        // Not one of this page's sliders, so the rest of the message map gets its turn.
        handled = FALSE;
    }
    return 0;
}

LRESULT CFiltersPage::OnVScroll(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    HWND spin = reinterpret_cast<HWND>(lParam);
    if (spin == nullptr || spin != m_levelSpin.m_hWnd || LOWORD(wParam) == SB_ENDSCROLL) {
        handled = FALSE;
        return 0;
    }
    const int level = static_cast<int>(m_levelSpin.SendMessage(UDM_GETPOS32, 0, 0));
    // The slider has to move first, because updateBackgroundLevel(false) takes the level from it
    // and not from the spin.
    m_levelSlider.SetPos(level);
    updateBackgroundLevel(false);
    showLevel(m_levelSlider.GetPos());
    return 0;
}

// Typing goes through the slider into the model: "250" is stored as 100, and an empty edit counts
// as 0.
LRESULT CFiltersPage::OnLevelChange(WORD, WORD, HWND, BOOL&)
{
    char text[64] = {};
    m_levelEdit.GetWindowText(text, sizeof text);
    text[sizeof text - 1] = '\0';
    const int level = LeadingNumber(text);
    // The slider keeps the level within its range; the edit keeps what was typed.
    m_levelSlider.SetPos(level);
    if (m_levelSpin.IsWindow())
        m_levelSpin.SendMessage(UDM_SETPOS32, 0, level);
    updateBackgroundLevel(false);
    return 0;
}

LRESULT CFiltersPage::OnLevelKillFocus(WORD, WORD, HWND, BOOL&)
{
    // Leaving the edit puts the level in use there: "007" becomes "7", an empty edit "0".
    showLevel(m_levelSlider.GetPos());
    return 0;
}

LRESULT CFiltersPage::OnDescreen(WORD, WORD, HWND, BOOL&)
{
    // The slider's position is stored along with the check, as updateFilters reads both.
    updateFilters(false);
    return 0;
}

LRESULT CFiltersPage::OnFringeRemoval(WORD, WORD, HWND, BOOL&)
{
    updateFringeRemoval(false);
    return 0;
}

LRESULT CFiltersPage::OnAuto(WORD, WORD, HWND, BOOL&)
{
    // Without a scan manager the click does nothing. The page sets no level here; one stored in
    // the model is shown through updateParameter.
    if (CScanMngr* scan = CScanMngr::instance())
        scan->autoBackgroundLevel();
    return 0;
}
