/*
 * Computes the reminders of a single day as a list sorted by time. A short-lived planner goes
 * through the kinds in a fixed order, asks for each whether it fires, works out its times and
 * collects the entries, which are sorted at the end. Fasting and contest dates come from free
 * functions that can also be called alone. The key of an entry is built from its kind, its detail
 * and its first planned time, so it survives later moves.
 */
#include "features/notification_center/reminder_plan.h"

#include "features/notification_center/reminder_spacing.h"
#include "features/prayer_times/prayer_data.h"
#include "platform/umm_al_qura_calendar.h"

#include <QTimeZone>

#include <algorithm>

namespace zorva {

namespace {

// The remainder in C++ takes the sign of x, so a day before the reference date would give a
// negative list index: -1 % 7 is -1, and this returns 6. n must be positive, so callers must not
// pass the size of an empty list.
qint64 floorMod(qint64 x, qint64 n)
{
    const qint64 r = x % n;
    return r < 0 ? r + n : r;
}

// Local date-time of the day at a minute of the day; past 1439 rolls into the next day.
QDateTime atMinute(const QDate& day, int minute)
{
    // Rounds towards the earlier day: minute 1500 is 01:00 on the next day, -1 is 23:59 on the day
    // before, and -1440 is 00:00 on the day before, not two days back.
    const int dayShift = minute >= 0 ? minute / 1440 : -((-minute + 1439) / 1440);
    const int m = static_cast<int>(floorMod(minute, 1440));
    return QDateTime(day.addDays(dayShift), QTime(m / 60, m % 60));
}

// Keeps references to the prayer data and the inputs, so it must not outlive the call that
// supplied them. run moves the result out, so a planner serves for one run.
class DayPlanner {
public:
    DayPlanner(const QDate& day, const std::optional<PrayerData>& times, const ReminderPlanInputs& in)
        : m_day(day), m_times(times), m_in(in)
    {
    }

    QList<PlannedReminder> run();

private:
    // Without a fires function no kind fires, and without a config function each kind uses its
    // defaults.
    bool fires(ReminderKind kind) const { return m_in.fires && m_in.fires(kind); }
    ReminderConfig config(ReminderKind kind) const { return m_in.config ? m_in.config(kind) : defaultsOf(kind); }
    // None when the day has no prayer data, so the kinds tied to a prayer are left out while those
    // with fixed times are still planned.
    std::optional<QDateTime> prayer(PrayerEvent event) const
    {
        return m_times ? timeOf(m_times->times, event) : std::nullopt;
    }
    // plannedAt stays empty here, which means that at is itself the planned time. Callers set
    // anchored for times derived from a prayer.
    void add(const QDateTime& at, ReminderKind kind, ReminderMessage::Body body, bool anchored = false)
    {
        m_out.append(PlannedReminder{at, ReminderMessage{kind, std::move(body)}, anchored, std::nullopt});
    }
    // minutes may be negative to fire before the prayer: -60 with maghrib at 18:10 gives 17:10.
    // The condition when carries the weekday rules.
    void byPrayer(ReminderKind kind, PrayerEvent event, int minutes, bool when = true)
    {
        if (!fires(kind) || !when)
            return;
        if (const auto t = prayer(event))
            add(t->addSecs(minutes * 60LL), kind, PlainReminder{}, true);
    }
    void counted();
    void dailyPortion();
    void hijriSteps();

