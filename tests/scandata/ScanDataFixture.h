#pragma once

// A simulated scanner, the settings model and the scan-data manager, as the main
// window sets them up, for the tests of the raw store's users.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "DSCallbackHandler.h"
#include "ParametersMngr.h"
#include "ScanMngr.h"
#include "SimScanner.h"

using Bytes = std::vector<uint8_t>;

class ScanDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CDSCallbackHandler::setInstance(&scanner);
        model = CParametersMngr::create();
    }
    void TearDown() override
    {
        CScanMngr::destroy();
        CParametersMngr::destroy();
        CDSCallbackHandler::resetInstance();
    }

    // The flatbed's limits in the model and a manager attached at dpi: the raw images
    // are the feeder's and the flatbed's largest areas.
    CScanMngr* Attach(uint32_t dpi = 75)
    {
        model->setDocSource(dsFlatbed, false);
        CScanMngr* manager = CScanMngr::create();
        manager->attach(dpi);
        return manager;
    }

    // A page fed as the main window does: blocks of the whole rows that fit 64 KiB.
    static void Feed(CScanMngr* manager, const Bytes& page, uint32_t width)
    {
        const size_t block = 65536 / (width * 3) * width * 3;
        for (size_t offset = 0; offset < page.size(); offset += block)
            manager->appendData(page.data() + offset, uint32_t(std::min(block, page.size() - offset)), width);
    }

    // White paper with a rectangle of `ink` at [x0, x1) x [y0, y1), in pixels.
    static Bytes Page(uint32_t width, uint32_t height, RECT ink, uint8_t paper = 255, uint8_t inkLevel = 0)
    {
        Bytes page(size_t(width) * height * 3, paper);
        for (LONG y = ink.top; y < ink.bottom; ++y)
            std::fill_n(page.begin() + (size_t(y) * width + ink.left) * 3, (ink.right - ink.left) * 3, inkLevel);
        return page;
    }

    CSimScanner scanner;
    CParametersMngr* model = nullptr;
};
