/*
 * Checks which papers a scan source allows, when a selection counts as a paper, and how choosing a
 * paper sets the selection. The simulated scanner gives the area limits, the settings model holds
 * source and selection, and the attached paper manager follows the model's notifications; the
 * tests change one side and read the other. The host is set before the model and manager are
 * created, and they are taken down in reverse. Sizes are in 1/1200 inch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../common/LogCapture.h"
#include "DSCallbackHandler.h"
#include "EnumMap.h"
#include "PaperMngr.h"
#include "ParametersMngr.h"
#include "ScanArea.h"
#include "SimScanner.h"

namespace
{
// A flatbed of 8.5 x 14 inch whose smallest area is 1 x 1 inch, and a feeder of A4 width
// and 11.7 inch length (A4 fits, Legal does not).
const SIZE kFlatbedMin{1200, 1200};
// 8.5 x 1200 = 10200 and 14 x 1200 = 16800.
const SIZE kFlatbedMax{10200, 16800};
const SIZE kFeederMin{1200, 1200};
// A4 to the unit: 210 mm is 9921 and 297 mm is 14031, fractions cut off. A4 fits only because a
// paper equal to the limit is allowed.
const SIZE kFeederMax{9921, 14031};

// The ids a caller lists: getFirstPaper, then getNextPaper until -1.
std::vector<uint32_t> EnabledIdsOf(const CPaperMngr* papers)
{
    std::vector<uint32_t> ids;
    // getNextPaper writes the id of the row it is given and returns the next enabled one. The id
    // is stored before the -1 is tested, so the last row is not lost.
    for (int index = papers->getFirstPaper(); index != -1;)
    {
        // Would appear in the list if a call wrote no id.
        uint32_t id = 0xFFFF;
        index = papers->getNextPaper(index, &id);
        ids.push_back(id);
    }
    return ids;
}

// The simulated scanner as the host, the settings model on the flatbed, and the paper
// manager attached to it.
class PaperMngrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The feeder's pair comes first, then the flatbed's.
        scanner.areaLimits = {kFeederMin, kFeederMax, kFlatbedMin, kFlatbedMax};
        CDSCallbackHandler::setInstance(&scanner);
        model = CParametersMngr::create();
        papers = CPaperMngr::create();
        ASSERT_NE(papers, nullptr);
        papers->attach();
        // Set after attach and with notification, so the flatbed's papers are enabled by the route
        // a running program uses.
        model->setDocSource(dsFlatbed, true);
    }
    void TearDown() override
    {
        // Asks for the instance instead of using the member, which is null if SetUp stopped early.
        if (CPaperMngr::instance() != nullptr)
            CPaperMngr::instance()->destroy();
        CParametersMngr::destroy();
        // The handler was given the address of this fixture's scanner, which is about to go.
        CDSCallbackHandler::resetInstance();
    }

    std::vector<uint32_t> EnabledIds() const { return EnabledIdsOf(papers); }
    SIZE SelectionSize() const
    {
        RECT selection;
        model->getSelection(&selection, false);
        return SIZE{selection.right - selection.left, selection.bottom - selection.top};
    }
    void SelectSize(LONG cx, LONG cy)
    {
        const SIZE size{cx, cy};
        model->setSelectionSize(&size, true, true);
    }

    CSimScanner scanner;
    CParametersMngr* model = nullptr;
    CPaperMngr* papers = nullptr;
    LogCapture log;
};

TEST_F(PaperMngrTest, LegalFlatbedEnablesThePapersThatFit)
{
    // The closing 100 is Custom, which has no size to fit.
    EXPECT_EQ(EnabledIds(), (std::vector<uint32_t>{0, 2, 4, 5, 6, 8, 9, 10, 12, 14, 100}));
    EXPECT_FALSE(papers->isEnabled(papers->getIndexById(paperA4Rotated))) << "14031 is wider than the flatbed";
}

TEST_F(PaperMngrTest, TheTableIsThePaperMapAndEveryOddIdIsItsSizeRotated)
{
    const EnumMap* map = GetPaperMap();
    int rows = 0;
    for (const EnumMapEntry* entry = map->entries; !EnumMap::IsEnd(entry); ++entry, ++rows)
        EXPECT_EQ(papers->getIndexById(static_cast<uint32_t>(entry->id)), rows) << entry->key;
    EXPECT_EQ(rows, CPaperMngr::kPaperCount);
    // An unknown id also yields Custom's index, so the index comparison alone would not notice
    // Custom's own id missing from the table. The log would.
    EXPECT_EQ(log.Count("getIndexById"), 0u);
    // Covers the pairs 0/1 to 20/21; the bound keeps Custom's 100 out.
    for (uint32_t id = 0; id + 1 < 22; id += 2)
    {
        const SIZE portrait = papers->getSize(id);
        const SIZE rotated = papers->getSize(id + 1);
        EXPECT_LT(portrait.cx, portrait.cy) << id;
        EXPECT_EQ(rotated.cx, portrait.cy) << id;
        EXPECT_EQ(rotated.cy, portrait.cx) << id;
    }
}

TEST_F(PaperMngrTest, UnknownIdIsCustom)
{
    EXPECT_EQ(papers->getIndexById(55), CPaperMngr::kCustomIndex);
    // Counted before getSize, so the one entry belongs to the index lookup alone.
    EXPECT_EQ(log.Count("CPaperMngr::getIndexById: can'r index for paper #55"), 1u);
    const SIZE size = papers->getSize(55);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
}

TEST_F(PaperMngrTest, SelectionIsAPaperOnlyAtItsExactSize)
{
    struct Case
    {
        LONG cx, cy;
        uint32_t paper;
    };
    // The rows beside A4 are off by a single unit, 1/1200 inch, and already give Custom: there is
    // no tolerance. B5 is 182 x 257 mm, which gives 8598 x 12141 with the fractions cut off.
    const Case cases[] = {
        {9921, 14031, paperA4},      {9922, 14031, paperCustom},  {9921, 14030, paperCustom},
        {10200, 16800, paperLegal},  {10200, 6600, paperStatementRotated},
        {8598, 12141, paperB5},      {3000, 3000, paperCustom},
    };
    for (const Case& c : cases)
    {
        // Only the model is told; the manager has to learn the new size from the notification.
        SelectSize(c.cx, c.cy);
        EXPECT_EQ(papers->getCurrentPaper(), c.paper) << c.cx << " x " << c.cy;
    }
    // A disabled paper's size is no paper: Ledger is larger than the area and clamps, and
    // findBySize alone refuses the rotated A4.
    const SIZE rotatedA4{14031, 9921};
    EXPECT_EQ(papers->findBySize(&rotatedA4), static_cast<uint32_t>(paperCustom));
}

TEST_F(PaperMngrTest, SettingAPaperPlacesTheSelection)
{
    ASSERT_TRUE(papers->setCurrentPaper(paperLetter));
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperLetter));
    RECT selection;
    model->getSelection(&selection, false);
    EXPECT_EQ(selection.left, 0) << "a flatbed's standard place is the origin";
    EXPECT_EQ(selection.top, 0);
    EXPECT_EQ(selection.right, 10200);
    // Letter is 8.5 x 11 inch, and 11 x 1200 = 13200.
    EXPECT_EQ(selection.bottom, 13200);
}

TEST_F(PaperMngrTest, CustomIsAlwaysAllowedAndLeavesTheSelection)
{
    // A size that matches no paper, so a changed selection could not pass for a paper's own.
    SelectSize(5000, 7000);
    RECT before;
    model->getSelection(&before, false);
    EXPECT_TRUE(papers->setCurrentPaper(paperCustom));
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperCustom));
    RECT after;
    model->getSelection(&after, false);
    EXPECT_TRUE(EqualRect(&before, &after));

    // Even a source too small for any paper keeps Custom.
    const SIZE tiny{100, 100};
    papers->enablePapers(&tiny, &tiny);
    EXPECT_EQ(EnabledIds(), (std::vector<uint32_t>{100}));
    EXPECT_TRUE(papers->setCurrentPaper(paperCustom));
}

TEST_F(PaperMngrTest, DisabledPaperIsRefused)
{
    ASSERT_TRUE(papers->setCurrentPaper(paperA4));
    const SIZE before = SelectionSize();
    // Ledger, 11 x 17 inch, is 13200 x 20400 and exceeds the flatbed both ways.
    EXPECT_FALSE(papers->setCurrentPaper(paperLedger));
    EXPECT_EQ(log.Count("CPaperMngr::setCurrentPaper: paper #i isn't enabled"), 1u);
    // The refusal makes Custom current even though the selection still has A4's size, so the two
    // can differ after a failed call.
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperCustom));
    EXPECT_EQ(SelectionSize().cx, before.cx) << "a refused paper does not touch the selection";
    EXPECT_EQ(SelectionSize().cy, before.cy);
}

TEST_F(PaperMngrTest, RotatedImageGetsThePaperInScannerOrientation)
{
    model->setRotation(rot90, true);
    ASSERT_TRUE(papers->setCurrentPaper(paperA4));
    const SIZE size = SelectionSize();
    // Width and height are not swapped by the rotation: the selection describes the sheet on the
    // glass, not the finished image.
    EXPECT_EQ(size.cx, 9921);
    EXPECT_EQ(size.cy, 14031);
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperA4)) << "the model's spSelection confirms it";
}

TEST_F(PaperMngrTest, SourceChangeThatDisablesTheCurrentPaperGivesCustom)
{
    ASSERT_TRUE(papers->setCurrentPaper(paperLegal));
    model->setDocSource(dsAdf, true);
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperCustom));
    // Against the flatbed's list 2, 5, 12 and 14 are gone.
    EXPECT_EQ(EnabledIds(), (std::vector<uint32_t>{0, 4, 6, 8, 9, 10, 100})) << "nothing wider than A4 fits the feeder";

    // A paper that still fits stays current across the change.
    model->setDocSource(dsFlatbed, true);
    ASSERT_TRUE(papers->setCurrentPaper(paperA4));
    model->setDocSource(dsAdf, true);
    // A4 equals the feeder's limit exactly, so this also guards the inclusive comparison.
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperA4));
}

TEST_F(PaperMngrTest, WholeRecordEnablesBeforeItFollowsTheSelection)
{
    // On the feeder Legal is disabled; a whole record that brings the flatbed and a Legal
    // selection must enable the flatbed's papers first to find Legal.
    model->setDocSource(dsAdf, true);
    // Without this the final check could pass for the wrong reason.
    ASSERT_FALSE(papers->isEnabled(papers->getIndexById(paperLegal)));
    ScanSettings record = model->params();
    record.docSource = dsFlatbed;
    // The edges are left, top, right and bottom; together they span 10200 x 16800.
    record.selection[0] = 0;
    record.selection[1] = 0;
    record.selection[2] = 10200;
    record.selection[3] = 16800;
    ASSERT_TRUE(model->setParameters(&record, true));
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperLegal));
}

// As the main window attaches it: the model already stands on the feeder when the manager
// comes, and its first notification follows later.
TEST(PaperMngrAttach, TheModelsSourceIsFollowedAtOnceAndLookupsCountEveryPaperUntilItSpeaks)
{
    CSimScanner scanner;
    scanner.areaLimits = {kFeederMin, kFeederMax, kFlatbedMin, kFlatbedMax};
    CDSCallbackHandler::setInstance(&scanner);
    CParametersMngr* model = CParametersMngr::create();
    // Set silently and before the manager exists, so attach must read the source from the model
    // itself.
    model->setDocSource(dsAdf, false);
    CPaperMngr* papers = CPaperMngr::create();
    ASSERT_NE(papers, nullptr);
    papers->attach();
    const std::vector<uint32_t> atAttach = EnabledIdsOf(papers);
    EXPECT_LT(atAttach.size(), size_t(CPaperMngr::kPaperCount)) << "the feeder's papers, not every paper";
    EXPECT_FALSE(papers->isEnabled(papers->getIndexById(paperLegal)));
    // The scan area's question about a source change meanwhile gets the answer it got before
    // the list followed the source, and the current paper is still Custom.
    const SIZE legal{10200, 16800};
    // Until the first notification findBySize looks at every paper: it finds Legal although
    // isEnabled has just refused it. The same call after notifyAll gives Custom.
    EXPECT_EQ(papers->findBySize(&legal), static_cast<uint32_t>(paperLegal));
    EXPECT_EQ(papers->getCurrentPaper(), static_cast<uint32_t>(paperCustom));

    model->notifyAll();
    EXPECT_EQ(EnabledIdsOf(papers), atAttach) << "the first full notification keeps what attach enabled";
    EXPECT_EQ(papers->findBySize(&legal), static_cast<uint32_t>(paperCustom)) << "Legal does not fit the feeder";

    papers->destroy();
    CParametersMngr::destroy();
    CDSCallbackHandler::resetInstance();
}

TEST_F(PaperMngrTest, IterationOutsideTheTableEnds)
{
    // -1 is the end mark itself and kPaperCount the first index past the table; the others lie far
    // outside.
    for (int index : {-1, -1000, CPaperMngr::kPaperCount, 1000})
    {
        uint32_t id = 0xABCD;
        EXPECT_EQ(papers->getNextPaper(index, &id), -1) << index;
        EXPECT_EQ(id, 0xABCDu) << "nothing written for " << index;
    }
    uint32_t id = 0;
    // Here -1 comes with a written id, unlike above. The return value alone does not tell whether
    // there was a row.
    EXPECT_EQ(papers->getNextPaper(CPaperMngr::kCustomIndex, &id), -1) << "Custom is the last row";
    EXPECT_EQ(id, static_cast<uint32_t>(paperCustom));

    const SIZE none{0, 0};
    const SIZE nothing{-1, -1};
    // Zero and negative limits, then null ones. The list is read after the second call, so the
    // first only has to return.
    papers->enablePapers(&none, &nothing);
    papers->enablePapers(nullptr, nullptr);
    EXPECT_EQ(EnabledIds(), (std::vector<uint32_t>{100}));
}

TEST(PaperMngrLifecycle, SingleInstanceServesTheScanAreaWhileItLives)
{
    CPaperMngr* first = CPaperMngr::create();
    ASSERT_NE(first, nullptr);
    // A second create gives the same object and no second claim on it, as the single destroy below
    // ends it.
    EXPECT_EQ(CPaperMngr::create(), first);
    EXPECT_EQ(CPaperMngr::instance(), first);
    EXPECT_EQ(CScanArea::paperLookup(), static_cast<IPaperSizeLookup*>(first));
    EXPECT_EQ(first->getCurrentPaper(), static_cast<uint32_t>(paperCustom));

    // Without a model attach only enables every paper, and selecting sizes nothing.
    first->attach();
    // Rotated Ledger is 20400 wide and would fail on the flatbed above; with no model there are no
    // limits to apply.
    EXPECT_TRUE(first->setCurrentPaper(paperLedgerRotated));
    EXPECT_EQ(first->getCurrentPaper(), static_cast<uint32_t>(paperLedgerRotated));

    first->destroy();
    EXPECT_EQ(CPaperMngr::instance(), nullptr);
    // The scan area must lose its pointer along with the manager, or its next lookup would reach a
    // destroyed object.
    EXPECT_EQ(CScanArea::paperLookup(), nullptr);
}
} // namespace
