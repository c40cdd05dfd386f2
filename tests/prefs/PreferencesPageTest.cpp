// The preferences page on a real window under Wine: the sections the host's answers leave,
// placed where the hidden ones were; the transparency list, opacity edit, spin and slider;
// the five options; the port text and the user-id line, hostile host answers included.
#include "PreferencesPage.h"

#include "PageTestSupport.h"

#include "../common/ScratchLanguage.h"

#include <string>
#include <vector>

namespace {

using pagetest::TextOf;

// The page on a system without layered windows: a module that lacks the functions.
class CPreferencesPageWithoutLayers : public CPreferencesPage
{
public:
    // kernel32.dll is loaded in every Windows process, so the module itself is found; what fails
    // is the lookup of the layered-window functions, which user32.dll exports.
    CPreferencesPageWithoutLayers() : CPreferencesPage("kernel32.dll") {}
};

// Counts what the model tells one follower of `id`.
class CountingSubscriber : public IParamSubscriber
{
public:
    void updateParameter(uint32_t id) override { heard.push_back(id); }
    // Keeps the ids in the order they came, so a test can check how often a change was told as
    // well as which one.
    std::vector<uint32_t> heard;
};

// A template rectangle (x, y, width, height in dialog units) in pixels as the dialog
// manager places the control: each of the four mapped on its own.
RECT TemplateBox(HWND page, int x, int y, int width, int height)
{
    // The width and height travel in the right and bottom fields, so they are converted as lengths
    // and not as the far corner.
    RECT units = {x, y, width, height};
    ::MapDialogRect(page, &units);
    // Adding after the conversion matters because each value is rounded by itself. With a base
    // height of 13 pixels, a top of 1 and a height of 1 unit give 2 + 2 = 4 pixels, while a bottom
    // of 2 units would give 3.
    return RECT{units.left, units.top, units.left + units.right, units.top + units.bottom};
}

// The page type is a parameter so that the same helpers serve the page without layered windows.
// Members of the base class need this-> because the base depends on TPage.
template <class TPage>
class PrefsTest : public pagetest::PageTest<TPage>
{
protected:
    void SetUp() override
    {
        pagetest::PageTest<TPage>::SetUp();
        folder = scratch_language::Folder("prefs-language");
        // The path is kept for tests that rewrite an entry of the language file and load it again
        // before they open the page.
        dat = scratch_language::LoadShipped("LUMBRA.DAT", folder);
        ASSERT_NE(dat, "");
    }
    void TearDown() override
    {
        pagetest::PageTest<TPage>::TearDown();
        // The localisation manager outlives the test, so its texts are dropped here to keep them
        // out of the next one.
        GetLocalizationMngr().Clear();
    }

    // Windows reports a control as visible only if its parents are visible too, so this tells
    // something about a section only while the page itself is shown.
    bool Visible(int id) const { return ::IsWindowVisible(this->Item(id)) != FALSE; }
    bool Enabled(int id) const { return ::IsWindowEnabled(this->Item(id)) != FALSE; }
    RECT At(int id) const { return pagetest::InParent(this->Item(id)); }
    RECT Box(int x, int y, int width, int height) const
    {
        // The conversion uses the font of the page's dialog, so the page must be open before a box
        // is asked for.
        return TemplateBox(this->page->m_hWnd, x, y, width, height);
    }
    // Pixels between two template bottoms (y + height in dialog units).
    int Rows(int fromBottom, int fromHeight, int toBottom, int toHeight) const
    {
        // Only the bottoms enter the result; the x of 0 and the width of 1 are fillers. Both
        // bottoms go through the page's own rounding, which keeps the difference exact to the
        // pixel.
        return Box(0, fromBottom, 1, fromHeight).bottom - Box(0, toBottom, 1, toHeight).bottom;
    }
    int SliderPos() const { return static_cast<int>(::SendMessageA(this->Item(IDC_PREF_OPACITY_SLIDER), TBM_GETPOS, 0, 0)); }
    int SpinPos() const { return pagetest::SpinPos(this->Item(IDC_PREF_OPACITY_SPIN)); }
    // The user drops the slider's thumb at `position`.
    void Slide(int position)
    {
        // Setting the position by message does not notify the parent, so the scroll message a real
        // drag would cause is sent by hand. The position goes first, so that a handler asking the
        // slider finds the new value.
        HWND slider = this->Item(IDC_PREF_OPACITY_SLIDER);
        ::SendMessageA(slider, TBM_SETPOS, TRUE, position);
        ::SendMessageA(this->page->m_hWnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
                       reinterpret_cast<LPARAM>(slider));
    }
    void SetRecord(const std::function<void(ScanSettings&)>& change)
    {
        // Works on a copy of the full record, so fields the change does not touch are written back
        // with their present values.
        ScanSettings record = this->model->params();
        change(record);
        this->model->setParameters(&record, true);
    }
    void Answer(uint32_t id, uint8_t value) { this->scanner.flags[id] = value; }

