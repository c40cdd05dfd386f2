/*
 * Plays a scanner from memory for the code that calls it. The constructor sets up a default
 * device, LoadProfile replaces parts of it from an INI file, and GetParameter answers queries with
 * pointers into the object's own members. StartPrescan sizes and builds an image that
 * ReadPrescanData then hands out in blocks, so it has to succeed first. The device callbacks are
 * logged in `calls` with their arguments, and scans are only stored in `scans`, not carried out.
 */
#include "SimScanner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
std::string ReadIni(const char* path, const char* section, const char* key, const char* fallback)
{
    // Values longer than 4095 characters are cut to fit the buffer.
    char text[4096] = {};
    GetPrivateProfileStringA(section, key, fallback, text, sizeof(text), path);
    return text;
}

bool HasKey(const char* path, const char* section, const char* key)
{
    // The fallback is a text no normal value has, so a key that is present but empty still counts
    // as present. "Resolutions=" therefore empties the list, while leaving the key out keeps the
    // default.
    return ReadIni(path, section, key, "\x01") != "\x01";
}

template <class T> std::vector<T> ParseNumbers(const std::string& text)
{
    std::vector<T> numbers;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
    {
        // Blank items are dropped instead of becoming 0: "75, 150,,300" gives 75, 150 and 300. An
        // item with text but no leading number does become 0.
        if (item.find_first_not_of(" \t") == std::string::npos)
            continue;
        numbers.push_back(static_cast<T>(strtol(item.c_str(), nullptr, 10)));
    }
    return numbers;
}

std::string Describe(const ScanSettings& s)
{
    char text[256];
    snprintf(text, sizeof(text), "colorMode=%u resolution=%u docSource=%u selection=%d,%d,%d,%d rotate=%u",
             s.colorMode, s.resolution, s.docSource, s.selection[0], s.selection[1], s.selection[2],
             s.selection[3], s.rotate);
    return text;
}

void SetPixel(std::vector<uint8_t>& pixels, uint32_t width, uint32_t x, uint32_t y, uint8_t r, uint8_t g,
              uint8_t b)
{
    // Pixels are packed R, G, B without row padding: at width 100, x = 2, y = 1 starts at byte
    // (100 + 2) * 3 = 306. There is no range check, so the caller must keep x below the width and
    // y below the number of rows.
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    pixels[at] = r;
    pixels[at + 1] = g;
    pixels[at + 2] = b;
}
} // namespace

const char* CSimProfileList::item(uint32_t index)
{
    // `hidden` may be shorter than `names`; entries beyond its end are visible. The returned
    // pointer belongs to `names` and lasts until that list changes.
    if (index >= names.size() || (index < hidden.size() && hidden[index]))
        return nullptr;
    return names[index].c_str();
}

// Hidden names are counted too, so a loop up to count() must expect null from item().
uint64_t CSimProfileList::count() { return names.size(); }

CSimScanner::CSimScanner()
{
    flags = {{ptAdfLoaded, 0},         {ptRightAligned, 0},       {ptColorManagement, 1},
             {ptHistogram, 1},         {ptPortConfigurable, 1},   {ptAuthentication, 1},
             {ptStartFromScanner, 1},  {ptAutoStartFirstPage, 1}, {ptBrightnessMapping, 0},
             {ptPrescanFromAdf, 1}};
    numbers = {{ptExpcorrParam1, 0}, {ptExpcorrParam2, 0}};
    texts = {{ptDeviceName, deviceName},
             {ptPortConfiguratorName, "netconfig.exe"},
             {ptPortName, "192.0.2.10"},
             {ptUserId, ""},
             {ptPassword, ""}};
    profiles.names = {"sRGB Color Space Profile.icm"};
    // The current settings start as a copy of the defaults; LoadProfile repeats this after it has
    // changed them.
    current = defaults;
}

