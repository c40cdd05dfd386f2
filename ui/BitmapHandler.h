#pragma once

#include <windows.h>

#include <cstdint>

#include "ScanSettings.h"

class CImage;

// The picture the preview paints: an image of the image library built for the current
// colour mode, rotation and mirror at the size it is drawn. During a prescan it takes
// the raw rows band by band, has them processed and placed in the fill direction, hands
// them on to the raw store and keeps track of how much has arrived. It also loads the
// module's own picture file and rebuilds the whole picture after a settings change.
class CBitmapHandler
{
public:
    CBitmapHandler();
    virtual ~CBitmapHandler();
    CBitmapHandler(const CBitmapHandler&) = delete;
    CBitmapHandler& operator=(const CBitmapHandler&) = delete;

    // The preview window whose window rectangle, less a 10-pixel margin, bounds the picture.
    void SetWindow(HWND window) { m_window = window; }
    void SetInscribedSize(SIZE size) { m_drawSize = size; }

    // The picture's bitmap (owned by the image), null without a picture.
    HBITMAP GetBitmap(HDC dc);
    // The part drawn so far, in drawn pixels, and where it starts in the picture.
    void GetReceivedPart(POINT* origin, SIZE* size) const;
    // The picture's size fitted into the window, keeping its proportions.
    void GetInscribedBitmapSize(SIZE* out) const;

    // A new library image for `info` (the picture as shown) in a colour mode, drawn at
    // drawSize, filled in the direction of the rotation and flip; null for an unknown mode.
    static CImage* CreateBitmap(const BITMAPINFO* info, uint32_t colorMode, const SIZE* drawSize, uint32_t rotate,
                                uint8_t horizontalFlip);
    // A new library image of the active raw image's size in the model's colour mode.
    CImage* CreateImage(uint32_t rotate, uint8_t horizontalFlip);

    // A new empty picture for a prescan described by `header` (its bit count is kept,
    // the size is the raw image's).
    void CreateBitmapSource(const BITMAPINFO* header);
    // The module's own picture from a bitmap file, drawn and stored like a prescan.
    void CreateBitmapSource(const char* path);
    // One band of received prescan rows, `width` pixels wide, `offset` bytes into the image.
    void AppendBitmapSource(const uint8_t* rows, uint32_t offset, uint32_t size, uint32_t width);
    // The whole picture again from the raw store with the current settings; nothing when
    // neither the store, the settings nor the size changed since the last rebuild.
    void UpdateAdaptiveBitmap();

    // The fill direction of a rotation and flip: 0 top down, 1 bottom up, 2 from the
    // left, 3 from the right.
    static uint32_t FillDirection(uint32_t rotate, uint8_t horizontalFlip);

    // What the picture was made from, for the preview and tests.
    const BITMAPINFOHEADER& info() const { return m_info.bmiHeader; }
    SIZE drawSize() const { return m_drawSize; }
    double receivedWidth() const { return m_receivedWidth; }
    double receivedHeight() const { return m_receivedHeight; }
    CImage* image() const { return m_image; }

private:
    // CreateBitmap and CreateImage into `image` (made again) or, when null, a new one; on
    // failure the image is deleted and null comes back.
    static CImage* MakeBitmap(CImage* image, const BITMAPINFO* info, uint32_t colorMode, const SIZE* drawSize,
                              uint32_t rotate, uint8_t horizontalFlip);
    CImage* MakeImage(CImage* image, uint32_t rotate, uint8_t horizontalFlip);
    // The picture made again in the image it has: at the same draw size its bitmap, and
    // the memory behind it, stay.
    void RemakeImage(uint32_t rotate, uint8_t horizontalFlip);
    // The window rectangle less the margin; false (and 0) when nothing is left of it.
    bool innerSize(LONG* width, LONG* height) const;

    // What the last rebuild was made from.
    struct Build
    {
        bool valid = false;
        ScanSettings settings{};
        uint32_t storeChanges = 0;
        SIZE drawSize{0, 0};
        bool builtInPicture = false;
    };
    static bool SameBuild(const Build& a, const Build& b);
    // What a rebuild from the store would be made of now.
    Build currentBuild() const;

    HWND m_window;
    Build m_build;
    SIZE m_received;
    double m_receivedHeight;
    double m_receivedWidth;
    BITMAPINFO m_info;
    SIZE m_drawSize;
    CImage* m_image;
};
