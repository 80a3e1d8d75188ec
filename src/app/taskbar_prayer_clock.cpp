/*
 * Keeps a line with the next prayer and the time left to it in the desktop's bar, redrawn about
 * once a second. Every change of settings or language goes through restart, which stops the timer,
 * drops the cached day and then either hides the line or starts tick. A tick draws and then
 * schedules the next one. draw admits one write at a time, write works out the text, and m_shown
 * remembers whether the host has a line to remove.
 */
#include "app/taskbar_prayer_clock.h"

#include "app/tray_prayer_countdown.h"
#include "base/async.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "services/app_settings.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"

#include <QEvent>
#include <QPointer>

namespace zorva {

std::optional<TaskbarPrayerLine> taskbarPrayerLines(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                                    const AppLocalizations& l10n, const QString& languageCode,
                                                    const QDateTime& now)
{
    const std::optional<NextPrayerAdhan> next = nextPrayerAdhan(configs, data, now);
    if (!next)
        return std::nullopt;
    // With 1 ms left the sum below gives (1 + 999) / 1000 = 1 second and with 1001 ms it gives 2;
    // an adhan already reached gives 0.
    const qint64 leftMs = now.msecsTo(next->adhan);
    // Rounded up, so the last second before the adhan still reads 00:00:01.
    const qint64 seconds = leftMs > 0 ? (leftMs + 999) / 1000 : 0;
    return TaskbarPrayerLine{formatCountdown(std::chrono::seconds(seconds), languageCode == QStringLiteral("ar")),
                             l10n.prayerName(prayerNameKey(next->event, next->adhan))};
}

TaskbarPrayerClock::TaskbarPrayerClock(AppSettings& settings, PrayerSettings& prayerSettings,
                                       PrayerAlertSettings& alertSettings, AppShell& shell, Clock& clock,
                                       DayLoader loadDay, QWidget* parent)
    : RootChainLink(parent),
      m_settings(settings),
      m_prayerSettings(prayerSettings),
      m_alertSettings(alertSettings),
      m_shell(shell),
      m_clock(clock),
      m_loadDay(std::move(loadDay)),
      m_tickTimer(std::make_unique<ClockTimer>())
{
    watch(m_settings);
    watch(m_prayerSettings);
    // The adhan shifts move the countdown.
    watch(m_alertSettings);
    // The signals report later changes only, so the first drawing is started here.
    restart();
}

TaskbarPrayerClock::~TaskbarPrayerClock()
{
    m_tickTimer->stop();
    // The line lives in the host and would stay there after this object is gone.
    if (m_shown)
        fireAndForget(m_shell.hideMenuBarClock(), QStringLiteral("app shell: hideMenuBarClock"));
}

void TaskbarPrayerClock::watch(Observable& settings)
{
    connect(&settings, &Observable::changed, this, &TaskbarPrayerClock::restart);
}

// Needs the setting, a chosen place and a loader; an empty loader counts as "not wanted".
bool TaskbarPrayerClock::isWanted() const
{
    return m_settings.taskbarPrayerClock() && m_prayerSettings.place().has_value() && m_loadDay;
}

void TaskbarPrayerClock::changeEvent(QEvent* event)
{
    RootChainLink::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        restart();
}

void TaskbarPrayerClock::restart()
{
    m_tickTimer->stop();
    // The cache is keyed by place and date alone, so a change in any other setting would go
    // unnoticed if the old day were kept.
    m_day.reset();
    if (!isWanted()) {
        hide();
        return;
    }
    fireAndForget(tick(), QStringLiteral("app shell: menuBarClock"));
}

void TaskbarPrayerClock::hide()
{
    if (!m_shown)
        return;
    // Cleared before the call goes out, so a second hide sends nothing.
    m_shown = false;
    fireAndForget(m_shell.hideMenuBarClock(), QStringLiteral("app shell: hideMenuBarClock"));
}

QCoro::Task<> TaskbarPrayerClock::tick()
{
    // The widget may be destroyed while the drawing is awaited, so the pointer is checked before
    // any member is touched. The wish is checked again too, as the settings may have changed
    // meanwhile.
    QPointer<TaskbarPrayerClock> self(this);
    if (isWanted())
        co_await draw();
    if (!self || !isWanted())
        co_return;
    // Each tick lands just after a whole second, when the countdown's text changes.
    const int delay = 1000 + kTickOffsetMs - m_clock.now().time().msec();
    // At 250 ms past the second the delay is 750 ms plus the offset. It is worked out afresh from
    // the clock on each tick, so small delays do not add up.
    m_tickTimer->start(m_clock, std::chrono::milliseconds(delay),
                       [this] { fireAndForget(tick(), QStringLiteral("app shell: menuBarClock")); });
}

QCoro::Task<> TaskbarPrayerClock::draw()
{
    // One write to the host at a time: a tick that comes meanwhile sends nothing.
    if (m_busy)
        co_return;
    const std::optional<PrayerPlace> place = m_prayerSettings.place();
    if (!place)
        co_return;
    QPointer<TaskbarPrayerClock> self(this);
    m_busy = true;
    std::exception_ptr failure;
    try {
        co_await write(*place);
    } catch (...) {
        // Held back so that m_busy is cleared first; otherwise one failed write would block all
        // later ones.
        failure = std::current_exception();
    }
    // The coroutine can outlive the widget, and then there is no flag left to clear.
    if (self)
        m_busy = false;
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> TaskbarPrayerClock::write(PrayerPlace place)
{
    const QDateTime now = m_clock.now().toLocalTime();
    const std::optional<PrayerData> day = dayAt(place, now);
    const std::optional<TaskbarPrayerLine> line =
        day ? taskbarPrayerLines(m_alertSettings.countdownConfigs(), *day, AppLocalizations::of(),
                                 m_settings.languageCode(), now)
            : std::nullopt;
    if (!line) {
        // A day that cannot be computed has no countdown to show.
        hide();
        co_return;
    }
    // Set before the wait, so a hide that comes during the write still reaches the host.
    m_shown = true;
    co_await m_shell.showMenuBarClock(line->name + QLatin1Char(' ') + line->countdown);
}

// Calls the loader only when the place or the date has changed, for example at midnight, and not
// on every tick. An empty result is cached as well, so a day that cannot be computed is not tried
// again each second.
std::optional<PrayerData> TaskbarPrayerClock::dayAt(const PrayerPlace& place, const QDateTime& now)
{
    if (!m_day || !(m_day->place == place) || m_day->date != now.date())
        m_day = DayCache{place, now.date(), m_loadDay(place, now)};
    return m_day->data;
}

} // namespace zorva
