#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <vector>

#include "BmpBtn.h"
#include "Form.h"

// One slot of the settings accordion: the page's two header buttons (the top one shown
// while the page is open or above the open one, the bottom one while it is below) and
// the page dialog, which the main window owns and attaches here.
class CPage
{
public:
    // Subclasses the header controls that exist; the page sits `offset` pixels below the
    // top of `area` (in the parent's client coordinates), 1 pixel in from each side and
    // 2 pixels short of its bottom. A bottom id of 0 means no bottom header.
    CPage(HWND parent, const RECT& area, UINT topId, UINT bottomId, int offset);
    virtual ~CPage();
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    // Latches the top header and slides the page in (up from the bottom when fromBelow),
    // or unlatches it and hides the page.
    virtual void setActive(bool active, bool fromBelow);

    // Any page form: its window is created as a modeless child of the parent and moved to
    // the page rectangle. The form is not owned.
    template <int N>
    void attachPage(CForm<N>* form)
    {
        if (form == nullptr)
            return;
        PageLink link;
        link.form = form;
        link.create = [](void* f, HWND parent) { return static_cast<CForm<N>*>(f)->Create(parent); };
        link.destroy = [](void* f) { static_cast<CForm<N>*>(f)->DestroyWindow(); };
        link.window = [](void* f) -> HWND { return static_cast<CForm<N>*>(f)->m_hWnd; };
        attach(link);
    }
    // Destroys the attached page's window and forgets the page.
    void detachPage();

    // The headers as they stand above the open page (top one shown) or below it (bottom
    // one shown, when there is one).
    void showAbove();
    void showBelow();

    HWND pageWindow() const { return m_page.form != nullptr ? m_page.window(m_page.form) : nullptr; }
    const RECT& pageRect() const { return m_pageRect; }
    void setPageRect(const RECT& rect) { m_pageRect = rect; }
    CBmpBtn& topHeader() { return m_top; }
    CBmpBtn& bottomHeader() { return m_bottom; }

private:
    struct PageLink
    {
        void* form = nullptr;
        HWND (*create)(void*, HWND) = nullptr;
        void (*destroy)(void*) = nullptr;
        HWND (*window)(void*) = nullptr;
    };
    void attach(const PageLink& link);
    void slideUp(HWND page);
    void slideDown(HWND page);
    void redrawStep(const RECT& rect, UINT extra);

    CBmpBtn m_top;
    CBmpBtn m_bottom;
    RECT m_pageRect{};
    HWND m_parent;
    PageLink m_page;
};

// The accordion of settings pages: one page open at a time, the headers of the pages
// before it stacked above it and those after it below it.
class CPageContainer
{
public:
    CPageContainer() = default;
    ~CPageContainer();
    CPageContainer(const CPageContainer&) = delete;
    CPageContainer& operator=(const CPageContainer&) = delete;

    // Builds one slot per top header on the area control `areaId`; bottomIds[i] belongs to
    // topIds[i + 1]. Nothing without headers or with a bottom list of another length.
    void create(HWND parent, UINT areaId, const UINT topIds[], size_t count, const UINT bottomIds[],
                size_t bottomCount);

    size_t count() const { return m_pages.size(); }
    CPage* page(size_t index) { return index < m_pages.size() ? m_pages[index] : nullptr; }

    void detachPages();
    void enablePages(bool enable);
    // Takes the page windows' places after the layout moved them.
    void refreshRects();
    // Opens page `index`; an index outside the slots is logged and changes nothing.
    void SetActivePage(int64_t index);
    // A header click: opens the page whose top or bottom header `id` is.
    void onHeader(UINT id);
    // The pixels the area of height `areaHeight` lacks for the tallest page (0 when all fit).
    int checkPagesHeight(int areaHeight);

    int64_t activeIndex() const { return m_active; }

private:
    std::vector<CPage*> m_pages;
    std::map<UINT, size_t> m_topMap;
    std::map<UINT, size_t> m_bottomMap;
    int64_t m_active = -1;
};
