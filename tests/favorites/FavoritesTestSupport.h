#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/LogCapture.h"
#include "DSCallbackHandler.h"
#include "ParametersMngr.h"
#include "ScanSettings.h"
#include "SimScanner.h"

// The test program is the module: Defaults.ini (with this area's product name),
// Presets.ini and the language data are written beside it before the first test, and the
// text service is loaded from there.
namespace favtest
{
constexpr const char kProductName[] = "LUMBRA2 favorites tests";

// Software\Qorvix\<product>\UserFavorites, and its removal with everything under the
// product key.
std::string FavoritesKey();
void DeleteProductKey();

// Loads the text service from a language data file beside the program (LUMBRA.DAT is the
// one every test starts with), or writes such a file.
void LoadLanguageData(const char* file);
void WriteLanguageData(const char* file, const std::string& content);

// Presets.ini beside the program; null removes it.
void WritePresets(const char* content);

// Raw access to the stored favorites, bypassing the code under test.
void StoreRaw(const char* name, DWORD type, const void* data, DWORD size);
void StoreRecord(const char* name, const ScanSettings& record);
void StoreCurrentName(const char* name);
// The stored bytes of a value, empty when it is missing.
std::vector<unsigned char> StoredBytes(const char* name);
bool IsStored(const char* name);
// The stored value names in registry order, the default value left out.
std::vector<std::string> StoredNames();
// The default value's text, or "<absent>".
std::string StoredCurrentName();
bool SameBytes(const std::vector<unsigned char>& stored, const ScanSettings& record);

// The translations that the scratch LUMBRA.DAT gives the special favorites.
constexpr const char kDeviceDefaultText[] = "Scanner defaults";
constexpr const char kLastUsedText[] = "Previous scan";
constexpr const char kUntitledText[] = "(no name)";
constexpr const char kPhotoText[] = "Preset - Photo";

// Two presets, the first with a translated display text.
constexpr const char kPresets[] = "[Photo]\r\nColorMode=TrueColor\r\nResolution=300\r\nDescreen=YES\r\n"
                                  "[Document]\r\nColorMode=Gray256\r\nResolution=200\r\n";

// A record unlike the defaults and unlike both presets.
ScanSettings DistinctRecord(uint32_t resolution);
// Every byte 0xC3 (written in place: a copy would terminate the texts): no field in range, no text terminated.
void FillWithGarbage(ScanSettings* record);

// Each test starts with empty storage, no Presets.ini, the simulated scanner as the host
// (its current settings distinct from the defaults) and the settings model on it.
class FavoritesTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CSimScanner scanner;
    CParametersMngr* model = nullptr;
    LogCapture log;
};
} // namespace favtest
