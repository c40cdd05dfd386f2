// The favorites box as the user works it: names typed into its edit and the buttons clicked
// with the real keyboard and cursor, the messages and questions answered, and what ends up
// in the registry read back directly.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "BoxTestSupport.h"
#include "FavoriteMngr.h"
#include "ParametersMngr.h"

using namespace boxtest;

namespace
{
// The shipped English texts of the box's messages.
constexpr const char kNotSelectedText[] = "Select a favorite first.";
constexpr const char kNameNotValidText[] = "Enter a name for the favorite.";
// Both Save and Rename ask this when the typed name meets a stored favorite, also when the two
// differ only in case. Renaming a favorite to another spelling of its own name asks nothing.
constexpr const char kReplaceText[] = "A favorite of this name exists already. Replace it?";
constexpr const char kReservedText[] = "This name is reserved. Choose another name.";
constexpr const char kSureToDeleteText[] = "Delete the selected favorite?";

// The strings are compared exactly, so "pre-set: photo" and "Pre-set: Photo" are two rows here,
// which a case-blind search of the combo box could not tell apart. A missing row gives -1, and
// callers have to check for it before using the result as an index.
int IndexOf(const std::vector<std::string>& rows, const std::string& text)
{
    const auto found = std::find(rows.begin(), rows.end(), text);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

// Spellings are counted apart: after a save as "OFFICE" the tests ask for one "Office" and no
// "OFFICE", which a count that ignores case could not show.
size_t CountOf(const std::vector<std::string>& rows, const std::string& text)
{
    return static_cast<size_t>(std::count(rows.begin(), rows.end(), text));
}

class FavoritesBoxTest : public BoxTest
{
protected:
    // Two stored favorites, "Office" the default and so current after opening. The names
    // are in alphabetical order, which is the registry's order of its values.
    void OpenWithOfficeAndHome()
    {
        // The number given to DistinctRecord tells the two records apart: once "Home" is picked,
        // the model's resolution reads 150. Both records and the current name are stored before
        // Open, so that the box finds them when it fills itself.
        StoreRecord("Home", DistinctRecord(150));
        StoreRecord("Office", DistinctRecord(300));
        StoreCurrentName("Office");
        Open();
        // A fatal assertion returns from this helper alone. The calling test is marked as failed
        // but runs on.
        ASSERT_EQ(Text(combo), "Office");
    }
    // The user picks a row of the list, as a click in the dropped list does.
    void Pick(const std::string& text)
    {
        const int index = IndexOf(Rows(combo), text);
        // CB_SETCURSEL moves the selection without notifying the parent, so the CBN_SELCHANGE a
        // real click would cause is sent by hand afterwards. The assertion comes first because an
        // index of -1 would clear the selection instead of picking a row.
        ASSERT_GE(index, 0) << text;
        ::SendMessageA(combo, CB_SETCURSEL, index, 0);
        ::SendMessageA(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FAVORITES, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    // The handle is looked up at each call and not kept, since several tests close the window and
    // open it again within one loop.
    HWND Button(int id) const { return ::GetDlgItem(frame->m_hWnd, id); }
    // The user types `typed` (unless null), clicks `button` and answers the box that opens
    // with `answer`; the box's message.
    std::string ClickAndAnswer(const char* typed, int button, int answer)
    {
        // The script given to RunUser fills this string by reference and it is returned
        // afterwards, so the helper relies on the script having ended when RunUser returns.
        std::string message;
        RunUser([&](DWORD thread) {
            // Null and "" differ: null leaves the edit as it stands, while "" is still typed,
            // which is how the refusal test enters an empty name.
            if (typed != nullptr)
                Type(edit, typed);
            Click(Button(button));
            const Box box = WaitForBox(thread);
            // The message is taken before the box is answered, so a failed answer can still report
            // which box was open.
            message = box.message;
            EXPECT_TRUE(Answer(box, answer)) << message;
        });
        return message;
    }
};

TEST_F(FavoritesBoxTest, TheBoxListsEveryFavoriteWithTheDefaultCheckedAndCurrent)
{
    OpenWithOfficeAndHome();
    // The built-in rows come first and the stored names follow, which puts "Home" at index 2 and
    // "Office" at index 3. The check marks and the selection below are read by these indexes.
    EXPECT_EQ(Rows(combo), (std::vector<std::string>{"Device default", "Pre-set: Photo", "Home", "Office"}));
    EXPECT_EQ(Checks(combo), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    // A user favorite: "Delete" stands enabled and its name can be typed over.
    EXPECT_TRUE(Visible(IDC_FAVORITE_DELETE));
    EXPECT_FALSE(Visible(IDC_FAVORITE_SAVE));
    EXPECT_FALSE(Visible(IDC_FAVORITE_RENAME));
    EXPECT_TRUE(Enabled(IDC_FAVORITE_DELETE));
    EXPECT_FALSE(EditReadOnly());
    EXPECT_EQ(::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 64);
}

TEST_F(FavoritesBoxTest, ARefreshKeepsTheCurrentFavoritesButtonsAndAChangeBringsSaveBack)
{
    OpenWithOfficeAndHome();
    // No setting was changed before this call, so the box must come out of the notification as it
    // went in, with "Delete" still in the place of "Save".
    CParametersMngr::instance()->notifyAll();
    EXPECT_EQ(Text(combo), "Office");
    EXPECT_TRUE(Visible(IDC_FAVORITE_DELETE));
    EXPECT_TRUE(Enabled(IDC_FAVORITE_DELETE));
    EXPECT_FALSE(Visible(IDC_FAVORITE_SAVE));
    // A change that makes the settings no favorite brings "Save" back.
    CParametersMngr::instance()->setResolution(1200, true);
    EXPECT_TRUE(Visible(IDC_FAVORITE_SAVE));
    EXPECT_TRUE(Enabled(IDC_FAVORITE_SAVE));
    EXPECT_FALSE(Visible(IDC_FAVORITE_DELETE));
    EXPECT_FALSE(Visible(IDC_FAVORITE_RENAME));
}

TEST_F(FavoritesBoxTest, ABuiltInFavoriteShowsADisabledDeleteAndAReadOnlyName)
{
    Open();
    // The order matters: the loop ends on "Pre-set: Photo", and the typing after it is tried
    // against that row.
    for (const char* builtIn : {"Device default", "Pre-set: Photo"})
    {
        Pick(builtIn);
        EXPECT_EQ(Text(combo), builtIn);
        EXPECT_TRUE(Visible(IDC_FAVORITE_DELETE)) << builtIn;
        EXPECT_FALSE(Enabled(IDC_FAVORITE_DELETE)) << builtIn;
        EXPECT_TRUE(EditReadOnly()) << builtIn;
    }
    // The user's typing does not reach a read-only name.
    RunUser([&](DWORD) { Type(edit, "Mine"); });
    // The row picked last keeps its text, so none of the typed "Mine" has arrived.
    EXPECT_EQ(Text(combo), "Pre-set: Photo");
}

TEST_F(FavoritesBoxTest, TheButtonFollowsWhatIsTyped)
{
    OpenWithOfficeAndHome();
    struct Step
    {
        const char* typed;
        // The one button of the three that must show for the typed text; the other two must be
        // hidden.
        int shown;
    };
    // Case counts, as the favorites' names are compared.
    const Step steps[] = {{"Office 2", IDC_FAVORITE_RENAME}, {"Office", IDC_FAVORITE_DELETE},
                          {"office", IDC_FAVORITE_RENAME}, {"Office", IDC_FAVORITE_DELETE}};
    // All steps run on the same open box, so each starts from what the last one left. Typing
    // "Office" after "Office 2" must turn "Rename" back into "Delete" without a click or a new
    // pick.
    for (const Step& step : steps)
    {
        RunUser([&](DWORD) { Type(edit, step.typed); });
        // Each of the three buttons is compared with the expected one, so a step also fails when
        // two of them show together.
        for (int id : {IDC_FAVORITE_SAVE, IDC_FAVORITE_DELETE, IDC_FAVORITE_RENAME})
            EXPECT_EQ(Visible(id), id == step.shown) << step.typed << " " << id;
        EXPECT_TRUE(Enabled(step.shown)) << step.typed;
    }
    // Settings no favorite holds: the untitled text and "Save".
    ChangeSettings(600);
    EXPECT_EQ(Text(combo), "<untitled>");
    // CB_ERR means that no row is selected. With no current favorite there is nothing to rename,
    // which is why typing "Anything" below leaves "Save" in place.
    EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(Visible(IDC_FAVORITE_SAVE));
    EXPECT_FALSE(EditReadOnly());
    RunUser([&](DWORD) { Type(edit, "Anything"); });
    EXPECT_TRUE(Visible(IDC_FAVORITE_SAVE));
    EXPECT_FALSE(Visible(IDC_FAVORITE_RENAME));
}

TEST_F(FavoritesBoxTest, SaveStoresTheSettingsUnderTheTypedName)
{
    Open();
    ChangeSettings(600);
    RunUser([&](DWORD thread) {
        // The blanks around the name are dropped and the one inside is kept: what is stored and
        // listed is "Office 600".
        Type(edit, "  Office 600  ");
        Click(Button(IDC_FAVORITE_SAVE));
        // The name is new, so the favorite is stored without a question.
        EXPECT_TRUE(NoBoxShows(thread));
    });
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Office 600"}));
    // The stored bytes are compared with the model's own record, so the favorite holds the changed
    // settings and not those the box opened with.
    EXPECT_TRUE(SameBytes(StoredBytes("Office 600"), ModelRecord()));
    const std::vector<std::string> rows = Rows(combo);
    EXPECT_EQ(rows.back(), "Office 600");
    // The new favorite is the last row and is selected at once. It is a user favorite from then
    // on, so "Delete" replaces "Save".
    EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), static_cast<LRESULT>(rows.size() - 1));
    EXPECT_TRUE(Visible(IDC_FAVORITE_DELETE));
    EXPECT_TRUE(Enabled(IDC_FAVORITE_DELETE));
}

TEST_F(FavoritesBoxTest, ANameThatIsNoneOrReservedIsRefusedWithItsMessage)
{
    struct Case
    {
        const char* typed;
        const char* message;
    };
    // Four blanks count as no name because the blanks around a name are dropped. "<untitled>" is
    // what the edit itself shows while the settings match no favorite, so a click on "Save" with
    // the text untouched would hand in just that.
    const Case cases[] = {
        {"", kNameNotValidText},           {"    ", kNameNotValidText},          {"<untitled>", kNameNotValidText},
        {"Device default", kReservedText}, {"Pre-set: Photo", kReservedText},   {"Last used settings", kReservedText},
        // The store would take it for the last used settings' own value.
        {"last used settings", kReservedText},
    };
    ScanSettings lastScan = DistinctRecord(200);
    // A real record stands under the reserved name, so a refusal that wrote anything would show in
    // its bytes.
    StoreRecord("Last used settings", lastScan);
    Open();
    // Settings that no favorite holds bring up "Save", the button each case clicks.
    ChangeSettings(600);
    const std::vector<std::string> rowsBefore = Rows(combo);
    // Nothing is reset between the cases: a refusal must leave the store and the rows as they
    // were, so the next case can start from the same state.
    for (const Case& c : cases)
    {
        EXPECT_EQ(ClickAndAnswer(c.typed, IDC_FAVORITE_SAVE, IDOK), c.message) << "<" << c.typed << ">";
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Last used settings"})) << c.typed;
        EXPECT_TRUE(SameBytes(StoredBytes("Last used settings"), lastScan)) << c.typed;
        EXPECT_EQ(Rows(combo), rowsBefore) << c.typed;
    }
}

TEST_F(FavoritesBoxTest, SavingUnderAnExistingNameAsksAndReplacesOnlyOnYes)
{
    // The store tells names apart by letters, not case: "OFFICE" would replace "Office" too.
    const std::pair<const char*, int> steps[] = {{"Office", IDNO}, {"Office", IDYES}, {"OFFICE", IDNO}, {"OFFICE", IDYES}};
    for (const auto& [typed, answer] : steps)
    {
        // Every step starts from an emptied key, because an earlier Yes has already replaced the
        // record of "Office".
        DeleteProductKey();
        OpenWithOfficeAndHome();
        const std::vector<unsigned char> before = StoredBytes("Office");
        // The change does two things: it brings up "Save", and it makes the model differ from the
        // stored "Office", so that a kept record can be told from a replaced one.
        ChangeSettings(600);
        EXPECT_EQ(ClickAndAnswer(typed, IDC_FAVORITE_SAVE, answer), kReplaceText) << typed;
        if (answer == IDNO)
            EXPECT_EQ(StoredBytes("Office"), before);
        else
            EXPECT_TRUE(SameBytes(StoredBytes("Office"), ModelRecord()));
        // After a Yes to "OFFICE" the row and the stored value are still spelled "Office". The
        // registry keeps a value's first spelling when it is written again under another case.
        EXPECT_EQ(CountOf(Rows(combo), "Office"), 1u) << answer;
        EXPECT_EQ(CountOf(Rows(combo), "OFFICE"), 0u) << answer;
        EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Home", "Office"}));
        Close();
    }
}

TEST_F(FavoritesBoxTest, RenameStoresTheNewNameAndRemovesTheOldOneKeepingItTheDefault)
{
    OpenWithOfficeAndHome();
    // Taken right after opening, when the model holds the settings of "Office", to compare with
    // what the new name stores.
    const ScanSettings office = ModelRecord();
    RunUser([&](DWORD thread) {
        Type(edit, "Office 2");
        // The click goes to the button's place on the screen, so it has to wait until the typed
        // text has made "Rename" visible.
        EXPECT_TRUE(WaitFor([&] { return ::IsWindowVisible(Button(IDC_FAVORITE_RENAME)) != FALSE; }));
        Click(Button(IDC_FAVORITE_RENAME));
        EXPECT_TRUE(NoBoxShows(thread));
    });
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Home", "Office 2"}));
    EXPECT_TRUE(SameBytes(StoredBytes("Office 2"), office));
    // The default is stored by name. Had the rename not rewritten it, it would point to "Office",
    // which no longer exists.
    EXPECT_EQ(StoredCurrentName(), "Office 2");
    EXPECT_EQ(Rows(combo), (std::vector<std::string>{"Device default", "Pre-set: Photo", "Home", "Office 2"}));
    EXPECT_EQ(Checks(combo), (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(Text(combo), "Office 2");
    EXPECT_TRUE(Visible(IDC_FAVORITE_DELETE));
}

TEST_F(FavoritesBoxTest, RenameOntoAnExistingNameAsksAndKeepsBothOnNo)
{
    const std::pair<const char*, int> steps[] = {{"Home", IDNO}, {"Home", IDYES}, {"HOME", IDNO}, {"HOME", IDYES}};
    for (const auto& [typed, answer] : steps)
    {
        DeleteProductKey();
        OpenWithOfficeAndHome();
        // "Office" is the favorite being renamed and "Home" the one in its way. Both are recorded
        // first, so the end can show whose settings survived under which name.
        const ScanSettings office = ModelRecord();
        const std::vector<unsigned char> home = StoredBytes("Home");
        EXPECT_EQ(ClickAndAnswer(typed, IDC_FAVORITE_RENAME, answer), kReplaceText) << typed;
        const std::vector<std::string> rows = Rows(combo);
        if (answer == IDNO)
        {
            // Nothing is lost: both favorites as they were, "Office" still the default.
            EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Home", "Office"}));
            EXPECT_TRUE(SameBytes(StoredBytes("Office"), office));
            EXPECT_EQ(StoredBytes("Home"), home);
            EXPECT_EQ(StoredCurrentName(), "Office");
            EXPECT_EQ(rows, (std::vector<std::string>{"Device default", "Pre-set: Photo", "Home", "Office"}));
        }
        else
        {
            // On Yes the settings of "Office" end up under "Home", the old "Home" settings are
            // gone and one row is left of the two. Typing "HOME" gives the same result, with the
            // name still spelled "Home".
            EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Home"}));
            EXPECT_TRUE(SameBytes(StoredBytes("Home"), office));
            EXPECT_EQ(StoredCurrentName(), "Home");
            EXPECT_EQ(rows, (std::vector<std::string>{"Device default", "Pre-set: Photo", "Home"}));
            EXPECT_EQ(Checks(combo), (std::vector<int>{0, 0, 1}));
        }
        Close();
    }
}

TEST_F(FavoritesBoxTest, RenamingOnlyTheCaseKeepsTheFavorite)
{
    // The registry does not tell value names apart by case: storing "office" first and
    // deleting "Office" then would delete the renamed favorite with it.
    OpenWithOfficeAndHome();
    const ScanSettings office = ModelRecord();
    RunUser([&](DWORD thread) {
        Type(edit, "office");
        Click(Button(IDC_FAVORITE_RENAME));
        // No question is asked although the registry would find a value under "office": the name
        // in the way is that of the favorite being renamed.
        EXPECT_TRUE(NoBoxShows(thread));
    });
    const std::vector<std::string> names = StoredNames();
    // The spelling is checked in the list of names, since a lookup in the registry would find the
    // value under either case.
    EXPECT_EQ(std::count(names.begin(), names.end(), "office"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Office"), 0);
    EXPECT_TRUE(SameBytes(StoredBytes("office"), office));
    EXPECT_EQ(StoredCurrentName(), "office");
    EXPECT_EQ(CountOf(Rows(combo), "office"), 1u);
    EXPECT_EQ(CountOf(Rows(combo), "Office"), 0u);
}

TEST_F(FavoritesBoxTest, DeleteAsksAndRemovesTheFavoriteOnYes)
{
    for (const int answer : {IDNO, IDYES})
    {
        DeleteProductKey();
        OpenWithOfficeAndHome();
        // Nothing is typed, because a changed name would put "Rename" in the place of "Delete".
        EXPECT_EQ(ClickAndAnswer(nullptr, IDC_FAVORITE_DELETE, answer), kSureToDeleteText);
        if (answer == IDNO)
        {
            EXPECT_TRUE(IsStored("Office"));
            EXPECT_EQ(StoredCurrentName(), "Office");
            EXPECT_EQ(Checks(combo), (std::vector<int>{0, 0, 0, 1}));
        }
        else
        {
            // The default went with it: the device default takes the check mark.
            EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Home"}));
            EXPECT_EQ(StoredCurrentName(), "");
            EXPECT_EQ(Rows(combo), (std::vector<std::string>{"Device default", "Pre-set: Photo", "Home"}));
            EXPECT_EQ(Checks(combo), (std::vector<int>{1, 0, 0}));
        }
        Close();
    }
}

TEST_F(FavoritesBoxTest, SetAsDefaultStoresThePickedFavoriteAndMovesTheCheck)
{
    OpenWithOfficeAndHome();
    Pick("Home");
    // Picking a row loads its settings into the model at once, before the default is set.
    EXPECT_EQ(CParametersMngr::instance()->params().resolution, 150u);
    RunUser([&](DWORD thread) {
        Click(Button(IDC_FAVORITE_SET_DEFAULT));
        EXPECT_TRUE(NoBoxShows(thread));
    });
    EXPECT_EQ(StoredCurrentName(), "Home");
    EXPECT_EQ(Checks(combo), (std::vector<int>{0, 0, 1, 0}));

    // Nothing picked: the message, and the default stays.
    ChangeSettings(600);
    // The changed settings match no favorite, so no row is selected and the button has nothing to
    // store.
    EXPECT_EQ(ClickAndAnswer(nullptr, IDC_FAVORITE_SET_DEFAULT, IDOK), kNotSelectedText);
    EXPECT_EQ(StoredCurrentName(), "Home");
}

TEST_F(FavoritesBoxTest, ItemsAreFoundByTheirExactText)
{
    // A user favorite whose name differs from a preset's text only in case is its own row.
    StoreRecord("pre-set: photo", DistinctRecord(300));
    StoreCurrentName("pre-set: photo");
    Open();
    const std::vector<std::string> rows = Rows(combo);
    const int user = IndexOf(rows, "pre-set: photo");
    // This also guards the indexing below: were the user's row missing, its index would be -1 and
    // the test would stop here.
    ASSERT_GT(user, IndexOf(rows, "Pre-set: Photo"));
    EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), user);
    EXPECT_EQ(Checks(combo)[user], 1);
    EXPECT_EQ(Checks(combo)[IndexOf(rows, "Pre-set: Photo")], 0);
    // "Delete" tells the two rows apart. Had the box settled on the preset, the button would be
    // disabled and the name read-only.
    EXPECT_TRUE(Enabled(IDC_FAVORITE_DELETE));
    EXPECT_FALSE(EditReadOnly());

    EXPECT_EQ(ClickAndAnswer(nullptr, IDC_FAVORITE_DELETE, IDYES), kSureToDeleteText);
    EXPECT_TRUE(StoredNames().empty());
    EXPECT_EQ(Rows(combo), (std::vector<std::string>{"Device default", "Pre-set: Photo"}));
}
TEST_F(FavoritesBoxTest, InAMirroredWindowTheNameReadsAsTyped)
{
    struct Mirror
    {
        // The switch is written before the window opens. The destructor takes it out again even
        // when an assertion leaves the test early, so later tests open unmirrored.
        Mirror() { ::WritePrivateProfileStringA("Common", "MirrorLayout", "1", LanguageFile().c_str()); }
        // A null value makes the profile function delete the key instead of emptying it.
        ~Mirror() { ::WritePrivateProfileStringA("Common", "MirrorLayout", nullptr, LanguageFile().c_str()); }
    } mirror;
    OpenWithOfficeAndHome();
    ASSERT_NE(::GetWindowLongPtrA(frame->m_hWnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL, 0);
    // The edit stands in the mirrored face, right of the drop button, and runs left to right.
    RECT face = {}, inside = {}, button = {};
    ::GetWindowRect(combo, &face);
    ::GetWindowRect(edit, &inside);
    COMBOBOXINFO info = {sizeof info};
    ::GetComboBoxInfo(combo, &info);
    ::GetWindowRect(::GetWindow(combo, GW_CHILD) == edit ? ::GetWindow(edit, GW_HWNDNEXT) : ::GetWindow(combo, GW_CHILD),
                    &button);
    // Window rectangles are in screen coordinates, which mirroring does not turn round, so a
    // greater left edge really means further to the right.
    EXPECT_GT(inside.left, button.left);
    EXPECT_LE(inside.right, face.right);
    EXPECT_EQ(::GetWindowLongPtrA(edit, GWL_EXSTYLE) & (WS_EX_LAYOUTRTL | WS_EX_RTLREADING), 0);
    RunUser([&](DWORD) { Type(edit, "Office 3"); });
    EXPECT_EQ(Text(combo), "Office 3");
    EXPECT_TRUE(Visible(IDC_FAVORITE_RENAME));
}
} // namespace
