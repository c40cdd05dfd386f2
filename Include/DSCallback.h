#pragma once

// The interface between the data source (the host) and this module. A host built by
// another compiler implements these objects, so they are pure virtual interfaces in a
// fixed slot order without virtual destructors, and the records are packed.

#include <windows.h>

#include <cstdint>

#include "ScanSettings.h"

// Query ids of DSCallback::GetParameter. Ids 7, 15 to 17, 19 and 27 are never asked.
enum ParameterType : uint32_t
{
    ptResolutions = 1,          // u32[size] dpi
    ptColorModes = 2,           // u32[size] ColorMode
    ptAreaLimits = 3,           // {i32 cx, cy}[size >= 4]: feeder smallest, largest, flatbed smallest, largest
    ptAdfLoaded = 4,            // u8, paper in the feeder
    ptDeviceName = 5,           // text
    ptDocSources = 6,           // u32[size] DocSourceFlag
    ptRightAligned = 8,         // u8
    ptColorManagement = 9,      // u8, page offered
    ptHistogram = 10,           // u8, page offered
    ptColorProfiles = 11,       // DSProfileList*
    ptPortConfiguratorName = 12, // text
    ptPortName = 13,            // text
    ptPortConfigurable = 14,    // u8, section shown
    ptAuthentication = 18,      // u8, section shown
    ptUserId = 20,              // 32 characters taken
    ptPassword = 21,            // 32 characters taken
    ptScaleRange = 22,          // u16[size >= 2]: smallest, largest percent
    ptStartFromScanner = 23,    // u8, option offered
    ptAutoStartFirstPage = 24,  // u8, option offered
    ptExpcorrParam1 = 25,       // u32
    ptExpcorrParam2 = 26,       // u32
    ptBrightnessMapping = 28,   // u8
    ptPrescanFromAdf = 29,      // u8
};

// Index of the four area limits in the ptAreaLimits answer.
enum AreaLimitIndex : uint32_t
{
    alAdfMin = 0,
    alAdfMax = 1,
    alFlatbedMin = 2,
    alFlatbedMax = 3,
    alCount = 4,
};

// The host's list of colour profiles (the answer to ptColorProfiles); host-owned.
class DSProfileList
{
public:
    // The profile name at `index`, zero-terminated, or null to skip.
    virtual const char* item(uint32_t index) = 0;
    virtual uint64_t count() = 0;
};

// ReadPrescanData results.
enum PrescanReadResult : uint32_t
{
    prLastBlock = 0,
    prMoreData = 1,
};

// The host's callback object. Every bool result is the low byte of the return register.
class DSCallback
{
public:
    // *data points to the host-owned answer (never freed by the module), *size its count.
    virtual bool GetParameter(uint32_t id, void** data, uint32_t* size) = 0;
    virtual void GetScanParameters(ScanSettings* settings) = 0;
    virtual void GetDefaultScanParameters(ScanSettings* settings) = 0;
    virtual void StartScan(ScanSettings* settings) = 0;
    // source and resolution go in; width, height (pixels), bits per pixel and resolution come back.
    virtual bool StartPrescan(uint32_t* source, uint32_t* width, uint32_t* height, uint32_t* bitsPerPixel,
                              uint32_t* resolution, ScanSettings* settings) = 0;
    // 24-bit RGB rows; returns prMoreData, prLastBlock, or anything else for an error.
    virtual uint32_t ReadPrescanData(void* buffer, uint32_t bytesWanted, uint32_t* bytesReceived) = 0;
    virtual void CloseRequest() = 0;
    // false when the device model changed with the port.
    virtual bool onPortChanged() = 0;
    virtual void SetAccount(const char userId[33], const char password[33]) = 0;
};

#pragma pack(push, 1)
// The dialog's window state, kept by the host from one opening to the next.
struct UiState
{
    uint8_t expanded;    // 1 when the settings pages were shown
    uint32_t activePage; // index of the active settings page
    int32_t left;        // window rectangle in screen coordinates
    int32_t top;
    int32_t right; // 0: no stored position
    int32_t bottom;
};
#pragma pack(pop)

static_assert(sizeof(UiState) == 21, "UiState is exchanged with the host byte for byte");
static_assert(offsetof(UiState, activePage) == 1);
static_assert(offsetof(UiState, left) == 5);
static_assert(offsetof(UiState, bottom) == 17);
