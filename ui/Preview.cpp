#include "Preview.h"

#include <algorithm>
#include <cmath>

#include "BitmapPainter.h"
#include "DSCallbackHandler.h"
#include "Logger.h"
#include "ScanMngr.h"

namespace
{
// The subscriptions of the panel, in this order, at level 2.
constexpr uint32_t kPreviewIds[] = {spSelection,  spRotate,     spFlip,       spDocSource,     spDescreen,
                                    spSharp,      spBlur,       spUnits,      spColorMode,     spResolution,
                                    spColorManagement, spBrightness, spContrast, spHighlight, spShadow,
                                    spGamma,      spInvert,     spBackgroundLevel, spAll,       spFringeRemoval};

void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// The part of `bitmap` from (sx, sy) copied to `to` in `dc`, limited to the bitmap itself:
// a memory DC holds nothing defined outside its bitmap.
void CopyBitmap(HDC dc, HBITMAP bitmap, RECT to, int sx, int sy)
{
    BITMAP info{};
    if (bitmap == nullptr || ::GetObjectA(bitmap, sizeof(info), &info) == 0)
        return;
    const int w = std::min<int>(to.right - to.left, info.bmWidth - sx);
    const int h = std::min<int>(to.bottom - to.top, std::abs(info.bmHeight) - sy);
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0)
        return;
    HDC memory = ::CreateCompatibleDC(dc);
    if (memory == nullptr)
        return;
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // In a mirrored panel the page must still read the right way round.
    ::BitBlt(dc, to.left, to.top, w, h, memory, sx, sy, SRCCOPY | NOMIRRORBITMAP);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}

bool IsImageId(uint32_t id)
{
    switch (id)
    {
    case spColorMode:
    case spBrightness:
    case spContrast:
    case spHighlight:
    case spShadow:
    case spGamma:
    case spInvert:
    case spSharp:
    case spBlur:
    case spDescreen:
    case spColorManagement:
    case spBackgroundLevel:
        return true;
    default:
        return false;
    }
}
} // namespace

CPreview::CPreview() : Form(nullptr), m_rubber(this), m_steps(MakeRuleScales()) {}

CPreview::~CPreview() { leaveModel(); }

RECT CPreview::imageRect() const
{
    RECT rect{kBand - m_scrollX, kBand - m_scrollY, kBand - m_scrollX + m_imageSize.cx,
              kBand - m_scrollY + m_imageSize.cy};
    rect.left = std::max<LONG>(rect.left, kBand);
    rect.top = std::max<LONG>(rect.top, kBand);
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    return rect;
}

SIZE CPreview::modelNativeSize() const
{
    const CParametersMngr* model = CParametersMngr::instance();
    return model != nullptr ? model->area().getMaxSize(true) : SIZE{0, 0};
}

LRESULT CPreview::OnInitDialog(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    Form::OnInitDialog(message, wParam, lParam, handled);
    if (CParametersMngr* model = CParametersMngr::instance())
        for (uint32_t id : kPreviewIds)
            model->subscribeOnParamUpdating(id, this, 2);
    HDC dc = ::GetWindowDC(m_hWnd);
    m_mirrored = dc != nullptr && (::GetLayout(dc) & LAYOUT_RTL) != 0;
    if (dc != nullptr)
        ::ReleaseDC(m_hWnd, dc);
    m_rubber.setMirrored(m_mirrored);
    return 1;
}

void CPreview::paintBackground(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    const RECT image = imageRect();
    if (m_displayBitmap == nullptr)
        FillColor(dc, image, RGB(255, 255, 255));
    FillColor(dc, RECT{client.left, image.top, image.left, image.bottom}, kAround);
    FillColor(dc, RECT{image.right, image.top, client.right, image.bottom}, kAround);
    FillColor(dc, RECT{client.left, image.bottom, client.right, client.bottom}, kAround);
    FillColor(dc, RECT{client.left, client.top, client.right, image.top}, kAround);
    FillColor(dc, RECT{0, 0, client.right, kBand}, kRulerBand);
    FillColor(dc, RECT{0, 0, kBand, client.bottom}, kRulerBand);
    drawRulers(dc, m_scrollX, m_scrollY);
    // An erase paints only the update region: it sets the look for the whole panel only
    // when it covered all of it.
    const BackgroundLook look = backgroundLook(dc);
    RECT clip{};
    const bool whole = ::GetClipBox(dc, &clip) != ERROR && clip.left <= client.left && clip.top <= client.top &&
                       clip.right >= client.right && clip.bottom >= client.bottom;
    if (whole)
    {
        m_shownLook = look;
        m_lookShown = true;
    }
    else if (!(look == m_shownLook))
        m_lookShown = false;
}

