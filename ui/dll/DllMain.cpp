#include <windows.h>
#include <commctrl.h>

#include "ActivationContext.h"
#include "LocalizationFiles.h"
#include "LocalizationMngr.h"
#include "Logger.h"
#include "MainFrame.h"
#include "ModuleGlobals.h"
#include "ProgressDialog.h"
#include "UIAppModule.h"

namespace
{
void ProcessAttach(HINSTANCE instance)
{
    SetModuleInstance(instance);
    {
        // The host's process has no manifest of ours: the bar and cool classes become
        // version 6 only inside the module's own activation context.
        wtl::ModuleActivationScope scope;
        INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_BAR_CLASSES | ICC_COOL_CLASSES};
        InitCommonControlsEx(&classes);
    }
    GetAppModule().Init(nullptr, instance);
    CLocalizationFiles& files = GetLocalizationFiles();
    files.Init();
    const CString languageData = files.Get(CLocalizationFiles::kLanguageData);
    const CString variables = files.Get(CLocalizationFiles::kVersionVariables);
    GetLocalizationMngr().Load(languageData, variables, variables);
    RegisterEnumerationMaps();
}

void ProcessDetach(bool processEnding)
{
    // At process end the windows are gone with their threads and the heap may be half torn
    // down; and a window can only be destroyed by the thread that made it.
    if (CMainFrame* frame = CMainFrame::instance(); frame != nullptr && !processEnding)
    {
        const HWND window = frame->m_hWnd;
        if (window == nullptr || !IsWindow(window) || GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            frame->Close();
        else
            UILog()->Print("DllMain: the main window belongs to another thread and is left open");
    }
    if (!processEnding)
        CProgressDialog::unload();
    GetAppModule().Term();
}
} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        ProcessAttach(instance);
        break;
    case DLL_PROCESS_DETACH:
        ProcessDetach(reserved != nullptr);
        break;
    }
    return TRUE;
}
