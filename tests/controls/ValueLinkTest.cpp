// The value link on a real edit, up-down control and trackbar.
#include "ValueLink.h"

#include "ControlTestSupport.h"
#include "LocaleOverride.h"
#include "ScanSettings.h"

#include <gtest/gtest.h>
#include <imm.h>

#include <cmath>
#include <string>

namespace {

using ctltest::TextOf;
// Passed as the value argument it means that no value is given, so the flags decide where the
// value is read; SetRange takes it for a bound or step that stays as it is.
constexpr int kNo = CValueLink::kNoValue;

// Puts a real edit, up-down control and trackbar on a parent window. The link itself is left
// uninitialised, because the tests choose different ranges and one links the edit alone.
class ValueLinkTest : public ctltest::ParentTest {
protected:
    void SetUp() override
    {
        ctltest::ParentTest::SetUp();
        m_edit = m_parent.AddChild("EDIT", {10, 10, 80, 31}, WS_BORDER | ES_AUTOHSCROLL, 101);
        m_spin = m_parent.AddChild(UPDOWN_CLASSA, {80, 10, 100, 31}, 0, 102);
        m_trackbar = m_parent.AddChild(TRACKBAR_CLASSA, {10, 40, 250, 70}, TBS_HORZ, 103);
        // A control that could not be created ends the set-up here, before a test sends messages
        // to a null handle.
        ASSERT_TRUE(m_edit && m_spin && m_trackbar);
    }

    // UDM_GETPOS returns the position in the low word and an error flag in the high word. The cast
    // to short restores the sign: -5 arrives as 65531 and becomes -5 again. Positions must
    // therefore fit 16 signed bits, as the largest one here, 30000, does.
    int SpinPos() const { return static_cast<short>(LOWORD(::SendMessageA(m_spin, UDM_GETPOS, 0, 0))); }
    int TrackPos() const { return static_cast<int>(::SendMessageA(m_trackbar, TBM_GETPOS, 0, 0)); }
    void SetText(const char* text) { ::SetWindowTextA(m_edit, text); }

    HWND m_edit = nullptr;
    HWND m_spin = nullptr;
    HWND m_trackbar = nullptr;
    CValueLink m_link;
};

TEST_F(ValueLinkTest, InitSetsRangesAccelerationsLimitAndNoInputMethod)
{
    m_link.InitWithTrackbar(m_edit, -20, 300, 4, m_spin, m_trackbar, 5);
    int low = 0, high = 0;
    ::SendMessageA(m_spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, -20);
    EXPECT_EQ(high, 300);
    // There is room for three entries although two are expected. The message returns how many the
    // control holds, so a surplus entry would show in the count.
    UDACCEL accels[3] = {};
    EXPECT_EQ(::SendMessageA(m_spin, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(accels)), 2);
    EXPECT_EQ(accels[0].nSec, 0u);
    EXPECT_EQ(accels[0].nInc, 5u);
    EXPECT_EQ(accels[1].nSec, 1u);
    // After one second of holding the button the increment is ten times the step: 10 x 5 = 50.
    EXPECT_EQ(accels[1].nInc, 50u);
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETRANGEMIN, 0, 0), -20);
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETRANGEMAX, 0, 0), 300);
    // The trackbar's page is ten steps as well, 10 x 5 = 50, while its line is the single step.
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETPAGESIZE, 0, 0), 50);
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETLINESIZE, 0, 0), 5);
    EXPECT_EQ(::SendMessageA(m_edit, EM_GETLIMITTEXT, 0, 0), 4);
    // A null input context means that no input method is attached to the edit, so digits reach it
    // directly.
    EXPECT_EQ(::ImmGetContext(m_edit), nullptr);
    EXPECT_TRUE(m_link.IsEdit(m_edit));
    EXPECT_TRUE(m_link.IsSpin(m_spin));
    EXPECT_TRUE(m_link.IsTrackbar(m_trackbar));
    EXPECT_FALSE(m_link.IsEdit(m_spin));
    EXPECT_FALSE(m_link.IsTrackbar(nullptr));
}

