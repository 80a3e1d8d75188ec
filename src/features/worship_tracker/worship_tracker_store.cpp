/*
 * Holds the active profile's worship record and combines it with the pages read and the calendar
 * to answer questions about a day. Edits are written as functions from one record to the next and
 * pass through apply(), which hands them to the section store with a serialiser; excuse edits go
 * through changeExcuse() first. reload() gathers the calendar, the record and the pages, and puts
 * the side data in place only when its keep callback runs. The day queries build on one another:
 * planOn() uses contextOn() and loggedOn(), and loggedOn() depends on the page count.
 */
#include "features/worship_tracker/worship_tracker_store.h"

#include "profiles/profile_tool_data.h"
#include "base/async.h"
#include "utils/clock.h"
#include "base/log.h"
#include "utils/serial_queue.h"

#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

// Every tracker store's reads and writes of the section take their turn here.
std::shared_ptr<SerialQueue> worshipWritingChain()
{
    // Being a function-local static, the queue is built once and then shared. With a queue per
    // store, two stores alive together could interleave their updates of the same section.
    static const auto chain = std::make_shared<SerialQueue>();
    return chain;
}

} // namespace

// m_section is declared last in the class, so the pages and calendar that its callbacks touch are
// built before it and destroyed after it. The profiles and the clock are kept by reference and
// must outlive the store.
WorshipTrackerStore::WorshipTrackerStore(ProfileToolData& profiles, Clock& clock, Sources sources, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_clock(clock), m_sources(std::move(sources)),
      m_section(*this, profiles, [this] { notifyChanged(); },
                {.section = kSection,
                 .logTag = QStringLiteral("[worship-tracker]"),
                 .chain = worshipWritingChain(),
                 .reset = [this] { m_pages.clear(); },
                 .reload = [this] { return reload(); }})
{
    // Started from the body, once all members exist, because starting leads to the first reload().
    m_section.start();
}

QCoro::Task<> WorshipTrackerStore::reload()
{
    // The store can be destroyed while the calendar is awaited. The QPointer turns null then,
    // where a bare this would dangle.
    QPointer<WorshipTrackerStore> self(this);
    m_section.clearFailure();
    // Taken once, before any suspension, so the start day and the written time agree even if the
    // load runs past midnight.
    const QDateTime now = m_clock.now();
    // The calendar is read through the content root, never through the profile's
    // data, so it stays out of the write chain.
    WorshipCalendar calendar;
    if (m_sources.calendar) {
        // A failing calendar is only logged: the load goes on with a default calendar, and the
        // record still appears.
        try {
            const HijriCalendarPtr data = co_await m_sources.calendar();
            if (data)
                calendar = WorshipCalendar::of(*data);
        } catch (...) {
            logLine(QStringLiteral("[worship-tracker] load failed: ") + errorText(std::current_exception()));
        }
    }
    // The pointer has to be tested first, since m_section is itself a member of the store that may
    // be gone.
    if (!self || m_section.disposed())
        co_return;
    ProfileToolData& profiles = m_profiles;
    const PagesSource pagesSource = m_sources.pages;
    // A staging map shared by both callbacks: read fills it, keep copies it over, and m_pages
    // stays as it was until then.
    const auto pages = std::make_shared<std::map<QString, int>>();
    // Captures no this, so nothing in the read touches the store's members while it is suspended.
    ProfileSectionStore<WorshipRecord>::Read read = [&profiles, now, pagesSource,
                                                     pages](QString id) -> QCoro::Task<WorshipRecord> {
        const Json section = co_await profiles.readToolData(id, kSection);
        WorshipRecord record = WorshipRecord::fromJson(section);
        // First use: today becomes the start day, both in the copy returned for display and in the
        // stored section.
        if (record.settings.since.isEmpty()) {
            const QString today = worshipDayKey(now.date());
            record.settings.since = today;
            ProfileToolData::Transform transform = [today, now](Json stored) {
                WorshipRecord r = WorshipRecord::fromJson(stored);
                // Tested again on the stored data, because a start day may have been written
                // between the read above and this update; that one is kept.
                if (r.settings.since.isEmpty())
                    r.settings.since = today;
                return r.toJson(now);
            };
            co_await profiles.updateToolData(id, kSection, std::move(transform));
        }
        if (pagesSource)
            *pages = co_await pagesSource(id);
        co_return record;
    };
    std::function<void()> keep = [this, pages, calendar] {
        m_calendar = calendar;
        m_pages = *pages;
    };
    co_await m_section.load(std::move(read), std::move(keep));
}

// The time given to toJson is the moment of the request, not the moment the queued write gets its
// turn.
QCoro::Task<> WorshipTrackerStore::apply(Change change)
{
    const QDateTime now = m_clock.now();
    co_await m_section.apply(std::move(change), [now](const WorshipRecord& record) { return record.toJson(now); });
}

QCoro::Task<> WorshipTrackerStore::changeExcuse(
    std::function<WorshipExcuse(const WorshipExcuse&, const QDate&)> change)
{
    const QDate today = m_clock.now().date();
    const QString pruneKey = worshipDayKey(today.addDays(-kWorshipLogDays));
    // Works on the record it is handed, not on record(), so an edit applied to newer stored data
    // keeps what that data holds.
    Change mutate = [change, today, pruneKey](const WorshipRecord& r) {
        WorshipSettings s = r.settings;
        s.excuse = change(s.excuse, today).pruned(pruneKey);
        return r.withSettings(s);
    };
    co_await apply(std::move(mutate));
}

// Returns a copy, so the tick derived from pages never enters the record. A stored count of 1 or
// more is left as it is.
WorshipDayLog WorshipTrackerStore::loggedOn(const QDate& date) const
{
    WorshipDayLog day = record().loggedOn(date);
    if (wirdReadOn(date) && worshipCount(day, u"quran_wird"_qs) < 1)
        day[u"quran_wird"_qs] = 1;
    return day;
}

int WorshipTrackerStore::pagesReadOn(const QDate& date) const
{
    const auto found = m_pages.find(worshipDayKey(date));
    return found == m_pages.end() ? 0 : found->second;
}

// A goal of 0 would tick days on which nothing was read; the lower bound in setWirdPages() rules
// that out for goals set there.
bool WorshipTrackerStore::wirdReadOn(const QDate& date) const
{
    return pagesReadOn(date) >= record().settings.wirdPages;
}

WorshipDayContext WorshipTrackerStore::contextOn(const QDate& date, bool arabic) const
{
    return m_calendar.contextFor(date, arabic, m_sources.hijri).withExcused(record().settings.excuse.idsOn(date));
}

WorshipPlan WorshipTrackerStore::planOn(const QDate& date, bool arabic) const
{
    return worshipPlanFor(contextOn(date, arabic), record().settings, record().customs, loggedOn(date));
}

// Falls back to the given date when the stored start key yields no day.
QDate WorshipTrackerStore::sinceOr(const QDate& date) const
{
    return worshipDayFromKey(record().settings.since).value_or(date);
}

bool WorshipTrackerStore::whiteDaysDone(const QDate& date) const
{
    const QList<QDate> days = m_calendar.whiteDaysOf(date, m_sources.hijri);
    // all_of is true for an empty range, so without this test a date with no white days would
    // count as done.
    if (days.isEmpty())
        return false;
    return std::all_of(days.begin(), days.end(), [this](const QDate& d) {
        return worshipCount(record().loggedOn(d), u"fast_sunnah"_qs) > 0;
    });
}

// Like the other edits, takes its arguments by value: they must live in the coroutine frame across
// the suspension.
QCoro::Task<> WorshipTrackerStore::setCount(QDate date, QString id, int count)
{
    Change mutate = [date, id, count](const WorshipRecord& r) { return r.withCount(date, id, count); };
    co_await apply(std::move(mutate));
}

QCoro::Task<> WorshipTrackerStore::setDayExcused(QDate date, bool excused)
{
    std::function<WorshipExcuse(const WorshipExcuse&, const QDate&)> excuseChange = [date, excused](const WorshipExcuse& e, const QDate& today) {
        return e.marked(date, excused, today);
    };
    co_await changeExcuse(std::move(excuseChange));
}

QCoro::Task<> WorshipTrackerStore::startExcuse()
{
    std::function<WorshipExcuse(const WorshipExcuse&, const QDate&)> excuseChange = [](const WorshipExcuse& e, const QDate& today) { return e.started(today); };
    co_await changeExcuse(std::move(excuseChange));
}

QCoro::Task<> WorshipTrackerStore::endExcuse(WorshipIdSet passedIds)
{
    std::function<WorshipExcuse(const WorshipExcuse&, const QDate&)> excuseChange = [passedIds](const WorshipExcuse& e, const QDate& today) {
        return e.ended(today, passedIds);
    };
    co_await changeExcuse(std::move(excuseChange));
}

QCoro::Task<> WorshipTrackerStore::saveCustom(CustomWorship worship)
{
    Change mutate = [worship](const WorshipRecord& r) { return r.withCustom(worship); };
    co_await apply(std::move(mutate));
}

QCoro::Task<> WorshipTrackerStore::deleteCustom(QString id, bool eraseRecord)
{
    Change mutate = [id, eraseRecord](const WorshipRecord& r) { return r.withoutCustom(id, eraseRecord); };
    co_await apply(std::move(mutate));
}

QCoro::Task<> WorshipTrackerStore::moveCustom(QString id, int delta)
{
    Change mutate = [id, delta](const WorshipRecord& r) { return r.withCustomMoved(id, delta); };
    co_await apply(std::move(mutate));
}

QCoro::Task<> WorshipTrackerStore::setWirdPages(int pages)
{
    // Clamped before the capture, so what is shown and what is stored get the same goal: 700
    // becomes 604 and 0 becomes 1.
    const int clamped = std::clamp(pages, 1, 604);
    Change mutate = [clamped](const WorshipRecord& r) {
        WorshipSettings s = r.settings;
        s.wirdPages = clamped;
        return r.withSettings(s);
    };
    co_await apply(std::move(mutate));
}

QCoro::Task<> WorshipTrackerStore::setHidden(QString id, bool hidden)
{
    Change mutate = [id, hidden](const WorshipRecord& r) {
        WorshipSettings s = r.settings;
        if (hidden)
            s.hidden.insert(id);
        else
            s.hidden.erase(id);
        return r.withSettings(s);
    };
    co_await apply(std::move(mutate));
}

} // namespace zorva