    QDate m_day;
    const std::optional<PrayerData>& m_times;
    const ReminderPlanInputs& m_in;
    QList<PlannedReminder> m_out;
};

// The three kinds are computed in one call, not one by one. A kind that does not fire is passed as
// no count, which differs from a count of zero.
void DayPlanner::counted()
{
    auto countOf = [this](ReminderKind kind) {
        return fires(kind) ? std::optional(config(kind).count) : std::nullopt;
    };
    const CountedReminderTimes times = countedReminderTimes(countOf(ReminderKind::hawqala),
                                                            config(ReminderKind::hawqala).minutes,
                                                            countOf(ReminderKind::dhikrNudge),
                                                            countOf(ReminderKind::salawat));
    for (const int m : times.nudges)
        add(atMinute(m_day, m), ReminderKind::dhikrNudge, PlainReminder{});
    for (const int m : times.salawat)
        add(atMinute(m_day, m), ReminderKind::salawat, PlainReminder{});
    for (const int m : times.hawqala)
        add(atMinute(m_day, m), ReminderKind::hawqala, PlainReminder{});
}

// Spreads the daily page goal over the five prayers, with 10 pages when no khatmah is active.
void DayPlanner::dailyPortion()
{
    if (!fires(ReminderKind::dailyPortion))
        return;
    const int goal = m_in.activeKhatmah ? m_in.activeKhatmah->dailyGoal : 10;
    const int offset = config(ReminderKind::dailyPortion).offset;
    int through = 0;
    for (std::size_t i = 0; i < kFivePrayers.size(); ++i) {
        // The remainder goes to the last prayers, one page each. A goal of 12 gives 2, 2, 2, 3, 3
        // with running totals 2, 4, 6, 9, 12; a goal of 3 gives nothing for the first two prayers
        // and one page for each of the others.
        const int share = goal / 5 + (static_cast<int>(i) >= 5 - goal % 5 ? 1 : 0);
        const auto t = prayer(kFivePrayers[i]);
        if (share <= 0 || !t)
            continue;
        through += share;
        add(t->addSecs(offset * 60LL), ReminderKind::dailyPortion, PortionReminder{share, through, goal}, true);
    }
}

void DayPlanner::hijriSteps()
{
    if (!m_in.calendar)
        return;
    const HijriCalendarData& calendar = *m_in.calendar;
    // Fasts are looked up for tomorrow and announced the evening before, at 20:30. A rule whose id
    // has no toggle is passed over.
    for (const HijriFastRule& rule : fastsOn(m_day.addDays(1), calendar, m_in.hijriOf)) {
        const auto kind = fastToggle(rule.id);
        if (kind && fires(*kind))
            add(QDateTime(m_day, QTime(20, 30)), *kind, FastReminder{rule});
    }
    if (!fires(ReminderKind::occasions) || !m_in.hijriOf)
        return;
    const auto hijri = m_in.hijriOf(m_day);
    if (!hijri)
        return;
    // Occasions are matched against today, unlike the fasts above. Those of type fast are left out
    // because fastsOn already turns them into rules.
    for (const IslamicOccasion& occasion : calendar.occasions)
        if (occasion.type != QLatin1String("fast") && occasion.month == hijri->month && occasion.day == hijri->day)
            add(QDateTime(m_day, QTime(8, 30)), ReminderKind::occasions, OccasionReminder{occasion});
}

// A new kind needs its own step here. unfinishedAdhkar has none, so no plan contains it.
QList<PlannedReminder> DayPlanner::run()
{
    using K = ReminderKind;
    const bool friday = m_day.dayOfWeek() == Qt::Friday;
    const qint64 dayIndex = reminderDayIndex(m_day);

    byPrayer(K::morningAdhkar, PrayerEvent::fajr, 20);
    byPrayer(K::eveningAdhkar, PrayerEvent::asr, 30);
    byPrayer(K::fridayHour, PrayerEvent::maghrib, -60, friday);
    if (fires(K::contest))
        for (const ContestMoment& moment : contestRemindersOn(m_day, m_in.playedClosesAt))
            add(moment.at, K::contest, ContestReminder{moment.results});
    counted();
    // The day index picks the deed, so the choice needs no stored state. From one Friday to the
    // next the index grows by 7, so the Friday list advances by 7 modulo its length.
    if (fires(K::goodDeed)) {
        const QList<GoodDeed>& list = friday ? fridayGoodDeeds() : otherDayGoodDeeds();
        add(atMinute(m_day, config(K::goodDeed).minutes), K::goodDeed,
            GoodDeedReminder{list[floorMod(dayIndex, list.size())]});
    }
    // Stands in for absent content, so the isEmpty checks below cover a null pointer and an empty
    // list alike.
    const ReminderContent empty;
    const ReminderContent& content = m_in.content ? *m_in.content : empty;
    // Two entries a day, taken in sequence: with 5 entries, day index 3 uses entries 1 and 2, and
    // day index 4 uses 3 and 4. A list of one entry gives the same text twice.
    if (fires(K::randomDhikr) && !content.dhikr.isEmpty()) {
        const qint64 n = content.dhikr.size();
        add(QDateTime(m_day, QTime(12, 0)), K::randomDhikr, DhikrReminder{content.dhikr[floorMod(2 * dayIndex, n)]});
        add(QDateTime(m_day, QTime(19, 0)), K::randomDhikr,
            DhikrReminder{content.dhikr[floorMod(2 * dayIndex + 1, n)]});
    }
    if (fires(K::wird))
        add(atMinute(m_day, config(K::wird).minutes), K::wird, PlainReminder{});
    // Each line has its own time and becomes its own reminder. The loop binds to a member of the
    // returned config, which keeps that temporary alive until the loop ends.
    if (fires(K::surah))
        for (const SurahLine& line : config(K::surah).surahs)
            add(atMinute(m_day, line.minutes), K::surah, SurahReminder{line.surah});
    if (fires(K::deed))
        for (const DeedLine& line : config(K::deed).deeds)
            add(atMinute(m_day, line.minutes), K::deed, DeedReminder{line.deed, line.count});
    // A negative reminderMinute means that this khatmah has no reminder.
    if (fires(K::khatmah))
        for (const ReminderKhatmah& khatmah : m_in.khatmahs)
            if (!khatmah.done && khatmah.reminderMinute >= 0)
                add(atMinute(m_day, khatmah.reminderMinute), K::khatmah, KhatmahReminder{khatmah, m_day});
    dailyPortion();
    if (fires(K::memorization))
        add(atMinute(m_day, config(K::memorization).minutes), K::memorization, PlainReminder{});
    // Morning and evening show the same verse; only the time tells their keys apart.
    if (fires(K::verse) && !content.verses.isEmpty()) {
        const DailyVerse& verse = content.verses[floorMod(dayIndex, content.verses.size())];
        add(QDateTime(m_day, QTime(8, 0)), K::verse, VerseReminder{verse});
        add(QDateTime(m_day, QTime(22, 0)), K::verse, VerseReminder{verse});
    }
    // This rotation counts from 1970, the others from 2000. The two counts differ by 10957 days,
    // so swapping them would shift which benefit a day shows.
    if (fires(K::fawaid) && !content.benefits.isEmpty())
        add(QDateTime(m_day, QTime(14, 0)), K::fawaid,
            BenefitReminder{content.benefits[floorMod(reminderEpochDay(m_day), content.benefits.size())]});
    // The chosen minute is applied to the date on which the last third begins, which can be the
    // next calendar day: if it begins at 01:30 on the 11th, minute 120 means 02:00 on the 11th,
    // even in the plan for the 10th.
    if (fires(K::witr) && m_times && m_times->lastThird.isValid())
        add(atMinute(m_times->lastThird.date(), config(K::witr).minutes), K::witr, PlainReminder{});
    byPrayer(K::duha, PrayerEvent::sunrise, 20);
    if (fires(K::zawal) && !friday)
        if (const auto dhuhr = prayer(PrayerEvent::dhuhr)) {
            // The user's shift may delay the reminder but never bring it before the real dhuhr.
            // With dhuhr at 12:10, a shift of 3 gives 12:18, and a shift of -5 gives 12:15.
            const QDateTime shown = dhuhr->addSecs(m_in.dhuhrShift * 60LL);
            add(std::max(shown, *dhuhr).addSecs(5 * 60), K::zawal, PlainReminder{}, true);
        }
    // Both weekday fasts are announced the evening before, hence Sunday for Monday and Wednesday
    // for Thursday.
    byPrayer(K::fastMonday, PrayerEvent::isha, 40, m_day.dayOfWeek() == Qt::Sunday);
    byPrayer(K::fastThursday, PrayerEvent::isha, 40, m_day.dayOfWeek() == Qt::Wednesday);
    hijriSteps();

    // Stable, so reminders at the same time stay in the order in which the steps above added them.
    std::stable_sort(m_out.begin(), m_out.end(),
                     [](const PlannedReminder& a, const PlannedReminder& b) { return a.at < b.at; });
    return std::move(m_out);
}

} // namespace

// The result is part of key(), so changing one of these strings changes the ids of toasts and
// notifications. A body type without a branch here yields an empty detail and is told apart by
// kind and time alone.
QString ReminderMessage::detail() const
{
    return std::visit(
        [](const auto& b) -> QString {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, ContestReminder>)
                return b.results ? QStringLiteral("results") : QStringLiteral("open");
            else if constexpr (std::is_same_v<T, SurahReminder>)
                return QString::number(b.surah);
            else if constexpr (std::is_same_v<T, DeedReminder>)
                return toName(b.deed) + u':' + QString::number(b.count);
            else if constexpr (std::is_same_v<T, PortionReminder>)
                return QString::number(b.through);
            else if constexpr (std::is_same_v<T, VerseReminder>)
                return QString::number(b.verse.n) + u':' + QString::number(b.verse.ayah);
            else if constexpr (std::is_same_v<T, OccasionReminder>)
                return b.occasion.id;
            else
                return QString();
        },
        body);
}

