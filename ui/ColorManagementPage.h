#pragma once

#include <windows.h>

#include <cstdint>

#include "CustomComboBox.h"
#include "DataExchange.h"
#include "DialogIds.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "GroupBox.h"
#include "ParametersMngr.h"
#include "PictureGroupBox.h"
#include "wtl.h"

class DSProfileList;

// The colour-management page (template 336): the rendering intent with a picture of it and
// the colour profile from the host's list. A child dialog of the page accordion, painted on
// the page background (bitmap 271, border 3); its texts come from the "Color Management
// Page Dialog" section. Only the colour modes can be matched; for the others the page is
// disabled. Any choice on the page switches colour matching on.
class CColorManagementPage : public CForm<336>,
                             public CWinDataExchange<CColorManagementPage>,
                             public CGradientBkgndT<CColorManagementPage>,
                             public IParamSubscriber
{
public:
    using Form = CForm<336>;
    using Background = CGradientBkgndT<CColorManagementPage>;

    // The pictures of the intents 0 (perceptual), 1 (relative) and 2 (saturation).
    static constexpr UINT kIntentPictures[3] = {339, 337, 338};

    CColorManagementPage();

    const char* GetFormName() override;
    // spColorManagement shows the model's choice, spColorMode enables by colour mode,
    // spAll does both.
    void updateParameter(uint32_t id) override;

    // fromModel true shows the model's intent and profile (and writes back what the page
    // shows when the model holds one the lists lack); false writes the page's choice.
    void update(bool fromModel);

    // The picture id the page shows now (0 for none) and the second profile it keeps.
    UINT pictureId() const { return m_picture.GetPictureId(); }
    const CString& secondProfile() const { return m_secondProfile; }

    BEGIN_DDX_MAP(CColorManagementPage)
        DDX_CONTROL(IDC_CM_INTENT, m_intentList)
        DDX_CONTROL(IDC_CM_PROFILE, m_profileList)
        DDX_CONTROL(IDC_CM_GROUP, m_group)
        DDX_CONTROL(IDC_CM_INTENT_IMAGE, m_picture)
    END_DDX_MAP()

    BEGIN_MSG_MAP_EX(CColorManagementPage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_HANDLER(IDC_CM_INTENT, CBN_SELCHANGE, OnIntentChange)
        COMMAND_HANDLER(IDC_CM_PROFILE, CBN_SELCHANGE, OnProfileChange)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnIntentChange(WORD, WORD, HWND, BOOL&);
    LRESULT OnProfileChange(WORD, WORD, HWND, BOOL&);

    CParametersMngr* model() const { return owner(); }
    void fillIntents();
    void fillProfiles();
    void addProfile(DSProfileList* list, uint32_t index);
    // Lists and labels by colour mode, then the picture.
    void enableByColorMode();
    void showPicture();

    CCustomComboBox m_intentList;
    CCustomComboBox m_profileList;
    CGroupBox m_group;
    CPictureGroupBox m_picture;
    CString m_secondProfile;
};
