/*
 * Takes a user ID and password through a modal form. On WM_INITDIALOG the stored fields go into
 * the filtered edits, the password into the confirmation as well, so an unchanged valid pair
 * passes OK at once. Only an accepted OK copies the edits back; Cancel, close and a refused entry
 * leave the fields as they were. After a refusal the dialog stays open with one edit selected for
 * retyping.
 */
#include "AuthenticationDialog.h"

#include <cstring>

#include "MessageDialog.h"

namespace
{
// The whole 33-byte field is cleared first and at most 32 bytes are copied, so the last byte stays
// zero and ends the text. Since the clearing comes before the copy, the source must not lie inside
// the field itself.
void CopyField(char (&field)[CAuthenticationDialog::kMaxLength + 1], const char* text)
{
    const size_t length = text != nullptr ? strnlen(text, CAuthenticationDialog::kMaxLength) : 0;
    SecureZeroMemory(field, sizeof field);
    if (length > 0)
        std::memcpy(field, text, length);
}

// The edit's text, at most 32 characters, into `text` (always terminated); its length.
int ReadField(HWND edit, char (&text)[CAuthenticationDialog::kMaxLength + 1])
{
    const int read = ::GetWindowTextA(edit, text, sizeof text);
    text[CAuthenticationDialog::kMaxLength] = '\0';
    // GetWindowTextA returns 0 both for an empty edit and for a failure, so both count as length 0
    // and fail the checks in OnOk.
    return read > 0 ? static_cast<int>(strnlen(text, CAuthenticationDialog::kMaxLength)) : 0;
}
} // namespace

CAuthenticationDialog::CAuthenticationDialog()
    : Form(nullptr), Frame(257, 334, 269, 0, 0), Background(258, 0), m_cancelButton(278, 2),
      m_okButton(278, 2), m_userIdEdit(273), m_passwordEdit(273), m_confirmationEdit(273)
{
}

CAuthenticationDialog::~CAuthenticationDialog()
{
    // SecureZeroMemory is used because a compiler may drop a plain memset on memory that is about
    // to go away.
    SecureZeroMemory(m_userId, sizeof m_userId);
    SecureZeroMemory(m_password, sizeof m_password);
}

const char* CAuthenticationDialog::GetFormName()
{
    return "Authentication";
}

void CAuthenticationDialog::SetUserId(const char* text)
{
    CopyField(m_userId, text);
}

void CAuthenticationDialog::SetPassword(const char* text)
{
    CopyField(m_password, text);
}

LRESULT CAuthenticationDialog::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    if (m_cancelButton.m_hWnd == nullptr)
        m_cancelButton.SubclassWindow(::GetDlgItem(m_hWnd, kCancel));
    if (m_okButton.m_hWnd == nullptr)
        m_okButton.SubclassWindow(::GetDlgItem(m_hWnd, kOk));
    // The filtered edits limit themselves to 32 characters as they are taken over.
    if (m_userIdEdit.m_hWnd == nullptr)
        m_userIdEdit.SubclassWindow(::GetDlgItem(m_hWnd, kUserId));
    if (m_passwordEdit.m_hWnd == nullptr)
        m_passwordEdit.SubclassWindow(::GetDlgItem(m_hWnd, kPassword));
    if (m_confirmationEdit.m_hWnd == nullptr)
        m_confirmationEdit.SubclassWindow(::GetDlgItem(m_hWnd, kConfirmation));
    // Each text passes the edit's filter on its way in, so a host's value with a blank or
    // a punctuation mark shows without it.
    ::SetWindowTextA(m_userIdEdit.m_hWnd, m_userId);
    ::SetWindowTextA(m_passwordEdit.m_hWnd, m_password);
    ::SetWindowTextA(m_confirmationEdit.m_hWnd, m_password);
    return TRUE;
}

LRESULT CAuthenticationDialog::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT CAuthenticationDialog::OnCancel(WORD, WORD, HWND, BOOL&)
{
    EndDialog(IDCANCEL);
    return 0;
}

LRESULT CAuthenticationDialog::OnOk(WORD, WORD, HWND, BOOL&)
{
    char userId[kMaxLength + 1] = {};
    char password[kMaxLength + 1] = {};
    char confirmation[kMaxLength + 1] = {};
    const int userIdLength = ReadField(m_userIdEdit.m_hWnd, userId);
    const int passwordLength = ReadField(m_passwordEdit.m_hWnd, password);
    ReadField(m_confirmationEdit.m_hWnd, confirmation);
    // Byte for byte, so a confirmation that differs only in letter case is refused.
    const bool accepted = userIdLength >= 1 && passwordLength >= kMinPasswordLength &&
                          std::strcmp(password, confirmation) == 0;
    if (accepted)
    {
        CopyField(m_userId, userId);
        CopyField(m_password, password);
    }
    // The local copies are wiped before either way out, so they do not stay on the stack while the
    // message box runs its own loop.
    SecureZeroMemory(password, sizeof password);
    SecureZeroMemory(confirmation, sizeof confirmation);
    SecureZeroMemory(userId, sizeof userId);
    if (accepted)
    {
        EndDialog(IDOK);
        return 0;
    }
    // With a user ID present the password edit is chosen, even if only the confirmation differs.
    SelectForRetyping(userIdLength >= 1 ? m_passwordEdit : m_userIdEdit);
    CMessageDialog<309> message(kWrongInputMessage, 0);
    message.DoModal(m_hWnd);
    return 0;
}

void CAuthenticationDialog::SelectForRetyping(FieldEdit& edit)
{
    ::SetFocus(edit.m_hWnd);
    ::SendMessageA(edit.m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessageA(edit.m_hWnd, EM_SCROLLCARET, 0, 0);
}
