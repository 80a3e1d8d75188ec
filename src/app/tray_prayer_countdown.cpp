#include "app/tray_prayer_countdown.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "utils/async.h"
#include "utils/clock.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace zorva {

namespace {
constexpr qint64 kWakeMarginMs = 50;
constexpr qint64 kLongestWaitMs = 60'000;
} // namespace

int trayMinutesLeft(const QDateTime& now, const QDateTime& adhan)
{
    const qint64 seconds = now.msecsTo(adhan) / 1000; // truncated to whole seconds
    return std::max<qint64>(1, (seconds + 59) / 60);
}

QString trayTitle(int minutes, const AppLocalizations& l10n, const QString& languageCode)
{
    const bool arabic = languageCode == u"ar";
    if (minutes < 100)
        return arabicDigits(minutes, arabic) + l10n.trayMinuteSuffix();
    const qint64 hours = std::llround(minutes / 60.0);
    return arabicDigits(hours, arabic) + l10n.trayHourSuffix();
}

QString trayTooltip(const QString& fullName, int minutes, const AppLocalizations& l10n,
                    const QString& languageCode)
{
    const QString left = QString::number(minutes / 60) + QLatin1Char(':')
                         + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return l10n.trayTooltipApp() + QLatin1Char('\n') + fullName + QLatin1Char(' ') + l10n.trayTooltipIn()
           + QLatin1Char(' ') + arabicDigits(left, languageCode == u"ar");
}

QDateTime trayNextChange(const QDateTime& adhan, int minutes)
{
    return adhan.addSecs(-qint64(minutes - 1) * 60);
}

QString trayStatusKey(const TrayPrayerStatus& status)
{
    QStringList parts{status.title, status.tooltip};
    for (const PrayerStatusTime& line : status.times)
        parts << (line.next ? QStringLiteral("true") : QStringLiteral("false")) + line.text;
    return parts.join(QLatin1Char('\n'));
}

TrayPrayerCountdown::TrayPrayerCountdown(AppShell& shell, Clock& clock, StatusSource source, QObject* parent)
    : QObject(parent), m_shell(shell), m_clock(clock), m_source(std::move(source))
{
}

TrayPrayerCountdown::~TrayPrayerCountdown() = default;

void TrayPrayerCountdown::refresh()
{
    ++m_timer; // cancels the pending wake-up
    const int generation = ++m_generation;
    const QDateTime now = m_clock.now();
    std::optional<TrayPrayerStatus> status = m_source ? m_source(now) : std::nullopt;
    if (!status) {
        if (m_shown)
            fireAndForget(m_shell.clearPrayerStatus(), QStringLiteral("app shell: clearPrayerStatus"));
        m_shown = false;
        m_lastKey.reset();
        return;
    }
    qint64 delay = now.msecsTo(status->nextChange) + kWakeMarginMs;
    if (delay >= kLongestWaitMs)
        delay = kLongestWaitMs;
    else if (delay < 0)
        delay = kWakeMarginMs;
    fireAndForget(wakeAfter(std::chrono::milliseconds(delay), m_timer), QStringLiteral("tray countdown"));

    // The send finishes after this refresh has returned; a newer refresh wins.
    QTimer::singleShot(0, this, [this, status = std::move(*status), generation]() mutable {
        send(std::move(status), generation);
    });
}

void TrayPrayerCountdown::send(TrayPrayerStatus status, int generation)
{
    if (generation != m_generation)
        return;
    const QString key = trayStatusKey(status);
    if (m_shown && m_lastKey == key)
        return;
    m_lastKey = key;
    m_shown = true;
    fireAndForget(m_shell.showPrayerStatus(status.times, status.title, status.tooltip),
                  QStringLiteral("app shell: prayerStatus"));
}

QCoro::Task<> TrayPrayerCountdown::wakeAfter(std::chrono::milliseconds delay, int timer)
{
    QPointer<TrayPrayerCountdown> self(this);
    co_await m_clock.sleep(delay);
    if (self && self->m_timer == timer)
        self->refresh();
}

} // namespace zorva
