/*
 * Google Test cases drive the scan settings model through its setters, whole-record calls, export
 * to the host's form and queries. A typical test changes something and then compares three
 * results: the stored record from params(), the geometry from area() or getSelection(), and the
 * journal of notifications. Take() hands over the journal and empties it, so it has to be called
 * between steps whose notifications must be told apart. The simulated scanner supplies limits,
 * defaults and the feeder state, and some tests remove it to check the behaviour without a host.
 * The last group checks the simplification of flips and rotation directly, without the fixture.
 */
#include <cstring>
#include <string>

#include "ModelTestSupport.h"

using namespace model_test;

namespace
{
// Fixture whose recorder is subscribed before a test body starts. A journal entry is the
// recorder's tag and the number it was told, so "S:15" means that 15 was announced. A single
// setter announces its own id and then 1, which is spAny; a whole record or a reset announces just
// 0.
class Setters : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        SubscribeToAll(&all);
    }
    // A member rather than a local of SetUp(), because the subscription must stay valid through
    // the test body. Google Test runs TearDown() before it destroys the fixture, so the recorder
    // still exists then.
    Recorder all{"S", &journal};
};

// One setter, driven with two different values.
struct SetterCase
{
    const char* name;
    // Number expected in the journal after a change. Two rows may share one: setSelection and
    // setSelectionSize both expect spSelection.
    uint32_t id;
    // Applies variant 1 or 2 and passes on the setter's own result, which the test reads as
    // "something changed".
    std::function<bool(CParametersMngr*, int variant, bool notify)> set;
    std::function<bool(const ScanSettings&, int variant)> stored;
};

// The rows run in this order on one model with no reset between them, so variant 1 of a row must
// differ from what set-up and the earlier rows left behind. The selection rows come before
// setRotation: setSelection takes display coordinates, and after a quarter turn the stored edges
// would no longer match the numbers given here.
const SetterCase kSetters[] = {
    {"setColorMode", spColorMode,
     [](CParametersMngr* m, int v, bool n) { return m->setColorMode(v == 1 ? cmBiLevelBW : cm256grayBW, n); },
     [](const ScanSettings& p, int v) { return p.colorMode == (v == 1 ? 1u : 3u); }},
    {"setResolution", spResolution,
     [](CParametersMngr* m, int v, bool n) { return m->setResolution(v == 1 ? 600 : 1200, n); },
     [](const ScanSettings& p, int v) { return p.resolution == (v == 1 ? 600u : 1200u); }},
    {"setUnits", spUnits, [](CParametersMngr* m, int v, bool n) { return m->setUnits(v == 1 ? unitCm : unitPoint, n); },
     [](const ScanSettings& p, int v) { return p.units == (v == 1 ? 1u : 6u); }},
    {"setScale", spScale, [](CParametersMngr* m, int v, bool n) { return m->setScale(v == 1 ? 50 : 200, n); },
     [](const ScanSettings& p, int v) { return p.scale == (v == 1 ? 50 : 200); }},
    {"setInvert", spInvert, [](CParametersMngr* m, int v, bool n) { return m->setInvert(v == 1, n); },
     [](const ScanSettings& p, int v) { return p.invert == (v == 1 ? 1 : 0); }},
    {"setBackgroundLevel", spBackgroundLevel,
     [](CParametersMngr* m, int v, bool n) { return m->setBackgroundLevel(v == 1 ? 10 : 20, n); },
     [](const ScanSettings& p, int v) { return p.backgroundLevel == (v == 1 ? 10 : 20); }},
    {"setFringeRemoval", spFringeRemoval, [](CParametersMngr* m, int v, bool n) { return m->setFringeRemoval(v == 1, n); },
     [](const ScanSettings& p, int v) { return p.fringeRemoval == (v == 1 ? 1 : 0); }},
    {"setTransparency", spTransparency,
     [](CParametersMngr* m, int v, bool n) {
         // The type is the same in both variants, so the second call differs in opacity alone and
         // still has to count as a change.
         return v == 1 ? m->setTransparency(ttAlways, 50, n) : m->setTransparency(ttAlways, 60, n);
     },
     [](const ScanSettings& p, int v) { return p.transparencyType == ttAlways && p.opacity == (v == 1 ? 50u : 60u); }},
    {"setColorManagement", spColorManagement,
     [](CParametersMngr* m, int v, bool n) {
         // The two names differ only in upper and lower case. A comparison that ignored case would
         // report no change for variant 2 and fail the test.
         return v == 1 ? m->setColorManagement(true, riPerceptual, "sRGB.icm", "Printer.icc", n)
                       : m->setColorManagement(true, riPerceptual, "srgb.icm", "Printer.icc", n);
     },
     [](const ScanSettings& p, int v) {
         return p.useColorMatching == 1 && p.renderingIntent == riPerceptual &&
                strcmp(p.colorProfile, v == 1 ? "sRGB.icm" : "srgb.icm") == 0 &&
                strcmp(p.colorProfile2, "Printer.icc") == 0;
     }},
    {"setSelection", spSelection,
     [](CParametersMngr* m, int v, bool n) {
         // Variant 2 has a top left corner away from zero, so the stored check can tell a moved
         // selection from one that was merely resized.
         const RECT r = v == 1 ? RECT{0, 0, 2400, 2400} : RECT{100, 200, 3000, 3000};
         return m->setSelection(&r, n);
     },
     [](const ScanSettings& p, int v) {
         return v == 1 ? p.selection[2] == 2400 : (p.selection[0] == 100 && p.selection[1] == 200);
     }},
    {"setSelectionSize", spSelection,
     [](CParametersMngr* m, int v, bool n) {
         const SIZE s = v == 1 ? SIZE{3000, 4000} : SIZE{5000, 5000};
         return m->setSelectionSize(&s, true, n);
     },
     [](const ScanSettings& p, int v) { return p.selection[2] - p.selection[0] == (v == 1 ? 3000 : 5000); }},
    {"setRotation", spRotate, [](CParametersMngr* m, int v, bool n) { return m->setRotation(v == 1 ? rot90 : rot270, n); },
     [](const ScanSettings& p, int v) { return p.rotate == (v == 1 ? 1u : 3u); }},
    {"setDocSource", spDocSource,
     [](CParametersMngr* m, int v, bool n) { return m->setDocSource(v == 1 ? dsFlatbed : dsAdf, n); },
     [](const ScanSettings& p, int v) { return p.docSource == (v == 1 ? 2u : 1u); }},
};

