#include "SkinCache.h"

#include <new>
#include <vector>

#include "BitmapPainter.h"
#include "ModuleInstance.h"

namespace
{
// What a kept handle was made from; the frame width is 0 for a bitmap.
struct Key
{
    HINSTANCE instance;
    UINT id;
    int frameWidth;
    // For a frame cut out of a bitmap: its index and the bitmap's frame count.
    int frame = -1;
    int frameCount = 0;
    // For a face painted from a frame: its border and size.
    int border = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Key&) const = default;
};

// Handles made once and kept until the module unloads. Only the user-interface thread
// paints and makes buttons, so nothing is locked.
template <class Handle>
class HandleCache
{
public:
    explicit HandleCache(void (*release)(Handle)) : m_release(release) {}
    HandleCache(const HandleCache&) = delete;
    HandleCache& operator=(const HandleCache&) = delete;
    ~HandleCache()
    {
        for (const Entry& entry : m_entries)
            m_release(entry.handle);
    }

    size_t size() const { return m_entries.size(); }

    bool holds(Handle handle) const
    {
        for (const Entry& entry : m_entries)
            if (entry.handle == handle)
                return true;
        return false;
    }

    // The kept handle of `key`, or the one `make` makes now; a miss is not kept.
    template <class Make>
    Handle get(const Key& key, Make make)
    {
        for (const Entry& entry : m_entries)
            if (entry.key == key)
                return entry.handle;
        Handle handle = make();
        if (handle == nullptr)
            return nullptr;
        try
        {
            m_entries.push_back(Entry{key, handle});
        }
        catch (const std::bad_alloc&)
        {
            // Not kept, so not handed out either: no caller releases what comes from here.
            m_release(handle);
            return nullptr;
        }
        return handle;
    }

private:
    struct Entry
    {
        Key key;
        Handle handle;
    };
    void (*m_release)(Handle);
    std::vector<Entry> m_entries;
};

HandleCache<HBITMAP>& Bitmaps()
{
    static HandleCache<HBITMAP> bitmaps([](HBITMAP bitmap) { ::DeleteObject(bitmap); });
    return bitmaps;
}

// The faces painted at the sizes the buttons have. A window whose buttons change size
// (a resized dialog) makes a new face for each size, so only the first ones are kept.
HandleCache<HBITMAP>& Faces()
{
    static HandleCache<HBITMAP> faces([](HBITMAP bitmap) { ::DeleteObject(bitmap); });
    return faces;
}

constexpr size_t kMostFaces = 64;
constexpr int kLargestFace = 2048;

HBITMAP PaintFace(HBITMAP frame, int border, int width, int height, HDC compatibleWith)
{
    HBITMAP face = ::CreateCompatibleBitmap(compatibleWith, width, height);
    HDC memory = face != nullptr ? ::CreateCompatibleDC(compatibleWith) : nullptr;
    if (memory == nullptr)
    {
        if (face != nullptr)
            ::DeleteObject(face);
        return nullptr;
    }
    HGDIOBJ previous = ::SelectObject(memory, face);
    const RECT whole = {0, 0, width, height};
    CBitmapPainter(memory, frame).DrawTiled(whole, border, nullptr, 0, 1);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    return face;
}

// The first list of each bitmap and frame width; the buttons get copies of it.
HandleCache<HIMAGELIST>& Lists()
{
    static HandleCache<HIMAGELIST> lists([](HIMAGELIST list) { ImageList_Destroy(list); });
    return lists;
}

HIMAGELIST LoadSkinImageList(HINSTANCE instance, UINT id, int frameWidth)
{
    return ImageList_LoadImageA(instance, MAKEINTRESOURCEA(id), frameWidth, 4, CLR_NONE, IMAGE_BITMAP,
                                LR_CREATEDIBSECTION);
}
} // namespace

HBITMAP SharedSkinBitmap(UINT id, HINSTANCE instance)
{
    if (id == 0)
        return nullptr;
    if (instance == nullptr)
        instance = wtl::GetResourceInstance();
    return Bitmaps().get(Key{instance, id, 0}, [&] { return ::LoadBitmapA(instance, MAKEINTRESOURCEA(id)); });
}

bool IsSharedSkinBitmap(HBITMAP bitmap)
{
    return bitmap != nullptr && Bitmaps().holds(bitmap);
}

HBITMAP SharedSkinFrame(UINT id, int frame, int frameCount, HDC compatibleWith)
{
    if (id == 0 || frame < 0 || frame >= frameCount)
        return nullptr;
    HINSTANCE instance = wtl::GetResourceInstance();
    return Bitmaps().get(Key{instance, id, 0, frame, frameCount}, [&]() -> HBITMAP {
        HBITMAP skin = SharedSkinBitmap(id, instance);
        return skin != nullptr ? CopyBitmapFrame(compatibleWith, skin, frame, frameCount) : nullptr;
    });
}

HBITMAP SharedSkinFace(UINT id, int frame, int frameCount, int border, int width, int height, HDC compatibleWith)
{
    if (width <= 0 || height <= 0 || width > kLargestFace || height > kLargestFace)
        return nullptr;
    HINSTANCE instance = wtl::GetResourceInstance();
    const Key key{instance, id, 0, frame, frameCount, border, width, height};
    HandleCache<HBITMAP>& faces = Faces();
    const bool full = faces.size() >= kMostFaces;
    return faces.get(key, [&]() -> HBITMAP {
        if (full)
            return nullptr;
        HBITMAP cut = SharedSkinFrame(id, frame, frameCount, compatibleWith);
        return cut != nullptr ? PaintFace(cut, border, width, height, compatibleWith) : nullptr;
    });
}

HIMAGELIST CopySkinImageList(UINT id, int frameWidth)
{
    if (id == 0 || frameWidth <= 0)
        return nullptr;
    HINSTANCE instance = wtl::GetResourceInstance();
    if (HIMAGELIST first = Lists().get(Key{instance, id, frameWidth},
                                       [&] { return LoadSkinImageList(instance, id, frameWidth); }))
        if (HIMAGELIST copy = ImageList_Duplicate(first))
            return copy;
    // No kept list to copy: made from the resource as it always could be.
    return LoadSkinImageList(instance, id, frameWidth);
}
