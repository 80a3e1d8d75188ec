/*
 * Turns settings, prayer times and content into a list of due reminders and a list of upcoming
 * ones. Everything runs through check(), which is started by the timer, by a change in a source
 * and by the end of load(). Prayer times and plans are cached per day: settingsChanged() drops
 * both, khatmahsChanged() only the plans. Due reminders collect in m_due until takeDue() empties
 * it, and the changed signal tells the receiver to call it.
 */
#include "features/notification_center/reminder_scheduler.h"

#include "base/async.h"
#include "features/notification_center/notification_settings.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_countdown.h"
#include "features/prayer_times/prayer_data.h"
#include "features/prayer_times/prayer_settings.h"
#include "utils/clock.h"

#include <QDebug>

#include <algorithm>

namespace zorva {

namespace {

// Stable, so reminders of one instant keep the order in which they were added.
void sortReminders(QList<PlannedReminder>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const PlannedReminder& a, const PlannedReminder& b) { return a.at < b.at; });
}

// The key survives a move, so the time is compared as well: a shift from 10:00 to 10:02 must count
// as a change. QDateTime compares instants, so the same moment in UTC and in local time is equal;
// timeSpec() tells those apart.
bool sameReminders(const QList<PlannedReminder>& a, const QList<PlannedReminder>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].key() != b[i].key() || a[i].at != b[i].at || a[i].at.timeSpec() != b[i].at.timeSpec())
            return false;
    return true;
}

} // namespace

// m_window reads the clock through m_src, so m_src must stay declared before it in the class.
ReminderScheduler::ReminderScheduler(Sources sources, QObject* parent)
    : Observable(parent), m_src(std::move(sources)), m_window(m_src.clock.now(), kLateLimitMs, kFiredMemoryMs)
{
    // A change in one of these can alter the prayer times or the way they are used, so both caches
    // go. The second group cannot affect the times and drops the plans alone.
    for (Observable* source : std::initializer_list<Observable*>{&m_src.settings, &m_src.alertSettings,
                                                                 &m_src.prayerSettings, &m_src.nudge})
        m_connections.append(connect(source, &Observable::changed, this, &ReminderScheduler::settingsChanged));
    for (Observable* source : std::initializer_list<Observable*>{&m_src.khatmahs, &m_src.contests})
        m_connections.append(connect(source, &Observable::changed, this, &ReminderScheduler::khatmahsChanged));
    // Publishes a first list without waiting for the content; load() plans again when it is done.
    check();
    fireAndForget(load(), QStringLiteral("reminders: content unreadable"));
}

ReminderScheduler::~ReminderScheduler()
{
    dispose();
}

