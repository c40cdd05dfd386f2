/*
 * Gives the favorites tests a private registry key and a set of data files beside the test
 * program, and lets them write and read stored values without going through the favorites manager.
 * A global environment writes the files and loads the texts once, then the fixture clears the key
 * and the presets around each test. The helpers build their registry paths on the product key, so
 * a single delete resets whatever a test stored.
 */
#include "FavoritesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "../common/RegistryValues.h"
#include "FavoriteMngr.h"
#include "LocalizationMngr.h"
#include "ModuleGlobals.h"
#include "ProductFolderHelpers.h"

namespace favtest
{
namespace
{
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof(path));
    const std::string file = path;
    // Cuts at the last backslash, so "C:\out\tests.exe" gives "C:\out" with no trailing separator;
    // callers add their own.
    return file.substr(0, file.find_last_of('\\'));
}

void WriteFile(const char* name, const std::string& content)
{
    std::ofstream out(ProgramFolder() + "\\" + name, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ProductKey()
{
    return std::string("Software\\Qorvix\\") + kProductName;
}

// Before the first test: the product name is read once per process, and the special
// favorites resolve their texts once, so both files must be in place first.
class FavoritesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetModuleInstance(GetModuleHandleA(nullptr));
        WriteFile("Defaults.ini", std::string("[PlugNPlay]\r\nFullProductName=") + kProductName + "\r\n");
        WriteFile("LUMBRA.DAT", std::string("[Preset favorites]\r\nDevice default=") + kDeviceDefaultText +
                                    "\r\nLast used settings=" + kLastUsedText + "\r\n<untitled>=" + kUntitledText +
                                    "\r\nPre-set: Photo=" + kPhotoText + "\r\n");
        WriteFile("LUMBRA.VER", "[Version]\r\n");
        LoadLanguageData("LUMBRA.DAT");
        ASSERT_STREQ(GetFullProductName(), kProductName);
        // Clears what an earlier run left behind if it ended before its teardown.
        DeleteProductKey();
    }
    void TearDown() override
    {
        DeleteProductKey();
        WritePresets(nullptr);
    }
};

// The constant exists for its initializer, which registers the environment before main runs.
// GoogleTest takes ownership of the pointer, so nothing here deletes it.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new FavoritesEnvironment);
} // namespace

void LoadLanguageData(const char* file)
{
    const std::string folder = ProgramFolder();
    GetLocalizationMngr().Load((folder + "\\" + file).c_str(), (folder + "\\LUMBRA.VER").c_str(),
                               (folder + "\\LUMBRA.VER").c_str());
}

void WriteLanguageData(const char* file, const std::string& content)
{
    WriteFile(file, content);
}

std::string FavoritesKey()
{
    return ProductKey() + "\\UserFavorites";
}

void DeleteProductKey()
{
    // The results are ignored, so deleting a key that does not exist is fine.
    RegDeleteTreeA(HKEY_CURRENT_USER, ProductKey().c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, ProductKey().c_str());
}

void WritePresets(const char* content)
{
    if (content == nullptr)
        DeleteFileA((ProgramFolder() + "\\Presets.ini").c_str());
    else
        WriteFile("Presets.ini", content);
}

void StoreRaw(const char* name, DWORD type, const void* data, DWORD size)
{
    // RegSetKeyValueA creates the key when it is missing, so a test can store into an empty
    // registry. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, type, data, size), ERROR_SUCCESS) << name;
}

void StoreRecord(const char* name, const ScanSettings& record)
{
    StoreRaw(name, REG_BINARY, &record, sizeof(record));
}

void StoreCurrentName(const char* name)
{
    // A null value name addresses the key's default value. The size counts the terminator: "Photo"
    // is stored as 6 bytes.
    StoreRaw(nullptr, REG_SZ, name, static_cast<DWORD>(strlen(name) + 1));
}

std::vector<unsigned char> StoredBytes(const char* name)
{
    DWORD size = 0;
    // The first call has no buffer and only asks for the size; the second copies the data.
    if (RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, RRF_RT_ANY, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<unsigned char> bytes(size);
    if (size == 0 || RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, RRF_RT_ANY, nullptr, bytes.data(), &size) != ERROR_SUCCESS)
        return {};
    // The second call sets the size to what it really copied, which can be less than the first
    // call announced.
    bytes.resize(size);
    return bytes;
}

bool IsStored(const char* name)
{
    // With no output requested this tests existence alone, so a value of zero length counts as
    // stored although StoredBytes returns nothing for it.
    return RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::vector<std::string> StoredNames()
{
    return regtest::ValueNames(FavoritesKey());
}

std::string StoredCurrentName()
{
    char value[512] = {};
    DWORD size = sizeof(value);
    // Another value type, or text too long for the buffer, also reads as absent.
    if (RegGetValueA(HKEY_CURRENT_USER, FavoritesKey().c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "<absent>";
    return value;
}

ScanSettings DistinctRecord(uint32_t resolution)
{
    ScanSettings record;
    record.colorMode = cmBiLevelBW;
    record.resolution = resolution;
    record.brightness[0] = 12;
    record.selection[2] = 6000;
    record.selection[3] = 8000;
    std::strcpy(record.reservedText1, "distinct");
    return record;
}

void FillWithGarbage(ScanSettings* record)
{
    std::memset(static_cast<void*>(record), 0xC3, sizeof(*record));
}

void FavoritesTest::SetUp()
{
    DeleteProductKey();
    WritePresets(nullptr);
    // The scanner gets its settings before it becomes the callback handler, and the handler is set
    // before the model is created on it.
    scanner.current = DistinctRecord(150);
    CDSCallbackHandler::setInstance(&scanner);
    model = CParametersMngr::create();
}

void FavoritesTest::TearDown()
{
    // The singletons go before the handler is reset, while the scanner, a fixture member, still
    // exists.
    CFavoriteMngr::destroy();
    CParametersMngr::destroy();
    CDSCallbackHandler::resetInstance();
    DeleteProductKey();
    WritePresets(nullptr);
}

bool SameBytes(const std::vector<unsigned char>& stored, const ScanSettings& record)
{
    // The size test comes first, so memcmp never reads past a shorter stored value.
    return stored.size() == sizeof(record) && std::memcmp(stored.data(), &record, sizeof(record)) == 0;
}
} // namespace favtest
