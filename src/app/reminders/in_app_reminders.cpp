/*
 * Collects due reminders from several sources and holds them until takeDue() hands them over. A
 * check runs at construction, when a source changes and when the timer fires. It asks the loaded
 * sources for what fell due since their last mark, then arms one timer for the earliest reminder
 * still to come. Marks are kept in memory and sent to the source's records, so later checks start
 * after them.
 */
#include "app/reminders/in_app_reminders.h"

#include "base/async.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"

#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>

namespace zorva {

InAppReminders::InAppReminders(QList<InAppReminderSource*> sources, Clock& clock, QObject* parent)
    : Observable(parent), m_sources(std::move(sources)), m_clock(clock), m_timer(std::make_unique<ClockTimer>())
{
    // The sources are held as plain pointers and not owned, so they have to stay alive for as long
    // as checks can run.
    for (InAppReminderSource* source : m_sources) {
        m_states.insert(source, SourceState{});
        m_connections.append(connect(&source->reminderNotifier(), &Observable::changed, this, [this] { check(); }));
    }
    check();
}

InAppReminders::~InAppReminders()
{
    dispose();
}

// May run twice, as when the destructor follows an explicit call: the second run finds no
// connections left. Untaken reminders stay in m_due.
void InAppReminders::dispose()
{
    m_timer->stop();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

QList<ReminderPtr> InAppReminders::takeDue()
{
    // Empties m_due in the same step, so a second call without a new check in between gives an
    // empty list.
    std::vector<Due> due = std::exchange(m_due, {});
    // Stable, so reminders with the same time keep the order in which they were collected.
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.reminder->at() < b.reminder->at(); });
    QList<ReminderPtr> reminders;
    for (const Due& entry : due)
        reminders.append(entry.reminder);
    return reminders;
}

// Keeps one reminder per identity, in the place where that identity first appeared. A at 07:00, B
// at 07:30 and A at 08:00 give A at 08:00, then B at 07:30; on equal times the first stays.
QList<ReminderPtr> InAppReminders::latestOfEach(const QList<ReminderPtr>& reminders)
{
    QList<ReminderPtr> result;
    QHash<QString, qsizetype> position;
    for (const ReminderPtr& reminder : reminders) {
        const auto found = position.constFind(reminder->identity());
        if (found == position.cend()) {
            position.insert(reminder->identity(), result.size());
            result.append(reminder);
        } else if (result[*found]->at() < reminder->at()) {
            result[*found] = reminder;
        }
    }
    return result;
}

void InAppReminders::check()
{
    // A source that notifies while it is being read must not start a second check.
    if (m_busy)
        return;
    // Cleared on every way out of the check, also when an error escapes.
    const QScopedValueRollback busy(m_busy, true);

    m_timer->stop();
    const QDateTime now = m_clock.now();
    std::optional<QDateTime> next;
    bool changed = false;
    // The call stands left of the ||, so each source is checked even after an earlier one reported
    // a change.
    for (InAppReminderSource* source : std::as_const(m_sources))
        changed = checkSource(source, now, next) || changed;

    if (next) {
        // A wait longer than kMaxWait is cut to it; waking early only runs another check, which
        // arms the timer for the rest.
        const qint64 untilNext = std::max<qint64>(0, now.msecsTo(*next));
        const auto wait = std::min(std::chrono::milliseconds(untilNext), kMaxWait);
        m_timer->start(m_clock, wait, [this] { check(); });
    }
    if (changed)
        notifyChanged();
}

// Returns whether m_due changed, and lowers `next` when this source has an earlier reminder to
// come.
bool InAppReminders::checkSource(InAppReminderSource* source, const QDateTime& now, std::optional<QDateTime>& next)
{
    SourceState& state = m_states[source];
    bool changed = false;
    const std::optional<QString> owner = source->ownerProfileId();
    if (owner != state.owner) {
        // Another profile: the previous one's untaken reminders no longer apply.
        state.owner = owner;
        // The old profile's mark would hide reminders of the new one that fell due before it.
        state.takenAt.reset();
        changed = std::erase_if(m_due, [source](const Due& entry) { return entry.source == source; }) > 0;
    }
    // No mark moves here, so the first check after loading still covers the whole span.
    if (!owner || !source->isLoaded())
        return changed;

    // The later mark wins: stored 08:00 and taken 09:00 read from 09:00. The one in memory covers
    // the time until the stored one is written. With neither, reading starts at the epoch.
    QDateTime from = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    for (const std::optional<QDateTime>& mark : {source->remindedUntil(), state.takenAt})
        if (mark && *mark > from)
            from = *mark;
    const QList<ReminderPtr> due = latestOfEach(source->remindersBetween(from, now));
    // Has to come before the return below, or a source with nothing due would never get its next
    // reminder timed.
    if (const std::optional<QDateTime> upcoming = source->nextReminderAfter(now); upcoming && (!next || *upcoming < *next))
        next = upcoming;
    if (due.isEmpty())
        return changed;

    state.takenAt = now;
    QSet<QString> identities;
    for (const ReminderPtr& reminder : due)
        identities.insert(reminder->identity());
    // A newer reminder replaces an untaken one of the same identity, but only within this source;
    // another source's entry stays.
    std::erase_if(m_due, [&](const Due& entry) {
        return entry.source == source && identities.contains(entry.reminder->identity());
    });
    for (const ReminderPtr& reminder : due)
        m_due.push_back(Due{reminder, source});
    fireAndForget(source->markReminded(now), QStringLiteral("[reminders] not recorded"));
    return true;
}

} // namespace zorva
