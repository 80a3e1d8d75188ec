/*
 * Works out which prayer alerts are due and which are still to come, and wakes itself for the next
 * one. check() is the centre: it runs on construction, on a settings change and from the timer,
 * judges the alerts of three days, stores the result and rearms the timer. Due alerts gather in
 * m_due until a listener, told by the change signal, collects them with takeDue().
 */
#include "features/prayer_alerts/prayer_alert_scheduler.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "utils/clock.h"

#include <QDebug>

#include <algorithm>

namespace zorva {

namespace {

// Stable, so alerts of the same minute keep the order in which the days listed them.
void sortByTime(PrayerAlertScheduler::Alerts& alerts)
{
    std::stable_sort(alerts.begin(), alerts.end(),
                     [](const PrayerAlert& a, const PrayerAlert& b) { return a.time < b.time; });
}

} // namespace

PrayerAlertScheduler::PrayerAlertScheduler(PrayerAlertSettings& alertSettings, PrayerSettings& prayerSettings,
                                           Clock& clock, DayComputer computeDay, HoldBack holdBack, QObject* parent)
    : Observable(parent), m_alertSettings(alertSettings), m_prayerSettings(prayerSettings), m_clock(clock),
      m_computeDay(std::move(computeDay)), m_holdBack(std::move(holdBack)),
      m_window(clock.now(), kLateLimitMs, kFiredMemoryMs)
{
    connect(&m_alertSettings, &Observable::changed, this, &PrayerAlertScheduler::settingsChanged);
    connect(&m_prayerSettings, &Observable::changed, this, &PrayerAlertScheduler::settingsChanged);
    check();
}

PrayerAlertScheduler::~PrayerAlertScheduler()
{
    // The timer's callback holds `this`, so no check may start from here on.
    m_timer.stop();
}

PrayerAlertScheduler::DayComputer PrayerAlertScheduler::serviceDays(const PrayerTimesService& service)
{
    // Captures the service by reference, so it must outlive the scheduler. Noon in the service's
    // own zone keeps the moment well inside the wanted date.
    return [&service](const PrayerPlace& place, const QDate& date) {
        return service.load(place, QDateTime(date, QTime(12, 0), service.zone()));
    };
}

PrayerAlertScheduler::Alerts PrayerAlertScheduler::takeDue()
{
    // Leaves the list empty, so each due alert is handed out once.
    return std::exchange(m_due, {});
}

std::optional<PrayerAlert> PrayerAlertScheduler::next() const
{
    const Alerts& list = m_upcoming.value();
    return list.empty() ? std::nullopt : std::optional(list.front());
}

void PrayerAlertScheduler::settingsChanged()
{
    // The cached alerts were derived from the old settings. m_window is left alone, so its record
    // of alerts carries over.
    m_days.clear();
    check();
}

const PrayerAlertScheduler::Alerts& PrayerAlertScheduler::alertsOf(const PrayerPlace& place, const QDate& date)
{
    if (const auto it = m_days.find(date); it != m_days.end())
        return it->second;
    Alerts alerts;
    // A day that cannot be computed is skipped and tried again at the next check.
    try {
        if (const auto day = m_computeDay(place, date))
            alerts = prayerAlertsForDay(*day, m_alertSettings);
        else
            qDebug().noquote() << "Prayer alerts: no prayer times for" << date.toString(Qt::ISODate);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Prayer alerts: the day" << date.toString(Qt::ISODate)
                           << "could not be computed:" << error.what();
        // Returned without entering m_days, so the next check computes this day again.
        static const Alerts none;
        return none;
    }
    return m_days.emplace(date, std::move(alerts)).first->second;
}

void PrayerAlertScheduler::check()
{
    m_timer.stop();
    const QDateTime now = m_clock.now();
    m_window.begin(now);

    Alerts upcoming;
    bool becameDue = false;
    const std::optional<PrayerPlace>& place = m_prayerSettings.place();
    if (place && m_alertSettings.master()) {
        const QDate today = now.date();
        // On the 10th, days before the 9th are dropped, which keeps the cache small.
        std::erase_if(m_days, [&today](const auto& entry) { return entry.first < today.addDays(-1); });
        // Yesterday is included because its late alerts can fall after midnight, and tomorrow so
        // that there is something to wait for after today's last alert.
        for (const int offset : {-1, 0, 1}) {
            const Alerts& alerts = alertsOf(*place, today.addDays(offset));
            for (const PrayerAlert& alert : alerts) {
                if (m_holdBack && m_holdBack(alert))
                    continue;
                switch (m_window.judge(alert.key(), alert.time)) {
                case DueWindow::Verdict::upcoming:
                    upcoming.push_back(alert);
                    break;
                case DueWindow::Verdict::due:
                    // Appended, not replaced: alerts not yet collected stay in the list.
                    m_due.push_back(alert);
                    becameDue = true;
                    break;
                case DueWindow::Verdict::seen:
                case DueWindow::Verdict::late: // missed during a sleep: retired silently
                    break;
                }
            }
        }
    }
    m_window.end();
    sortByTime(m_due);
    sortByTime(upcoming);
    m_upcoming.setValue(upcoming);

    if (!upcoming.empty()) {
        // Waits for the nearest alert but no longer than kMaxWaitMs, after which check() looks at
        // the clock again, and at least 1 ms.
        const qint64 wait = std::min(now.msecsTo(upcoming.front().time), kMaxWaitMs);
        m_timer.start(m_clock, std::chrono::milliseconds(std::max<qint64>(wait, 1)), [this] { check(); });
    }
    // Comes last, so listeners find the upcoming list and the timer already up to date.
    if (becameDue)
        notifyChanged();
}

} // namespace zorva
