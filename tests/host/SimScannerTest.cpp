/*
 * Checks the simulated scanner that other host tests rely on: loading its device profile,
 * producing a prescan, playing faults and recording calls. A prescan is started with StartPrescan,
 * which fills in the picture's dimensions through pointers, and is then fetched with
 * ReadPrescanData until the result is no longer prMoreData. Area limits are in 1/1200 inch, and
 * the tests convert them to pixels at 75 dpi. Files made for a test go to the temp folder and are
 * deleted by the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "../common/BmpFile.h"
#include "SimScanner.h"

namespace
{
// Without the environment variable the path is relative to the current directory, so the test must
// then be started from the source root.
std::string SourcePath(const char* relative)
{
    const char* root = getenv("LUMBRA_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "\\" + relative;
}

// The process id goes after the whole name, so two runs at once do not share a file. The result
// does not end in .bmp, so a reader can't go by the extension.
std::string TempFile(const char* name)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name + std::to_string(GetCurrentProcessId());
}

// A small BMP: left half red, right half blue, top row green.
void WriteBmp(const std::string& path, int width, int height)
{
    // The top row is tested first and wins over both halves. At a width of 40, columns 0 to 19 are
    // red and 20 to 39 blue.
    WriteBmp24(path, width, height, [width](int x, int y, uint8_t rgb[3]) {
        rgb[0] = y == 0 ? 0 : x < width / 2 ? 255 : 0;
        rgb[1] = y == 0 ? 255 : 0;
        rgb[2] = y == 0 ? 0 : x < width / 2 ? 0 : 255;
    });
}

TEST(SimScanner, LoadsTheShippedDeviceProfile)
{
    CSimScanner scanner;
    ASSERT_TRUE(scanner.LoadProfile(SourcePath("host\\scanner.ini").c_str()));
    EXPECT_EQ(scanner.deviceName, "Simulated Network Scanner SN-4200");
    EXPECT_EQ(scanner.resolutions.front(), 75u);
    EXPECT_EQ(scanner.resolutions.back(), 1200u);
    ASSERT_EQ(scanner.areaLimits.size(), 4u);
    EXPECT_EQ(scanner.areaLimits[alFlatbedMax].cx, 10200);
    EXPECT_EQ(scanner.areaLimits[alFlatbedMax].cy, 16800);
    EXPECT_EQ(scanner.profiles.names.size(), 3u);
    EXPECT_STREQ(scanner.defaults.colorProfile2, "sRGB.icc");
    EXPECT_EQ(scanner.defaults.selection[3], 13200);
    // Loading a profile also makes its defaults the current settings.
    EXPECT_EQ(scanner.current, scanner.defaults);
    EXPECT_FALSE(scanner.LoadProfile("Z:\\no\\such\\profile.ini"));
}

TEST(SimScanner, PrescanCoversTheLargestAreaOfTheSource)
{
    CSimScanner scanner;
    struct Case
    {
        uint32_t source;
        uint8_t adfLoaded;
        uint32_t limit;
    };
    // An explicit ADF or duplex source uses the ADF limit even with the feeder empty. Only dsAuto
    // looks at the loaded flag.
    const Case cases[] = {{dsFlatbed, 0, alFlatbedMax}, {dsAdf, 0, alAdfMax}, {dsDuplex, 0, alAdfMax},
                          {dsAuto, 0, alFlatbedMax},    {dsAuto, 1, alAdfMax}};
    for (const Case& c : cases)
    {
        scanner.flags[ptAdfLoaded] = c.adfLoaded;
        uint32_t source = c.source, width = 0, height = 0, bits = 0, dpi = 75;
        ScanSettings settings;
        ASSERT_TRUE(scanner.StartPrescan(&source, &width, &height, &bits, &dpi, &settings));
        EXPECT_EQ(bits, 24u);
        EXPECT_EQ(dpi, 75u);
        // Whole-number division drops the remainder: a limit of 10200 gives 637 pixels, not 637.5.
        EXPECT_EQ(width, static_cast<uint32_t>(scanner.areaLimits[c.limit].cx * 75 / 1200)) << c.source;
        EXPECT_EQ(height, static_cast<uint32_t>(scanner.areaLimits[c.limit].cy * 75 / 1200)) << c.source;
    }
}

TEST(SimScanner, PrescanDataArrivesInBlocksUntilTheLast)
{
    CSimScanner scanner;
    uint32_t source = dsFlatbed, width, height, bits, dpi = 75;
    ASSERT_TRUE(scanner.StartPrescan(&source, &width, &height, &bits, &dpi, nullptr));
    // Three bytes a pixel, with no padding at the end of a row.
    const size_t total = static_cast<size_t>(width) * height * 3;
    std::vector<uint8_t> received;
    std::vector<uint8_t> block(65536);
    uint32_t result = prMoreData;
    int reads = 0;
    // The bound on reads turns a scanner that never reports its last block into a failed test
    // instead of a hang.
    while (result == prMoreData && reads < 10000)
    {
        uint32_t got = 0;
        result = scanner.ReadPrescanData(block.data(), static_cast<uint32_t>(block.size()), &got);
        // The last block may be shorter than the buffer, so only the reported bytes are kept.
        received.insert(received.end(), block.begin(), block.begin() + got);
        ++reads;
    }
    EXPECT_EQ(result, static_cast<uint32_t>(prLastBlock));
    EXPECT_EQ(received.size(), total);
    EXPECT_EQ(received, scanner.prescanPixels());
    // The drawn page is mostly white, with dark text somewhere.
    EXPECT_EQ(received[0], 0xFF);
    EXPECT_NE(std::find(received.begin(), received.end(), 20), received.end());
}

TEST(SimScanner, PrescanFaultsCanBePlayed)
{
    CSimScanner scanner;
    scanner.prescanFails = true;
    uint32_t source = dsFlatbed, width, height, bits, dpi = 75;
    EXPECT_FALSE(scanner.StartPrescan(&source, &width, &height, &bits, &dpi, nullptr));

    scanner.prescanFails = false;
    scanner.prescanErrorAfterBlocks = 2;
    scanner.prescanOverReport = 10;
    ASSERT_TRUE(scanner.StartPrescan(&source, &width, &height, &bits, &dpi, nullptr));
    std::vector<uint8_t> block(1000);
    uint32_t got = 0;
    EXPECT_EQ(scanner.ReadPrescanData(block.data(), 999, &got), static_cast<uint32_t>(prMoreData));
    // The 999 bytes asked for plus the 10 over-reported. This is more than the 1000 the block
    // holds, so the count must not be used as a length here.
    EXPECT_EQ(got, 1009u);
    // With the fault set to 2, the second read is already the one that stops giving data.
    EXPECT_NE(scanner.ReadPrescanData(block.data(), 999, &got), static_cast<uint32_t>(prMoreData));
}

TEST(SimScanner, PrescanImageFromABmpIsScaledAndTurnedToRgb)
{
    const std::string path = TempFile("simscan.bmp");
    WriteBmp(path, 40, 30);
    CSimScanner scanner;
    ASSERT_TRUE(scanner.LoadPrescanImage(path.c_str()));
    // The 40 x 30 picture is thus doubled in both directions.
    scanner.areaLimits[alFlatbedMax] = SIZE{1280, 960}; // 80 x 60 pixels at 75 dpi
    uint32_t source = dsFlatbed, width, height, bits, dpi = 75;
    ASSERT_TRUE(scanner.StartPrescan(&source, &width, &height, &bits, &dpi, nullptr));
    ASSERT_EQ(width, 80u);
    ASSERT_EQ(height, 60u);
    const std::vector<uint8_t>& p = scanner.prescanPixels();
    // Points at the red byte of a pixel; indexes 1 and 2 are green and blue.
    auto at = [&](uint32_t x, uint32_t y) { return &p[(y * width + x) * 3]; };
    // BMP files usually store rows from the bottom up and colours as blue, green, red. Green at
    // the top and red on the left show that both orders were turned round.
    EXPECT_EQ(at(0, 0)[1], 255); // top row green
    EXPECT_EQ(at(5, 30)[0], 255); // left half red
    EXPECT_EQ(at(5, 30)[2], 0);
    EXPECT_EQ(at(70, 30)[2], 255); // right half blue
    DeleteFileA(path.c_str());

    // Not a BMP: refused, the drawn page stays.
    std::ofstream(path) << "not a bitmap";
    CSimScanner other;
    EXPECT_FALSE(other.LoadPrescanImage(path.c_str()));
    DeleteFileA(path.c_str());
}

TEST(SimScanner, RecordsEveryCall)
{
    CSimScanner scanner;
    ScanSettings settings;
    settings.resolution = 600;
    scanner.StartScan(&settings);
    scanner.CloseRequest();
    scanner.SetAccount("alice", "secret");
    ASSERT_EQ(scanner.calls.size(), 3u);
    EXPECT_EQ(scanner.calls[0].name, "StartScan");
    // Searched for rather than compared, since the text describes the other settings as well.
    EXPECT_NE(scanner.calls[0].args.find("resolution=600"), std::string::npos);
    EXPECT_EQ(scanner.calls[1].name, "CloseRequest");
    EXPECT_EQ(scanner.calls[2].args, "user=alice"); // the password is not recorded
    EXPECT_EQ(scanner.accountPassword, "secret");
    EXPECT_EQ(scanner.scans.size(), 1u);
    EXPECT_EQ(scanner.closeRequests, 1);
}
} // namespace
