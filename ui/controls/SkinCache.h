#pragma once

#include <windows.h>

#include <commctrl.h>

// The module's skin bitmaps, each loaded from the resources once and then shared: the
// controls paint from them on every paint, and loading one means finding, decoding and
// converting the resource again. A handle stays valid until the module unloads; callers
// only read from it (select it into a memory DC, copy from it) and never delete it.
// Null for a bitmap the resources do not hold; such a miss is not kept.
HBITMAP SharedSkinBitmap(UINT id, HINSTANCE instance = nullptr);

// Whether `bitmap` is one of the shared skin bitmaps above (or a frame cut out of one), which
// stay unchanged until the module unloads, so that what is made from them can be kept too.
bool IsSharedSkinBitmap(HBITMAP bitmap);

// Frame `frame` of the `frameCount` frames that stand side by side in skin bitmap `id`, cut
// out into a bitmap of its own once and then shared like the skin bitmaps (never deleted by
// callers). The first caller's DC gives its format; every DC of the display has the same.
// Null when the bitmap or the frame does not exist.
HBITMAP SharedSkinFrame(UINT id, int frame, int frameCount, HDC compatibleWith);

// Frame `frame` of skin bitmap `id` (as SharedSkinFrame cuts it) painted nine-slice with
// `border` over `width` x `height` pixels, made once and then shared like the skin bitmaps
// (never deleted by callers): a face painted piece by piece costs a copy for every corner,
// edge and tile of the middle. Null when the face does not exist, the size is empty or
// beyond what a button takes, or a few dozen faces are already kept; the caller then paints
// the frame itself.
HBITMAP SharedSkinFace(UINT id, int frame, int frameCount, int border, int width, int height, HDC compatibleWith);

// A copy of the image list of skin bitmap `id` cut into frames `frameWidth` pixels wide, as
// ImageList_LoadImageA makes it (grow 4, no mask colour, a DIB section); the copy is the
// caller's to destroy. The list is made from the resource once and copied after, since making
// it means finding, decoding and converting the resource each time. Call it inside the
// module's activation context. Null when the list cannot be made.
HIMAGELIST CopySkinImageList(UINT id, int frameWidth);
