#pragma once

#include <windows.h>

#include "BmpBtn.h"
#include "DataExchange.h"
#include "FrameDlg.h"
#include "Form.h"
#include "GradientBkgnd.h"
#include "NumericEdit.h"

// The scanner account's user ID and password (template 356), shown modally over the
// window of the account action: the skinned frame with the close caption button over the
// plain background, texts from the "Authentication Dialog" section.
//
// The caller owns the object (on its stack), fills it with SetUserId and SetPassword, runs
// DoModal and, after a result of 1, reads the two fields: a user ID of 1 to 32 and a
// password of 4 to 32 ASCII letters and digits. The values live only in the two fields and
// the dialog's own edits; the destructor wipes the fields, so nothing of the password
// outlives the object in its memory.
class CAuthenticationDialog : public CForm<356>,
                              public CFrameDlgT<CAuthenticationDialog>,
                              public CWinDataExchange<CAuthenticationDialog>,
                              public CGradientBkgndT<CAuthenticationDialog>
{
public:
    using Form = CForm<356>;
    using Frame = CFrameDlgT<CAuthenticationDialog>;
    using Background = CGradientBkgndT<CAuthenticationDialog>;
    // Letters and digits only, at most 32 of them.
    using FieldEdit = CNumericEditImpl<NFilterEditStuff::SPassAlphaNum<NFilterEditStuff::SPassNothing>, 32>;

    enum
    {
        kUserId = 1148,
        kPassword = 1155,
        kConfirmation = 1154,
        kOk = 1156,
        kCancel = 1157,
    };
    static constexpr int kMaxLength = 32;
    static constexpr int kMinPasswordLength = 4;
    // The message shown when the entries do not pass the check ("WrongLoginPasswordInput").
    static constexpr int kWrongInputMessage = 400;

    CAuthenticationDialog();
    ~CAuthenticationDialog() override;
    CAuthenticationDialog(const CAuthenticationDialog&) = delete;
    CAuthenticationDialog& operator=(const CAuthenticationDialog&) = delete;

    const char* GetFormName() override;

    // Copy at most 32 characters of `text`, up to its terminator, and terminate the field;
    // null empties it. A host's fixed 32-character answer without a terminator is taken
    // whole, and nothing past its 32nd byte is read.
    void SetUserId(const char* text);
    void SetPassword(const char* text);
    // The fields: the setters' values, or after OK the confirmed entries; 33 bytes each.
    const char* GetUserId() const { return m_userId; }
    const char* GetPassword() const { return m_password; }

    BEGIN_MSG_MAP_EX(CAuthenticationDialog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        COMMAND_ID_HANDLER(kCancel, OnCancel)
        COMMAND_ID_HANDLER(kOk, OnOk)
        CHAIN_MSG_MAP(Form)
        CHAIN_MSG_MAP(Background)
        CHAIN_MSG_MAP(Frame)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // The controls, for tests that read what the user sees.
    FieldEdit& UserIdEdit() { return m_userIdEdit; }
    FieldEdit& PasswordEdit() { return m_passwordEdit; }
    FieldEdit& ConfirmationEdit() { return m_confirmationEdit; }

private:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);

    // Focus on `edit` with its whole text selected, for the user to type it again.
    void SelectForRetyping(FieldEdit& edit);

    CBmpBtn m_cancelButton;
    CBmpBtn m_okButton;
    FieldEdit m_userIdEdit;
    FieldEdit m_passwordEdit;
    FieldEdit m_confirmationEdit;
    char m_userId[kMaxLength + 1] = {};
    char m_password[kMaxLength + 1] = {};
};
