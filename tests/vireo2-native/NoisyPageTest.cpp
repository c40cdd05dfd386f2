// The content box on prescans as a flatbed delivers them (noise, dust, a lid that is
// not white), turned and mirrored every way the preview can show them.

#include "vireo_core.h"

#include "../vireo2/NoisyPage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct Box
{
    uint32_t left, top, right, bottom; // exclusive ends
    bool operator==(const Box&) const = default;
};

std::string Text(const Box& b)
{
    return "[" + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " + std::to_string(b.right) + ", " +
           std::to_string(b.bottom) + ")";
}

// The page mirrored (columns, then rows) and turned by quarter turns to the left, as
// the core's functions do it; the document's rectangle follows by its own arithmetic.
struct Oriented
{
    std::vector<uint8_t> pixels;
    uint32_t width, height;
    Box document;
};

Oriented Orient(const NoisyPage& page, Box doc, bool mirrorColumns, bool mirrorRows, int leftTurns)
{
    uint32_t w = page.width, h = page.height;
    std::vector<uint8_t> a = page.pixels, b(a.size());
    if (mirrorColumns)
    {
        vireo::mirrorColumns(a.data(), b.data(), w, h);
        a.swap(b);
        doc = {w - doc.right, doc.top, w - doc.left, doc.bottom};
    }
    if (mirrorRows)
    {
        vireo::mirrorRows(a.data(), b.data(), w, h);
        a.swap(b);
        doc = {doc.left, h - doc.bottom, doc.right, h - doc.top};
    }
    for (int i = 0; i < leftTurns; ++i)
    {
        // Column x becomes row w - 1 - x; row y becomes column y.
        vireo::rotateQuarterLeft(a.data(), b.data(), w, h);
        a.swap(b);
        doc = {doc.top, w - doc.right, doc.bottom, w - doc.left};
        std::swap(w, h);
    }
    return {a, w, h, doc};
}

bool ProfileBox(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h, Box& box, size_t pieceRows = 0)
{
    vireo::ContentProfile profile;
    if (!profile.init(w, h))
        return false;
    const size_t stride = size_t(w) * 3;
    const size_t piece = pieceRows ? pieceRows * stride : pixels.size();
    for (size_t done = 0; done < pixels.size(); done += piece)
        if (!profile.add(pixels.data() + done, std::min(piece, pixels.size() - done)))
            return false;
    uint32_t l, t, r, b;
    if (!profile.box(l, t, r, b))
        return false;
    box = {l, t, r + 1, b + 1};
    return true;
}

struct PageCase
{
    const char* name;
    NoisyPageLayout layout;
};

NoisyPageLayout Layout(uint8_t lid, uint8_t paper, double sigma, uint32_t specks, uint32_t seed)
{
    NoisyPageLayout s;
    s.lid = lid;
    s.paper = paper;
    s.sigma = sigma;
    s.specks = specks;
    s.seed = seed;
    return s;
}

const PageCase kPages[] = {
    {"lid 252, noise 1.5, dust", Layout(252, 236, 1.5, 40, 1)},
    {"clean white lid", Layout(255, 236, 0.0, 0, 2)},
    {"grey lid, whiter paper", Layout(200, 246, 2.0, 40, 3)},
    {"strong noise", Layout(245, 215, 4.0, 80, 4)},
};

// Every rotation with every pair of mirrors: the box is the document, exactly, on every
// kind of page; dust on the lid and noise never reach it.
TEST(NoisyPage, TheBoxIsTheDocumentAtEveryRotationAndFlip)
{
    for (const PageCase& c : kPages)
    {
        const NoisyPage page = MakeNoisyPage(c.layout);
        const Box doc{c.layout.left, c.layout.top, c.layout.right, c.layout.bottom};
        for (int turns = 0; turns < 4; ++turns)
            for (int mirrors = 0; mirrors < 4; ++mirrors)
            {
                const Oriented o = Orient(page, doc, mirrors & 1, mirrors & 2, turns);
                Box found{};
                ASSERT_TRUE(ProfileBox(o.pixels, o.width, o.height, found)) << c.name;
                EXPECT_EQ(found, o.document) << c.name << ", " << turns << " left turns, mirrors " << mirrors
                                             << ": found " << Text(found) << ", document " << Text(o.document);
            }
    }
}

