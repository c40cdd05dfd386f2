// The colour-management page on a real window under Wine: the host's profile list (also
// from hosts that miscount, hand over unterminated or over-long names or no list at all),
// the intent list and its pictures, the enabling by colour mode and both directions of the
// binding to the settings model, driven through the lists as a user would.
#include "ColorManagementPage.h"

#include <cstring>
#include <string>
#include <vector>

#include "ModuleInstance.h"
#include "PageTestSupport.h"

namespace {

using pagetest::ItemData;
using pagetest::ItemText;
using pagetest::SelectedData;

// A profile list of the test's own: a claimed count and what each index answers.
class ScriptedProfiles final : public DSProfileList
{
public:
    // Every request is counted, also one past the end. A null entry in names and an index beyond
    // it give the same answer, so a test can place a gap in the middle or let the list run out.
    const char* item(uint32_t index) override
    {
        ++asked;
        return index < names.size() ? names[index] : nullptr;
    }
    // Kept apart from names.size(), so the list can claim more or fewer entries than it holds.
    uint64_t count() override { return claimed; }

    // Only the pointers are held; the strings must outlive the list.
    std::vector<const char*> names;
    uint64_t claimed = 0;
    uint64_t asked = 0;
};

// The simulated scanner with the profile answer replaced: the scripted list, or none.
class ProfileHost : public CSimScanner
{
public:
    // Only the profile query is replaced; other queries go to the simulated scanner. Without a
    // list the call fails and hands out a null pointer with size 0.
    bool GetParameter(uint32_t id, void** data, uint32_t* size) override
    {
        if (id != ptColorProfiles)
            return CSimScanner::GetParameter(id, data, size);
        *data = list;
        *size = list != nullptr ? 1 : 0;
        return list != nullptr;
    }
    DSProfileList* list = nullptr;
};

// A name that ends exactly where readable memory ends: the page after it cannot be read,
// so reading one byte past the given length faults.
class GuardedName
{
public:
    // The text is pushed against the end of the first of two pages. With a page of 4096 bytes, 255
    // characters and a terminator take 256 bytes and start at offset 3840, which puts the
    // terminator at 4095; 256 characters without one start there too, and the next byte is already
    // unreadable. Length and terminator must fit into one page.
    explicit GuardedName(size_t length, bool terminated)
    {
        SYSTEM_INFO info = {};
        ::GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_base = static_cast<char*>(::VirtualAlloc(nullptr, m_page * 2, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        if (m_base != nullptr)
            ::VirtualProtect(m_base + m_page, m_page, PAGE_NOACCESS, &old);
        const size_t bytes = length + (terminated ? 1 : 0);
        // Null when the allocation failed, so a test has to check text() before it uses the name.
        m_text = m_base != nullptr ? m_base + m_page - bytes : nullptr;
        if (m_text != nullptr) {
            std::memset(m_text, 'n', length);
            if (terminated)
                m_text[length] = '\0';
        }
    }
    ~GuardedName()
    {
        // MEM_RELEASE takes the base address and size 0, and frees both pages at once.
        if (m_base != nullptr)
            ::VirtualFree(m_base, 0, MEM_RELEASE);
    }
    GuardedName(const GuardedName&) = delete;
    GuardedName& operator=(const GuardedName&) = delete;

    const char* text() const { return m_text; }

private:
    size_t m_page = 0;
    char* m_base = nullptr;
    char* m_text = nullptr;
};

// Counts the model's colour-management notifications that reach another view.
class ColourListener : public IParamSubscriber
{
public:
    void updateParameter(uint32_t id) override
    {
        if (id == spColorManagement)
            ++heard;
    }
    int heard = 0;
};

// A real key press and release, to the window with the focus.
void PressKey(WORD key)
{
    // Both events go in by one call, so no other input can come between them. They reach the
    // window only once its thread pumps messages.
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
    uitest::PumpFor(60);
}

COLORREF CentrePixel(HBITMAP bitmap)
{
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF colour = ::GetPixel(dc, info.bmWidth / 2, info.bmHeight / 2);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return colour;
}

// The page over a simulated scanner with three profiles. Each test opens the page itself, so it
// can change the host's answers first.
class ColorManagementPageTest : public pagetest::PageTest<CColorManagementPage>
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        scanner.profiles.names = {"sRGB.icc", "compatibleWithAdobeRGB1998.icc", "LStar-RGB.icc"};
        std::strcpy(scanner.defaults.colorProfile2, "sRGB.icc");
        scanner.current = scanner.defaults;
    }
    // The page over a host that answers the profile query with `list`.
    void OpenWithList(DSProfileList* list)
    {
        // The replacing host gets the scanner's limits, flags and settings, so the two differ only
        // in the profile answer.
        host.list = list;
        host.areaLimits = scanner.areaLimits;
        host.flags = scanner.flags;
        host.defaults = scanner.defaults;
        host.current = scanner.current;
        // The host must be in place before the page opens, because the page fills its profile list
        // from it then. The false argument leaves the callback as it is: a later test opens the
        // same way with no host set and finds no callback at all.
        CDSCallbackHandler::setInstance(&host);
        OpenPage(false);
    }
    HWND Intents() const { return Item(IDC_CM_INTENT); }
    HWND Profiles() const { return Item(IDC_CM_PROFILE); }
    std::vector<std::string> ProfileTexts() const
    {
        std::vector<std::string> texts;
        const int count = int(::SendMessageA(Profiles(), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            texts.push_back(ItemText(Profiles(), i));
        return texts;
    }
    bool IsEnabled(HWND window) const { return ::IsWindowEnabled(window) != FALSE; }
    // The drop button is a child window of the combo, so its enabled state has to be checked apart
    // from the combo's.
    HWND DropButton(HWND combo) const { return ::FindWindowExA(combo, nullptr, "Button", nullptr); }
    void SetModelColour(uint32_t intent, const char* profile, bool matching = false)
    {
        // The model's own second profile is passed back in, so a test changes only the intent, the
        // first profile and the matching flag.
        const ScanSettings& s = model->params();
        model->setColorManagement(matching, intent, profile, s.colorProfile2, true);
    }
    // What the picture box shows at its centre, as on the screen.
    COLORREF ShownCentre() const
    {
        // RDW_UPDATENOW paints before the call returns, so the pixel read below is current and not
        // what an earlier paint left.
        HWND box = Item(IDC_CM_INTENT_IMAGE);
        ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        RECT client = {};
        ::GetClientRect(box, &client);
        HDC dc = ::GetDC(box);
        const COLORREF colour = ::GetPixel(dc, client.right / 2, client.bottom / 2);
        ::ReleaseDC(box, dc);
        return colour;
    }

    ProfileHost host;
};

TEST_F(ColorManagementPageTest, ListsTheThreeIntentsAndTheHostsProfilesInOrder)
{
    scanner.profiles.names.push_back("ITULab.icc");
    scanner.profiles.hidden = {false, true}; // index 1 answers null and is skipped
    OpenPage();
    EXPECT_EQ(ItemData(Intents()), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(ItemText(Intents(), 0), "Perceptual");
    EXPECT_EQ(ItemText(Intents(), 1), "Relative");
    EXPECT_EQ(ItemText(Intents(), 2), "Saturation");
    EXPECT_EQ(ProfileTexts(), (std::vector<std::string>{"sRGB.icc", "LStar-RGB.icc", "ITULab.icc"}));
    // Row 1 holds index 2 here, since the null entry took no row. A row number therefore cannot
    // stand in for the host's index.
    EXPECT_EQ(ItemData(Profiles()), (std::vector<uint32_t>{0, 2, 3})) << "item data is the host's index";
    // The default record: relative intent, no profile.
    EXPECT_EQ(SelectedData(Intents()), 1u);
    EXPECT_EQ(::SendMessageA(Profiles(), CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ColorManagementPageTest, ChoosingAnIntentOrAProfileSwitchesMatchingOnAndKeepsTheSecondProfile)
{
    OpenPage();
    ColourListener listener;
    model->subscribeOnParamUpdating(spColorManagement, &listener, 3);
    ASSERT_EQ(model->params().useColorMatching, 0);

    ASSERT_TRUE(pagetest::Choose(Intents(), 2));
    EXPECT_EQ(model->params().useColorMatching, 1);
    EXPECT_EQ(model->params().renderingIntent, 2u);
    // No profile is selected yet, so choosing an intent writes an empty profile name along with
    // it.
    EXPECT_STREQ(model->params().colorProfile, "");
    EXPECT_STREQ(model->params().colorProfile2, "sRGB.icc");
    EXPECT_EQ(page->pictureId(), 338u);
    EXPECT_EQ(listener.heard, 1);

    ASSERT_TRUE(pagetest::Choose(Profiles(), 1));
    EXPECT_STREQ(model->params().colorProfile, "compatibleWithAdobeRGB1998.icc");
    EXPECT_EQ(model->params().renderingIntent, 2u);
    EXPECT_STREQ(model->params().colorProfile2, "sRGB.icc");
    EXPECT_EQ(listener.heard, 2);
    EXPECT_STREQ(page->secondProfile().GetString(), "sRGB.icc");
    // The listener lives on the test's stack, so the model has to drop it before the test ends.
    model->unsubscribe(&listener);
}

TEST_F(ColorManagementPageTest, ArrowKeysOnTheFocusedListsChooseAsTheMouseDoes)
{
    OpenPage();
    ::SetForegroundWindow(holder);
    ::SetFocus(Intents());
    // SendInput goes to whatever has the focus in the foreground window, so without this check the
    // keys could land elsewhere.
    ASSERT_EQ(::GetFocus(), Intents());
    PressKey(VK_UP); // relative -> perceptual
    EXPECT_EQ(SelectedData(Intents()), 0u);
    EXPECT_EQ(model->params().renderingIntent, 0u);
    EXPECT_EQ(model->params().useColorMatching, 1);
    EXPECT_EQ(page->pictureId(), 339u);

    ::SetFocus(Profiles());
    PressKey(VK_DOWN); // no selection -> the first profile
    PressKey(VK_DOWN);
    EXPECT_EQ(SelectedData(Profiles()), 1u);
    EXPECT_STREQ(model->params().colorProfile, "compatibleWithAdobeRGB1998.icc");
}

struct ModeCase
{
    uint32_t mode;
    bool colour;
};

class ColourModes : public ColorManagementPageTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(ColourModes, OnlyTheColourModesEnableTheListsTheLabelsAndThePicture)
{
    OpenPage();
    // Set before the mode changes, so the last checks can tell a kept selection from the starting
    // one (intent 1, no profile).
    SetModelColour(2, "sRGB.icc", true);
    model->setColorMode(GetParam().mode, true);
    const bool colour = GetParam().colour;
    for (HWND list : {Intents(), Profiles()}) {
        EXPECT_EQ(IsEnabled(list), colour);
        ASSERT_NE(DropButton(list), nullptr);
        EXPECT_EQ(IsEnabled(DropButton(list)), colour);
    }
    for (int id : {IDC_CM_GROUP, IDC_CM_INTENT_LABEL, IDC_CM_PROFILE_LABEL}) {
        EXPECT_EQ(IsEnabled(Item(id)), colour) << id;
        EXPECT_TRUE(::IsWindowVisible(Item(id))) << id;
    }
    EXPECT_EQ(page->pictureId(), colour ? 338u : 0u);
    // The choice shown stays either way.
    EXPECT_EQ(SelectedData(Intents()), 2u);
    EXPECT_EQ(SelectedData(Profiles()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ColourModes,
                         ::testing::Values(ModeCase{cmBiLevelBW, false}, ModeCase{cmHalftoneBW, false},
                                           ModeCase{cm256grayBW, false}, ModeCase{cmTrueColor, true},
                                           ModeCase{cm256color, true}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(ColorManagementPageTest, EachIntentShowsItsOwnPictureAndGreyShowsTheBoxEmpty)
{
    OpenPage();
    model->setColorMode(cmTrueColor, true);
    // The picture numbers do not follow the order of the intents. The record starts at intent 1
    // and the rounds pick 0, 1 and 2, so each choice is a real change.
    const struct {
        uint32_t intent;
        UINT picture;
    } cases[] = {{0, 339}, {1, 337}, {2, 338}};
    std::vector<COLORREF> shown;
    for (const auto& c : cases) {
        ASSERT_TRUE(pagetest::Choose(Intents(), c.intent));
        EXPECT_EQ(page->pictureId(), c.picture) << c.intent;
        HBITMAP bitmap = ::LoadBitmapA(wtl::GetResourceInstance(), MAKEINTRESOURCEA(c.picture));
        ASSERT_NE(bitmap, nullptr);
        const COLORREF expected = CentrePixel(bitmap);
        ::DeleteObject(bitmap);
        EXPECT_EQ(ShownCentre(), expected) << "the picture's own centre pixel, drawn opaque, intent " << c.intent;
        shown.push_back(expected);
    }
    model->setColorMode(cm256grayBW, true);
    EXPECT_EQ(page->pictureId(), 0u);
    // The one empty box is compared with the three centre colours collected above, so the check
    // needs a box background that differs from all of them.
    for (COLORREF colour : shown)
        EXPECT_NE(ShownCentre(), colour) << "no intent picture in grey mode";
}

TEST_F(ColorManagementPageTest, AnIntentTheListLacksSelectsPerceptualAndIsWrittenBack)
{
    OpenPage();
    model->setColorMode(cmTrueColor, true);
    LogCapture log;
    // The list holds the intents 0 to 2, so 3 has no row. The page selects 0 and writes it back as
    // it would a user's choice, which also turns matching on although false is passed here.
    SetModelColour(3, "", false); // absolute, as a preset may hold it
    EXPECT_EQ(log.Count("CColorManagementPage::update: It is impossible to find render intent <3>!"), 1u);
    EXPECT_EQ(SelectedData(Intents()), 0u);
    EXPECT_EQ(model->params().renderingIntent, 0u);
    EXPECT_EQ(model->params().useColorMatching, 1);
    EXPECT_STREQ(model->params().colorProfile2, "sRGB.icc");
    // The picture follows the intent the page wrote, not the one it could not show.
    EXPECT_EQ(page->pictureId(), 339u);
}

TEST_F(ColorManagementPageTest, AProfileTheHostDoesNotListClearsTheSelectionAndTheModelsProfile)
{
    OpenPage();
    // A listed profile is selected first, so the cleared selection below is a change and not the
    // starting state.
    SetModelColour(1, "sRGB.icc", true);
    ASSERT_EQ(SelectedData(Profiles()), 0u);
    LogCapture log;
    SetModelColour(1, "Vendor Device.icm", true);
    EXPECT_EQ(log.Count("CColorManagementPage::update: It is impossible to find color profile <Vendor Device.icm>!"),
              1u);
    EXPECT_EQ(::SendMessageA(Profiles(), CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_STREQ(model->params().colorProfile, "");
    EXPECT_EQ(model->params().renderingIntent, 1u);
}

TEST_F(ColorManagementPageTest, TheProfileMatchesIgnoringCaseAndAnEmptyOneKeepsTheSelection)
{
    OpenPage();
    LogCapture log;
    SetModelColour(1, "LSTAR-rgb.ICC", true);
    EXPECT_EQ(SelectedData(Profiles()), 2u);
    EXPECT_STREQ(model->params().colorProfile, "LSTAR-rgb.ICC") << "a match is not written back";
    // An empty name is not treated as an unknown one: the row stays selected and no message is
    // logged, whereas the unlisted name in the test above clears the selection.
    SetModelColour(0, "", true);
    EXPECT_EQ(SelectedData(Profiles()), 2u);
    EXPECT_EQ(SelectedData(Intents()), 0u);
    EXPECT_EQ(log.Count("impossible"), 0u);
}

TEST_F(ColorManagementPageTest, TheSecondProfileComesFromTheModelAndGoesBackUnchanged)
{
    OpenPage();
    // The page has to remember this name: a choice in a list writes all the colour values
    // together, and a forgotten second profile would be overwritten.
    model->setColorManagement(false, 1, "", "Device Profile.icm", true);
    EXPECT_STREQ(page->secondProfile().GetString(), "Device Profile.icm");
    ASSERT_TRUE(pagetest::Choose(Profiles(), 2));
    EXPECT_STREQ(model->params().colorProfile, "LStar-RGB.icc");
    EXPECT_STREQ(model->params().colorProfile2, "Device Profile.icm");
}

struct HostileCase
{
    const char* name;
    uint64_t claimed;
    size_t listed; // names the list holds
    size_t shown;  // rows the page shows
    size_t asked;  // items the page asks for at the most
};

class HostileProfiles : public ColorManagementPageTest, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileProfiles, TheCountIsCappedAndMissingNamesAreSkipped)
{
    ScriptedProfiles list;
    std::vector<std::string> names;
    for (size_t i = 0; i < GetParam().listed; ++i)
        names.push_back("profile " + std::to_string(i) + ".icc");
    // The pointers are taken in a second loop, once the vector has stopped growing: a reallocation
    // moves the strings, and a short string may keep its characters inside itself, which would
    // leave earlier pointers dangling.
    for (const std::string& name : names)
        list.names.push_back(name.c_str());
    list.claimed = GetParam().claimed;
    LogCapture log;
    OpenWithList(&list);
    EXPECT_EQ(size_t(::SendMessageA(Profiles(), CB_GETCOUNT, 0, 0)), GetParam().shown);
    EXPECT_LE(list.asked, GetParam().asked);
    if (GetParam().claimed > CDSCallbackHandler::kMaxListEntries)
        EXPECT_EQ(log.Count("CDSCallbackHandler::GetProfileCount: the host counts"), 1u);
    // The page still works: a choice is written with the row's text.
    if (GetParam().shown > 0) {
        ASSERT_TRUE(pagetest::Choose(Profiles(), 0));
        EXPECT_STREQ(model->params().colorProfile, "profile 0.icc");
    }
}

// The claimed counts are 64 bits wide. The low 32 bits of 2^40 are zero, so a count cut to 32 bits
// would give no rows instead of 3; all bits set would read as -1 in a signed type. In both cases
// the page may ask for kMaxListEntries items at the most and still shows the names that exist.
INSTANTIATE_TEST_SUITE_P(
    Lists, HostileProfiles,
    ::testing::Values(HostileCase{"MoreClaimedThanHeld", 40, 3, 3, 40}, HostileCase{"FewerClaimedThanHeld", 2, 5, 2, 2},
                      HostileCase{"NoneClaimed", 0, 5, 0, 0},
                      HostileCase{"AHugeCount", uint64_t(1) << 40, 3, 3, CDSCallbackHandler::kMaxListEntries},
                      HostileCase{"AllOfTheTopBitsSet", ~uint64_t(0), 1, 1, CDSCallbackHandler::kMaxListEntries}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorManagementPageTest, NamesTheRecordCannotHoldAreSkippedAndNeverReadPastTheirEnd)
{
    GuardedName longest(255, true);      // the longest name the record holds
    GuardedName unterminated(256, false); // no terminator before unreadable memory
    const std::string overLong(300, 'x');
    ASSERT_NE(longest.text(), nullptr);
    ASSERT_NE(unterminated.text(), nullptr);
    ScriptedProfiles list;
    // Indices 1, 2, 3 and 5 are unusable (unterminated, empty, too long, null), so rows 0 to 2
    // carry the indices 0, 4 and 6.
    list.names = {"sRGB.icc", unterminated.text(), "", overLong.c_str(), longest.text(), nullptr, "LStar-RGB.icc"};
    list.claimed = list.names.size();
    LogCapture log;
    OpenWithList(&list);
    EXPECT_EQ(ItemData(Profiles()), (std::vector<uint32_t>{0, 4, 6}));
    EXPECT_EQ(ItemText(Profiles(), 1), std::string(255, 'n'));
    EXPECT_EQ(log.Count("CColorManagementPage::fillProfiles: profile 1 is longer than 255 characters, skipped"), 1u);
    EXPECT_EQ(log.Count("CColorManagementPage::fillProfiles: profile 2 is empty, skipped"), 1u);
    EXPECT_EQ(log.Count("CColorManagementPage::fillProfiles: profile 3 is longer than 255 characters, skipped"), 1u);
    // The longest name survives the round trip through the record and stays selected.
    ASSERT_TRUE(pagetest::Choose(Profiles(), 4));
    // The 4 chosen above is item data, the host's index of the longest name; its row is 1.
    EXPECT_EQ(std::string(model->params().colorProfile), std::string(255, 'n'));
    // The notification makes the page look the stored name up in its list again. A name cut short
    // in the record would not be found, and the page would clear the selection and log it.
    model->notify(spColorManagement);
    EXPECT_EQ(SelectedData(Profiles()), 4u);
    EXPECT_EQ(log.Count("impossible"), 0u);
}

TEST_F(ColorManagementPageTest, AHostWithoutAListGivesAnEmptyListAndAnEmptyProfile)
{
    LogCapture log;
    OpenWithList(nullptr);
    EXPECT_EQ(::SendMessageA(Profiles(), CB_GETCOUNT, 0, 0), 0);
    ASSERT_TRUE(pagetest::Choose(Intents(), 0));
    EXPECT_EQ(model->params().useColorMatching, 1);
    EXPECT_STREQ(model->params().colorProfile, "");
    // A host that refuses the profile query is still a callback, so the warning for a missing one
    // must not appear.
    EXPECT_EQ(log.Count("Warning! Attempt to use NULL DSCallback!"), 0u);
}

TEST_F(ColorManagementPageTest, WithoutACallbackTheWarningIsLoggedAndTheListStaysEmpty)
{
    LogCapture log;
    OpenPage(false);
    EXPECT_GE(log.Count("Warning! Attempt to use NULL DSCallback!"), 1u);
    EXPECT_EQ(::SendMessageA(Profiles(), CB_GETCOUNT, 0, 0), 0);
    // The intents do not come from the host, so all three are listed even without one.
    EXPECT_EQ(::SendMessageA(Intents(), CB_GETCOUNT, 0, 0), 3);
}

// A plain test without the fixture, so it registers the common controls and creates the parent
// window itself, and the page has no model to bind to.
TEST(ColorManagementPageAlone, WithoutAModelThePageOpensAndIgnoresItsLists)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&init);
    HWND holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 400, 700);
    ASSERT_NE(holder, nullptr);
    {
        CColorManagementPage page;
        ASSERT_NE(page.Create(holder), nullptr);
        HWND intents = ::GetDlgItem(page.m_hWnd, IDC_CM_INTENT);
        EXPECT_TRUE(pagetest::Choose(intents, 2));
        // Called directly, as there is no model to send the notification. With no settings to
        // read, the page keeps picture number 0.
        page.updateParameter(spAll);
        EXPECT_EQ(page.pictureId(), 0u);
        // The window goes while the object that handles its messages still exists, and the inner
        // scope ends that object before the parent window is destroyed.
        page.DestroyWindow();
    }
    ::DestroyWindow(holder);
}

} // namespace