// Each row takes four steps: variant 1 with notification, the same again, variant 2 without
// notification, the same again. The repeats must return false, which shows that the value was
// really kept, also after the silent change.
TEST_F(Setters, EverySetterReportsAChangeAndNotifiesOnlyWhenAsked)
{
    for (const SetterCase& c : kSetters)
    {
        const std::string id = std::to_string(c.id);
        EXPECT_TRUE(c.set(model, 1, true)) << c.name;
        EXPECT_TRUE(c.stored(model->params(), 1)) << c.name;
        // The specific id comes first and the general 1 second. The comparison is exact, so a
        // further notification or the reverse order fails too.
        EXPECT_EQ(Take(), (Calls{"S:" + id, "S:1"})) << c.name;

        EXPECT_FALSE(c.set(model, 1, true)) << c.name << " with the stored value";
        EXPECT_TRUE(Take().empty()) << c.name;

        EXPECT_TRUE(c.set(model, 2, false)) << c.name;
        EXPECT_TRUE(c.stored(model->params(), 2)) << c.name;
        EXPECT_TRUE(Take().empty()) << c.name;

        EXPECT_FALSE(c.set(model, 2, false)) << c.name;
    }
}

TEST_F(Setters, AResolutionAlreadyStoredChangesNothing)
{
    // Guards the premise: if the model started with another resolution, setting 300 would be a
    // real change and the checks below would mean something else.
    ASSERT_EQ(model->params().resolution, 300u);
    EXPECT_FALSE(model->setResolution(300, true));
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, AdjustmentsAreStoredAsBlocksOfFour)
{
    const int32_t values[4] = {10, -20, 30, -40};
    // Relies on the adjustment ids being consecutive from spBrightness to spGamma. The five arrays
    // checked after the loop are the ones these ids write.
    for (uint32_t id = spBrightness; id <= spGamma; ++id)
    {
        EXPECT_TRUE(model->setAdjustment(id, values, true)) << id;
        EXPECT_EQ(Take(), (Calls{"S:" + std::to_string(id), "S:1"}));
        // The same values: still true, but nobody hears of it.
        EXPECT_TRUE(model->setAdjustment(id, values, true)) << id;
        EXPECT_TRUE(Take().empty());
    }
    const ScanSettings& p = model->params();
    for (int c = 0; c < 4; ++c)
    {
        // The setter stores the numbers as given. Gamma keeps -20 here, while a whole record
        // passed to setParameters() has its gamma raised to at least 1 and its shadow to at least
        // 0.
        EXPECT_EQ(p.brightness[c], values[c]);
        EXPECT_EQ(p.contrast[c], values[c]);
        EXPECT_EQ(p.highlight[c], values[c]);
        EXPECT_EQ(p.shadow[c], values[c]);
        EXPECT_EQ(p.gamma[c], values[c]);
    }
    // Differs from the stored block in the last value alone. As setAdjustment() returns true for
    // equal values too, the result proves nothing here and the stored value has to be read back.
    const int32_t one[4] = {10, -20, 30, -41};
    EXPECT_TRUE(model->setAdjustment(spGamma, one, false));
    EXPECT_EQ(model->params().gamma[3], -41);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, AnAdjustmentOfAnotherIdStoresNothing)
{
    const ScanSettings before = model->params();
    const int32_t values[4] = {1, 2, 3, 4};
    // These ids lie outside the adjustment range, some of them belonging to other parameters. They
    // are refused with false, as is a null block under a valid id, and the record must equal the
    // copy taken before.
    for (uint32_t id : {0u, 1u, 6u, 12u, 13u, 99u})
        EXPECT_FALSE(model->setAdjustment(id, values, true)) << id;
    EXPECT_FALSE(model->setAdjustment(spBrightness, nullptr, true));
    EXPECT_TRUE(model->params() == before);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, FiltersNotifyBlurThenDescreenThenSharp)
{
    // The arguments are blur, sharp, descreen, but the announcements come as blur (15), descreen
    // (16), sharp (14), each followed by its own 1. A filter whose value stays the same is left
    // out: the next call changes blur alone and gives just 15 and 1.
    EXPECT_TRUE(model->setFilters(2, 5, 36, true));
    EXPECT_EQ(Take(), (Calls{"S:15", "S:1", "S:16", "S:1", "S:14", "S:1"}));
    EXPECT_TRUE(model->setFilters(-1, 5, 36, true));
    EXPECT_EQ(Take(), (Calls{"S:15", "S:1"}));
    EXPECT_FALSE(model->setFilters(-1, 5, 36, true));
    EXPECT_TRUE(model->setFilters(-1, -1, -1, false));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(model->params().sharp, -1);
}

