#include "UIExports.h"

#include <exception>

#include "DSCallbackHandler.h"
#include "IniSectionCache.h"
#include "Logger.h"
#include "MainFrame.h"
#include "ParametersMngr.h"

// Nothing thrown inside may reach the host: each export ends a throw with one log line and
// the answer of a failure.

namespace
{
HWND ShowUIUnsafe(HWND parent, DSCallback* callback, bool scanMode, UiState* state)
{
    // The window's way up asks for some five hundred texts: each section read once.
    CTextLookupBatch lookups;
    CDSCallbackHandler::setInstance(callback);
    if (CParametersMngr* model = CParametersMngr::create())
        model->loadParameters();
    if (CMainFrame* old = CMainFrame::instance())
        old->Close();
    CMainFrame* frame = CMainFrame::create();
    if (frame == nullptr)
    {
        UILog()->Print("ShowUI: can't create the main window object");
        return nullptr;
    }
    if (frame->Create(parent) == nullptr)
    {
        frame->show(state); // logs that there is no window
        frame->Close();
        return nullptr;
    }
    frame->setScanMode(scanMode);
    frame->show(state);
    frame->ShowWindow(SW_SHOW);
    return frame->m_hWnd;
}
} // namespace

extern "C" HWND ShowUI(HWND parent, DSCallback* callback, bool scanMode, UiState* state)
{
    try
    {
        return ShowUIUnsafe(parent, callback, scanMode, state);
    }
    catch (const std::exception& error)
    {
        UILog()->Print("ShowUI: %s", error.what());
    }
    catch (...)
    {
        UILog()->Print("ShowUI: unknown failure");
    }
    return nullptr;
}

extern "C" BOOL CloseUI(UiState* state)
{
    try
    {
        if (CMainFrame* frame = CMainFrame::instance())
        {
            frame->getUiState(state);
            frame->Close();
        }
        if (CParametersMngr::instance() != nullptr)
            CParametersMngr::destroy();
    }
    catch (...)
    {
        UILog()->Print("CloseUI: unknown failure");
    }
    CDSCallbackHandler::resetInstance();
    return TRUE;
}

extern "C" BOOL FinishScan()
{
    try
    {
        if (CMainFrame* frame = CMainFrame::instance())
            frame->finishScan();
    }
    catch (...)
    {
        UILog()->Print("FinishScan: unknown failure");
    }
    return TRUE;
}
