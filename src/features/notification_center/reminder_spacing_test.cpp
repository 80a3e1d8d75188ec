#include "features/notification_center/reminder_spacing.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

QDateTime wedClock(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, 4), QTime(h, m, s));
}

PlannedReminder surahAt(const QDateTime& time, int surah = 18, bool anchored = false)
{
    return PlannedReminder{time, ReminderMessage{ReminderKind::surah, SurahReminder{surah}}, anchored, std::nullopt};
}

QStringList clockTimes(const QList<PlannedReminder>& list)
{
    QStringList out;
    for (const PlannedReminder& r : list)
        out << r.at.toString(QStringLiteral("HH:mm:ss"));
    return out;
}

TEST(ReminderSpacing, NudgeTimesSpreadOverTheWakingDay)
{
    struct Case {
        int count;
        int phase;
        QList<int> minutes;
    };
    // Values worked out from 420 + phase + round(i * 840 / (count - 1)).
    const Case cases[] = {
        {0, 0, {420}},
        {1, 0, {420}},
        {3, 0, {420, 840, 1260}},
        {2, 15, {435, 1275}},
        {10, 0, {420, 513, 607, 700, 793, 887, 980, 1073, 1167, 1260}},
        {15, 0, {420, 513, 607, 700, 793, 887, 980, 1073, 1167, 1260}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dhikrNudgeTimes(c.count, c.phase), c.minutes) << c.count;
}

TEST(ReminderSpacing, CountedKindsKeepTenMinutesApart)
{
    // Hawqala at 07:05 pushes the 07:00 nudge to 07:15, which pushes salawat's 07:15 to 07:25.
    const auto close = countedReminderTimes(1, 425, 1, 1);
    EXPECT_EQ(close.hawqala, QList<int>{425});
    EXPECT_EQ(close.nudges, QList<int>{435});
    EXPECT_EQ(close.salawat, QList<int>{445});

    // The defaults' phases keep the kinds apart without moving anything.
    const auto spread = countedReminderTimes(3, 660, 3, 2);
    EXPECT_EQ(spread.nudges, (QList<int>{420, 840, 1260}));
    EXPECT_EQ(spread.salawat, (QList<int>{435, 1275}));
    EXPECT_EQ(spread.hawqala, (QList<int>{450, 870, 1290})); // several a day: the user's time is unused

    // A kind that does not fire takes no room.
    const auto alone = countedReminderTimes(std::nullopt, 425, std::nullopt, 1);
    EXPECT_TRUE(alone.hawqala.isEmpty());
    EXPECT_TRUE(alone.nudges.isEmpty());
    EXPECT_EQ(alone.salawat, QList<int>{435});
}

TEST(ReminderSpacing, BusyWindowsPushFreeRemindersOut)
{
    const QList<BusyWindow> windows = {{wedClock(12, 35), wedClock(13, 10)}, {wedClock(11, 55), wedClock(12, 40)}};
    const auto out = arrangeReminders({surahAt(wedClock(12, 3)), surahAt(wedClock(12, 3), 2, true)}, {}, windows);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(clockTimes(out), (QStringList{"12:03:00", "13:10:00"}));
    EXPECT_TRUE(out[0].anchored);
    EXPECT_EQ(out[1].plannedAt, wedClock(12, 3));
    EXPECT_EQ(out[1].key(), surahAt(wedClock(12, 3)).key());
}

TEST(ReminderSpacing, EachReminderGetsAMinuteOfItsOwn)
{
    // Two at one minute: the first keeps it; with an alert there, both move.
    EXPECT_EQ(clockTimes(arrangeReminders({surahAt(wedClock(9, 0), 1), surahAt(wedClock(9, 0), 2)}, {}, {})),
              (QStringList{"09:00:00", "09:02:00"}));
    EXPECT_EQ(clockTimes(arrangeReminders({surahAt(wedClock(9, 0), 1), surahAt(wedClock(9, 0), 2)}, {wedClock(9, 0, 30)}, {})),
              (QStringList{"09:02:00", "09:04:00"}));
    // Seconds are dropped, and the key still names the planned time.
    const PlannedReminder late = surahAt(wedClock(14, 30, 45));
    const auto trimmed = arrangeReminders({late}, {}, {});
    EXPECT_EQ(clockTimes(trimmed), QStringList{"14:30:00"});
    EXPECT_EQ(trimmed[0].key(), late.key());
    // Anchored reminders yield a minute too.
    EXPECT_EQ(clockTimes(arrangeReminders({surahAt(wedClock(5, 20), 1, true)}, {wedClock(5, 20)}, {})), QStringList{"05:22:00"});
}

TEST(ReminderSpacing, TwelveRemindersAtOneMinuteAreSpread)
{
    QList<PlannedReminder> twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << surahAt(wedClock(10, 0), i);
    const auto out = arrangeReminders(twelve, {}, {});
    EXPECT_EQ(clockTimes(out), (QStringList{"10:00:00", "10:02:00", "10:04:00", "10:06:00", "10:08:00", "10:10:00",
                                       "10:12:00", "10:14:00", "10:16:00", "10:18:00", "10:20:00", "10:20:00"}));
    QSet<QString> keys;
    for (const PlannedReminder& r : out)
        keys.insert(r.key());
    EXPECT_EQ(keys.size(), 12);
}

} // namespace
} // namespace zorva
