/*
 * Holds the counter's live state for the active profile and saves it through one queue shared by
 * all stores. Edits are refused until reload has read the section; after that each one changes the
 * tallies and history in memory and calls changed(), which notifies observers and queues a merged
 * write. m_persisted mirrors the last section known to be stored and is what a failed save falls
 * back to. A profile change saves the old state before loading the new one. Coroutines hold a
 * QPointer to the store, because it may be deleted while they wait.
 */
#include "features/tasbih/services/tasbih_store.h"

#include "features/tasbih/tasbih_counts.h"
#include "profiles/profile_tool_data.h"
#include "utils/argument_error.h"
#include "base/async.h"
#include "utils/clock.h"
#include "base/log.h"
#include "utils/serial_queue.h"

#include <QPointer>

#include <algorithm>
#include <set>

namespace zorva {

namespace {

// Every counter store's reads and writes of the section, one after the other.
SerialQueue& writing()
{
    static SerialQueue queue;
    return queue;
}

// snapshot and restore spell the same names as plain JSON member literals, so a renamed key has to
// change there as well.
const QString kTallies = QStringLiteral("tallies");
const QString kCustoms = QStringLiteral("customs");
const QString kLast = QStringLiteral("last");
const QString kHistory = QStringLiteral("history");
const QString kLifetime = QStringLiteral("lifetime");

} // namespace

TasbihStore::TasbihStore(ProfileToolData& profiles, Clock& clock, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_clock(clock)
{
    // The id and revision are noted before connecting, so that onProfiles can tell a real change
    // from other notifications.
    m_profileId = m_profiles.activeId();
    m_revision = m_profiles.dataRevision();
    connect(&m_profiles, &Observable::changed, this, &TasbihStore::onProfiles);
    reset();
    fireAndForget(reload(), QStringLiteral("[tasbih] load"));
}

TasbihStore::~TasbihStore() { m_disposed = true; }

qint64 TasbihStore::lifetimeOf(const Json& section) { return tasbihLifetimeOf(section); }

// Built-in entries come first in enum order, followed by the custom ones in the order they were
// added.
std::vector<TasbihEntry> TasbihStore::entries() const
{
    std::vector<TasbihEntry> list;
    for (int i = 0; i < kTasbihDhikrCount; ++i)
        list.emplace_back(TasbihDhikr(i));
    for (const TasbihCustomDhikr& custom : m_customs)
        list.emplace_back(custom);
    return list;
}

// Built-in names are tried before custom ids. A key that matches neither, such as that of a
// deleted custom entry, gives nothing.
std::optional<TasbihEntry> TasbihStore::entryFor(const QString& key) const
{
    if (const std::optional<TasbihDhikr> dhikr = tasbihDhikrFromName(key))
        return TasbihEntry(*dhikr);
    for (const TasbihCustomDhikr& custom : m_customs)
        if (custom.id == key)
            return TasbihEntry(custom);
    return std::nullopt;
}

// Creates a missing tally with the entry's default target. Callers that go on to modify
// m_tallies[key] call this first, since the plain index would insert a tally without that target.
const TasbihTally& TasbihStore::stateFor(const TasbihEntry& entry)
{
    auto found = m_tallies.find(entry.key());
    if (found == m_tallies.end())
        found = m_tallies.emplace(entry.key(), TasbihTally::fresh(entry.defaultTarget())).first;
    return found->second;
}

// A custom entry's own target decides, not the one in its tally, so editCustom need not touch the
// tally.
int TasbihStore::targetOf(const TasbihEntry& entry)
{
    if (const TasbihCustomDhikr* custom = entry.custom())
        return custom->target;
    return stateFor(entry).target;
}

int TasbihStore::shownTargetOf(const TasbihEntry& entry) { return entry.isOpen() ? 0 : targetOf(entry); }

std::vector<int> TasbihStore::targetPresetsFor(const TasbihEntry& entry)
{
    // The set sorts and removes duplicates: a default of 33 gives 33 and 99, while a default of
    // 100 gives 33, 99 and 100.
    std::set<int> presets{33, 99};
    if (entry.defaultTarget() > 0)
        presets.insert(entry.defaultTarget());
    return {presets.begin(), presets.end()};
}

std::optional<TasbihEntry> TasbihStore::nextOf(const TasbihEntry& entry)
{
    const std::optional<TasbihDhikr> dhikr = entry.builtIn();
    // The bound is checked before the cast below, so the last built-in entry never produces a
    // value outside the enum. Custom entries have no successor.
    if (!dhikr || !tasbihIsChained(*dhikr) || int(*dhikr) >= kTasbihDhikrCount - 1)
        return std::nullopt;
    const TasbihDhikr next = TasbihDhikr(int(*dhikr) + 1);
    if (!tasbihIsChained(next))
        return std::nullopt;
    return TasbihEntry(next);
}

// The count alone is not enough: after a completed round it is 0 while the session can still be
// open.
bool TasbihStore::canStartOver() { return state().count >= 1 || m_history.open(); }

// Reading the flag clears it, so each failure is reported once.
bool TasbihStore::takeSaveFailure()
{
    const bool failed = m_saveFailed;
    m_saveFailed = false;
    return failed;
}

std::optional<TasbihTap> TasbihStore::increment(const AppLocalizations& l10n)
{
    if (!m_loaded)
        return std::nullopt;
    const QDateTime now = m_clock.now();
    // A copy, because m_current may move on to the next entry further down while this one is still
    // needed.
    const TasbihEntry entry = m_current;
    stateFor(entry);
    TasbihTally& tally = m_tallies[entry.key()];
    tally.count += 1;
    tally.total += 1;
    m_lifetime += 1;
    const std::function<QString()> ids = [this] { return newSessionId(); };
    // Recorded before the round check, so the session sees the tap with its full count, for
    // example 33 of 33, before the count is zeroed.
    m_history.recordTap(tally.count, entry.key(), ids, now, shownTargetOf(entry), entry.shown(l10n));
    TasbihTap tap;
    // With a target of 33, the 33rd tap adds a round and sets the count to 0. If a chained entry
    // follows, it starts at 0 and becomes current; otherwise the session stays open and the next
    // tap continues it.
    if (!entry.isOpen() && m_tallies[entry.key()].count >= targetOf(entry)) {
        TasbihTally& done = m_tallies[entry.key()];
        done.rounds += 1;
        const std::optional<TasbihEntry> next = nextOf(entry);
        done.count = 0;
        // Must come before closeOpen, because it only changes a session that is still open.
        m_history.updateOpenCount(entry.key());
        if (next) {
            stateFor(*next);
            m_tallies[next->key()].count = 0;
            m_history.closeOpen(now);
            m_current = *next;
        }
        tap.completedRound = true;
    }
    changed();
    return tap;
}

void TasbihStore::select(const TasbihEntry& entry)
{
    if (!m_loaded || entry == m_current)
        return;
    // A count can already be at or above the target, for example 40 after the target was lowered
    // to 33. Such an entry starts again from 0 when selected.
    if (!entry.isOpen() && stateFor(entry).count >= targetOf(entry))
        m_tallies[entry.key()].count = 0;
    m_history.closeOpen(m_clock.now());
    m_current = entry;
    changed();
}

// Only for built-in entries that have a target; custom ones change theirs through editCustom. The
// count is kept, so lowering the target below it completes the round on the next tap.
void TasbihStore::setTargetFor(const TasbihEntry& entry, int value)
{
    if (!m_loaded || value <= 0 || entry.isCustom() || entry.isOpen())
        return;
    stateFor(entry);
    m_tallies[entry.key()].target = std::min(value, kTasbihMaxTarget);
    changed();
}

void TasbihStore::startOver()
{
    if (!m_loaded)
        return;
    // Closed before the count is zeroed, so the finished session keeps its end count. Rounds and
    // totals are not touched.
    m_history.closeOpen(m_clock.now());
    stateFor(m_current);
    m_tallies[m_current.key()].count = 0;
    changed();
}

// Blank text is refused and the target is kept between 1 and the maximum. The new entry becomes
// current at once, which ends the running session.
std::optional<TasbihCustomDhikr> TasbihStore::addCustom(const QString& text, int target)
{
    if (!m_loaded || text.trimmed().isEmpty())
        return std::nullopt;
    const TasbihCustomDhikr custom{TasbihCustomDhikr::newId(m_clock.now().toMSecsSinceEpoch() * 1000),
                                   text.trimmed(), std::clamp(target, 1, kTasbihMaxTarget)};
    m_customs.push_back(custom);
    m_tallies[custom.id] = TasbihTally::fresh(custom.target);
    m_history.closeOpen(m_clock.now());
    m_current = TasbihEntry(custom);
    changed();
    return custom;
}

void TasbihStore::editCustom(const TasbihCustomDhikr& custom, const QString& text, int target)
{
    if (!m_loaded || text.trimmed().isEmpty())
        return;
    const int clamped = std::clamp(target, 1, kTasbihMaxTarget);
    for (TasbihCustomDhikr& existing : m_customs)
        if (existing.id == custom.id) {
            existing = existing.copyWith(clamped, text.trimmed());
            // m_current holds its own copy of the entry, so it has to be replaced too or it would
            // go on showing the old text and target.
            if (m_current.key() == custom.id)
                m_current = TasbihEntry(existing);
        }
    changed();
}

// Removes the entry with its tally and ends its running session, but the history and the lifetime
// count keep what was counted. If it was current, the free entry takes over.
void TasbihStore::deleteCustom(const TasbihCustomDhikr& custom)
{
    if (!m_loaded)
        return;
    std::erase_if(m_customs, [&](const TasbihCustomDhikr& c) { return c.id == custom.id; });
    m_tallies.erase(custom.id);
    m_history.forgetEntry(custom.id, m_clock.now());
    if (m_current.key() == custom.id)
        m_current = TasbihEntry(TasbihDhikr::free);
    changed();
}

void TasbihStore::resetTotals()
{
    if (!m_loaded)
        return;
    // Targets stay as set, and neither the lifetime count nor the recorded taps are lowered.
    for (auto& [key, tally] : m_tallies) {
        tally.count = 0;
        tally.rounds = 0;
        tally.total = 0;
    }
    m_history.updateOpenCount(m_current.key());
    changed();
}

void TasbihStore::clearHistory()
{
    if (!m_loaded)
        return;
    m_history.clear();
    changed();
}

bool TasbihStore::resume(const TasbihSessionRecord& record)
{
    if (!m_loaded)
        return false;
    // Looked up before the history is touched, so a session whose entry no longer exists fails
    // without closing the one now running.
    const std::optional<TasbihEntry> entry = entryFor(record.key);
    if (!entry)
        return false;
    const std::optional<TasbihSessionRecord> reopened = m_history.reopen(record.id, m_clock.now());
    if (!reopened)
        return false;
    m_current = *entry;
    stateFor(*entry);
    // Counting continues where the session stopped, unless the target has since been reached or
    // lowered: an end count of 40 with a target of 33 restarts at 0.
    qint64 count = reopened->endCount;
    if (!entry->isOpen() && count >= targetOf(*entry))
        count = 0;
    m_tallies[entry->key()].count = int(count);
    changed();
    return true;
}

QCoro::Task<> TasbihStore::reload()
{
    QPointer<TasbihStore> self(this);
    if (m_loadFailed) {
        m_loadFailed = false;
        notifyChanged();
    }
    // The id and the profiles reference are captured instead of this, since the active profile may
    // change, or the store be deleted, while the read waits in the queue.
    const std::optional<QString> id = m_profileId;
    ProfileToolData& profiles = m_profiles;
    std::function<QCoro::Task<Json>()> read = [&profiles, id]() -> QCoro::Task<Json> {
        // Without an active profile the store loads an empty section and works in memory; the
        // write methods return early in that case.
        if (!id)
            co_return Json::object();
        co_return co_await profiles.readToolData(*id, kSection);
    };
    ++m_pendingSteps;
    std::optional<Json> section;
    std::exception_ptr failure;
    try {
        section = co_await writing().run<Json>(std::move(read));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    --m_pendingSteps;
    if (!failure) {
        try {
            // A result for a profile that is no longer active is dropped, so it cannot overwrite
            // the state of the new one.
            if (!m_disposed && m_profileId == id) {
                Json copy = section->is_object() ? *section : Json::object();
                // A trial decode whose result is discarded. If the history is unreadable it throws
                // here, before m_persisted or the live state has changed.
                TasbihHistory::fromJson(copy.contains("history") ? copy["history"] : Json());
                m_persisted = copy;
                restore(m_persisted);
                m_loaded = true;
                notifyChanged();
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Read and decode errors both end up here. m_loaded is not set, so after a failed first load
    // edits stay refused and nothing is saved over the unreadable data.
    if (failure) {
        logLine(QStringLiteral("[tasbih] load failed: ") + errorText(failure));
        if (!m_disposed && m_profileId == id) {
            m_loadFailed = true;
            notifyChanged();
        }
    }
    if (m_deleteWhenIdle && m_pendingSteps == 0)
        deleteLater();
}

// Rebuilds the live state from a section, both after loading and when a save has failed. The
// custom entries must be decoded first, because entries() and entryFor() depend on them for the
// tallies and the last selection.
void TasbihStore::restore(const Json& section)
{
    const Json empty = Json::object();
    const Json& map = section.is_object() ? section : empty;
    m_customs = TasbihCustomDhikr::decodeList(map.contains("customs") ? map["customs"] : Json());
    m_tallies.clear();
    // Each entry gets a default tally first, and stored ones then replace it. Stored tallies whose
    // key matches no entry are left behind.
    for (const TasbihEntry& entry : entries())
        m_tallies[entry.key()] = TasbihTally::fresh(entry.defaultTarget());
    if (const auto tallies = map.find("tallies"); tallies != map.end() && tallies->is_object())
        for (const TasbihEntry& entry : entries())
            if (const auto found = tallies->find(toStd(entry.key())); found != tallies->end() && found->is_object())
                m_tallies[entry.key()] = TasbihTally::fromJson(*found, entry.defaultTarget());
    // Free is the fallback when the last entry is missing or no longer exists.
    m_current = TasbihEntry(TasbihDhikr::free);
    if (const auto last = map.find("last"); last != map.end() && last->is_string())
        if (const std::optional<TasbihEntry> entry = entryFor(fromStd(last->get<std::string>())))
            m_current = *entry;
    m_history = TasbihHistory::fromJson(map.contains("history") ? map["history"] : Json());
    m_lifetime = lifetimeOf(map);
}

void TasbihStore::markDirty(const QString& key)
{
    if (std::find(m_dirty.begin(), m_dirty.end(), key) == m_dirty.end())
        m_dirty.push_back(key);
}

void TasbihStore::changed()
{
    for (const QString& key : {kTallies, kCustoms, kLast, kHistory, kLifetime})
        markDirty(key);
    notifyChanged();
    // One queued write is enough, because it takes its values only when it starts: five quick taps
    // before that point become a single save of the latest state.
    if (m_writeQueued)
        return;
    m_writeQueued = true;
    QPointer<TasbihStore> self(this);
    appendStep([self]() -> QCoro::Task<> {
        if (self)
            co_await self->writeQueued();
    });
}

// Runs a step on the shared queue and counts it as pending, so that disposeLater can wait for it.
// The count drops on failure too; otherwise the store would never become idle and be deleted.
void TasbihStore::appendStep(std::function<QCoro::Task<>()> step)
{
    ++m_pendingSteps;
    QPointer<TasbihStore> self(this);
    std::function<QCoro::Task<>()> counted = [self, step]() -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await step();
        } catch (...) {
            failure = std::current_exception();
        }
        if (self) {
            --self->m_pendingSteps;
            if (self->m_deleteWhenIdle && self->m_pendingSteps == 0)
                self->deleteLater();
        }
        // Passed on only after the count is settled, so that the queue's caller still sees the
        // failure.
        if (failure)
            std::rethrow_exception(failure);
    };
    fireAndForget(writing().run<void>(std::move(counted)), QStringLiteral("[tasbih] save"));
}

QCoro::Task<> TasbihStore::writeQueued()
{
    // Cleared before the values are taken, so a change made while the write is in progress queues
    // another one.
    m_writeQueued = false;
    if (!m_profileId || m_dirty.empty())
        co_return;
    const QString id = *m_profileId;
    Json values = takeDirty();
    co_await write(id, std::move(values));
}

// Takes the id and values now rather than when the queue gets to them, because onProfiles replaces
// both right afterwards. A write queued earlier then finds nothing dirty and returns, unless new
// changes have been made.
void TasbihStore::writeNow()
{
    if (!m_profileId || m_dirty.empty())
        return;
    const QString id = *m_profileId;
    Json values = takeDirty();
    QPointer<TasbihStore> self(this);
    appendStep([self, id, values]() -> QCoro::Task<> {
        if (self)
            co_await self->write(id, values);
    });
}

Json TasbihStore::takeDirty()
{
    Json values = snapshot(m_dirty);
    m_dirty.clear();
    return values;
}

Json TasbihStore::snapshot(const std::vector<QString>& keys)
{
    Json values = Json::object();
    for (const QString& key : keys) {
        if (key == kTallies) {
            Json tallies = Json::object();
            // Writes a tally for each current entry, not just the changed ones, since the whole
            // "tallies" member is replaced on saving.
            for (const TasbihEntry& entry : entries())
                tallies[toStd(entry.key())] = stateFor(entry).toJson();
            values["tallies"] = tallies;
        } else if (key == kCustoms) {
            Json list = Json::array();
            for (const TasbihCustomDhikr& custom : m_customs)
                list.push_back(custom.toJson());
            values["customs"] = list;
        } else if (key == kLast) {
            values["last"] = toStd(m_current.key());
        } else if (key == kHistory) {
            values["history"] = m_history.toJson();
        } else if (key == kLifetime) {
            values["lifetime"] = m_lifetime;
        } else {
            throw ArgumentError("key", "not a key of the tasbih record");
        }
    }
    return values;
}

// Id and values are taken by value, because the coroutine can outlive its caller's variables.
QCoro::Task<> TasbihStore::write(QString profileId, Json values)
{
    QPointer<TasbihStore> self(this);
    ProfileToolData::Transform merge = [values](Json stored) {
        if (!stored.is_object())
            stored = Json::object();
        // Replaces only the members being saved and keeps whatever else the stored section
        // contains.
        for (const auto& [key, value] : values.items())
            stored[key] = value;
        return stored;
    };
    std::exception_ptr failure;
    try {
        co_await m_profiles.updateToolData(profileId, kSection, std::move(merge));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The mirror follows only successful writes, and only while the same profile is active, so
        // it never mixes the data of two profiles.
        if (self && m_profileId == profileId)
            for (const auto& [key, value] : values.items())
                m_persisted[key] = value;
        co_return;
    }
    logLine(QStringLiteral("[tasbih] save failed: ") + errorText(failure));
    if (!self || m_disposed || m_profileId != profileId)
        co_return;
    // Goes back to the last stored state, which also discards changes made while the write was
    // running. The dirty keys are cleared because their values are gone, and takeSaveFailure
    // reports the loss.
    m_dirty.clear();
    restore(m_persisted);
    m_saveFailed = true;
    notifyChanged();
}

// Only marks the history as dirty; saving it is left to the callers, which arrange a write
// straight afterwards.
void TasbihStore::closeSitting()
{
    if (m_loaded && m_history.open()) {
        m_history.closeOpen(m_clock.now());
        markDirty(kHistory);
    }
}

void TasbihStore::onProfiles()
{
    if (m_disposed)
        return;
    const std::optional<QString> id = m_profiles.activeId();
    const int revision = m_profiles.dataRevision();
    // Ignores notifications that change neither the active profile nor the data revision, which
    // would otherwise throw away the live state and reload it.
    if (id == m_profileId && revision == m_revision)
        return;
    m_revision = revision;
    if (id != m_profileId)
        closeSitting();
    // Has to run before m_profileId and the state are replaced, or the old counts would be lost or
    // saved under the new profile. Its step also enters the queue ahead of the reload, so that
    // read comes after the save.
    writeNow();
    m_profileId = id;
    m_persisted = Json::object();
    reset();
    m_loaded = false;
    m_loadFailed = false;
    notifyChanged();
    fireAndForget(reload(), QStringLiteral("[tasbih] load"));
}

void TasbihStore::dispose()
{
    if (m_disposed)
        return;
    closeSitting();
    // A write that is already queued will pick up the history closeSitting has just marked, so a
    // second one is needed only when none is waiting.
    if (!m_writeQueued)
        writeNow();
    m_disposed = true;
    disconnect(&m_profiles, nullptr, this, nullptr);
}

// Queued saves do nothing once the store is gone, so deletion waits until the last pending step
// has finished. With none pending it is scheduled at once.
void TasbihStore::disposeLater()
{
    dispose();
    m_deleteWhenIdle = true;
    if (m_pendingSteps == 0)
        deleteLater();
}

QString TasbihStore::newSessionId()
{
    // Shared by all stores and raised with each id, so two sessions begun in the same millisecond
    // still differ, for example by ending in -4 and -5.
    static qint64 sequence = 0;
    return QStringLiteral("s%1-%2").arg(m_clock.now().toMSecsSinceEpoch() * 1000).arg(sequence++);
}

} // namespace zorva
