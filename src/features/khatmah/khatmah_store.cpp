/*
 * Turns each user action on the active profile's khatmahs into a function from an old record to a
 * new one. Such a change goes through apply(), which stamps its result and hands it to the section
 * store, so the edit works on the record it is given there and not on a copy read earlier. After
 * the write, the methods that update and return a khatmah look it up again by id. They resume from
 * a wait during which the store may have been destroyed, so they test a QPointer before touching
 * any member.
 */
#include "features/khatmah/khatmah_store.h"

#include "features/khatmah/khatmah_counts.h"
#include "features/khatmah/khatmah_plan.h"
#include "utils/clock.h"

#include <QPointer>

#include <algorithm>
#include <set>

namespace zorva {

KhatmahStore::KhatmahStore(ProfileToolData& profiles, Clock& clock, QObject* parent)
    : Observable(parent), m_clock(clock),
      m_section(*this, profiles, [this] { notifyChanged(); }, {.section = kSection, .logTag = QStringLiteral("[khatmah]")})
{
    m_section.start();
}

QCoro::Task<qint64> KhatmahStore::completedOf(ProfileToolData& profiles, QString profileId)
{
    return khatmahsCompletedOf(profiles, std::move(profileId));
}

std::optional<Khatmah> KhatmahStore::byId(const QString& id) const
{
    for (const Khatmah& k : record().khatmahs)
        if (k.id == id)
            return k;
    return std::nullopt;
}

std::optional<Khatmah> KhatmahStore::active() const
{
    const QString today = khatmahDayKey(m_clock.now());
    // Both pointers point into record() and are copied out before returning. The list has the
    // newest khatmah first, so the fallback is the newest one not done.
    const Khatmah* fallback = nullptr;
    const Khatmah* best = nullptr;
    for (const Khatmah& k : record().khatmahs) {
        if (k.done)
            continue;
        if (!fallback)
            fallback = &k;
        // The day key has to match because pagesToday() of a khatmah last touched yesterday still
        // describes yesterday. The strict comparison lets the earlier entry win a tie.
        if (k.todayKey == today && k.pagesToday() >= 1 && (!best || k.pagesToday() > best->pagesToday()))
            best = &k;
    }
    if (best)
        return *best;
    if (fallback)
        return *fallback;
    return std::nullopt;
}

QCoro::Task<> KhatmahStore::apply(Change change)
{
    // The time is read once here, so the stamp carries the moment of the call however late the
    // change is run.
    const QDateTime time = m_clock.now();
    Change stamped = [change, time](const KhatmahRecord& record) { return change(record).stamped(time); };
    co_await m_section.apply(std::move(stamped));
}

QString KhatmahStore::newId()
{
    // The clock gives milliseconds, so two ids made within one would be equal. Counting on from
    // the last id keeps them rising within this store, even if the clock is set back: 5000, then
    // 5001.
    qint64 micros = m_clock.now().toMSecsSinceEpoch() * 1000;
    if (micros <= m_lastId)
        micros = m_lastId + 1;
    m_lastId = micros;
    return QString::number(micros);
}

QCoro::Task<std::optional<Khatmah>> KhatmahStore::create(QString name, int days, KhatmahPlan plan, int startPage,
                                                         std::vector<int> surahs, KhatmahUnit unit)
{
    if (!profileId() || !loaded())
        co_return std::nullopt;
    std::vector<int> chosen;
    if (plan == KhatmahPlan::surahs) {
        // The set sorts and removes duplicates, so {67, 18, 67} becomes {18, 67}. An empty result
        // must leave here, because runs.front() below needs at least one run.
        std::set<int> unique;
        for (int surah : surahs)
            if (surah >= 1 && surah <= 114)
                unique.insert(surah);
        chosen.assign(unique.begin(), unique.end());
        if (chosen.empty())
            co_return std::nullopt;
        const std::vector<KhatmahRun> runs = khatmahRunsFor(chosen);
        startPage = std::clamp(startPage, runs.front().firstPage, runs.back().lastPage);
    } else {
        startPage = std::clamp(startPage, 1, kKhatmahPages);
    }
    const QDateTime now = m_clock.now();
    Khatmah k;
    k.id = newId();
    k.name = name.trimmed();
    // The sahaba plan ignores `days`, since its length follows from the portions left from the
    // start page.
    k.targetDays = plan == KhatmahPlan::sahaba ? sahabaDaysFrom(startPage) : std::max(1, days);
    k.startMillis = now.toMSecsSinceEpoch();
    k.currentPage = startPage;
    k.startPage = startPage;
    k.todayKey = khatmahDayKey(now);
    // One page before the start, so that the start page itself counts as read on the first day.
    k.dayStartPage = startPage - 1;
    k.reminderMinutes = 1200;
    k.plan = plan;
    k.surahs = chosen;
    k.unit = unit;
    QPointer<KhatmahStore> self(this);
    Change change = [k](const KhatmahRecord& record) {
        std::vector<Khatmah> list{k};
        list.insert(list.end(), record.khatmahs.begin(), record.khatmahs.end());
        return record.withKhatmahs(std::move(list));
    };
    co_await apply(std::move(change));
    co_return k;
}

Khatmah KhatmahStore::moved(const Khatmah& x, int page, bool latchDone, const QDateTime& now)
{
    const QString today = khatmahDayKey(now);
    if (x.plan == KhatmahPlan::surahs && !khatmahRunsContain(x.allRuns(), page))
        return x;
    // On the first record of a new day, the day starts from the page reached before. With page 10
    // reached yesterday and 30 now, today counts 20 pages.
    const int dayStart = x.todayKey == today ? x.dayStartPage : x.currentPage;
    // The day has to differ or the page has to move. The same page on a new day still goes on, to
    // renew the day key.
    if (page == x.currentPage && x.todayKey == today)
        return x;
    Khatmah y = x;
    // With latchDone, a completed khatmah stays completed when the reader turns back. Without it,
    // completion depends on the new page alone.
    y.done = (x.done && latchDone) || page >= x.finalPage();
    y.ayahUq = page == x.currentPage ? x.ayahUq : 0;
    // Completion keeps its first time while the khatmah stays done, and is cleared to 0 once it is
    // not.
    y.doneMillis = !y.done ? 0 : x.done ? x.doneMillis : now.toMSecsSinceEpoch();
    y.currentPage = page;
    y.todayKey = today;
    y.dayStartPage = dayStart;
    return y;
}

QCoro::Task<std::optional<Khatmah>> KhatmahStore::recordPage(QString id, int page, bool latchDone)
{
    const std::optional<Khatmah> k = byId(id);
    if (!k)
        co_return std::nullopt;
    page = std::clamp(page, 1, kKhatmahPages);
    const QDateTime now = m_clock.now();
    if (page == k->currentPage && k->todayKey == khatmahDayKey(now))
        co_return k;
    // A trial run on the current copy: a page that the plan refuses gives back an equal khatmah,
    // and nothing is written.
    if (moved(*k, page, latchDone, now) == *k)
        co_return k;
    QPointer<KhatmahStore> self(this);
    Change change = [id, page, latchDone, now](const KhatmahRecord& record) {
        return record.replacing(id, [&](const Khatmah& x) { return moved(x, page, latchDone, now); });
    };
    co_await apply(std::move(change));
    if (!self)
        co_return std::nullopt;
    co_return byId(id);
}

QCoro::Task<std::optional<Khatmah>> KhatmahStore::setPosition(QString id, int page, int ayahUq)
{
    QPointer<KhatmahStore> self(this);
    const std::optional<Khatmah> k = co_await recordPage(id, page, true);
    // A refused page leaves currentPage elsewhere, and the ayah must not be attached to that other
    // page. The clamp is repeated because recordPage() clamped its own copy.
    if (!self || !k || k->currentPage != std::clamp(page, 1, kKhatmahPages) || k->ayahUq == ayahUq)
        co_return k;
    const int reached = k->currentPage;
    Change change = [id, reached, ayahUq](const KhatmahRecord& record) {
        return record.replacing(id, [&](const Khatmah& x) {
            // Another change may have moved the page since recordPage() returned, and then this
            // ayah no longer belongs to it.
            if (x.currentPage != reached)
                return x;
            Khatmah y = x;
            y.ayahUq = ayahUq;
            return y;
        });
    };
    co_await apply(std::move(change));
    if (!self)
        co_return std::nullopt;
    co_return byId(id);
}

QCoro::Task<std::optional<Khatmah>> KhatmahStore::setReminder(QString id, int minutes)
{
    QPointer<KhatmahStore> self(this);
    const int m = minutes < 0 ? -1 : std::clamp(minutes, 0, 1439);
    Change change = [id, m](const KhatmahRecord& record) {
        return record.replacing(id, [&](const Khatmah& x) {
            Khatmah y = x;
            y.reminderMinutes = m;
            return y;
        });
    };
    co_await apply(std::move(change));
    if (!self)
        co_return std::nullopt;
    co_return byId(id);
}

QCoro::Task<std::optional<Khatmah>> KhatmahStore::restart(QString id)
{
    const std::optional<Khatmah> k = byId(id);
    if (!k || !k->done)
        co_return std::nullopt;
    QPointer<KhatmahStore> self(this);
    const QDateTime now = m_clock.now();
    Change change = [id, now](const KhatmahRecord& record) {
        return record.replacing(id, [&](const Khatmah& x) {
            // Checked again on the record being changed, so that two restarts waiting together add
            // one round, not two.
            if (!x.done)
                return x;
            const std::vector<KhatmahRun> runs = x.allRuns();
            // A new round begins at the plan's first page, not at the page where the last round
            // started.
            const int first = runs.empty() ? 1 : runs.front().firstPage;
            Khatmah y = x;
            y.completions = x.completions + 1;
            y.rounds.push_back({x.startMillis, x.doneMillis});
            y.doneMillis = 0;
            y.startMillis = now.toMSecsSinceEpoch();
            y.startPage = first;
            y.currentPage = first;
            y.ayahUq = 0;
            y.todayKey = khatmahDayKey(now);
            y.dayStartPage = first - 1;
            y.done = false;
            // A round started at page 300 had 4 days; from page 1 it has 7.
            if (x.plan == KhatmahPlan::sahaba)
                y.targetDays = sahabaDaysFrom(first);
            return y;
        });
    };
    co_await apply(std::move(change));
    if (!self)
        co_return std::nullopt;
    co_return byId(id);
}

QCoro::Task<> KhatmahStore::markOpened(QString id)
{
    const qint64 now = m_clock.now().toMSecsSinceEpoch();
    Change change = [id, now](const KhatmahRecord& record) {
        return record.replacing(id, [&](const Khatmah& x) {
            Khatmah y = x;
            y.openedMillis = now;
            return y;
        });
    };
    co_await apply(std::move(change));
}

QCoro::Task<> KhatmahStore::remove(QString id)
{
    Change change = [id](const KhatmahRecord& record) {
        const auto first = std::find_if(record.khatmahs.begin(), record.khatmahs.end(),
                                        [&](const Khatmah& k) { return k.id == id; });
        if (first == record.khatmahs.end())
            return record;
        // The rounds of the deleted khatmah move into the archive so the total stays the same: 0
        // archived, 2 completions and a finished current round give 3.
        const qint64 archived = record.archivedRounds + first->completions + (first->done ? 1 : 0);
        std::vector<Khatmah> kept;
        for (const Khatmah& k : record.khatmahs)
            if (k.id != id)
                kept.push_back(k);
        return record.withKhatmahs(std::move(kept), archived);
    };
    co_await apply(std::move(change));
}

} // namespace zorva
