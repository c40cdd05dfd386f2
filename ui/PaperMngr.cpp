#include "PaperMngr.h"

#include <algorithm>
#include <new>

#include "Logger.h"

namespace
{
struct PaperRow
{
    uint32_t id;
    int32_t width;
    int32_t height;
};

// Custom is last: it is the answer for any id that the table does not hold.
constexpr PaperRow kPapers[CPaperMngr::kPaperCount] = {
    {paperA4, 9921, 14031},          {paperA4Rotated, 14031, 9921},
    {paperLetter, 10200, 13200},     {paperLetterRotated, 13200, 10200},
    {paperStatement, 6600, 10200},   {paperStatementRotated, 10200, 6600},
    {paperExecutive, 8700, 12600},   {paperExecutiveRotated, 12600, 8700},
    {paperA5, 6992, 9921},           {paperA5Rotated, 9921, 6992},
    {paperB5, 8598, 12141},          {paperB5Rotated, 12141, 8598},
    {paperLegal, 10200, 16800},      {paperLegalRotated, 16800, 10200},
    {paperFolio, 10200, 15600},      {paperFolioRotated, 15600, 10200},
    {paperA3, 14031, 19842},         {paperA3Rotated, 19842, 14031},
    {paperB4, 11811, 16677},         {paperB4Rotated, 16677, 11811},
    {paperLedger, 13200, 20400},     {paperLedgerRotated, 20400, 13200},
    {paperCustom, 0, 0},
};
static_assert(kPapers[CPaperMngr::kCustomIndex].id == paperCustom);
} // namespace

CPaperMngr* CPaperMngr::create()
{
    if (s_instance == nullptr)
    {
        s_instance = new (std::nothrow) CPaperMngr;
        if (s_instance != nullptr)
            CScanArea::setPaperLookup(s_instance);
    }
    return s_instance;
}

CPaperMngr::CPaperMngr()
{
    m_enabled.set();
}

CPaperMngr::~CPaperMngr()
{
    if (CScanArea::paperLookup() == this)
        CScanArea::setPaperLookup(nullptr);
}

void CPaperMngr::attach()
{
    CParametersMngr* model = CParametersMngr::instance();
    if (model != nullptr)
    {
        model->subscribeOnParamUpdating(spSelection, this, 0);
        model->subscribeOnParamUpdating(spDocSource, this, 0);
        model->subscribeOnParamUpdating(spAll, this, 0);
    }
    m_enabled.set();
    // The papers of the model's source already, so that a list filled before the model's first
    // full notification (the scan-settings page's, while the dialog comes up) is the one it
    // keeps. The current paper, and lookups, still count every paper until the papers are
    // enabled again: a source change while the dialog comes up keeps a paper-sized selection
    // at its standard place whatever the list holds.
    if (model != nullptr)
    {
        const uint32_t current = m_currentPaper;
        followSource();
        m_currentPaper = current;
        m_lookupAll = true;
    }
}

int CPaperMngr::getIndexById(uint32_t id) const
{
    for (int index = 0; index < kPaperCount; ++index)
        if (kPapers[index].id == id)
            return index;
    UILog()->Print("CPaperMngr::getIndexById: can'r index for paper #%i", static_cast<int>(id));
    return kCustomIndex;
}

SIZE CPaperMngr::getSize(uint32_t id) const
{
    const PaperRow& row = kPapers[getIndexById(id)];
    return SIZE{row.width, row.height};
}

int CPaperMngr::getFirstPaper() const
{
    for (int index = 0; index < kPaperCount; ++index)
        if (isEnabled(index))
            return index;
    return -1;
}

int CPaperMngr::getNextPaper(int index, uint32_t* id) const
{
    // A caller's index may be stale or wrong; one outside the table ends the walk.
    if (index < 0 || index >= kPaperCount)
        return -1;
    if (id != nullptr)
        *id = kPapers[index].id;
    for (int next = index + 1; next < kPaperCount; ++next)
        if (isEnabled(next))
            return next;
    return -1;
}

void CPaperMngr::enablePapers(const SIZE* min, const SIZE* max)
{
    if (min == nullptr || max == nullptr)
        return;
    m_lookupAll = false;
    for (int index = 0; index < kPaperCount; ++index)
    {
        if (index == kCustomIndex)
            continue;
        const PaperRow& row = kPapers[index];
        const bool fits = min->cx <= row.width && row.width <= max->cx && min->cy <= row.height && row.height <= max->cy;
        m_enabled.set(static_cast<size_t>(index), fits);
    }
    if (!isEnabled(getIndexById(m_currentPaper)))
        m_currentPaper = paperCustom;
}

uint32_t CPaperMngr::findBySize(const SIZE* size)
{
    if (size == nullptr)
        return paperCustom;
    for (int index = 0; index < kPaperCount; ++index)
        if (index != kCustomIndex && (m_lookupAll || isEnabled(index)) && kPapers[index].width == size->cx &&
            kPapers[index].height == size->cy)
            return kPapers[index].id;
    return paperCustom;
}

bool CPaperMngr::setCurrentPaper(uint32_t id)
{
    const int index = getIndexById(id);
    if (!isEnabled(index))
    {
        UILog()->Print("CPaperMngr::setCurrentPaper: paper #i isn't enabled");
        m_currentPaper = paperCustom;
        return false;
    }
    m_currentPaper = id;
    CParametersMngr* model = CParametersMngr::instance();
    if (model != nullptr && id != paperCustom)
    {
        // The table is in scanner orientation; the model takes the size as the user sees it.
        SIZE size{kPapers[index].width, kPapers[index].height};
        if (!model->isUpright())
            std::swap(size.cx, size.cy);
        model->setSelectionSize(&size, true, true);
    }
    return true;
}

void CPaperMngr::followSelection()
{
    CParametersMngr* model = CParametersMngr::instance();
    if (model == nullptr)
        return;
    RECT selection;
    model->getSelection(&selection, false);
    const SIZE size{selection.right - selection.left, selection.bottom - selection.top};
    m_currentPaper = findBySize(&size);
}

void CPaperMngr::followSource()
{
    CParametersMngr* model = CParametersMngr::instance();
    if (model == nullptr)
        return;
    const CScanArea& area = model->area();
    const SIZE smallestSource = area.getMinSourceSize(false);
    const SIZE smallestSelection = area.getMinSelectionSize(false);
    const SIZE min{std::max(smallestSource.cx, smallestSelection.cx), std::max(smallestSource.cy, smallestSelection.cy)};
    const SIZE max = area.getMaxSize(false);
    enablePapers(&min, &max);
}

void CPaperMngr::updateParameter(uint32_t id)
{
    switch (id)
    {
    case spSelection:
        followSelection();
        break;
    case spDocSource:
        followSource();
        break;
    case spAll:
        followSource();
        followSelection();
        break;
    default:
        break;
    }
}
