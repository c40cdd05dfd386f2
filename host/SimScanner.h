#pragma once

// A simulated network scanner: a real DSCallback as a data source would implement it.
// The device (resolutions, colour modes, sources, area limits, flags, texts, profiles and
// default settings) comes from an INI profile; prescan data from a 24-bit BMP or a page
// it draws itself. Every call is recorded with its arguments, and any answer can be
// replaced by raw bytes, so tests can play a host that lies about sizes or terminators.

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DSCallback.h"

struct SimCall
{
    std::string name; // the DSCallback operation
    std::string args; // its arguments, as text
};

class CSimProfileList final : public DSProfileList
{
public:
    const char* item(uint32_t index) override;
    uint64_t count() override;

    std::vector<std::string> names;
    std::vector<bool> hidden; // an index answered with null
};

class CSimScanner : public DSCallback
{
public:
    CSimScanner();

    // Reads a device profile; false (and the built-in device kept) when the file is missing.
    bool LoadProfile(const char* iniPath);
    // The prescan image: a 24-bit or 32-bit uncompressed BMP, scaled to each prescan's size.
    bool LoadPrescanImage(const char* bmpPath);

    // Raw answers for hostile-host tests: the query answers `result` with `bytes` (kept
    // alive by the scanner) and reports `size`, whatever the bytes hold.
    void OverrideParameter(uint32_t id, bool result, std::vector<uint8_t> bytes, uint32_t size);
    // The query answers false with no data.
    void RefuseParameter(uint32_t id);

    // DSCallback
    bool GetParameter(uint32_t id, void** data, uint32_t* size) override;
    void GetScanParameters(ScanSettings* settings) override;
    void GetDefaultScanParameters(ScanSettings* settings) override;
    void StartScan(ScanSettings* settings) override;
    bool StartPrescan(uint32_t* source, uint32_t* width, uint32_t* height, uint32_t* bitsPerPixel,
                      uint32_t* resolution, ScanSettings* settings) override;
    uint32_t ReadPrescanData(void* buffer, uint32_t bytesWanted, uint32_t* bytesReceived) override;
    void CloseRequest() override;
    bool onPortChanged() override;
    void SetAccount(const char userId[33], const char password[33]) override;

    // The device as loaded (tests read it to know what to expect).
    std::string deviceName = "Simulated Network Scanner";
    std::vector<uint32_t> resolutions{75, 100, 150, 200, 300, 400, 600, 1200};
    std::vector<uint32_t> colorModes{1, 2, 3, 4, 5};
    std::vector<uint32_t> docSources{1, 2, 4, 24};
    std::vector<SIZE> areaLimits{{1200, 1200}, {10200, 16800}, {600, 600}, {10200, 14040}};
    std::vector<uint16_t> scaleRange{25, 400};
    std::map<uint32_t, uint8_t> flags; // byte answers by query id
    std::map<uint32_t, uint32_t> numbers; // u32 answers by query id
    std::map<uint32_t, std::string> texts; // text answers by query id (user id and password too)
    CSimProfileList profiles;
    ScanSettings defaults;
    ScanSettings current;

    // Prescan behaviour.
    bool prescanFails = false;
    uint32_t prescanErrorAfterBlocks = 0; // 0: never; n: the n-th read answers an error
    uint32_t prescanOverReport = 0;       // bytes added to what a read reports it received
    bool portChangeKeepsModel = true;

    // What happened.
    std::vector<SimCall> calls;
    std::vector<ScanSettings> scans;
    int closeRequests = 0;
    std::string accountUser;
    std::string accountPassword;

    // The pixels of the running prescan, 3 bytes a pixel, R, G, B, rows unpadded.
    const std::vector<uint8_t>& prescanPixels() const { return m_prescan; }
    uint32_t prescanWidth() const { return m_prescanWidth; }
    uint32_t prescanHeight() const { return m_prescanHeight; }
    // The picture the profile names (3 bytes a pixel), empty when the scanner draws its page.
    const std::vector<uint8_t>& loadedImage() const { return m_image; }
    uint32_t loadedImageWidth() const { return m_imageWidth; }
    uint32_t loadedImageHeight() const { return m_imageHeight; }

    // A page drawn by the scanner itself: white paper, a grey frame, black text lines
    // and a colour picture, so crop, tone and histogram have something to find.
    static std::vector<uint8_t> DrawPage(uint32_t width, uint32_t height);

private:
    void Record(const char* name, const std::string& args);
    void BuildPrescan(uint32_t width, uint32_t height);

    struct RawAnswer
    {
        bool result;
        std::vector<uint8_t> bytes;
        uint32_t size;
    };
    std::map<uint32_t, RawAnswer> m_raw;
    std::vector<uint8_t> m_answer; // backs the answer of the last query that needs a copy

    // A loaded image, 3 bytes a pixel.
    std::vector<uint8_t> m_image;
    uint32_t m_imageWidth = 0;
    uint32_t m_imageHeight = 0;

    std::vector<uint8_t> m_prescan;
    uint32_t m_prescanWidth = 0;
    uint32_t m_prescanHeight = 0;
    size_t m_prescanOffset = 0;
    uint32_t m_prescanReads = 0;
};
