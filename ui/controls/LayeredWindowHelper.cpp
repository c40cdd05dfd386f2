/*
 * Loads a module by name at construction, looks up its layered-window exports at each call and
 * frees it in the destructor. The wrappers give a fixed answer when the module or the export is
 * absent, so callers need no check of their own. SetOpacity does not set WS_EX_LAYERED itself:
 * AddLayeredStyle has to come first, or Windows refuses the attributes.
 */
#include "LayeredWindowHelper.h"

#include "ActivationContext.h"

namespace {

using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);

template <typename Fn>
Fn As(FARPROC proc)
{
    // The step through void* keeps compilers from warning about a cast between unrelated function
    // types.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

HMODULE LoadInModuleContext(const char* moduleName)
{
    // A local, so the scope lasts until LoadLibraryA has returned.
    wtl::ModuleActivationScope scope;
    return ::LoadLibraryA(moduleName);
}

} // namespace

CLayeredWindowHelper::CLayeredWindowHelper() : CLayeredWindowHelper("USER32.dll") {}

CLayeredWindowHelper::CLayeredWindowHelper(const char* moduleName) : m_module(LoadInModuleContext(moduleName)) {}

CLayeredWindowHelper::~CLayeredWindowHelper()
{
    if (m_module)
        ::FreeLibrary(m_module);
    m_module = nullptr;
}

// Looked up at every call: the helper is short-lived and keeps nothing but the module.
FARPROC CLayeredWindowHelper::Lookup(const char* name) const
{
    return m_module ? ::GetProcAddress(m_module, name) : nullptr;
}

bool CLayeredWindowHelper::IsSupported() const
{
    return Lookup("SetLayeredWindowAttributes") != nullptr;
}

void CLayeredWindowHelper::AddLayeredStyle(HWND hWnd)
{
    const LONG_PTR style = ::GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    // Written only when the bit is missing, so a window that is already layered gets no needless
    // style change.
    if (!(style & WS_EX_LAYERED))
        ::SetWindowLongPtrA(hWnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
}

void CLayeredWindowHelper::RemoveLayeredStyle(HWND hWnd)
{
    const LONG_PTR style = ::GetWindowLongPtrA(hWnd, GWL_EXSTYLE);
    if (style & WS_EX_LAYERED)
        ::SetWindowLongPtrA(hWnd, GWL_EXSTYLE, style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
}

BOOL CLayeredWindowHelper::SetLayeredAttributes(HWND hWnd, COLORREF key, BYTE alpha, DWORD flags)
{
    if (!m_module)
        return TRUE;
    auto fn = As<SetLayeredWindowAttributesFn>(Lookup("SetLayeredWindowAttributes"));
    return fn ? fn(hWnd, key, alpha, flags) : FALSE;
}

BYTE CLayeredWindowHelper::AlphaFromPercent(BYTE percent)
{
    // Clamping comes first so that the result fits a byte: 50 gives 12750 / 100 = 127, while 100
    // and 200 both give 255.
    const unsigned clamped = percent > 100 ? 100u : percent;
    return static_cast<BYTE>(clamped * 255u / 100u);
}

void CLayeredWindowHelper::SetOpacity(HWND hWnd, BYTE percent)
{
    SetLayeredAttributes(hWnd, 0, AlphaFromPercent(percent), LWA_ALPHA);
}

BOOL CLayeredWindowHelper::UpdateLayered(HWND hWnd, HDC dst, POINT* dstPos, SIZE* size, HDC src, POINT* srcPos,
                                         COLORREF key, BLENDFUNCTION* blend, DWORD flags)
{
    if (!m_module)
        return TRUE;
    auto fn = As<UpdateLayeredWindowFn>(Lookup("UpdateLayeredWindow"));
    return fn ? fn(hWnd, dst, dstPos, size, src, srcPos, key, blend, flags) : FALSE;
}

void CLayeredWindowHelper::UpdateOpacity(HWND hWnd, BYTE percent, const RECT& rect)
{
    SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, AlphaFromPercent(percent), AC_SRC_ALPHA};
    UpdateLayered(hWnd, nullptr, nullptr, &size, nullptr, nullptr, 0, &blend, ULW_ALPHA);
}