    std::string folder;
    std::string dat;
};

using PreferencesPageTest = PrefsTest<CPreferencesPage>;

// ---- sections and layout ----

struct LayoutCase
{
    const char* name;
    // The host's four answers. What should be visible, and where, is worked out from them in the
    // test and not listed per case.
    bool start, autoFirst, port, authentication;
};

class SectionLayout : public PreferencesPageTest, public ::testing::WithParamInterface<LayoutCase>
{
};

TEST_P(SectionLayout, HiddenSectionsLeaveNoGap)
{
    const LayoutCase& c = GetParam();
    Answer(ptStartFromScanner, c.start);
    Answer(ptAutoStartFirstPage, c.autoFirst);
    Answer(ptPortConfigurable, c.port);
    Answer(ptAuthentication, c.authentication);
    OpenPage();

    EXPECT_EQ(Visible(IDC_PREF_START_FROM_SCANNER), c.start);
    // The second option depends on both answers; a host that offers it without the first gets
    // neither.
    EXPECT_EQ(Visible(IDC_PREF_AUTO_FIRST_PAGE), c.start && c.autoFirst);
    for (int id : {IDC_PREF_PORT_LABEL, IDC_PREF_PORT_GROUP, IDC_PREF_PORT, IDC_PREF_CHANGE_PORT})
        EXPECT_EQ(Visible(id), c.port) << id;
    for (int id : {IDC_PREF_AUTH_LABEL, IDC_PREF_AUTH_GROUP, IDC_PREF_USER_ID, IDC_PREF_CHANGE_USER})
        EXPECT_EQ(Visible(id), c.authentication) << id;
    EXPECT_EQ(page->portOffered(), c.port);

    // What lies above the options never moves.
    for (int id : {IDC_PREF_TRANSPARENCY_GROUP, IDC_PREF_OPTIONS_LABEL, IDC_PREF_AUTO_ADJUST})
        EXPECT_EQ(At(id).top, Box(0, id == IDC_PREF_TRANSPARENCY_GROUP ? 10 : id == IDC_PREF_OPTIONS_LABEL ? 72 : 122, 1, 1).top)
            << id;

    // The options box loses one row for a missing second option, two without either.
    int optionsUp = 0;
    // The box ends under its last visible row. In the template the second option ends at 173
    // units, the first at 156 and the auto-adjust row at 140, so the box shrinks by 17 units
    // without the second option and by 33 without both. The missing first option is tested first
    // because it hides the second too.
    if (!c.start)
        optionsUp = Rows(153, 20, 122, 18);
    else if (!c.autoFirst)
        optionsUp = Rows(153, 20, 141, 15);
    const RECT options = At(IDC_PREF_OPTIONS_GROUP);
    EXPECT_EQ(options.top, Box(10, 82, 133, 92).top);
    // The box is made shorter from below; its top stays, as the line before checks.
    EXPECT_EQ(options.bottom, Box(10, 82, 133, 92).bottom - optionsUp);

    // The port section follows the options; the authentication section takes the port's
    // place when there is none.
    const RECT portLabel = At(IDC_PREF_PORT_LABEL);
    // Checked in every case, so the port controls must move up with the options even while they
    // are hidden.
    EXPECT_EQ(portLabel.top, Box(9, 177, 133, 8).top - optionsUp);
    EXPECT_EQ(At(IDC_PREF_CHANGE_PORT).top, Box(41, 210, 95, 13).top - optionsUp);
    // Without a port section the next one moves up by the distance from the bottom of the full
    // options box, 174 units, to the bottom of the port button, 223 units. That is 49 units, and
    // the 7 units of space above the authentication label stay the same.
    const int portUp = c.port ? 0 : Rows(210, 13, 82, 92);
    const RECT authLabel = At(IDC_PREF_AUTH_LABEL);
    const RECT authBox = At(IDC_PREF_AUTH_GROUP);
    const RECT changeUser = At(IDC_PREF_CHANGE_USER);
    EXPECT_EQ(authLabel.top, Box(9, 230, 133, 8).top - optionsUp - portUp);
    EXPECT_EQ(authBox.top, Box(10, 239, 133, 38).top - optionsUp - portUp);
    // This box is moved and not resized, unlike the options box.
    EXPECT_EQ(authBox.bottom - authBox.top, Box(10, 239, 133, 38).bottom - Box(10, 239, 133, 38).top);
    EXPECT_EQ(changeUser.top, Box(41, 258, 95, 13).top - optionsUp - portUp);
    // Whatever is shown below the options starts under them.
    EXPECT_GT(c.port ? portLabel.top : authLabel.top, options.bottom);
}

// Where options and port are both missing, the two shifts add up: the authentication section rises
// by 33 and 49 units, each rounded to pixels separately.
INSTANTIATE_TEST_SUITE_P(
    Hosts, SectionLayout,
    ::testing::Values(LayoutCase{"everything", true, true, true, true},
                      LayoutCase{"start_only", true, false, true, true}, LayoutCase{"no_options", false, false, true, true},
                      // The second option is never shown without the first.
                      LayoutCase{"auto_only", false, true, true, true}, LayoutCase{"no_port", true, true, false, true},
                      LayoutCase{"no_port_no_options", false, false, false, true},
                      LayoutCase{"no_authentication", true, false, true, false},
                      LayoutCase{"nothing", false, false, false, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(PreferencesPageTest, SectionAnswersWithoutDataOfferNothing)
{
    // Answered true, but with no byte to read or a size of 0.
    scanner.OverrideParameter(ptStartFromScanner, true, {}, 0);
    // The byte says yes but the size says there is nothing to read, and the size decides.
    scanner.OverrideParameter(ptAutoStartFirstPage, true, {1}, 0);
    scanner.OverrideParameter(ptPortConfigurable, true, {1}, 0);
    // A refused question has to end like an answer without data: the section is not offered.
    scanner.RefuseParameter(ptAuthentication);
    OpenPage();
    for (int id : {IDC_PREF_START_FROM_SCANNER, IDC_PREF_AUTO_FIRST_PAGE, IDC_PREF_PORT_GROUP, IDC_PREF_CHANGE_PORT,
                   IDC_PREF_AUTH_GROUP, IDC_PREF_CHANGE_USER})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_FALSE(page->portOffered());
}

TEST_F(PreferencesPageTest, WithoutAHostEveryOptionalSectionIsHiddenAndTheDefaultsShow)
{
    LogCapture log;
    OpenPage(false);
    for (int id : {IDC_PREF_START_FROM_SCANNER, IDC_PREF_AUTO_FIRST_PAGE, IDC_PREF_PORT_GROUP, IDC_PREF_CHANGE_PORT,
                   IDC_PREF_AUTH_GROUP, IDC_PREF_CHANGE_USER})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_EQ(TextOf(Item(IDC_PREF_PORT)), "Local");
    EXPECT_EQ(TextOf(Item(IDC_PREF_USER_ID)), "User ID: ");
    // Six is the number of things the page shows from the host: four section answers, the port
    // name and the user id. More warnings are allowed, so the bound is a minimum.
    EXPECT_GE(log.Count("Warning! Attempt to use NULL DSCallback!"), 6u);
    // The model has no host either: the options and transparency still show its values.
    EXPECT_TRUE(Visible(IDC_PREF_PRESCAN_ON_START));
    EXPECT_GE(pagetest::SelectedData(Item(IDC_PREF_TRANSPARENCY)), 0u);
}

// ---- transparency ----

TEST_F(PreferencesPageTest, TheModelsTransparencyIsShownInListEditSpinAndSlider)
{
    OpenPage();
    model->setTransparency(ttAlways, 60, true);
    EXPECT_EQ(pagetest::SelectedData(Item(IDC_PREF_TRANSPARENCY)), uint32_t(ttAlways));
    EXPECT_EQ(SliderPos(), 60);
    EXPECT_EQ(SpinPos(), 60);
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), "60");
    for (int id : {IDC_PREF_TRANSPARENCY, IDC_PREF_OPACITY_LABEL, IDC_PREF_OPACITY, IDC_PREF_OPACITY_SPIN,
                   IDC_PREF_OPACITY_SLIDER})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(model->params().transparencyType, uint32_t(ttAlways));
    EXPECT_EQ(model->params().opacity, 60u);
}

TEST_F(PreferencesPageTest, ChoosingATypeWritesItAndNoneDisablesTheOpacity)
{
    OpenPage();
    model->setTransparency(ttAuto, 45, true);
    CountingSubscriber follower;
    // Subscribed after the starting values are set, so the list holds only what the choices below
    // cause.
    model->subscribeOnParamUpdating(spTransparency, &follower, 1);

    ASSERT_TRUE(pagetest::Choose(Item(IDC_PREF_TRANSPARENCY), ttNone));
    EXPECT_EQ(model->params().transparencyType, uint32_t(ttNone));
    // Choosing no transparency leaves the stored opacity alone, so a later change of type finds
    // the old 45 again.
    EXPECT_EQ(model->params().opacity, 45u);
    for (int id : {IDC_PREF_OPACITY_LABEL, IDC_PREF_OPACITY, IDC_PREF_OPACITY_SPIN, IDC_PREF_OPACITY_SLIDER})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_PREF_TRANSPARENCY));
    EXPECT_TRUE(Enabled(IDC_PREF_TRANSPARENCY_LABEL));

