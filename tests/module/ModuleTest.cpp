#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "version.h"

namespace
{
// The DLLs a binary imports, upper-cased, read from its loaded image's import directory.
std::set<std::string> ImportsOf(HMODULE module)
{
    std::set<std::string> names;
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return names;
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         entry->Name != 0; ++entry)
    {
        std::string name(reinterpret_cast<const char*>(base + entry->Name));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        names.insert(name);
    }
    return names;
}

std::string VersionValue(const char* path, const char* key)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data()))
        return {};
    char* value = nullptr;
    UINT length = 0;
    const std::string query = std::string("\\StringFileInfo\\040904E4\\") + key;
    if (!VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0)
        return {};
    return std::string(value, strnlen(value, length));
}

class Module : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dll = LoadLibraryA("LUMBRA2.DLL");
        ASSERT_NE(dll, nullptr) << GetLastError();
        GetModuleFileNameA(dll, path, MAX_PATH);
    }
    void TearDown() override
    {
        if (dll != nullptr)
            FreeLibrary(dll);
    }
    HMODULE dll = nullptr;
    char path[MAX_PATH] = {};
};

TEST_F(Module, ImportsOnlySystemLibrariesAndTheImageLibrary)
{
    // The C and C++ runtimes are linked in, so a host needs nothing beside the two DLLs.
    const std::set<std::string> allowed = {"KERNEL32.DLL", "USER32.DLL",   "GDI32.DLL",   "ADVAPI32.DLL",
                                           "SHELL32.DLL",  "SHLWAPI.DLL",  "COMCTL32.DLL", "OLE32.DLL",
                                           "VERSION.DLL",  "IMM32.DLL",    "MSCMS.DLL",   "MSIMG32.DLL",
                                           "MSVCRT.DLL",   "VIREO2.DLL",   "COMDLG32.DLL", "OLEAUT32.DLL"};
    for (const std::string& name : ImportsOf(dll))
        EXPECT_TRUE(allowed.count(name)) << name;
    HMODULE vireo = LoadLibraryA("VIREO2.dll");
    ASSERT_NE(vireo, nullptr);
    for (const std::string& name : ImportsOf(vireo))
        EXPECT_TRUE(allowed.count(name)) << "VIREO2 imports " << name;
    FreeLibrary(vireo);
}

TEST_F(Module, CarriesItsCommonControlsManifestAtTheDllId)
{
    HRSRC manifest = FindResourceA(dll, MAKEINTRESOURCEA(2), MAKEINTRESOURCEA(24)); // RT_MANIFEST
    ASSERT_NE(manifest, nullptr);
    HGLOBAL loaded = LoadResource(dll, manifest);
    ASSERT_NE(loaded, nullptr);
    const std::string text(static_cast<const char*>(LockResource(loaded)), SizeofResource(dll, manifest));
    EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(text.find("6.0.0.0"), std::string::npos);
}

TEST_F(Module, VersionBlockNamesTheModule)
{
    EXPECT_EQ(VersionValue(path, "FileVersion"), LUMBRA_VERSION_TEXT);
    EXPECT_EQ(VersionValue(path, "OriginalFilename"), "LUMBRA2.DLL");
    EXPECT_FALSE(VersionValue(path, "LegalCopyright").empty());
    EXPECT_EQ(VersionValue(path, "NoSuchKey"), "");
}

TEST_F(Module, UnloadsCompletelyAndLoadsAgain)
{
    // Attach and detach run in full each time: the module leaves nothing behind that
    // keeps it or its image library in the process.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(FreeLibrary(dll));
        dll = nullptr;
        EXPECT_EQ(GetModuleHandleA("LUMBRA2.DLL"), nullptr);
        EXPECT_EQ(GetModuleHandleA("VIREO2.dll"), nullptr);
        dll = LoadLibraryA("LUMBRA2.DLL");
        ASSERT_NE(dll, nullptr);
    }
}
} // namespace