// What was reported: one dark pixel of one channel on the lid marked its whole row and
// column. Lone pixels and small specks anywhere, even in the page's corners and on its
// edges, leave the box alone; a mark as big as a hundredth of the page does not.
TEST(NoisyPage, LonePixelsAndSpecksAreNoContentButAMarkIs)
{
    NoisyPageLayout s = Layout(252, 236, 1.5, 0, 5);
    NoisyPage page = MakeNoisyPage(s);
    const Box doc{s.left, s.top, s.right, s.bottom};
    const uint32_t w = page.width, h = page.height;
    auto blot = [&](uint32_t x0, uint32_t y0, uint32_t n) {
        for (uint32_t y = y0; y < std::min(h, y0 + n); ++y)
            for (uint32_t x = x0; x < std::min(w, x0 + n); ++x)
                page.at(x, y)[0] = page.at(x, y)[1] = page.at(x, y)[2] = 0;
    };
    page.at(5, 700)[1] = 200; // one channel of one pixel
    blot(0, 0, 3);
    blot(w - 6, h - 6, 6);   // as big as a speck may be: a hundredth of 637, 6 pixels
    blot(w - 2, 400, 2);
    blot(500, 2, 4);
    Box found{};
    ASSERT_TRUE(ProfileBox(page.pixels, w, h, found));
    EXPECT_EQ(found, doc) << Text(found);

    blot(520, 800, 7); // a mark of 7 x 7 pixels is something on the glass
    ASSERT_TRUE(ProfileBox(page.pixels, w, h, found));
    EXPECT_EQ(found, (Box{doc.left, doc.top, 527, 807})) << Text(found);
}

// The rows arrive in pieces, as a prescan's blocks do; the result is the same. A page of
// nothing but lid and dust has no box.
TEST(NoisyPage, PiecesGiveTheSameBoxAndBareLidHasNone)
{
    const NoisyPageLayout s = Layout(252, 236, 1.5, 40, 6);
    const NoisyPage page = MakeNoisyPage(s);
    Box whole{}, pieces{};
    ASSERT_TRUE(ProfileBox(page.pixels, page.width, page.height, whole));
    ASSERT_TRUE(ProfileBox(page.pixels, page.width, page.height, pieces, 34));
    EXPECT_EQ(whole, pieces);

    NoisyPageLayout bare = Layout(252, 252, 1.5, 60, 7);
    bare.specksOnPaper = 0;
    bare.left = bare.right = bare.top = bare.bottom = 0; // no document
    const NoisyPage lid = MakeNoisyPage(bare);
    Box none{};
    EXPECT_FALSE(ProfileBox(lid.pixels, lid.width, lid.height, none)) << Text(none);
}

// The automatic background level and exposure see the same page, noisy or clean, with or
// without dust, and take the paper for the background also beside a large grey area.
TEST(NoisyPage, BackgroundLevelAndExposureIgnoreNoiseAndDust)
{
    const vireo::AutoBackgroundParams params{64, 5000, 160, 100, 32};
    NoisyPageLayout clean = Layout(252, 236, 0.0, 0, 8), noisy = Layout(252, 236, 1.5, 0, 8);
    clean.specksOnPaper = 0;
    noisy.specksOnPaper = 30;
    const NoisyPage a = MakeNoisyPage(clean), b = MakeNoisyPage(noisy);
    const auto blockA = CutBlock(a, clean.left, clean.top, clean.right, clean.bottom);
    const auto blockB = CutBlock(b, noisy.left, noisy.top, noisy.right, noisy.bottom);
    const uint32_t bw = clean.right - clean.left, bh = clean.bottom - clean.top;
    const int levelA = vireo::autoBackgroundLevel(params, 128, blockA.data(), bw, bh);
    const int levelB = vireo::autoBackgroundLevel(params, 128, blockB.data(), bw, bh);
    ASSERT_GT(levelA, 0);
    // The noisy paper needs its noise whitened too, a few levels more, no more.
    EXPECT_GE(levelB, levelA);
    EXPECT_LE(levelB, levelA + 8);

    auto exposureOf = [](const std::vector<uint8_t>& block) {
        uint64_t histogram[256] = {};
        for (size_t i = 0; i < block.size(); i += 3)
            ++histogram[vireo::luma(block[i], block[i + 1], block[i + 2])];
        return vireo::analyseExposure(histogram);
    };
    const vireo::ExposureResult ea = exposureOf(blockA), eb = exposureOf(blockB);
    EXPECT_NEAR(ea.shadow, eb.shadow, 1);
    EXPECT_NEAR(ea.highlight, eb.highlight, 3);
    EXPECT_EQ(eb.gamma, 1.0) << "a page of paper keeps its mid-tones";
}

} // namespace
