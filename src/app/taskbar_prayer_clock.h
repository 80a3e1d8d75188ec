#pragma once
// The menu-bar prayer clock: while the user has it switched on and a place is
// chosen, the host is sent, every second, the next prayer's name and a live
// countdown ("Asr 01:23:45"), 20 ms after each whole second. On this desktop the
// host shows it with its status item. The day's prayer times are computed once
// per local day, and again after every settings change.

#include "app/prayer_sources.h"
#include "widgets/root_chain_link.h"
#include "features/prayer_times/prayer_countdown.h"

#include <QCoroTask>
#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class AppLocalizations;
class AppSettings;
class AppShell;
class Clock;
class ClockTimer;
class Observable;
class PrayerAlertSettings;
class PrayerSettings;

struct TaskbarPrayerLine {
    QString countdown;
    QString name;
    bool operator==(const TaskbarPrayerLine&) const = default;
};

// The countdown to the next adhan (shifted as shown; the time left in whole
// milliseconds, rounded up to whole seconds, as HH:MM:SS) and the prayer's name.
// Nothing for a day without a next adhan.
std::optional<TaskbarPrayerLine> taskbarPrayerLines(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                                    const AppLocalizations& l10n, const QString& languageCode,
                                                    const QDateTime& now);

class TaskbarPrayerClock : public RootChainLink {
    Q_OBJECT
public:
    using DayLoader = PrayerDayLoader;

    static constexpr int kTickOffsetMs = 20;

    TaskbarPrayerClock(AppSettings& settings, PrayerSettings& prayerSettings, PrayerAlertSettings& alertSettings,
                       AppShell& shell, Clock& clock, DayLoader loadDay, QWidget* parent = nullptr);
    ~TaskbarPrayerClock() override;

    bool isShown() const { return m_shown; }
    // Switched on, a place chosen and the day's times available.
    bool isWanted() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void restart();
    QCoro::Task<> tick();
    QCoro::Task<> draw();
    QCoro::Task<> write(PrayerPlace place);
    std::optional<PrayerData> dayAt(const PrayerPlace& place, const QDateTime& now);
    void hide();
    void watch(Observable& settings);

    AppSettings& m_settings;
    PrayerSettings& m_prayerSettings;
    PrayerAlertSettings& m_alertSettings;
    AppShell& m_shell;
    Clock& m_clock;
    DayLoader m_loadDay;
    std::unique_ptr<ClockTimer> m_tickTimer;
    struct DayCache {
        PrayerPlace place;
        QDate date;
        std::optional<PrayerData> data;
    };
    std::optional<DayCache> m_day;
    bool m_shown = false;
    bool m_busy = false;
};

} // namespace zorva