TEST_F(Setters, TransparencyAndColourManagementNotifyOnce)
{
    // The opacity counts as a change even while the type is ttNone: going from 20 to 30 is
    // announced like any other change.
    EXPECT_TRUE(model->setTransparency(ttNone, 20, true));
    EXPECT_EQ(Take(), (Calls{"S:19", "S:1"}));
    EXPECT_TRUE(model->setTransparency(ttNone, 30, true));
    EXPECT_EQ(Take(), (Calls{"S:19", "S:1"}));
    EXPECT_TRUE(model->setColorManagement(true, riAbsolute, "a", "b", true));
    EXPECT_EQ(Take(), (Calls{"S:20", "S:1"}));
    // Three calls without a Take() between them, each changing one argument: the second profile,
    // the switch, then the intent. At two entries per call the journal holds 3 * 2 = 6. The intent
    // counts although matching is switched off by then.
    EXPECT_TRUE(model->setColorManagement(true, riAbsolute, "a", "c", true));
    EXPECT_TRUE(model->setColorManagement(false, riAbsolute, "a", "c", true));
    EXPECT_TRUE(model->setColorManagement(false, riSaturation, "a", "c", true));
    EXPECT_EQ(Take().size(), 6u);
    EXPECT_FALSE(model->setColorManagement(false, riSaturation, "a", "c", true));
}

TEST_F(Setters, ProfileNamesAreCutTo255Characters)
{
    const std::string longName(300, 'p');
    // A null name is stored as an empty string, which is why passing "" later is no change. The
    // new name has to be compared in its cut form: the 300 characters given would never equal the
    // 255 stored, and each repeat would look like a change.
    EXPECT_TRUE(model->setColorManagement(true, riRelative, longName.c_str(), nullptr, true));
    EXPECT_EQ(strlen(model->params().colorProfile), 255u);
    EXPECT_STREQ(model->params().colorProfile2, "");
    Take();
    // The same long name again is no change.
    EXPECT_FALSE(model->setColorManagement(true, riRelative, longName.c_str(), "", true));
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, SelectionsAreConvertedFromTheDisplayAndClamped)
{
    EXPECT_TRUE(model->setRotation(rot90, false));
    const RECT display{0, 0, 100, 20000}; // taller than the displayed width allows
    // The quarter turn swaps the sides. The displayed width of 100 becomes the scanner height and
    // is raised to the minimum of 600; the displayed height of 20000 becomes the scanner width and
    // is cut to 10200.
    EXPECT_TRUE(model->setSelection(&display, true));
    RECT shown;
    model->getSelection(&shown, false);
    // Scanner orientation: turned back, then grown to 600 and cut to the width of 10200.
    EXPECT_EQ(shown, (RECT{0, 0, 10200, 600}));
    // Asked for the display, the same selection comes back with its sides swapped: 600 wide and
    // 10200 tall.
    model->getSelection(&shown, true);
    EXPECT_EQ(shown.right - shown.left, 600);
    EXPECT_EQ(shown.bottom - shown.top, 10200);
}

TEST_F(Setters, ASizeIsPlacedFromTheCurrentSelection)
{
    const RECT display{1000, 2000, 3000, 4000};
    model->setSelection(&display, false);
    const SIZE size{5000, 6000};
    // With false the top left corner stays where it is: 1000 + 5000 = 6000 and 2000 + 6000 = 8000.
    // With true, further down, the same size starts at the origin instead.
    EXPECT_TRUE(model->setSelectionSize(&size, false, true));
    RECT s;
    model->getSelection(&s, false);
    EXPECT_EQ(s, (RECT{1000, 2000, 6000, 8000}));
    EXPECT_TRUE(model->setSelectionSize(&size, true, true));
    model->getSelection(&s, false);
    EXPECT_EQ(s, (RECT{0, 0, 5000, 6000}));
    EXPECT_FALSE(model->setSelectionSize(nullptr, true, true));
}

TEST_F(Setters, RotationIsSimplifiedWithTheFlips)
{
    // One flip, then a half turn: the same image as the other flip without a turn.
    EXPECT_FALSE(model->toggleFlip(false)); // upright: vertical flip, not announced
    ASSERT_EQ(model->params().verticalFlip, 1);
    Take();
    // The flags are vertical 1, horizontal 0 and the requested turn is 180 degrees. The
    // simplification turns this into horizontal 1 without a turn, so the stored rotation is 0 both
    // before and after the call.
    EXPECT_TRUE(model->setRotation(rot180, true));
    EXPECT_EQ(model->params().rotate, 0u);
    EXPECT_EQ(model->params().verticalFlip, 0);
    EXPECT_EQ(model->params().horizontalFlip, 1);
    // The record and the geometry describe the same image.
    EXPECT_EQ(model->area().rotate(), 0u);
    EXPECT_EQ(model->area().verticalFlip(), 0);
    EXPECT_EQ(model->area().horizontalFlip(), 1);
    // The rotation is announced although its stored value ended up the same, and the flip id
    // follows because the flags were exchanged. A subscriber to either id therefore learns that
    // the transform changed.
    EXPECT_EQ(Take(), (Calls{"S:17", "S:1", "S:18", "S:1"}));
    EXPECT_EQ(log.Count("CParametersMngr::optimizeTransform:"), 1u);
}

TEST_F(Setters, AFlipOfAnUprightImageWithTheOtherFlipBecomesAHalfTurn)
{
    ScanSettings p = model->params();
    p.horizontalFlip = 1;
    ASSERT_TRUE(model->setParameters(&p, false));
    // Adding the vertical flip gives both flips without a turn, which is stored as no flips and
    // rotation 2. Only the flip id is announced, although the rotation went from 0 to 2, so a
    // listener for 18 must read the rotation as well.
    EXPECT_TRUE(model->toggleFlip(true));
    EXPECT_EQ(model->params().verticalFlip, 0);
    EXPECT_EQ(model->params().horizontalFlip, 0);
    EXPECT_EQ(model->params().rotate, 2u);
    EXPECT_EQ(model->area().rotate(), 2u);
    EXPECT_EQ(model->area().horizontalFlip(), 0);
    EXPECT_EQ(Take(), (Calls{"S:18", "S:1"}));
}

