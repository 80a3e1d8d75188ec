#pragma once
// Keeps the alerts of yesterday, today and tomorrow, moves the ones that have
// just come due into due() and publishes the ones still to come. An alert is due
// when its moment passed since the previous check and it is at most two minutes
// late; it fires at most once, also across sleep, clock changes and recomputed
// days, because fired alerts are remembered by key for 48 hours.

#include "features/prayer_alerts/due_window.h"
#include "features/prayer_alerts/prayer_alert.h"
#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QDate>
#include <QHash>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zorva {

class Clock;
class PrayerAlertSettings;
class PrayerSettings;
class PrayerTimesService;
struct PrayerPlace;

class PrayerAlertScheduler : public Observable {
    Q_OBJECT
public:
    using Alerts = std::vector<PrayerAlert>;
    // One calendar day's prayer data at a place, or none when it cannot be computed.
    using DayComputer = std::function<std::optional<PrayerData>(const PrayerPlace&, const QDate&)>;
    // Alerts the user does not want now (a worship excuse) are neither upcoming nor due.
    using HoldBack = std::function<bool(const PrayerAlert&)>;

    static constexpr qint64 kLateLimitMs = 120'000;
    static constexpr qint64 kMaxWaitMs = 60'000;
    static constexpr qint64 kFiredMemoryMs = 48LL * 3600 * 1000;

    PrayerAlertScheduler(PrayerAlertSettings& alertSettings, PrayerSettings& prayerSettings, Clock& clock,
                         DayComputer computeDay, HoldBack holdBack = {}, QObject* parent = nullptr);
    ~PrayerAlertScheduler() override;

    // A day as the times service gives it at noon of that day.
    static DayComputer serviceDays(const PrayerTimesService& service);

    bool hasDue() const { return !m_due.empty(); }
    const Alerts& due() const { return m_due; }
    // Hands the due alerts over and empties the list in one step.
    Alerts takeDue();
    // Changes only when its contents change.
    ObservableValue<Alerts>& upcoming() { return m_upcoming; }
    std::optional<PrayerAlert> next() const;
    bool timerActive() const { return m_timer.isActive(); }

    // Runs a check now; the hold-back owner calls it when what it holds back changes.
    void check();

private:
    void settingsChanged();
    const Alerts& alertsOf(const PrayerPlace& place, const QDate& date);

    PrayerAlertSettings& m_alertSettings;
    PrayerSettings& m_prayerSettings;
    Clock& m_clock;
    DayComputer m_computeDay;
    HoldBack m_holdBack;
    DueWindow m_window;
    Alerts m_due;
    std::map<QDate, Alerts> m_days;
    ObservableValue<Alerts> m_upcoming;
    ClockTimer m_timer;
};

} // namespace zorva