// Reads the device from an INI file. A missing file returns false with nothing changed; a missing
// key keeps the value the object already has. Lists are replaced as a whole, not merged.
bool CSimScanner::LoadProfile(const char* path)
{
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    const char* dev = "Device";
    // The name is held twice, in `deviceName` and in the text answered for ptDeviceName, and both
    // must change together.
    if (HasKey(path, dev, "Name"))
        texts[ptDeviceName] = deviceName = ReadIni(path, dev, "Name", "");
    if (HasKey(path, dev, "Resolutions"))
        resolutions = ParseNumbers<uint32_t>(ReadIni(path, dev, "Resolutions", ""));
    if (HasKey(path, dev, "ColorModes"))
        colorModes = ParseNumbers<uint32_t>(ReadIni(path, dev, "ColorModes", ""));
    if (HasKey(path, dev, "DocSources"))
        docSources = ParseNumbers<uint32_t>(ReadIni(path, dev, "DocSources", ""));
    if (HasKey(path, dev, "ScaleRange"))
        scaleRange = ParseNumbers<uint16_t>(ReadIni(path, dev, "ScaleRange", ""));
    if (HasKey(path, dev, "AreaLimits"))
    {
        const std::vector<int32_t> sizes = ParseNumbers<int32_t>(ReadIni(path, dev, "AreaLimits", ""));
        areaLimits.clear();
        // Numbers are taken in pairs as width and height, and an odd last one is dropped. The
        // order of the pairs matters, because StartPrescan picks one by its index.
        for (size_t i = 0; i + 1 < sizes.size(); i += 2)
            areaLimits.push_back(SIZE{sizes[i], sizes[i + 1]});
    }
    const struct
    {
        uint32_t id;
        const char* key;
    } byteKeys[] = {{ptAdfLoaded, "AdfLoaded"},
                    {ptRightAligned, "RightAligned"},
                    {ptColorManagement, "ColorManagement"},
                    {ptHistogram, "Histogram"},
                    {ptPortConfigurable, "PortConfigurable"},
                    {ptAuthentication, "Authentication"},
                    {ptStartFromScanner, "StartFromScanner"},
                    {ptAutoStartFirstPage, "AutoStartFirstPage"},
                    {ptBrightnessMapping, "BrightnessMapping"},
                    {ptPrescanFromAdf, "PrescanFromAdf"}};
    for (const auto& k : byteKeys)
        if (HasKey(path, dev, k.key))
            flags[k.id] = static_cast<uint8_t>(GetPrivateProfileIntA(dev, k.key, 0, path));
    if (HasKey(path, dev, "ExpcorrParam1"))
        numbers[ptExpcorrParam1] = GetPrivateProfileIntA(dev, "ExpcorrParam1", 0, path);
    if (HasKey(path, dev, "ExpcorrParam2"))
        numbers[ptExpcorrParam2] = GetPrivateProfileIntA(dev, "ExpcorrParam2", 0, path);
    const struct
    {
        uint32_t id;
        const char* key;
    } textKeys[] = {{ptPortConfiguratorName, "PortConfigurator"}, {ptPortName, "PortName"}, {ptUserId, "UserId"}};
    // ptPassword has no key in this table, so a profile does not set it.
    for (const auto& k : textKeys)
        if (HasKey(path, dev, k.key))
            texts[k.id] = ReadIni(path, dev, k.key, "");
    if (HasKey(path, dev, "Profiles"))
    {
        profiles.names.clear();
        std::stringstream stream(ReadIni(path, dev, "Profiles", ""));
        std::string name;
        // Names are split at '|', and empty ones are dropped: "a.icm||b.icm" gives two names.
        while (std::getline(stream, name, '|'))
            if (!name.empty())
                profiles.names.push_back(name);
    }

    const char* def = "Defaults";
    // The present default is passed as the fallback, so a missing key leaves it as it is.
    defaults.colorMode = GetPrivateProfileIntA(def, "ColorMode", defaults.colorMode, path);
    defaults.resolution = GetPrivateProfileIntA(def, "Resolution", defaults.resolution, path);
    defaults.docSource = GetPrivateProfileIntA(def, "DocSource", defaults.docSource, path);
    // The device's own profile, which the module hands back unchanged.
    if (HasKey(path, def, "ColorProfile2"))
        std::snprintf(defaults.colorProfile2, sizeof defaults.colorProfile2, "%s",
                      ReadIni(path, def, "ColorProfile2", "").c_str());
    const std::vector<int32_t> selection = ParseNumbers<int32_t>(ReadIni(path, def, "Selection", ""));
    // Only a list of exactly four numbers replaces the selection; any other count leaves the
    // default whole.
    if (selection.size() == 4)
        std::copy(selection.begin(), selection.end(), defaults.selection);
    // Has to follow the last change to `defaults`, or GetScanParameters would answer with older
    // values.
    current = defaults;

    const std::string image = ReadIni(path, "Prescan", "Image", "");
    if (!image.empty())
    {
        // A relative image path is relative to the profile's folder.
        std::string full = image;
        // With the profile "C:\sim\a.ini", "page.bmp" becomes "C:\sim\page.bmp". A drive letter or
        // a leading backslash keeps the path as given, and a profile path without a folder adds
        // nothing.
        if (image.size() < 2 || (image[1] != ':' && image[0] != '\\'))
        {
            std::string folder(path);
            const size_t slash = folder.find_last_of("\\/");
            full = (slash == std::string::npos ? std::string() : folder.substr(0, slash + 1)) + image;
        }
        LoadPrescanImage(full.c_str());
    }
    return true;
}

