#pragma once

#include <windows.h>

// The module's skin bitmaps, each loaded from the resources once and then shared: the
// controls paint from them on every paint, and loading one means finding, decoding and
// converting the resource again. A handle stays valid until the module unloads; callers
// only read from it (select it into a memory DC, copy from it) and never delete it.
// Null for a bitmap the resources do not hold; such a miss is not kept.
HBITMAP SharedSkinBitmap(UINT id, HINSTANCE instance = nullptr);