TEST_F(ValueLinkTest, AGivenValueIsClampedAndShownEverywhere)
{
    m_link.InitWithTrackbar(m_edit, 0, 100, 3, m_spin, m_trackbar, 1);
    const struct {
        int value;
        int expected;
    } cases[] = {{150, 100}, {-7, 0}, {42, 42}, {0, 0}, {100, 100}};
    for (const auto& c : cases) {
        // Flags of 0 with a given value write it to the three controls. The return value is
        // already clamped, 150 to 100 and -7 to 0, and is what the controls must show.
        EXPECT_EQ(m_link.SyncValue(0, c.value), c.expected) << c.value;
        EXPECT_EQ(SpinPos(), c.expected) << c.value;
        EXPECT_EQ(TrackPos(), c.expected) << c.value;
        EXPECT_EQ(TextOf(m_edit), std::to_string(c.expected)) << c.value;
    }
}

TEST_F(ValueLinkTest, ReadingTheTextParsesClampsAndRewrites)
{
    m_link.InitWithTrackbar(m_edit, 0, 100, 3, m_spin, m_trackbar, 1);
    // Starts the controls at 30, a value no row expects, so the first row cannot pass on an old
    // position.
    m_link.SyncValue(0, 30);
    const struct {
        const char* text;
        int expected;
        const char* shown;
    } cases[] = {
        {"42", 42, "42"},
        {"  77abc", 77, "77"},
        {"-5", 0, "0"},
        {"999", 100, "100"},
        // Far beyond any integer: clamped, never wrapped.
        {"99999999999999999999999", 100, "100"},
        {"-99999999999999999999999", 0, "0"},
        {"1e30", 1, "1"},
    };
    for (const auto& c : cases) {
        // The edit's length limit holds for typing, not for SetWindowText, so texts longer than
        // three characters arrive whole. Parsing stops at the first character that cannot belong
        // to an integer: "1e30" gives 1.
        SetText(c.text);
        EXPECT_EQ(m_link.SyncValue(CValueLink::syncReadText, kNo), c.expected) << c.text;
        EXPECT_EQ(TextOf(m_edit), c.shown) << c.text;
        EXPECT_EQ(SpinPos(), c.expected) << c.text;
        EXPECT_EQ(TrackPos(), c.expected) << c.text;
    }
}

TEST_F(ValueLinkTest, WithoutANumberTheControlsPositionsAreRead)
{
    // The up-down control is then put at 17 and the trackbar at 64, so the result tells which of
    // the two was read.
    m_link.InitWithTrackbar(m_edit, 0, 100, 3, m_spin, m_trackbar, 1);
    ::SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(17, 0));
    ::SendMessageA(m_trackbar, TBM_SETPOS, TRUE, 64);
    for (const char* text : {"", "abc", "-", " "}) {
        SetText(text);
        // With syncReadText alone the fallback is the up-down position, not the trackbar's 64.
        EXPECT_EQ(m_link.SyncValue(CValueLink::syncReadText, kNo), 17) << "'" << text << "'";
        EXPECT_EQ(TextOf(m_edit), "17");
    }
    // The trackbar, without looking at the text.
    SetText("33");
    // Still 64 after the loop above: a position taken from the up-down control is written to the
    // text but does not move the trackbar.
    EXPECT_EQ(m_link.SyncValue(CValueLink::syncReadTrackbar, kNo), 64);
    EXPECT_EQ(TextOf(m_edit), "64");
    // The same holds the other way round: reading the trackbar leaves the up-down position alone.
    EXPECT_EQ(SpinPos(), 17);
}