// Loads an uncompressed 24- or 32-bit BMP as packed R, G, B rows for BuildPrescan. Every refusal
// comes before the members are touched, so a bad file leaves the earlier image, or none, in place.
bool CSimScanner::LoadPrescanImage(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes and is refused here as well.
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPFILEHEADER header;
    BITMAPINFOHEADER info;
    // The headers are copied out because the byte buffer need not be aligned for direct access to
    // their fields.
    memcpy(&header, bytes.data(), sizeof(header));
    memcpy(&info, bytes.data() + sizeof(header), sizeof(info));
    // 0x4D42 is the "BM" signature read as a little-endian word. The limit of 20000 also keeps the
    // sizes below within 32 bits: 20000 * 4 * 20000 is 1.6 billion.
    if (header.bfType != 0x4D42 || info.biCompression != BI_RGB || (info.biBitCount != 24 && info.biBitCount != 32) ||
        info.biWidth <= 0 || info.biHeight == 0 || info.biWidth > 20000 || std::abs(info.biHeight) > 20000)
        return false;
    const uint32_t width = static_cast<uint32_t>(info.biWidth);
    const uint32_t height = static_cast<uint32_t>(std::abs(info.biHeight));
    const size_t pixelBytes = info.biBitCount / 8;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, rounded up to 16.
    const size_t stride = (width * pixelBytes + 3) & ~size_t(3);
    // The offset is compared first because the unsigned subtraction after it would wrap for an
    // offset beyond the end.
    if (header.bfOffBits > bytes.size() || bytes.size() - header.bfOffBits < stride * height)
        return false;
    m_image.assign(static_cast<size_t>(width) * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y)
    {
        // BMP rows run bottom-up unless the height is negative; pixels are B, G, R.
        const uint32_t sourceRow = info.biHeight > 0 ? height - 1 - y : y;
        const uint8_t* row = bytes.data() + header.bfOffBits + sourceRow * stride;
        // In 32-bit images the fourth byte of each pixel is ignored.
        for (uint32_t x = 0; x < width; ++x)
            SetPixel(m_image, width, x, y, row[x * pixelBytes + 2], row[x * pixelBytes + 1], row[x * pixelBytes]);
    }
    m_imageWidth = width;
    m_imageHeight = height;
    return true;
}

// Sets a fixed answer that GetParameter prefers to the normal one for this id. `size` is reported
// as given and need not match the number of bytes. A second call for the same id replaces the
// first.
void CSimScanner::OverrideParameter(uint32_t id, bool result, std::vector<uint8_t> bytes, uint32_t size)
{
    m_raw[id] = RawAnswer{result, std::move(bytes), size};
}

