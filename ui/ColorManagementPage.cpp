/*
 * Keeps two drop-down lists, a picture and some labels in step with the colour matching settings
 * of the shared model. Data moves both ways through update: a model change arrives in
 * updateParameter and is shown in the lists, and a choice in a list is written back to the model.
 * A model value the lists do not hold is logged and replaced by what the page shows. The picture
 * and the enabled state are derived from the model, not from the lists, so a write has to come
 * before they are refreshed.
 */
#include "ColorManagementPage.h"

#include <cstring>

#include "DSCallbackHandler.h"
#include "EnumMap.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "PageControls.h"

namespace {

// The intents the page offers, in list order; the fourth of the map (absolute) is not.
constexpr uint32_t kIntents[] = {0, 1, 2};

} // namespace

CColorManagementPage::CColorManagementPage()
    : Form(nullptr), Background(271, 3), m_intentList(274, 273), m_profileList(274, 273), m_group(275, 6),
      m_picture(275, 6, 0)
{
}

const char* CColorManagementPage::GetFormName()
{
    return "Color Management Page";
}

LRESULT CColorManagementPage::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    // Binds the list members to their controls; the two fill functions below return without doing
    // anything while a list has no window.
    DoDataExchange(FALSE);
    if (CParametersMngr* settings = CParametersMngr::instance()) {
        settings->subscribeOnParamUpdating(spColorManagement, this, 2);
        settings->subscribeOnParamUpdating(spColorMode, this, 2);
    }
    fillIntents();
    fillProfiles();
    return TRUE;
}

void CColorManagementPage::fillIntents()
{
    if (!m_intentList.IsWindow())
        return;
    for (uint32_t intent : kIntents) {
        const CString name = GetLocalizationMngr().GetEnumString(GetRenderingIntentMap(), int(intent));
        const int index = m_intentList.AddString(name.GetString());
        // The intent travels as item data, so update finds and reads it by value and does not
        // depend on the row order.
        if (index >= 0)
            m_intentList.SetItemData(index, intent);
    }
}

void CColorManagementPage::fillProfiles()
{
    if (!m_profileList.IsWindow())
        return;
    // The host's object is read now and not kept: it may not outlive this call.
    DSProfileList* list = nullptr;
    CDSCallbackHandler::GetColorProfiles(&list, nullptr);
    const uint32_t count = CDSCallbackHandler::GetProfileCount(list);
    for (uint32_t index = 0; index < count; ++index)
        addProfile(list, index);
}

void CColorManagementPage::addProfile(DSProfileList* list, uint32_t index)
{
    const char* name = list->item(index);
    if (name == nullptr)
        return;
    // A name the record cannot hold whole would come back from the model cut and match
    // no row; the host's text is read no further than that.
    const size_t length = strnlen(name, kProfileNameSize);
    // strnlen returns kProfileNameSize when it meets no terminator in that range, so a name that
    // fills the whole record is refused too: the terminator needs the last place.
    if (length == 0 || length >= kProfileNameSize) {
        UILog()->Print("CColorManagementPage::fillProfiles: profile %u is %s, skipped", index,
                       length == 0 ? "empty" : "longer than 255 characters");
        return;
    }
    const int row = m_profileList.AddString(name);
    // The host's index, not the row: once a name has been skipped the two no longer agree.
    if (row >= 0)
        m_profileList.SetItemData(row, index);
}

void CColorManagementPage::updateParameter(uint32_t id)
{
    if (id == spColorManagement) {
        update(true);
    } else if (id == spColorMode) {
        enableByColorMode();
    } else if (id == spAll) {
        update(true);
        enableByColorMode();
    }
}

// The two directions meet here: showing the model can end in a nested update(false), which never
// calls back into update(true), so the recursion is one level deep.
void CColorManagementPage::update(bool fromModel)
{
    CParametersMngr* settings = model();
    if (settings == nullptr || !m_intentList.IsWindow() || !m_profileList.IsWindow())
        return;
    const ScanSettings& params = settings->params();
    if (fromModel) {
        // The second profile has no control on the page; it is kept so that a later write passes
        // it back unchanged. The length limit stops the read inside the record even if the text
        // has no terminator.
        m_secondProfile = CString(params.colorProfile2, int(strnlen(params.colorProfile2, kProfileNameSize - 1)));
        bool mismatch = false;
        if (!m_intentList.SelectItemByData(params.renderingIntent, 0)) {
            UILog()->Print("CColorManagementPage::update: It is impossible to find render intent <%i>!",
                           int(params.renderingIntent));
            mismatch = true;
        }
        CString profile(params.colorProfile, int(strnlen(params.colorProfile, kProfileNameSize - 1)));
        // An empty name in the model is not a mismatch and causes no write.
        if (!profile.IsEmpty() && m_profileList.SelectItemByText(profile.GetString()) < 0) {
            UILog()->Print("CColorManagementPage::update: It is impossible to find color profile <%s>!",
                           profile.GetString());
            mismatch = true;
        }
        enableByColorMode();
        if (!mismatch)
            return;
        // The model takes what the page now shows; the picture follows the intent written.
        update(false);
        showPicture();
        return;
    }

    CString profile;
    // With no row selected the profile is written as an empty name.
    const int row = m_profileList.GetCurSel();
    if (row >= 0)
        m_profileList.GetLBText(row, profile);
    // Without a selected intent the model's stays.
    const int intentRow = m_intentList.GetCurSel();
    const uint32_t intent = intentRow >= 0 ? uint32_t(m_intentList.GetItemData(intentRow)) : params.renderingIntent;
    // Muted until the end of the scope, so the page's own write does not come back through
    // updateParameter and reload the lists.
    CMuteSubscriber mute(this);
    settings->setColorManagement(true, intent, profile.GetString(), m_secondProfile.GetString(), true);
}

void CColorManagementPage::enableByColorMode()
{
    // Without a model the page is treated as not in colour: lists and labels are disabled and no
    // picture is shown.
    CParametersMngr* settings = model();
    const bool color = settings != nullptr && settings->isColorImage();
    for (CCustomComboBox* list : {&m_intentList, &m_profileList}) {
        if (list->IsWindow()) {
            list->EnableWindow(color);
            list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
    for (int id : {IDC_CM_GROUP, IDC_CM_INTENT_LABEL, IDC_CM_PROFILE_LABEL})
        EnablePageLabel(GetDlgItem(id), color);
    showPicture();
}

void CColorManagementPage::showPicture()
{
    CParametersMngr* settings = model();
    UINT picture = 0;
    // The test against 3 keeps the index inside the three-entry table: intent 0 gives picture 339,
    // while intent 3 gives 0, which is no picture.
    if (settings != nullptr && settings->isColorImage() && settings->params().renderingIntent < 3)
        picture = kIntentPictures[settings->params().renderingIntent];
    m_picture.SetPictureId(picture, false);
}

LRESULT CColorManagementPage::OnIntentChange(WORD, WORD, HWND, BOOL&)
{
    // The write comes first because showPicture reads the intent from the model; the muted page
    // gets no notice that would refresh it.
    update(false);
    showPicture();
    return 0;
}

LRESULT CColorManagementPage::OnProfileChange(WORD, WORD, HWND, BOOL&)
{
    // The picture depends on the intent and the colour mode alone, so a new profile leaves it as
    // it is.
    update(false);
    return 0;
}
