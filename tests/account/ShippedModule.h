#pragma once
// The shipped module copied with its product files into a folder of the test's own and
// loaded from there, so that what it finds "beside the module" is what the test put there.

#include <windows.h>

#include <string>

#include "DSCallback.h"

namespace account_test
{
class ShippedModule
{
public:
    using ShowMessageBoxProc = int (*)(int kind, unsigned parameter, HWND owner, DSCallback* callback);

    explicit ShippedModule(const std::string& folder)
    {
        for (const char* file : {"LUMBRA2.DLL", "VIREO2.dll", "LUMBRA.DAT", "LUMBRA.VER", "Defaults.ini", "Presets.ini"})
            if (!::CopyFileA((std::string(LUMBRA_TEST_DIST) + "/" + file).c_str(), (folder + "\\" + file).c_str(), FALSE))
                return;
        m_module = ::LoadLibraryA((folder + "\\LUMBRA2.DLL").c_str());
        if (m_module != nullptr)
            m_show = reinterpret_cast<ShowMessageBoxProc>(reinterpret_cast<void*>(::GetProcAddress(m_module, "ShowMessageBox")));
    }
    ~ShippedModule()
    {
        if (m_module != nullptr)
            ::FreeLibrary(m_module);
    }
    ShippedModule(const ShippedModule&) = delete;
    ShippedModule& operator=(const ShippedModule&) = delete;

    // The module's ShowMessageBox export; null when the module could not be loaded.
    ShowMessageBoxProc ShowMessageBox() const { return m_show; }

private:
    HMODULE m_module = nullptr;
    ShowMessageBoxProc m_show = nullptr;
};
} // namespace account_test