TEST_F(ValueLinkTest, ALinkWithoutControlsFallsBackToTheLowerBound)
{
    m_link.Init(m_edit, 5, 50, 2, nullptr, 1);
    SetText("x");
    // Both read flags are set, but the text has no number and neither position control is linked,
    // so the lower bound 5 is what remains.
    EXPECT_EQ(m_link.SyncValue(CValueLink::syncReadText | CValueLink::syncReadTrackbar, kNo), 5);
    EXPECT_EQ(TextOf(m_edit), "5");
    EXPECT_EQ(m_link.SyncValue(0, 70), 50);
    m_link.Enable(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(m_edit));
    // The up-down control exists in the fixture but was not given to Init, so Enable must not
    // reach it.
    EXPECT_TRUE(::IsWindowEnabled(m_spin));
}

TEST_F(ValueLinkTest, KeepTextNeverChangesTheEdit)
{
    m_link.InitWithTrackbar(m_edit, 0, 100, 3, m_spin, m_trackbar, 1);
    SetText("12");
    EXPECT_EQ(m_link.SyncValue(CValueLink::syncKeepText, 90), 90);
    EXPECT_EQ(TextOf(m_edit), "12");
    // Reading and keeping combine: the 12 is parsed and moves the up-down control, and only the
    // rewriting of the text is left out.
    EXPECT_EQ(m_link.SyncValue(CValueLink::syncReadText | CValueLink::syncKeepText, kNo), 12);
    EXPECT_EQ(SpinPos(), 12);
    SetText("1,5");
    // The range stays 0 to 100 in model units, so 1200, one inch, is clamped to 100. The text
    // "1,5" must survive that clamping too.
    EXPECT_EQ(m_link.SyncLength(unitInch, 300, CValueLink::syncKeepText, 1200), 100);
    EXPECT_EQ(m_link.SyncHundredths(CValueLink::syncKeepText, 250), 100);
    EXPECT_EQ(TextOf(m_edit), "1,5");
}

TEST_F(ValueLinkTest, PostedPositionsArriveThroughTheQueue)
{
    m_link.InitWithTrackbar(m_edit, 0, 100, 3, m_spin, m_trackbar, 1);
    m_link.SyncValue(0, 10);
    EXPECT_EQ(m_link.SyncValue(CValueLink::syncPostSpin | CValueLink::syncPostTrackbar, 60), 60);
    // The text is written at once, but the posted positions wait in the message queue. Both
    // controls keep 10 until messages are pumped.
    EXPECT_EQ(SpinPos(), 10);
    EXPECT_EQ(TrackPos(), 10);
    EXPECT_EQ(TextOf(m_edit), "60");
    ctltest::PumpFor(20);
    EXPECT_EQ(SpinPos(), 60);
    EXPECT_EQ(TrackPos(), 60);
}