QString PlannedReminder::key() const
{
    const QDateTime& planned = plannedAt ? *plannedAt : at;
    return toName(message.kind) + u'|' + message.detail() + u'|' + QString::number(planned.toMSecsSinceEpoch());
}

// The first planned time is kept through repeated moves: 12:00 moved to 12:05 and then to 12:10
// still has 12:00 as plannedAt, and so the same key.
PlannedReminder PlannedReminder::movedTo(const QDateTime& time) const
{
    return PlannedReminder{time, message, anchored, plannedAt ? plannedAt : std::optional(at)};
}

// Negative for dates before 2000, which is why the list lookups go through floorMod.
qint64 reminderDayIndex(const QDate& date)
{
    return QDate(2000, 1, 1).daysTo(date);
}

qint64 reminderEpochDay(const QDate& date)
{
    return QDate(1970, 1, 1).daysTo(date);
}

QList<PlannedReminder> planReminderDay(const QDate& day, const std::optional<PrayerData>& times,
                                       const ReminderPlanInputs& inputs)
{
    return DayPlanner(day, times, inputs).run();
}

// Empty when the Hijri date is unknown.
QList<HijriFastRule> fastsOn(const QDate& date, const HijriCalendarData& calendar,
                             const std::function<std::optional<HijriDate>(const QDate&)>& hijriOf)
{
    QList<HijriFastRule> rules;
    const auto hijri = hijriOf ? hijriOf(date) : std::nullopt;
    if (!hijri)
        return rules;
    // A no-fast day overrides everything, so this check must come before both the rules and the
    // fasts that come from occasions.
    for (const HijriNoFastDay& noFast : calendar.noFastDays)
        if (noFast.month == hijri->month && noFast.day == hijri->day)
            return rules;
    for (const HijriFastRule& rule : calendar.fastRules)
        if (rule.matches(hijri->day, hijri->month, date.dayOfWeek()))
            rules.append(rule);
    for (const IslamicOccasion& occasion : calendar.occasions)
        if (occasion.type == QLatin1String("fast") && occasion.month == hijri->month && occasion.day == hijri->day)
            rules.append(HijriFastRule::ofOccasion(occasion));
    return rules;
}