TEST_F(Setters, AFlipOfATurnedImageMirrorsTheRows)
{
    model->setRotation(rot90, false);
    // The result of toggleFlip() says whether the change was announced, not whether there was one.
    // On a quarter turn it toggles the horizontal flag, whereas on an upright image it toggles the
    // vertical one.
    EXPECT_FALSE(model->toggleFlip(false)); // a change, but no notification
    EXPECT_EQ(model->params().horizontalFlip, 1);
    EXPECT_EQ(model->params().verticalFlip, 0);
    EXPECT_EQ(model->area().horizontalFlip(), 1);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(model->toggleFlip(true));
    EXPECT_EQ(model->params().horizontalFlip, 0);
    EXPECT_EQ(Take(), (Calls{"S:18", "S:1"}));
}

TEST_F(Setters, AnUnchangedAutoSourceIsResolvedAgain)
{
    // Paper in the feeder: "Auto" is the feeder, 16800 long.
    scanner.flags[ptAdfLoaded] = 1;
    // The stored source is "Auto" already. Setting it again makes the model look at the feeder
    // flag just raised and take over the longer limits.
    ASSERT_TRUE(model->setDocSource(dsAuto, false));
    ASSERT_EQ(model->area().getMaxSize(false).cy, 16800);
    // Ends at 16000, which fits the feeder length of 16800 but not the flatbed length of 14040.
    // This is what forces the move further down.
    const RECT low{0, 10000, 5000, 16000};
    model->setSelection(&low, false);
    Take();
    log.Clear();

    // The feeder is emptied: "Auto" is the flatbed now, and the selection moves into it.
    scanner.flags[ptAdfLoaded] = 0;
    EXPECT_TRUE(model->setDocSource(dsAuto, true));
    EXPECT_EQ(log.Count("CParametersMngr::setDocSource: new type 4"), 1u);
    RECT s;
    model->getSelection(&s, false);
    // The selection keeps its size and slides up: it is 16000 - 14040 = 1960 too low, so the top
    // goes from 10000 to 8040 and the bottom to 14040.
    EXPECT_EQ(s, (RECT{0, 8040, 5000, 14040}));
    // The source stayed "Auto": no spDocSource, but the moved selection is announced.
    EXPECT_EQ(Take(), (Calls{"S:3", "S:1"}));

    // Resolved again to the same source, nothing moves and nobody is told.
    EXPECT_TRUE(model->setDocSource(dsAuto, true));
    EXPECT_TRUE(Take().empty());

    // A move without notification stays quiet.
    scanner.flags[ptAdfLoaded] = 1;
    ASSERT_TRUE(model->setDocSource(dsAuto, false));
    model->setSelection(&low, false);
    scanner.flags[ptAdfLoaded] = 0;
    EXPECT_TRUE(model->setDocSource(dsAuto, false));
    model->getSelection(&s, false);
    EXPECT_EQ(s, (RECT{0, 8040, 5000, 14040}));
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, AnUnchangedSourceChangesNothing)
{
    ASSERT_TRUE(model->setDocSource(dsFlatbed, false));
    const RECT selection{100, 100, 5000, 5000};
    model->setSelection(&selection, false);
    // Unlike "Auto", an explicit source that is already stored is not resolved again: the call
    // returns false and leaves the selection alone.
    EXPECT_FALSE(model->setDocSource(dsFlatbed, true));
    RECT s;
    model->getSelection(&s, false);
    EXPECT_EQ(s, selection);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, ANewSourceMovesTheSelectionToItsLimits)
{
    ASSERT_TRUE(model->setDocSource(dsAdf, true));
    EXPECT_EQ(model->area().getMaxSize(false).cy, 16800);
    EXPECT_TRUE(model->area().centred());
    // Going to the feeder announces the source id 6 alone; there is no separate entry for the
    // selection.
    EXPECT_EQ(Take(), (Calls{"S:6", "S:1"}));
    const RECT low{0, 10000, 5000, 16000};
    model->setSelection(&low, false);
    ASSERT_TRUE(model->setDocSource(dsFlatbed, true));
    RECT s;
    model->getSelection(&s, false);
    EXPECT_EQ(s, (RECT{0, 8040, 5000, 14040}));
    EXPECT_EQ(model->getDocSource(true), 2u);
}

// ---------------------------------------------------------------------------------------
// The whole record

TEST_F(Setters, AnEqualRecordChangesNothing)
{
    const ScanSettings same = model->params();
    // Both an equal record and a null pointer are answered with false, and neither is announced.
    EXPECT_FALSE(model->setParameters(&same, true));
    EXPECT_FALSE(model->setParameters(nullptr, true));
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, ANewRecordIsNormalisedAndAnnouncedToEverySubscriberOnce)
{
    Recorder other("O", &journal);
    // The last argument affects the calling order: with 0 this recorder is told before the
    // fixture's, although it subscribed later. In the next test a recorder subscribed with 2 is
    // told after it.
    model->subscribeOnParamUpdating(spColorMode, &other, 0);
    ScanSettings p = model->params();
    p.blur = 44; // a host kernel: level 2 at 300 dpi
    // The host's kernel 33 becomes 33 + 3 = 36 in the model, just as blur 44 becomes 44 - 42 = 2.
    p.descreen = 33;
    p.rotate = rot270;
    p.verticalFlip = 1;
    EXPECT_TRUE(model->setParameters(&p, true));
    EXPECT_EQ(model->params().blur, 2);
    EXPECT_EQ(model->params().descreen, 36);
    EXPECT_EQ(model->area().rotate(), 3u);
    EXPECT_EQ(model->area().verticalFlip(), 1);
    // A subscriber is told 0 once for the whole record, however many ids it subscribed to and
    // whichever of them changed.
    EXPECT_EQ(Take(), (Calls{"O:0", "S:0"}));

    p.colorMode = cmBiLevelBW;
    EXPECT_TRUE(model->setParameters(&p, false));
    EXPECT_TRUE(Take().empty());
}

