// The histogram page on a real window under Wine: a known prescan (two grey levels) fed
// through the scan-data manager, the mean and pixel read-outs, the level and count under
// the mouse, the colour modes' enabling; the graph's scale on known counts.
#include "HistogramPage.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "PageTestSupport.h"
#include "PictureSheet.h"

#include "../skin/SkinTestSupport.h"

namespace {

using pagetest::TextOf;

// Counts as the image library makes them: `levels[i]` pixels of grey level i.
std::vector<uint8_t> GreyPixels(const std::vector<uint32_t>& levels)
{
    std::vector<uint8_t> data;
    for (size_t level = 0; level < levels.size(); ++level)
        data.insert(data.end(), size_t(levels[level]) * 3, uint8_t(level));
    return data;
}

struct ScaleCase
{
    const char* name;
    std::vector<uint32_t> counts;
    uint32_t scale;
};

std::vector<uint32_t> Levels(uint32_t count, uint32_t each, uint32_t high, uint32_t highCount)
{
    std::vector<uint32_t> levels(count, each);
    for (uint32_t i = 0; i < high; ++i)
        levels[i * 7] = highCount;
    return levels;
}

class GraphScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(GraphScale, IsTheSmallestStepFewerThanSixPercentExceedWithAQuarterMore)
{
    CImageHistogram histogram;
    ASSERT_TRUE(histogram.Create(24));
    const std::vector<uint8_t> data = GreyPixels(GetParam().counts);
    ASSERT_TRUE(histogram.AddStatistics(data.data(), uint32_t(data.size())));
    CHistogramBox box;
    box.setHistogram(&histogram);
    box.updateScale(2);
    EXPECT_EQ(box.channel(), 2u);
    EXPECT_EQ(box.scale(), GetParam().scale);
}

// Largest count 50: step 1, the search ends at 50 (no level exceeds it), 50 * 100 / 75.
// 100 levels of 10, six of 20: 6 % exceed every trial up to 20, so 20 -> 26; five of 20
// stop the search at 10 -> 13. A largest count of 1000: steps of 10.
INSTANTIATE_TEST_SUITE_P(Counts, GraphScale,
                         ::testing::Values(ScaleCase{"OneLevelOf50", {50}, 66},
                                           ScaleCase{"SixOf100High", Levels(100, 10, 6, 20), 26},
                                           ScaleCase{"FiveOf100High", Levels(100, 10, 5, 20), 13},
                                           ScaleCase{"StepsOfAHundredth", Levels(100, 300, 6, 1000), 1333}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphScaleEmpty, AChannelWithoutCountsKeepsTheOldScale)
{
    CImageHistogram histogram;
    ASSERT_TRUE(histogram.Create(24));
    const std::vector<uint8_t> data = GreyPixels({50});
    ASSERT_TRUE(histogram.AddStatistics(data.data(), uint32_t(data.size())));
    CHistogramBox box;
    box.setHistogram(&histogram);
    box.updateScale(0);
    ASSERT_EQ(box.scale(), 66u);
    ASSERT_TRUE(histogram.Create(8)); // grey: only the main channel has counts
    box.updateScale(1);
    EXPECT_EQ(box.channel(), 1u);
    EXPECT_EQ(box.scale(), 66u);
}

struct GroupCase
{
    unsigned long value;
    const char* text;
};

class DigitGrouping : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(DigitGrouping, PutsACommaBeforeEachThreeDigitsFromTheEnd)
{
    char text[256];
    FormatGroupedReadOut(text, sizeof text, "Pixels :", GetParam().value);
    EXPECT_STREQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, DigitGrouping,
                         ::testing::Values(GroupCase{0, "Pixels : 0"}, GroupCase{999, "Pixels : 999"},
                                           GroupCase{1000, "Pixels : 1,000"}, GroupCase{1234567, "Pixels : 1,234,567"},
                                           GroupCase{4294967295ul, "Pixels : 4,294,967,295"}));

TEST(DigitGroupingBounds, ALongPrefixIsCutAndTheBufferNeverOverrun)
{
    const std::string prefix(300, 'P');
    char text[258];
    std::memset(text, 'X', sizeof text);
    FormatGroupedReadOut(text, 256, prefix.c_str(), 1234567);
    EXPECT_EQ(std::strlen(text), 255u);
    EXPECT_EQ(text[256], 'X');
    EXPECT_EQ(text[257], 'X');
    // A prefix that leaves room for part of the number: digits and commas are cut, not overrun.
    char small[12];
    FormatGroupedReadOut(small, sizeof small, "Count :", 1234567);
    EXPECT_STREQ(small, "Count : 1,2");
}

// The raw image is the flatbed's largest area at 75 dpi: 637 x 877 pixels. Its top
// `darkRows` rows are grey 60, the rest grey 200.
constexpr uint32_t kWidth = 637;
constexpr uint32_t kHeight = 877;
constexpr uint32_t kDarkRows = 350;

class HistogramPageTest : public pagetest::PageTest<CHistogramPage>
{
protected:
    void Prescan()
    {
        CScanMngr* scan = CScanMngr::instance();
        ASSERT_NE(scan, nullptr);
        ASSERT_EQ(scan->getImageSize().cx, LONG(kWidth));
        ASSERT_EQ(scan->getImageSize().cy, LONG(kHeight));
        scan->clearDefaultPicture();
        std::vector<uint8_t> rows(size_t(kWidth) * 3 * 50);
        for (uint32_t y = 0; y < kHeight; y += 50) {
            for (uint32_t row = 0; row < 50 && y + row < kHeight; ++row)
                std::memset(rows.data() + size_t(row) * kWidth * 3, y + row < kDarkRows ? 60 : 200, kWidth * 3);
            const uint32_t height = std::min(50u, kHeight - y);
            ASSERT_TRUE(scan->appendData(rows.data(), height * kWidth * 3, kWidth));
        }
        scan->finishData();
        model->notify(spBrightness); // any setting the page follows makes it fetch
    }
    bool IsEnabled(int id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    // The mouse over the page at column `x` of the graph's drawn area, in its middle row.
    void MoveOverGraph(int x)
    {
        const RECT graph = pagetest::InParent(Item(IDC_HIST_GRAPH));
        ::SendMessageA(page->m_hWnd, WM_MOUSEMOVE, 0,
                       MAKELPARAM(graph.left + CHistogramBox::kMargin + x, (graph.top + graph.bottom) / 2));
    }
    int DrawnWidth() const
    {
        RECT client = {};
        ::GetClientRect(Item(IDC_HIST_GRAPH), &client);
        return client.right - 2 * CHistogramBox::kMargin;
    }
    void SetColorMode(uint32_t mode)
    {
        ScanSettings settings = model->params();
        settings.colorMode = mode;
        model->setParameters(&settings, true);
    }
};

TEST_F(HistogramPageTest, AKnownPrescanGivesItsMeanAndPixelCount)
{
    OpenPage();
    SetColorMode(cmTrueColor);
    Prescan();
    // (350 * 60 + 527 * 200) / 877 = 144.13; 637 * 877 = 558,649 pixels.
    EXPECT_EQ(TextOf(Item(IDC_HIST_MEAN)), "Mean : 144.13");
    EXPECT_EQ(TextOf(Item(IDC_HIST_PIXELS)), "Pixels : 558,649");
    const uint32_t* counts = page->histogram().GetHistogram(0);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts[60], kWidth * kDarkRows);
    EXPECT_EQ(counts[200], kWidth * (kHeight - kDarkRows));
    // Two levels, each far above a hundredth of the largest: the scale clears the largest.
    EXPECT_GE(page->graph().scale(), counts[200]);
}

TEST_F(HistogramPageTest, TheMouseReadsTheLevelAndItsCountAndLeavingRestoresThePrefixes)
{
    OpenPage();
    SetColorMode(cmTrueColor);
    Prescan();
    const int width = DrawnWidth();
    ASSERT_GT(width, 1);
    MoveOverGraph(0);
    EXPECT_EQ(TextOf(Item(IDC_HIST_LEVEL)), "Level : 0");
    EXPECT_EQ(TextOf(Item(IDC_HIST_COUNT)), "Count : 0");
    MoveOverGraph(width - 1);
    EXPECT_EQ(TextOf(Item(IDC_HIST_LEVEL)), "Level : 255");
    // The column that shows grey 60 reads the dark rows' count.
    bool found = false;
    for (int x = 0; x < width && !found; ++x) {
        MoveOverGraph(x);
        found = TextOf(Item(IDC_HIST_LEVEL)) == "Level : 60";
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(TextOf(Item(IDC_HIST_COUNT)), "Count : 222,950");
    // Past the drawn area, then out of the graph: the bare prefixes.
    MoveOverGraph(width);
    EXPECT_EQ(TextOf(Item(IDC_HIST_LEVEL)), "Level :");
    EXPECT_EQ(TextOf(Item(IDC_HIST_COUNT)), "Count :");
    ::SendMessageA(page->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(TextOf(Item(IDC_HIST_LEVEL)), "Level :");
}

TEST_F(HistogramPageTest, GreyModeWithTheRedChannelDisablesTheGraphUntilTheMainChannel)
{
    OpenPage();
    SetColorMode(cm256grayBW);
    Prescan();
    ASSERT_TRUE(pagetest::Choose(Item(IDC_HIST_CHANNEL), 1));
    EXPECT_EQ(page->currentChannel(), 1u);
    EXPECT_FALSE(IsEnabled(IDC_HIST_GRAPH));
    for (int id : {IDC_HIST_LEVEL, IDC_HIST_COUNT, IDC_HIST_MEAN, IDC_HIST_PIXELS})
        EXPECT_FALSE(IsEnabled(id)) << id;
    EXPECT_TRUE(IsEnabled(IDC_HIST_CHANNEL));
    ASSERT_TRUE(pagetest::Choose(Item(IDC_HIST_CHANNEL), 0));
    EXPECT_TRUE(IsEnabled(IDC_HIST_GRAPH));
    EXPECT_TRUE(IsEnabled(IDC_HIST_MEAN));
    EXPECT_EQ(pagetest::ItemText(Item(IDC_HIST_CHANNEL), 0), "Gray");
    EXPECT_EQ(TextOf(Item(IDC_HIST_PIXELS)), "Pixels : 558,649");
}

TEST_F(HistogramPageTest, BilevelModeDisablesEverythingAndNamesTheMainItemBW)
{
    OpenPage();
    SetColorMode(cmTrueColor);
    ASSERT_TRUE(pagetest::Choose(Item(IDC_HIST_CHANNEL), 3));
    EXPECT_EQ(pagetest::ItemText(Item(IDC_HIST_CHANNEL), 0), "RGB");
    SetColorMode(cmBiLevelBW);
    EXPECT_EQ(pagetest::ItemText(Item(IDC_HIST_CHANNEL), 0), "B/W");
    EXPECT_EQ(pagetest::SelectedData(Item(IDC_HIST_CHANNEL)), 0u);
    for (int id : {IDC_HIST_CHANNEL, IDC_HIST_CHANNEL_LABEL, IDC_HIST_GRAPH, IDC_HIST_LEVEL, IDC_HIST_MEAN})
        EXPECT_FALSE(IsEnabled(id)) << id;
    // Back to colour: the channel chosen before comes back.
    SetColorMode(cmTrueColor);
    EXPECT_EQ(pagetest::SelectedData(Item(IDC_HIST_CHANNEL)), 3u);
    EXPECT_TRUE(IsEnabled(IDC_HIST_CHANNEL));
}


// The channel list is the pages' skinned drop-down list: its face from bitmap 273 (the
// second frame when disabled), a drop button of bitmap 274 that is enabled with the list,
// and rows of the skinned list's height.
TEST_F(HistogramPageTest, TheChannelListIsTheSkinnedListWithItsDropButton)
{
    OpenPage();
    SetColorMode(cmTrueColor);
    const HWND list = Item(IDC_HIST_CHANNEL);
    const HWND button = ::FindWindowExA(list, nullptr, "Button", nullptr);
    ASSERT_NE(button, nullptr) << "the list has a drop button of its own";
    EXPECT_EQ(::SendMessageA(list, CB_GETITEMHEIGHT, 0, 0), CBigListT<CCustomComboBox>::kItemHeight);
    const auto faceAt = [&](int x, int y) {
        ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        HDC dc = ::GetDC(list);
        const COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(list, dc);
        return colour;
    };
    EXPECT_EQ(faceAt(0, 0), skintest::SkinAt(273, 0, 2, 0, 0));
    EXPECT_EQ(faceAt(1, 10), skintest::SkinAt(273, 0, 2, 1, 10));
    EXPECT_TRUE(::IsWindowEnabled(button));
    SetColorMode(cmBiLevelBW);
    EXPECT_FALSE(::IsWindowEnabled(button));
    EXPECT_EQ(faceAt(1, 10), skintest::SkinAt(273, 1, 2, 1, 10)) << "the disabled frame";
    SetColorMode(cm256grayBW);
    EXPECT_TRUE(::IsWindowEnabled(button));
    // Choosing through the skinned list still shows the channel.
    ASSERT_TRUE(pagetest::Choose(list, 2));
    EXPECT_EQ(page->currentChannel(), 2u);
}

TEST_F(HistogramPageTest, WithoutTheScanDataManagerThePageKeepsWhatItHad)
{
    OpenPage();
    SetColorMode(cmTrueColor);
    Prescan();
    CScanMngr::destroy();
    model->notify(spGamma);
    EXPECT_EQ(TextOf(Item(IDC_HIST_PIXELS)), "Pixels : 558,649");
    ASSERT_TRUE(pagetest::Choose(Item(IDC_HIST_CHANNEL), 1));
    EXPECT_EQ(TextOf(Item(IDC_HIST_MEAN)), "Mean : 144.13");
}

TEST_F(HistogramPageTest, AHiddenPageFetchesNothingUntilItIsShownAndThenShowsTheLatestPrescan)
{
    OpenPage();
    SetColorMode(cmTrueColor);
    auto darkCount = [&] {
        const uint32_t* counts = page->histogram().GetHistogram(0);
        return counts != nullptr ? counts[60] : 0u;
    };
    // Hidden as the accordion hides a page that is not open.
    ::ShowWindow(page->m_hWnd, SW_HIDE);
    Prescan();
    EXPECT_NE(darkCount(), kWidth * kDarkRows) << "nothing is fetched for a page nobody sees";
    ::ShowWindow(page->m_hWnd, SW_SHOW);
    EXPECT_EQ(darkCount(), kWidth * kDarkRows);
    EXPECT_EQ(TextOf(Item(IDC_HIST_MEAN)), "Mean : 144.13");
    EXPECT_EQ(TextOf(Item(IDC_HIST_PIXELS)), "Pixels : 558,649");
}

TEST(HistogramPageAlone, BeforeAnyFetchTheGraphHasNoCountsAndTheLevelNoCount)
{
    INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&init);
    HWND holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 400, 700);
    ASSERT_NE(holder, nullptr);
    {
        CHistogramPage page; // no model, no scan-data manager
        ASSERT_NE(page.Create(holder), nullptr);
        page.resetChannel();
        EXPECT_EQ(page.histogram().GetHistogram(0), nullptr);
        EXPECT_EQ(page.graph().scale(), 0u);
        const RECT graph = pagetest::InParent(::GetDlgItem(page.m_hWnd, IDC_HIST_GRAPH));
        ::SendMessageA(page.m_hWnd, WM_MOUSEMOVE, 0,
                       MAKELPARAM(graph.left + CHistogramBox::kMargin, (graph.top + graph.bottom) / 2));
        EXPECT_EQ(TextOf(::GetDlgItem(page.m_hWnd, IDC_HIST_LEVEL)), "Level : 0");
        EXPECT_EQ(TextOf(::GetDlgItem(page.m_hWnd, IDC_HIST_COUNT)), "Count :");
        ::UpdateWindow(page.m_hWnd); // a paint without counts draws nothing and ends its cycle
        page.DestroyWindow();
    }
    ::DestroyWindow(holder);
}

TEST_F(HistogramPageTest, Picture)
{
    OpenPage();
    pictures::PictureSheet sheet(720);
    SetColorMode(cmTrueColor);
    Prescan();
    MoveOverGraph(DrawnWidth() / 4);
    sheet.Add(page->m_hWnd, "RGB, main channel");
    for (uint32_t channel : {1u, 2u, 3u}) {
        pagetest::Choose(Item(IDC_HIST_CHANNEL), channel);
        sheet.Add(page->m_hWnd, "channel " + std::to_string(channel));
    }
    SetColorMode(cmBiLevelBW);
    sheet.Add(page->m_hWnd, "bilevel");
    EXPECT_TRUE(sheet.Save("histogram-page"));
}

} // namespace
