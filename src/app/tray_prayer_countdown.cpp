/*
 * Works out the next adhan, turns it into the status item's texts and keeps the host up to date
 * with them. Each refresh() asks the source for a status, starts one sleep until the next text
 * change and queues the send for the event loop. Two counters keep old work from acting: a sleeper
 * whose number is outdated does nothing when it wakes, and a queued status from an earlier refresh
 * is dropped. The last sent text is remembered, so an unchanged status does not reach the host
 * twice.
 */
#include "app/tray_prayer_countdown.h"

#include "base/async.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace zorva {

namespace {
// Added to the wake-up so that the minute count has surely dropped when it is read again; also the
// wait when the next change already lies in the past.
constexpr qint64 kWakeMarginMs = 50;
constexpr qint64 kLongestWaitMs = 60'000;
} // namespace

QString prayerNameKey(PrayerEvent event, const QDateTime& time)
{
    if (event == PrayerEvent::dhuhr && time.date().dayOfWeek() == Qt::Friday)
        return QStringLiteral("jumua");
    return toName(event);
}

std::optional<NextPrayerAdhan> nextPrayerAdhan(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                               const QDateTime& now)
{
    // The first hit wins, so this relies on kFivePrayers being in the order of the day. The
    // comparison is strict: at the very moment of an adhan the countdown moves on to the next one.
    for (const PrayerEvent event : kFivePrayers) {
        const std::optional<QDateTime> adhan = displayedAdhan(event, data.times, configs);
        if (adhan && now < *adhan)
            return NextPrayerAdhan{*adhan, event, true};
    }
    if (!data.nextFajr.isValid())
        return std::nullopt;
    // The next day's fajr is shown with the same shift as today's.
    const std::optional<QDateTime> fajr =
        displayedAdhan(PrayerEvent::fajr, {{PrayerEvent::fajr, data.nextFajr}}, configs);
    return NextPrayerAdhan{*fajr, PrayerEvent::fajr, false};
}

std::optional<TrayPrayerStatus> trayPrayerStatus(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                                 const AppLocalizations& l10n, const QString& languageCode,
                                                 const QDateTime& now)
{
    const std::optional<NextPrayerAdhan> next = nextPrayerAdhan(configs, data, now);
    if (!next)
        return std::nullopt;
    const int minutes = trayMinutesLeft(now, next->adhan);
    TrayPrayerStatus status;
    status.title = trayTitle(minutes, l10n, languageCode);
    status.tooltip =
        trayTooltip(l10n.prayerFullName(prayerNameKey(next->event, next->adhan)), minutes, l10n, languageCode);
    // This list has sunrise too, which nextPrayerAdhan never returns. A line is marked only for an
    // adhan of today; otherwise today's fajr would be marked after isha, while the countdown runs
    // to tomorrow's.
    for (const PrayerEvent event : kPrayerCycle) {
        const std::optional<QDateTime> time = displayedAdhan(event, data.times, configs);
        if (!time)
            continue;
        status.times.append({next->today && event == next->event,
                             l10n.prayerName(prayerNameKey(event, *time)) + QLatin1Char('\t')
                                 + formatClock(time, languageCode)});
    }
    status.nextChange = trayNextChange(next->adhan, minutes);
    return status;
}

int trayMinutesLeft(const QDateTime& now, const QDateTime& adhan)
{
    // 60,999 ms become 60 s and give (60 + 59) / 60 = 1, while 61,000 ms give 120 / 60 = 2. The
    // lower bound covers an adhan already past: -5 s would give 0.
    const qint64 seconds = now.msecsTo(adhan) / 1000; // truncated to whole seconds
    return std::max<qint64>(1, (seconds + 59) / 60);
}

QString trayTitle(int minutes, const AppLocalizations& l10n, const QString& languageCode)
{
    const bool arabic = languageCode == u"ar";
    if (minutes < 100)
        return arabicDigits(minutes, arabic) + l10n.trayMinuteSuffix();
    // Halves round up: 150 minutes are 2.5 hours and give 3, 149 give 2. The smallest value here,
    // 100, gives 2.
    const qint64 hours = std::llround(minutes / 60.0);
    return arabicDigits(hours, arabic) + l10n.trayHourSuffix();
}

QString trayTooltip(const QString& fullName, int minutes, const AppLocalizations& l10n,
                    const QString& languageCode)
{
    // Minutes are padded to two digits, so 65 reads 1:05.
    const QString left = QString::number(minutes / 60) + QLatin1Char(':')
                         + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return l10n.trayTooltipApp() + QLatin1Char('\n') + fullName + QLatin1Char(' ') + l10n.trayTooltipIn()
           + QLatin1Char(' ') + arabicDigits(left, languageCode == u"ar");
}

