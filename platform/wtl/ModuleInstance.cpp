/*
 * Holds two process-wide handles and resolves them at each read: an unset resource handle falls
 * back to the module handle, and that to the module containing this code.
 */
#include "ModuleInstance.h"

namespace wtl {
namespace {

HINSTANCE g_module = nullptr;
HINSTANCE g_resources = nullptr;

// The module this code is linked into (the DLL, or a test exe).
HINSTANCE ThisModule()
{
    // Looked up once, on first use; the reference count is left unchanged, so nothing has to be
    // released.
    static HINSTANCE self = [] {
        HMODULE module = nullptr;
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCSTR>(&ThisModule), &module))
            module = GetModuleHandleA(nullptr);
        return static_cast<HINSTANCE>(module);
    }();
    return self;
}

} // namespace

HINSTANCE GetModuleInstance()
{
    return g_module ? g_module : ThisModule();
}

HINSTANCE GetResourceInstance()
{
    return g_resources ? g_resources : GetModuleInstance();
}

void SetModuleInstance(HINSTANCE instance)
{
    g_module = instance;
}

HINSTANCE SetResourceInstance(HINSTANCE instance)
{
    // Read before the overwrite, with fallbacks applied.
    HINSTANCE previous = GetResourceInstance();
    g_resources = instance;
    return previous;
}

} // namespace wtl
