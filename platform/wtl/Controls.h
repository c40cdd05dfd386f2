/*
 * Each control class turns typed calls into messages sent to the handle in m_hWnd, packing
 * arguments into WPARAM and LPARAM and casting the result back to the type the message answers
 * with. The handle is the wrappers' only state, so contents, selection and ranges are read from
 * the control on each call, and several wrappers may refer to one control. Errors come back as the
 * control's own codes, such as CB_ERR from a combo box. Tooltips can also be shared through an
 * acquire and release pair, and image lists are reached through the ImageList functions instead of
 * messages.
 */
#pragma once
// Wrappers of the standard and common controls: a window handle with the
// control's messages as members. Like CWindow they own nothing, except
// CImageListManaged, which destroys its image list.

#include "CString.h"
#include "Geometry.h"
#include "Window.h"

#include <windows.h>

#include <commctrl.h>

class CButton : public CWindow {
public:
    CButton(HWND hWnd = nullptr) : CWindow(hWnd) {}
    // Rebinds the wrapper and leaves the control it referred to before untouched.
    // DDX_CONTROL_HANDLE relies on this form to store the result of GetDlgItem.
    CButton& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return "BUTTON"; }

    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // The answer combines the check state with flags such as BST_PUSHED and BST_FOCUS, so test it
    // with a mask, not for equality.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes only the pressed look; the check state stays and the parent gets no click.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    // The low word of a window style belongs to the control class, the high word to the WS_ flags:
    // 0x50010003 gives 0x0003, BS_AUTOCHECKBOX.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Simulates the mouse press and release, so the parent handles BN_CLICKED before this returns.
    void Click() { SendMessage(BM_CLICK); }
};

class CEdit : public CWindow {
public:
    CEdit(HWND hWnd = nullptr) : CWindow(hWnd) {}
    CEdit& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return "EDIT"; }

    // Limits what the user can type, not text set by the program; 0 selects the control's maximum.
    void SetLimitText(UINT limit) { SendMessage(EM_LIMITTEXT, limit); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    // Asks for both positions through pointers, because the message's return value packs them into
    // 16 bits each. The end is one past the last selected character: with "cd" selected in
    // "abcdef" the result is 2 and 4.
    void GetSel(int& start, int& end) const
    {
        DWORD startPos = 0;
        DWORD endPos = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&startPos), reinterpret_cast<LPARAM>(&endPos));
        start = static_cast<int>(startPos);
        end = static_cast<int>(endPos);
    }
    // 0 and -1 select all the text; a start of -1 removes the selection. EM_SETSEL does not scroll
    // by itself, hence the separate ScrollCaret.
    void SetSel(int start, int end, BOOL noScroll = FALSE)
    {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        if (!noScroll)
            ScrollCaret();
    }
    // Without a selection the text is inserted at the caret.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE)
    {
        SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    char GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
    // The cast through unsigned char stops sign extension: 0xB7 must arrive as 0xB7, not as
    // 0xFFFFFFB7 or wider. A 0 shows the text as typed.
    void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
};

class CStatic : public CWindow {
public:
    CStatic(HWND hWnd = nullptr) : CWindow(hWnd) {}
    CStatic& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return "STATIC"; }

    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // Returns the previous icon, which the control does not destroy.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
};

class CComboBox : public CWindow {
public:
    CComboBox(HWND hWnd = nullptr) : CWindow(hWnd) {}
    CComboBox& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return "COMBOBOX"; }

    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection, and the answer is then CB_ERR although nothing failed.
    // The parent gets no CBN_SELCHANGE.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(CB_GETTOPINDEX)); }
    // In a sorted combo box the new item can land anywhere, so pass the returned index to
    // SetItemData instead of assuming the last one.
    int AddString(LPCSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    // An index of -1 appends; unlike AddString, this does not sort.
    int InsertString(int index, LPCSTR text)
    {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    // Returns the number of items left. Later items move down by one, so a loop that deletes
    // several should run from the highest index.
    int DeleteString(int index) { return static_cast<int>(SendMessage(CB_DELETESTRING, static_cast<WPARAM>(index))); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    // The length excludes the terminating null; CB_ERR means there is no such item, which
    // GetLBText checks before it asks for a buffer.
    int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
    // The item's text; empty (and false) for an index without an item.
    bool GetLBText(int index, CString& text) const;
    // Failure is CB_ERR widened to DWORD_PTR, which cannot be told from an item whose data is -1.
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    // The whole string must match, ignoring case. The search wraps round after the last item; -1
    // starts it at the first.
    int FindStringExact(int startAfter, LPCSTR text) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    // Matches items that begin with text, unlike FindStringExact, and selects the one found.
    int SelectString(int startAfter, LPCSTR text)
    {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
    }
    // An index of -1 means the selection field instead of a list item; SetItemHeight follows the
    // same rule.
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
    int SetItemHeight(int index, UINT height)
    {
        return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    // Fills in cbSize itself, so the caller need not prepare the structure.
    BOOL GetComboBoxInfo(PCOMBOBOXINFO info) const;
    BOOL LimitText(int limit) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(limit))); }
};

