/*
 * Builds the widget's JSON from the settings, the catalogue and computed prayer days, and keeps
 * the file on disk in step with them. The free functions hold no state and only build the
 * document. The class runs a loop of coroutines: schedule() starts a debounce, the debounce that
 * is still current starts write(), and write() sets the timer that leads back to schedule() the
 * next day. Tickets retire outdated timers, and two flags keep writes from overlapping. After a
 * wait, a QPointer is tested before members are used, since the object may be gone.
 */
#include "app/widget_prayer_feed.h"
#include "utils/json.h"

#include "app/tray_prayer_countdown.h"
#include "base/async.h"
#include "base/atomic_file.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "utils/clock.h"

#include <QDir>
#include <QEvent>
#include <QTimeZone>
#include <QPointer>

namespace zorva {

Json widgetFeedDocument(const QString& appPath, const AppLocalizations& l10n, const QString& languageCode,
                        const QList<WidgetFeedDay>& days)
{
    // Keys keep the order in which they are assigned here, and the tests compare the text exactly,
    // so moving an assignment changes the output.
    Json doc = Json::object();
    doc["version"] = 1;
    doc["language"] = toStd(languageCode);
    doc["rtl"] = languageCode == u"ar";
    doc["app"] = toStd(appPath);
    Json strings = Json::object();
    strings["title"] = toStd(l10n.widgetFeedTitle());
    strings["next"] = toStd(l10n.widgetFeedNext());
    // Goes out with its placeholders unfilled, in English "{prayer} in {time}".
    strings["left"] = toStd(l10n.widgetFeedLeft());
    strings["open"] = toStd(l10n.widgetFeedOpen());
    doc["strings"] = std::move(strings);
    Json dayList = Json::array();
    for (const WidgetFeedDay& day : days) {
        Json times = Json::array();
        for (const WidgetFeedTime& t : day.times) {
            Json time = Json::object();
            time["name"] = toStd(t.name);
            time["full"] = toStd(t.full);
            time["time"] = toStd(t.time);
            time["at"] = t.at;
            time["prayer"] = t.prayer;
            times.push_back(std::move(time));
        }
        Json d = Json::object();
        d["date"] = toStd(day.date.toString(QStringLiteral("yyyy-MM-dd")));
        d["times"] = std::move(times);
        dayList.push_back(std::move(d));
    }
    doc["days"] = std::move(dayList);
    return doc;
}

WidgetFeedDay widgetFeedDay(const QDate& date, const PrayerData& data, const PrayerCountdownConfigs& configs,
                            const AppLocalizations& l10n, const QString& languageCode)
{
    WidgetFeedDay day{date, {}};
    for (const PrayerEvent event : kPrayerCycle) {
        // An event without a time is skipped, so a day can hold fewer than six entries and a
        // position in the list does not name a prayer by itself.
        const std::optional<QDateTime> time = displayedAdhan(event, data.times, configs);
        if (!time)
            continue;
        // The shifted time feeds the name key, the clock text and the instant alike, so the three
        // agree.
        const QString key = prayerNameKey(event, *time);
        day.times.append({l10n.prayerName(key), l10n.prayerFullName(key), formatClock(time, languageCode),
                          time->toMSecsSinceEpoch(), event != PrayerEvent::sunrise});
    }
    return day;
}

Json widgetPrayerFeed(const QString& appPath, const PrayerCountdownConfigs& configs, const QDateTime& now,
                      const AppLocalizations& l10n, const QString& languageCode,
                      const std::optional<PrayerPlace>& place, const PrayerDayLoader& loadDay,
                      const QTimeZone& zone)
{
    constexpr int kDays = 30;
    QList<WidgetFeedDay> days;
    // An empty loader is treated like a missing place, because calling an empty std::function
    // throws.
    if (place && loadDay) {
        // The date is taken in the feed's zone: 22:30 UTC on 1 May is already 2 May in Riyadh.
        const QDate today = now.toTimeZone(zone).date();
        for (int n = 0; n < kDays; ++n) {
            const QDate date = today.addDays(n);
            if (const std::optional<PrayerData> data = loadDay(*place, QDateTime(date, QTime(12, 0), zone)))
                days.append(widgetFeedDay(date, *data, configs, l10n, languageCode));
        }
    }
    return widgetFeedDocument(appPath, l10n, languageCode, days);
}

WidgetPrayerFeed::WidgetPrayerFeed(AppShell& shell, Clock& clock, FeedSource source, QWidget* parent)
    : RootChainLink(parent), m_shell(shell), m_clock(clock), m_source(std::move(source))
{
}

WidgetPrayerFeed::WidgetPrayerFeed(AppShell& shell, Clock& clock, PrayerSources sources, QString appPath,
                                   QWidget* parent)
    : WidgetPrayerFeed(shell, clock, {}, parent)
{
    // Place, shifts and catalogue are read at each call, so a change needs nothing more than
    // schedule(). This body runs after the delegated constructor, and the source is first called
    // when the debounce ends, so it is set by then.
    m_source = [sources, appPath](const QDateTime& now) {
        const AppLocalizations& l10n = AppLocalizations::of();
        return widgetPrayerFeed(appPath, sources.alertSettings.countdownConfigs(), now, l10n, l10n.localeName(),
                                sources.prayerSettings.place(), sources.loadDay, sources.zone);
    };
    m_zone = sources.zone;
    watch(sources.prayerSettings);
    watch(sources.alertSettings);
    schedule();
}

void WidgetPrayerFeed::watch(Observable& settings)
{
    connect(&settings, &Observable::changed, this, &WidgetPrayerFeed::schedule);
}

void WidgetPrayerFeed::changeEvent(QEvent* event)
{
    RootChainLink::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        schedule();
}

WidgetPrayerFeed::~WidgetPrayerFeed() = default;

void WidgetPrayerFeed::schedule()
{
    // Raising the ticket outdates each debounce still asleep; those wake up, see a newer number
    // and end.
    fireAndForget(debounce(++m_debounceTicket), QStringLiteral("[widget]"));
}

QCoro::Task<> WidgetPrayerFeed::debounce(int ticket)
{
    QPointer<WidgetPrayerFeed> self(this);
    co_await m_clock.sleep(std::chrono::milliseconds(kDebounceMs));
    if (!self || self->m_debounceTicket != ticket)
        co_return;
    // Reached while write() is suspended in the folder lookup. The flag makes its loop run once
    // more with fresh data.
    if (self->m_writing) {
        // One write at a time: the newest text is written after the current one.
        self->m_writeAgain = true;
        co_return;
    }
    co_await self->write();
}

QCoro::Task<> WidgetPrayerFeed::daily(std::chrono::milliseconds delay, int ticket)
{
    QPointer<WidgetPrayerFeed> self(this);
    co_await m_clock.sleep(delay);
    // Goes through schedule() and not straight to write(), so the daily rewrite also waits out the
    // debounce and merges with other triggers.
    if (self && self->m_dailyTicket == ticket)
        self->schedule();
}

QCoro::Task<> WidgetPrayerFeed::lookUpFolder()
{
    QPointer<WidgetPrayerFeed> self(this);
    const QVariant answer = co_await m_shell.invokeMac(QStringLiteral("widgetFeedFolder"));
    if (!self)
        co_return;
    const QString group = answer.typeId() == QMetaType::QString ? answer.toString() : QString();
    // The outer optional means "asked", the inner one "has a folder". An answer that is no string,
    // or an empty one, is stored as asked without a folder, so the host is not asked again.
    if (group.isEmpty())
        self->m_folder.emplace();
    else
        self->m_folder.emplace(QDir(group).filePath(QStringLiteral("Widgets")));
}

QCoro::Task<> WidgetPrayerFeed::write()
{
    QPointer<WidgetPrayerFeed> self(this);
    m_writing = true;
    do {
        m_writeAgain = false;
        const QDateTime now = m_clock.now();
        // Adding a calendar day instead of 24 hours keeps this right on days when the clocks
        // change.
        const QDateTime nextMidnight(now.toTimeZone(m_zone).date().addDays(1), QTime(0, 0), m_zone);
        // Set before the text is compared, so an unchanged text does not break the daily chain. At
        // 23:58:00.4 the delay is 119,600 + 60,000 = 179,600 ms.
        fireAndForget(daily(std::chrono::milliseconds(now.msecsTo(nextMidnight) + 60'000), ++m_dailyTicket),
                      QStringLiteral("[widget]"));

        const QString text = jsonText(m_source(now));
        // In this loop "continue" jumps to the condition, so a request made meanwhile still gets
        // its pass.
        if (text == m_lastText)
            continue;
        if (!m_folder) {
            co_await lookUpFolder();
            if (!self || !m_folder)
                co_return;
        }
        const std::optional<QString> dir = *m_folder;
        if (!dir)
            continue;
        bool written = false;
        try {
            // An existing folder counts as success; the throw sends a failure to the same handler
            // as a failed file write.
            if (!QDir().mkpath(*dir))
                throw FileSystemError(*dir, QStringLiteral("the folder could not be created"));
            writeFileAtomic(QDir(*dir).filePath(QStringLiteral("prayer.json")), text.toUtf8());
            written = true;
        } catch (const std::exception& e) {
            logLine(QStringLiteral("[widget] the prayer feed could not be written: ") + QString::fromUtf8(e.what()));
        }
        if (written) {
            // Remembered only on success, so after a failure the same text is tried again at the
            // next trigger.
            m_lastText = text;
            fireAndForget(m_shell.call(QStringLiteral("reloadWidgets")), QStringLiteral("[widget]"));
        }
        // A slot may delete this object, which is why the loop condition and the line after it
        // test self first.
        emit writeFinished(written);
    } while (self && m_writeAgain);
    if (self)
        m_writing = false;
}

} // namespace zorva
