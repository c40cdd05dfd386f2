#pragma once
// Colours the skinned controls share with the skin bitmaps.

#include <windows.h>

// The dialogs' background, light cool grey.
constexpr COLORREF kSkinBackground = 0xF4F1F1;
// Grey text of disabled buttons, edits and combo boxes.
constexpr COLORREF kSkinGrayText = 0x828282;
// Text of an editable edit box, a deep blue.
constexpr COLORREF kSkinEditText = 0x885000;

// Frame `frame` of `count` of skin bitmap `bitmapId`, loaded for this call and released
// after it, painted nine-slice with `border` into `target`. A missing bitmap paints nothing.
void DrawSkinFrame(HDC dc, UINT bitmapId, const RECT& target, int border, int frame, int count);
