/*
 * Checks the moment and sky rules against one fixed day of prayer times in UTC, mostly at or near
 * the boundaries, where an included or excluded end changes the answer.
 */
#include "features/prayer_times/daily_moment.h"

#include <gtest/gtest.h>

namespace zorva::daily_moment_test {
namespace {

using E = PrayerEvent;

// 2026-03-05 is a Thursday, 2026-03-06 a Friday.
QDateTime at(int day, int h, int m)
{
    return QDateTime(QDate(2026, 3, day), QTime(h, m), Qt::UTC);
}

// The last third is put on the next date because it comes after calendar midnight. momentKindFor
// works out its own from maghrib and midnight and does not read that entry.
PrayerTimesMap timesOf(int day)
{
    return {{E::fajr, at(day, 5, 0)},     {E::sunrise, at(day, 6, 20)}, {E::dhuhr, at(day, 12, 0)},
            {E::asr, at(day, 15, 30)},    {E::maghrib, at(day, 18, 0)}, {E::isha, at(day, 19, 30)},
            {E::midnight, at(day, 23, 30)}, {E::lastThird, at(day + 1, 1, 20)}};
}

TEST(DailyMoment, Rules)
{
    struct Case {
        QDateTime now;
        int day;
        MomentKind expected;
    };
    // Each row names the day whose times apply. 00:30 and 02:00 on the 5th use the times of the
    // 5th, so they lie before its fajr and are split by the last third that starts at 01:20.
    const Case cases[] = {
        {at(6, 12, 10), 6, MomentKind::afterPrayer}, // after dhuhr on a Friday
        {at(5, 12, 30), 5, MomentKind::afterPrayer}, // the 30th minute included
        {at(5, 12, 31), 5, MomentKind::general},
        {at(6, 17, 20), 6, MomentKind::fridayHour},
        {at(5, 17, 20), 5, MomentKind::evening},
        {at(6, 8, 30), 6, MomentKind::duha},
        {at(6, 9, 0), 6, MomentKind::friday},
        {at(5, 9, 0), 5, MomentKind::duha},
        {at(5, 5, 45), 5, MomentKind::morning},
        {at(5, 6, 50), 5, MomentKind::general}, // sunrise + 30 exactly
        {at(5, 11, 50), 5, MomentKind::general}, // dhuhr - 15 onwards
        {at(6, 11, 50), 6, MomentKind::friday},
        {at(5, 21, 0), 5, MomentKind::sleep},
        {at(5, 23, 59), 5, MomentKind::sleep},
        {at(5, 2, 0), 5, MomentKind::witr},
        {at(5, 0, 30), 5, MomentKind::sleep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(momentKindFor(c.now, timesOf(c.day)), c.expected) << c.now.toString(Qt::ISODate).toStdString();
}

TEST(DailyMoment, LastThird)
{
    // Maghrib 18:00 and midnight 23:30 make an 11-hour night; before fajr (05:00) its
    // last third starts 3 h 40 min before fajr.
    const PrayerTimesMap times = timesOf(5);
    EXPECT_EQ(lastThirdStart(at(5, 2, 0), times), at(5, 1, 20));
    // After maghrib the count runs forward instead: two thirds of 11 hours is 7:20, and 18:00 plus
    // 7:20 is 01:20 on the next date.
    EXPECT_EQ(lastThirdStart(at(5, 21, 0), times), at(6, 1, 20));
    PrayerTimesMap noMidnight = times;
    noMidnight.erase(E::midnight);
    EXPECT_EQ(lastThirdStart(at(5, 2, 0), noMidnight), std::nullopt);
    // The same 02:00 is witr when midnight is known; without it there is no last third, and the
    // night falls back to sleep.
    EXPECT_EQ(momentKindFor(at(5, 2, 0), noMidnight), MomentKind::sleep);
}

TEST(DailyMoment, WithoutTimes)
{
    // With no times, only the weekday decides.
    EXPECT_EQ(momentKindFor(at(6, 10, 0), std::nullopt), MomentKind::friday);
    EXPECT_EQ(momentKindFor(at(5, 10, 0), std::nullopt), MomentKind::general);
}

TEST(SkyScene, PartsOfTheDay)
{
    PrayerData d;
    d.times = timesOf(5);
    d.lastThird = at(6, 1, 20);
    d.nextFajr = at(6, 5, 0);
    // Most rows sit exactly on a start time, which must already belong to the new scene. 00:30 is
    // compared with 01:20 on the 5th, the given last third moved back a day, so it still shows
    // isha.
    const std::pair<QDateTime, SkyScene> cases[] = {
        {at(5, 0, 30), SkyScene::isha},    {at(5, 1, 20), SkyScene::lastThird}, {at(5, 5, 0), SkyScene::fajr},
        {at(5, 6, 20), SkyScene::sunrise}, {at(5, 6, 40), SkyScene::duha},      {at(5, 12, 0), SkyScene::dhuhr},
        {at(5, 15, 30), SkyScene::asr},    {at(5, 18, 0), SkyScene::maghrib},   {at(5, 19, 30), SkyScene::isha},
        {at(6, 1, 20), SkyScene::lastThird},
    };
    for (const auto& [now, scene] : cases)
        EXPECT_EQ(skySceneAt(now, d), scene) << now.toString(Qt::ISODate).toStdString();
    // Noon could be placed without isha, but one missing time of the cycle is enough to give no
    // scene.
    d.times.erase(E::isha);
    EXPECT_EQ(skySceneAt(at(5, 12, 0), d), std::nullopt);
    EXPECT_EQ(skySceneAsset(SkyScene::lastThird), QStringLiteral("assets/images/sky/last_third.webp"));
}

} // namespace
} // namespace zorva::daily_moment_test
