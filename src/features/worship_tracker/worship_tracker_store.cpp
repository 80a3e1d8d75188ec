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
SerialQueue& worshipWritingChain()
{
    static SerialQueue chain;
    return chain;
}

struct WorshipLoaded {
    WorshipRecord record;
    std::map<QString, int> pages;
};

} // namespace

WorshipTrackerStore::WorshipTrackerStore(ProfileToolData& profiles, Clock& clock, Sources sources, QObject* parent)
    : Observable(parent), m_profiles(profiles), m_clock(clock), m_sources(std::move(sources))
{
    connect(&m_profiles, &Observable::changed, this, &WorshipTrackerStore::onProfiles);
    m_profileId = m_profiles.activeId();
    m_revision = m_profiles.dataRevision();
    fireAndForget(reload(), QStringLiteral("[worship-tracker] load"));
}

WorshipTrackerStore::~WorshipTrackerStore() { m_disposed = true; }

void WorshipTrackerStore::dispose()
{
    m_disposed = true;
    disconnect(&m_profiles, nullptr, this, nullptr);
}

void WorshipTrackerStore::setRecord(WorshipRecord record)
{
    m_record = std::move(record);
    ++m_version;
}

void WorshipTrackerStore::onProfiles()
{
    if (m_disposed)
        return;
    const std::optional<QString> id = m_profiles.activeId();
    const int revision = m_profiles.dataRevision();
    if (id == m_profileId && revision == m_revision)
        return;
    m_profileId = id;
    m_revision = revision;
    setRecord(WorshipRecord::empty());
    m_pages.clear();
    m_loaded = false;
    m_failed = false;
    notifyChanged();
    fireAndForget(reload(), QStringLiteral("[worship-tracker] load"));
}

QCoro::Task<> WorshipTrackerStore::reload()
{
    QPointer<WorshipTrackerStore> self(this);
    const std::optional<QString> id = m_profileId;
    if (m_failed) {
        m_failed = false;
        notifyChanged();
    }
    const QDateTime now = m_clock.now();
    ProfileToolData& profiles = m_profiles;
    const PagesSource pages = m_sources.pages;
    std::function<QCoro::Task<WorshipLoaded>()> load = [&profiles, id, now, pages]() -> QCoro::Task<WorshipLoaded> {
        WorshipLoaded out;
        if (!id)
            co_return out;
        const Json section = co_await profiles.readToolData(*id, kSection);
        out.record = WorshipRecord::fromJson(section);
        if (out.record.settings.since.isEmpty()) {
            const QString today = worshipDayKey(now.date());
            out.record.settings.since = today;
            ProfileToolData::Transform transform = [today, now](Json stored) {
                WorshipRecord r = WorshipRecord::fromJson(stored);
                if (r.settings.since.isEmpty())
                    r.settings.since = today;
                return r.toJson(now);
            };
            co_await profiles.updateToolData(*id, kSection, std::move(transform));
        }
        if (pages) {
            std::map<QString, int> read = co_await pages(*id);
            out.pages = std::move(read);
        }
        co_return out;
    };
    // The calendar is read through the content root, never through the profile's
    // data, so it stays out of the write chain.
    WorshipCalendar calendar;
    if (m_sources.calendar) {
        try {
            const HijriCalendarPtr data = co_await m_sources.calendar();
            if (data)
                calendar = WorshipCalendar::of(*data);
        } catch (...) {
            logLine(QStringLiteral("[worship-tracker] load failed: ") + errorText(std::current_exception()));
        }
    }
    if (!self || m_disposed)
        co_return;
    std::optional<WorshipLoaded> result;
    std::exception_ptr failure;
    try {
        result = co_await worshipWritingChain().run<WorshipLoaded>(std::move(load));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        logLine(QStringLiteral("[worship-tracker] load failed: ") + errorText(failure));
    if (!self || m_disposed || m_profileId != id)
        co_return;
    if (failure) {
        m_failed = true;
    } else {
        m_calendar = std::move(calendar);
        setRecord(std::move(result->record));
        m_pages = std::move(result->pages);
        m_loaded = true;
    }
    notifyChanged();
}

QCoro::Task<> WorshipTrackerStore::apply(Change change)
{
    if (!m_profileId || !m_loaded)
        co_return;
    QPointer<WorshipTrackerStore> self(this);
    const QString id = *m_profileId;
    const WorshipRecord before = m_record;
    setRecord(change(before));
    const quint64 made = m_version;
    notifyChanged();

    ProfileToolData& profiles = m_profiles;
    const QDateTime now = m_clock.now();
    std::function<QCoro::Task<>()> write = [&profiles, id, change, now]() -> QCoro::Task<> {
        ProfileToolData::Transform transform = [change, now](Json stored) {
            return change(WorshipRecord::fromJson(stored)).toJson(now);
        };
        co_await profiles.updateToolData(id, kSection, std::move(transform));
    };
    std::exception_ptr failure;
    try {
        co_await worshipWritingChain().run<void>(std::move(write));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (self && !m_disposed && m_profileId == id && m_version == made) {
        setRecord(before);
        notifyChanged();
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> WorshipTrackerStore::changeExcuse(
    std::function<WorshipExcuse(const WorshipExcuse&, const QDate&)> change)
{
    const QDate today = m_clock.now().date();
    const QString pruneKey = worshipDayKey(today.addDays(-kWorshipLogDays));
    Change mutate = [change, today, pruneKey](const WorshipRecord& r) {
        WorshipSettings s = r.settings;
        s.excuse = change(s.excuse, today).pruned(pruneKey);
        return r.withSettings(s);
    };
    co_await apply(std::move(mutate));
}

WorshipDayLog WorshipTrackerStore::loggedOn(const QDate& date) const
{
    WorshipDayLog day = m_record.loggedOn(date);
    if (wirdReadOn(date) && worshipCount(day, u"quran_wird"_qs) < 1)
        day[u"quran_wird"_qs] = 1;
    return day;
}

int WorshipTrackerStore::pagesReadOn(const QDate& date) const
{
    const auto found = m_pages.find(worshipDayKey(date));
    return found == m_pages.end() ? 0 : found->second;
}

bool WorshipTrackerStore::wirdReadOn(const QDate& date) const
{
    return pagesReadOn(date) >= m_record.settings.wirdPages;
}

WorshipDayContext WorshipTrackerStore::contextOn(const QDate& date, bool arabic) const
{
    return m_calendar.contextFor(date, arabic, m_sources.hijri).withExcused(m_record.settings.excuse.idsOn(date));
}

WorshipPlan WorshipTrackerStore::planOn(const QDate& date, bool arabic) const
{
    return worshipPlanFor(contextOn(date, arabic), m_record.settings, m_record.customs, loggedOn(date));
}

QDate WorshipTrackerStore::sinceOr(const QDate& date) const
{
    return worshipDayFromKey(m_record.settings.since).value_or(date);
}

bool WorshipTrackerStore::whiteDaysDone(const QDate& date) const
{
    const QList<QDate> days = m_calendar.whiteDaysOf(date, m_sources.hijri);
    if (days.isEmpty())
        return false;
    return std::all_of(days.begin(), days.end(), [this](const QDate& d) {
        return worshipCount(m_record.loggedOn(d), u"fast_sunnah"_qs) > 0;
    });
}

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
