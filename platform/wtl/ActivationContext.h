#pragma once
// The activation context of the module's own manifest (resource 2 of the
// module instance, which asks for common controls version 6). A DLL gets no
// such context from its host: windows, image lists and the common controls'
// initialisation get version 6 only while it is active.

#include <windows.h>

namespace wtl {

// Active from construction to destruction; does nothing when the module has
// no manifest resource 2 or the context cannot be made.
class ModuleActivationScope {
public:
    ModuleActivationScope();
    ModuleActivationScope(const ModuleActivationScope&) = delete;
    ModuleActivationScope& operator=(const ModuleActivationScope&) = delete;
    ~ModuleActivationScope();

    bool IsActive() const { return m_active; }

private:
    ULONG_PTR m_cookie = 0;
    bool m_active = false;
};

// Made on first use and kept; INVALID_HANDLE_VALUE when there is none.
HANDLE ModuleActivationContext();
// Releases the context (CAppModule::Term); the next use makes it again.
void ReleaseModuleActivationContext();

} // namespace wtl