TEST_F(ValueLinkTest, SetRangeKeepsWhatIsNotGivenAndSendsTheRangesAgain)
{
    m_link.InitWithTrackbar(m_edit, 0, 100, 3, m_spin, m_trackbar, 2);
    // Someone else changed the controls; SetRange puts the link's ranges back.
    ::SendMessageA(m_spin, UDM_SETRANGE32, 7, 9);
    ::SendMessageA(m_trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(7, 9));
    // Only the upper bound changes. The text limit is unsigned, hence the cast of the marker for a
    // value that is not given.
    m_link.SetRange(kNo, 50, static_cast<UINT>(kNo), kNo);
    EXPECT_EQ(m_link.GetMin(), 0);
    EXPECT_EQ(m_link.GetMax(), 50);
    EXPECT_EQ(m_link.GetStep(), 2);
    EXPECT_EQ(::SendMessageA(m_edit, EM_GETLIMITTEXT, 0, 0), 3);
    // Start at -1, since the expected lower bound 0 could not be told from a variable the control
    // had not written.
    int low = -1, high = -1;
    ::SendMessageA(m_spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 50);
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETPAGESIZE, 0, 0), 20);
    EXPECT_EQ(m_link.SyncValue(0, 80), 50);

    m_link.SetRange(10, kNo, 5, 3);
    EXPECT_EQ(m_link.GetMin(), 10);
    EXPECT_EQ(m_link.GetMax(), 50);
    EXPECT_EQ(::SendMessageA(m_edit, EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_EQ(::SendMessageA(m_trackbar, TBM_GETLINESIZE, 0, 0), 3);
}

TEST_F(ValueLinkTest, ShowHidesAndShowsEveryControl)
{
    m_link.InitWithTrackbar(m_edit, 0, 100, 3, m_spin, m_trackbar, 1);
    m_link.Show(false);
    EXPECT_FALSE(::IsWindowVisible(m_edit));
    EXPECT_FALSE(::IsWindowVisible(m_spin));
    EXPECT_FALSE(::IsWindowVisible(m_trackbar));
    m_link.Show(true);
    // IsWindowVisible also looks at the ancestors, so this holds only while the parent window is
    // shown.
    EXPECT_TRUE(::IsWindowVisible(m_edit) && ::IsWindowVisible(m_spin) && ::IsWindowVisible(m_trackbar));
    m_link.Enable(FALSE);
    EXPECT_FALSE(::IsWindowEnabled(m_edit) || ::IsWindowEnabled(m_spin) || ::IsWindowEnabled(m_trackbar));
    m_link.Enable(TRUE);
    EXPECT_TRUE(::IsWindowEnabled(m_edit) && ::IsWindowEnabled(m_spin) && ::IsWindowEnabled(m_trackbar));
}

// Lengths in every unit, written and read back, with a decimal point and with a comma.
class ValueLinkLengthTest : public ValueLinkTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ValueLinkLengthTest, EveryUnitShowsAndReadsLengths)
{
    LocaleOverride decimal(LOCALE_SDECIMAL, GetParam());
    ASSERT_TRUE(decimal.applied());
    const std::string sep = GetParam();
    // Swaps the point of an expected text for the separator under test; whole numbers such as
    // "300" pass unchanged.
    auto local = [&](std::string text) {
        const size_t dot = text.find('.');
        if (dot != std::string::npos)
            text.replace(dot, 1, sep);
        return text;
    };
    m_link.Init(m_edit, 0, 30000, 6, m_spin, 1);
    const struct {
        UINT unit;
        int dpi;
        int value;      // 1/1200 inch
        const char* shown;
        const char* typed;
        int read;       // what the typed text gives, after clamping
    } cases[] = {
        {unitMm, 300, 1200, "25.4", "10.5", 496},       // 10.5 / 25.4 x 1200 = 496.06
        {unitCm, 300, 1200, "2.54", "1.27", 600},
        {unitInch, 300, 1800, "1.50", "2.25", 2700},
        {unitPica, 300, 1200, "6.0", "3.5", 700},
        {unitPixel, 300, 1200, "300", "150", 600},
        {unitPixel, 600, 1200, "600", "601", 1202},     // 601 / 600 x 1200 + 0.5 = 1202.5
        {unitPoint, 300, 1200, "72", "36", 600},
        {unitInch, 300, 1200, "1.00", "1000", 30000},   // 32767 first, then the range
        {unitMm, 300, 1200, "25.4", "-3", 0},
        {unitMm, 300, 1200, "25.4", "1e30", 30000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_link.SyncLength(c.unit, c.dpi, 0, c.value), c.value) << c.unit;
        EXPECT_EQ(TextOf(m_edit), local(c.shown)) << c.unit;
        // The up-down control holds the length in 1/1200 inch, not the number shown: 25.4 mm
        // stands at 1200.
        EXPECT_EQ(SpinPos(), c.value);
        SetText(local(c.typed).c_str());
        EXPECT_EQ(m_link.SyncLength(c.unit, c.dpi, CValueLink::syncReadText, kNo), c.read) << c.unit << " " << c.typed;
        EXPECT_EQ(SpinPos(), c.read);
        char expected[64] = {};
        // The edit is rewritten from the clamped value, not from what was typed. For 10.5 mm that
        // is 496, which is 10.499 mm and shows as 10.5 again; "-3" becomes the text for 0.
        FormatUnitValue(expected, sizeof expected, FromModelLength(c.read, c.unit, c.dpi), c.unit);
        EXPECT_EQ(TextOf(m_edit), expected);
    }
}

