#pragma once

#include <windows.h>

#include <bitset>
#include <cstdint>

#include "ParametersMngr.h"
#include "ScanArea.h"

// A process-wide single instance reached through a static pointer. The class that derives
// from it makes the object (its own create) and sets s_instance; destroy deletes the object
// and forgets it.
template <class T> class TSingletonPtrImpl
{
public:
    TSingletonPtrImpl() = default;
    TSingletonPtrImpl(const TSingletonPtrImpl&) = delete;
    TSingletonPtrImpl& operator=(const TSingletonPtrImpl&) = delete;
    virtual ~TSingletonPtrImpl() = default;

    virtual void destroy()
    {
        if (s_instance == static_cast<T*>(this))
            s_instance = nullptr;
        delete this;
    }

    static T* instance() { return s_instance; }

protected:
    static inline T* s_instance = nullptr;
};

// The paper sizes in 1/1200 inch, portrait first and every odd id the same size rotated.
// The names are the texts of the "Paper" enumeration map.
enum PaperId : uint32_t
{
    paperA4 = 0,
    paperA4Rotated = 1,
    paperLetter = 2,
    paperLetterRotated = 3,
    paperStatement = 4,
    paperStatementRotated = 5,
    paperExecutive = 6,
    paperExecutiveRotated = 7,
    paperA5 = 8,
    paperA5Rotated = 9,
    paperB5 = 10,
    paperB5Rotated = 11,
    paperLegal = 12,
    paperLegalRotated = 13,
    paperFolio = 14,
    paperFolioRotated = 15,
    paperA3 = 16,
    paperA3Rotated = 17,
    paperB4 = 18,
    paperB4Rotated = 19,
    paperLedger = 20,
    paperLedgerRotated = 21,
    paperCustom = 100,
};

// The standard papers, which of them fit the current document source, and which one the
// current selection is. It follows the settings model (selection and source) at level 0 and
// answers the scan area's question whether a selection is exactly a paper. Lives as long as
// the main window's dialog.
class CPaperMngr : public TSingletonPtrImpl<CPaperMngr>, public IParamSubscriber, public IPaperSizeLookup
{
public:
    static constexpr int kPaperCount = 23;
    static constexpr int kCustomIndex = 22;

    // The instance, made when there is none; null when it cannot be made.
    static CPaperMngr* create();

    // Subscribes to spSelection, spDocSource and spAll at level 0 when the model exists,
    // then enables every paper, and with a model those that fit its source.
    void attach();

    // The row of a paper id; an id not in the table logs and gives the Custom row.
    int getIndexById(uint32_t id) const;
    // Width and height of the id's row (Custom is 0 x 0).
    SIZE getSize(uint32_t id) const;

    // The enabled papers: start with getFirstPaper, then getNextPaper until it gives -1.
    // getNextPaper writes the id of row `index` and answers the next enabled row after it;
    // an index outside the table ends the walk without writing.
    int getFirstPaper() const;
    int getNextPaper(int index, uint32_t* id) const;

    // Enables every paper (except Custom, which stays as it is) that lies within min and max
    // (scanner orientation, each side on its own); a current paper that no longer fits
    // becomes Custom.
    void enablePapers(const SIZE* min, const SIZE* max);
    bool isEnabled(int index) const { return index >= 0 && index < kPaperCount && m_enabled.test(static_cast<size_t>(index)); }

    // The first enabled paper of exactly this size (scanner orientation), else Custom; after
    // attach with a model, until the papers are enabled again, the first paper of that size.
    uint32_t findBySize(const SIZE* size) override;

    // Makes the paper current and, unless it is Custom, sizes the model's selection to it at
    // the device's standard place. False (and Custom current) when the paper is disabled.
    bool setCurrentPaper(uint32_t id);
    uint32_t getCurrentPaper() const { return m_currentPaper; }

    void updateParameter(uint32_t id) override;

private:
    CPaperMngr();
    ~CPaperMngr() override;
    friend class TSingletonPtrImpl<CPaperMngr>;

    void followSelection();
    void followSource();

    std::bitset<kPaperCount> m_enabled;
    uint32_t m_currentPaper = paperCustom;
    // Set by attach once it enabled the model's source's papers; enablePapers clears it.
    bool m_lookupAll = false;
};
