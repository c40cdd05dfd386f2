/*
 * Shows one picture centred in a static control and checks the header of a picture file before GDI
 * decodes it. LoadPictureFile returns a bitmap that its caller owns; the control keeps its own in
 * m_picture until it is replaced or the control is destroyed. Both setters delete the old picture
 * first, because LoadResourcePicture loads only while that field is null. SetBitmap loads at once,
 * whereas SetPictureId leaves the loading to the next paint.
 */
#include "PictureGroupBox.h"

#include <climits>
#include <cstring>

#include "BitmapPainter.h"
#include "Logger.h"
#include "ModuleInstance.h"

HBITMAP LoadPictureFile(const char* path, const char* who)
{
    if (path == nullptr || path[0] == '\0')
        return nullptr;
    // The header is read first: the picture's claimed size decides whether it is loaded.
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    unsigned char header[sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)] = {};
    DWORD read = 0;
    LARGE_INTEGER fileSize = {};
    const BOOL readOk = ::GetFileSizeEx(file, &fileSize) && ::ReadFile(file, header, sizeof(header), &read, nullptr);
    ::CloseHandle(file);
    // The file header and 12 more bytes, 26 in all, cover the size fields of both header kinds.
    // Whatever a shorter file lacks beyond that stays zero in the buffer.
    if (!readOk || read < sizeof(BITMAPFILEHEADER) + sizeof(DWORD) * 3 || header[0] != 'B' || header[1] != 'M')
    {
        UILog()->Print("%s: %s is no bitmap file", who, path);
        return nullptr;
    }
    DWORD infoSize = 0;
    std::memcpy(&infoSize, header + sizeof(BITMAPFILEHEADER), sizeof(infoSize));
    LONG width = 0;
    LONG height = 0;
    // The core header stores width and height as 16-bit values, the later headers as 32-bit ones,
    // so both offsets and types differ.
    if (infoSize == sizeof(BITMAPCOREHEADER))
    {
        WORD coreWidth = 0;
        WORD coreHeight = 0;
        std::memcpy(&coreWidth, header + sizeof(BITMAPFILEHEADER) + 4, sizeof(coreWidth));
        std::memcpy(&coreHeight, header + sizeof(BITMAPFILEHEADER) + 6, sizeof(coreHeight));
        width = coreWidth;
        height = coreHeight;
    }
    else
    {
        std::memcpy(&width, header + sizeof(BITMAPFILEHEADER) + 4, sizeof(width));
        std::memcpy(&height, header + sizeof(BITMAPFILEHEADER) + 8, sizeof(height));
    }
    // A negative height is a top-down picture; LONG_MIN has no positive counterpart.
    if (height < 0)
        height = height == LONG_MIN ? kMaxPictureSide + 1 : -height;
    // LONG_MIN has become 8193 by now and is refused here like any other oversized picture.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    {
        UILog()->Print("%s: %s claims a picture of %ld x %ld, refused", who, path, static_cast<long>(width),
                       static_cast<long>(height));
        return nullptr;
    }
    // An uncompressed picture must hold all the rows it claims: a cut file is no picture.
    WORD bitCount = 0;
    DWORD compression = 0;
    std::memcpy(&bitCount, header + sizeof(BITMAPFILEHEADER) + (infoSize == sizeof(BITMAPCOREHEADER) ? 10 : 14),
                sizeof(bitCount));
    if (infoSize != sizeof(BITMAPCOREHEADER) && read >= sizeof(header))
        std::memcpy(&compression, header + sizeof(BITMAPFILEHEADER) + 16, sizeof(compression));
    DWORD offset = 0;
    std::memcpy(&offset, header + 10, sizeof(offset));
    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 * 4 =
    // 32 bytes. The side limit checked above also keeps width * bitCount within a LONG.
    if (compression == BI_RGB && bitCount != 0 && fileSize.QuadPart <
            static_cast<LONGLONG>(offset) + static_cast<LONGLONG>((width * bitCount + 31) / 32 * 4) * height)
    {
        UILog()->Print("%s: %s holds fewer rows than it claims, refused", who, path);
        return nullptr;
    }
    return static_cast<HBITMAP>(::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

CPictureGroupBox::CPictureGroupBox(UINT skinBitmap, UINT border, UINT pictureId)
    : Background(skinBitmap, border), m_pictureId(pictureId)
{
}

CPictureGroupBox::~CPictureGroupBox()
{
    DeletePicture();
}

void CPictureGroupBox::DeletePicture()
{
    if (m_picture != nullptr)
        ::DeleteObject(m_picture);
    // Null lets LoadResourcePicture load again and keeps the destructor from deleting the same
    // handle twice.
    m_picture = nullptr;
}

void CPictureGroupBox::LoadResourcePicture()
{
    // A picture already held wins, so one from a file is not replaced. A failed load leaves null
    // and is tried again at the next paint.
    if (m_picture == nullptr && m_pictureId != 0)
        m_picture = ::LoadBitmapA(wtl::GetResourceInstance(), MAKEINTRESOURCEA(m_pictureId));
}

void CPictureGroupBox::SetBitmap(const char* path, bool transparent)
{
    DeletePicture();
    m_transparent = transparent;
    m_picture = LoadPictureFile(path, "CPictureGroupBox::SetBitmap");
    LoadResourcePicture();
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPictureGroupBox::SetPictureId(UINT pictureId, bool transparent)
{
    m_pictureId = pictureId;
    m_transparent = transparent;
    DeletePicture();
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CPictureGroupBox::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT paint = {};
    // BeginPaint sends any pending WM_ERASEBKGND, so the background is down before the picture is
    // drawn over it.
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    LoadResourcePicture();
    BITMAP info = {};
    if (dc != nullptr && m_picture != nullptr && ::GetObjectA(m_picture, sizeof(info), &info) != 0)
    {
        RECT client = {};
        ::GetClientRect(m_hWnd, &client);
        // A picture larger than the client gets a negative origin and shows its middle: 100 wide
        // in 60 gives x = -20.
        const int x = (client.right - client.left - info.bmWidth) / 2;
        const int y = (client.bottom - client.top - info.bmHeight) / 2;
        CBitmapPainter painter(dc, m_picture);
        if (m_transparent)
            painter.DrawTransparent(x, y, info.bmWidth, info.bmHeight, 0, 0);
        else
            painter.Draw(x, y, info.bmWidth, info.bmHeight, 0, 0);
    }
    ::EndPaint(m_hWnd, &paint);
    return 0;
}