    ASSERT_TRUE(pagetest::Choose(Item(IDC_PREF_TRANSPARENCY), ttAlways));
    EXPECT_EQ(model->params().transparencyType, uint32_t(ttAlways));
    for (int id : {IDC_PREF_OPACITY_LABEL, IDC_PREF_OPACITY, IDC_PREF_OPACITY_SPIN, IDC_PREF_OPACITY_SLIDER})
        EXPECT_TRUE(Enabled(id)) << id;
    // One notice for each of the two choices. A third entry would mean that the page wrote again
    // while it was refreshing its own controls.
    EXPECT_EQ(follower.heard, (std::vector<uint32_t>{spTransparency, spTransparency}));
    // The follower is a local object, so it must leave the model's list before it goes out of
    // scope.
    model->unsubscribe(&follower);
}

TEST_F(PreferencesPageTest, TheOpacityFollowsTypingTheSpinAndTheSlider)
{
    OpenPage();
    model->setTransparency(ttAlways, 50, true);
    pagetest::Type(Item(IDC_PREF_OPACITY), "35");
    EXPECT_EQ(model->params().opacity, 35u);
    EXPECT_EQ(SliderPos(), 35);
    EXPECT_EQ(SpinPos(), 35);

    // Below the range: the controls and the model hold 10 at once, the text when it is left.
    pagetest::Type(Item(IDC_PREF_OPACITY), "5", false);
    EXPECT_EQ(model->params().opacity, 10u);
    EXPECT_EQ(SliderPos(), 10);
    // The text is not corrected during typing, because a 5 may be the first digit of 55; model and
    // slider already hold the clamped value.
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), "5");
    ::SetFocus(page->m_hWnd);
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), "10");

    // Steps upwards from the clamped 10. Had the spin kept the typed 5, the step would give 6,
    // which is clamped to 10 and not 11.
    pagetest::ClickSpin(Item(IDC_PREF_OPACITY_SPIN), true);
    EXPECT_EQ(model->params().opacity, 11u);
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), "11");
    EXPECT_EQ(SliderPos(), 11);

    Slide(80);
    EXPECT_EQ(model->params().opacity, 80u);
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), "80");
    EXPECT_EQ(SpinPos(), 80);
    // The three characters the edit takes hold no more than the range's top.
    pagetest::Type(Item(IDC_PREF_OPACITY), "9999");
    // Of the four digits typed the edit keeps 999, which is then clamped to 100 in the model and
    // in the text.
    EXPECT_EQ(model->params().opacity, 100u);
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), "100");
}

