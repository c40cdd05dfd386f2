#include <windows.h>
#include <commctrl.h>

#include "ActivationContext.h"
#include "LocalizationFiles.h"
#include "LocalizationMngr.h"
#include "ModuleGlobals.h"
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

void ProcessDetach() { GetAppModule().Term(); }
} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason)
    {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(instance);
        ProcessAttach(instance);
        break;
    case DLL_PROCESS_DETACH:
        ProcessDetach();
        break;
    }
    return TRUE;
}
