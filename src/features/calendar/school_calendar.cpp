/*
 * Reads a school calendar from JSON, answers which events cover or follow a given day, and keeps
 * the current calendar up to date for its listeners. Parsing insists on an event's id, dates and
 * Arabic name, is lenient about the rest, and drops a bad event without losing the others. The
 * controller moves from the nearest source to the freshest: the bundled copy, the cached feed,
 * then the feed itself, notifying after each calendar it applies. A snapshot without a readable
 * calendar is replaced by the bundled copy.
 */
#include "features/calendar/school_calendar.h"

#include "content/feeds/feed_client.h"
#include "content/content_root.h"
#include "utils/completion.h"
#include "utils/json.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zorva {

namespace {

// The form fixes the number of digits and QDate checks the day itself: 2025-2-3 fails the first,
// while 2025-02-30 passes it and fails the second.
std::optional<QDate> schoolDayFrom(const Json& value)
{
    if (!value.is_string())
        return std::nullopt;
    // ASCII digits only: \d would take other scripts' digits too.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})")));
    const QString text = QString::fromStdString(value.get<std::string>());
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    return day.isValid() ? std::optional(day) : std::nullopt;
}

// Nothing means the event is dropped. The id, the start and an Arabic name are required, and an
// end that is present but unusable also drops it, while an unknown kind or a non-boolean estimated
// falls back to a default.
std::optional<SchoolEvent> readSchoolEvent(const Json& entry)
{
    if (!entry.is_object())
        return std::nullopt;
    SchoolEvent event;
    static const QRegularExpression idForm(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{1,40}")));
    const auto id = entry.find("id");
    if (id == entry.end() || !id->is_string())
        return std::nullopt;
    event.id = QString::fromStdString(id->get<std::string>());
    if (!idForm.match(event.id).hasMatch())
        return std::nullopt;
    const auto start = entry.find("start");
    if (start == entry.end())
        return std::nullopt;
    const std::optional<QDate> first = schoolDayFrom(*start);
    if (!first)
        return std::nullopt;
    event.start = *first;
    // An event without an end, or with a null one, lasts one day.
    event.end = *first;
    if (const auto end = entry.find("end"); end != entry.end() && !end->is_null()) {
        const std::optional<QDate> last = schoolDayFrom(*end);
        // Both ends count, hence the + 1: from 1 to 3 March daysTo is 2, which makes 3 days.
        if (!last || *last < *first || first->daysTo(*last) + 1 > SchoolEvent::kMaxDays)
            return std::nullopt;
        event.end = *last;
    }
    const auto names = entry.find("names");
    if (names == entry.end() || !names->is_object())
        return std::nullopt;
    static const QRegularExpression codeForm(QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{2,3}")));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // A bad name is skipped alone. Runs of white space become one space before the length is
    // checked, and the limit of 80 counts UTF-16 units.
    for (auto it = names->begin(); it != names->end(); ++it) {
        const QString code = QString::fromStdString(it.key());
        if (!codeForm.match(code).hasMatch() || !it.value().is_string())
            continue;
        const QString name = QString::fromStdString(it.value().get<std::string>()).trimmed().replace(spaces, QStringLiteral(" "));
        if (!name.isEmpty() && name.size() <= 80)
            event.names.insert(code, name);
    }
    // name() ends its fallback with Arabic, so this check keeps it from coming back empty for a
    // parsed event.
    if (!event.names.contains(QStringLiteral("ar")))
        return std::nullopt;
    const auto kind = entry.find("kind");
    const QString kindText = kind != entry.end() && kind->is_string() ? QString::fromStdString(kind->get<std::string>()) : QString();
    event.kind = kindText == QLatin1String("start")     ? SchoolEventKind::start
                 : kindText == QLatin1String("holiday") ? SchoolEventKind::holiday
                 : kindText == QLatin1String("end")     ? SchoolEventKind::end
                                                        : SchoolEventKind::other;
    const auto estimated = entry.find("estimated");
    event.estimated = estimated != entry.end() && estimated->is_boolean() && estimated->get<bool>();
    return event;
}

} // namespace

QString toString(const SchoolEventStatus& status)
{
    const char* phase = status.phase == SchoolEventPhase::upcoming  ? "upcoming"
                        : status.phase == SchoolEventPhase::ongoing ? "ongoing"
                                                                    : "past";
    return QStringLiteral("SchoolEventStatus(%1, %2)").arg(QLatin1String(phase)).arg(status.days);
}

QString SchoolEvent::name(const QString& languageCode) const
{
    if (const auto it = names.find(languageCode); it != names.end())
        return *it;
    if (const auto it = names.find(QStringLiteral("en")); it != names.end())
        return *it;
    return names.value(QStringLiteral("ar"));
}

// The days run to the start before the event and to its last day during it. For 10 to 12 March,
// the 8th gives upcoming 2, the 10th ongoing 2, the 12th ongoing 0 and the 13th past 0.
SchoolEventStatus SchoolEvent::statusOn(const QDateTime& moment) const
{
    const QDate day = SchoolCalendar::dayOf(moment);
    if (day < start)
        return {SchoolEventPhase::upcoming, int(day.daysTo(start))};
    if (day > end)
        return {SchoolEventPhase::past, 0};
    return {SchoolEventPhase::ongoing, int(day.daysTo(end))};
}

std::optional<SchoolCalendar> SchoolCalendar::parse(const Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    const auto list = object.find("events");
    if (list == object.end() || !list->is_array() || list->size() > size_t(kMaxEvents))
        return std::nullopt;
    SchoolCalendar calendar;
    // An empty list is a real calendar with no events, whereas a list whose entries all fail gives
    // nothing further down. The controller falls back to the bundled copy only for the latter.
    if (list->empty())
        return calendar;
    QSet<QString> ids;
    for (const Json& entry : *list) {
        std::optional<SchoolEvent> event = readSchoolEvent(entry);
        // The first readable event with an id wins; an unreadable one does not reserve its id.
        if (!event || ids.contains(event->id))
            continue;
        ids.insert(event->id);
        calendar.m_events.append(std::move(*event));
    }
    if (calendar.m_events.isEmpty())
        return std::nullopt;
    // Sorted once here; on() and upcoming() filter without reordering. Events with the same dates
    // keep their order in the list.
    std::stable_sort(calendar.m_events.begin(), calendar.m_events.end(), [](const SchoolEvent& a, const SchoolEvent& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    return calendar;
}

QList<SchoolEvent> SchoolCalendar::on(const QDate& day) const
{
    QList<SchoolEvent> covering;
    for (const SchoolEvent& event : m_events)
        if (event.start <= day && event.end >= day)
            covering.append(event);
    return covering;
}

QList<SchoolEvent> SchoolCalendar::on(const QDateTime& moment) const
{
    return on(dayOf(moment));
}

QList<SchoolEvent> SchoolCalendar::upcoming(const QDateTime& moment) const
{
    QList<SchoolEvent> ahead;
    for (const SchoolEvent& event : m_events)
        if (event.statusOn(moment).phase != SchoolEventPhase::past)
            ahead.append(event);
    return ahead;
}

namespace {

// The first item of a snapshot that reads as a calendar.
std::optional<SchoolCalendar> schoolCalendarOfSnapshot(const FeedSnapshot& snapshot)
{
    for (const Json& item : snapshot.items)
        if (std::optional<SchoolCalendar> calendar = SchoolCalendar::parse(item))
            return calendar;
    return std::nullopt;
}

} // namespace

SchoolCalendarController::SchoolCalendarController(const ContentRoot* root, QObject* parent, HttpFeedClient* feeds)
    : Observable(parent), m_root(root), m_feeds(feeds ? feeds : &HttpFeedClient::application())
{
}

SchoolCalendarController::~SchoolCalendarController() = default;

// A missing or unreadable copy gives an empty calendar, so run() still has something to apply.
QCoro::Task<SchoolCalendar> SchoolCalendarController::packaged(const ContentRoot* root)
{
    std::optional<QByteArray> bytes;
    if (root) {
        QCoro::Task<std::optional<QByteArray>> reading = root->read(kContentId);
        bytes = co_await std::move(reading);
    }
    if (!bytes) {
        qDebug().noquote() << QStringLiteral("school calendar: the bundled copy is missing");
        co_return SchoolCalendar{};
    }
    QString error;
    const std::optional<Json> document = tryParseJson(*bytes, &error);
    if (!document) {
        qDebug().noquote() << QStringLiteral("school calendar: the bundled copy is unreadable: ") + error;
        co_return SchoolCalendar{};
    }
    co_return SchoolCalendar::parse(*document).value_or(SchoolCalendar{});
}

QCoro::Task<> SchoolCalendarController::load()
{
    // Held here: a load that ends at once has already let go of m_running.
    std::shared_ptr<Completion> running = m_running;
    if (!running) {
        running = std::make_shared<Completion>();
        // Stored before run() starts, because run() may finish at once and clear it. The other way
        // round, a finished completion would stay behind and later loads would wait on it without
        // reading anything.
        m_running = running;
        run(running);
    }
    co_await waitFor(running);
}

QCoro::Task<> SchoolCalendarController::run(std::shared_ptr<Completion> done)
{
    QPointer<SchoolCalendarController> self(this);
    const ContentRoot* root = m_root;
    QCoro::Task<SchoolCalendar> reading = packaged(root);
    const SchoolCalendar bundled = co_await std::move(reading);
    if (self) {
        // A reload starts from the calendar already held, so this step does not take listeners
        // back to the bundled copy.
        self->apply(self->m_calendar.value_or(bundled));
        try {
            if (const std::optional<FeedSnapshot> kept = self->m_feeds->cached(FeedName::schoolCalendar))
                self->apply(schoolCalendarOfSnapshot(*kept).value_or(bundled));
            QCoro::Task<FeedLoad> loading = self->m_feeds->load(FeedName::schoolCalendar);
            const FeedLoad result = co_await std::move(loading);
            // Only a fresh result is applied; another outcome keeps what is held. The controller
            // may have gone during the wait, so self is tested again.
            if (const auto* fresh = std::get_if<FeedFresh>(&result); fresh && self)
                self->apply(schoolCalendarOfSnapshot(fresh->snapshot).value_or(bundled));
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("school calendar: the published copy could not be checked: ") +
                                      QString::fromStdString(error.what());
        }
    }
    // Cleared before completing, so a caller that resumes and calls load() again starts a new run.
    if (self && self->m_running == done)
        self->m_running.reset();
    // Reached even when the controller is gone, so callers waiting in load() are still resumed;
    // done is held by value and needs no member.
    done->complete();
}

void SchoolCalendarController::apply(const SchoolCalendar& calendar)
{
    if (m_disposed)
        return;
    m_calendar = calendar;
    notifyChanged();
}

void SchoolCalendarController::dispose()
{
    // A load still in flight runs to its end, but apply() then changes nothing and notifies no
    // one.
    m_disposed = true;
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
