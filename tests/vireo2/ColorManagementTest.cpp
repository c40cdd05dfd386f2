/*
 * Converts small images from one ICC profile to another and checks the colours that come out, then
 * the requests that must be refused. Create takes an intent and two profile names and has to
 * succeed before Apply converts anything. A failed Create leaves the object refusing Apply until a
 * later Create succeeds.
 */
#include "VIREO2.h"

#include "TestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// Debian's free profiles, which the test prefix has in its colour folder.
constexpr const char* kSrgb = "sRGB.icc";
constexpr const char* kAdobe = "compatibleWithAdobeRGB1998.icc";

// Builds a fresh transform for each call, so no state passes from one conversion to the next.
TestImage matched(const char* from, const char* to, const TestImage& src, uint32_t intent = 1)
{
    CImageColorManagement cm;
    EXPECT_TRUE(cm.Create(intent, from, to)) << from << " -> " << to;
    TestImage dst(src.width, src.height, grey(0));
    EXPECT_EQ(cm.Apply(src.width, src.height, 24, src.data(), dst.data()), src.size());
    return dst;
}

TEST(ImageColorManagement, SameProfileOnBothSidesKeepsTheColours)
{
    const TestImage src(16, 4, [](uint32_t x, uint32_t y) { return Px{uint8_t(x * 16), uint8_t(y * 60), 128}; });
    const TestImage out = matched(kSrgb, kSrgb, src);
    // A tolerance of 2 allows for rounding on the way through the transform. ASSERT ends the loop
    // at the first bad byte instead of reporting up to 192 of them.
    for (size_t i = 0; i < src.bytes.size(); ++i)
        ASSERT_NEAR(out.bytes[i], src.bytes[i], 2) << i;
}

TEST(ImageColorManagement, SrgbPrimariesLieInsideTheWiderSpace)
{
    const Px colours[] = {{255, 0, 0}, {0, 255, 0}, {128, 128, 128}};
    const TestImage src(3, 1, [&](uint32_t x, uint32_t) { return colours[x]; });
    const TestImage out = matched(kSrgb, kAdobe, src);
    // Each pixel stands for one case: two saturated primaries that must move, and a grey that must
    // stay neutral.
    const Px red = out.at(0, 0), green = out.at(1, 0), mid = out.at(2, 0);
    // sRGB red is a less saturated red there, sRGB green needs some red and blue.
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.r, 235);
    EXPECT_LT(red.g, 12);
    EXPECT_LT(red.b, 12);
    EXPECT_GT(green.r, 100);
    EXPECT_GT(green.g, 245);
    EXPECT_GT(green.b, 30);
    EXPECT_NEAR(mid.r, mid.g, 2) << "greys stay grey";
    EXPECT_NEAR(mid.b, mid.g, 2);
}

TEST(ImageColorManagement, EveryIntentMakesATransform)
{
    const TestImage src(1, 1, Px{255, 0, 0});
    // Intents 0 to 3 are all accepted; 4 is refused in the test below.
    for (uint32_t intent = 0; intent <= 3; ++intent)
        EXPECT_GT(matched(kSrgb, kAdobe, src, intent).at(0, 0).r, 200) << intent;
}

TEST(ImageColorManagement, ProfilesThatCannotBeOpenedFailCreate)
{
    CImageColorManagement cm;
    // The last three names carry a folder part. They are refused although the plain file name at
    // their end opens by itself, so only bare names are accepted.
    const char* bad[] = {"no such profile.icc", "", nullptr, "..\\color\\sRGB.icc", "C:\\windows\\sRGB.icc",
                         "sub/sRGB.icc"};
    for (const char* name : bad)
    {
        // Each name is tried as source and as destination, with a good profile opposite, so that
        // neither side can skip the check.
        EXPECT_FALSE(cm.Create(1, name, kSrgb)) << (name ? name : "null");
        EXPECT_FALSE(cm.Create(1, kSrgb, name)) << (name ? name : "null");
    }
    EXPECT_FALSE(cm.Create(4, kSrgb, kSrgb)) << "unknown intent";
    const std::string tooLong(400, 'a');
    EXPECT_FALSE(cm.Create(1, tooLong.c_str(), kSrgb));

    const TestImage src(2, 2, grey(9));
    TestImage dst(2, 2, grey(0));
    EXPECT_EQ(cm.Apply(2, 2, 24, src.data(), dst.data()), VIREO_FAILED) << "after a failed Create";
    // The same object recovers with a good Create, so the refusals after it come from their
    // arguments alone.
    ASSERT_TRUE(cm.Create(1, kSrgb, kSrgb));
    EXPECT_EQ(cm.Apply(2, 2, 32, src.data(), dst.data()), VIREO_FAILED);
    EXPECT_EQ(cm.Apply(2, 2, 24, nullptr, dst.data()), VIREO_FAILED);
    EXPECT_EQ(cm.Apply(0, 2, 24, src.data(), dst.data()), VIREO_FAILED);
    // Source and destination are the same buffer here; converting in place is refused.
    EXPECT_EQ(cm.Apply(2, 2, 24, src.data(), const_cast<uint8_t*>(src.data())), VIREO_FAILED);
    // 2 x 2 pixels of 3 bytes. The refused calls have not spoiled the transform.
    EXPECT_EQ(cm.Apply(2, 2, 24, src.data(), dst.data()), 12u);
}

TEST(ImageColorManagement, ProfilesOfOtherColourSpacesThanRgbAreRefused)
{
    // Grey and Lab profiles from Debian's free set: their pixels are not RGB triplets.
    const char* others[] = {"Gray.icc", "ITULab.icc"};
    CImageColorManagement cm;
    for (const char* name : others)
    {
        EXPECT_FALSE(cm.Create(1, kSrgb, name)) << name;
        EXPECT_FALSE(cm.Create(1, name, kSrgb)) << name;
    }
    const TestImage src(2, 2, grey(9));
    // 77 differs from the source's 9, so a write by the refused Apply would show.
    TestImage dst(2, 2, grey(77));
    EXPECT_EQ(cm.Apply(2, 2, 24, src.data(), dst.data()), VIREO_FAILED);
    EXPECT_EQ(dst.at(1, 1).r, 77) << "nothing written";
    // Another RGB profile still works beside them.
    EXPECT_TRUE(cm.Create(0, kSrgb, "LStar-RGB.icc"));
}

} // namespace
