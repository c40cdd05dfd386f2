#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>

#include "ScanArea.h"
#include "ScanSettings.h"

// The settings model: the single process-wide holder of the current
// ScanSettings record and of its geometry, and the notification of everything that follows
// the settings. It lives from ShowUI to CloseUI.

// What changed, as passed to IParamSubscriber::updateParameter. Ids 21 to 23 are not used.
enum ScanParamId : uint32_t
{
    spAll = 0,  // the whole record was replaced
    spAny = 1,  // sent after every other change; alone for the options without an id of their own
    spColorMode = 2,
    spSelection = 3,
    spResolution = 4,
    spUnits = 5,
    spDocSource = 6,
    spBrightness = 7,
    spContrast = 8,
    spHighlight = 9,
    spShadow = 10,
    spGamma = 11,
    spInvert = 12,
    spScale = 13,
    spSharp = 14,
    spBlur = 15,
    spDescreen = 16,
    spRotate = 17,
    spFlip = 18,            // verticalFlip, horizontalFlip
    spTransparency = 19,    // transparencyType, opacity
    spColorManagement = 20, // useColorMatching, renderingIntent, colorProfile, colorProfile2
    spBackgroundLevel = 24,
    spFringeRemoval = 25,
};

class CParametersMngr;

// Everything that follows the settings. The class that embeds it sets `muted` around its own
// writes so that it does not hear its own change.
//
// Leaving: views and managers die while the model lives on (a second ShowUI, CloseUI).
// A subscriber leaves every list it is in when it is destroyed (here, in the base's
// destructor, after the derived parts are gone); a class whose destructor may still cause
// notifications calls leaveModel() first. When the model goes first it forgets its
// subscribers, whose owner() becomes null.
class IParamSubscriber
{
public:
    IParamSubscriber() = default;
    IParamSubscriber(const IParamSubscriber&) = delete;
    IParamSubscriber& operator=(const IParamSubscriber&) = delete;
    virtual ~IParamSubscriber();

    virtual void updateParameter(uint32_t id) = 0;

    // The model this subscriber is subscribed to, null before the first subscription and
    // after it left.
    CParametersMngr* owner() const { return m_owner; }
    // Leaves every list of the model at once; safe during a notification and when not
    // subscribed.
    void leaveModel();

    bool muted = false;

private:
    friend class CParametersMngr;
    CParametersMngr* m_owner = nullptr;
};

// Sets a subscriber's `muted` for a scope and puts the old value back.
class CMuteSubscriber
{
public:
    explicit CMuteSubscriber(IParamSubscriber* subscriber)
        : m_subscriber(subscriber), m_old(subscriber != nullptr && subscriber->muted)
    {
        if (m_subscriber != nullptr)
            m_subscriber->muted = true;
    }
    ~CMuteSubscriber()
    {
        if (m_subscriber != nullptr)
            m_subscriber->muted = m_old;
    }
    CMuteSubscriber(const CMuteSubscriber&) = delete;
    CMuteSubscriber& operator=(const CMuteSubscriber&) = delete;

private:
    IParamSubscriber* m_subscriber;
    bool m_old;
};

class CParametersMngr
{
public:
    static constexpr int kLevelCount = 5;

    // Single instance. create logs "CParametersMngr::create: instnace already exists!" and
    // returns the existing one on a second call; instance is null before create and after
    // destroy.
    static CParametersMngr* create();
    static CParametersMngr* instance();
    static void destroy();

    // The pair goes behind the entries of that id in that level; the subscriber's owner
    // becomes this model. False (with a log line) for a null subscriber or a level outside
    // 0 to 4.
    bool subscribeOnParamUpdating(uint32_t id, IParamSubscriber* subscriber, int level);
    // Withdraws every entry of the subscriber, in every level. Safe
    // during a notification: the notification under way skips it from then on.
    void unsubscribe(IParamSubscriber* subscriber);

    // Level 0 to 4: the non-muted subscribers of `id` in subscription order, then (unless id
    // is spAny) the non-muted subscribers of spAny, before the next level. Always true.
    // The receivers are those subscribed when the notification starts and still subscribed
    // when their turn comes; a subscriber that joins meanwhile hears the next one.
    bool notify(uint32_t id) { return notifySubscribers(id); }
    // Level 0 to 4: every distinct non-muted subscriber of the level, in object-identity order,
    // once with spAll. No spAny follows.
    void notifyAll();

