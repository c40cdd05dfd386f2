#pragma once
// The module's push buttons, painted from 4-frame skin bitmaps (normal, under the mouse,
// pressed, disabled). CCustomBtnImpl<T> takes a dialog's button over as an owner-drawn
// bitmap button in hover mode and, for a face the base paints, builds its image list from
// the skin; CBmpBtn paints a nine-slice face with the text (and an optional two-frame
// icon) on it, or, with border 0, just the image-list image of the state;
// CTransparentBmpBtn draws its frame keyed over the parent's background.

#include <windows.h>
#include "SkinCache.h"

#include <commctrl.h>

#include "TransparentCtrl.h"
#include "wtl.h"

using CBmpBtnWinTraits = CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0>;

template <class T>
class CCustomBtnImpl : public CBitmapButtonImpl<T, CButton, CBmpBtnWinTraits>
{
    using Base = CBitmapButtonImpl<T, CButton, CBmpBtnWinTraits>;

public:
    explicit CCustomBtnImpl(UINT bitmapId) : Base(BMPBTN_HOVER), m_bitmapId(bitmapId) {}

    BOOL SubclassWindow(HWND hWnd)
    {
        if (!CWindowImplBaseT<CButton, CBmpBtnWinTraits>::SubclassWindow(hWnd))
            return FALSE;
        this->Init();
        const CBitmapHandle skin(SharedSkinBitmap(m_bitmapId));
        if (skin.IsNull())
            return TRUE;
        const CSize size = skin.GetSize();
        m_frameWidth = size.cx / 4;
        m_frameHeight = size.cy;
        if (m_frameWidth <= 0)
            return TRUE;
        this->SetImages(0, 2, 1, 3);
        // Only a face that the base paints is drawn from the image list; a copy of the list
        // costs some 0.1 ms under Wine, for each of the dialog's thirty-odd other buttons.
        if (!static_cast<T*>(this)->PaintsFromImageList())
            return TRUE;
        // A DLL gets common controls 6 only inside its own manifest's context.
        wtl::ModuleActivationScope activation;
        HIMAGELIST images = CopySkinImageList(m_bitmapId, m_frameWidth);
        if (images != nullptr)
        {
            HIMAGELIST old = this->SetImageList(images);
            if (old != nullptr && !(this->GetBitmapButtonExtendedStyle() & BMPBTN_SHAREIMAGELISTS))
                ImageList_Destroy(old);
        }
        return TRUE;
    }

    int GetFrameWidth() const { return m_frameWidth; }
    int GetFrameHeight() const { return m_frameHeight; }

protected:
    enum State
    {
        kNormal = 0,
        kPushed = 1,
        kHover = 2,
        kDisabled = 3
    };
    // A disabled button shows its disabled face even while the mouse that was over it
    // when it was disabled has not left yet; a latched one its pushed face unless the
    // mouse is over it.
    int CurrentState(bool latched) const
    {
        if (!this->IsWindowEnabled())
            return kDisabled;
        if (this->IsPressed() || (latched && !this->IsMouseOver()))
            return kPushed;
        return this->IsMouseOver() ? kHover : kNormal;
    }
    // The frame of a state (normal, pushed, hover, disabled): the image slot, or the
    // bitmap's own order when the skin could not be loaded.
    int FrameOfState(int state) const
    {
        static const int kFrames[4] = {0, 2, 1, 3};
        const int image = this->m_images[state];
        return image >= 0 ? image : kFrames[state];
    }

    UINT m_bitmapId;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
};

class CBmpBtn : public CCustomBtnImpl<CBmpBtn>
{
public:
    CBmpBtn(UINT bitmapId, UINT border, UINT iconBitmapId = 0)
        : CCustomBtnImpl<CBmpBtn>(bitmapId), m_iconBitmapId(iconBitmapId), m_border(border)
    {
    }

    // The accordion marks the header of the open page: it shows its pressed face while
    // the mouse is elsewhere.
    void SetLatched(bool latched)
    {
        if (latched == m_latched)
            return;
        m_latched = latched;
        if (m_hWnd != nullptr)
            Invalidate();
    }
    bool IsLatched() const { return m_latched; }

    // With border 0 the base paints the face from the image list.
    bool PaintsFromImageList() const { return m_border == 0; }
    void DoPaint(HDC dc);

private:
    bool PaintWholeFace(HDC dc, int frame, const RECT& client);

    bool m_latched = false;
    UINT m_iconBitmapId;
    UINT m_border;
};

class CTransparentBmpBtn : public CCustomBtnImpl<CTransparentBmpBtn>,
                           public CTransparentCtrlT<CTransparentBmpBtn>
{
    using ButtonBase = CCustomBtnImpl<CTransparentBmpBtn>;
    using Transparent = CTransparentCtrlT<CTransparentBmpBtn>;

public:
    explicit CTransparentBmpBtn(UINT bitmapId) : ButtonBase(bitmapId) {}

    BEGIN_MSG_MAP_EX(CTransparentBmpBtn)
        MESSAGE_HANDLER(WM_ERASEBKGND, Transparent::OnEraseBkgnd)
        MESSAGE_HANDLER(WM_PAINT, Transparent::OnPaint)
        CHAIN_MSG_MAP(ButtonBase)
    END_MSG_MAP()

    // Its frames are drawn keyed from the skin itself.
    bool PaintsFromImageList() const { return false; }
    void DoPaint(HDC dc);
};
