/*
 * Keeps the favorites combo box in step with the favorites manager and carries out the user's
 * save, delete and rename. updateFavoritesCombobox refills the rows and ends in
 * updateCurrentFavorite, which selects a row and picks the visible button; onEditChange picks it
 * again as the user types. A button click enters at OnFavorites, whose handlers take the edit's
 * text or the selected row, call the manager, and on success show the current favorite as the
 * manager then reports it. A row and its favorite are linked only by their text, so every lookup
 * goes through FindExact.
 */
#include "FavoritesBox.h"

#include <cstring>

#include "CheckComboBox.h"
#include "DialogIds.h"
#include "FavoriteItem.h"
#include "FavoriteMngr.h"
#include "Logger.h"
#include "MessageDialog.h"
#include "QuestionDialog.h"

namespace
{
// The message numbers of the box's messages and questions.
enum FavoriteMessage
{
    kNotSelected = 200,  // "FavoriteIsNotSelected"
    kNameNotValid = 202, // "FavoriteNameNoValid"
    kReplace = 203,      // "FavoriteRename", a question
    kReservedName = 206, // "FavoriteReservedName"
    kSureToDelete = 207, // "FavoriteSureToDelete", a question
};

// Indexed by Mode, so the order has to stay save, delete, rename: entry 1 is the button that
// kDeleteMode shows.
constexpr int kModeButtons[] = {IDC_FAVORITE_SAVE, IDC_FAVORITE_DELETE, IDC_FAVORITE_RENAME};

// Null counts as an empty string; the comparison is case-sensitive.
bool Same(const char* a, const char* b) { return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0; }
} // namespace

// Reads the rows one by one because the combo box's own exact search (CB_FINDSTRINGEXACT) ignores
// case and would take "office" for "Office". With duplicates the first row wins.
int CFavoritesBox::FindExact(HWND combo, const char* text)
{
    if (combo == nullptr || text == nullptr)
        return -1;
    CComboBox box(combo);
    const int count = box.GetCount();
    CString item;
    for (int i = 0; i < count; ++i)
        if (box.GetLBText(i, item) && Same(item, text))
            return i;
    return -1;
}

// GetCurSel's -1 for "no selection" can be passed straight in and gives an empty text.
CString CFavoritesBox::ItemText(HWND combo, int index)
{
    CString text;
    if (combo != nullptr && index >= 0)
        CComboBox(combo).GetLBText(index, text);
    return text;
}

CString CFavoritesBox::name() const
{
    CString text;
    if (m_box.m_hWnd != nullptr)
        m_box.GetWindowText(text);
    text.Trim();
    return text;
}