struct StoredTransparency
{
    // Raw values as put into the model, out of range in most rows.
    uint32_t type, opacity;
    // What the controls must show, and what the model must hold afterwards.
    uint32_t shownType, shownOpacity;
};

class StoredTransparencyTable : public PreferencesPageTest, public ::testing::WithParamInterface<StoredTransparency>
{
};

TEST_P(StoredTransparencyTable, ValuesTheListCannotShowAreWrittenBackAsShown)
{
    const StoredTransparency& c = GetParam();
    OpenPage();
    // Written by another view as it stands (a whole record would be normalised first).
    model->setTransparency(c.type, c.opacity, true);
    EXPECT_EQ(pagetest::SelectedData(Item(IDC_PREF_TRANSPARENCY)), c.shownType);
    EXPECT_EQ(SliderPos(), int(c.shownOpacity));
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), std::to_string(c.shownOpacity));
    // The model is read again because the page does more than display a corrected value: it writes
    // it back, so that record and controls agree.
    EXPECT_EQ(model->params().transparencyType, c.shownType);
    EXPECT_EQ(model->params().opacity, c.shownOpacity);
}

// An unknown type becomes ttNone and keeps a valid opacity, as 7 with 70 shows. 0x80000000 must
// end at 100: read as a signed number it would be negative and end at 10. The last row needs both
// values corrected.
INSTANTIATE_TEST_SUITE_P(Records, StoredTransparencyTable,
                         ::testing::Values(StoredTransparency{ttAuto, 70, ttAuto, 70},
                                           StoredTransparency{7, 70, ttNone, 70},
                                           StoredTransparency{ttAlways, 250, ttAlways, 100},
                                           StoredTransparency{ttAlways, 3, ttAlways, 10},
                                           StoredTransparency{ttAlways, 0x80000000u, ttAlways, 100},
                                           StoredTransparency{0xFFFFFFFFu, 0, ttNone, 10}));

