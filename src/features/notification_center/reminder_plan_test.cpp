/*
 * Checks what planReminderDay() plans for a fixed day, along with fastsOn(), contestRemindersOn()
 * and the keys of PlannedReminder. PlanWorld holds the configs, content and Hijri dates, and its
 * inputs read them through callbacks, so a test changes the world first and then calls plan().
 * planNames() flattens the result into short strings that are compared with times worked out by
 * hand. A plan belongs to the day it is made for, yet may hold an instant after midnight, such as
 * witr at 02:00 on the next date.
 */
#include "features/notification_center/reminder_plan.h"

#include "l10n/app_localizations.h"
#include "platform/umm_al_qura_calendar.h"

#include "support/prayer_test_day.h"

#include <QMap>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using K = ReminderKind;

// Every kind on, with user times that do not collide with the fixed ones.
ReminderConfig allOnConfig(ReminderKind kind)
{
    ReminderConfig config = defaultsOf(kind).withOn(true);
    // Surah and deed take their times from lists, so each gets one known line here: minute 600 is
    // 10:00 and minute 1230 is 20:30.
    if (kind == K::surah)
        config.surahs = {SurahLine{18, 600}};
    if (kind == K::deed)
        config.deeds = {DeedLine{ReminderDeed::istighfar, 100, 1230}};
    return config;
}

// The callbacks capture this and inputs.content points at a member, so a copied or moved PlanWorld
// would go on reading the object it came from. Keep it as a local that stays in place.
struct PlanWorld {
    QMap<ReminderKind, ReminderConfig> configs;
    ReminderContent content;
    QMap<QDate, HijriDate> hijri;
    ReminderPlanInputs inputs;

    PlanWorld()
    {
        // The list sizes take part in the rotation: picks are remainders by 3 for dhikr and
        // benefits and by 2 for verses, so adding an entry here changes the ids expected in the
        // first test.
        content.dhikr = {RandomDhikr{"d0", "ذكر ٠", "", {}, {}}, RandomDhikr{"d1", "ذكر ١", "", {}, {}},
                         RandomDhikr{"d2", "ذكر ٢", "", {}, {}}};
        content.verses = {DailyVerse{"البقرة", 2, 255, "آية"}, DailyVerse{"الإخلاص", 112, 1, "آية"}};
        content.benefits = {DailyBenefit{"b0", "فائدة", {}}, DailyBenefit{"b1", "فائدة", {}},
                            DailyBenefit{"b2", "فائدة", {}}};
        // Both callbacks look the config up when the plan is made, so a test may still change
        // configs after construction.
        inputs.fires = [this](ReminderKind kind) { return config(kind).on; };
        inputs.config = [this](ReminderKind kind) { return config(kind); };
        inputs.content = &content;
        // A date that is not in the map has no Hijri date, so a test must enter each date whose
        // calendar fasts or occasions it expects.
        inputs.hijriOf = [this](const QDate& date) {
            return hijri.contains(date) ? std::optional(hijri.value(date)) : std::nullopt;
        };
    }
    ReminderConfig config(ReminderKind kind) const
    {
        // A kind without an entry counts as on, which is why a fresh PlanWorld plans everything.
        return configs.contains(kind) ? configs.value(kind) : allOnConfig(kind);
    }
    void onlyOn(std::initializer_list<ReminderKind> kinds)
    {
        // Writes an entry for every kind, listed or not; an unlisted kind without one would fall
        // back to allOnConfig() and stay on.
        for (const ReminderKind kind : allReminderKinds())
            configs[kind] = allOnConfig(kind).withOn(std::find(kinds.begin(), kinds.end(), kind) != kinds.end());
    }
    QList<PlannedReminder> plan(const QDate& day, bool withTimes = true) const
    {
        return planReminderDay(day, withTimes ? std::optional(test::prayerDayOn(day)) : std::nullopt, inputs);
    }
};