class CProgressBarCtrl : public CWindow {
public:
    CProgressBarCtrl(HWND hWnd = nullptr) : CWindow(hWnd) {}
    CProgressBarCtrl& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return PROGRESS_CLASSA; }

    void SetRange32(int low, int high) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }
    void GetRange(PPBRANGE range) const { SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(range)); }
    // TRUE returns the low limit, FALSE the high one.
    int GetRangeLimit(BOOL low) const { return static_cast<int>(SendMessage(PBM_GETRANGE, low)); }
    // Returns the previous position, as OffsetPos and StepIt do.
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Advances by the SetStep amount; going past the maximum starts the bar again from the
    // beginning.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

class CTrackBarCtrl : public CWindow {
public:
    CTrackBarCtrl(HWND hWnd = nullptr) : CWindow(hWnd) {}
    CTrackBarCtrl& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return TRACKBAR_CLASSA; }

    // Both bounds share one LPARAM, so each must fit in a signed 16-bit word: 100000 (0x186A0)
    // would arrive as 0x86A0.
    void SetRange(int low, int high, BOOL redraw = TRUE) { SendMessage(TBM_SETRANGE, redraw, MAKELPARAM(low, high)); }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    void SetPos(int pos, BOOL redraw = TRUE) { SendMessage(TBM_SETPOS, redraw, pos); }
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
    void GetChannelRect(LPRECT rect) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void GetThumbRect(LPRECT rect) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    // Takes effect only on a trackbar created with TBS_AUTOTICKS.
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
};

class CUpDownCtrl : public CWindow {
public:
    CUpDownCtrl(HWND hWnd = nullptr) : CWindow(hWnd) {}
    CUpDownCtrl& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return UPDOWN_CLASSA; }

    // The 16-bit range: upper bound in the low word, lower bound in the high word.
    void SetRange(int lower, int upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    // Each bound has a parameter of its own, so the full int range is kept, unlike in SetRange.
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange32(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    // The high word of UDM_GETPOS's answer is an error flag (set, for one,
    // when the spin has no buddy); the position is the signed low word.
    int GetPos() const { return static_cast<short>(LOWORD(SendMessage(UDM_GETPOS))); }
    // Returns the previous position. Only the low word carries the value, and the cast to short
    // restores its sign: -5 travels as 0xFFFB and reads back as -5. Use SetPos32 outside the
    // 16-bit range.
    int SetPos(int pos) { return static_cast<short>(LOWORD(SendMessage(UDM_SETPOS, 0, MAKELPARAM(pos, 0)))); }
    // The control sets error to nonzero when the position could not be read; with null, errors go
    // unreported.
    int GetPos32(BOOL* error = nullptr) const
    {
        return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error)));
    }
    int SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    CWindow GetBuddy() const { return CWindow(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // Returns the previous buddy, as a wrapper with a null handle if there was none.
    CWindow SetBuddy(HWND buddy)
    {
        return CWindow(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy))));
    }
    // The entries must be in ascending order of nSec.
    BOOL SetAccel(int count, const UDACCEL* accels)
    {
        return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accels)));
    }
};

// A TOOLINFOA filled for one tool; the size is the full one of this SDK (72 bytes on x64).
class CToolInfo : public TOOLINFOA {
public:
    // The rectangle is copied, but only the pointer to the text is kept, so the text must stay
    // valid while this object is in use. A null rect leaves the rectangle all zero. With
    // TTF_IDISHWND in flags, id is the tool's window handle.
    CToolInfo(UINT flags, HWND window, UINT_PTR id = 0, const RECT* rect = nullptr, LPSTR text = nullptr,
              HINSTANCE instance = nullptr);
};

