/*
 * Pins down the defaults, byte layout, comparison and copying of the ScanSettings record, and the
 * country rule behind metric units. Numbers are compared by value, while texts are compared as
 * strings up to a fixed bound. Copying treats the two kinds of text differently: profile names are
 * copied as strings, but the reserved texts keep their bytes behind a NUL as well. In both kinds
 * the copy ends with a terminator even if the source has none.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ScanSettings.h"

namespace
{
TEST(ScanSettings, DefaultsOfEveryField)
{
    const ScanSettings s;
    EXPECT_EQ(s.colorMode, 4u);
    EXPECT_EQ(s.selection[0], 0);
    EXPECT_EQ(s.selection[1], 0);
    EXPECT_EQ(s.selection[2], 1200);
    EXPECT_EQ(s.selection[3], 1200);
    EXPECT_EQ(s.resolution, 300u);
    // The default unit depends on the locale of the machine, so the expected value is worked out
    // at run time: 2 for metric, 3 otherwise.
    EXPECT_EQ(s.units, IsMetricLocale() ? 2u : 3u);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(s.brightness[c], 0);
        EXPECT_EQ(s.contrast[c], 0);
        EXPECT_EQ(s.highlight[c], 255);
        EXPECT_EQ(s.shadow[c], 0);
        EXPECT_EQ(s.gamma[c], 100);
    }
    EXPECT_EQ(s.scale, 100);
    // Sharp, blur and descreen start at -1 and not at 0, so a zeroed record is not the same as a
    // default one.
    EXPECT_EQ(s.sharp, -1);
    EXPECT_EQ(s.blur, -1);
    EXPECT_EQ(s.rotate, 0u);
    EXPECT_EQ(s.descreen, -1);
    EXPECT_EQ(s.invert, 0);
    EXPECT_EQ(s.horizontalFlip, 0);
    EXPECT_EQ(s.verticalFlip, 0);
    EXPECT_EQ(s.docSource, 4u);
    EXPECT_EQ(s.transparencyType, 2u);
    EXPECT_EQ(s.opacity, 75u);
    EXPECT_EQ(s.useColorMatching, 0);
    EXPECT_EQ(s.renderingIntent, 1u);
    EXPECT_STREQ(s.colorProfile, "");
    EXPECT_STREQ(s.colorProfile2, "");
    EXPECT_EQ(s.prescanOnStart, 0);
    EXPECT_EQ(s.autoCropAfterPrescan, 1);
    EXPECT_EQ(s.autoAdjustAfterPrescan, 0);
    EXPECT_EQ(s.backgroundLevel, 0);
    EXPECT_EQ(s.fringeRemoval, 0);
    EXPECT_EQ(s.startFromScanner, 0);
    EXPECT_EQ(s.reservedValue, 120u);
    EXPECT_EQ(s.autoStartFirstPage, 0);
    EXPECT_STREQ(s.reservedText1, "");
    EXPECT_STREQ(s.reservedText2, "");
}

TEST(ScanSettings, LittleEndianBytesAtTheirOffsets)
{
    ScanSettings s;
    s.docSource = 0x11223344;
    s.reservedValue = 0xA1B2C3D4;
    // Reading raw bytes fixes the layout. docSource fills bytes 129 to 132, an odd start that is
    // possible only without alignment padding. Its low byte 0x44 comes first and 0x11 last.
    // Adding, resizing or moving an earlier field shifts these offsets and fails the test.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&s);
    EXPECT_EQ(bytes[129], 0x44);
    EXPECT_EQ(bytes[132], 0x11);
    EXPECT_EQ(bytes[667], 0xD4);
    EXPECT_EQ(bytes[670], 0xA1);
    EXPECT_EQ(bytes[659], 1); // autoCropAfterPrescan
}

TEST(ScanSettings, ProfileNamesCompareAsStrings)
{
    ScanSettings a, b;
    strcpy(a.colorProfile, "sRGB.icc");
    strcpy(b.colorProfile, "sRGB.icc");
    a.colorProfile[20] = 'x'; // behind the terminator: does not count
    EXPECT_TRUE(a == b);
    // Only the case of the first letter differs now, and that is enough: names are compared
    // case-sensitively.
    b.colorProfile[0] = 'S';
    EXPECT_TRUE(a != b);
}

TEST(ScanSettings, EveryNumericFieldTakesPartInComparison)
{
    struct Case
    {
        const char* name;
        void (*change)(ScanSettings&);
    };
    // Each new value must differ from the default, or the case would prove nothing; reservedValue
    // goes from 120 to 0, for example. Changing selection[3] and gamma[2] shows that arrays are
    // compared beyond their first element.
    const Case cases[] = {
        {"colorMode", [](ScanSettings& s) { s.colorMode = 1; }},
        {"selection", [](ScanSettings& s) { s.selection[3] = 7; }},
        {"gamma", [](ScanSettings& s) { s.gamma[2] = 150; }},
        {"scale", [](ScanSettings& s) { s.scale = 50; }},
        {"verticalFlip", [](ScanSettings& s) { s.verticalFlip = 1; }},
        {"opacity", [](ScanSettings& s) { s.opacity = 10; }},
        {"backgroundLevel", [](ScanSettings& s) { s.backgroundLevel = 5; }},
        {"reservedValue", [](ScanSettings& s) { s.reservedValue = 0; }},
        {"autoStartFirstPage", [](ScanSettings& s) { s.autoStartFirstPage = 1; }},
        {"reservedText2", [](ScanSettings& s) { strcpy(s.reservedText2, "x"); }},
    };
    for (const Case& c : cases)
    {
        ScanSettings a, b;
        c.change(b);
        EXPECT_FALSE(a == b) << c.name;
        // The changed field must also survive copying, so a field left out of the copy constructor
        // shows up here by name.
        ScanSettings copy(b);
        EXPECT_TRUE(copy == b) << c.name;
    }
}

TEST(ScanSettings, CopyOfUnterminatedTextsIsBoundedAndTerminated)
{
    ScanSettings source;
    // Filling the whole array leaves no terminator, so an unbounded string copy would read on into
    // the next field.
    memset(source.reservedText1, 'A', sizeof(source.reservedText1));
    memset(source.reservedText2, 'B', sizeof(source.reservedText2));
    memset(source.colorProfile, 'C', sizeof(source.colorProfile));
    memset(source.colorProfile2, 'D', sizeof(source.colorProfile2));

    ScanSettings copy;
    copy = source;
    // A reserved text keeps at most 32 characters and a profile name 255; the byte after that is
    // the terminator.
    EXPECT_EQ(strlen(copy.reservedText1), 32u);
    EXPECT_EQ(strlen(copy.reservedText2), 32u);
    EXPECT_EQ(strlen(copy.colorProfile), 255u);
    EXPECT_EQ(strlen(copy.colorProfile2), 255u);
    EXPECT_EQ(copy.reservedText1[31], 'A');

    // The copy constructor must apply the same bounds as the assignment above.
    const ScanSettings constructed(source);
    EXPECT_EQ(strlen(constructed.reservedText1), 32u);
    EXPECT_TRUE(constructed == copy);
}

TEST(ScanSettings, ARecordEqualsItsCopyWhenATextHasNoTerminator)
{
    struct Case
    {
        const char* name;
        void (*fill)(ScanSettings&);
    };
    const Case cases[] = {
        {"colorProfile", [](ScanSettings& s) { memset(s.colorProfile, 'C', sizeof(s.colorProfile)); }},
        {"colorProfile2", [](ScanSettings& s) { memset(s.colorProfile2, 'D', sizeof(s.colorProfile2)); }},
        {"reservedText1", [](ScanSettings& s) { memset(s.reservedText1, 'A', sizeof(s.reservedText1)); }},
        {"reservedText2", [](ScanSettings& s) { memset(s.reservedText2, 'B', sizeof(s.reservedText2)); }},
    };
    for (const Case& c : cases)
    {
        ScanSettings source;
        c.fill(source);
        const ScanSettings copy(source);
        // The source has a letter where the copy has its forced terminator. They are equal only
        // because the comparison stops at the bound, and both orders are tried since either side
        // may be the unterminated one.
        EXPECT_TRUE(copy == source) << c.name;
        EXPECT_TRUE(source == copy) << c.name;
        ScanSettings assigned;
        assigned = source;
        EXPECT_FALSE(assigned != source) << c.name;
    }
    // A difference within the bound still counts.
    ScanSettings a, b;
    memset(a.reservedText1, 'A', sizeof(a.reservedText1));
    memset(b.reservedText1, 'A', sizeof(b.reservedText1));
    // Index 31 is the last of the 32 characters that count.
    b.reservedText1[31] = 'Z';
    EXPECT_TRUE(a != b);
}

TEST(ScanSettings, CarriedTextsKeepTheHostsBytes)
{
    ScanSettings source;
    // Nine bytes are the two letters, the NUL and the six letters behind it, without the literal's
    // own terminator.
    memcpy(source.reservedText1, "AB\0CDEFGH", 9);
    memset(source.reservedText2, 'R', sizeof(source.reservedText2));
    source.reservedText2[3] = '\0';
    memcpy(source.colorProfile, "AB\0CD", 5);

    ScanSettings copy;
    copy = source;
    // memcmp is needed here: a string comparison would stop at the NUL at index 2 and miss the
    // bytes behind it.
    EXPECT_EQ(memcmp(copy.reservedText1, source.reservedText1, 32), 0) << "bytes behind the NUL stay";
    EXPECT_EQ(memcmp(copy.reservedText2, source.reservedText2, 32), 0);
    EXPECT_EQ(copy.reservedText1[32], '\0');
    EXPECT_EQ(copy.reservedText2[32], '\0') << "byte 33 is forced to zero";
    // The source holds 'C' at index 3, behind its NUL. The copy has zero there, which shows that
    // the profile name was not copied as raw bytes.
    EXPECT_EQ(copy.colorProfile[3], '\0') << "a profile name stays a text copy";
    const ScanSettings constructed(source);
    // All 33 bytes can be compared this time, because the source's last byte still has its default
    // zero.
    EXPECT_EQ(memcmp(constructed.reservedText1, source.reservedText1, 33), 0);
}

TEST(ScanSettings, SelfAssignmentKeepsTheRecord)
{
    ScanSettings s;
    strcpy(s.colorProfile, "AdobeRGB1998.icc");
    s.resolution = 600;
    ScanSettings& alias = s;
    // Source and target are one object here, so an assignment that cleared its target first would
    // lose the name.
    s = alias;
    EXPECT_STREQ(s.colorProfile, "AdobeRGB1998.icc");
    EXPECT_EQ(s.resolution, 600u);
}

TEST(ScanSettings, MetricCountryCodesAtTheEdges)
{
    struct Case
    {
        long code;
        bool metric;
    };
    // The cases sit on both sides of each edge: 1 and 2 are not metric but 0 and 3 are; 50 and 59
    // are not but 49 and 60 are; 500 and 599 are not but 499 and 600 are. A negative code counts
    // as metric.
    const Case cases[] = {{0, true},   {1, false},   {2, false},   {3, true},   {49, true},
                          {50, false}, {55, false},  {59, false},  {60, true},  {499, true},
                          {500, false}, {599, false}, {600, true}, {-1, true}, {7, true}};
    for (const Case& c : cases)
        EXPECT_EQ(IsMetricCountry(c.code), c.metric) << c.code;
}
} // namespace
