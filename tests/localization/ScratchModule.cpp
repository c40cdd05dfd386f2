#include "ScratchModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ModuleGlobals.h"
#include "ProductFolderHelpers.h"

namespace scratch
{
namespace
{
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

std::string EnvironmentPath(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void EmptyFolder(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            DeleteFileA((folder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

HMODULE g_module = nullptr;

std::string SetUpFolder()
{
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof(current), current);
    // One folder per process: a child started by a test must not touch its parent's files.
    const std::string folder = std::string(current) + "\\l10n-scratch-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    EmptyFolder(folder);

    const std::string module = folder + "\\LUMBRA2.DLL";
    if (!CopyFileA((ProgramFolder() + "\\lumbra_l10n_anchor.dll").c_str(), module.c_str(), FALSE))
        ADD_FAILURE() << "cannot copy the anchor DLL into " << folder;
    g_module = LoadLibraryA(module.c_str());
    if (g_module == nullptr)
        ADD_FAILURE() << "cannot load " << module;
    SetModuleInstance(g_module);

    std::ofstream defaults(folder + "\\Defaults.ini", std::ios::binary);
    defaults << "[PlugNPlay]\r\nFullProductName=" << kProductName << "\r\n";
    return folder;
}

// Sets the folder up before the first test, so the product name (read once per process)
// comes from the scratch Defaults.ini, and removes it after the last. The registry is left
// to the tests: a child process must not remove what its parent checks.
class ScratchEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Folder();
        ASSERT_STREQ(GetFullProductName(), kProductName);
    }
    void TearDown() override
    {
        if (g_module != nullptr)
            FreeLibrary(g_module);
        EmptyFolder(Folder());
        RemoveDirectoryA(Folder().c_str());
    }
};

const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);
} // namespace

const std::string& Folder()
{
    static const std::string folder = SetUpFolder();
    return folder;
}

std::string PathOf(const char* file)
{
    return Folder() + "\\" + file;
}

void WriteFile(const char* file, const std::string& content)
{
    std::ofstream out(PathOf(file), std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const char* file)
{
    std::ifstream in(PathOf(file), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void RemoveFile(const char* file)
{
    DeleteFileA(PathOf(file).c_str());
}

std::string SourceDataPath(const char* file)
{
    return EnvironmentPath("LUMBRA_SOURCE_DIR") + "\\data\\" + file;
}

void CopyDataFile(const char* file, const char* as)
{
    const std::string target = PathOf(as != nullptr ? as : file);
    if (!CopyFileA(SourceDataPath(file).c_str(), target.c_str(), FALSE))
        ADD_FAILURE() << "cannot copy data file " << file;
    // The copies are written to; a read-only source must not make them read-only.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

std::string ProductKey()
{
    return std::string("Software\\Qorvix\\") + kProductName;
}

void DeleteProductKeys()
{
    RegDeleteTreeA(HKEY_CURRENT_USER, ProductKey().c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, ProductKey().c_str());
}
} // namespace scratch
