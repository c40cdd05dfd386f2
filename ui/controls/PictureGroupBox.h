#pragma once
// A static control that shows one picture centred in it, over an optional nine-slice skin
// background. The picture comes from a BMP file (the language data's pictures) or, when
// that gives none, from a resource bitmap of the module; it may be drawn with the colour of
// its top-left pixel left out.

#include <windows.h>

#include "Controls.h"
#include "GradientBkgnd.h"
#include "MessageMap.h"
#include "WindowImpl.h"

// A BMP file's picture, or null when the path is empty, the file cannot be read as a
// bitmap or its header claims a picture larger than kMaxPictureSide on a side (a language
// file is outside input; it must not make the module allocate without bound). `who` starts
// the log line of a refusal ("Class::operation").
constexpr LONG kMaxPictureSide = 8192;
HBITMAP LoadPictureFile(const char* path, const char* who);

class CPictureGroupBox : public CWindowImpl<CPictureGroupBox, CStatic>, public CGradientBkgndT<CPictureGroupBox>
{
public:
    using Background = CGradientBkgndT<CPictureGroupBox>;

    // skinBitmap 0: no background is drawn. pictureId 0: no resource picture.
    CPictureGroupBox(UINT skinBitmap, UINT border, UINT pictureId);
    ~CPictureGroupBox() override;

    BEGIN_MSG_MAP_EX(CPictureGroupBox)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        CHAIN_MSG_MAP(Background)
    END_MSG_MAP()

    // Drops the current picture and loads the one of `path` (when not empty), else the
    // resource picture; `transparent` is how it is drawn.
    void SetBitmap(const char* path, bool transparent);
    // Another resource picture: loaded at the next paint.
    void SetPictureId(UINT pictureId, bool transparent);

    HBITMAP GetPicture() const { return m_picture; }
    UINT GetPictureId() const { return m_pictureId; }
    bool IsDrawnTransparent() const { return m_transparent; }

private:
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    void DeletePicture();
    void LoadResourcePicture();

    UINT m_pictureId;
    bool m_transparent = true;
    HBITMAP m_picture = nullptr;
};