TEST_F(Setters, OptionsWithoutAnIdAreWrittenWholeThenSpAny)
{
    Recorder any("A", &journal);
    model->subscribeOnParamUpdating(spAny, &any, 2);
    ScanSettings p = model->params();
    p.prescanOnStart = 1;
    ASSERT_TRUE(model->setParameters(&p, false));
    // A field without an id of its own has no setter to announce it, so the record is written
    // silently and spAny is sent by hand. Announcing through setParameters() would send 0 instead.
    model->notify(spAny);
    EXPECT_EQ(Take(), (Calls{"S:1", "A:1"}));
    EXPECT_EQ(model->params().prescanOnStart, 1);
}

TEST_F(Setters, ResetTakesTheDeviceDefaults)
{
    scanner.defaults.colorMode = cm256grayBW;
    scanner.defaults.resolution = 150;
    // At 150 dpi the blur kernels start at 38, so 40 is level 40 - 38 = 2. The defaults are
    // converted like any other record from the host.
    scanner.defaults.blur = 40; // host form at 150 dpi: level 2
    model->setColorMode(cmTrueColor, false);
    model->resetParameters();
    EXPECT_EQ(model->params().colorMode, 3u);
    EXPECT_EQ(model->params().resolution, 150u);
    EXPECT_EQ(model->params().blur, 2);
    EXPECT_EQ(Take(), (Calls{"S:0"}));
}

TEST_F(Setters, ResetNormalisesTheDeviceDefaultsOfAHostileHost)
{
    FillWithGarbage(&scanner.defaults);
    model->resetParameters();
    ExpectGarbageNormalised(model->params());
    EXPECT_EQ(Take(), (Calls{"S:0"}));
}

TEST_F(Setters, ResetWithoutHostStillAnnounces)
{
    CDSCallbackHandler::resetInstance();
    model->setColorMode(cmBiLevelBW, false);
    // With no host to ask, the reset leaves the record as it was and logs a warning, but
    // subscribers are still told 0. Loading, in the next test, announces nothing in the same
    // situation.
    model->resetParameters();
    EXPECT_EQ(model->params().colorMode, 1u);
    EXPECT_EQ(Take(), (Calls{"S:0"}));
    EXPECT_GE(log.Count("Warning! Attempt to use NULL DSCallback!"), 1u);
}

TEST_F(Setters, LoadingWithoutHostKeepsTheDefaults)
{
    CDSCallbackHandler::resetInstance();
    model->setColorMode(cmBiLevelBW, false);
    // Drops what earlier steps logged, so that the exact count of one warning belongs to
    // loadParameters() alone.
    log.Clear();
    model->loadParameters();
    EXPECT_EQ(model->params().colorMode, 1u);
    EXPECT_EQ(log.Count("Warning! Attempt to use NULL DSCallback!"), 1u);
    EXPECT_TRUE(Take().empty());
}

// ---------------------------------------------------------------------------------------
// The host's form

TEST_F(Setters, ExportGivesTheHostsKernels)
{
    ScanSettings out;
    model->setResolution(600, false);
    model->setFilters(2, -1, 36, false);
    model->exportParameters(&out);
    // The host form depends on the resolution. At 600 dpi blur level 2 becomes 46 + 2 = 48 and
    // descreen 36 becomes 36 - 3 = 33; at 75 dpi both go out unchanged.
    EXPECT_EQ(out.blur, 48);
    EXPECT_EQ(out.descreen, 33);
    model->setResolution(75, false);
    model->exportParameters(&out);
    EXPECT_EQ(out.blur, 2);
    EXPECT_EQ(out.descreen, 36);
    // The model keeps its own form.
    EXPECT_EQ(model->params().blur, 2);
    EXPECT_EQ(model->params().descreen, 36);
}

TEST_F(Setters, TheKernelTableByResolution)
{
    struct Row
    {
        uint32_t dpi;
        int32_t base;
        bool highDescreen;
    };
    // The resolutions sit on both sides of each limit: 75 and 76, 150 and 151, 300 and 301. An
    // off-by-one comparison in the conversion would therefore show up.
    for (const Row& row : {Row{50, 0, false}, Row{75, 0, false}, Row{76, 38, false}, Row{150, 38, false},
                           Row{151, 42, false}, Row{300, 42, false}, Row{301, 46, true}, Row{600, 46, true},
                           Row{1200, 46, true}})
    {
        for (int32_t level = 0; level < 4; ++level)
            EXPECT_EQ(CParametersMngr::blurLevelToFilter(level, row.dpi), row.base + level) << row.dpi;
        EXPECT_EQ(CParametersMngr::blurLevelToFilter(-1, row.dpi), -1) << row.dpi;
        // Level 7 is not among the levels 0 to 3. Up to 75 dpi the value passes through unchanged,
        // above that it becomes -1. Descreen values outside 35 to 37 follow the same pattern, but
        // are dropped only above 300 dpi.
        EXPECT_EQ(CParametersMngr::blurLevelToFilter(7, row.dpi), row.dpi < 76 ? 7 : -1) << row.dpi;
        for (int32_t d = 35; d <= 37; ++d)
            EXPECT_EQ(CParametersMngr::descreenToFilter(d, row.dpi), row.highDescreen ? d - 3 : d) << row.dpi;
        EXPECT_EQ(CParametersMngr::descreenToFilter(-1, row.dpi), -1);
        EXPECT_EQ(CParametersMngr::descreenToFilter(12, row.dpi), row.highDescreen ? -1 : 12);
    }
    for (int32_t kernel = -2; kernel < 60; ++kernel)
    {
        int32_t level = -1;
        // The way back needs no resolution, because the four kernel ranges 0-3, 38-41, 42-45 and
        // 46-49 do not overlap. Kernel 43, for instance, can only be level 1; whatever falls
        // between the ranges gives -1.
        for (int32_t base : {0, 38, 42, 46})
            if (kernel >= base && kernel < base + 4)
                level = kernel - base;
        EXPECT_EQ(CParametersMngr::filterToBlurLevel(kernel), level) << kernel;
        // Both forms of the descreen value are accepted: 32 to 34 are raised by 3, and 35 to 37
        // are already the model's form. Converting a value twice does no harm.
        const int32_t descreen = (kernel >= 32 && kernel <= 34) ? kernel + 3 : (kernel >= 35 && kernel <= 37) ? kernel : -1;
        EXPECT_EQ(CParametersMngr::filterToDescreen(kernel), descreen) << kernel;
    }
}

