#pragma once

#include <windows.h>

#include "CString.h"

class CCheckComboBox;
class CFavoriteItem;

// The main window's favorites box and its buttons: the list mirrors the favorites
// manager's, the check mark sits on the default favorite, and one of "Save", "Delete" and
// "Rename" stands in the buttons' common place, chosen by what the edit holds. Saving,
// deleting, renaming and the default ask and report through the module's message boxes,
// owned by the main window. Rows are found by their exact text, so a preset's text and a
// user favorite's name that differs from it only in case are two rows.
class CFavoritesBox
{
public:
    // Which of the three buttons is shown.
    enum Mode
    {
        kSaveMode = 0,
        kDeleteMode = 1,
        kRenameMode = 2,
    };

    // Most characters the edit takes.
    static constexpr int kNameLimit = 64;

    explicit CFavoritesBox(CCheckComboBox& box) : m_box(box) {}

    // The dialog that holds the box and the buttons.
    void attach(HWND dialog) { m_dialog = dialog; }

    // Refills the box from the manager: every favorite's text, the default checked, the
    // current one selected.
    void updateFavoritesCombobox();
    // fromModel: selects the manager's current favorite (or shows the untitled text);
    // otherwise applies the favorite the user picked. Then the buttons follow it.
    void updateCurrentFavorite(bool fromModel);
    // The user typed in the edit: "Save" without a current favorite, "Delete" while the
    // text is the current favorite's, else "Rename".
    void onEditChange();
    // "Set As Default": the selected favorite gets the check mark and is stored as default.
    void onSetDefault();
    // "Save", "Delete" or "Rename" by control id.
    void OnFavorites(int id);

    Mode mode() const { return m_mode; }

    // The index of the item whose text is exactly `text` (case-sensitive), or -1.
    static int FindExact(HWND combo, const char* text);
    // The text of item `index`; empty for an index outside the list.
    static CString ItemText(HWND combo, int index);

private:
    void setMode(Mode mode, bool enabled);
    // The box's text with blanks trimmed at both ends.
    CString name() const;
    // Empty or untitled names (202) and reserved ones (206) are refused with their message.
    bool acceptName(const CString& name);
    void showMessage(int kind);
    // A modal yes/no question; anything but "No" counts as yes.
    bool ask(int kind);
    // Adds the text unless an item of exactly that text is listed already.
    void addName(const char* name);
    // The check mark moved onto the manager's default favorite.
    void showDefaultCheck();
    void onSave();
    void onDelete();
    void onRename();

    enum class Target
    {
        New,     // no favorite holds the name
        Replace, // the user agreed to replace the one that does
        Refused, // the user declined, or the name is the last used settings'
    };
    // Where settings saved under `text` go. The store tells names apart by their letters,
    // not their case, so a stored favorite whose name differs only in case holds it too;
    // replacing asks first, and `target` becomes the holder's own name. `except` (the
    // favorite being renamed) is left out.
    Target chooseTarget(const CString& text, const CFavoriteItem* except, CString& target);
    // Saves the settings as chooseTarget decides and lists the name; the name they were
    // stored under, empty when nothing was stored.
    CString store(const CString& text);

    CCheckComboBox& m_box;
    HWND m_dialog = nullptr;
    Mode m_mode = kSaveMode;
};
