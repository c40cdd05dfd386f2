// The sample host as the demo runs it: lumbra-host.exe from the shipped folder, on its own,
// prescanning, cropping and scanning through the real module, then closing.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "../common/BmpFile.h"
#include "../common/ChildProcess.h"
#include "../vireo2/NoisyPage.h"
#include "SimScanner.h"

namespace
{

std::string Folder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

long Field(const std::string& text, const std::string& name, int index)
{
    const size_t at = text.find(name + " = ");
    if (at == std::string::npos)
        return -1;
    const char* p = text.c_str() + at + name.size() + 3;
    for (int i = 0; i < index; ++i)
        p = strchr(p, ',') + 1;
    return strtol(p, nullptr, 10);
}

std::string Dist() { return Folder() + "..\\dist\\"; }

// A clean folder of its own; the host's automatic run into it, its exit code.
int RunHost(const std::string& work, const std::string& extra = "")
{
    CreateDirectoryA(work.c_str(), nullptr);
    for (const char* file : {"\\1-before-prescan.png", "\\2-after-prescan.png", "\\3-after-auto-crop.png",
                             "\\out\\scan-001.txt", "\\out\\scan-001.bmp"})
        DeleteFileA((work + file).c_str());
    return RunProgram("\"" + Dist() + "lumbra-host.exe\" --auto --timeout 90 --shots \"" + work + "\" --out \"" +
                          work + "\\out\"" + extra,
                      120000);
}

TEST(HostRun, TheAutomaticRunCropsTheSheetAndScansIt)
{
    const std::string dist = Dist();
    const std::string work = Folder() + "hostrun";
    ASSERT_EQ(RunHost(work), 0) << "the host's exit code";

    for (const char* shot : {"1-before-prescan", "2-after-prescan", "3-after-auto-crop"})
    {
        std::ifstream png(work + "\\" + shot + ".png", std::ios::binary);
        char signature[8] = {};
        png.read(signature, 8);
        EXPECT_EQ(std::string(signature, 8), "\x89PNG\r\n\x1A\n") << shot;
    }

    // The scanner's sheet lies at a twentieth of the flatbed from its left and top, 7/10 of
    // its width and 8/10 of its height, with a grey frame: the automatic crop of the 75-dpi
    // prescan is the frame's outer edge, one prescan pixel being 16/1200 inch.
    CSimScanner scanner;
    ASSERT_TRUE(scanner.LoadProfile((dist + "scanner.ini").c_str()));
    const SIZE area = scanner.areaLimits[alFlatbedMax];
    const long w = area.cx * 75 / 1200, h = area.cy * 75 / 1200;
    const long left = w / 20, top = h / 20, right = left + w * 7 / 10, bottom = top + h * 8 / 10;
    const std::string text = ReadText(work + "\\out\\scan-001.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Field(text, "selection", 0), left * 16) << text;
    EXPECT_EQ(Field(text, "selection", 1), top * 16);
    EXPECT_EQ(Field(text, "selection", 2), right * 16);
    EXPECT_EQ(Field(text, "selection", 3), bottom * 16);

    // The picture is that area at the record's resolution, and the frame is within its
    // first prescan pixel (16/1200 inch, the crop's precision) from the left edge.
    const long dpi = Field(text, "resolution", 0);
    ASSERT_GT(dpi, 0);
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, (work + "\\out\\scan-001.bmp").c_str(), IMAGE_BITMAP, 0,
                                                     0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), int(sizeof dib));
    EXPECT_EQ(dib.dsBm.bmWidth, (right - left) * 16 * dpi / 1200);
    EXPECT_EQ(dib.dsBm.bmHeight, (bottom - top) * 16 * dpi / 1200);
    const auto* middle =
        static_cast<const uint8_t*>(dib.dsBm.bmBits) + size_t(dib.dsBm.bmHeight / 2) * dib.dsBm.bmWidthBytes;
    long frameAt = -1;
    for (long x = 0; x <= dpi / 75 && frameAt < 0; ++x)
        if (middle[3 * x] == 200 && middle[3 * x + 1] == 200 && middle[3 * x + 2] == 200)
            frameAt = x;
    EXPECT_GE(frameAt, 0) << "no frame within " << dpi / 75 << " pixels of the left edge";
    DeleteObject(bitmap);
}

// The reported prescan as the scanner's picture: a document at x 100-399, y 150-599 of the
// flatbed's 637 x 1050 prescan pixels on a lid of 252 with noise and dust. The automatic
// crop on the demo's road selects the document, and the scan is cut from that picture.
TEST(HostRun, ANoisyPrescanWithDustCropsToTheDocument)
{
    const std::string work = Folder() + "hostrun-noisy";
    CreateDirectoryA(work.c_str(), nullptr);
    NoisyPageLayout layout;
    layout.height = 1050;
    const NoisyPage page = MakeNoisyPage(layout);
    ASSERT_TRUE(WriteBmp24(work + "\\noisy.bmp", int(page.width), int(page.height), [&](int x, int y, uint8_t rgb[3]) {
        const uint8_t* p = page.at(uint32_t(x), uint32_t(y));
        rgb[0] = p[0], rgb[1] = p[1], rgb[2] = p[2];
    }));
    const std::string profile = work + "\\scanner.ini";
    ASSERT_TRUE(CopyFileA((Dist() + "scanner.ini").c_str(), profile.c_str(), FALSE));
    ASSERT_TRUE(WritePrivateProfileStringA("Prescan", "Image", "noisy.bmp", profile.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Device", "AdfLoaded", "0", profile.c_str()));

    ASSERT_EQ(RunHost(work, " --profile \"" + profile + "\""), 0) << "the host's exit code";
    const std::string text = ReadText(work + "\\out\\scan-001.txt");
    EXPECT_EQ(Field(text, "selection", 0), long(layout.left) * 16) << text;
    EXPECT_EQ(Field(text, "selection", 1), long(layout.top) * 16);
    EXPECT_EQ(Field(text, "selection", 2), long(layout.right) * 16);
    EXPECT_EQ(Field(text, "selection", 3), long(layout.bottom) * 16);

    // The picture is the document: its left column is paper and print, none of it the lid.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, (work + "\\out\\scan-001.bmp").c_str(), IMAGE_BITMAP,
                                                     0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof dib, &dib), int(sizeof dib));
    const long dpi = Field(text, "resolution", 0);
    EXPECT_EQ(dib.dsBm.bmWidth, long(layout.right - layout.left) * 16 * dpi / 1200);
    long lid = 0;
    for (long y = 0; y < dib.dsBm.bmHeight; ++y)
        lid += static_cast<const uint8_t*>(dib.dsBm.bmBits)[size_t(y) * dib.dsBm.bmWidthBytes + 1] > 246;
    EXPECT_LT(lid, dib.dsBm.bmHeight / 100) << "rows whose first pixel is as light as the lid";
    DeleteObject(bitmap);
}

} // namespace
