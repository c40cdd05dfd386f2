// Pictures of the preview: the rulers in every display unit over a prescan, the rubber band,
// the zoomed view with its scroll bars, and the mirrored panel with a right-aligned device.
// Saved as build/pictures/preview-rulers.png and preview-mirrored.png.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "../common/BmpFile.h"
#include "../common/InProcessFrame.h"
#include "../common/PreviewHost.h"
#include "../common/UiInput.h"
#include "MainFrame.h"
#include "PictureSheet.h"
#include "RegisteredMessages.h"

namespace
{
// A display unit with the name used in the picture's label and in a failure message.
struct UnitName
{
    uint32_t unit;
    const char* name;
};
constexpr UnitName kUnits[] = {{unitCm, "cm"},       {unitMm, "mm"},       {unitInch, "inch"},
                               {unitPica, "pica"},   {unitPixel, "pixel"}, {unitPoint, "point"}};
} // namespace

TEST(Pictures, PreviewRulersInEveryUnitAndTheRubber)
{
    pictures::PictureSheet sheet(1400);
    CSimScanner scanner;
    // The source and the rotation are set before the frame opens on this scanner, so all pictures
    // start from a flatbed without rotation.
    scanner.current.docSource = dsFlatbed;
    scanner.current.rotate = 0;
    CMainFrame* frame = inprocess::OpenFrame(scanner);
    ASSERT_NE(frame, nullptr);
    // The rulers and the rubber band are to be shown over a picture, so the prescan must succeed
    // before anything is captured.
    ASSERT_TRUE(inprocess::RunPrescan(frame));
    CParametersMngr* model = CParametersMngr::instance();
    CPreviewEx& preview = frame->preview();
    const SIZE area = model->area().getMaxSize(true);
    // Fractions of the largest area, so the selection fits whatever size the scanner reports: an
    // area of 1000 x 1200 would give 200, 200 to 600, 600.
    const RECT selection{area.cx / 5, area.cy / 6, area.cx * 3 / 5, area.cy / 2};
    model->setSelection(&selection, true);
    for (const UnitName& unit : kUnits)
    {
        model->setUnits(unit.unit, true);
        // RDW_UPDATENOW paints before the call returns. No message loop runs between the change of
        // unit and the capture, so a plain invalidation could leave the old rulers in the picture.
        preview.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_GT(preview.tickCount(), 0) << unit.name;
        sheet.Add(preview, std::string("rulers in ") + unit.name + ", rubber");
    }
    sheet.NewRow();
    model->setUnits(unitInch, true);
    preview.zoomIn();
    preview.zoomIn();
    // RDW_FRAME includes the non-client area, where window scroll bars are drawn; without it they
    // could be missing or stale in the capture.
    preview.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
    sheet.Add(preview, "zoom 2.25, centred");
    // Scrolling goes through the window's own message handlers, as it would from a real scroll
    // bar, and both axes are moved before the one capture.
    preview.SendMessage(WM_VSCROLL, SB_TOP, 0);
    preview.SendMessage(WM_HSCROLL, SB_LEFT, 0);
    ::UpdateWindow(preview);
    sheet.Add(preview, "zoom 2.25, top left");
    preview.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    preview.SendMessage(WM_HSCROLL, SB_RIGHT, 0);
    ::UpdateWindow(preview);
    sheet.Add(preview, "zoom 2.25, bottom right");
    // The frame is closed before the second part, which opens views of its own on other hosts and
    // again uses the parameters manager's shared instance.
    inprocess::CloseFrame();

    // The mirrored panel on its own, left to right and right-aligned rulers.
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string picture = std::string(folder) + "lumbra-preview-picture.bmp";
    // The picture is uneven in both directions, so a wrong flip shows: columns 0 to 59 are red,
    // the rest is pale, and the rows with y below 20 are dark grey.
    ASSERT_TRUE(WriteBmp24(picture, 120, 160, [](int x, int y, uint8_t rgb[3]) {
        const bool left = x < 60;
        rgb[0] = left ? 200 : 230;
        rgb[1] = left ? 60 : 230;
        rgb[2] = left ? 60 : 250;
        if (y < 20)
            rgb[0] = rgb[1] = rgb[2] = 90; // a dark top edge
    }));
    ASSERT_TRUE(sheet.Save("preview-rulers"));

    pictures::PictureSheet own(1000);
    for (int variant = 0; variant < 3; ++variant)
    {
        // Variant 0 is plain, 1 is mirrored, and 2 is mirrored with a right-aligned device. Each
        // step changes one thing, so a difference between neighbours has one cause.
        const bool mirrored = variant > 0;
        CSimScanner host;
        host.current.docSource = dsFlatbed;
        host.current.units = unitCm;
        host.flags[ptRightAligned] = variant == 2 ? 1 : 0;
        // Declared after the host, so it is destroyed first and never outlives the scanner it was
        // opened on.
        PreviewHost view;
        ASSERT_TRUE(view.Open(host, picture, 300, mirrored));
        const SIZE size = CParametersMngr::instance()->area().getMaxSize(true);
        // From one tenth to two fifths of the width, which stays within the left half, the red
        // one. The same numbers are used in all variants, so only the display may move it.
        const RECT left{size.cx / 10, size.cy / 5, size.cx * 2 / 5, size.cy * 3 / 5};
        CParametersMngr::instance()->setSelection(&left, true);
        view.preview().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const char* label = variant == 0   ? "own picture, cm, selection on the red half"
                            : variant == 1 ? "mirrored, the same selection"
                                           : "mirrored, right-aligned device";
        own.Add(view.preview(), label);
    }
    ::DeleteFileA(picture.c_str());
    ASSERT_TRUE(own.Save("preview-mirrored"));
}