CPreview::BackgroundLook CPreview::backgroundLook(HDC dc) const
{
    RECT client{};
    GetClientRect(&client);
    const CParametersMngr* model = CParametersMngr::instance();
    const RECT image = imageRect();
    return BackgroundLook{client.right,
                          client.bottom,
                          image.left,
                          image.top,
                          image.right,
                          image.bottom,
                          m_scrollX,
                          m_scrollY,
                          m_tickCount,
                          m_tickDistance,
                          m_step,
                          model != nullptr ? model->params().units : 0,
                          GetDCLayout(dc),
                          m_rulersTurned};
}

bool CPreview::backgroundStands(HDC dc) const { return m_lookShown && backgroundLook(dc) == m_shownLook; }

LRESULT CPreview::OnEraseBkgnd(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    paintBackground(reinterpret_cast<HDC>(wParam));
    return 1;
}

void CPreview::paintImage(HDC dc, const RECT& update)
{
    RECT to;
    const RECT image = imageRect();
    if (m_displayBitmap == nullptr || !::IntersectRect(&to, &update, &image))
        return;
    CopyBitmap(dc, m_displayBitmap, to, m_scrollX + to.left - kBand, m_scrollY + to.top - kBand);
}

LRESULT CPreview::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    // The rebuild put off while the panel was hidden; its picture's place joins this paint.
    if (m_rebuildPending)
        refreshImage(true);
    m_allInvalid = false;
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc != nullptr)
    {
        paintImage(dc, paint.rcPaint);
        RECT client;
        GetClientRect(&client);
        ::IntersectClipRect(dc, kBand, kBand, client.right, client.bottom);
        UILog()->Print("drawRubber: onPaint");
        m_rubber.draw(dc, nullptr, false);
    }
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

void CPreview::drawRulers(HDC, int, int) {}

void CPreview::invalidateRulers()
{
    RECT client;
    GetClientRect(&client);
    const RECT top{0, 0, client.right, kBand}, left{0, 0, kBand, client.bottom};
    ::InvalidateRect(m_hWnd, &top, TRUE);
    ::InvalidateRect(m_hWnd, &left, TRUE);
}

void CPreview::refreshImage(bool rebuild)
{
    if (m_building || m_hWnd == nullptr)
        return;
    const RECT image = imageRect();
    // A panel nobody can see (the dialog before it is first shown, or hidden) rebuilds its
    // picture when it is next painted: each rebuild runs the pipeline over the whole picture,
    // and while the dialog opens its settings and its size settle one after the other.
    const bool wanted = rebuild || m_rebuildPending;
    if (wanted && !::IsWindowVisible(m_hWnd))
    {
        m_rebuildPending = true;
        if (!m_allInvalid)
            ::InvalidateRect(m_hWnd, &image, FALSE);
        return;
    }
    if (wanted)
        m_bitmap.UpdateAdaptiveBitmap();
    m_rebuildPending = false;
    HDC dc = ::GetDC(m_hWnd);
    m_displayBitmap = m_bitmap.GetBitmap(dc);
    ::ReleaseDC(m_hWnd, dc);
    if (!m_allInvalid)
        ::InvalidateRect(m_hWnd, &image, FALSE);
}

bool CPreview::setNativeSize(const SIZE* size)
{
    if (const CScanMngr* manager = CScanMngr::instance())
        m_resolution = manager->getResolution();
    if (size->cx == m_nativeSize.cx && size->cy == m_nativeSize.cy && m_maxSize.cx != 0)
        return false;
    UILog()->Print("CPreview::setNativeSize: set native size (%i, %i) instead of (%i, %i)", int(size->cx),
                   int(size->cy), int(m_nativeSize.cx), int(m_nativeSize.cy));
    m_nativeSize = *size;
    m_maxSize = SIZE{LONG(2.0 * m_nativeSize.cx / 1200 * m_resolution), LONG(2.0 * m_nativeSize.cy / 1200 * m_resolution)};
    return setNativeSize();
}

bool CPreview::setNativeSize()
{
    RECT window{};
    if (m_hWnd != nullptr)
        GetWindowRect(&window);
    const double w = double(window.right - window.left - kBand);
    const double h = double(window.bottom - window.top - kBand);
    // A host's area limit of 0 or below is no size to fit: nothing is shown until a real one comes.
    if (m_nativeSize.cx <= 0 || m_nativeSize.cy <= 0 || w <= 0 || h <= 0)
    {
        UILog()->Print("CPreview::setNativeSize: no size to fit (%i, %i) into", int(m_nativeSize.cx),
                       int(m_nativeSize.cy));
        m_fitRate = 1.0;
        m_fitSize = SIZE{0, 0};
        updateScale();
        return true;
    }
    m_fitRate = std::min(w / m_nativeSize.cx, h / m_nativeSize.cy);
    UILog()->Print("CPreview::setNativeSize: rate = %f", m_fitRate);
    m_fitSize = SIZE{LONG(m_nativeSize.cx * m_fitRate + 0.5), LONG(m_nativeSize.cy * m_fitRate + 0.5)};
    updateScale();
    return true;
}