// Makes the query fail with null data and size 0, even for an id the device otherwise knows.
void CSimScanner::RefuseParameter(uint32_t id) { m_raw[id] = RawAnswer{false, {}, 0}; }

void CSimScanner::Record(const char* name, const std::string& args) { calls.push_back(SimCall{name, args}); }

// Answers a query without copying: *data points into this object and stays good only until the
// member behind it changes. The unit of *size depends on the id: elements for lists, 1 for single
// values, characters for texts. An override wins over everything else, and an unknown id returns
// false.
bool CSimScanner::GetParameter(uint32_t id, void** data, uint32_t* size)
{
    Record("GetParameter", std::to_string(id));
    if (data == nullptr || size == nullptr)
        return false;
    *data = nullptr;
    *size = 0;
    const auto raw = m_raw.find(id);
    if (raw != m_raw.end())
    {
        *data = raw->second.bytes.empty() ? nullptr : raw->second.bytes.data();
        *size = raw->second.size;
        return raw->second.result;
    }
    switch (id)
    {
    case ptResolutions:
    case ptColorModes:
    case ptDocSources:
    {
        std::vector<uint32_t>& list = id == ptResolutions ? resolutions : id == ptColorModes ? colorModes : docSources;
        *data = list.data();
        *size = static_cast<uint32_t>(list.size());
        // An empty list is answered as not supported, so the caller must go by the result and not
        // by the pointer.
        return !list.empty();
    }
    case ptAreaLimits:
        *data = areaLimits.data();
        *size = static_cast<uint32_t>(areaLimits.size());
        return !areaLimits.empty();
    case ptScaleRange:
        *data = scaleRange.data();
        *size = static_cast<uint32_t>(scaleRange.size());
        return !scaleRange.empty();
    case ptColorProfiles:
        *data = static_cast<DSProfileList*>(&profiles);
        *size = 1;
        return true;
    default:
        break;
    }
    if (const auto flag = flags.find(id); flag != flags.end())
    {
        *data = &flag->second;
        *size = 1;
        return true;
    }
    if (const auto number = numbers.find(id); number != numbers.end())
    {
        *data = &number->second;
        *size = 1;
        return true;
    }
    if (const auto text = texts.find(id); text != texts.end())
    {
        // The account fields are fixed 32-character answers; the other texts count their
        // terminator.
        if (id == ptUserId || id == ptPassword)
        {
            // The 33 zero bytes keep a terminator behind the at most 32 copied characters.
            // m_answer serves both account fields, so the next account query overwrites this
            // answer and the caller must copy it first.
            m_answer.assign(33, 0);
            memcpy(m_answer.data(), text->second.data(), std::min<size_t>(text->second.size(), 32));
            *data = m_answer.data();
            *size = 32;
            return true;
        }
        *data = const_cast<char*>(text->second.c_str());
        *size = static_cast<uint32_t>(text->second.size() + 1);
        return true;
    }
    return false;
}

void CSimScanner::GetScanParameters(ScanSettings* settings)
{
    Record("GetScanParameters", "");
    if (settings != nullptr)
        *settings = current;
}

void CSimScanner::GetDefaultScanParameters(ScanSettings* settings)
{
    Record("GetDefaultScanParameters", "");
    if (settings != nullptr)
        *settings = defaults;
}

// Finishes at once: the settings become the current ones and are added to `scans`. A null pointer
// is only recorded.
void CSimScanner::StartScan(ScanSettings* settings)
{
    Record("StartScan", settings != nullptr ? Describe(*settings) : "null");
    if (settings != nullptr)
    {
        current = *settings;
        scans.push_back(*settings);
    }
}

