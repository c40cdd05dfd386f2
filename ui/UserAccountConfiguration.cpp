#include "ConfigureActions.h"

#include "AuthenticationDialog.h"
#include "DSCallbackHandler.h"
#include "Logger.h"
#include "MainFrame.h"

namespace
{
// The account's two texts as they pass between the host and the dialog: 32 characters
// and a terminator each, wiped when the action ends however it ends.
struct AccountBuffers
{
    char userId[33] = {};
    char password[33] = {};
    AccountBuffers() = default;
    AccountBuffers(const AccountBuffers&) = delete;
    AccountBuffers& operator=(const AccountBuffers&) = delete;
    ~AccountBuffers()
    {
        SecureZeroMemory(userId, sizeof userId);
        SecureZeroMemory(password, sizeof password);
    }
};

void ReadAccountFromHost(AccountBuffers& account)
{
    if (CDSCallbackHandler::instance() == nullptr)
    {
        UILog()->Print("ERROR: ConfigureUserAccount: CDSCallbackHandler::instance() is NULL");
        return;
    }
    if (!CDSCallbackHandler::GetUserId(account.userId))
        UILog()->Print("ERROR: ConfigureUserAccount: can't get ptUserId from DS");
    if (!CDSCallbackHandler::GetPassword(account.password))
        UILog()->Print("ERROR: ConfigureUserAccount: can't get ptPassword from DS");
}

void RunAccountDialog(HWND parent)
{
    AccountBuffers account;
    ReadAccountFromHost(account);

    CAuthenticationDialog dialog;
    dialog.SetUserId(account.userId);
    dialog.SetPassword(account.password);
    if (dialog.DoModal(parent) != IDOK)
    {
        UILog()->Print("ConfigureUserAccount: account configure was canceled");
        return;
    }
    UILog()->Print("ConfigureUserAccount: account configure was changed");
    // The dialog's fields are the host's 33-byte texts, terminated within 32 characters.
    if (DSCallback* host = CDSCallbackHandler::instance())
        host->SetAccount(dialog.GetUserId(), dialog.GetPassword());
    if (CMainFrame* main = CMainFrame::instance())
        main->updateUserIdLabel();
}
} // namespace

void ConfigureUserAccount(HWND parent)
{
    try
    {
        RunAccountDialog(parent);
    }
    catch (...)
    {
        // Nothing may pass into the window procedure that called us.
        UILog()->Print("ConfigureUserAccount: failed while the account dialog ran");
    }
}
