#pragma once
// The published school calendar: the school year's start, holidays and end, as
// calendar days, with the day queries the calendar screen lays over its months,
// and the controller that loads it for the screen's school layer.

#include "utils/json_fwd.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace zorva {

class Completion;
class ContentRoot;
class HttpFeedClient;

enum class SchoolEventKind { start, holiday, end, other };
enum class SchoolEventPhase { upcoming, ongoing, past };

struct SchoolEventStatus {
    SchoolEventPhase phase = SchoolEventPhase::upcoming;
    int days = 0;
    bool operator==(const SchoolEventStatus&) const = default;
};
QString toString(const SchoolEventStatus& status);

struct SchoolEvent {
    static constexpr int kMaxDays = 150;

    QString id;
    SchoolEventKind kind = SchoolEventKind::other;
    QDate start;
    QDate end; // inclusive, never before start
    QMap<QString, QString> names; // always holds "ar"
    bool estimated = false;

    // The name in that language, else the English one, else the Arabic one.
    QString name(const QString& languageCode) const;
    bool isSingleDay() const { return start == end; }
    int lengthInDays() const { return int(start.daysTo(end)) + 1; }
    SchoolEventStatus statusOn(const QDateTime& moment) const;
    bool operator==(const SchoolEvent&) const = default;
};

class SchoolCalendar {
public:
    static constexpr int kMaxEvents = 120;

    SchoolCalendar() = default;
    // Nothing when the object is not a calendar; bad events are skipped.
    static std::optional<SchoolCalendar> parse(const Json& object);
    // The calendar day of the moment, in the moment's own time zone.
    static QDate dayOf(const QDateTime& moment) { return moment.date(); }

    const QList<SchoolEvent>& events() const { return m_events; }
    bool isEmpty() const { return m_events.isEmpty(); }
    // The events covering the moment's day, in calendar order.
    QList<SchoolEvent> on(const QDateTime& moment) const;
    QList<SchoolEvent> on(const QDate& day) const;
    // The events not yet over on the moment, in calendar order.
    QList<SchoolEvent> upcoming(const QDateTime& moment) const;

private:
    QList<SchoolEvent> m_events; // by start, then end
};

// Loads the school calendar for the calendar screen's school layer: the packaged
// copy (or the calendar already held), then the kept published copy, then a
// fresh one. A publication without any calendar brings the packaged one back.
class SchoolCalendarController : public Observable {
    Q_OBJECT
public:
    static inline const QString kContentId = QStringLiteral("calendar/school_calendar.json");

    // Without a feed client: the application's.
    explicit SchoolCalendarController(const ContentRoot* root, QObject* parent = nullptr, HttpFeedClient* feeds = nullptr);
    ~SchoolCalendarController() override;

    // Nothing until the first load has read the packaged copy.
    const std::optional<SchoolCalendar>& calendar() const { return m_calendar; }
    // A call while a load runs waits for that load rather than starting another.
    QCoro::Task<> load();
    // Nothing is applied and nobody is told after this.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // The packaged copy, or the empty calendar when it is missing or unreadable.
    static QCoro::Task<SchoolCalendar> packaged(const ContentRoot* root);

private:
    QCoro::Task<> run(std::shared_ptr<Completion> done);
    void apply(const SchoolCalendar& calendar);

    const ContentRoot* m_root;
    HttpFeedClient* m_feeds;
    std::optional<SchoolCalendar> m_calendar;
    std::shared_ptr<Completion> m_running;
    bool m_disposed = false;
};

} // namespace zorva