TEST_F(Setters, ExportAndNormaliseRoundTrip)
{
    // One resolution from each kernel range, combined with the blur levels, the descreen values
    // and -1 for both. At 600 dpi, blur 3 and descreen 35 go out as 49 and 32 and must come back
    // as 3 and 35.
    for (uint32_t dpi : {75u, 150u, 300u, 600u})
        for (int32_t blur : {-1, 0, 1, 2, 3})
            for (int32_t descreen : {-1, 35, 36, 37})
            {
                model->setResolution(dpi, false);
                model->setFilters(blur, -1, descreen, false);
                const ScanSettings before = model->params();
                ScanSettings exported;
                model->exportParameters(&exported);
                // What the host hands back in its form becomes the model's form again.
                model->setParameters(&exported, false);
                EXPECT_TRUE(model->params() == before) << dpi << " " << blur << " " << descreen;
            }
}

TEST_F(Setters, ExportExchangesQuarterTurnsUnderASingleFlip)
{
    ScanSettings out;
    ForEachTransform(model, [&](uint8_t vflip, uint8_t hflip, uint32_t rotate) {
        model->exportParameters(&out);
        const bool one = vflip != hflip;
        // A single mirror reverses the direction of a turn, so 90 and 270 degrees are exchanged
        // when exactly one flip is set. With no flip or both, and for 0 and 180 degrees, the
        // rotation goes out as it is.
        const uint32_t expected = one && rotate == 1 ? 3 : one && rotate == 3 ? 1 : rotate;
        EXPECT_EQ(out.rotate, expected) << int(vflip) << int(hflip) << rotate;
        EXPECT_EQ(out.verticalFlip, vflip);
        EXPECT_EQ(out.horizontalFlip, hflip);
    });
}

TEST_F(Setters, ARecordInTheModelsFormKeepsItsQuarterTurnUnderOneFlip)
{
    // Only what crosses to and from the host exchanges the turns; a record written in the
    // model's form (a stored favorite, the preferences page) must not turn when it is
    // set or normalised.
    for (uint32_t rotate : {1u, 3u})
    {
        ScanSettings p = model->params();
        p.verticalFlip = 1;
        p.rotate = rotate;
        ASSERT_TRUE(model->setParameters(&p, false));
        EXPECT_EQ(model->params().rotate, rotate);
        EXPECT_EQ(model->area().rotate(), rotate);
        // Normalising may run repeatedly on the same record, so it must not exchange the turns:
        // rotation 1 would become 3 on one call and 1 again on the next.
        model->normalizeParameters();
        EXPECT_EQ(model->params().rotate, rotate);
    }
}

TEST_F(Setters, TheSameRecordWithoutTerminatorsIsOneChange)
{
    Recorder all{"S", &journal};
    SubscribeToAll(&all);
    ScanSettings p = model->params();
    // Fills the whole array and leaves no zero byte at the end. The comparison has to see this
    // record and its stored copy as equal, or setting the same data would be announced again and
    // again.
    memset(p.colorProfile2, 'P', sizeof(p.colorProfile2));
    memset(p.reservedText1, 'R', sizeof(p.reservedText1));
    EXPECT_TRUE(model->setParameters(&p, true));
    EXPECT_FALSE(Take().empty());
    EXPECT_FALSE(model->setParameters(&p, true)) << "the stored copy equals what it was copied from";
    EXPECT_TRUE(Take().empty());
}

// ---------------------------------------------------------------------------------------
// Untrusted records

