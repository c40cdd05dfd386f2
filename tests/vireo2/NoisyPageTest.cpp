// The library's automatic functions on prescans as a flatbed delivers them: sensor noise,
// dust specks, a lid that is not white.

#include "VIREO2.h"

#include "NoisyPage.h"

#include <gtest/gtest.h>

namespace
{

NoisyPageLayout Layout(uint8_t lid, uint8_t paper, double sigma, uint32_t seed)
{
    NoisyPageLayout s;
    s.lid = lid;
    s.paper = paper;
    s.sigma = sigma;
    s.seed = seed;
    return s;
}

// A block of w x h pixels whose document covers [left, right) x [0, h), dust on the lid only.
NoisyPageLayout Block(NoisyPageLayout s, uint32_t w, uint32_t h, uint32_t left, uint32_t lidSpecks)
{
    s.width = w;
    s.height = h;
    s.left = left;
    s.top = 0;
    s.right = w;
    s.bottom = h;
    s.specks = lidSpecks;
    return s;
}

// The reported prescan: 637 x 877, a document at x 100-399, y 150-599 on a lid of 252
// with noise of sigma 1.5, and dust. The box, counted from the bottom row, is the
// document's and not the whole area.
TEST(NoisyPage, TheContentBoxOfTheReportedPrescanIsTheDocument)
{
    const NoisyPageLayout s = Layout(252, 236, 1.5, 11);
    const NoisyPage page = MakeNoisyPage(s);
    CImageProfile profile(page.width, page.height, 1);
    // In the prescan's blocks: the whole rows that fit 64 KiB.
    const uint32_t block = 65536 / (page.width * 3) * page.width * 3;
    for (size_t done = 0; done < page.pixels.size(); done += block)
        ASSERT_NE(profile.AddData(page.pixels.data() + done,
                                  uint32_t(std::min<size_t>(block, page.pixels.size() - done))),
                  0);
    ASSERT_NE(profile.MakeBBox(), 0);
    const RECT box = profile.GetBBox();
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(box.right, 400);
    EXPECT_EQ(LONG(page.height) - box.bottom, 150);
    EXPECT_EQ(LONG(page.height) - box.top, 600);
}

struct Whitened
{
    double paperWhite;   // share of the bare paper's pixels that came out white
    uint64_t printKept;  // print pixels (level 25) still dark
    uint64_t printTotal;
};

Whitened Remove(const NoisyPage& page, int level)
{
    CImageBkgRemoval removal;
    EXPECT_TRUE(removal.Create(level, DEFAULT_MIDTONE_VALUE, 1));
    std::vector<uint8_t> out(page.pixels.size());
    EXPECT_EQ(removal.Apply(page.width, page.height, 24, page.pixels.data(), out.data()), page.pixels.size());
    Whitened w{0, 0, 0};
    uint64_t white = 0;
    for (size_t i = 0; i < page.isPaper.size(); ++i)
    {
        const uint8_t* in = &page.pixels[3 * i];
        const uint8_t* o = &out[3 * i];
        if (page.isPaper[i])
            white += o[0] == 255 && o[1] == 255 && o[2] == 255;
        else if (in[0] < 40 && in[2] < 45)
        {
            ++w.printTotal;
            w.printKept += o[0] < 60;
        }
    }
    w.paperWhite = double(white) / double(page.paperPixels);
    return w;
}

// On the document alone and on a block half of which is a grey lid, the automatic level
// whitens the noisy paper (its darker noise too) and leaves the print and the grey lid.
TEST(NoisyPage, TheAutomaticBackgroundLevelWhitensNoisyPaperAndNotAGreyLid)
{
    SAutoBkgRemovalParams params;
    params.coverage = 5000;
    params.peakWindow = 32;
    struct Case
    {
        const char* name;
        NoisyPageLayout layout;
    };
    // The document takes the right half of the block, a grey lid the left half.
    const NoisyPageLayout onGrey = Block(Layout(205, 238, 1.5, 12), 600, 400, 300, 30);
    const NoisyPageLayout docOnly = Block(Layout(236, 236, 1.5, 13), 300, 450, 0, 0);
    const Case cases[] = {{"document", docOnly}, {"document beside a grey lid", onGrey}};
    for (const Case& c : cases)
    {
        const NoisyPage page = MakeNoisyPage(c.layout);
        CImageBkgRemoval removal;
        ASSERT_TRUE(removal.Create(0, DEFAULT_MIDTONE_VALUE, 1));
        const int level = removal.CalcAutoBackgroundLevel(params, page.width, page.height, 24, page.pixels.data());
        ASSERT_NE(level, BAD_BACKGROUND_STRENGTH_VALUE) << c.name;
        const Whitened w = Remove(page, level);
        EXPECT_GE(w.paperWhite, 0.99) << c.name << ", level " << level;
        ASSERT_GT(w.printTotal, 0u);
        EXPECT_EQ(w.printKept, w.printTotal) << c.name;
        if (c.layout.left > 0)
        {
            // The lid, 33 levels below the paper, stays as grey as it was.
            CImageBkgRemoval again;
            ASSERT_TRUE(again.Create(level, DEFAULT_MIDTONE_VALUE, 1));
            std::vector<uint8_t> out(page.pixels.size());
            again.Apply(page.width, page.height, 24, page.pixels.data(), out.data());
            uint64_t lighter = 0, lid = 0;
            for (uint32_t y = 0; y < page.height; ++y)
                for (uint32_t x = 0; x < 280; ++x, ++lid)
                    lighter += out[(size_t(y) * page.width + x) * 3] > page.at(x, y)[0] + 3;
            EXPECT_LT(double(lighter) / double(lid), 0.01) << c.name << ", level " << level;
        }
    }
}

// The automatic exposure of a noisy document with dust: the paper comes out white,
// the mid-tones keep their gamma, and the same page without noise gives the same levels.
TEST(NoisyPage, TheAutomaticExposureOfANoisyDocumentMakesItsPaperWhite)
{
    auto exposure = [](const NoisyPage& page) {
        const tagECIMAGEINFO info{3, page.width, page.height, page.width * 3};
        CDefineExpcorrParams define;
        EXPECT_EQ(define.Create(&info, 0, 0), 1);
        EXPECT_EQ(define.AddData(page.height, page.pixels.data(), 0), 1);
        tagECFILTERINFO f{};
        EXPECT_EQ(define.GetFilterInfo(&f), 1);
        return f;
    };
    NoisyPageLayout noisy = Block(Layout(236, 236, 1.5, 14), 300, 450, 0, 0);
    NoisyPageLayout clean = Block(Layout(236, 236, 0.0, 14), 300, 450, 0, 0);
    noisy.specksOnPaper = 40;
    clean.specksOnPaper = 0;
    const NoisyPage page = MakeNoisyPage(noisy), plain = MakeNoisyPage(clean);
    const tagECFILTERINFO f = exposure(page), g = exposure(plain);
    EXPECT_NEAR(f.shadow[0], g.shadow[0], 1);
    EXPECT_NEAR(f.highlight[0], g.highlight[0], 3);
    EXPECT_EQ(f.gamma[0], 1.0);

    CExpcorrFilter filter;
    const tagECIMAGEINFO info{3, page.width, page.height, page.width * 3};
    ASSERT_TRUE(filter.Create(&f, &info, 0, 0));
    std::vector<uint8_t> out(page.pixels.size());
    ASSERT_EQ(filter.Apply(page.height, page.pixels.data(), 0, out.data()), page.pixels.size());
    uint64_t white = 0;
    for (size_t i = 0; i < page.isPaper.size(); ++i)
        white += page.isPaper[i] && out[3 * i] >= 250 && out[3 * i + 1] >= 250 && out[3 * i + 2] >= 250;
    EXPECT_GE(double(white) / double(page.paperPixels), 0.99);
}

} // namespace