class CToolTipCtrl : public CWindow {
public:
    CToolTipCtrl(HWND hWnd = nullptr) : CWindow(hWnd) {}
    CToolTipCtrl& operator=(HWND hWnd)
    {
        m_hWnd = hWnd;
        return *this;
    }
    static LPCSTR GetWndClassName() { return TOOLTIPS_CLASSA; }

    // A tooltip window owned by parent, at the default place and size.
    HWND Create(HWND parent, DWORD style = 0, DWORD exStyle = 0);
    // hwnd and uId together identify the tool; DelTool and UpdateTipText need the same pair to
    // find it again.
    BOOL AddTool(const TOOLINFOA* info)
    {
        return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(info)));
    }
    void DelTool(const TOOLINFOA* info) { SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(info)); }
    // The caller sets cbSize, hwnd and uId first, since they select the tool to look up.
    BOOL GetToolInfo(TOOLINFOA* info) const
    {
        return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(info)));
    }
    void UpdateTipText(const TOOLINFOA* info) { SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(info)); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // Setting a width also lets the tip break into several lines; -1 removes the limit.
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    // Needed for tools added without TTF_SUBCLASS, whose mouse messages the tooltip does not see
    // by itself.
    void RelayEvent(const MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
};

namespace wtl {
// One active tooltip window serves every control under the same top-level window that asks
// for one: a tooltip is a top-level window of its own, and under Wine each one is a native
// window that costs milliseconds to make, while a tooltip keeps any number of tools apart.
// Each acquisition is released once; the last release destroys the tooltip. Null when no
// tooltip can be made.
HWND AcquireSharedToolTip(HWND control);
// With two controls under one root the count is 2: the first release lowers it to 1, the second
// drops the entry and destroys the window. Remove the control's own tools first, as the tooltip
// may live on for others. Call it on the thread that created the tooltip, because DestroyWindow
// fails on another. Null is ignored.
void ReleaseSharedToolTip(HWND tooltip);
} // namespace wtl

// An image-list handle; destroying the list is the owner's call (Destroy).
class CImageList {
public:
    HIMAGELIST m_hImageList;

    CImageList(HIMAGELIST imageList = nullptr) : m_hImageList(imageList) {}
    CImageList& operator=(HIMAGELIST imageList)
    {
        m_hImageList = imageList;
        return *this;
    }
    operator HIMAGELIST() const { return m_hImageList; }
    bool IsNull() const { return m_hImageList == nullptr; }

    // The list held before is forgotten, not destroyed; call Destroy first if this object was
    // responsible for it.
    void Attach(HIMAGELIST imageList) { m_hImageList = imageList; }
    // Leaves the object empty, so a CImageListManaged no longer destroys the list and the caller
    // must.
    HIMAGELIST Detach()
    {
        HIMAGELIST imageList = m_hImageList;
        m_hImageList = nullptr;
        return imageList;
    }
    // Overwrites the handle as Attach does, and leaves it null on failure. The image count follows
    // from the bitmap's width: 64 pixels with a width of 16 give 4 images.
    HIMAGELIST CreateFromImage(HINSTANCE instance, LPCSTR bitmap, int width, int grow, COLORREF mask,
                               UINT type = IMAGE_BITMAP, UINT flags = LR_DEFAULTCOLOR);
    // Clears the handle afterwards, so a second call returns FALSE instead of destroying the list
    // twice.
    BOOL Destroy();
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL GetIconSize(int& width, int& height) const { return ImageList_GetIconSize(m_hImageList, &width, &height); }
    BOOL GetIconSize(SIZE& size) const;
    BOOL Draw(HDC dc, int image, int x, int y, UINT style = ILD_NORMAL) const
    {
        return ImageList_Draw(m_hImageList, image, dc, x, y, style);
    }
};

// An image list that this object destroys.
class CImageListManaged : public CImageList {
public:
    // Takes over the list: nobody else may destroy it unless Detach is called.
    CImageListManaged(HIMAGELIST imageList = nullptr) : CImageList(imageList) {}
    CImageListManaged(const CImageListManaged&) = delete;
    // Also hides the base's assignment from HIMAGELIST, so a new handle comes in through Attach or
    // CreateFromImage.
    CImageListManaged& operator=(const CImageListManaged&) = delete;
    ~CImageListManaged() { Destroy(); }
};