// "kind detail MM-dd HH:mm" plus "*" when anchored.
QStringList planNames(const QList<PlannedReminder>& list)
{
    QStringList out;
    // A kind with an empty detail leaves two spaces in a row, as in "wird  03-04 20:00"; the
    // expected strings must keep both.
    for (const PlannedReminder& r : list)
        out << QStringLiteral("%1 %2 %3%4")
                   .arg(toName(r.message.kind), r.message.detail(), r.at.toString(QStringLiteral("MM-dd HH:mm")),
                        r.anchored ? QStringLiteral("*") : QString());
    return out;
}

HijriCalendarPtr calendarWith(QList<HijriFastRule> rules, QList<IslamicOccasion> occasions = {},
                              QList<HijriNoFastDay> noFast = {})
{
    auto calendar = std::make_shared<HijriCalendarData>();
    calendar->fastRules = std::move(rules);
    calendar->occasions = std::move(occasions);
    calendar->noFastDays = std::move(noFast);
    return calendar;
}

HijriFastRule whiteDays()
{
    // No month is set, so the rule is not tied to one: it matches 13 Ramadan in the first test.
    HijriFastRule rule;
    rule.id = QStringLiteral("white_days");
    rule.dayFrom = 13;
    rule.dayTo = 15;
    return rule;
}

TEST(ReminderPlan, AWednesdayWithEveryKindOn)
{
    PlanWorld w;
    const QDate day = test::kPrayerWednesday;
    // Wednesday is 12 Ramadan here, Thursday the 13th: a white day.
    w.hijri[day] = HijriDate{1447, 9, 12, 3};
    w.hijri[day.addDays(1)] = HijriDate{1447, 9, 13, 4};
    // An occasion is announced on its own day, here at 08:30, while a fast is announced the
    // evening before. That is why badr_eve sits on the 12th and the white day on the 13th, and
    // both land in one plan.
    w.inputs.calendar = calendarWith({whiteDays()}, {IslamicOccasion{.id = "badr_eve", .month = 9, .day = 12, .type = "other", .nameAr = "ذكرى", .nameEn = "Eve"}});
    // Of the three only k1 gives a reminder, at minute 1290, which is 21:30. k2 is done, and k3
    // has the minute -1, which means no reminder time.
    w.inputs.khatmahs = {ReminderKhatmah{.id = "k1", .reminderMinute = 1290},
                         ReminderKhatmah{.id = "k2", .done = true, .reminderMinute = 1300},
                         ReminderKhatmah{.id = "k3", .reminderMinute = -1}};

    // The starred times are fixed distances from a prayer: portions 20 minutes after theirs, duha
    // 20 after sunrise (06:20 to 06:40), zawal 5 after dhuhr, evening adhkar 30 after asr and the
    // Thursday fast 40 after isha (19:30 to 20:10).
    const QList<PlannedReminder> plan = w.plan(day);
    // Expected times worked out by hand from the fixture's prayers (fajr 05:00,
    // sunrise 06:20, dhuhr 12:00, asr 15:30, maghrib 18:00, isha 19:30, last third 01:20).
    const QStringList expected = {
        "morningAdhkar  03-04 05:20*", "dailyPortion 2 03-04 05:20*", "memorization  03-04 06:00",
        "duha  03-04 06:40*",          "dhikrNudge  03-04 07:00",     "salawat  03-04 07:15",
        "verse 112:1 03-04 08:00",     "occasions badr_eve 03-04 08:30", "goodDeed  03-04 10:00",
        "surah 18 03-04 10:00",        "hawqala  03-04 11:00",        "randomDhikr  03-04 12:00",
        "zawal  03-04 12:05*",         "dailyPortion 4 03-04 12:20*", "dhikrNudge  03-04 14:00",
        "fawaid  03-04 14:00",         "dailyPortion 6 03-04 15:50*", "eveningAdhkar  03-04 16:00*",
        "dailyPortion 8 03-04 18:20*", "randomDhikr  03-04 19:00",    "dailyPortion 10 03-04 19:50*",
        "wird  03-04 20:00",           "fastThursday  03-04 20:10*",  "deed istighfar:100 03-04 20:30",
        "whiteDays  03-04 20:30",      "dhikrNudge  03-04 21:00",     "salawat  03-04 21:15",
        "khatmah  03-04 21:30",        "verse 112:1 03-04 22:00",     "witr  03-05 02:00",
    };
    QStringList got = planNames(plan);
    QStringList want = expected;
    // Reminders of one instant have no set order.
    got.sort();
    want.sort();
    EXPECT_EQ(got, want);
    // Looks at the plan itself, since got was reordered above. Two reminders at one instant pass;
    // a step back in time fails.
    for (qsizetype i = 1; i < plan.size(); ++i)
        EXPECT_FALSE(plan[i].at < plan[i - 1].at) << "not sorted at " << i;

    // The day's picks by rotation: day 9559 since 2000-01-01 and day 20516 since 1970; the
    // verse is 9559 mod 2 = 1.
    for (const PlannedReminder& r : plan) {
        if (const auto* deed = std::get_if<GoodDeedReminder>(&r.message.body)) {
            EXPECT_EQ((AppLocalizations::forLanguage(true).*deed->deed.title)(), "Visit the sick"); // 9559 mod 14 = 11
        }
        if (const auto* dhikr = std::get_if<DhikrReminder>(&r.message.body)) {
            // Two dhikr are planned a day, so the index runs on between them: 19118 mod 3 = 2 at
            // noon, then 19119 mod 3 = 0 at 19:00.
            EXPECT_EQ(dhikr->dhikr.id, QString(r.at.time().hour() == 12 ? "d2" : "d0")); // 2*9559 mod 3 = 2
        }
        if (const auto* benefit = std::get_if<BenefitReminder>(&r.message.body)) {
            EXPECT_EQ(benefit->benefit.id, "b2"); // 20516 mod 3 = 2
        }
    }
}

