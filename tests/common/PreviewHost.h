#pragma once
// The preview on its own, as the main window holds it: a square child of a holder window
// (mirrored when the holder is), over the model with the simulated scanner as host,
// showing a picture file the way the module shows its own picture before a prescan.

#include <windows.h>

#include <memory>
#include <string>

#include "DSCallbackHandler.h"
#include "HolderWindow.h"
#include "ParametersMngr.h"
#include "Preview.h"
#include "ScanMngr.h"
#include "SimScanner.h"

class PreviewHost
{
public:
    PreviewHost() = default;
    ~PreviewHost() { Close(); }
    PreviewHost(const PreviewHost&) = delete;
    PreviewHost& operator=(const PreviewHost&) = delete;

    // False when a window cannot be made. The scanner must stay alive until Close.
    bool Open(CSimScanner& scanner, const std::string& picture, int side, bool mirrored)
    {
        CDSCallbackHandler::setInstance(&scanner);
        CParametersMngr::create()->loadParameters();
        if (CScanMngr* scan = CScanMngr::create()) // the display bitmap's raw store
            scan->attach(75);
        m_holder = CreateHolderWindow(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, mirrored ? WS_EX_LAYOUTRTL : 0,
                                      side + 40, side + 40);
        if (m_holder == nullptr)
            return false;
        m_preview = std::make_unique<CPreviewEx>();
        if (m_preview->Create(m_holder) == nullptr)
            return false;
        m_preview->MoveWindow(0, 0, side, side, FALSE);
        m_preview->ShowWindow(SW_SHOW);
        m_preview->loadPicture(picture.c_str(), nullptr);
        m_preview->finishImage();
        const SIZE native = CParametersMngr::instance()->area().getMaxSize(true);
        m_preview->setNativeSize(&native);
        m_preview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return true;
    }
    void Close()
    {
        if (m_preview != nullptr && m_preview->m_hWnd != nullptr)
            m_preview->DestroyWindow();
        m_preview.reset();
        if (m_holder != nullptr)
            ::DestroyWindow(m_holder);
        m_holder = nullptr;
        if (CScanMngr::instance() != nullptr)
            CScanMngr::destroy();
        if (CParametersMngr::instance() != nullptr)
            CParametersMngr::destroy();
        CDSCallbackHandler::resetInstance();
    }
    CPreviewEx& preview() { return *m_preview; }
    HWND holder() const { return m_holder; }

private:
    HWND m_holder = nullptr;
    std::unique_ptr<CPreviewEx> m_preview;
};
