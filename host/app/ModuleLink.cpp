#include "ModuleLink.h"

namespace
{

template <class Fn> void Resolve(HMODULE module, const char* name, Fn& fn, std::vector<std::string>& missing)
{
    FARPROC address = GetProcAddress(module, name);
    // A FARPROC is the address of a function of unknown type; the export's own type is
    // the one its name stands for.
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
    if (!address)
        missing.push_back(name);
}

} // namespace

bool CModuleLink::Load(const std::string& path, std::string& error)
{
    Unload();
    // A full path: the module is taken from where the host ships it, never found on the
    // search path (a planted copy in the current folder is not loaded).
    if (path.empty() || PathIsRelativeLike(path))
    {
        error = "not a full path: " + path;
        return false;
    }
    m_module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_module)
    {
        error = "LoadLibrary failed, error " + std::to_string(GetLastError()) + ": " + path;
        return false;
    }
    Resolve(m_module, "ShowUI", exports.ShowUI, missing);
    Resolve(m_module, "CloseUI", exports.CloseUI, missing);
    Resolve(m_module, "FinishScan", exports.FinishScan, missing);
    const size_t needed = missing.size();
    Resolve(m_module, "CreateProgress", exports.CreateProgress, missing);
    Resolve(m_module, "SetProgress", exports.SetProgress, missing);
    Resolve(m_module, "SetText", exports.SetText, missing);
    Resolve(m_module, "DestroyProgress", exports.DestroyProgress, missing);
    if (needed > 0)
    {
        error = "the module lacks";
        for (size_t i = 0; i < needed; ++i)
            error += " " + missing[i];
        Unload();
        return false;
    }
    return true;
}

void CModuleLink::Unload()
{
    exports = ModuleExports{};
    missing.clear();
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
}

bool PathIsRelativeLike(const std::string& path)
{
    const bool drive = path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool unc = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
    return !drive && !unc;
}

std::string ProgramFolder()
{
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    std::string folder(path, n);
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}
