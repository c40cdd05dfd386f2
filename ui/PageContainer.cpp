/*
 * Runs an accordion of dialog pages: each slot pairs header buttons with one page window, and at
 * most one slot is open. Opening a slot first hides the pages it replaces and switches their
 * headers, then slides its page into the slot's rectangle. Attaching a page creates its window at
 * that rectangle, and this has to come before the slot is opened, because asking for the open
 * index again does nothing. A slide sleeps and repaints on the calling thread, so the call returns
 * only when the page stands in its final place.
 */
#include "PageContainer.h"

#include <algorithm>
#include <new>

#include "Logger.h"

namespace
{
// Header skin with its border and the two-frame arrow icon.
constexpr UINT kHeaderSkin = 279;
constexpr UINT kHeaderBorder = 3;
constexpr UINT kHeaderIcon = 280;

// The slide: 19 timed steps and a last one that lands exactly on the page rectangle.
constexpr int kSlideSteps = 20;
// A slide pauses 20 times, 19 times in the loop and once before the final move, so it holds the
// calling thread for about 200 ms or longer.
constexpr DWORD kSlidePauseMs = 10;

constexpr UINT kQuietMove = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;

RECT WindowRectIn(HWND window, HWND parent)
{
    RECT rect{0, 0, 0, 0};
    if (window != nullptr && ::GetWindowRect(window, &rect))
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int WindowHeight(HWND window)
{
    RECT rect{0, 0, 0, 0};
    if (window == nullptr || !::GetWindowRect(window, &rect))
        return 0;
    return rect.bottom - rect.top;
}

void MoveQuietly(HWND window, int left, int top, int right, int bottom)
{
    ::SetWindowPos(window, nullptr, left, top, right - left, bottom - top, kQuietMove);
}

// Moves every direct child of `page` down by dy without repainting.
void ShiftChildren(HWND page, int dy)
{
    // The moves keep the z-order, so the walk to the next sibling neither skips nor repeats a
    // child.
    for (HWND child = ::GetWindow(page, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
    {
        const RECT rect = WindowRectIn(child, page);
        ::SetWindowPos(child, nullptr, rect.left, rect.top + dy, 0, 0, kQuietMove | SWP_NOSIZE);
    }
}
} // namespace

CPage::CPage(HWND parent, const RECT& area, UINT topId, UINT bottomId, int offset)
    : m_top(kHeaderSkin, kHeaderBorder, kHeaderIcon), m_bottom(kHeaderSkin, kHeaderBorder, kHeaderIcon),
      m_parent(parent)
{
    if (HWND top = ::GetDlgItem(parent, int(topId)))
        m_top.SubclassWindow(top);
    if (bottomId != 0)
        if (HWND bottom = ::GetDlgItem(parent, int(bottomId)))
            m_bottom.SubclassWindow(bottom);
    // The offset moves top and bottom alike, so slots on one area get pages of equal height. An
    // area of (10, 50, 210, 350) with offset 23 becomes (11, 73, 209, 371).
    m_pageRect = area;
    ::OffsetRect(&m_pageRect, 0, offset);
    m_pageRect.left += 1;
    m_pageRect.right -= 1;
    m_pageRect.bottom -= 2;
}

CPage::~CPage()
{
    // Detaching calls through the form pointer, so the form object must still exist here or have
    // been detached before it was destroyed.
    detachPage();
    // The headers belong to the parent's template: they stay, only our painting leaves.
    if (m_top.m_hWnd != nullptr)
        m_top.UnsubclassWindow();
    if (m_bottom.m_hWnd != nullptr)
        m_bottom.UnsubclassWindow();
}

void CPage::attach(const PageLink& link)
{
    // The form can come with a window from an earlier attach; that one is destroyed before create
    // makes the next for the same object.
    if (link.window(link.form) != nullptr)
        link.destroy(link.form);
    detachPage();
    m_page = link;
    HWND window = m_page.create(m_page.form, m_parent);
    if (window == nullptr)
    {
        UILog()->Print("CPage::attachPage: can't create the page window");
        return;
    }
    ::MoveWindow(window, m_pageRect.left, m_pageRect.top, m_pageRect.right - m_pageRect.left,
                 m_pageRect.bottom - m_pageRect.top, TRUE);
}

void CPage::detachPage()
{
    if (m_page.form != nullptr && pageWindow() != nullptr)
    {
        m_page.destroy(m_page.form);
        m_page = PageLink();
    }
}

void CPage::showAbove()
{
    if (m_bottom.m_hWnd != nullptr)
        m_bottom.ShowWindow(SW_HIDE);
    if (m_top.m_hWnd != nullptr)
        m_top.ShowWindow(SW_SHOW);
}

void CPage::showBelow()
{
    if (m_top.m_hWnd != nullptr)
        m_top.ShowWindow(SW_HIDE);
    if (m_bottom.m_hWnd != nullptr)
        m_bottom.ShowWindow(SW_SHOW);
}

void CPage::setActive(bool active, bool fromBelow)
{
    if (m_top.m_hWnd != nullptr)
    {
        m_top.SetLatched(active);
        m_top.Invalidate(TRUE);
    }
    HWND page = pageWindow();
    // A slot with no page still has its header latched above; there is just no window to show or
    // slide.
    if (page == nullptr)
        return;
    if (!active)
    {
        ::ShowWindow(page, SW_HIDE);
        return;
    }
    ::ShowWindow(page, SW_SHOW);
    // A slide nobody can see (the window is still coming up, or hidden) is only time lost:
    // the page goes straight to its place.
    if (!::IsWindowVisible(m_parent))
    {
        MoveQuietly(page, m_pageRect.left, m_pageRect.top, m_pageRect.right, m_pageRect.bottom);
        return;
    }
    if (fromBelow)
        slideUp(page);
    else
        slideDown(page);
}

// RDW_UPDATENOW paints before the call returns. Invalidation alone would wait for the message
// loop, which does not run during a slide.
void CPage::redrawStep(const RECT& rect, UINT extra)
{
    ::RedrawWindow(m_parent, &rect, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | extra);
}

// The bottom edge stays and the top edge rises. Controls are placed relative to the page's top, so
// they travel with it and need no shifting.
void CPage::slideUp(HWND page)
{
    const RECT full = m_pageRect;
    const int height = full.bottom - full.top;
    for (int k = 1; k < kSlideSteps; ++k)
    {
        ::Sleep(kSlidePauseMs);
        // With a height of 400 the visible strip is 20 pixels at k = 1 and 380 at k = 19.
        // Multiplying before dividing keeps the rounding from adding up over the steps.
        const RECT step{full.left, full.bottom - height * k / kSlideSteps, full.right, full.bottom};
        MoveQuietly(page, step.left, step.top, step.right, step.bottom);
        redrawStep(step, 0);
    }
    ::Sleep(kSlidePauseMs);
    MoveQuietly(page, full.left, full.top, full.right, full.bottom);
    redrawStep(full, 0);
}

void CPage::slideDown(HWND page)
{
    const RECT full = m_pageRect;
    const int height = full.bottom - full.top;
    // The whole-number stride loses the remainder: a height of 410 gives 20, so 19 steps move the
    // controls 380 pixels.
    const int stride = height / kSlideSteps;
    // The controls start a page's height up, out of sight, and come down with its edge.
    ShiftChildren(page, -height);
    for (int k = 1; k < kSlideSteps; ++k)
    {
        ::Sleep(kSlidePauseMs);
        const RECT step{full.left, full.top, full.right, full.top + height * k / kSlideSteps};
        MoveQuietly(page, step.left, step.top, step.right, step.bottom);
        ShiftChildren(page, stride);
        redrawStep(step, 0);
    }
    ::Sleep(kSlidePauseMs);
    MoveQuietly(page, full.left, full.top, full.right, full.bottom);
    // Makes up what the strides left, 410 - 380 = 30 pixels in that example, so the shifts add up
    // to zero and the controls are back exactly where they started.
    ShiftChildren(page, height - (kSlideSteps - 1) * stride);
    redrawStep(full, RDW_ERASE);
}

CPageContainer::~CPageContainer()
{
    for (CPage* page : m_pages)
        delete page;
}

void CPageContainer::create(HWND parent, UINT areaId, const UINT topIds[], size_t count, const UINT bottomIds[],
                            size_t bottomCount)
{
    if (count == 0 || topIds == nullptr || bottomCount != count - 1 || (bottomCount > 0 && bottomIds == nullptr))
        return;
    const RECT area = WindowRectIn(::GetDlgItem(parent, int(areaId)), parent);
    int offset = 0;
    m_pages.reserve(count);
    CPage* first = new (std::nothrow) CPage(parent, area, topIds[0], 0, 0);
    if (first == nullptr)
        return;
    m_pages.push_back(first);
    m_topMap[topIds[0]] = 0;
    for (size_t i = 1; i < count; ++i)
    {
        // Neighbouring headers overlap by one pixel: with headers 24 high the offsets run 0, 23,
        // 46.
        offset += WindowHeight(::GetDlgItem(parent, int(topIds[i]))) - 1;
        CPage* page = new (std::nothrow) CPage(parent, area, topIds[i], bottomIds[i - 1], offset);
        if (page == nullptr)
            return;
        m_pages.push_back(page);
        m_topMap[topIds[i]] = i;
        m_bottomMap[bottomIds[i - 1]] = i;
    }
}

void CPageContainer::detachPages()
{
    for (CPage* page : m_pages)
        page->detachPage();
}

void CPageContainer::enablePages(bool enable)
{
    for (CPage* page : m_pages)
    {
        if (page->topHeader().m_hWnd != nullptr)
            page->topHeader().EnableWindow(enable);
        if (page->bottomHeader().m_hWnd != nullptr)
            page->bottomHeader().EnableWindow(enable);
        if (HWND window = page->pageWindow())
            ::EnableWindow(window, enable);
    }
}

void CPageContainer::refreshRects()
{
    // A slide reads m_pageRect as its target, so without this the next one would carry the page
    // back to its place before the layout change.
    for (CPage* page : m_pages)
        if (HWND window = page->pageWindow())
            page->setPageRect(WindowRectIn(window, ::GetParent(window)));
}

void CPageContainer::SetActivePage(int64_t index)
{
    if (index == m_active)
        return;
    if (index < 0 || uint64_t(index) >= m_pages.size())
    {
        UILog()->Print("CPageContainer::SetActivePage: index <%i> is not valid!", int(index));
        return;
    }
    const size_t open = size_t(index);
    for (size_t i = open + 1; i < m_pages.size(); ++i)
    {
        m_pages[i]->showBelow();
        m_pages[i]->setActive(false, true);
    }
    for (size_t i = 0; i < open; ++i)
    {
        m_pages[i]->showAbove();
        m_pages[i]->setActive(false, true);
    }
    m_pages[open]->showAbove();
    // Unsigned: the -1 of "nothing open yet" counts as the last page, so the first page
    // slides down from its header.
    m_pages[open]->setActive(true, uint64_t(m_active) < uint64_t(index));
    m_active = index;
}

void CPageContainer::onHeader(UINT id)
{
    auto top = m_topMap.find(id);
    if (top != m_topMap.end())
    {
        const size_t index = top->second;
        if (int64_t(index) == m_active)
            return;
        // Once a page is open, top headers show only for it and the pages before it. The pages
        // before the clicked one are thus already closed with their top headers up, and just the
        // later ones need a change.
        for (size_t i = index + 1; i < m_pages.size(); ++i)
        {
            m_pages[i]->showBelow();
            m_pages[i]->setActive(false, true);
        }
        if (index < m_pages.size())
        {
            m_pages[index]->showAbove();
            // m_active still names the previous page here, so it may be updated only after this
            // call.
            m_pages[index]->setActive(true, m_active < int64_t(index));
        }
        m_active = int64_t(index);
        return;
    }
    auto bottom = m_bottomMap.find(id);
    if (bottom == m_bottomMap.end())
        return;
    const size_t index = bottom->second;
    if (int64_t(index) == m_active)
        return;
    // The mirror case: a bottom header belongs to a page after the open one, so the pages behind
    // it stay as they are and those before it move above.
    for (size_t i = 0; i < index; ++i)
    {
        m_pages[i]->showAbove();
        m_pages[i]->setActive(false, true);
    }
    m_pages[index]->showAbove();
    m_pages[index]->setActive(true, m_active < int64_t(index));
    m_active = int64_t(index);
}

int CPageContainer::checkPagesHeight(int areaHeight)
{
    int need = areaHeight;
    for (size_t i = 0; i < m_pages.size(); ++i)
    {
        HWND window = m_pages[i]->pageWindow();
        if (window == nullptr)
            continue;
        RECT pageRect{0, 0, 0, 0};
        ::GetWindowRect(window, &pageRect);
        int lowest = 0;
        for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        {
            RECT rect{0, 0, 0, 0};
            if (::GetWindowRect(child, &rect))
                lowest = std::max(lowest, int(rect.bottom - pageRect.top));
        }
        // With an area of 300 and a lowest control edge of 345 a page needs 355, and the answer is
        // 55.
        const int height = lowest + 10;
        if (height > need)
        {
            need = height;
            UILog()->Print("CPageContainer::checkPagesHeight: page %i has height %i", int(i), height);
        }
    }
    return need - areaHeight;
}
