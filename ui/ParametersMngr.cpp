/*
 * Holds the one record of scan settings and tells subscribers what changed. A setter compares,
 * stores and then notifies, so a subscriber that reads the model back sees the new value. Records
 * from the host or a caller pass through normalizeParameters, which brings filters, ranges, scan
 * area and selection into agreement in that order. The selection is kept in scanner orientation,
 * and m_area holds its own copy of flips, rotation and source, which must follow the record.
 * Subscribers and model hold pointers to each other, and whichever goes first clears the other's.
 */
#include "ParametersMngr.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

#include "ConfigManager.h"
#include "DSCallbackHandler.h"
#include "Logger.h"

CParametersMngr* CParametersMngr::s_instance = nullptr;

// ---------------------------------------------------------------------------------------
// IParamSubscriber

IParamSubscriber::~IParamSubscriber() { leaveModel(); }

void IParamSubscriber::leaveModel()
{
    if (m_owner != nullptr)
        m_owner->unsubscribe(this);
}

// ---------------------------------------------------------------------------------------
// Lifecycle

CParametersMngr* CParametersMngr::create()
{
    if (s_instance != nullptr)
    {
        UILog()->Print("CParametersMngr::create: instnace already exists!");
        return s_instance;
    }
    s_instance = new CParametersMngr();
    return s_instance;
}

CParametersMngr* CParametersMngr::instance() { return s_instance; }

void CParametersMngr::destroy()
{
    CParametersMngr* model = s_instance;
    // Cleared before the delete, so code that asks instance() during destruction gets null and not
    // a half-destroyed model.
    s_instance = nullptr;
    delete model;
}

CParametersMngr::~CParametersMngr()
{
    // The subscribers outlive the model here: they forget it, so their destructors do not
    // reach back into a deleted model.
    for (Level& level : m_levels)
    {
        for (auto& [id, entry] : level)
        {
            if (entry->subscriber != nullptr)
                entry->subscriber->m_owner = nullptr;
            // Entries are shared with notification snapshots, so clearing the map alone would
            // leave a live pointer in them.
            entry->subscriber = nullptr;
        }
        level.clear();
    }
}

// ---------------------------------------------------------------------------------------
// Subscription and notification

bool CParametersMngr::subscribeOnParamUpdating(uint32_t id, IParamSubscriber* subscriber, int level)
{
    if (subscriber == nullptr)
    {
        UILog()->Print("CParametersMngr::subscribeOnParamUpdating: Subscriber is NULL!");
        return false;
    }
    if (level < 0 || level >= kLevelCount)
    {
        UILog()->Print("CParametersMngr::subscribeOnParamUpdating: level <%i> is out of range!", level);
        return false;
    }
    // A multimap inserts an equal key behind the entries it already has: subscription order.
    m_levels[level].emplace(id, std::make_shared<Entry>(Entry{id, subscriber}));
    // One owner per subscriber, however many ids it subscribes. Subscribing twice to the same id
    // and level makes two entries and so two calls per change.
    subscriber->m_owner = this;
    return true;
}

