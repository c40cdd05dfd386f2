// The automatic crop of a real prescan: the reported noisy flatbed page with dust, set to
// every rotation and flip the model holds, crops to the document as the user sees it.

#include "ScanDataFixture.h"

#include "../vireo2/NoisyPage.h"

#include <string>

namespace
{

class NoisyCropTest : public ScanDataTest
{
protected:
    void SetUp() override
    {
        ScanDataTest::SetUp();
        // 637 x 877 pixels at 75 dpi, as reported.
        scanner.areaLimits = {{1200, 1200}, {10248, 16800}, {600, 600}, {10200, 14040}};
    }
};

struct Rect
{
    LONG left, top, right, bottom;
};

// The document's rectangle in the picture as shown: columns mirrored, rows mirrored,
// then turned (1: a quarter turn that puts the last column on top, 2: half a turn,
// 3: a quarter turn that puts the last row on the left).
Rect Shown(Rect r, LONG w, LONG h, bool mirrorColumns, bool mirrorRows, uint32_t rotate)
{
    if (mirrorColumns)
        r = {w - r.right, r.top, w - r.left, r.bottom};
    if (mirrorRows)
        r = {r.left, h - r.bottom, r.right, h - r.top};
    switch (rotate)
    {
    case 1: return {r.top, w - r.right, r.bottom, w - r.left};
    case 2: return {w - r.right, h - r.bottom, w - r.left, h - r.top};
    case 3: return {h - r.bottom, r.left, h - r.top, r.right};
    default: return r;
    }
}

TEST_F(NoisyCropTest, EveryRotationAndFlipCropsToTheDocument)
{
    NoisyPageLayout layout; // lid 252, sigma 1.5, document at x 100-399, y 150-599, dust
    const NoisyPage page = MakeNoisyPage(layout);
    const Rect doc{LONG(layout.left), LONG(layout.top), LONG(layout.right), LONG(layout.bottom)};
    for (uint32_t rotate = 0; rotate < 4; ++rotate)
        for (int flips = 0; flips < 4; ++flips)
        {
            CScanMngr::destroy();
            ScanSettings s = model->params();
            s.rotate = rotate;
            s.verticalFlip = flips & 1;
            s.horizontalFlip = (flips & 2) ? 1 : 0;
            s.docSource = dsFlatbed;
            model->setParameters(&s, false);
            CScanMngr* manager = Attach();
            Feed(manager, page.pixels, page.width);
            manager->finishData();
            ASSERT_TRUE(manager->autoCrop()) << rotate << "/" << flips;

            // What the model holds after its normalisation is what the picture shows.
            const ScanSettings& held = model->params();
            const Rect want = Shown(doc, LONG(page.width), LONG(page.height), held.verticalFlip != 0,
                                    held.horizontalFlip != 0, held.rotate);
            RECT shown;
            model->getSelection(&shown, true);
            const std::string at = "rotate " + std::to_string(rotate) + ", flips " + std::to_string(flips);
            // One pixel is 16/1200 inch at 75 dpi.
            EXPECT_EQ(shown.left, want.left * 16) << at;
            EXPECT_EQ(shown.top, want.top * 16) << at;
            EXPECT_EQ(shown.right, want.right * 16) << at;
            EXPECT_EQ(shown.bottom, want.bottom * 16) << at;
        }
}

} // namespace
