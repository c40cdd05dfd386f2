#pragma once
// The scan dialog in the test process over the simulated scanner, opened and closed the way
// ShowUI and CloseUI do it, with the prescan stepped in the test's own thread.

#include <windows.h>

#include "../common/UiInput.h"
#include "DSCallbackHandler.h"
#include "MainFrame.h"
#include "ParametersMngr.h"
#include "RegisteredMessages.h"
#include "SimScanner.h"

namespace inprocess
{
// The shown main window over `scanner` (which must outlive it), or null.
inline CMainFrame* OpenFrame(CSimScanner& scanner)
{
    CDSCallbackHandler::setInstance(&scanner);
    CParametersMngr::create()->loadParameters();
    CMainFrame* frame = CMainFrame::create();
    if (frame == nullptr || frame->Create(nullptr) == nullptr)
        return nullptr;
    frame->show(nullptr);
    uitest::PumpFor(20);
    return frame;
}

// The window, the model and the host link gone again.
inline void CloseFrame()
{
    if (CMainFrame* frame = CMainFrame::instance())
        frame->Close();
    uitest::PumpFor(10);
    if (CParametersMngr::instance() != nullptr)
        CParametersMngr::destroy();
    CDSCallbackHandler::resetInstance();
}

// A whole prescan, each WM_GET_DATA the window posts to itself taken off the queue and run;
// false when it does not start.
inline bool RunPrescan(CMainFrame* frame)
{
    if (!frame->StartPrescanRoutine())
        return false;
    MSG msg;
    for (int i = 0; i < 10000 && ::PeekMessageA(&msg, *frame, WM_GET_DATA, WM_GET_DATA, PM_REMOVE); ++i)
        frame->PrescanRoutine();
    uitest::PumpFor(20);
    return true;
}
} // namespace inprocess