// Drops the subscriber from every id and level at once, and may run in the middle of a
// notification, even from the subscriber's own updateParameter.
void CParametersMngr::unsubscribe(IParamSubscriber* subscriber)
{
    if (subscriber == nullptr)
        return;
    for (Level& level : m_levels)
    {
        for (auto it = level.begin(); it != level.end();)
        {
            if (it->second->subscriber == subscriber)
            {
                // The entry may still sit in the snapshot of a notification under way.
                it->second->subscriber = nullptr;
                it = level.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
    if (subscriber->m_owner == this)
        subscriber->m_owner = nullptr;
}

namespace
{
// Calls a subscriber when it is still subscribed and not muted. The entry is read at the
// subscriber's turn: one that left (or died) meanwhile is skipped.
template <class EntryRef> void Deliver(const EntryRef& entry, uint32_t id)
{
    IParamSubscriber* subscriber = entry->subscriber;
    if (subscriber != nullptr && !subscriber->muted)
        subscriber->updateParameter(id);
}
} // namespace

// Works level by level from 0 up; within a level the subscribers of this id come first, then those
// of spAny, who are told spAny and not the id. For spScale a subscriber listed at level 0 under
// both is called twice, first with spScale, then with spAny. One added during the round waits for
// the next change.
bool CParametersMngr::notifySubscribers(uint32_t id)
{
    // The receivers are fixed when the notification starts (shared entries, so one that
    // leaves during it is seen as gone); the lists themselves may change under the calls.
    struct Round
    {
        std::vector<EntryRef> own;
        std::vector<EntryRef> any;
    };
    Round rounds[kLevelCount];
    for (int level = 0; level < kLevelCount; ++level)
    {
        auto range = m_levels[level].equal_range(id);
        for (auto it = range.first; it != range.second; ++it)
            rounds[level].own.push_back(it->second);
        // A notification of spAny itself would otherwise find the same entries twice.
        if (id != spAny)
        {
            auto anyRange = m_levels[level].equal_range(spAny);
            for (auto it = anyRange.first; it != anyRange.second; ++it)
                rounds[level].any.push_back(it->second);
        }
    }
    for (const Round& round : rounds)
    {
        for (const EntryRef& entry : round.own)
            Deliver(entry, id);
        for (const EntryRef& entry : round.any)
            Deliver(entry, spAny);
    }
    return true;
}

// Everyone hears spAll whatever id it subscribed to, once per level: one with three ids at one
// level and one id at another gets two calls. Keeping one entry is enough, since unsubscribe
// clears all entries of a subscriber together.
void CParametersMngr::notifyAll()
{
    // Per level, one entry per distinct subscriber, ordered by object identity.
    std::map<IParamSubscriber*, EntryRef> rounds[kLevelCount];
    for (int level = 0; level < kLevelCount; ++level)
        for (const auto& [id, entry] : m_levels[level])
            if (entry->subscriber != nullptr)
                rounds[level].emplace(entry->subscriber, entry);
    for (const auto& round : rounds)
        for (const auto& [subscriber, entry] : round)
            Deliver(entry, spAll);
}

// ---------------------------------------------------------------------------------------
// Setters

// The record is packed: its fields are read and assigned by name, never bound to references
// or pointers (most of them are not aligned).
#define LUMBRA_STORE(field, value) \
    (m_params.field == (value) ? false : (m_params.field = (value), true))

namespace
{
void CopyName(char (&destination)[kProfileNameSize], const char* source)
{
    const char* text = source != nullptr ? source : "";
    const size_t length = strnlen(text, kProfileNameSize - 1);
    memcpy(destination, text, length);
    destination[length] = '\0';
}

RECT ToRect(const ScanSettings& p) { return RECT{p.selection[0], p.selection[1], p.selection[2], p.selection[3]}; }

// Stores only a rectangle that differs, and the setters take false as the sign that there is
// nothing to report.
bool StoreRect(ScanSettings& p, const RECT& rect)
{
    if (p.selection[0] == rect.left && p.selection[1] == rect.top && p.selection[2] == rect.right &&
        p.selection[3] == rect.bottom)
        return false;
    p.selection[0] = rect.left;
    p.selection[1] = rect.top;
    p.selection[2] = rect.right;
    p.selection[3] = rect.bottom;
    return true;
}
} // namespace

// The pattern of the plain setters: false means the value was already there and nobody is told,
// true means it was stored. The value is not range-checked here; normalizeParameters does that for
// whole records.
bool CParametersMngr::setColorMode(uint32_t colorMode, bool notify)
{
    if (!LUMBRA_STORE(colorMode, colorMode))
        return false;
    if (notify)
        notifySubscribers(spColorMode);
    return true;
}

bool CParametersMngr::setResolution(uint32_t dpi, bool notify)
{
    if (!LUMBRA_STORE(resolution, dpi))
        return false;
    if (notify)
        notifySubscribers(spResolution);
    return true;
}

bool CParametersMngr::setUnits(uint32_t unit, bool notify)
{
    if (!LUMBRA_STORE(units, unit))
        return false;
    if (notify)
        notifySubscribers(spUnits);
    return true;
}

bool CParametersMngr::setScale(uint16_t percent, bool notify)
{
    if (!LUMBRA_STORE(scale, percent))
        return false;
    if (notify)
        notifySubscribers(spScale);
    return true;
}

bool CParametersMngr::setInvert(bool invert, bool notify)
{
    if (!LUMBRA_STORE(invert, uint8_t(invert ? 1 : 0)))
        return false;
    if (notify)
        notifySubscribers(spInvert);
    return true;
}

bool CParametersMngr::setBackgroundLevel(int32_t level, bool notify)
{
    if (!LUMBRA_STORE(backgroundLevel, level))
        return false;
    if (notify)
        notifySubscribers(spBackgroundLevel);
    return true;
}

bool CParametersMngr::setFringeRemoval(bool fringeRemoval, bool notify)
{
    if (!LUMBRA_STORE(fringeRemoval, uint8_t(fringeRemoval ? 1 : 0)))
        return false;
    if (notify)
        notifySubscribers(spFringeRemoval);
    return true;
}

// The id picks the block and is also the one that is announced. Unlike the plain setters this
// returns true for a known id with values even when they were already stored, so true does not
// mean a change.
bool CParametersMngr::setAdjustment(uint32_t id, const int32_t values[4], bool notify)
{
    // The block is addressed as bytes: the packed record's arrays are not aligned.
    size_t offset = 0;
    switch (id)
    {
    case spBrightness:
        offset = offsetof(ScanSettings, brightness);
        break;
    case spContrast:
        offset = offsetof(ScanSettings, contrast);
        break;
    case spHighlight:
        offset = offsetof(ScanSettings, highlight);
        break;
    case spShadow:
        offset = offsetof(ScanSettings, shadow);
        break;
    case spGamma:
        offset = offsetof(ScanSettings, gamma);
        break;
    default:
        return false;
    }
    if (values == nullptr)
        return false;
    uint8_t* field = reinterpret_cast<uint8_t*>(&m_params) + offset;
    // The caller's array has to supply ccChannelCount integers, because the comparison and the
    // copy take the whole block.
    const size_t block = sizeof(int32_t) * ccChannelCount;
    if (memcmp(field, values, block) != 0)
    {
        memcpy(field, values, block);
        if (notify)
            notifySubscribers(id);
    }
    return true;
}

// Each filter is stored and announced before the next is looked at, so during spBlur the record
// still has the old descreen and sharp values. Callers pass sharp before descreen, while the
// storing goes blur, descreen, sharp.
bool CParametersMngr::setFilters(int32_t blur, int32_t sharp, int32_t descreen, bool notify)
{
    bool changed = false;
    if (LUMBRA_STORE(blur, blur))
    {
        changed = true;
        if (notify)
            notifySubscribers(spBlur);
    }
    if (LUMBRA_STORE(descreen, descreen))
    {
        changed = true;
        if (notify)
            notifySubscribers(spDescreen);
    }
    if (LUMBRA_STORE(sharp, sharp))
    {
        changed = true;
        if (notify)
            notifySubscribers(spSharp);
    }
    return changed;
}

bool CParametersMngr::setTransparency(uint32_t transparencyType, uint32_t opacity, bool notify)
{
    if (m_params.transparencyType == transparencyType && m_params.opacity == opacity)
        return false;
    // Both values are stored ahead of the single spTransparency, so a subscriber sees type and
    // opacity change together.
    m_params.transparencyType = transparencyType;
    m_params.opacity = opacity;
    if (notify)
        notifySubscribers(spTransparency);
    return true;
}

bool CParametersMngr::setColorManagement(bool useColorMatching, uint32_t renderingIntent, const char* profile,
                                         const char* profile2, bool notify)
{
    // Compared as they would be stored, so a name longer than the field is not a change
    // at every call.
    char name[kProfileNameSize];
    char name2[kProfileNameSize];
    CopyName(name, profile);
    CopyName(name2, profile2);
    const uint8_t matching = useColorMatching ? 1 : 0;
    if (m_params.useColorMatching == matching && m_params.renderingIntent == renderingIntent &&
        strcmp(m_params.colorProfile, name) == 0 && strcmp(m_params.colorProfile2, name2) == 0)
        return false;
    m_params.useColorMatching = matching;
    m_params.renderingIntent = renderingIntent;
    memcpy(m_params.colorProfile, name, sizeof(name));
    memcpy(m_params.colorProfile2, name2, sizeof(name2));
    if (notify)
        notifySubscribers(spColorManagement);
    return true;
}

bool CParametersMngr::setSelectionSize(const SIZE* size, bool standardPlace, bool notify)
{
    if (size == nullptr)
        return false;
    const RECT current = ToRect(m_params);
    RECT placed;
    m_area.placeSelection(&placed, size, &current, standardPlace);
    if (!StoreRect(m_params, placed))
        return false;
    if (notify)
        notifySubscribers(spSelection);
    return true;
}

// Takes the rectangle as displayed and stores it in scanner orientation; getSelection with
// displayOriented makes the way back.
bool CParametersMngr::setSelection(const RECT* rect, bool notify)
{
    if (rect == nullptr)
        return false;
    RECT selection;
    m_area.selectionFromDisplay(&selection, rect);
    if (!StoreRect(m_params, selection))
        return false;
    if (notify)
        notifySubscribers(spSelection);
    return true;
}

// Has to follow a store of a flip or the rotation, or the area would go on converting rectangles
// with the old orientation.
void CParametersMngr::syncAreaTransform()
{
    m_area.setTransform(m_params.verticalFlip, m_params.horizontalFlip, m_params.rotate);
}

// The request may be stored as a different turn, because optimizeTransform trades flips for
// rotation. Asked for rot180 while both flips are set, this stores no flips and rotNone, and sends
// spRotate and spFlip.
bool CParametersMngr::setRotation(uint32_t rotate, bool notify)
{
    uint8_t verticalFlip = m_params.verticalFlip;
    uint8_t horizontalFlip = m_params.horizontalFlip;
    optimizeTransform(&rotate, &verticalFlip, &horizontalFlip);
    // The flags that the table changed are stored with the rotation: the area takes all
    // three, and the record must keep describing the same image as the area.
    const bool rotated = LUMBRA_STORE(rotate, rotate);
    // Kept as two statements: joined with || the second store would be skipped whenever the first
    // one changed something.
    const bool verticalChanged = LUMBRA_STORE(verticalFlip, verticalFlip);
    const bool horizontalChanged = LUMBRA_STORE(horizontalFlip, horizontalFlip);
    const bool flipped = verticalChanged || horizontalChanged;
    syncAreaTransform();
    if (!rotated && !flipped)
        return false;
    if (notify)
    {
        notifySubscribers(spRotate);
        if (flipped)
            notifySubscribers(spFlip);
    }
    return true;
}

bool CParametersMngr::toggleFlip(bool notify)
{
    // Always left to right as the user sees the image.
    uint32_t rotate = m_params.rotate;
    uint8_t verticalFlip = m_params.verticalFlip;
    uint8_t horizontalFlip = m_params.horizontalFlip;
    // After a quarter turn the scanner's axes appear exchanged to the user, so the other flag
    // gives the same visible mirror. With rot90 and only verticalFlip set, the toggle makes both
    // set, which optimizeTransform turns into rot270 without flips.
    if (isUpright())
        verticalFlip = verticalFlip ? 0 : 1;
    else
        horizontalFlip = horizontalFlip ? 0 : 1;
    optimizeTransform(&rotate, &verticalFlip, &horizontalFlip);
    m_params.rotate = rotate;
    m_params.verticalFlip = verticalFlip;
    m_params.horizontalFlip = horizontalFlip;
    syncAreaTransform();
    if (notify)
        notifySubscribers(spFlip);
    return notify;
}

bool CParametersMngr::setDocSource(uint32_t docSource, bool notify)
{
    UILog()->Print("CParametersMngr::setDocSource: new type %i", static_cast<int>(docSource));
    const bool changed = LUMBRA_STORE(docSource, docSource);
    // An unchanged "Auto" is resolved again: the feeder may have been loaded or emptied.
    if (!changed && docSource != dsAuto)
        return false;
    RECT selection = ToRect(m_params);
    // The area is given the resolved source, so Auto becomes feeder or flatbed first, and the
    // selection is adjusted to that source's limits.
    m_area.changeSource(getDocSource(true), &selection);
    // setSelection expects a displayed rectangle, so this one is turned first; without it a
    // rotated or mirrored selection would be stored in the wrong orientation.
    m_area.rectToDisplay(&selection);
    // Silent, so that subscribers get one notification when source and selection are both settled.
    const bool moved = setSelection(&selection, false);
    // A source that stayed sends no spDocSource, but the papers, the size fields and the
    // preview still follow a selection that moved to the other source's limits.
    if (notify && changed)
        notifySubscribers(spDocSource);
    else if (notify && moved)
        notifySubscribers(spSelection);
    return true;
}

// ---------------------------------------------------------------------------------------
// The whole record

bool CParametersMngr::setParameters(const ScanSettings* settings, bool notify)
{
    // The comparison is with the normalized record, so a record that normalization has to correct
    // can count as a change each time it is passed.
    if (settings == nullptr || *settings == m_params)
        return false;
    m_params = *settings;
    normalizeParameters();
    if (notify)
        notifyAll();
    return true;
}

// Fills the record in layers: host values, then the current favorite over them, then
// normalization. No subscriber is notified.
void CParametersMngr::loadParameters()
{
    DSCallback* callback = CDSCallbackHandler::instance();
    if (callback == nullptr)
        return;
    // The host writes into a copy; assignment terminates its texts.
    ScanSettings fromHost = m_params;
    // The copy starts from the present settings, so a field the host leaves alone keeps its value.
    callback->GetScanParameters(&fromHost);
    m_params = fromHost;
    // Before the favorite: a stored one sets turns and flips as saved, a preset keeps these.
    exchangeHostQuarterTurns(&m_params);
    ConfigManager::LoadCurrent(&m_params);
    normalizeParameters();
}

void CParametersMngr::resetParameters()
{
    if (DSCallback* callback = CDSCallbackHandler::instance())
    {
        ScanSettings defaults = m_params;
        callback->GetDefaultScanParameters(&defaults);
        m_params = defaults;
        exchangeHostQuarterTurns(&m_params);
    }
    normalizeParameters();
    notifyAll();
}

// Converts a copy, so the model keeps its levels. With blur 2 and descreen 36 at 600 dpi the host
// gets 48 and 33.
void CParametersMngr::exportParameters(ScanSettings* out) const
{
    if (out == nullptr)
        return;
    *out = m_params;
    out->blur = blurLevelToFilter(m_params.blur, m_params.resolution);
    out->descreen = descreenToFilter(m_params.descreen, m_params.resolution);
    exchangeHostQuarterTurns(out);
}

// One mirror reverses the sense of a turn, so with exactly one flip set a quarter turn changes
// direction: verticalFlip alone with rot90 becomes rot270. Two flips, none, or a half turn leave
// the record alone. Applying it twice restores the record, so one function serves both directions.
void CParametersMngr::exchangeHostQuarterTurns(ScanSettings* record)
{
    if (record == nullptr || (record->verticalFlip != 0) == (record->horizontalFlip != 0))
        return;
    if (record->rotate == rot90)
        record->rotate = rot270;
    else if (record->rotate == rot270)
        record->rotate = rot90;
}

namespace
{
// The limits a stored or host record is brought into. The tone ranges are those of the
// adjustment page, the background level that of the filters page;
// a resolution outside 1 to 19200 dpi (the largest the Presets.ini table names) is taken
// as no resolution at all.
constexpr uint32_t kMaxResolution = 19200;
// Replaces an impossible resolution, which is not clamped: 30000 becomes 300 and not 19200.
constexpr uint32_t kDefaultResolution = 300;
constexpr int32_t kToneMin = -100, kToneMax = 100;
constexpr int32_t kLevelMin = 0, kLevelMax = 255;
constexpr int32_t kGammaMin = 1, kGammaMax = 500;
constexpr int32_t kBackgroundMin = 0, kBackgroundMax = 100;
constexpr uint32_t kOpacityMin = 10, kOpacityMax = 100;

void Report(const char* field, long long was, long long now)
{
    UILog()->Print("CParametersMngr::normalizeParameters: %s <%lld> is out of range, set to <%lld>", field, was,
                   now);
}

template <class T> T Replaced(const char* field, T was, T now)
{
    Report(field, static_cast<long long>(was), static_cast<long long>(now));
    return now;
}

// Both limits are allowed values. A brightness of 140 is logged and becomes 100; a value in range
// passes without a log line.
template <class T> T Clamped(const char* field, T value, T low, T high)
{
    if (value < low)
        return Replaced(field, value, low);
    if (value > high)
        return Replaced(field, value, high);
    return value;
}

uint8_t Flag(const char* field, uint8_t value) { return value > 1 ? Replaced<uint8_t>(field, value, 1) : value; }

void Terminate(const char* field, char* text, size_t size)
{
    // strnlen reaching the full size means there is no zero in the field, and later string calls
    // would run past it. The last character is given up for the terminator.
    if (strnlen(text, size) == size)
    {
        UILog()->Print("CParametersMngr::normalizeParameters: %s has no terminator, cut to %u characters", field,
                       static_cast<unsigned>(size - 1));
        text[size - 1] = '\0';
    }
}

bool IsDocSource(uint32_t value)
{
    switch (value)
    {
    case dsAdf:
    case dsFlatbed:
    case dsAuto:
    case dsDuplexLongEdge:
    case dsDuplexShortEdge:
    case dsDuplex:
        return true;
    default:
        return false;
    }
}

// Choices without a natural neighbour, such as colour mode or source, fall back to a default,
// while quantities go to the nearest limit. Each repair is logged.
void NormalizeRanges(ScanSettings& p)
{
    if (p.colorMode < cmBiLevelBW || p.colorMode > cm256color)
        p.colorMode = Replaced<uint32_t>("colorMode", p.colorMode, cmTrueColor);
    if (p.resolution < 1 || p.resolution > kMaxResolution)
        p.resolution = Replaced<uint32_t>("resolution", p.resolution, kDefaultResolution);
    if (p.units < unitCm || p.units > unitPoint)
        p.units = Replaced<uint32_t>("units", p.units, IsMetricLocale() ? unitMm : unitInch);
    for (size_t c = 0; c < ccChannelCount; ++c)
    {
        p.brightness[c] = Clamped<int32_t>("brightness", p.brightness[c], kToneMin, kToneMax);
        p.contrast[c] = Clamped<int32_t>("contrast", p.contrast[c], kToneMin, kToneMax);
        p.highlight[c] = Clamped<int32_t>("highlight", p.highlight[c], kLevelMin, kLevelMax);
        p.shadow[c] = Clamped<int32_t>("shadow", p.shadow[c], kLevelMin, kLevelMax);
        p.gamma[c] = Clamped<int32_t>("gamma", p.gamma[c], kGammaMin, kGammaMax);
    }
    if (p.scale == 0)
        p.scale = Replaced<uint16_t>("scale", p.scale, 100);
    if (p.sharp != -1 && (p.sharp < 4 || p.sharp > 7))
        p.sharp = Replaced<int32_t>("sharp", p.sharp, -1);
    if (p.rotate > rot270)
        p.rotate = Replaced<uint32_t>("rotate", p.rotate, rotNone);
    p.invert = Flag("invert", p.invert);
    p.horizontalFlip = Flag("horizontalFlip", p.horizontalFlip);
    p.verticalFlip = Flag("verticalFlip", p.verticalFlip);
    if (!IsDocSource(p.docSource))
        p.docSource = Replaced<uint32_t>("docSource", p.docSource, dsAuto);
    if (p.transparencyType > ttAuto)
        p.transparencyType = Replaced<uint32_t>("transparencyType", p.transparencyType, ttAuto);
    p.opacity = Clamped<uint32_t>("opacity", p.opacity, kOpacityMin, kOpacityMax);
    p.useColorMatching = Flag("useColorMatching", p.useColorMatching);
    if (p.renderingIntent > riAbsolute)
        p.renderingIntent = Replaced<uint32_t>("renderingIntent", p.renderingIntent, riRelative);
    Terminate("colorProfile", p.colorProfile, sizeof(p.colorProfile));
    Terminate("colorProfile2", p.colorProfile2, sizeof(p.colorProfile2));
    p.prescanOnStart = Flag("prescanOnStart", p.prescanOnStart);
    p.autoCropAfterPrescan = Flag("autoCropAfterPrescan", p.autoCropAfterPrescan);
    p.autoAdjustAfterPrescan = Flag("autoAdjustAfterPrescan", p.autoAdjustAfterPrescan);
    p.backgroundLevel = Clamped<int32_t>("backgroundLevel", p.backgroundLevel, kBackgroundMin, kBackgroundMax);
    p.fringeRemoval = Flag("fringeRemoval", p.fringeRemoval);
    p.startFromScanner = Flag("startFromScanner", p.startFromScanner);
    p.autoStartFirstPage = Flag("autoStartFirstPage", p.autoStartFirstPage);
    Terminate("reservedText1", p.reservedText1, sizeof(p.reservedText1));
    Terminate("reservedText2", p.reservedText2, sizeof(p.reservedText2));
}
} // namespace

void CParametersMngr::normalizeParameters()
{
    // Accepts both forms: the host's filter 44 becomes level 2 and a level of 2 stays 2, so
    // normalizing again changes nothing here.
    m_params.blur = filterToBlurLevel(m_params.blur);
    m_params.descreen = filterToDescreen(m_params.descreen);
    NormalizeRanges(m_params);
    // Comes after NormalizeRanges, because the area takes flips, rotation and source from the
    // record, and before the clamp, which relies on the area being current.
    m_area.update(m_params.verticalFlip, m_params.horizontalFlip, m_params.rotate, getDocSource(true));
    RECT selection = ToRect(m_params);
    m_area.clampSelection(&selection);
    StoreRect(m_params, selection);
}

// ---------------------------------------------------------------------------------------
// Queries

uint32_t CParametersMngr::getDocSource(bool resolveAuto) const
{
    if (!resolveAuto || m_params.docSource != dsAuto)
        return m_params.docSource;
    // Resolved afresh at each call, so two calls can differ when paper is put in the feeder
    // between them.
    bool loaded = false;
    CDSCallbackHandler::IsAdfLoaded(&loaded);
    return loaded ? dsAdf : dsFlatbed;
}

void CParametersMngr::getSelection(RECT* out, bool displayOriented) const
{
    if (out == nullptr)
        return;
    *out = ToRect(m_params);
    if (displayOriented)
        m_area.rectToDisplay(out);
}

bool CParametersMngr::isColorImage() const
{
    return m_params.colorMode == cmTrueColor || m_params.colorMode == cm256color;
}

// At rot90 and rot270 width and height trade places for the user, and a caller that holds scanner
// sizes swaps them on this answer.
bool CParametersMngr::isUpright() const { return m_params.rotate == rotNone || m_params.rotate == rot180; }

void CParametersMngr::getMinSourceSize(SIZE* out, bool displayOriented) const
{
    if (out != nullptr)
        *out = m_area.getMinSourceSize(displayOriented);
}

void CParametersMngr::getParameters(ScanSettings* out) const
{
    if (out != nullptr)
        *out = m_params;
}

// ---------------------------------------------------------------------------------------
// Transforms and the host's filter form

bool CParametersMngr::optimizeTransform(uint32_t* rotate, uint8_t* verticalFlip, uint8_t* horizontalFlip)
{
    if (rotate == nullptr || verticalFlip == nullptr || horizontalFlip == nullptr)
        return false;
    struct Row
    {
        uint8_t vertical, horizontal;
        uint32_t rotate;
        uint8_t newVertical, newHorizontal;
        uint32_t newRotate;
    };
    // Two mirrors equal a half turn, so both flips with rot90 give 90 + 180 = 270 and no flips.
    // One mirror with a half turn equals the other mirror with no turn. No result matches another
    // row, so a single pass is enough.
    static const Row kTable[] = {
        {1, 1, rot180, 0, 0, rotNone}, {1, 0, rot180, 0, 1, rotNone}, {0, 1, rot180, 1, 0, rotNone},
        {1, 1, rotNone, 0, 0, rot180}, {1, 1, rot90, 0, 0, rot270},   {1, 1, rot270, 0, 0, rot90},
    };
    const uint8_t vertical = *verticalFlip != 0 ? 1 : 0;
    const uint8_t horizontal = *horizontalFlip != 0 ? 1 : 0;
    for (const Row& row : kTable)
    {
        if (row.vertical != vertical || row.horizontal != horizontal || row.rotate != *rotate)
            continue;
        UILog()->Print("CParametersMngr::optimizeTransform:\n    vertical flip   <%i>\t\t--> <%i>\n"
                       "    horizontal flip <%i>\t\t--> <%i>\n    rotate          <%i>\t\t--> <%i>",
                       vertical, row.newVertical, horizontal, row.newHorizontal, static_cast<int>(row.rotate * 90),
                       static_cast<int>(row.newRotate * 90));
        *verticalFlip = row.newVertical;
        *horizontalFlip = row.newHorizontal;
        *rotate = row.newRotate;
        return true;
    }
    // No row fits, for example one flip with rot90, and the caller's three values stay untouched.
    return false;
}

// Each resolution band from 76 dpi on has four consecutive filters for levels 0 to 3: 38 to 41 up
// to 150 dpi, 42 to 45 up to 300, 46 to 49 above. Level 1 at 200 dpi gives 43.
int32_t CParametersMngr::blurLevelToFilter(int32_t level, uint32_t dpi)
{
    const bool isLevel = level >= 0 && level <= 3;
    if (dpi < 76)
        return level;
    if (!isLevel)
        return -1;
    if (dpi <= 150)
        return 38 + level;
    if (dpi <= 300)
        return 42 + level;
    return 46 + level;
}

// Up to 300 dpi the stored 35, 36 or 37 is the filter itself; above that each is 3 lower, so 37
// becomes 34.
int32_t CParametersMngr::descreenToFilter(int32_t descreen, uint32_t dpi)
{
    if (dpi <= 300)
        return descreen;
    switch (descreen)
    {
    case 35:
        return 32;
    case 36:
        return 33;
    case 37:
        return 34;
    default:
        return -1;
    }
}

int32_t CParametersMngr::filterToBlurLevel(int32_t filter)
{
    if (filter >= 0 && filter <= 3)
        return filter;
    // The bands are four wide from 38 on, so the remainder is the level in each of them: 47 gives
    // 9 % 4 = 1. The band is dropped and chosen again from the resolution on export.
    if (filter >= 38 && filter <= 49)
        return (filter - 38) % 4;
    return -1;
}

// Both resolution forms fold into the higher number, the one the model keeps; anything else
// becomes -1.
int32_t CParametersMngr::filterToDescreen(int32_t filter)
{
    switch (filter)
    {
    case 32:
    case 35:
        return 35;
    case 33:
    case 36:
        return 36;
    case 34:
    case 37:
        return 37;
    default:
        return -1;
    }
}

#undef LUMBRA_STORE
