#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../common/LogCapture.h"
#include "DSCallbackHandler.h"
#include "ParametersMngr.h"
#include "RectCompare.h"
#include "SimScanner.h"

namespace model_test
{
// Every id a subscriber can hear, spAny included.
inline const std::vector<uint32_t>& AllIds()
{
    static const std::vector<uint32_t> ids = {spAny, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                              14, 15, 16, 17, 18, 19, 20, 24, 25};
    return ids;
}

// A subscriber that writes "name:id" into a shared journal and may act on each call.
class Recorder : public IParamSubscriber
{
public:
    Recorder(std::string name, std::vector<std::string>* journal) : m_name(std::move(name)), m_journal(journal) {}

    void updateParameter(uint32_t id) override
    {
        m_journal->push_back(m_name + ":" + std::to_string(id));
        if (onUpdate)
            onUpdate(id);
    }

    std::function<void(uint32_t)> onUpdate;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};

// Each test starts with a simulated scanner as the host and a fresh model whose geometry
// knows the flatbed's limits (feeder 10200 x 16800, flatbed 10200 x 14040).
class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scanner.areaLimits = {{1200, 1200}, {10200, 16800}, {600, 600}, {10200, 14040}};
        scanner.flags[ptAdfLoaded] = 0;
        scanner.flags[ptRightAligned] = 0;
        CDSCallbackHandler::setInstance(&scanner);
        model = CParametersMngr::create();
        model->normalizeParameters();
        log.Clear();
    }
    void TearDown() override
    {
        CParametersMngr::destroy();
        CDSCallbackHandler::resetInstance();
    }

    // A subscriber at level 2 for every id.
    void SubscribeToAll(IParamSubscriber* subscriber, int level = 2)
    {
        for (uint32_t id : AllIds())
            ASSERT_TRUE(model->subscribeOnParamUpdating(id, subscriber, level));
    }

    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(journal);
        return taken;
    }

    CSimScanner scanner;
    LogCapture log;
    CParametersMngr* model = nullptr;
    std::vector<std::string> journal;
};

using Calls = std::vector<std::string>;

// What a record whose every byte was 0xFF must look like once normalised, on the flatbed of
// ModelTest (no paper in the feeder).
inline void ExpectGarbageNormalised(const ScanSettings& p)
{
    EXPECT_EQ(p.colorMode, 4u);
    EXPECT_EQ(p.resolution, 300u);
    EXPECT_EQ(p.units, IsMetricLocale() ? 2u : 3u);
    EXPECT_EQ(p.rotate, 0u);
    EXPECT_EQ(p.docSource, 4u);
    EXPECT_EQ(p.opacity, 100u);
    EXPECT_EQ(p.gamma[0], 1);
    EXPECT_EQ(p.blur, -1);
    EXPECT_EQ(p.descreen, -1);
    EXPECT_EQ(p.invert, 1);
    EXPECT_EQ(strnlen(p.colorProfile, sizeof(p.colorProfile)), 255u);
    EXPECT_EQ(strnlen(p.colorProfile2, sizeof(p.colorProfile2)), 255u);
    EXPECT_EQ(strnlen(p.reservedText1, sizeof(p.reservedText1)), 32u);
    EXPECT_EQ(strnlen(p.reservedText2, sizeof(p.reservedText2)), 32u);
    EXPECT_GE(p.selection[0], 0);
    EXPECT_LE(p.selection[2], 10200);
    EXPECT_LE(p.selection[3], 14040);
    EXPECT_LE(p.selection[1], p.selection[3]);
}

// Each of the 16 combinations of the two flip flags and the four quarter turns, written
// into the model's record without notification.
inline void ForEachTransform(CParametersMngr*& model,
                             const std::function<void(uint8_t vflip, uint8_t hflip, uint32_t rotate)>& visit)
{
    for (uint8_t vflip = 0; vflip < 2; ++vflip)
        for (uint8_t hflip = 0; hflip < 2; ++hflip)
            for (uint32_t rotate = 0; rotate < 4; ++rotate)
            {
                ScanSettings p = model->params();
                p.verticalFlip = vflip;
                p.horizontalFlip = hflip;
                p.rotate = rotate;
                model->setParameters(&p, false);
                visit(vflip, hflip, rotate);
            }
}

inline void FillWithGarbage(ScanSettings* record) { memset(static_cast<void*>(record), 0xFF, sizeof(*record)); }
} // namespace model_test