QDateTime trayNextChange(const QDateTime& adhan, int minutes)
{
    // With adhan at 15:30 and 4 minutes shown, the result is 15:27, when 3 minutes are left. With
    // 1 minute shown it is the adhan itself.
    return adhan.addSecs(-qint64(minutes - 1) * 60);
}

QString trayStatusKey(const TrayPrayerStatus& status)
{
    // nextChange is left out on purpose of the key: it is not sent to the host, so it alone is no
    // reason to send.
    QStringList parts{status.title, status.tooltip};
    for (const PrayerStatusTime& line : status.times)
        parts << (line.next ? QStringLiteral("true") : QStringLiteral("false")) + line.text;
    return parts.join(QLatin1Char('\n'));
}

TrayPrayerCountdown::TrayPrayerCountdown(AppShell& shell, Clock& clock, StatusSource source, QWidget* parent)
    : RootChainLink(parent), m_shell(shell), m_clock(clock), m_source(std::move(source))
{
}

TrayPrayerCountdown::TrayPrayerCountdown(AppShell& shell, Clock& clock, PrayerSources sources, QWidget* parent)
    : TrayPrayerCountdown(shell, clock, {}, parent)
{
    // Zone and source must be set before the refresh() at the end, which uses both. The source
    // keeps referring to the two settings objects, so they have to outlive this countdown.
    m_zone = sources.zone;
    m_source = [sources](const QDateTime& now) -> std::optional<TrayPrayerStatus> {
        const std::optional<PrayerPlace>& place = sources.prayerSettings.place();
        if (!place || !sources.loadDay)
            return std::nullopt;
        const std::optional<PrayerData> day = sources.loadDay(*place, now);
        if (!day)
            return std::nullopt;
        // Looked up on each call, so a refresh after a language change uses the new catalogue.
        const AppLocalizations& l10n = AppLocalizations::of();
        return trayPrayerStatus(sources.alertSettings.countdownConfigs(), *day, l10n, l10n.localeName(), now);
    };
    watch(sources.prayerSettings);
    watch(sources.alertSettings);
    refresh();
}

TrayPrayerCountdown::~TrayPrayerCountdown() = default;

void TrayPrayerCountdown::watch(Observable& settings)
{
    connect(&settings, &Observable::changed, this, &TrayPrayerCountdown::refresh);
}

void TrayPrayerCountdown::changeEvent(QEvent* event)
{
    RootChainLink::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        refresh();
}

void TrayPrayerCountdown::refresh()
{
    ++m_timer; // cancels the pending wake-up
    // Raised before the source is asked, so even a refresh that finds no status discards a send
    // still in the queue.
    const int generation = ++m_generation;
    // Now in the prayer days' own zone: a local time (Qt::LocalTime) has glibc ask the
    // zone file whether it changed at each comparison with a prayer time; a time in a
    // zone compares plain instants.
    const QDateTime now =
        m_zone.isValid() ? QDateTime::fromMSecsSinceEpoch(m_clock.nowMs(), m_zone) : m_clock.now();
    std::optional<TrayPrayerStatus> status = m_source ? m_source(now) : std::nullopt;
    if (!status) {
        // m_shown is set when a status is really sent, so a status dropped from the queue needs no
        // clearing, and repeated refreshes without a status clear once.
        if (m_shown)
            fireAndForget(m_shell.clearPrayerStatus(), QStringLiteral("app shell: clearPrayerStatus"));
        m_shown = false;
        m_lastKey.reset();
        return;
    }
    // At 15:26:30 with the change at 15:27:00 the wait is 30,050 ms. A full minute ahead would
    // give 60,050 and is cut to 60,000.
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
    // Recorded before the host has answered, so a refresh in the meantime does not send the same
    // text again.
    m_lastKey = key;
    m_shown = true;
    fireAndForget(m_shell.showPrayerStatus(status.times, status.title, status.tooltip),
                  QStringLiteral("app shell: prayerStatus"));
}

QCoro::Task<> TrayPrayerCountdown::wakeAfter(std::chrono::milliseconds delay, int timer)
{
    // The widget may be destroyed during the sleep, so the pointer is tested before any member is
    // read.
    QPointer<TrayPrayerCountdown> self(this);
    co_await m_clock.sleep(delay);
    if (self && self->m_timer == timer)
        self->refresh();
}

} // namespace zorva