// Fills m_prescan with width * height pixels of 3 bytes, drawn when no image is loaded and scaled
// from the image otherwise.
void CSimScanner::BuildPrescan(uint32_t width, uint32_t height)
{
    m_prescanWidth = width;
    m_prescanHeight = height;
    if (m_image.empty())
    {
        m_prescan = DrawPage(width, height);
        return;
    }
    // Nearest-neighbour scaling of the loaded image to the prescan's size.
    m_prescan.assign(static_cast<size_t>(width) * height * 3, 0xFF);
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint32_t sy = static_cast<uint32_t>(static_cast<uint64_t>(y) * m_imageHeight / height);
        for (uint32_t x = 0; x < width; ++x)
        {
            // Since x is below `width`, sx stays below the image width: scaling 100 columns to 50
            // maps x = 49 to 98. The 64-bit product avoids overflow, and a width of 0 never gets
            // to the division.
            const uint32_t sx = static_cast<uint32_t>(static_cast<uint64_t>(x) * m_imageWidth / width);
            memcpy(&m_prescan[(static_cast<size_t>(y) * width + x) * 3],
                   &m_image[(static_cast<size_t>(sy) * m_imageWidth + sx) * 3], 3);
        }
    }
}

// Starts a prescan. `source` and `resolution` are read, and the size, the depth and the resolution
// used are written back. It fails on a null output, when prescanFails is set, or when the source
// has no area limit; in that last case the given settings have already become current.
bool CSimScanner::StartPrescan(uint32_t* source, uint32_t* width, uint32_t* height, uint32_t* bitsPerPixel,
                               uint32_t* resolution, ScanSettings* settings)
{
    Record("StartPrescan", std::string("source=") + (source ? std::to_string(*source) : "null") +
                               " resolution=" + (resolution ? std::to_string(*resolution) : "null"));
    if (source == nullptr || width == nullptr || height == nullptr || bitsPerPixel == nullptr ||
        resolution == nullptr || prescanFails)
        return false;
    if (settings != nullptr)
        current = *settings;
    uint32_t dpi = *resolution == 0 ? 75 : *resolution;
    bool feeder = (*source & (dsAdf | dsDuplex)) != 0;
    // With dsAuto the loaded-feeder flag decides alone and overrides the feeder bits tested above.
    if (*source & dsAuto)
        feeder = flags[ptAdfLoaded] != 0;
    const size_t limit = feeder ? alAdfMax : alFlatbedMax;
    if (areaLimits.size() <= limit)
        return false;
    // The limits are in 1/1200 inch: a width of 10200 at 75 dpi gives 10200 * 75 / 1200 = 637
    // pixels, rounded down. Negative limits count as 0.
    const SIZE area = areaLimits[limit];
    *width = static_cast<uint32_t>(static_cast<uint64_t>(std::max<LONG>(area.cx, 0)) * dpi / 1200);
    *height = static_cast<uint32_t>(static_cast<uint64_t>(std::max<LONG>(area.cy, 0)) * dpi / 1200);
    *bitsPerPixel = 24;
    *resolution = dpi;
    BuildPrescan(*width, *height);
    // Both counters restart, so reading begins at the first row and prescanErrorAfterBlocks counts
    // from this prescan.
    m_prescanOffset = 0;
    m_prescanReads = 0;
    return true;
}

// Hands out the next bytes of the prescan, without regard to row borders. With 10 bytes left and 4
// wanted, three calls deliver 4, 4 and 2, and the third returns prLastBlock. A call after the end
// gives 0 new bytes and prLastBlock again.
uint32_t CSimScanner::ReadPrescanData(void* buffer, uint32_t bytesWanted, uint32_t* bytesReceived)
{
    Record("ReadPrescanData", std::to_string(bytesWanted));
    ++m_prescanReads;
    if (bytesReceived != nullptr)
        *bytesReceived = 0;
    if (buffer == nullptr || bytesReceived == nullptr)
        return 2;
    // The count includes the present call, so a value of 3 delivers two blocks and fails from the
    // third on; 0 turns the error off.
    if (prescanErrorAfterBlocks != 0 && m_prescanReads >= prescanErrorAfterBlocks)
        return 2;
    const size_t left = m_prescan.size() - std::min(m_prescanOffset, m_prescan.size());
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(left, bytesWanted));
    memcpy(buffer, m_prescan.data() + m_prescanOffset, count);
    // The offset moves by the bytes really copied; prescanOverReport changes only the number told
    // to the caller.
    m_prescanOffset += count;
    *bytesReceived = count + prescanOverReport;
    return m_prescanOffset < m_prescan.size() ? prMoreData : prLastBlock;
}