using PageWithoutLayers = PrefsTest<CPreferencesPageWithoutLayers>;

TEST_F(PageWithoutLayers, TheTransparencyStaysDisabledAndStillShowsTheModel)
{
    OpenPage();
    EXPECT_FALSE(page->translucencySupported());
    model->setTransparency(ttAlways, 40, true);
    // Here the type list and its label are disabled as well, while choosing ttNone on a page with
    // layered windows leaves those two usable.
    for (int id : {IDC_PREF_TRANSPARENCY_LABEL, IDC_PREF_TRANSPARENCY, IDC_PREF_OPACITY_LABEL, IDC_PREF_OPACITY,
                   IDC_PREF_OPACITY_SPIN, IDC_PREF_OPACITY_SLIDER})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(pagetest::SelectedData(Item(IDC_PREF_TRANSPARENCY)), uint32_t(ttAlways));
    EXPECT_EQ(TextOf(Item(IDC_PREF_OPACITY)), "40");
}

TEST_F(PreferencesPageTest, TheSystemsLayeredWindowsAreFound)
{
    OpenPage();
    // The counterpart to the page built on kernel32.dll: with the page's default module the lookup
    // succeeds.
    EXPECT_TRUE(page->translucencySupported());
    EXPECT_TRUE(Enabled(IDC_PREF_TRANSPARENCY));
}

// ---- options ----

TEST_F(PreferencesPageTest, EachOptionIsStoredInItsByteAndOnlyEveryChangesFollowersHear)
{
    OpenPage();
    SetRecord([](ScanSettings& record) {
        record.prescanOnStart = record.autoCropAfterPrescan = record.autoAdjustAfterPrescan = 0;
        // The first option has to be on, because the second one is disabled without it and could
        // not be clicked below.
        record.startFromScanner = 1;
        record.autoStartFirstPage = 0;
    });
    CountingSubscriber anyFollower, transparencyFollower;
    // Both followers join after the record was set, so that write is not among the changes they
    // count.
    model->subscribeOnParamUpdating(spAny, &anyFollower, 1);
    model->subscribeOnParamUpdating(spTransparency, &transparencyFollower, 1);
    struct Click
    {
        int id;
        // A pointer to member lets one loop check and predict a different byte of the record for
        // each control.
        uint8_t ScanSettings::*field;
    };
    const Click clicks[] = {{IDC_PREF_PRESCAN_ON_START, &ScanSettings::prescanOnStart},
                            {IDC_PREF_AUTO_CROP, &ScanSettings::autoCropAfterPrescan},
                            {IDC_PREF_AUTO_ADJUST, &ScanSettings::autoAdjustAfterPrescan},
                            {IDC_PREF_AUTO_FIRST_PAGE, &ScanSettings::autoStartFirstPage}};
    for (const Click& click : clicks) {
        const ScanSettings before = model->params();
        pagetest::Click(Item(click.id));
        EXPECT_EQ(model->params().*click.field, 1) << click.id;
        EXPECT_TRUE(page->isChecked(click.id)) << click.id;
        // Nothing else of the record moves.
        ScanSettings expected = before;
        expected.*click.field = 1;
        // Comparing the whole record catches a click that also changes a neighbouring field, which
        // a check of the one byte would miss.
        EXPECT_TRUE(model->params() == expected) << click.id;
    }
    // Four clicks, four notices, each with spAny. The fifth click comes after this check and is
    // not counted.
    EXPECT_EQ(anyFollower.heard, std::vector<uint32_t>(4, spAny));
    EXPECT_TRUE(transparencyFollower.heard.empty());
    // A second click on the same box has to clear the byte again.
    pagetest::Click(Item(IDC_PREF_AUTO_CROP));
    EXPECT_EQ(model->params().autoCropAfterPrescan, 0);
    model->unsubscribe(&anyFollower);
    model->unsubscribe(&transparencyFollower);
}

