/*
 * Sets and clears the module state held in namespace wtl. The object stores nothing itself, so all
 * CAppModule objects share the same instances. Init refuses a null instance before touching that
 * state, and Term sets both instances to null.
 */
#include "AppModule.h"

#include "ActivationContext.h"
#include "ModuleInstance.h"

HRESULT CAppModule::Init(void*, HINSTANCE instance, const GUID*)
{
    if (!instance)
        return E_INVALIDARG;
    // A context made for another module would activate the wrong manifest.
    wtl::ReleaseModuleActivationContext();
    wtl::SetModuleInstance(instance);
    wtl::SetResourceInstance(instance);
    return S_OK;
}

void CAppModule::Term()
{
    wtl::ReleaseModuleActivationContext();
    wtl::SetResourceInstance(nullptr);
    wtl::SetModuleInstance(nullptr);
}

HINSTANCE CAppModule::GetModuleInstance() const
{
    return wtl::GetModuleInstance();
}

HINSTANCE CAppModule::GetResourceInstance() const
{
    return wtl::GetResourceInstance();
}

HINSTANCE CAppModule::SetResourceInstance(HINSTANCE instance)
{
    return wtl::SetResourceInstance(instance);
}
