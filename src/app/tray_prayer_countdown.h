#pragma once
// The status item's prayer countdown: whole minutes to the next adhan as its
// title, a two-line tooltip and today's six times for its menu. The component
// sends the host a status only when its text changed, and wakes 50 ms after each
// change of the minute count (at least once a minute). It is a link of the root
// chain: it draws nothing and shows the rest of the chain.
//
// The next-adhan lookup and the prayer name key here are shared with the
// menu-bar clock.

#include "app/prayer_sources.h"
#include "widgets/root_chain_link.h"
#include "features/prayer_times/prayer_countdown.h"
#include "platform/app_shell.h"

#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;
class Clock;
class Observable;

struct TrayPrayerStatus {
    QString title;
    QString tooltip;
    QList<PrayerStatusTime> times;
    QDateTime nextChange; // when the title's minute count drops by one
    bool operator==(const TrayPrayerStatus&) const = default;
};

// The next adhan as shown: moved by the prayer's adhan shift.
struct NextPrayerAdhan {
    QDateTime adhan;
    PrayerEvent event = PrayerEvent::fajr;
    bool today = true; // false for the next day's fajr
    bool operator==(const NextPrayerAdhan&) const = default;
};

// "jumua" for a dhuhr that falls on a Friday (the weekday of the time itself),
// else the event's name: the key of the prayer name texts.
QString prayerNameKey(PrayerEvent event, const QDateTime& time);

// The first of the five prayers whose shifted adhan is after `now`; after isha,
// the next day's fajr with fajr's shift. Nothing for a day without data.
std::optional<NextPrayerAdhan> nextPrayerAdhan(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                               const QDateTime& now);

// The status item's texts at `now`; nothing when the day has no next adhan.
std::optional<TrayPrayerStatus> trayPrayerStatus(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                                 const AppLocalizations& l10n, const QString& languageCode,
                                                 const QDateTime& now);

// Whole minutes left, rounded up, at least 1: 61 to 120 seconds give 2.
int trayMinutesLeft(const QDateTime& now, const QDateTime& adhan);
// "59m" under 100 minutes, else the nearest whole hour: "2h" ("د" / "س" in Arabic).
QString trayTitle(int minutes, const AppLocalizations& l10n, const QString& languageCode);
// "Zorva" and "<full name> in <H:MM>" on two lines.
QString trayTooltip(const QString& fullName, int minutes, const AppLocalizations& l10n,
                    const QString& languageCode);
// The moment the minute count of an adhan drops by one.
QDateTime trayNextChange(const QDateTime& adhan, int minutes);
// The text compared to decide whether the host needs a new status.
QString trayStatusKey(const TrayPrayerStatus& status);

class TrayPrayerCountdown : public RootChainLink {
    Q_OBJECT
public:
    // The status at a moment, or nothing while no place is chosen.
    using StatusSource = std::function<std::optional<TrayPrayerStatus>(const QDateTime& now)>;

    // Driven by its caller: nothing happens until refresh().
    TrayPrayerCountdown(AppShell& shell, Clock& clock, StatusSource source, QWidget* parent = nullptr);
    // Over the chosen place, the adhan shifts and the catalogue in effect; it
    // follows both settings objects and the language, and refreshes at once.
    TrayPrayerCountdown(AppShell& shell, Clock& clock, PrayerSources sources, QWidget* parent = nullptr);
    ~TrayPrayerCountdown() override;

    // Every change of this object refreshes the countdown.
    void watch(Observable& settings);

    // Runs on every change of the prayer or alert settings, of the language, and
    // when the wake-up comes.
    void refresh();

    bool shown() const { return m_shown; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void send(TrayPrayerStatus status, int generation);
    QCoro::Task<> wakeAfter(std::chrono::milliseconds delay, int timer);

    AppShell& m_shell;
    Clock& m_clock;
    StatusSource m_source;
    // The zone the prayer days are worked out in; invalid when the caller gives the source.
    QTimeZone m_zone;
    int m_generation = 0;
    int m_timer = 0; // the pending wake-up's number; a new one cancels the old
    std::optional<QString> m_lastKey;
    bool m_shown = false;
};

} // namespace zorva