TEST_P(ValueLinkLengthTest, ALengthTextWithoutANumberTakesThePosition)
{
    LocaleOverride decimal(LOCALE_SDECIMAL, GetParam());
    // The lower bound is 100, so the 2400 expected below can only come from the up-down position.
    // "nan" is among the texts because the C library's floating-point parsers accept it as a
    // number.
    m_link.Init(m_edit, 100, 30000, 6, m_spin, 1);
    ::SendMessageA(m_spin, UDM_SETPOS, 0, MAKELPARAM(2400, 0));
    for (const char* text : {"", "mm", "nan", "."}) {
        SetText(text);
        EXPECT_EQ(m_link.SyncLength(unitInch, 300, CValueLink::syncReadText, kNo), 2400) << text;
        EXPECT_EQ(TextOf(m_edit), std::string("2") + GetParam() + "00");
    }
}

TEST_P(ValueLinkLengthTest, HundredthsShowTwoDecimals)
{
    LocaleOverride decimal(LOCALE_SDECIMAL, GetParam());
    const std::string sep = GetParam();
    m_link.Init(m_edit, 1, 500, 4, m_spin, 10);
    const struct {
        int value;
        const char* shown;
    } shown[] = {{250, "2.50"}, {5, "0.05"}, {100, "1.00"}, {500, "5.00"}, {999, "5.00"}, {0, "0.01"}};
    for (const auto& c : shown) {
        m_link.SyncHundredths(0, c.value);
        std::string expected = c.shown;
        expected.replace(expected.find('.'), 1, sep);
        EXPECT_EQ(TextOf(m_edit), expected) << c.value;
    }
    // Reading rounds to the nearest hundredth: 4.999 is 499.9 hundredths and gives 500, while
    // 1.234 gives 123. Huge numbers stop at the bounds 1 and 500.
    const struct {
        const char* typed;
        int read;
    } typed[] = {{"1.234", 123}, {"0.05", 5}, {"2.5", 250}, {"4.999", 500}, {"9", 500}, {"0", 1}, {"1e30", 500},
                 {"-1e30", 1}};
    for (const auto& c : typed) {
        std::string text = c.typed;
        const size_t dot = text.find('.');
        if (dot != std::string::npos)
            text.replace(dot, 1, sep);
        SetText(text.c_str());
        EXPECT_EQ(m_link.SyncHundredths(CValueLink::syncReadText, kNo), c.read) << c.typed;
        EXPECT_EQ(SpinPos(), c.read);
    }
}

TEST_F(ValueLinkTest, NegativeHundredthsKeepTheirSign)
{
    LocaleOverride decimal(LOCALE_SDECIMAL, ".");
    m_link.Init(m_edit, -500, 500, 5, m_spin, 10);
    // Whole-number division of -5 by 100 gives 0, which has no sign, so the minus must be written
    // separately from the digits.
    m_link.SyncHundredths(0, -5);
    EXPECT_EQ(TextOf(m_edit), "-0.05");
    m_link.SyncHundredths(0, -250);
    EXPECT_EQ(TextOf(m_edit), "-2.50");
}

// Runs the length tests once with a point and once with a comma. The naming function is needed
// because a test name may not contain either character.
INSTANTIATE_TEST_SUITE_P(DecimalSeparator, ValueLinkLengthTest, ::testing::Values(".", ","),
                         [](const auto& info) { return std::string(info.param[0] == ',' ? "Comma" : "Point"); });

} // namespace