    // Setters: compare, store, and on a change with notify true send the id; the result is
    // whether the value changed, except where said.
    bool setColorMode(uint32_t colorMode, bool notify);
    bool setResolution(uint32_t dpi, bool notify);
    bool setUnits(uint32_t unit, bool notify);
    bool setScale(uint16_t percent, bool notify);
    bool setInvert(bool invert, bool notify);
    bool setBackgroundLevel(int32_t level, bool notify);
    bool setFringeRemoval(bool fringeRemoval, bool notify);
    // id 7 to 11 (brightness, contrast, highlight, shadow, gamma): true whether or not the
    // values changed (notification only on a change); any other id stores nothing, false.
    bool setAdjustment(uint32_t id, const int32_t values[4], bool notify);
    // blur, then descreen, then sharp, each with its own notification; true when any changed.
    bool setFilters(int32_t blur, int32_t sharp, int32_t descreen, bool notify);
    bool setTransparency(uint32_t transparencyType, uint32_t opacity, bool notify);
    // Profile names compared case-sensitively and copied (at most 255 characters); a null
    // name counts as "".
    bool setColorManagement(bool useColorMatching, uint32_t renderingIntent, const char* profile,
                            const char* profile2, bool notify);
    // A selection of this size (display orientation) placed by CScanArea::placeSelection from
    // the current selection.
    bool setSelectionSize(const SIZE* size, bool standardPlace, bool notify);
    // A rectangle in display orientation, converted and clamped.
    bool setSelection(const RECT* rect, bool notify);
    bool setRotation(uint32_t rotate, bool notify);
    // Always a change; true exactly when it notified.
    bool toggleFlip(bool notify);
    bool setDocSource(uint32_t docSource, bool notify);

    // The whole record: equal records change nothing (false); else copied, normalised and, when
    // notify, notifyAll.
    bool setParameters(const ScanSettings* settings, bool notify);
    // At ShowUI: the host's settings (their quarter turns back in the model's form), the
    // stored current favorite over them, normalised. No notification; without callback the
    // record keeps its defaults.
    void loadParameters();
    // The device defaults (when the callback is set, quarter turns back in the model's
    // form), normalised, then notifyAll.
    void resetParameters();
    // The record in the host's form: blur and descreen as kernels for the resolution, and
    // rotation 1 and 3 exchanged when exactly one flip flag is set.
    void exportParameters(ScanSettings* out) const;
    // A record from the host or from storage brought into the model's form and into range:
    // filters back from the host's form, every enumerated field, flag, tone value and text
    // into its range (one log line per field put right), the geometry updated and the
    // selection clamped.
    void normalizeParameters();

    // docSource; with resolveAuto an "Auto" (4) becomes 1 when the feeder holds paper, else 2
    // (2 without callback).
    uint32_t getDocSource(bool resolveAuto) const;
    void getSelection(RECT* out, bool displayOriented) const;
    bool isColorImage() const;
    bool isUpright() const;
    void getMinSourceSize(SIZE* out, bool displayOriented) const;

    // The current record and geometry, read-only; writes go through the setters.
    const ScanSettings& params() const { return m_params; }
    const CScanArea& area() const { return m_area; }
    void getParameters(ScanSettings* out) const;

    // The six-row table of simpler equal transforms; true (with a log line) when a row applied.
    static bool optimizeTransform(uint32_t* rotate, uint8_t* verticalFlip, uint8_t* horizontalFlip);
    // Under exactly one flip flag the host counts quarter turns the other way: rotation 1
    // and 3 exchanged. The exchange is its own inverse, so it serves both directions; it
    // goes on a record as it leaves for the host and as it arrives from the host, never on
    // a record in the model's form (a stored favorite, a page's write).
    static void exchangeHostQuarterTurns(ScanSettings* record);
    // The host's form of the filter fields and back.
    static int32_t blurLevelToFilter(int32_t level, uint32_t dpi);
    static int32_t descreenToFilter(int32_t descreen, uint32_t dpi);
    static int32_t filterToBlurLevel(int32_t filter);
    static int32_t filterToDescreen(int32_t filter);

private:
    struct Entry
    {
        uint32_t id;
        IParamSubscriber* subscriber; // null once it left: a dispatch under way skips it
    };
    using EntryRef = std::shared_ptr<Entry>;
    using Level = std::multimap<uint32_t, EntryRef>;

    CParametersMngr() = default;
    ~CParametersMngr();
    CParametersMngr(const CParametersMngr&) = delete;
    CParametersMngr& operator=(const CParametersMngr&) = delete;

    bool notifySubscribers(uint32_t id);
    void syncAreaTransform();

    Level m_levels[kLevelCount];
    ScanSettings m_params;
    CScanArea m_area;

    static CParametersMngr* s_instance;
};
