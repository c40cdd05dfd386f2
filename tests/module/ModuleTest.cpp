/*
 * Loads the built LUMBRA2.DLL into the test process and checks what Windows then reports about it:
 * imports, manifest, version block and whether it really leaves the process when freed. The Module
 * tests share a fixture holding one load reference per test; the unload test gives that reference
 * up and takes it back itself. The attach test uses copies in a temporary folder instead, because
 * its data files must lie beside the DLL before the load. It then reads the effects back from the
 * data file and the registry.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "../common/IniLists.h"
#include "version.h"

namespace
{
// The DLLs a binary imports, upper-cased, read from its loaded image's import directory.
std::set<std::string> ImportsOf(HMODULE module)
{
    std::set<std::string> names;
    // A module handle is the address the image is mapped at, so the relative addresses in its
    // headers can be added to it directly.
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return names;
    // The descriptor array carries no count; an entry with a zero Name ends it.
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         entry->Name != 0; ++entry)
    {
        std::string name(reinterpret_cast<const char*>(base + entry->Name));
        // Import tables keep whatever case the linker wrote, so "VIREO2.dll" becomes "VIREO2.DLL"
        // to match the allowed list. The unsigned char parameter keeps toupper defined for bytes
        // above 127.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        names.insert(name);
    }
    return names;
}

// Returns an empty string alike for a missing version block, a failed read and an unknown key, so
// a caller cannot tell these apart.
std::string VersionValue(const char* path, const char* key)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data()))
        return {};
    // VerQueryValueA points this into block, so the text is copied into the returned string before
    // block is destroyed.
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
        // A failed assertion here skips the test body, but TearDown still runs and so has to
        // accept a null handle.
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

// Sees the import directory alone: a library fetched at run time with LoadLibrary would not show
// up here.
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
    // Resource data has no terminating null, so the length is passed explicitly.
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
        // The fixture's reference must be the sole one, or the module would stay loaded and the
        // handle checks below would fail.
        ASSERT_TRUE(FreeLibrary(dll));
        // Cleared at once, so that a failed assertion further down does not make TearDown free a
        // handle already given up.
        dll = nullptr;
        EXPECT_EQ(GetModuleHandleA("LUMBRA2.DLL"), nullptr);
        EXPECT_EQ(GetModuleHandleA("VIREO2.dll"), nullptr);
        dll = LoadLibraryA("LUMBRA2.DLL");
        ASSERT_NE(dll, nullptr);
    }
}
} // namespace

namespace
{
// A folder with the two DLLs and the data a data source ships beside them, for one test.
class ScratchInstall
{
public:
    ScratchInstall()
    {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        // GetTempPathA ends its result with a backslash, so none is added. The process id keeps
        // test programs running side by side apart.
        m_folder = std::string(temp) + "lumbra-module-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_folder.c_str(), nullptr);
        char bin[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, bin, MAX_PATH);
        std::string binFolder(bin);
        binFolder.resize(binFolder.find_last_of('\\'));
        for (const char* name : {"LUMBRA2.DLL", "VIREO2.dll"})
            CopyFileA((binFolder + "\\" + name).c_str(), Path(name).c_str(), FALSE);
    }
    // RemoveDirectoryA removes an empty folder only, so a file newly written by a test must be
    // added to this list. The DLL copies must be unloaded by then, as Windows does not delete a
    // mapped image.
    ~ScratchInstall()
    {
        for (const char* name : {"LUMBRA2.DLL", "VIREO2.dll", "LUMBRA.DAT", "LUMBRA.VER", "Defaults.ini"})
            DeleteFileA(Path(name).c_str());
        RemoveDirectoryA(m_folder.c_str());
    }
    std::string Path(const char* name) const { return m_folder + "\\" + name; }
    void Write(const char* name, const std::string& text) const
    {
        HANDLE file = CreateFileA(Path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }

private:
    std::string m_folder;
};

TEST(ModuleAttach, LoadsItsLanguageDataAndRegistersTheMaps)
{
    const char product[] = "LUMBRA2 module attach tests";
    const std::string key = std::string("Software\\Qorvix\\") + product;
    // Clears what an aborted run may have left; an old TwCntCode would otherwise satisfy the check
    // below without the module writing it.
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    {
        ScratchInstall install;
        install.Write("Defaults.ini", std::string("[PlugNPlay]\r\nFullProductName=") + product + "\r\n");
        install.Write("LUMBRA.VER", "[Version]\r\nProduct=Test\r\n");
        // One section with one text is given. The other 13 sections checked below, and "Auto",
        // have to come from loading the module.
        install.Write("LUMBRA.DAT", "[ColorMode]\r\nTrue Color, RGB=Echtfarben\r\n");

        HMODULE dll = LoadLibraryA(install.Path("LUMBRA2.DLL").c_str());
        ASSERT_NE(dll, nullptr) << GetLastError();
        const std::vector<std::string> sections = ini::SectionNames(install.Path("LUMBRA.DAT"));
        for (const char* map : {"Resolution", "ColorMode", "Paper", "Rotate", "SummaryFields", "Unit", "SizeUnit",
                                "SummaryColorMode", "SummaryResolution", "RenderingIntent", "ColorChannel",
                                "DocSourceFlag", "StringIdentifier", "TransparencyType"})
            EXPECT_NE(std::find(sections.begin(), sections.end(), map), sections.end()) << map;
        // A text that is there stays; a missing one is added with its key as text.
        char text[64] = {};
        // The empty default makes a missing text fail the comparison.
        GetPrivateProfileStringA("ColorMode", "True Color, RGB", "", text, sizeof(text), install.Path("LUMBRA.DAT").c_str());
        EXPECT_STREQ(text, "Echtfarben");
        GetPrivateProfileStringA("TransparencyType", "Auto", "", text, sizeof(text), install.Path("LUMBRA.DAT").c_str());
        EXPECT_STREQ(text, "Auto");
        // The language was chosen and remembered under the product's key.
        char code[16] = {};
        DWORD size = sizeof(code);
        EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, key.c_str(), "TwCntCode", RRF_RT_REG_SZ, nullptr, code, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(strlen(code), 2u);
        // Has to come before install goes out of scope, whose destructor deletes the copied DLL.
        EXPECT_TRUE(FreeLibrary(dll));
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}
} // namespace