TEST(ReminderPlan, FridaySundayAndNoPlace)
{
    PlanWorld w;
    const QStringList friday = planNames(w.plan(test::kPrayerFriday));
    // One hour before maghrib at 18:00.
    EXPECT_TRUE(friday.contains("fridayHour  03-06 17:00*"));
    // Friday has no zawal reminder, although the kind is on; the Sunday check below shows it back
    // at 12:05.
    EXPECT_FALSE(friday.filter("zawal").size());
    EXPECT_TRUE(friday.contains("contest open 03-06 09:30"));
    for (const PlannedReminder& r : w.plan(test::kPrayerFriday))
        if (const auto* deed = std::get_if<GoodDeedReminder>(&r.message.body)) {
            EXPECT_EQ(deed->deed.target, GoodDeedTarget::kahf); // 9561 mod 3 = 0
        }

    const QStringList sunday = planNames(w.plan(test::kPrayerFriday.addDays(2)));
    // Planned on Sunday evening for the next day, at isha plus 40 minutes. No calendar is set in
    // this test, so the weekday alone is enough.
    EXPECT_TRUE(sunday.contains("fastMonday  03-08 20:10*"));
    EXPECT_TRUE(sunday.contains("zawal  03-08 12:05*"));

    // Without a place only the time-of-day reminders remain.
    const QStringList bare = planNames(w.plan(test::kPrayerWednesday, false));
    // Witr carries no star in the full plan, yet it still needs the prayer times and disappears
    // with them.
    for (const char* gone : {"morningAdhkar", "dailyPortion", "witr", "zawal", "duha", "fastThursday"})
        EXPECT_TRUE(bare.filter(gone).isEmpty()) << gone;
    EXPECT_TRUE(bare.contains("wird  03-04 20:00"));
}

TEST(ReminderPlan, ZawalFollowsTheLaterOfDhuhrAndItsShownAdhan)
{
    PlanWorld w;
    w.onlyOn({K::zawal});
    // The reminder is five minutes after the later of 12:00 and 12:00 plus the shift. A shift of
    // -10 would show the adhan at 11:50, but the base stays 12:00, giving 12:05; a shift of 10
    // gives 12:10 and so 12:15.
    for (const auto& [shift, expected] : {std::pair{-10, "12:05"}, {0, "12:05"}, {10, "12:15"}}) {
        w.inputs.dhuhrShift = shift;
        const auto plan = w.plan(test::kPrayerWednesday);
        ASSERT_EQ(plan.size(), 1);
        EXPECT_EQ(plan[0].at.toString("HH:mm"), expected) << shift;
    }
}

