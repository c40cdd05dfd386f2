#pragma once

#include <windows.h>

#include <cstdint>
#include <map>

#include "BitmapHandler.h"
#include "DialogIds.h"
#include "Form.h"
#include "ParametersMngr.h"
#include "Rubber.h"
#include "Rulers.h"
#include "wtl.h"

// The preview panel: a child dialog on template 304 inside the main window that shows the
// prescan (or, before one, the module's own picture) fitted into its square area, right of
// and below a 20-pixel ruler band. It follows the settings model: a change that alters the
// picture rebuilds the display bitmap.
class CPreview : public CForm<IDD_PREVIEW>, public IParamSubscriber
{
public:
    using Form = CForm<IDD_PREVIEW>;

    static constexpr int kBand = 20;                  // ruler band along the top and left edges
    static constexpr COLORREF kAround = 0xECE7E6;     // area around the picture
    static constexpr COLORREF kRulerBand = 0xDBD6D5; // the two ruler bands

    CPreview();
    ~CPreview() override;

    // IParamSubscriber
    void updateParameter(uint32_t id) override;

    // The largest scan area of the current source (1/1200 inch, display orientation); false
    // when neither it nor the prescan resolution changed.
    bool setNativeSize(const SIZE* size);
    // Fits the native size into the window anew; true.
    bool setNativeSize();
    // Applies the scale; false when the displayed size did not change.
    bool updateScale();
    void zoomIn();
    void zoomOut();
    void setScale(double scale);
    void lockUpdate() { m_updateSuspended = true; }
    void unlockUpdate() { m_updateSuspended = false; }
    // The rebuild of the picture with the current settings (when `rebuild`), then the
    // picture area invalidated without erasing; nothing while a new image is set up.
    void refreshImage(bool rebuild);
    // The rulers, drawn at the end of the background; none in the plain panel.
    virtual void drawRulers(HDC dc, int scrollX, int scrollY);
    // The ruler step and tick spacing for the visible height, the display unit and the
    // settings' resolution.
    void chooseRulerStep();
    // Both scroll bars for the displayed size, the view's centre kept where it was.
    void updateScrollBars();
    // The rubber takes the model's selection (display orientation); with `draw` its outline
    // moves there on the screen.
    void drawRubber(bool draw);

    // What tests read back.
    double scale() const { return m_scale; }
    SIZE imageSize() const { return m_imageSize; }
    SIZE nativeSize() const { return m_nativeSize; }
    SIZE fitSize() const { return m_fitSize; }
    SIZE maxSize() const { return m_maxSize; }
    int scrollX() const { return m_scrollX; }
    int scrollY() const { return m_scrollY; }
    int scrollRangeX() const { return m_scrollRangeX; }
    int scrollRangeY() const { return m_scrollRangeY; }
    int tickCount() const { return m_tickCount; }
    double tickDistance() const { return m_tickDistance; }
    double rulerStep() const { return m_step; }
    const CRubber& rubber() const { return m_rubber; }
    HBITMAP displayBitmap() const { return m_displayBitmap; }
    CBitmapHandler& bitmap() { return m_bitmap; }
    // The picture's rectangle in client coordinates, cut to the area right of and below the bands.
    RECT imageRect() const;

    BEGIN_MSG_MAP_EX(CPreview)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_PAINT, OnPaint)
        MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBkgnd)
        MESSAGE_HANDLER(WM_RBUTTONUP, OnRButtonUp)
        MESSAGE_HANDLER(WM_HSCROLL, OnScroll)
        MESSAGE_HANDLER(WM_VSCROLL, OnScroll)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_MOUSEWHEEL, OnMouseWheel)
        CHAIN_MSG_MAP(Form)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