TEST_F(PreferencesPageTest, UncheckingStartFromScannerDisablesTheSecondOptionButKeepsItsState)
{
    OpenPage();
    SetRecord([](ScanSettings& record) {
        record.startFromScanner = 1;
        record.autoStartFirstPage = 1;
    });
    EXPECT_TRUE(Enabled(IDC_PREF_AUTO_FIRST_PAGE));
    pagetest::Click(Item(IDC_PREF_START_FROM_SCANNER));
    EXPECT_FALSE(Enabled(IDC_PREF_AUTO_FIRST_PAGE));
    // Disabled does not mean cleared: the tick and the stored 1 stay, so switching the first
    // option on again brings the old choice back.
    EXPECT_TRUE(page->isChecked(IDC_PREF_AUTO_FIRST_PAGE));
    EXPECT_EQ(model->params().startFromScanner, 0);
    EXPECT_EQ(model->params().autoStartFirstPage, 1);
    pagetest::Click(Item(IDC_PREF_START_FROM_SCANNER));
    EXPECT_TRUE(Enabled(IDC_PREF_AUTO_FIRST_PAGE));
    // A record without the first option disables the second as well.
    SetRecord([](ScanSettings& record) { record.startFromScanner = 0; });
    // The rule has to hold as well when the change comes from the model and no button was clicked.
    EXPECT_FALSE(Enabled(IDC_PREF_AUTO_FIRST_PAGE));
    EXPECT_FALSE(page->isChecked(IDC_PREF_START_FROM_SCANNER));
}

struct PrescanCase
{
    // The document sources the host offers; the stored one is what the record asks for.
    std::vector<uint32_t> sources;
    uint32_t stored;
    bool enabled;
};

class PrescanOnStart : public PreferencesPageTest, public ::testing::WithParamInterface<PrescanCase>
{
};

TEST_P(PrescanOnStart, IsDisabledOnlyForAFeederThatIsTheOnlySource)
{
    const PrescanCase& c = GetParam();
    scanner.docSources = c.sources;
    OpenPage();
    SetRecord([&](ScanSettings& record) { record.docSource = c.stored; });
    // Makes sure the model kept the stored source for this host. Had it been replaced, the check
    // below would test a different case.
    ASSERT_EQ(model->getDocSource(false), c.stored);
    EXPECT_EQ(Enabled(IDC_PREF_PRESCAN_ON_START), c.enabled);
}

// A lone 1 disables the option, but with 2 offered beside it the option stays usable although 1 is
// still the stored source. A lone 2 leaves it enabled as well, so having just one source is not
// enough to disable it.
INSTANTIATE_TEST_SUITE_P(Sources, PrescanOnStart,
                         ::testing::Values(PrescanCase{{1}, 1, false}, PrescanCase{{24}, 8, false},
                                           PrescanCase{{1, 2}, 1, true}, PrescanCase{{2}, 2, true},
                                           PrescanCase{{1, 2, 4}, 2, true}));

// ---- port and user id ----

