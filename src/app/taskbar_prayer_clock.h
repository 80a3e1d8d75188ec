#pragma once
// The menu-bar prayer clock: while the user has it switched on and a place is
// chosen, the host is sent, every second, the next prayer's name and a live
// countdown ("Asr 01:23:45"), 20 ms after each whole second. On this desktop the
// host shows it with its status item. The day's prayer times are computed once
// per local day, and again after every settings change.

#include "app/root_chain_link.h"
#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_place.h"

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
class PrayerSettings;

// The next prayer: its name key ("asr", "jumua" ...) and the adhan time shown.
struct NextAdhan {
    QString nameKey;
    QDateTime adhan;
};

struct TaskbarPrayerLine {
    QString countdown;
    QString name;
    bool operator==(const TaskbarPrayerLine&) const = default;
};

// The countdown to the adhan (the time left in whole milliseconds, rounded up to
// whole seconds, as HH:MM:SS) and the prayer's name.
TaskbarPrayerLine taskbarPrayerLines(const NextAdhan& next, const AppLocalizations& l10n,
                                     const QString& languageCode, const QDateTime& now);

// The next of the five prayers after `now`, or the next day's fajr after isha;
// a Friday's dhuhr is named "jumua". Adhan times are taken as computed: the
// per-prayer shifts belong to the prayer alert settings.
std::optional<NextAdhan> nextAdhanUnshifted(const PrayerData& day, const QDateTime& now);

class TaskbarPrayerClock : public RootChainLink {
    Q_OBJECT
public:
    using DayLoader = std::function<std::optional<PrayerData>(const PrayerPlace& place, const QDateTime& now)>;
    // The next adhan after `now` in a day's data.
    using NextAdhanFinder = std::function<std::optional<NextAdhan>(const PrayerData& day, const QDateTime& now)>;

    static constexpr int kTickOffsetMs = 20;

    TaskbarPrayerClock(AppSettings& settings, PrayerSettings& prayerSettings, AppShell& shell, Clock& clock,
                       DayLoader loadDay, NextAdhanFinder findNext, QWidget* parent = nullptr);
    ~TaskbarPrayerClock() override;

    // Another settings object whose every change restarts the clock (the alert
    // settings, whose adhan shifts move the countdown).
    void watch(Observable& settings);

    bool isShown() const { return m_shown; }
    // Switched on, a place chosen and the next-adhan lookup available.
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

    AppSettings& m_settings;
    PrayerSettings& m_prayerSettings;
    AppShell& m_shell;
    Clock& m_clock;
    DayLoader m_loadDay;
    NextAdhanFinder m_findNext;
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