protected:
    LRESULT OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnRButtonUp(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnScroll(UINT message, WPARAM wParam, LPARAM, BOOL&);
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL&);
    // The wheel, here or handed over by the main window: one line a message, across while
    // the right button is held.
    LRESULT OnMouseWheel(UINT, WPARAM wParam, LPARAM, BOOL&);
    // The picture copied into the paint's update area.
    void paintImage(HDC dc, const RECT& update);
    void paintBackground(HDC dc);
    // What the background's look depends on: the panel's and the picture's places, the
    // scroll, the rulers' ticks, unit and side.
    struct BackgroundLook
    {
        LONG clientWidth, clientHeight;
        LONG imageLeft, imageTop, imageRight, imageBottom;
        int scrollX, scrollY, tickCount;
        double tickDistance, step;
        uint32_t unit;
        DWORD dcLayout;
        bool rulersTurned;
        bool operator==(const BackgroundLook&) const = default;
    };
    BackgroundLook backgroundLook(HDC dc) const;
    // Whether the whole panel shows the background `dc` would paint now: the last paint of
    // all of it had this look, and no paint of a part since had another one.
    bool backgroundStands(HDC dc) const;
    // The two ruler bands, erased and drawn anew.
    void invalidateRulers();
    // The model's largest area in display orientation; (0, 0) without a model.
    SIZE modelNativeSize() const;

    HBITMAP m_displayBitmap = nullptr;
    CRubber m_rubber;
    std::map<uint32_t, RuleScaleDesc> m_steps;
    bool m_building = false;
    int m_scrollX = 0;
    int m_scrollRangeX = 0;
    int m_scrollY = 0;
    int m_scrollRangeY = 0;
    SIZE m_maxSize{0, 0};
    SIZE m_nativeSize{0, 0};
    uint32_t m_resolution = 75;
    SIZE m_fitSize{0, 0};
    SIZE m_imageSize{0, 0};
    double m_fitRate = 1.0;
    double m_scale = 1.0;
    bool m_mirrored = false;
    CBitmapHandler m_bitmap;
    int m_tickCount = 0;
    double m_tickDistance = 0.0;
    double m_step = 0.0;
    bool m_updateSuspended = false;
    // The top ruler runs from the right (the panel with a right-aligned device).
    bool m_rulersTurned = false;
    BackgroundLook m_shownLook{};
    bool m_lookShown = false;
    // The whole panel has been invalidated and no paint has come since: any part of it
    // lies in the update region already, and invalidating it again changes nothing.
    bool m_allInvalid = false;
    // A rebuild was asked while nobody could see the panel; the next paint makes it.
    bool m_rebuildPending = false;
};

class CMainFrame;

// The panel with the prescan's arrival: a new image, its bands as they come, drawn in the
// fill direction of the rotation and flip, and the module's own picture.
class CPreviewEx : public CPreview
{
public:
    CPreviewEx() = default;
    ~CPreviewEx() override = default;

    // The module's own picture from a bitmap file, shown whole, fitted to the model's
    // largest area.
    void loadPicture(const char* path, CMainFrame* owner);
    // A new, empty prescan image for `header`.
    virtual void newImage(const BITMAPINFOHEADER* header);
    // One block of whole rows: stored, and only the band it adds redrawn. A block without
    // a row is skipped.
    void AppendImage(const uint8_t* bits, uint32_t offset, uint32_t size, uint32_t startLine, uint32_t lineCount);
    // The rest of the picture white, the remaining band redrawn.
    void finishImage();
    void drawRulers(HDC dc, int scrollX, int scrollY) override;
    const char* GetFormName() override { return "Preview Panel"; }

    bool loading() const { return m_loading; }
    uint32_t band() const { return m_band; }
    bool rightAligned() const { return m_rightAligned; }
    // The rectangle the last appended block invalidated, in client coordinates.
    RECT lastBand() const { return m_lastBand; }

    BEGIN_MSG_MAP_EX(CPreviewEx)
        MESSAGE_HANDLER(WM_PAINT, OnPaintEx)
        CHAIN_MSG_MAP(CPreview)
    END_MSG_MAP()

private:
    LRESULT OnPaintEx(UINT, WPARAM, LPARAM, BOOL&);
    uint32_t receivedExtent() const;

    uint32_t m_band = 0;
    bool m_loading = false;
    CMainFrame* m_owner = nullptr;
    bool m_rightAligned = false;
    RECT m_lastBand{0, 0, 0, 0};
};
