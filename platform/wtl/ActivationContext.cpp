/*
 * Makes the module's activation context on first use and keeps it in two file-level variables. A
 * scope object activates it when built and deactivates it when destroyed.
 */
#include "ActivationContext.h"

#include "ModuleInstance.h"

namespace wtl {
namespace {

HANDLE g_context = INVALID_HANDLE_VALUE;
bool g_tried = false;

} // namespace

HANDLE ModuleActivationContext()
{
    if (g_tried)
        return g_context;
    // Set before the attempt, so a failure is remembered too and not repeated until a release.
    g_tried = true;
    HINSTANCE module = GetModuleInstance();
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(module, path, sizeof path);
    path[sizeof path - 1] = '\0';
    ACTCTXA context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    // A truncated path comes back with the full buffer size as its length; no path is passed then,
    // only the module handle.
    context.lpSource = length > 0 && length < sizeof path ? path : nullptr;
    context.hModule = module;
    context.lpResourceName = MAKEINTRESOURCEA(2); // ISOLATIONAWARE_MANIFEST_RESOURCE_ID
    g_context = ::CreateActCtxA(&context);
    return g_context;
}

void ReleaseModuleActivationContext()
{
    if (g_context != INVALID_HANDLE_VALUE)
        ::ReleaseActCtx(g_context);
    g_context = INVALID_HANDLE_VALUE;
    g_tried = false;
}

ModuleActivationScope::ModuleActivationScope()
{
    HANDLE context = ModuleActivationContext();
    if (context != INVALID_HANDLE_VALUE)
        m_active = ::ActivateActCtx(context, &m_cookie) != FALSE;
}

ModuleActivationScope::~ModuleActivationScope()
{
    if (m_active)
        ::DeactivateActCtx(0, m_cookie);
}

} // namespace wtl