TEST_F(Setters, AnOutOfRangeRecordIsBroughtIntoRange)
{
    ScanSettings bad;
    bad.colorMode = 9;
    bad.resolution = 0;
    bad.units = 77;
    bad.rotate = 7;
    bad.docSource = 3;
    bad.transparencyType = 9;
    bad.opacity = 0;
    bad.renderingIntent = 8;
    bad.gamma[0] = 0;
    bad.gamma[1] = 100000;
    bad.highlight[1] = 300;
    bad.shadow[2] = -5;
    bad.brightness[3] = 1000;
    bad.contrast[0] = -1000;
    bad.scale = 0;
    bad.sharp = 99;
    bad.blur = 55;
    bad.descreen = 99;
    bad.invert = 7;
    bad.verticalFlip = 2;
    bad.horizontalFlip = 255;
    bad.useColorMatching = 3;
    bad.prescanOnStart = 9;
    bad.autoCropAfterPrescan = 9;
    bad.autoAdjustAfterPrescan = 9;
    bad.fringeRemoval = 9;
    bad.startFromScanner = 9;
    bad.autoStartFirstPage = 9;
    bad.backgroundLevel = 500;
    // The edges are extreme and also in the wrong order. Subtracting them as 32-bit integers would
    // overflow, so this tests that the range check copes before any width or height is worked out.
    bad.selection[0] = INT32_MIN;
    bad.selection[1] = INT32_MAX;
    bad.selection[2] = INT32_MAX;
    bad.selection[3] = INT32_MIN;
    bad.reservedValue = 0xDEADBEEF;
    ASSERT_TRUE(model->setParameters(&bad, false));

    const ScanSettings& p = model->params();
    // Repairs come in two kinds. Adjustments move to the nearest limit, such as gamma 100000 to
    // 500 or shadow -5 to 0. Codes and filters with no meaning are replaced: docSource 3 becomes
    // "Auto" (4), and blur 55, outside the kernel ranges, becomes -1.
    EXPECT_EQ(p.colorMode, 4u);
    EXPECT_EQ(p.resolution, 300u);
    // The replacement for an unknown unit follows the locale of the machine running the test, so
    // the expected value has to be worked out at run time.
    EXPECT_EQ(p.units, IsMetricLocale() ? 2u : 3u);
    EXPECT_EQ(p.rotate, 0u);
    EXPECT_EQ(p.docSource, 4u);
    EXPECT_EQ(p.transparencyType, 2u);
    EXPECT_EQ(p.opacity, 10u);
    EXPECT_EQ(p.renderingIntent, 1u);
    EXPECT_EQ(p.gamma[0], 1);
    EXPECT_EQ(p.gamma[1], 500);
    EXPECT_EQ(p.highlight[1], 255);
    EXPECT_EQ(p.shadow[2], 0);
    EXPECT_EQ(p.brightness[3], 100);
    EXPECT_EQ(p.contrast[0], -100);
    EXPECT_EQ(p.scale, 100);
    EXPECT_EQ(p.sharp, -1);
    EXPECT_EQ(p.blur, -1);
    EXPECT_EQ(p.descreen, -1);
    // A nonzero flag of any size becomes 1. Both flips stay set with rotation 0, so normalising
    // does not apply the simplification that setRotation() and toggleFlip() use; that would have
    // given no flips and rotation 2.
    for (uint8_t flag : {p.invert, p.verticalFlip, p.horizontalFlip, p.useColorMatching, p.prescanOnStart,
                         p.autoCropAfterPrescan, p.autoAdjustAfterPrescan, p.fringeRemoval, p.startFromScanner,
                         p.autoStartFirstPage})
        EXPECT_EQ(flag, 1);
    EXPECT_EQ(p.backgroundLevel, 100);
    EXPECT_EQ(p.reservedValue, 0xDEADBEEFu); // carried, never interpreted
    // The selection lies inside the flatbed ("Auto" without paper in the feeder).
    EXPECT_GE(p.selection[0], 0);
    EXPECT_LE(p.selection[0], p.selection[2]);
    EXPECT_LE(p.selection[2], 10200);
    EXPECT_GE(p.selection[1], 0);
    EXPECT_LE(p.selection[1], p.selection[3]);
    EXPECT_LE(p.selection[3], 14040);
    EXPECT_EQ(model->area().rotate(), 0u);
    EXPECT_GE(log.Count("CParametersMngr::normalizeParameters:"), 20u);

    // Normalising again changes nothing and says nothing.
    const ScanSettings once = p;
    log.Clear();
    // A second pass over a repaired record must find nothing to do. If two repairs worked against
    // each other, the record would differ from the copy or new lines would appear in the log.
    model->normalizeParameters();
    EXPECT_TRUE(model->params() == once);
    EXPECT_EQ(log.Count("CParametersMngr::normalizeParameters:"), 0u);
}

TEST_F(Setters, EveryDocumentSourceFlagIsKept)
{
    // These values survive normalising, including 24, which is 8 and 16 combined and is what
    // dsDuplex stores. By contrast 3, the combination of 1 and 2, is replaced by 4 in the test
    // above.
    for (uint32_t source : {1u, 2u, 4u, 8u, 16u, 24u})
    {
        ScanSettings p = model->params();
        p.docSource = source;
        model->setParameters(&p, false);
        EXPECT_EQ(model->params().docSource, source);
    }
}

TEST_F(Setters, AHostWithoutLimitsLeavesAnEmptySelectionAtZero)
{
    CParametersMngr::destroy();
    // The refusal is set up between destroy() and create(), so the new model never receives
    // limits. The pointer must be taken again, as the old one belongs to the destroyed instance.
    scanner.RefuseParameter(ptAreaLimits);
    model = CParametersMngr::create();
    model->normalizeParameters();
    RECT s;
    model->getSelection(&s, false);
    EXPECT_EQ(s, (RECT{0, 0, 0, 0}));
    // Nothing below divides by the empty area.
    const SIZE size{9921, 14031};
    model->setSelectionSize(&size, true, false);
    model->getSelection(&s, true);
    EXPECT_EQ(s.right - s.left, 0);
}

// ---------------------------------------------------------------------------------------
// Queries

TEST_F(Setters, AutoIsResolvedAgainstTheFeeder)
{
    ASSERT_EQ(model->params().docSource, 4u);
    EXPECT_EQ(model->getDocSource(false), 4u);
    scanner.flags[ptAdfLoaded] = 1;
    EXPECT_EQ(model->getDocSource(true), 1u);
    scanner.flags[ptAdfLoaded] = 0;
    EXPECT_EQ(model->getDocSource(true), 2u);
    // The feeder answers 5 instead of 1; a nonzero answer counts as loaded.
    scanner.OverrideParameter(ptAdfLoaded, true, {5}, 1);
    EXPECT_EQ(model->getDocSource(true), 1u);
    CDSCallbackHandler::resetInstance();
    log.Clear();
    // Without a host "Auto" falls back to the flatbed and logs one warning.
    EXPECT_EQ(model->getDocSource(true), 2u);
    EXPECT_EQ(log.Count("Warning! Attempt to use NULL DSCallback!"), 1u);
    // Any other source is answered as stored, without asking.
    CDSCallbackHandler::setInstance(&scanner);
    model->setDocSource(dsDuplex, false);
    // The host is connected again and the calls made by setDocSource() are dropped. An empty list
    // afterwards thus proves that the query itself did not ask.
    scanner.calls.clear();
    EXPECT_EQ(model->getDocSource(true), 24u);
    EXPECT_TRUE(scanner.calls.empty());
}