bool CPreview::updateScale()
{
    const ZoomResult zoom = ComputeZoom(m_fitSize, m_maxSize, m_scale);
    if (zoom.size.cx > 0 && zoom.size.cy > 0)
    {
        UILog()->Print("CPreview::updateScale: new real scale = %f", zoom.real);
        m_scale = zoom.scale;
        UILog()->Print("CPreview::updateScale: new scale = %f", m_scale);
    }
    if (zoom.size.cx == m_imageSize.cx && zoom.size.cy == m_imageSize.cy)
    {
        UILog()->Print("CPreview::updateScale: no scaling!");
        return false;
    }
    m_imageSize = zoom.size;
    m_bitmap.SetInscribedSize(m_imageSize);
    chooseRulerStep();
    updateScrollBars();
    refreshImage(true);
    RECT bounds{kBand, kBand, kBand + m_imageSize.cx, kBand + m_imageSize.cy};
    if (m_hWnd != nullptr)
    {
        RECT client;
        GetClientRect(&client);
        ::IntersectRect(&bounds, &bounds, &client);
    }
    m_rubber.setBounds(&bounds);
    drawRubber(false);
    return true;
}

void CPreview::zoomIn()
{
    m_scale *= 1.5;
    updateScale();
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPreview::zoomOut()
{
    m_scale /= 1.5;
    updateScale();
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPreview::setScale(double scale)
{
    m_scale = scale;
    updateScale();
}

void CPreview::updateParameter(uint32_t id)
{
    if (m_hWnd == nullptr || !IsWindow())
        return;
    if (IsImageId(id))
    {
        refreshImage(true);
        return;
    }
    switch (id)
    {
    case spSelection:
        drawRubber(true);
        break;
    case spResolution:
    case spUnits:
        if (m_fitSize.cx != 0 && m_fitSize.cy != 0)
        {
            chooseRulerStep();
            invalidateRulers();
        }
        break;
    case spDocSource:
    case spRotate:
    {
        const SIZE native = modelNativeSize();
        if (setNativeSize(&native))
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        else if (id == spRotate)
            refreshImage(true);
        drawRubber(true);
        break;
    }
    case spFlip:
        drawRubber(false);
        refreshImage(true);
        break;
    case spAll:
    {
        const SIZE native = modelNativeSize();
        if (!setNativeSize(&native))
        {
            chooseRulerStep();
            invalidateRulers();
            drawRubber(false);
            refreshImage(true);
        }
        else
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        break;
    }
    default:
        break;
    }
}

void CPreviewEx::loadPicture(const char* path, CMainFrame* owner)
{
    m_bitmap.SetWindow(m_hWnd);
    m_owner = owner;
    // The sizes first, without a rebuild: the picture is then drawn once, at its place.
    m_building = true;
    const SIZE native = modelNativeSize();
    setNativeSize(&native);
    m_building = false;
    m_loading = true;
    m_bitmap.CreateBitmapSource(path);
    refreshImage(false);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_loading = false;
    bool rightAligned = false;
    if (CDSCallbackHandler::hasInstance() && CDSCallbackHandler::IsRightAligned(&rightAligned))
    {
        m_rightAligned = rightAligned;
        m_rulersTurned = rightAligned;
    }
}

void CPreviewEx::newImage(const BITMAPINFOHEADER* header)
{
    m_loading = true;
    m_rebuildPending = false; // the bands are made with the settings as they are now
    m_displayBitmap = nullptr;
    m_rubber.forget(); // the background below wipes the outline
    // The rows arrive as 24-bit pixels whatever bit count the host named, and the picture
    // measures what has arrived by that layout.
    BITMAPINFO info{};
    info.bmiHeader = *header;
    info.bmiHeader.biBitCount = 24;
    m_bitmap.SetWindow(m_hWnd);
    m_bitmap.CreateBitmapSource(&info);
    m_band = 0;
    m_scale = 1.0;
    m_updateSuspended = true;
    m_building = true;
    const SIZE native = modelNativeSize();
    if (!setNativeSize(&native))
        updateScale();
    m_building = false;
    // The background is painted once the sizes, scroll bars and rulers of the new image
    // stand, so it needs no erase later: the bands and the end of the prescan only copy
    // the picture over it. When the panel already shows this background (a prescan at
    // the same fit as the last one), only the picture's place goes white: the rulers'
    // texts are most of the cost. A hidden panel keeps the erase for when it is shown.
    bool painted = false;
    if (::IsWindowVisible(m_hWnd))
        if (HDC dc = ::GetDC(m_hWnd))
        {
            if (backgroundStands(dc))
                FillColor(dc, imageRect(), RGB(255, 255, 255));
            else
                paintBackground(dc);
            // The picture taken as the image refresh takes it; the whole panel is
            // invalidated below, its picture's place included.
            m_displayBitmap = m_bitmap.GetBitmap(dc);
            ::ReleaseDC(m_hWnd, dc);
            painted = true;
        }
    if (!painted)
        refreshImage(false);
    ::InvalidateRect(m_hWnd, nullptr, painted ? FALSE : TRUE);
    m_allInvalid = true;
    m_updateSuspended = false;
}

uint32_t CPreviewEx::receivedExtent() const
{
    POINT origin;
    SIZE size;
    m_bitmap.GetReceivedPart(&origin, &size);
    const CParametersMngr* model = CParametersMngr::instance();
    const uint32_t rotate = model != nullptr ? model->params().rotate : 0;
    const LONG extent = rotate == 1 || rotate == 3 ? size.cx : size.cy;
    return extent > 0 ? uint32_t(extent) : 0;
}

void CPreviewEx::AppendImage(const uint8_t* bits, uint32_t offset, uint32_t size, uint32_t startLine,
                             uint32_t lineCount)
{
    // The width is the block's bytes over its rows: a block without a whole row has none.
    if (lineCount == 0)
    {
        UILog()->Print("CPreviewEx::AppendImage: a block of %u bytes holds no row, skipped", size);
        return;
    }
    m_bitmap.AppendBitmapSource(bits, offset, size, uint32_t(size / (uint64_t(lineCount) * 3)));
    const uint32_t extent = receivedExtent();
    if (extent == m_band)
        return;
    const LONG before = LONG(m_band);
    const LONG now = LONG(extent);
    m_band = extent;

    // The band in the picture's own rectangle, which need not fill the panel.
    const SIZE drawn = m_bitmap.drawSize();
    const RECT picture{kBand, kBand, kBand + drawn.cx, kBand + drawn.cy};
    const CParametersMngr* model = CParametersMngr::instance();
    const uint32_t direction = model != nullptr
                                   ? CBitmapHandler::FillDirection(model->params().rotate, model->params().horizontalFlip)
                                   : 0;
    RECT band = picture;
    switch (direction)
    {
    case 0: // top down
        band.top = picture.top + before;
        band.bottom = picture.top + now;
        break;
    case 1: // bottom up
        band.top = picture.bottom - now;
        band.bottom = picture.bottom - before;
        break;
    case 2: // from the left
        band.left = picture.left + before;
        band.right = picture.left + now;
        break;
    default: // from the right
        band.left = picture.right - now;
        band.right = picture.right - before;
        break;
    }
    m_lastBand = band;
    UILog()->Print("CPreviewEx::AppendImage(lpBits = %d, offset = %d, size = %d, startLine = %d, height = %d) ->",
                   int(reinterpret_cast<intptr_t>(bits)), int(offset), int(size), int(startLine), int(lineCount));
    UILog()->PrintRaw("\tleft:\t%d\n\ttop:\t%d\n\tright:\t%d\n\tbottom:\t%d\n\n", int(band.left), int(band.top),
                      int(band.right), int(band.bottom));
    // No erase: the band's place was painted white by newImage, and the paint covers it whole.
    // While the whole panel waits for its paint (the blocks' messages come before any
    // paint), adding the band to the update region would change nothing and costs a
    // server round trip under Wine.
    if (!m_allInvalid)
        ::RedrawWindow(m_hWnd, &band, nullptr, RDW_INVALIDATE);
}

void CPreviewEx::finishImage()
{
    if (CScanMngr* manager = CScanMngr::instance())
        manager->finishData();
    const uint32_t extent = receivedExtent();
    if (extent > m_band && !m_allInvalid)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    m_band = 0;
    refreshImage(false);
    m_loading = false;
}

LRESULT CPreviewEx::OnPaintEx(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // Every paint of the panel, whoever handles it, validates what it covers.
    m_allInvalid = false;
    if (m_updateSuspended)
    {
        PAINTSTRUCT paint;
        ::BeginPaint(m_hWnd, &paint);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    if (!m_loading)
    {
        handled = FALSE; // the plain panel's paint
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc != nullptr && m_displayBitmap != nullptr)
    {
        POINT origin;
        SIZE size;
        m_bitmap.GetReceivedPart(&origin, &size);
        const RECT part{origin.x + kBand, origin.y + kBand, origin.x + kBand + size.cx, origin.y + kBand + size.cy};
        RECT to;
        if (::IntersectRect(&to, &part, &paint.rcPaint))
            CopyBitmap(dc, m_displayBitmap, to, to.left - kBand, to.top - kBand);
    }
    ::EndPaint(m_hWnd, &paint);
    return 0;
}