TEST_F(PreferencesPageTest, ThePortTextIsTheHostsOrLocal)
{
    scanner.texts[ptPortName] = "192.0.2.77";
    OpenPage();
    EXPECT_EQ(TextOf(Item(IDC_PREF_PORT)), "192.0.2.77");
    // The edit is read-only and so still lets the user select and copy the text without changing
    // it.
    EXPECT_TRUE(::GetWindowLongA(Item(IDC_PREF_PORT), GWL_STYLE) & ES_READONLY);
}

struct PortAnswer
{
    const char* name;
    bool result;
    std::vector<uint8_t> bytes;
    // Given apart from the bytes, so that a case can claim fewer bytes than the host really put
    // there.
    uint32_t size;
    const char* shown;
};

class HostilePort : public PreferencesPageTest, public ::testing::WithParamInterface<PortAnswer>
{
};

TEST_P(HostilePort, IsShownByItsSizeOrAsLocal)
{
    const PortAnswer& c = GetParam();
    scanner.OverrideParameter(ptPortName, c.result, c.bytes, c.size);
    OpenPage();
    EXPECT_EQ(TextOf(Item(IDC_PREF_PORT)), c.shown);
}

// The unterminated case has ten bytes and a size of 8: the text must end after the eighth
// character although x and y follow and no null does. A text with size 0, or one that is just a
// null, counts as no port name.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostilePort,
    ::testing::Values(PortAnswer{"refused", false, {}, 0, "Local"}, PortAnswer{"empty", true, {0}, 1, "Local"},
                      PortAnswer{"no_size", true, {'a', 'b', 0}, 0, "Local"},
                      PortAnswer{"unterminated", true, {'1', '0', '.', '0', '.', '0', '.', '9', 'x', 'y'}, 8, "10.0.0.9"}),
    [](const ::testing::TestParamInfo<PortAnswer>& info) { return std::string(info.param.name); });

struct UserIdAnswer
{
    const char* name;
    bool result;
    std::vector<uint8_t> bytes;
    uint32_t size;
    std::string shown;
};

class HostileUserId : public PreferencesPageTest, public ::testing::WithParamInterface<UserIdAnswer>
{
};

TEST_P(HostileUserId, TheLineTakesAtMost32CharactersOfIt)
{
    const UserIdAnswer& c = GetParam();
    scanner.OverrideParameter(ptUserId, c.result, c.bytes, c.size);
    OpenPage();
    // The label stays in front whatever the host answers, so a refused id leaves the label and the
    // blank alone.
    EXPECT_EQ(TextOf(Item(IDC_PREF_USER_ID)), "User ID: " + c.shown);
}

// Two limits act together, the size given by the host and the 32 characters of the line. Forty
// bytes are cut to 32, a size of 3 makes bob out of bobby, and exactly 32 characters are shown
// whole, so the limit includes the 32nd.
INSTANTIATE_TEST_SUITE_P(
    Answers, HostileUserId,
    ::testing::Values(UserIdAnswer{"plain", true, {'a', 'l', 'i', 'c', 'e', 0}, 6, "alice"},
                      UserIdAnswer{"refused", false, {}, 0, ""},
                      UserIdAnswer{"unterminated_long", true, std::vector<uint8_t>(40, 'A'), 40, std::string(32, 'A')},
                      UserIdAnswer{"cut_by_size", true, {'b', 'o', 'b', 'b', 'y'}, 3, "bob"},
                      UserIdAnswer{"exactly_32", true, std::vector<uint8_t>(32, 'u'), 32, std::string(32, 'u')}),
    [](const ::testing::TestParamInfo<UserIdAnswer>& info) { return std::string(info.param.name); });

TEST_F(PreferencesPageTest, AnOverlongLabelTextCutsTheLineAtItsBuffer)
{
    const std::string longLabel(300, 'L');
    ::WritePrivateProfileStringA("Preferences Page Dialog", "User ID:", longLabel.c_str(), dat.c_str());
    // The shipped file was already loaded during set-up, so the changed entry counts only after
    // another load, and that has to come before the page reads its texts.
    ASSERT_TRUE(scratch_language::Load(dat, folder));
    scanner.texts[ptUserId] = "carol";
    OpenPage();
    const std::string shown = TextOf(Item(IDC_PREF_USER_ID));
    // The kept label is 255 characters; the blank and the id find no room after it.
    EXPECT_EQ(shown.size(), 255u);
    EXPECT_EQ(shown, std::string(255, 'L'));
    page->updateUserIdLabel();
    // A refresh has to build the line anew from the label; added to the old text it would go past
    // the same limit.
    EXPECT_EQ(TextOf(Item(IDC_PREF_USER_ID)).size(), 255u);
}