TEST_F(Setters, ColourAndUprightQueries)
{
    for (uint32_t mode = 1; mode <= 5; ++mode)
    {
        model->setColorMode(mode, false);
        EXPECT_EQ(model->isColorImage(), mode == 4 || mode == 5) << mode;
    }
    for (uint32_t rotate = 0; rotate < 4; ++rotate)
    {
        model->setRotation(rotate, false);
        EXPECT_EQ(model->isUpright(), rotate == 0 || rotate == 2) << rotate;
    }
}

TEST_F(Setters, SelectionAndSizesInBothOrientations)
{
    const RECT selection{100, 200, 1300, 2600};
    model->setSelection(&selection, false);
    // Turning the image leaves the selection in scanner coordinates untouched. Only the displayed
    // form swaps its sides: 1200 by 2400 is shown as 2400 by 1200.
    model->setRotation(rot90, false);
    RECT s;
    model->getSelection(&s, false);
    EXPECT_EQ(s, selection);
    model->getSelection(&s, true);
    EXPECT_EQ(s.right - s.left, 2400);
    EXPECT_EQ(s.bottom - s.top, 1200);
    SIZE min{};
    model->getMinSourceSize(&min, false);
    EXPECT_EQ(min.cx, 600);
    ScanSettings copy;
    model->getParameters(&copy);
    EXPECT_TRUE(copy == model->params());
}

// ---------------------------------------------------------------------------------------
// Simplifying flips and rotation

TEST(OptimizeTransform, TheSixRowsAndNothingElse)
{
    struct Row
    {
        // The first three fields are the flips and quarter turns that go in, the n-fields what
        // must come out.
        uint8_t v, h;
        uint32_t r;
        uint8_t nv, nh;
        uint32_t nr;
    };
    // In the first three rows a half turn is absorbed by exchanging the flips: set becomes clear
    // and the reverse. In the last three both flips are dropped and two quarter turns added,
    // modulo 4, so 3 becomes 1.
    const Row table[] = {{1, 1, 2, 0, 0, 0}, {1, 0, 2, 0, 1, 0}, {0, 1, 2, 1, 0, 0},
                         {1, 1, 0, 0, 0, 2}, {1, 1, 1, 0, 0, 3}, {1, 1, 3, 0, 0, 1}};
    for (uint8_t v = 0; v < 2; ++v)
        for (uint8_t h = 0; h < 2; ++h)
            for (uint32_t r = 0; r < 5; ++r)
            {
                uint32_t rotate = r;
                uint8_t vflip = v, hflip = h;
                const bool applied = CParametersMngr::optimizeTransform(&rotate, &vflip, &hflip);
                const Row* match = nullptr;
                // Finds the row for this input, if there is one. Without a row the function must
                // return false and leave the three values alone; r also runs to 4, one past the
                // valid quarter turns, to cover that.
                for (const Row& row : table)
                    if (row.v == v && row.h == h && row.r == r)
                        match = &row;
                EXPECT_EQ(applied, match != nullptr) << int(v) << int(h) << r;
                EXPECT_EQ(vflip, match ? match->nv : v);
                EXPECT_EQ(hflip, match ? match->nh : h);
                EXPECT_EQ(rotate, match ? match->nr : r);
            }
}

TEST(OptimizeTransform, EveryRowShowsTheSameImage)
{
    // There is no fixture here, so the host is installed by hand for the areas to use. It is a
    // local object and must be removed again at the end, or later tests would reach a destroyed
    // scanner.
    CSimScanner scanner;
    CDSCallbackHandler::setInstance(&scanner);
    for (uint8_t v = 0; v < 2; ++v)
        for (uint8_t h = 0; h < 2; ++h)
            for (uint32_t r = 0; r < 4; ++r)
            {
                uint32_t rotate = r;
                uint8_t vflip = v, hflip = h;
                if (!CParametersMngr::optimizeTransform(&rotate, &vflip, &hflip))
                    continue;
                CScanArea before, after;
                before.update(v, h, r, dsFlatbed);
                after.update(vflip, hflip, rotate, dsFlatbed);
                // Points at or near the edges of the 10200 by 14040 flatbed, with 10199 and 14039
                // as last coordinates. They are not symmetrical, so a wrong flip or turn sends at
                // least one of them elsewhere.
                for (POINT p : {POINT{0, 0}, POINT{17, 4000}, POINT{10199, 3}, POINT{5000, 14039}})
                {
                    POINT a = p, b = p;
                    before.pointToDisplay(&a);
                    after.pointToDisplay(&b);
                    EXPECT_EQ(a.x, b.x) << int(v) << int(h) << r;
                    EXPECT_EQ(a.y, b.y) << int(v) << int(h) << r;
                }
            }
    CDSCallbackHandler::resetInstance();
}

TEST(OptimizeTransform, TheChangeIsLoggedInDegrees)
{
    LogCapture log;
    uint32_t rotate = 1;
    uint8_t vflip = 1, hflip = 1;
    ASSERT_TRUE(CParametersMngr::optimizeTransform(&rotate, &vflip, &hflip));
    ASSERT_EQ(log.Count("CParametersMngr::optimizeTransform:"), 1u);
    // The captured lines are joined, so the searches below do not depend on how the message is
    // spread over lines. The turns are stored as 1 and 3 but logged as 90 and 270.
    std::string all;
    for (const std::string& line : log.lines())
        all += line;
    EXPECT_NE(all.find("vertical flip   <1>\t\t--> <0>"), std::string::npos) << all;
    EXPECT_NE(all.find("horizontal flip <1>\t\t--> <0>"), std::string::npos) << all;
    EXPECT_NE(all.find("rotate          <90>\t\t--> <270>"), std::string::npos) << all;
    // A null pointer is answered with false instead of being dereferenced.
    EXPECT_FALSE(CParametersMngr::optimizeTransform(nullptr, &vflip, &hflip));
}
} // namespace
