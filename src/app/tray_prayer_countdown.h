#pragma once
// The status item's prayer countdown: whole minutes to the next adhan as its
// title, a two-line tooltip and today's six times for its menu. The component
// sends the host a status only when its text changed, and wakes 50 ms after each
// change of the minute count (at least once a minute).

#include "platform/app_shell.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;
class Clock;

struct TrayPrayerStatus {
    QString title;
    QString tooltip;
    QList<PrayerStatusTime> times;
    QDateTime nextChange; // when the title's minute count drops by one
    bool operator==(const TrayPrayerStatus&) const = default;
};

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

class TrayPrayerCountdown : public QObject {
    Q_OBJECT
public:
    // The status at a moment, or nothing while no place is chosen.
    using StatusSource = std::function<std::optional<TrayPrayerStatus>(const QDateTime& now)>;

    TrayPrayerCountdown(AppShell& shell, Clock& clock, StatusSource source, QObject* parent = nullptr);
    ~TrayPrayerCountdown() override;

    // Runs on every change of the prayer or alert settings, of the language, and
    // when the wake-up comes.
    void refresh();

    bool shown() const { return m_shown; }

private:
    void send(TrayPrayerStatus status, int generation);
    QCoro::Task<> wakeAfter(std::chrono::milliseconds delay, int timer);

    AppShell& m_shell;
    Clock& m_clock;
    StatusSource m_source;
    int m_generation = 0;
    int m_timer = 0; // the pending wake-up's number; a new one cancels the old
    std::optional<QString> m_lastKey;
    bool m_shown = false;
};

} // namespace zorva