// Only counts the request; nothing is closed or freed here.
void CSimScanner::CloseRequest()
{
    Record("CloseRequest", "");
    ++closeRequests;
}

bool CSimScanner::onPortChanged()
{
    Record("onPortChanged", "");
    return portChangeKeepsModel;
}

// Stores the account and makes GetParameter answer with it from now on. strnlen stops at 33
// characters, so a full array without a terminator is not read past its end. A null pointer clears
// the field.
void CSimScanner::SetAccount(const char userId[33], const char password[33])
{
    // The password is kept for the test to read back, never written to the record.
    Record("SetAccount", std::string("user=") + (userId ? std::string(userId, strnlen(userId, 33)) : "null"));
    accountUser = userId ? std::string(userId, strnlen(userId, 33)) : "";
    accountPassword = password ? std::string(password, strnlen(password, 33)) : "";
    // The device takes the account: later queries answer with it.
    texts[ptUserId] = accountUser;
    texts[ptPassword] = accountPassword;
}

// Draws the page used when no image is loaded. It depends only on the size, so equal sizes give
// equal pixels.
std::vector<uint8_t> CSimScanner::DrawPage(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> page(static_cast<size_t>(width) * height * 3, 0xFF);
    // Tiny pages stay white. At a width or height of 1 the sheet would shrink to 0, and the "- 1"
    // for its far edge would wrap around.
    if (width < 8 || height < 8)
        return page;
    // The sheet lies in the top-left part of the glass: paper-white inside, the lid's
    // white all around, a light grey edge so auto-crop finds the sheet.
    const uint32_t sheetW = width * 7 / 10, sheetH = height * 8 / 10;
    const uint32_t left = width / 20, top = height / 20;
    for (uint32_t x = left; x < left + sheetW; ++x)
    {
        SetPixel(page, width, x, top, 200, 200, 200);
        SetPixel(page, width, x, top + sheetH - 1, 200, 200, 200);
    }
    for (uint32_t y = top; y < top + sheetH; ++y)
    {
        SetPixel(page, width, left, y, 200, 200, 200);
        SetPixel(page, width, left + sheetW - 1, y, 200, 200, 200);
    }
    // Text lines: short black runs on every other band.
    for (uint32_t line = 0; line < sheetH / 2 / 6; ++line)
    {
        // Each line takes 6 rows, 3 of them black. The lines start a tenth down the sheet and fill
        // at most half of it, so they end before the picture at six tenths.
        const uint32_t y = top + sheetH / 10 + line * 6;
        // Columns are grouped by 7 pixels and every fifth group stays blank; adding `line` moves
        // the gaps 7 pixels to the left from one line to the next.
        for (uint32_t x = left + sheetW / 10; x < left + sheetW * 9 / 10; ++x)
            if ((x / 7 + line) % 5 != 0)
                for (uint32_t dy = 0; dy < 3; ++dy)
                    SetPixel(page, width, x, y + dy, 20, 20, 20);
    }
    // A colour picture: a red-green-blue gradient block in the lower half of the sheet.
    const uint32_t picTop = top + sheetH * 6 / 10, picH = sheetH / 3;
    const uint32_t picLeft = left + sheetW / 10, picW = sheetW * 8 / 10;
    // Red grows from left to right and green from top to bottom, with blue fixed at 160. The last
    // column of a 356-pixel picture gets red 255 * 355 / 356 = 254.
    for (uint32_t y = picTop; y < picTop + picH && y < height; ++y)
        for (uint32_t x = picLeft; x < picLeft + picW && x < width; ++x)
            SetPixel(page, width, x, y, static_cast<uint8_t>(255 * (x - picLeft) / picW),
                     static_cast<uint8_t>(255 * (y - picTop) / picH), 160);
    return page;
}