TEST(ReminderPlan, DailyPortionSharesGoToTheLastPrayers)
{
    PlanWorld w;
    w.onlyOn({K::dailyPortion});
    struct Case {
        int goal;
        QStringList portions; // pages/through/total
    };
    // The goal is split over five prayers and the remainder goes to the last ones. For 7 that is
    // one page each with 2 left over, so shares of 1, 1, 1, 2, 2 and running totals of 1, 2, 3, 5,
    // 7. For 3 the first two prayers get no page and no reminder, and a goal of 0 plans nothing.
    const Case cases[] = {
        {7, {"1/1/7", "1/2/7", "1/3/7", "2/5/7", "2/7/7"}},
        {12, {"2/2/12", "2/4/12", "2/6/12", "3/9/12", "3/12/12"}},
        {3, {"1/1/3", "1/2/3", "1/3/3"}},
        {0, {}},
    };
    for (const Case& c : cases) {
        w.inputs.activeKhatmah = ReminderKhatmah{.id = "a", .dailyGoal = c.goal};
        QStringList got;
        for (const PlannedReminder& r : w.plan(test::kPrayerWednesday)) {
            const auto& p = std::get<PortionReminder>(r.message.body);
            got << QStringLiteral("%1/%2/%3").arg(p.pages).arg(p.through).arg(p.total);
        }
        EXPECT_EQ(got, c.portions) << c.goal;
    }
    // Isha without a time: the other four are still planned.
    w.inputs.activeKhatmah = ReminderKhatmah{.id = "a", .dailyGoal = 7};
    PrayerData day = test::prayerDayOn(test::kPrayerWednesday);
    // Removes a single prayer from an otherwise full day; the plan must skip that one instead of
    // giving up on the day.
    day.times.erase(PrayerEvent::isha);
    EXPECT_EQ(planReminderDay(test::kPrayerWednesday, day, w.inputs).size(), 4);
}

TEST(ReminderPlan, FastsOfTomorrowAndOccasions)
{
    PlanWorld w;
    w.onlyOn({K::ashura, K::whiteDays, K::fastMonday, K::occasions});
    HijriFastRule tasua;
    tasua.id = "tasua";
    tasua.month = 1;
    tasua.days = {9};
    HijriFastRule ashura = tasua;
    ashura.id = "ashura";
    ashura.days = {10};
    HijriFastRule monday;
    monday.id = "monday";
    monday.weekdays = {1};
    const QDate d0 = test::kPrayerWednesday; // 8 Muharram
    // The Hijri dates are assigned by hand, so they need not agree with the first test, where this
    // same Wednesday falls in Ramadan.
    w.hijri[d0] = {1448, 1, 8, 3};
    w.hijri[d0.addDays(1)] = {1448, 1, 9, 4};
    w.hijri[d0.addDays(2)] = {1448, 1, 10, 5};
    w.inputs.calendar = calendarWith({tasua, ashura, monday},
                                     {IslamicOccasion{.id = "arafah_fast", .month = 1, .day = 9, .type = "fast", .nameAr = "صوم", .nameEn = "Fast"}});
    // The plan of the 8th looks at the 9th, where the tasua rule matches. Its reminder has the
    // kind ashura, as does the one for the 10th planned a day later.
    EXPECT_EQ(planNames(w.plan(d0)), QStringList{"ashura  03-04 20:30"});
    EXPECT_EQ(planNames(w.plan(d0.addDays(1))), QStringList{"ashura  03-05 20:30"});
    // The fast occasion of the 9th became a rule of tomorrow, never an occasion reminder.
    EXPECT_EQ(fastsOn(d0.addDays(1), *w.inputs.calendar, w.inputs.hijriOf).size(), 2);

    // A Monday rule gives nothing; a no-fast tomorrow silences even a matching rule.
    const QDate sunday = test::kPrayerFriday.addDays(2);
    w.hijri[sunday.addDays(1)] = {1448, 10, 1, 1};
    w.inputs.calendar = calendarWith({monday, whiteDays()}, {}, {HijriNoFastDay{10, 1, "eid"}});
    // The Monday rule does match this date by weekday, but 1 Shawwal is listed as a no-fast day
    // and that wins.
    EXPECT_TRUE(fastsOn(sunday.addDays(1), *w.inputs.calendar, w.inputs.hijriOf).isEmpty());
    // This reminder comes from the fastMonday kind and not from the calendar rules, so the empty
    // fast list above does not remove it.
    EXPECT_EQ(planNames(w.plan(sunday)), QStringList{"fastMonday  03-08 20:10*"});
    // Without the calendar content no fast or occasion is planned.
    w.inputs.calendar.reset();
    EXPECT_EQ(planNames(w.plan(d0)), QStringList{});
}