void ReminderScheduler::dispose()
{
    if (m_disposed)
        return;
    // Set before anything else is torn down: load() tests it after its awaits and check() returns
    // early on it, so neither starts the timer again.
    m_disposed = true;
    m_timer.stop();
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

ReminderScheduler::Reminders ReminderScheduler::takeDue()
{
    return std::exchange(m_due, {});
}

void ReminderScheduler::settingsChanged()
{
    m_times.clear();
    m_plans.clear();
    // Forces the next check to publish even if keys and times are equal, since a new text or
    // config need not show in either.
    m_dirty = true;
    check();
}

void ReminderScheduler::khatmahsChanged()
{
    m_plans.clear();
    m_dirty = true;
    check();
}

QCoro::Task<> ReminderScheduler::load()
{
    // Both loads start before either is awaited.
    std::optional<QCoro::Task<ReminderContent>> content;
    std::optional<QCoro::Task<HijriCalendarPtr>> calendar;
    if (m_src.loadContent)
        content.emplace(m_src.loadContent());
    if (m_src.loadCalendar)
        calendar.emplace(m_src.loadCalendar());
    QString contentError;
    QString calendarError;
    std::optional<ReminderContent> loadedContent;
    HijriCalendarPtr loadedCalendar;
    if (content) {
        // Each await has its own try, so a failure of one load does not cost the other its result.
        try {
            loadedContent = co_await std::move(*content);
        } catch (const std::exception& error) {
            contentError = QString::fromUtf8(error.what());
        }
    }
    if (calendar) {
        try {
            loadedCalendar = co_await std::move(*calendar);
        } catch (const std::exception& error) {
            calendarError = QString::fromUtf8(error.what());
        }
    }
    // dispose() may have run during either await.
    if (m_disposed)
        co_return;
    if (!contentError.isEmpty() || !calendarError.isEmpty())
        qDebug().noquote() << QStringLiteral("reminders: content unreadable: (%1, %2)").arg(contentError, calendarError);
    // After a failed load the previous content stays, whereas the calendar below becomes null and
    // no calendar fast or occasion is planned.
    if (loadedContent)
        m_content = std::move(*loadedContent);
    m_calendar = std::move(loadedCalendar);
    // The plans made so far lack the content, so they are thrown away and made anew.
    settingsChanged();
}

// The reference points into m_times or at the static empty value. Later insertions leave it valid,
// but clearing the map or erasing that day does not.
const std::optional<PrayerData>& ReminderScheduler::timesOn(const QDate& day)
{
    static const std::optional<PrayerData> none;
    const std::optional<PrayerPlace>& place = m_src.prayerSettings.place();
    if (!place || !m_src.computeDay)
        return none;
    if (const auto it = m_times.find(day); it != m_times.end())
        return it->second;
    std::optional<PrayerData> data;
    try {
        data = m_src.computeDay(*place, day);
    } catch (const std::exception& error) {
        qDebug().noquote() << "reminders: no prayer times for" << day.toString(Qt::ISODate) << error.what();
    }
    // A failed computation is cached as an empty value too, so it is not repeated and logged at
    // each check; a settings change clears it.
    return m_times.emplace(day, std::move(data)).first->second;
}

const ReminderScheduler::Reminders& ReminderScheduler::planOn(const QDate& day)
{
    if (const auto it = m_plans.find(day); it != m_plans.end())
        return it->second;
    const NotificationSettings& settings = m_src.settings;
    const AppHijri hijri(m_src.prayerSettings);
    // The callbacks refer to the local hijri and to the settings, so inputs must not be used after
    // this function returns.
    ReminderPlanInputs inputs{
        .fires = [&settings](ReminderKind kind) { return settings.fires(kind); },
        .config = [&settings](ReminderKind kind) { return settings.config(kind); },
        .content = &m_content,
        .calendar = m_calendar,
        .khatmahs = m_src.khatmahs.khatmahs(),
        .activeKhatmah = m_src.khatmahs.active(),
        .playedClosesAt = m_src.contests.playedClosesAt(),
        .dhuhrShift = m_src.alertSettings.config(PrayerEvent::dhuhr).offset,
        .hijriOf = [&hijri](const QDate& date) { return hijri.fromDate(date); },
    };
    return m_plans.emplace(day, planReminderDay(day, timesOn(day), inputs)).first->second;
}

std::pair<QList<QDateTime>, QList<BusyWindow>> ReminderScheduler::prayerMinutes(const QDate& today)
{
    QList<QDateTime> instants;
    QList<BusyWindow> windows;
    // Windows reach one day further than the plans, because a reminder planned for tomorrow can
    // fall after midnight or be pushed later. Alert instants stop at tomorrow.
    for (int offset = -1; offset <= 2; ++offset) {
        const std::optional<PrayerData>& data = timesOn(today.addDays(offset));
        if (!data)
            continue;
        for (const PrayerEvent prayer : kFivePrayers) {
            const auto t = timeOf(data->times, prayer);
            if (!t)
                continue;
            const PrayerAlertConfig c = m_src.alertSettings.config(prayer);
            const QDateTime shown = t->addSecs(c.offset * 60LL);
            // A negative iqama means the default for that prayer; 0 is a real value and is kept.
            // With dhuhr shown at 12:00 and an iqamah of 20 minutes the window runs from 11:55 to
            // 12:35.
            const int iqamah = c.iqama >= 0 ? c.iqama : defaultIqamaMinutes(prayer);
            windows.append({shown.addSecs(-5 * 60), shown.addSecs((iqamah + 15) * 60LL)});
        }
        if (offset <= 1)
            for (const PrayerAlert& alert : prayerAlertsForDay(*data, m_src.alertSettings))
                instants.append(alert.time);
    }
    return {instants, windows};
}

void ReminderScheduler::check()
{
    m_timer.stop();
    if (m_disposed)
        return;
    const QDateTime now = m_src.clock.now();
    m_window.begin(now);

    Reminders upcoming;
    bool becameDue = false;
    // With the switch off nothing is planned or judged, so upcoming becomes empty, but reminders
    // already in m_due stay there.
    if (m_src.settings.enabled()) {
        const QDate today = now.toLocalTime().date();
        // Yesterday is kept because its plan can still hold something for the small hours, such as
        // witr at 02:00.
        const QDate oldest = today.addDays(-1);
        std::erase_if(m_times, [&oldest](const auto& entry) { return entry.first < oldest; });
        std::erase_if(m_plans, [&oldest](const auto& entry) { return entry.first < oldest; });
        const auto [alertInstants, windows] = prayerMinutes(today);
        Reminders reminders;
        for (int offset = -1; offset <= 1; ++offset)
            reminders += planOn(today.addDays(offset));
        reminders = arrangeReminders(reminders, alertInstants, windows);
        // Added after the spacing, so the nudge keeps its own time even beside a prayer or another
        // reminder.
        if (const auto& nudge = m_src.nudge.planned())
            reminders.append(*nudge);
        for (const PlannedReminder& r : std::as_const(reminders)) {
            // Judged by key and current time: a reminder moved after its delivery still has its
            // old key and comes back as seen.
            switch (m_window.judge(r.key(), r.at)) {
            case DueWindow::Verdict::upcoming:
                upcoming.append(r);
                break;
            case DueWindow::Verdict::due:
                m_due.append(r);
                becameDue = true;
                break;
            case DueWindow::Verdict::seen:
            case DueWindow::Verdict::late: // the app was asleep or closed: retired silently
                break;
            }
        }
    }
    m_window.end();
    // m_due may still hold reminders from earlier checks, so the whole list is sorted and not just
    // the new ones.
    sortReminders(m_due);
    sortReminders(upcoming);
    m_next = upcoming.isEmpty() ? std::nullopt : std::optional(upcoming.front());
    if (m_dirty || !sameReminders(upcoming, m_upcoming.value())) {
        m_dirty = false;
        m_upcoming.setValue(upcoming);
    }
    // A reminder 12 seconds away gives a wait of 12 seconds, one three minutes away gives 60. The
    // cap means a jump of the clock is noticed at the next check, and the floor of 1 ms rules out
    // a zero or negative wait.
    const qint64 wait = m_next ? std::min(now.msecsTo(m_next->at), kMaxWaitMs) : kMaxWaitMs;
    m_timer.start(m_src.clock, std::chrono::milliseconds(std::max<qint64>(wait, 1)), [this] { check(); });
    // Comes last, so a receiver that calls back finds the lists, m_next and the timer already up
    // to date.
    if (becameDue)
        notifyChanged();
}

} // namespace zorva
