#include "UIExports.h"

#include "ConfigureActions.h"
#include "DSCallbackHandler.h"
#include "Logger.h"
#include "MessageDialog.h"
#include "ModuleGlobals.h"
#include "RetryConfigureMessageDlg.h"
#include "RetryMessageDlg.h"

namespace
{
// The message numbers whose boxes offer a retry, and what their third button repairs.
enum MessageKind
{
    kSecurityError = 9,
    kNotRespond = 16,
    kNotRespondNetwork = 17,
    kFirstAccountError = 23, // InvalidUserId
    kLastAccountError = 27,  // NoPermission
};

int RunMessageBox(int kind, unsigned parameter, HWND parent)
{
    const ConfigureActions& actions = MessageBoxConfigureActions();
    if (kind == kNotRespond)
    {
        CRetryMessageDlg<341> box(kind, parameter);
        return box.DoModal(parent);
    }
    if (kind == kNotRespondNetwork)
    {
        CRetryConfigureMessageDlg<342> box(kind, parameter, actions.networkPort);
        return box.DoModal(parent);
    }
    if (kind == kSecurityError || (kind >= kFirstAccountError && kind <= kLastAccountError))
    {
        CRetryConfigureMessageDlg<357> box(kind, parameter, actions.userAccount);
        return box.DoModal(parent);
    }
    CMessageDialog<309> box(kind, parameter);
    return box.DoModal(parent);
}

// Lends the host's callback to the module while a box is open without a scan dialog, so
// the box's actions can reach the host. It is taken back only when nobody has set or
// cleared the callback since: a scan dialog opened from the box has put in the callback
// it keeps, perhaps the very same pointer.
class CLentCallback
{
public:
    explicit CLentCallback(DSCallback* callback)
    {
        if (CDSCallbackHandler::hasInstance())
            return;
        UILog()->Print("Warning! Attempt to use NULL DSCallback!");
        if (callback == nullptr)
            return;
        CDSCallbackHandler::setInstance(callback);
        m_lent = true;
        m_changeCount = CDSCallbackHandler::changeCount();
    }
    ~CLentCallback()
    {
        if (m_lent && CDSCallbackHandler::changeCount() == m_changeCount)
            CDSCallbackHandler::resetInstance();
    }
    CLentCallback(const CLentCallback&) = delete;
    CLentCallback& operator=(const CLentCallback&) = delete;

private:
    bool m_lent = false;
    unsigned m_changeCount = 0;
};
} // namespace

extern "C" int ShowMessageBox(int kind, unsigned parameter, HWND owner, DSCallback* callback)
{
    try
    {
        CLentCallback lent(callback);
        return RunMessageBox(kind, parameter, GetParentForMB(owner));
    }
    catch (...)
    {
        UILog()->Print("ShowMessageBox: unknown failure");
    }
    return -1;
}
