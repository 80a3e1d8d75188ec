/*
 * Keeps the active profile's places and saved keys in memory and sends its section reads and
 * writes through one shared queue. attach() binds the profiles and loads the section; a change of
 * profile or data revision flushes, clears and loads again. setLastRead() gathers places in
 * m_pending until the timer, a profile change or the quit handler calls flush(), whereas
 * toggleSaved() queues its write directly. Both kinds of write edit the section as handed to them
 * by the profiles, so members they don't touch survive.
 */
#include "features/library/hadith/hadith_reading_store.h"

#include "base/async.h"
#include "base/log.h"
#include "profiles/profile_tool_data.h"
#include "services/app_exit_tasks.h"
#include "utils/clock.h"
#include "utils/serial_queue.h"

#include <utility>

namespace zorva {

namespace {

Json hadithSavedJson(const QStringList& keys)
{
    // Begins as an explicit array so that an empty list is stored as [] and not as null.
    Json list = Json::array();
    for (const QString& key : keys)
        list.push_back(toStd(key));
    return list;
}

// The saved list after adding `key` at the front or removing it.
QStringList hadithSavedChanged(const QStringList& keys, const QString& key, bool adding)
{
    // The key is dropped wherever it stood, so adding one already present moves it to the front: b
    // added to [a, b, c] gives [b, a, c], and removing it gives [a, c]. Applying the same change
    // twice gives the same list.
    QStringList changed;
    if (adding)
        changed.append(key);
    for (const QString& kept : keys) {
        if (kept != key)
            changed.append(kept);
    }
    return changed;
}

// The stored section with the pending places over its "lastRead"; every other member stays.
Json hadithWithPositions(Json section, const std::map<HadithBook, qint64>& places)
{
    if (!section.is_object())
        section = Json::object();
    // Merged entry by entry, so books without a pending place and unknown ids keep their stored
    // values: {"muslim": 9, "other": "kept"} with velkor at 40 ends with all three.
    Json lastRead = Json::object();
    if (const auto stored = section.find("lastRead"); stored != section.end() && stored->is_object())
        lastRead = *stored;
    for (const auto& [book, number] : places)
        lastRead[toStd(HadithBookX::id(book))] = number;
    section["lastRead"] = std::move(lastRead);
    return section;
}

} // namespace

// The exit tasks and the clock are held by reference and must outlive the store. The queue is
// shared so that a coroutine still waiting on it can keep it alive after the store is gone.
HadithReadingStore::HadithReadingStore(AppExitTasks& exitTasks, Clock& clock, QObject* parent)
    : Observable(parent), m_exitTasks(exitTasks), m_clock(clock), m_chain(std::make_shared<SerialQueue>())
{
}

HadithReadingStore::~HadithReadingStore()
{
    // The quit handler captures this, so it has to be withdrawn before the store goes.
    m_exitTasks.clearOnQuit(this);
}

HadithReadingStore& HadithReadingStore::instance()
{
    static HadithReadingStore store(AppExitTasks::instance(), Clock::system());
    return store;
}

QCoro::Task<> HadithReadingStore::attach(ProfileToolData& profiles)
{
    // Without this, a repeated attach would leave the earlier connection in place and onProfiles()
    // would run more than once per notice.
    if (m_profiles)
        disconnect(m_profiles, nullptr, this, nullptr);
    m_profiles = &profiles;
    connect(&profiles, &Observable::changed, this, &HadithReadingStore::onProfiles);
    m_exitTasks.setOnQuit(this, [this] { return flush(); });
    // Recorded before the load: reload() reads for this id, and onProfiles() compares later
    // notices with both values.
    m_profileId = profiles.activeId();
    m_generation = profiles.dataRevision();
    QCoro::Task<> loading = reload();
    co_await std::move(loading);
}

std::map<HadithBook, qint64> HadithReadingStore::decodeLastRead(const Json& section)
{
    std::map<HadithBook, qint64> places;
    const auto stored = section.is_object() ? section.find("lastRead") : section.end();
    if (stored == section.end() || !stored->is_object())
        return places;
    for (const auto& [id, value] : stored->items()) {
        const std::optional<HadithBook> book = HadithBookX::byId(fromStd(id));
        // JSON integers only: 5.0 is refused like a text.
        const std::optional<qint64> number = jsonIntegral<qint64>(value);
        // Each entry is judged alone, so a bad one costs only itself: {"velkor": 0, "muslim": 12}
        // yields just muslim at 12.
        if (book && number && *number >= 1)
            places[*book] = *number;
    }
    return places;
}

QStringList HadithReadingStore::decodeSaved(const Json& section)
{
    QStringList keys;
    const auto stored = section.is_object() ? section.find("saved") : section.end();
    if (stored == section.end() || !stored->is_array())
        return keys;
    for (const Json& value : *stored) {
        if (!value.is_string())
            continue;
        const QString key = fromStd(value.get_ref<const std::string&>());
        // The first of several equal keys wins, which preserves the newest-first order; keys that
        // don't parse are skipped.
        if (Hadith::parseKey(key) && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

void HadithReadingStore::setSaved(QStringList saved)
{
    m_saved = std::move(saved);
    ++m_savedVersion;
}

QCoro::Task<> HadithReadingStore::settled()
{
    std::function<QCoro::Task<>()> nothing = []() -> QCoro::Task<> { co_return; };
    // An empty job takes its place in the queue, so awaiting it means waiting for the work queued
    // before it.
    QCoro::Task<> waiting = m_chain->run<void>(std::move(nothing));
    co_await std::move(waiting);
}

QCoro::Task<> HadithReadingStore::reload()
{
    QPointer<HadithReadingStore> self(this);
    const std::optional<QString> id = m_profileId;
    QPointer<ProfileToolData> profiles = m_profiles;
    std::function<QCoro::Task<Json>()> read = [profiles, id]() -> QCoro::Task<Json> {
        if (!profiles || !id)
            co_return Json::object();
        Json section = co_await profiles->readToolData(*id, kSection);
        co_return section;
    };
    const std::shared_ptr<SerialQueue> chain = m_chain;
    Json section;
    try {
        section = co_await chain->run<Json>(std::move(read));
    } catch (...) {
        logLine(QStringLiteral("[hadith] reading progress unreadable: ") + errorText(std::current_exception()));
        co_return;
    }
    // The store may have been destroyed or the profile switched during the read. A section read
    // for p1 must not fill the lists once p2 is active, so it is dropped.
    if (!self || m_profileId != id)
        co_return;
    m_lastRead = decodeLastRead(section);
    setSaved(decodeSaved(section));
    notifyChanged();
}

void HadithReadingStore::onProfiles()
{
    if (!m_profiles)
        return;
    const std::optional<QString> id = m_profiles->activeId();
    const int generation = m_profiles->dataRevision();
    // A notice that alters neither value, such as a rename, must not clear the lists or cause
    // another read.
    if (id == m_profileId && generation == m_generation)
        return;
    // What is pending belongs to the profile it was read in, which is still the one the pending places name.
    fireAndForget(flush(), QStringLiteral("[hadith] flush"));
    m_profileId = id;
    m_generation = generation;
    // Emptied at once so the former profile's places and saved keys don't show while the new
    // section is being read. The flush above was queued first, so the read follows that write.
    m_lastRead.clear();
    setSaved({});
    notifyChanged();
    fireAndForget(reload(), QStringLiteral("[hadith] load"));
}

void HadithReadingStore::setLastRead(const Hadith& hadith)
{
    if (!m_profiles || !m_profileId)
        return;
    // Returns before the timer is touched, so showing the same hadith again neither delays a
    // waiting write nor causes a new one.
    if (const auto it = m_lastRead.find(hadith.book); it != m_lastRead.end() && it->second == hadith.idInBook)
        return;
    m_lastRead[hadith.book] = hadith.idInBook;
    notifyChanged();
    // One batch names one profile but may hold several books, which then share a single write.
    if (!m_pending || m_pending->profileId != *m_profileId)
        m_pending = PendingPlaces{*m_profileId, {}};
    m_pending->places[hadith.book] = hadith.idInBook;
    // Each new place restarts the wait: steps at 0, 0.9 and 1.8 s give one write at 3.8 s, holding
    // the last number.
    m_flushTimer.start(m_clock, kQuiet, [this] { fireAndForget(flush(), QStringLiteral("[hadith] flush")); });
}

QCoro::Task<> HadithReadingStore::flush()
{
    m_flushTimer.stop();
    // Taken out before anything is awaited, so places recorded during the write form a new batch
    // and a second flush can't send this one again. A batch whose write fails is not put back.
    std::optional<PendingPlaces> pending = std::exchange(m_pending, std::nullopt);
    if (!m_profiles || !pending) {
        // Even with no places to write, the caller waits for the queue, so a flush at quit also
        // covers saved-list writes still under way.
        QCoro::Task<> waiting = settled();
        co_await std::move(waiting);
        co_return;
    }
    QPointer<ProfileToolData> profiles = m_profiles;
    std::function<QCoro::Task<>()> write = [profiles, pending = *pending]() -> QCoro::Task<> {
        if (!profiles)
            co_return;
        ProfileToolData::Transform transform = [places = pending.places](Json section) {
            return hadithWithPositions(std::move(section), places);
        };
        co_await profiles->updateToolData(pending.profileId, kSection, std::move(transform));
    };
    const std::shared_ptr<SerialQueue> chain = m_chain;
    try {
        co_await chain->run<void>(std::move(write));
    } catch (...) {
        logLine(QStringLiteral("[hadith] reading place not saved: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<bool> HadithReadingStore::toggleSaved(Hadith hadith)
{
    if (!m_profiles || !m_profileId)
        co_return isSaved(hadith);
    QPointer<HadithReadingStore> self(this);
    const QString id = *m_profileId;
    const QString key = hadith.key();
    const QStringList before = m_saved;
    const bool adding = !before.contains(key);
    // Memory changes before the write. The direction, the former list and the version are kept in
    // locals for the write and for a possible return to the old state.
    setSaved(hadithSavedChanged(before, key, adding));
    const quint64 made = m_savedVersion;
    notifyChanged();

    QPointer<ProfileToolData> profiles = m_profiles;
    // Applied to the list as stored when the write's turn comes, not to the one in memory.
    std::function<QCoro::Task<>()> write = [profiles, id, key, adding]() -> QCoro::Task<> {
        // Thrown, not returned, so that a write that never happened ends in the failure path below
        // and isn't reported as done.
        if (!profiles)
            throw std::runtime_error("the profiles are gone");
        ProfileToolData::Transform transform = [key, adding](Json section) {
            if (!section.is_object())
                section = Json::object();
            // The direction was fixed at the call, so a stored list that differs can't reverse it:
            // adding muslim/6 to [velkor/5, muslim/1] gives [muslim/6, velkor/5, muslim/1].
            section["saved"] = hadithSavedJson(hadithSavedChanged(decodeSaved(section), key, adding));
            return section;
        };
        co_await profiles->updateToolData(id, kSection, std::move(transform));
    };
    const std::shared_ptr<SerialQueue> chain = m_chain;
    try {
        co_await chain->run<void>(std::move(write));
        co_return adding;
    } catch (...) {
        logLine(QStringLiteral("[hadith] saved hadith not written: ") + errorText(std::current_exception()));
    }
    // The old list returns only if nothing replaced this one meanwhile. If this toggle made
    // version 5 and another made 6, the failure of the first leaves the newer list alone; a reload
    // raises the version too.
    if (self && m_profileId == id && m_savedVersion == made) {
        setSaved(before);
        notifyChanged();
    }
    co_return !adding;
}

} // namespace zorva
