// The repaint of the preview after a slider move on a 75-dpi A4 prescan: from the model's
// brightness notification (the display bitmap rebuilt with the new tone) to the painted
// panel. There is no outside reference for it, so the time is printed with its name, and
// beside it the paint of the same panel without the rebuild, to show where the time goes.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "../common/BenchClock.h"
#include "DSCallbackHandler.h"
#include "MainFrame.h"
#include "ParametersMngr.h"
#include "RegisteredMessages.h"
#include "SimScanner.h"

namespace
{
constexpr int kRounds = 25;
constexpr SIZE kA4{9921, 14031}; // 210 x 297 mm in 1/1200 inch: 620 x 876 pixels at 75 dpi

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}
} // namespace

int main()
{
    CSimScanner scanner;
    scanner.areaLimits[alFlatbedMax] = kA4;
    scanner.current.docSource = dsFlatbed;
    CDSCallbackHandler::setInstance(&scanner);
    CParametersMngr* model = CParametersMngr::create();
    model->loadParameters();
    CMainFrame* frame = CMainFrame::create();
    if (frame == nullptr || frame->Create(nullptr) == nullptr)
    {
        fprintf(stderr, "bench_preview: no main window\n");
        return 1;
    }
    frame->show(nullptr);
    Pump();
    if (!frame->StartPrescanRoutine())
    {
        fprintf(stderr, "bench_preview: the prescan did not start\n");
        return 1;
    }
    MSG msg;
    while (PeekMessageA(&msg, *frame, WM_GET_DATA, WM_GET_DATA, PM_REMOVE))
        frame->PrescanRoutine();
    Pump();
    CPreviewEx& preview = frame->preview();
    const SIZE image = preview.imageSize();

    std::vector<double> repaint, paintOnly;
    int32_t values[4];
    memcpy(values, model->params().brightness, sizeof(values));
    for (int round = 0; round < kRounds; ++round)
    {
        values[0] = (round % 2 == 0) ? 20 : -20;
        const double start = Now();
        model->setAdjustment(spBrightness, values, true);
        UpdateWindow(preview);
        GdiFlush();
        repaint.push_back(Now() - start);

        const double paintStart = Now();
        InvalidateRect(preview, nullptr, FALSE);
        UpdateWindow(preview);
        GdiFlush();
        paintOnly.push_back(Now() - paintStart);
    }
    printf("preview repaint after a slider move, 75-dpi A4 prescan, %ldx%ld pixels shown, median of %d\n", image.cx,
           image.cy, kRounds);
    printf("  notification to painted preview: %10.1f us\n", Median(repaint));
    printf("  paint alone, no rebuild:         %10.1f us\n", Median(paintOnly));
    frame->Close();
    Pump();
    CParametersMngr::destroy();
    CDSCallbackHandler::resetInstance();
    return 0;
}