// The modal windows the account action may open are closed as by their close button: a thread
// timer, so that it fires inside their own message loops too.
BOOL CALLBACK CancelDialog(HWND window, LPARAM)
{
    // Longer class names are cut to 15 characters here. That does no harm, since a cut name cannot
    // equal the six characters of the dialog class.
    char cls[16] = {};
    ::GetClassNameA(window, cls, sizeof cls);
    // Top-level dialogs only: the page is a child.
    if (std::string(cls) == "#32770" && ::IsWindowVisible(window) && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0)
        // The account dialog answers its close request (and only its own Cancel button).
        ::PostMessageA(window, WM_CLOSE, 0, 0);
    // Goes on with the enumeration, so one timer tick reaches each open dialog of the thread,
    // including one opened from another.
    return TRUE;
}

// Looks only at windows of the thread the timer runs on, so dialogs of other programs on the same
// desktop are left alone.
void CALLBACK CancelOwnDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    ::EnumThreadWindows(::GetCurrentThreadId(), &CancelDialog, 0);
}

TEST_F(PreferencesPageTest, ChangePortShowsThePortTheHostHasAfterwards)
{
    // A path that leads nowhere, so no real program is started; the page has to read the port
    // again even so.
    scanner.texts[ptPortConfiguratorName] = "Z:\\nonexistent\\lumbra-no-configurator.exe";
    OpenPage();
    ASSERT_EQ(TextOf(Item(IDC_PREF_PORT)), "192.0.2.10");
    // Changed while the page is already open, so the new text can appear only if the page asks the
    // host again after the action.
    scanner.texts[ptPortName] = "198.51.100.4";
    LogCapture log;
    pagetest::Click(Item(IDC_PREF_CHANGE_PORT));
    // The action runs after the button's command has returned, so messages must be pumped before
    // the result can be seen.
    EXPECT_TRUE(uitest::PumpUntil([&] { return TextOf(Item(IDC_PREF_PORT)) == "198.51.100.4"; }, 2000));
    EXPECT_GE(log.Count("ConfigureNetworkPort"), 1u);
}

TEST_F(PreferencesPageTest, ChangeUserShowsTheIdTheHostHasAfterwards)
{
    OpenPage();
    scanner.texts[ptUserId] = "dave";
    LogCapture log;
    // Has to run before the pump reaches the account dialog: once that dialog's own message loop
    // is running, no test code gets a turn until something closes it. The timer repeats every 100
    // ms, so a dialog that opens late is caught too.
    const UINT_PTR canceller = ::SetTimer(nullptr, 0, 100, &CancelOwnDialogs);
    pagetest::Click(Item(IDC_PREF_CHANGE_USER));
    EXPECT_TRUE(uitest::PumpUntil([&] { return TextOf(Item(IDC_PREF_USER_ID)) == "User ID: dave"; }, 3000));
    ::KillTimer(nullptr, canceller);
    EXPECT_GE(log.Count("ConfigureUserAccount"), 1u);
}

TEST_F(PreferencesPageTest, AnActionWhosePageIsGoneIsDropped)
{
    OpenPage();
    // The clicks below are sent as plain commands, which call the page directly. No message loop
    // runs between them and the destruction, so the actions are still waiting when the page goes.
    LogCapture log;
    // The buttons' commands have returned; the page goes before the actions' turn comes.
    for (int id : {IDC_PREF_CHANGE_PORT, IDC_PREF_CHANGE_USER})
        ::SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    page->DestroyWindow();
    // The object goes along with its window, so a late action has neither of them to work on.
    page.reset();
    // Gives the waiting actions their turn; without it the counts would be zero simply because
    // nothing had run yet.
    uitest::PumpFor(100);
    // The two tests above find these names in the log when the actions do run, so a count of 0
    // shows that they were dropped.
    EXPECT_EQ(log.Count("ConfigureNetworkPort"), 0u);
    EXPECT_EQ(log.Count("ConfigureUserAccount"), 0u);
}

} // namespace