TEST(ReminderPlan, ContestOpeningAndResults)
{
    // Weeks open on Friday 00:00 at UTC+3, Thursday 21:00 UTC.
    const QDate thursday(2026, 3, 5), friday(2026, 3, 6);
    // The second argument is the close of the week the user has played; nullopt means not played.
    EXPECT_TRUE(contestRemindersOn(thursday, std::nullopt).isEmpty());
    EXPECT_EQ(contestRemindersOn(friday, std::nullopt),
              (QList<ContestMoment>{{QDateTime(friday, QTime(9, 30)), false}}));
    // Played this week (it closes next Thursday 21:00 UTC): no opening reminder.
    const QDateTime closes(QDate(2026, 3, 11), QTime(21, 0), Qt::UTC);
    EXPECT_TRUE(contestRemindersOn(friday, closes).isEmpty());
    // The results: the first 09:45 at least 15 minutes after the close, and only that one.
    const QDate after(2026, 3, 12);
    // The close at 21:00 UTC on the 11th plus 15 minutes is 21:15, so the first 09:45 after it
    // falls on the 12th.
    EXPECT_EQ(contestRemindersOn(after, closes),
              (QList<ContestMoment>{{QDateTime(after, QTime(9, 45)), true}}));
    // The next Friday opens the following week.
    EXPECT_EQ(contestRemindersOn(after.addDays(1), closes),
              (QList<ContestMoment>{{QDateTime(after.addDays(1), QTime(9, 30)), false}}));
    // The close is given in UTC while 09:45 is local time, so the one-minute shortfall holds when
    // the tests run with UTC as the local zone.
    const QDateTime lateClose(QDate(2026, 3, 12), QTime(9, 31), Qt::UTC);
    EXPECT_TRUE(contestRemindersOn(after, lateClose).isEmpty()); // 09:45 < 09:46
    // With the 12th missed by a minute, the results move to the 13th and share that day with the
    // new opening, listed in time order.
    EXPECT_EQ(contestRemindersOn(after.addDays(1), lateClose),
              (QList<ContestMoment>{{QDateTime(after.addDays(1), QTime(9, 30)), false},
                                    {QDateTime(after.addDays(1), QTime(9, 45)), true}}));
}

TEST(ReminderPlan, KeysAndMoves)
{
    const QDateTime at(QDate(2026, 3, 4), QTime(8, 0), Qt::UTC);
    const PlannedReminder verse{at, ReminderMessage{K::verse, VerseReminder{DailyVerse{"البقرة", 2, 255, "x"}}}};
    // The parts are kind, detail and the planned instant in milliseconds. The instant sets apart
    // the same verse on two days.
    EXPECT_EQ(verse.key(), "verse|2:255|" + QString::number(at.toMSecsSinceEpoch()));
    // The second move starts from an already moved reminder; plannedAt must still hold the first
    // instant, because the key is built from it and not from the current time.
    const PlannedReminder moved = verse.movedTo(at.addSecs(120)).movedTo(at.addSecs(240));
    EXPECT_EQ(moved.key(), verse.key());
    EXPECT_EQ(moved.plannedAt, at);
    const PlannedReminder deed{at, ReminderMessage{K::deed, DeedReminder{ReminderDeed::baqiyat, 33}}};
    EXPECT_TRUE(deed.key().startsWith("deed|baqiyat:33|"));
    // The middle part of the key is the detail: "results" for true, while the Friday plan above
    // shows "open" for an opening.
    EXPECT_EQ((PlannedReminder{at, ReminderMessage{K::contest, ContestReminder{true}}}.key().section('|', 1, 1)),
              "results");
}

} // namespace
} // namespace zorva
