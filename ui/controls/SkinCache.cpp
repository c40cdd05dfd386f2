#include "SkinCache.h"

#include <new>
#include <vector>

#include "ModuleInstance.h"

namespace
{
struct Entry
{
    HINSTANCE instance;
    UINT id;
    HBITMAP bitmap;
};

// Only the user-interface thread paints. The bitmaps go with the module.
class SkinCache
{
public:
    ~SkinCache()
    {
        for (const Entry& entry : m_entries)
            ::DeleteObject(entry.bitmap);
    }

    HBITMAP get(HINSTANCE instance, UINT id)
    {
        for (const Entry& entry : m_entries)
            if (entry.instance == instance && entry.id == id)
                return entry.bitmap;
        HBITMAP bitmap = ::LoadBitmapA(instance, MAKEINTRESOURCEA(id));
        if (bitmap == nullptr)
            return nullptr;
        try
        {
            m_entries.push_back(Entry{instance, id, bitmap});
        }
        catch (const std::bad_alloc&)
        {
            // Not kept, so not handed out either: no caller deletes what comes from here.
            ::DeleteObject(bitmap);
            return nullptr;
        }
        return bitmap;
    }

private:
    std::vector<Entry> m_entries;
};

SkinCache& Cache()
{
    static SkinCache cache;
    return cache;
}
} // namespace

HBITMAP SharedSkinBitmap(UINT id, HINSTANCE instance)
{
    if (id == 0)
        return nullptr;
    return Cache().get(instance != nullptr ? instance : wtl::GetResourceInstance(), id);
}
