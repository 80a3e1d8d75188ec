#pragma once
// The worship tracker's store: the active profile's record in its
// "worshipTracker" tool data, behind one chain shared by every tracker store in
// the process, the pages read per day from the reading log and the fast
// calendar.

#include "features/worship_tracker/worship_calendar.h"
#include "features/worship_tracker/worship_models.h"
#include "profiles/profile_section_store.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <functional>
#include <map>
#include <optional>

namespace zorva {

class Clock;
class ProfileToolData;

class WorshipTrackerStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("worshipTracker");

    using PagesSource = std::function<QCoro::Task<std::map<QString, int>>(QString profileId)>;
    struct Sources {
        PagesSource pages;
        WorshipCalendarSource calendar;
        WorshipHijri hijri;
    };

    WorshipTrackerStore(ProfileToolData& profiles, Clock& clock, Sources sources, QObject* parent = nullptr);

    Clock& clock() const { return m_clock; }
    const WorshipRecord& record() const { return m_section.record(); }
    const WorshipSettings& settings() const { return record().settings; }
    bool loaded() const { return m_section.loaded(); }
    bool failed() const { return m_section.loadFailed(); }
    const std::optional<QString>& profileId() const { return m_section.profileId(); }
    // Bumped at every change of the held record; a cache keyed on it knows when to recompute.
    quint64 recordVersion() const { return m_section.version(); }

    WorshipDayLog loggedOn(const QDate& date) const;
    int pagesReadOn(const QDate& date) const;
    bool wirdReadOn(const QDate& date) const;
    WorshipDayContext contextOn(const QDate& date, bool arabic) const;
    WorshipPlan planOn(const QDate& date, bool arabic) const;
    QDate sinceOr(const QDate& date) const;
    bool whiteDaysDone(const QDate& date) const;

    QCoro::Task<> reload();
    QCoro::Task<> setCount(QDate date, QString id, int count);
    QCoro::Task<> setDayExcused(QDate date, bool excused);
    QCoro::Task<> startExcuse();
    QCoro::Task<> endExcuse(WorshipIdSet passedIds);
    QCoro::Task<> saveCustom(CustomWorship worship);
    QCoro::Task<> deleteCustom(QString id, bool eraseRecord);
    QCoro::Task<> moveCustom(QString id, int delta);
    QCoro::Task<> setWirdPages(int pages);
    QCoro::Task<> setHidden(QString id, bool hidden);
    void dispose() { m_section.dispose(); }

private:
    using Change = ProfileSectionStore<WorshipRecord>::Change;
    QCoro::Task<> apply(Change change);
    QCoro::Task<> changeExcuse(std::function<WorshipExcuse(const WorshipExcuse&, const QDate&)> change);

    ProfileToolData& m_profiles;
    Clock& m_clock;
    Sources m_sources;
    std::map<QString, int> m_pages;
    WorshipCalendar m_calendar;
    ProfileSectionStore<WorshipRecord> m_section;
};

} // namespace zorva