// `enabled` goes to all three buttons, the hidden ones included. A button the dialog lacks is
// skipped.
void CFavoritesBox::setMode(Mode mode, bool enabled)
{
    m_mode = mode;
    // Each refresh sets the mode again, mostly the same one: under Wine every show and enable
    // is a server round trip even when nothing changes, so only changes are made.
    for (int i = 0; i < 3; ++i)
        if (HWND button = ::GetDlgItem(m_dialog, kModeButtons[i]))
        {
            // The mode's value doubles as the button's index.
            const bool show = i == mode;
            // The style bit is the button's own state; IsWindowVisible would also report false
            // while a parent is hidden.
            if (((::GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0) != show)
                ::ShowWindow(button, show ? SW_SHOW : SW_HIDE);
            if ((::IsWindowEnabled(button) != FALSE) != enabled)
                ::EnableWindow(button, enabled ? TRUE : FALSE);
        }
}

void CFavoritesBox::updateFavoritesCombobox()
{
    if (m_box.m_hWnd == nullptr)
        return;
    // This empties the edit and drops the selection too, which is why updateCurrentFavorite(true)
    // has to run once the rows are back.
    m_box.ResetContent();
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    if (favorites == nullptr)
        return;
    // The manager holds the position of this walk, so nothing in the loop body may start another
    // one.
    for (CFavoriteItem* item = favorites->getFirstItem(); item != nullptr; item = favorites->getNextItem())
    {
        const CString text = item->getDescription();
        const int added = m_box.AddString(text);
        // The first failure ends the filling; rows added so far stay, and the default and current
        // favorites are still looked up among them.
        if (added == CB_ERR || added == CB_ERRSPACE)
        {
            UILog()->Print("CMainFrame::updateFavoritesCombobox: can't add item <%s>, %s", text.GetString(),
                           added == CB_ERRSPACE ? "insuffucient space is available" : "error occure");
            break;
        }
    }
    if (CFavoriteItem* defaultItem = favorites->getDefault())
    {
        const CString text = defaultItem->getDescription();
        const int index = FindExact(m_box, text);
        if (index < 0)
            UILog()->Print("CMainFrame::updateFavoritesCombobox: can't find in <%s> cbo", text.GetString());
        else
            m_box.SetCheck(index);
    }
    updateCurrentFavorite(true);
    m_box.LimitText(kNameLimit);
}

// Both directions end in the same step: the buttons and the edit are set from getCurrent, asked
// again because the manager may have changed it.
void CFavoritesBox::updateCurrentFavorite(bool fromModel)
{
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    if (favorites == nullptr || m_box.m_hWnd == nullptr)
        return;
    if (fromModel)
    {
        if (CFavoriteItem* current = favorites->getCurrent())
        {
            const CString text = current->getDescription();
            const int index = FindExact(m_box, text);
            if (index >= 0)
                m_box.SetCurSel(index);
            else
                UILog()->Print("CMainFrame::updateCurrentFavorite: can't find in <%s> cbo", text.GetString());
        }
        else
        {
            // The order matters: setting the selection to -1 clears the edit, so the untitled text
            // has to be written afterwards. The edit is then writable, so a name can be typed for
            // saving.
            m_box.SetCurSel(-1);
            m_box.SetWindowText(CFavoriteItem::untitledText());
            m_box.SetReadOnly(false);
        }
    }
    else
    {
        const int index = m_box.GetCurSel();
        if (index >= 0)
            favorites->setCurrent(ItemText(m_box, index).GetString());
    }

    if (CFavoriteItem* current = favorites->getCurrent())
    {
        // Only a user favorite can be deleted or renamed. For the others "Delete" stays visible
        // but disabled and the edit is read-only.
        const bool user = current->kind() == fkUser;
        setMode(kDeleteMode, user);
        m_box.SetReadOnly(!user);
        ::RedrawWindow(m_box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    }
    else
        setMode(kSaveMode, true);
}

// With "Office" current, typing "Office2" brings up "Rename" and going back to "Office" brings up
// "Delete". "office" also means "Rename", since the comparison heeds case, while blanks at the
// ends make no difference because name() trims them.
void CFavoritesBox::onEditChange()
{
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    if (favorites == nullptr)
        return;
    const CString text = name();
    CFavoriteItem* current = favorites->getCurrent();
    Mode mode = kRenameMode;
    if (current == nullptr)
        mode = kSaveMode;
    else if (Same(text, current->getDescription()))
        mode = kDeleteMode;
    setMode(mode, true);
    if (HWND setDefault = ::GetDlgItem(m_dialog, IDC_FAVORITE_SET_DEFAULT))
        ::EnableWindow(setDefault, TRUE);
}

void CFavoritesBox::onSetDefault()
{
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    if (favorites == nullptr || m_box.m_hWnd == nullptr)
        return;
    // A name that is merely typed is not enough here; a row has to be selected.
    const int index = m_box.GetCurSel();
    if (index < 0)
    {
        showMessage(kNotSelected);
        return;
    }
    m_box.SetCheck(index);
    favorites->setDefault(ItemText(m_box, index).GetString());
}

// The handlers and their helpers use the manager's instance without a null test and rely on the
// one made here. Code that calls them by another way has to test first.
void CFavoritesBox::OnFavorites(int id)
{
    if (CFavoriteMngr::instance() == nullptr || m_box.m_hWnd == nullptr)
        return;
    switch (id)
    {
    case IDC_FAVORITE_SAVE: onSave(); break;
    case IDC_FAVORITE_DELETE: onDelete(); break;
    case IDC_FAVORITE_RENAME: onRename(); break;
    default: break;
    }
}

void CFavoritesBox::showMessage(int kind)
{
    CMessageDialog<309> box(kind, 0);
    box.DoModal(m_dialog);
}

bool CFavoritesBox::ask(int kind)
{
    CQuestionDialog<329> question(kind, 0);
    return question.DoModal(m_dialog) != IDNO;
}

bool CFavoritesBox::acceptName(const CString& text)
{
    // Tested before isNameAllowed, which refuses the untitled text as well, so that this name gets
    // message 202 and not 206.
    if (text.GetLength() == 0 || Same(text, CFavoriteItem::untitledText()))
    {
        showMessage(kNameNotValid);
        return false;
    }
    if (!CFavoriteMngr::instance()->isNameAllowed(text))
    {
        showMessage(kReservedName);
        return false;
    }
    return true;
}

void CFavoritesBox::addName(const char* text)
{
    // An overwritten favorite is listed already; the manager keeps one item of a name.
    if (FindExact(m_box, text) < 0)
        m_box.AddString(text);
}

void CFavoritesBox::showDefaultCheck()
{
    // Deleting items moves the rest up under the check list's remembered index, so every
    // mark is cleared and the default's set again by its text.
    const int count = m_box.GetCount();
    for (int i = 0; i < count; ++i)
        m_box.SetItemData(i, 0);
    m_box.SetCheck(-1);
    // Asked only now because the deleted favorite may have been the default.
    CFavoriteItem* defaultItem = CFavoriteMngr::instance()->getDefault();
    if (defaultItem != nullptr)
        m_box.SetCheck(FindExact(m_box, defaultItem->getDescription()));
}

// If "Office" is stored and `text` is "office", a yes gives Replace with `target` "Office"; if
// nothing holds the name, the result is New and `target` stays "office". On Refused `target` still
// holds `text`, so callers have to go by the result.
CFavoritesBox::Target CFavoritesBox::chooseTarget(const CString& text, const CFavoriteItem* except, CString& target)
{
    target = text;
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    // The store tells names apart by their letters, not their case: a favorite stored as
    // "Office" is replaced by one stored as "office", so that counts as the same name.
    CFavoriteItem* holder = nullptr;
    // Presets and the device default do not count as holders; acceptName has already dealt with
    // reserved names. The walk ends at the first match.
    for (CFavoriteItem* item = favorites->getFirstItem(); item != nullptr && holder == nullptr;
         item = favorites->getNextItem())
        if (item != except && (item->kind() == fkUser || item->kind() == fkLastUsed) &&
            ::lstrcmpiA(item->getName(), text) == 0)
            holder = item;
    if (holder == nullptr)
        return Target::New;
    // The last used settings are not offered for replacement, so no question is asked.
    if (holder->kind() == fkLastUsed)
    {
        showMessage(kReservedName);
        return Target::Refused;
    }
    if (!ask(kReplace))
        return Target::Refused;
    target = holder->getDescription();
    return Target::Replace;
}

CString CFavoritesBox::store(const CString& text)
{
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    CString target;
    switch (chooseTarget(text, nullptr, target))
    {
    // The first attempt must not overwrite. If the manager turns it down, the user is asked, and
    // only a yes leads to a second attempt that may overwrite; a no or a second failure empties
    // the result.
    case Target::New:
        if (favorites->saveCurrentSettings(target, false))
            addName(target);
        else if (!ask(kReplace) || !favorites->saveCurrentSettings(target, true))
            target.Empty();
        break;
    // The user has already agreed in chooseTarget, and the holder is one of the manager's items,
    // so no row is added.
    case Target::Replace:
        if (!favorites->saveCurrentSettings(target, true))
            target.Empty();
        break;
    case Target::Refused: target.Empty(); break;
    }
    return target;
}

void CFavoritesBox::onSave()
{
    const CString text = name();
    if (acceptName(text))
        store(text);
    // Runs after a refusal as well, so the edit goes back to the current favorite's text or the
    // untitled one.
    updateCurrentFavorite(true);
}

void CFavoritesBox::onDelete()
{
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    // The selected row comes first; without one, the typed text has to match a row exactly.
    int index = m_box.GetCurSel();
    CString text;
    if (index >= 0)
        text = ItemText(m_box, index);
    else
    {
        text = name();
        index = FindExact(m_box, text);
    }
    if (index < 0)
    {
        UILog()->Print("CMainFrame::OnFavorites: you try delete undefined item...");
        return;
    }
    CFavoriteItem* current = favorites->getCurrent();
    if (current == nullptr || current->kind() != fkUser)
    {
        showMessage(kNotSelected);
        return;
    }
    if (!ask(kSureToDelete))
        return;
    // The manager goes first: the row is removed only after its favorite is gone, so a refused
    // delete leaves both lists alike.
    if (!favorites->deleteItem(text))
    {
        UILog()->Print("CMainFrame::OnFavorites: you try delete preset item...");
        return;
    }
    m_box.DeleteString(index);
    showDefaultCheck();
    updateCurrentFavorite(true);
}

void CFavoritesBox::onRename()
{
    CFavoriteMngr* favorites = CFavoriteMngr::instance();
    const CString text = name();
    if (!acceptName(text))
        return;
    CFavoriteItem* current = favorites->getCurrent();
    // Only a stored favorite has a name to change.
    if (current != nullptr && current->kind() == fkUser && !Same(text, current->getDescription()))
    {
        // Taken before the call because renameItem removes the old item, and the log line still
        // needs its name.
        const CString oldName = current->getDescription();
        // With "Office" current, "office" is renamed without a question. If another favorite is
        // called "Home", typing "home" asks first, and a yes stores the settings under "Home", the
        // holder's spelling.
        CString target = text;
        // Its own name in another case is just renamed; another favorite's name asks first.
        Target choice = ::lstrcmpiA(text, oldName) == 0 ? Target::New : chooseTarget(text, current, target);
        if (choice != Target::Refused)
        {
            // The box is refilled as a whole because a replacing rename affects two favorites, the
            // old one and the one replaced.
            if (favorites->renameItem(oldName, target, choice == Target::Replace))
                updateFavoritesCombobox();
            else
                UILog()->Print("CMainFrame::OnFavorites: <%s> is kept, nothing was stored under <%s>", oldName.GetString(),
                               target.GetString());
        }
    }
    // Also reached when nothing was renamed, and then puts the current favorite's text back into
    // the edit.
    updateCurrentFavorite(true);
}
