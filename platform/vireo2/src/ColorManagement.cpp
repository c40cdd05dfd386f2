// Colour matching through the Windows colour system (mscms): two profiles from the
// system colour folder, one transform, applied to RGB triplets.

#include "VIREO2.h"

#include "vireo_core.h"

#include <icm.h>

#include <cstring>

namespace
{

// A plain file name, resolved in the colour folder; names that could leave it (a
// path, a drive) are refused rather than opened.
bool profilePath(const char* name, char (&path)[MAX_PATH])
{
    if (!name || !*name || std::strpbrk(name, "\\/:") || std::strcmp(name, "..") == 0)
        return false;
    DWORD size = sizeof path;
    if (!GetColorDirectoryA(nullptr, path, &size))
        return false;
    const size_t folder = std::strlen(path);
    const size_t length = std::strlen(name);
    if (folder + 1 + length >= sizeof path)
        return false;
    path[folder] = '\\';
    std::memcpy(path + folder + 1, name, length + 1);
    return true;
}

HPROFILE openProfile(const char* name)
{
    char path[MAX_PATH];
    if (!profilePath(name, path))
        return nullptr;
    PROFILE profile{};
    profile.dwType = PROFILE_FILENAME;
    profile.pProfileData = path;
    profile.cbDataSize = static_cast<DWORD>(std::strlen(path) + 1);
    HPROFILE opened = OpenColorProfileA(&profile, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
    // The pictures are RGB triplets in and out: a grey, Lab or CMYK profile would have
    // the colour system read or write other pixels than the ones handed to it.
    PROFILEHEADER header{};
    if (opened && (!GetColorProfileHeader(opened, &header) || header.phDataColorSpace != SPACE_RGB))
    {
        CloseColorProfile(opened);
        return nullptr;
    }
    return opened;
}

} // namespace

CImageColorManagement::CImageColorManagement() : m_transform(nullptr) {}

CImageColorManagement::~CImageColorManagement()
{
    if (m_transform)
        DeleteColorTransform(static_cast<HTRANSFORM>(m_transform));
}

bool CImageColorManagement::Create(uint32_t renderingIntent, const char* sourceProfile, const char* targetProfile)
{
    if (m_transform)
        DeleteColorTransform(static_cast<HTRANSFORM>(m_transform));
    m_transform = nullptr;
    // The four intents have the same numbers in the colour system.
    if (renderingIntent > INTENT_ABSOLUTE_COLORIMETRIC)
        return false;
    HPROFILE profiles[2] = {openProfile(sourceProfile), openProfile(targetProfile)};
    if (profiles[0] && profiles[1])
    {
        DWORD intents[2] = {renderingIntent, renderingIntent};
        m_transform = CreateMultiProfileTransform(profiles, 2, intents, 2, BEST_MODE, INDEX_DONT_CARE);
    }
    // The transform keeps what it needs of the profiles.
    for (HPROFILE profile : profiles)
        if (profile)
            CloseColorProfile(profile);
    return m_transform != nullptr;
}

uint32_t CImageColorManagement::Apply(uint32_t width, uint32_t height, uint32_t bits, const uint8_t* src,
                                      uint8_t* dst)
{
    if (!m_transform || bits != 24 || !src || !dst)
        return VIREO_FAILED;
    const uint64_t bytes = vireo::imageBytes(width, height);
    if (!bytes || vireo::overlaps(src, size_t(bytes), dst, size_t(bytes)))
        return VIREO_FAILED;
    const DWORD stride = width * 3;
    // BM_RGBTRIPLETS are RGBTRIPLE structures, blue first; red-first bytes are the
    // format the colour system calls BGR.
    if (!TranslateBitmapBits(static_cast<HTRANSFORM>(m_transform), const_cast<uint8_t*>(src), BM_BGRTRIPLETS,
                             width, height, stride, dst, BM_BGRTRIPLETS, stride, nullptr, 0))
        return VIREO_FAILED;
    return static_cast<uint32_t>(bytes);
}