// Several rule ids may share one toggle, as ashura and tasua do. A rule id that is not listed here
// leads to no reminder.
std::optional<ReminderKind> fastToggle(const QString& ruleId)
{
    if (ruleId == QLatin1String("white_days"))
        return ReminderKind::whiteDays;
    if (ruleId == QLatin1String("shawwal"))
        return ReminderKind::shawwal;
    if (ruleId == QLatin1String("dhul_hijjah"))
        return ReminderKind::dhulHijjah;
    if (ruleId == QLatin1String("ashura") || ruleId == QLatin1String("tasua"))
        return ReminderKind::ashura;
    if (ruleId == QLatin1String("arafah"))
        return ReminderKind::arafah;
    return std::nullopt;
}

// Can return both moments for one day: the opening at 9:30 and the results at 9:45.
QList<ContestMoment> contestRemindersOn(const QDate& day, const std::optional<QDateTime>& playedClosesAt)
{
    QList<ContestMoment> moments;
    const QDateTime o(day, QTime(9, 30));
    const QDateTime p(day.addDays(-1), QTime(9, 30));
    const ContestWeek week = ContestWeek::of(o);
    // Open now but not at the same time yesterday holds only on the first such morning, so the
    // opening is announced once. It is left out when an hour or less remains, or when
    // playedClosesAt lies after this moment.
    if (week.isOpenAt(o) && !week.isOpenAt(p) && o < week.closesAt().addSecs(-3600)
        && (!playedClosesAt || !(*playedClosesAt > o)))
        moments.append({o, false});
    if (!playedClosesAt)
        return moments;
    const QDateTime r(day, QTime(9, 45));
    const QDateTime c = playedClosesAt->addSecs(15 * 60);
    // The results are due at the first 9:45 that is at least 15 minutes after closing. With
    // closing at 20:00 on Friday the window runs from 20:15 to 20:15 on Saturday, so Saturday's
    // 9:45 falls inside and Sunday's does not. The start is included and the end is not, so
    // closing at exactly 9:30 still gives one reminder, not two.
    if (!(r < c) && r < c.addSecs(24 * 3600))
        moments.append({r, true});
    return moments;
}

} // namespace zorva
