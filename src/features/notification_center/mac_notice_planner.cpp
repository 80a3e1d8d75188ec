/*
 * Turns the coming alerts and reminders into one sorted, capped list of desktop notices and hands
 * it to the host when it differs from the last one sent. The planning function works from its
 * arguments alone; the planner object calls it whenever the permission, the alerts or the
 * reminders report a change. One send runs at a time, and changes that arrive meanwhile are folded
 * into another round. Nothing is sent until both text functions have been set.
 */
#include "features/notification_center/mac_notice_planner.h"

#include "base/async.h"
#include "features/prayer_alerts/prayer_alert_text.h"
#include "utils/clock.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <map>

namespace zorva {

QList<MacNotice> planMacNotices(const AlertNoticeText& alertText, const std::vector<PrayerAlert>& alerts,
                                const QDateTime& now, const ReminderNoticeText& reminderText,
                                const QList<PlannedReminder>& reminders)
{
    const QDateTime end = now.addSecs(kNoticeWindowSecs);
    // The window excludes its start and includes its end: a notice due exactly now is left out,
    // one due in 86400 seconds is kept, one in 86401 is not.
    auto inWindow = [&](const QDateTime& t) { return now < t && !(end < t); };
    QList<MacNotice> notices;
    QSet<QString> ids;
    auto add = [&](MacNotice notice) {
        if (ids.contains(notice.id))
            return;
        ids.insert(notice.id);
        notices.append(std::move(notice));
    };

    // Grouping by milliseconds since the epoch puts equal instants together even if their time
    // zones differ.
    std::map<qint64, std::vector<PrayerAlert>> moments;
    for (const PrayerAlert& alert : alerts)
        if (inWindow(alert.time))
            moments[alert.time.toMSecsSinceEpoch()].push_back(alert);
    for (auto& [ms, group] : moments) {
        // The front alert after ranking speaks for the whole moment: its text and its key are used
        // and the rest of the group is dropped.
        sortByRank(group);
        const PrayerAlert& first = group.front();
        const NoticeText text = alertText(first);
        add(MacNotice{QStringLiteral("alert|") + first.key(), first.time, text.title, text.body});
    }

    // One reminder per instant: the later one in the list wins.
    std::map<qint64, const PlannedReminder*> byTime;
    for (const PlannedReminder& reminder : reminders)
        if (inWindow(reminder.at))
            byTime[reminder.at.toMSecsSinceEpoch()] = &reminder;
    for (const auto& [ms, reminder] : byTime) {
        const NoticeText text = reminderText(*reminder);
        add(MacNotice{QStringLiteral("reminder|") + reminder->key(), reminder->at, text.title, text.body});
    }

    // Sorting must come before the cut, so that the earliest notices survive it. The id breaks
    // ties, which puts an alert ahead of a reminder at the same instant and gives equal input an
    // equal list, as the comparison with the last sent list needs.
    std::sort(notices.begin(), notices.end(), [](const MacNotice& a, const MacNotice& b) {
        if (a.at != b.at)
            return a.at < b.at;
        return a.id < b.id;
    });
    if (notices.size() > kMaxPlannedNotices)
        notices.resize(kMaxPlannedNotices);
    return notices;
}

// Holds references to its sources and the clock, so these must outlive it. Constructing it sends
// nothing.
MacNoticePlanner::MacNoticePlanner(MacNotificationAccess& access, ObservableValue<std::vector<PrayerAlert>>& alerts,
                                   ObservableValue<QList<PlannedReminder>>& reminders, Clock& clock, QObject* parent)
    : QObject(parent), m_access(access), m_alerts(alerts), m_reminders(reminders), m_clock(clock)
{
    for (Observable* source : std::initializer_list<Observable*>{&m_access, &m_alerts, &m_reminders})
        m_connections.append(connect(source, &Observable::changed, this, &MacNoticePlanner::replan));
}

void MacNoticePlanner::setTexts(AlertNoticeText alertText, ReminderNoticeText reminderText)
{
    m_alertText = std::move(alertText);
    m_reminderText = std::move(reminderText);
    // An empty optional differs from every list, even an empty one, so the next round sends
    // whatever it plans.
    m_lastSent.reset();
    replan();
}

void MacNoticePlanner::replan()
{
    if (m_disposed)
        return;
    if (m_sending) {
        // However many changes come in during a send, they cost one further round.
        m_again = true;
        return;
    }
    fireAndForget(send(), QStringLiteral("mac notices"));
}

// A send already under way is not cancelled; it finishes its current call and then leaves the
// loop.
void MacNoticePlanner::dispose()
{
    m_disposed = true;
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

QCoro::Task<> MacNoticePlanner::send()
{
    // The planner may be deleted while the host call is awaited, so this pointer is checked before
    // any member is touched again.
    QPointer<MacNoticePlanner> self(this);
    m_sending = true;
    do {
        // Cleared before the inputs are read, so a change that comes during the await sets it anew
        // and is not lost.
        m_again = false;
        if (!m_alertText || !m_reminderText)
            break;
        try {
            QList<MacNotice> list;
            // Without permission the list stays empty and is still compared and sent, which clears
            // the host's earlier plan.
            if (m_access.status() == MacNotificationStatus::Authorized)
                list = planMacNotices(m_alertText, m_alerts.value(), m_clock.now(), m_reminderText,
                                      m_reminders.value());
            if (list != m_lastSent) {
                QCoro::Task<> planning = m_access.plan(list);
                co_await std::move(planning);
                if (!self)
                    co_return;
                m_lastSent = list;
            }
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("mac notices: not planned: ") + QString::fromUtf8(error.what());
            if (!self)
                co_return;
            // After a failure it is unknown what the host holds, so the next replan sends even an
            // unchanged list.
            m_lastSent.reset();
            break;
        }
    } while (self && m_again && !m_disposed);
    if (self)
        m_sending = false;
}

} // namespace zorva
