// Translucency through the run-time layered-window functions, read back from Windows.
#include "LayeredWindowHelper.h"

#include <gtest/gtest.h>

namespace {

// The fallbacks of a helper over another module than USER32.
class HelperOver : public CLayeredWindowHelper {
public:
    explicit HelperOver(const char* moduleName) : CLayeredWindowHelper(moduleName) {}
};

class LayeredWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Created with no extended style, so each test starts from a window that isn't layered.
        m_window = ::CreateWindowExA(0, "STATIC", "layered", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80, nullptr, nullptr,
                                     nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override { ::DestroyWindow(m_window); }

    LONG_PTR ExStyle() const { return ::GetWindowLongPtrA(m_window, GWL_EXSTYLE); }
    // The alpha Windows holds for the window, or -1 when it has no layered attributes.
    int AlphaSet() const
    {
        COLORREF key = 0;
        BYTE alpha = 0;
        DWORD flags = 0;
        // The call fails until attributes have been set, and without LWA_ALPHA the returned alpha
        // means nothing. -1 lies outside 0 to 255, so it can't be taken for an alpha.
        if (!::GetLayeredWindowAttributes(m_window, &key, &alpha, &flags) || !(flags & LWA_ALPHA))
            return -1;
        return alpha;
    }

    HWND m_window = nullptr;
};

TEST_F(LayeredWindowTest, OpacityInPercentBecomesTheWindowsAlpha)
{
    const struct {
        BYTE percent;
        // percent * 255 / 100, rounded down: 50 gives 127.5 and so 127, 99 gives 252.45 and so
        // 252. Above 100 percent the result stays at 255.
        int alpha;
    } cases[] = {{100, 255}, {50, 127}, {10, 25}, {0, 0}, {150, 255}, {255, 255}, {1, 2}, {99, 252}};
    CLayeredWindowHelper helper;
    ASSERT_TRUE(helper.IsSupported());
    // Has to come before SetOpacity: Windows accepts the attributes only for a window with
    // WS_EX_LAYERED.
    helper.AddLayeredStyle(m_window);
    EXPECT_TRUE(ExStyle() & WS_EX_LAYERED);
    for (const auto& c : cases) {
        helper.SetOpacity(m_window, c.percent);
        EXPECT_EQ(AlphaSet(), c.alpha) << "percent " << int(c.percent);
        EXPECT_EQ(CLayeredWindowHelper::AlphaFromPercent(c.percent), c.alpha) << "percent " << int(c.percent);
    }
}

TEST_F(LayeredWindowTest, RemovingTheStyleMakesTheWindowOpaqueAgain)
{
    CLayeredWindowHelper helper;
    helper.AddLayeredStyle(m_window);
    helper.SetOpacity(m_window, 40);
    // 40 * 255 / 100 = 102. Without this check the -1 below could also mean that no alpha was ever
    // set.
    ASSERT_EQ(AlphaSet(), 102);
    helper.RemoveLayeredStyle(m_window);
    EXPECT_FALSE(ExStyle() & WS_EX_LAYERED);
    EXPECT_EQ(AlphaSet(), -1);
    EXPECT_TRUE(::IsWindowVisible(m_window));
    // Translucent again after being opaque.
    helper.AddLayeredStyle(m_window);
    // Removing the style discarded the alpha, so the opacity has to be given again once the style
    // is back.
    helper.SetOpacity(m_window, 80);
    EXPECT_EQ(AlphaSet(), 204);
}

TEST_F(LayeredWindowTest, RemovingAMissingStyleLeavesTheStyleAlone)
{
    const LONG_PTR before = ExStyle();
    ASSERT_FALSE(before & WS_EX_LAYERED);
    CLayeredWindowHelper helper;
    // Adding and removing must set and clear the bit, not flip it: a flip would add the style
    // here, and two adds in a row would cancel out.
    helper.RemoveLayeredStyle(m_window);
    EXPECT_EQ(ExStyle(), before);
    helper.AddLayeredStyle(m_window);
    helper.AddLayeredStyle(m_window);
    EXPECT_EQ(ExStyle(), before | WS_EX_LAYERED);
}

TEST_F(LayeredWindowTest, KeyAndAlphaGoThroughAsGiven)
{
    CLayeredWindowHelper helper;
    helper.AddLayeredStyle(m_window);
    // The alpha goes in raw, not as a percentage: 90 stays 90, where SetOpacity would make it 229.
    EXPECT_TRUE(helper.SetLayeredAttributes(m_window, RGB(255, 0, 255), 90, LWA_ALPHA | LWA_COLORKEY));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(m_window, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(255, 0, 255));
    EXPECT_EQ(alpha, 90);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA | LWA_COLORKEY));
}

TEST_F(LayeredWindowTest, WindowsRefusalIsPassedOn)
{
    // Without WS_EX_LAYERED Windows refuses the attributes; the helper says so.
    CLayeredWindowHelper helper;
    EXPECT_FALSE(helper.SetLayeredAttributes(m_window, 0, 100, LWA_ALPHA));
}

TEST_F(LayeredWindowTest, AHelperWithoutItsModuleDoesNothingAndReportsSuccess)
{
    HelperOver helper("no-such-module-lumbra.dll");
    EXPECT_FALSE(helper.IsSupported());
    helper.AddLayeredStyle(m_window);
    helper.SetOpacity(m_window, 50);
    EXPECT_EQ(AlphaSet(), -1);
    // A missing module counts as success, while a module without the functions gives FALSE in the
    // next test. IsSupported is false in both, so it is what tells a caller that nothing took
    // effect.
    EXPECT_TRUE(helper.SetLayeredAttributes(m_window, 0, 10, LWA_ALPHA));
    SIZE size = {10, 10};
    EXPECT_TRUE(helper.UpdateLayered(m_window, nullptr, nullptr, &size, nullptr, nullptr, 0, nullptr, ULW_ALPHA));
}

TEST_F(LayeredWindowTest, AModuleWithoutTheFunctionsReportsFailure)
{
    // Loaded in every Windows process but without the layered-window exports, so the module is
    // found and the functions are not.
    HelperOver helper("kernel32.dll");
    EXPECT_FALSE(helper.IsSupported());
    helper.AddLayeredStyle(m_window);
    EXPECT_FALSE(helper.SetLayeredAttributes(m_window, 0, 10, LWA_ALPHA));
    helper.SetOpacity(m_window, 50);
    EXPECT_EQ(AlphaSet(), -1);
    SIZE size = {10, 10};
    EXPECT_FALSE(helper.UpdateLayered(m_window, nullptr, nullptr, &size, nullptr, nullptr, 0, nullptr, ULW_ALPHA));
}

TEST_F(LayeredWindowTest, TheModuleIsReleasedWithTheHelper)
{
    // A module nobody else holds: loaded by the helper, gone after it.
    const char* name = "cabinet.dll";
    // If something else in the process held the DLL, the last check would fail whatever the helper
    // did.
    ASSERT_EQ(::GetModuleHandleA(name), nullptr);
    {
        // The inner scope ends the helper's life before the last check; its destructor has to give
        // the module back.
        HelperOver helper(name);
        EXPECT_NE(::GetModuleHandleA(name), nullptr);
    }
    EXPECT_EQ(::GetModuleHandleA(name), nullptr);
}

} // namespace
