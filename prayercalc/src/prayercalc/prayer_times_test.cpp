/*
 * Rebuilds expected prayer times from the sun's own hours and compares them with what PrayerTimes
 * gives. SolarTime supplies raw sunrise, transit and sunset, placed() puts them on the date in UT,
 * and a test adds its offsets by hand and rounds last with CalendarUtil::roundedMinute, in the
 * order the computation must follow. The twilight, solstice and night-mark functions are checked
 * against worked numbers instead. Expected values are built in UTC, so the computation gets kUtc
 * too, except where the zone itself is under test.
 */
#include "prayercalc/prayer_times.h"

#include "prayercalc/solar_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace prayercalc::prayer_times_test {
namespace {

const QTimeZone kUtc = QTimeZone::utc();

// With the defaults this is midnight UTC, so the calendar day the computation reads from it is
// exactly y-mo-d.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// The unrounded UT time of an hour value on the date, as the computation places it.
QDateTime placed(double hours, const QDateTime& date)
{
    return TimeComponents::fromDouble(hours).dateComponents(date);
}

TEST(PrayerTimes, IshaIntervalIsMinutesAfterSunsetWhateverTheAngle)
{
    const Coordinates makkah{21.4225, 39.8262};
    const QDateTime date = utc(2026, 3, 20);
    CalculationParameters p = getParameters(CalculationMethod::umm_al_qura);
    // Ten degrees would put isha only about 40 minutes after sunset here, far enough from the
    // interval's 90 that using the angle by mistake cannot pass.
    p.ishaAngle = 10; // ignored while an interval is set
    const PrayerTimes times(makkah, date, p, kUtc);
    const QDateTime sunset = placed(SolarTime(date, makkah).sunset(), date);
    EXPECT_EQ(times.isha(), CalendarUtil::roundedMinute(sunset.addSecs(90 * 60)));
    EXPECT_EQ(times.maghrib(), CalendarUtil::roundedMinute(sunset));
}

TEST(PrayerTimes, FajrFallsBackToHalfTheNightWhenTheAngleIsNeverReached)
{
    const Coordinates place{60, 10};
    const QDateTime date = utc(2026, 6, 21);
    const CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
    const SolarTime today(date, place);
    // At 60 degrees north in late June the sun sinks less than 7 degrees below the horizon, so the
    // isha angle is out of reach as well. NaN is how hourAngle reports that, and it is what the
    // fallback hangs on.
    ASSERT_TRUE(std::isnan(today.hourAngle(-18, false)));
    const QDateTime sunrise = placed(today.sunrise(), date);
    const QDateTime sunset = placed(today.sunset(), date);
    const QDateTime tomorrowSunrise = placed(SolarTime(date.addDays(1), place).sunrise(), date.addDays(1));
    // The night runs from this day's sunset to the next day's sunrise, about five hours here. Its
    // length also serves fajr, although that fajr lies in the night before.
    const qint64 night = sunset.msecsTo(tomorrowSunrise);
    const PrayerTimes times(place, date, p, kUtc);
    // Milliseconds are halved and then cut to whole seconds. The cut must come before the offset
    // is applied, because a second gained or lost could tip the rounding to another minute.
    EXPECT_EQ(times.fajr(), CalendarUtil::roundedMinute(sunrise.addSecs(-(night / 2 / 1000))));
    EXPECT_EQ(times.isha(), CalendarUtil::roundedMinute(sunset.addSecs(night / 2 / 1000)));
    // The authority's dhuhr minute is added.
    EXPECT_EQ(times.dhuhr(), CalendarUtil::roundedMinute(placed(today.transit(), date).addSecs(60)));
}

TEST(PrayerTimes, MoonSightingCommitteeAtHighLatitudeUsesASeventhOfTheNight)
{
    const Coordinates place{57.0, -2.1};
    const CalculationParameters p = getParameters(CalculationMethod::moon_sighting_committee);
    // The dates pull in opposite directions. In June the night lasts little over six hours and its
    // seventh, about 54 minutes, lies closer to sunrise and sunset than the seasonal minutes do.
    // In December a seventh is nearly two and a half hours and the seasonal minutes, around 100,
    // decide.
    for (const QDateTime& date : {utc(2026, 6, 10), utc(2026, 12, 10)}) {
        const SolarTime today(date, place);
        const QDateTime sunrise = placed(today.sunrise(), date);
        const QDateTime sunset = placed(today.sunset(), date);
        const qint64 night = sunset.msecsTo(placed(SolarTime(date.addDays(1), place).sunrise(), date.addDays(1)));
        const int doy = CalendarUtil::dayOfYear(date, kUtc);
        const QDateTime morning = sunrise.addSecs(
            -qint64(std::round(PrayerTimes::seasonAdjustedMorningMinutes(place.latitude, doy, 2026) * 60)));
        const QDateTime evening
            = sunset.addSecs(qint64(std::round(PrayerTimes::seasonAdjustedEveningMinutes(place.latitude, doy, 2026) * 60)));
        // Dividing milliseconds by 7000 gives a seventh of the night in whole seconds.
        const QDateTime seventhBefore = sunrise.addSecs(-(night / 7000));
        const QDateTime seventhAfter = sunset.addSecs(night / 7000);
        const PrayerTimes times(place, date, p, kUtc);
        // Of the two candidates the one nearer the sun counts: the later fajr and, below, the
        // earlier isha.
        EXPECT_EQ(times.fajr(), CalendarUtil::roundedMinute(std::max(seventhBefore, morning)));
        EXPECT_EQ(times.isha(), CalendarUtil::roundedMinute(std::min(seventhAfter, evening)));
        // The committee's minutes: dhuhr +5, maghrib +3.
        EXPECT_EQ(times.maghrib(), CalendarUtil::roundedMinute(sunset.addSecs(180)));
    }
}

// The seasonal part scales with latitude, so at 0 degrees nothing but the 75 minutes remains on
// any of these days.
TEST(PrayerTimes, SeasonAdjustedTwilightIs75MinutesAtTheEquator)
{
    for (int doy : {1, 90, 91, 137, 183, 229, 275, 365})
        for (int year : {2024, 2026}) {
            EXPECT_DOUBLE_EQ(PrayerTimes::seasonAdjustedMorningMinutes(0, doy, year), 75);
            EXPECT_DOUBLE_EQ(PrayerTimes::seasonAdjustedEveningMinutes(0, doy, year), 75);
        }
    // At 55 degrees in the north, ten days after the winter solstice: a = 75 + 28.65.
    EXPECT_NEAR(PrayerTimes::seasonAdjustedMorningMinutes(55, 355, 2026), 75 + 28.65, 1e-9);
    // Day 355 of 2026 counts as day 0 (355 + 10 - 365), so neither figure is interpolated between
    // seasons.
    EXPECT_NEAR(PrayerTimes::seasonAdjustedEveningMinutes(55, 355, 2026), 75 + 25.60, 1e-9);
}

TEST(PrayerTimes, DaysSinceSolstice)
{
    struct Case {
        int dayOfYear, year;
        double latitude;
        int expected;
    };
    // In the north the count is the day plus 10, less the year's length once it reaches that: 365
    // + 10 - 365 = 10, and 356 + 10 - 366 = 0 in leap year 2024. In the south it is the day minus
    // 172, or 173 in a leap year, plus the year's length when negative: 1 - 172 + 365 = 194.
    // Latitude 0 counts as north.
    const Case cases[] = {
        {365, 2026, 10, 10}, {1, 2026, -10, 194}, {1, 2024, -10, 194}, {1, 2026, 10, 11},
        {355, 2026, 0, 0},   {356, 2024, 10, 0},  {173, 2026, -33, 1},  {174, 2024, -33, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrayerTimes::daysSinceSolstice(c.dayOfYear, c.year, c.latitude), c.expected)
            << c.dayOfYear << " " << c.year << " " << c.latitude;
}

TEST(PrayerTimes, MaghribAngleCountsOnlyBetweenSunsetAndIsha)
{
    const Coordinates tehranCity{35.6892, 51.389};
    const QDateTime date = utc(2026, 4, 1);
    const QDateTime sunset = CalendarUtil::roundedMinute(placed(SolarTime(date, tehranCity).sunset(), date));
    const PrayerTimes normal(tehranCity, date, getParameters(CalculationMethod::tehran), kUtc);
    EXPECT_GT(normal.maghrib(), sunset);

    CalculationParameters early = getParameters(CalculationMethod::tehran);
    // The 4.5 degree time falls roughly 18 minutes after sunset, so an isha at 5 minutes leaves no
    // room for it and maghrib stays at sunset.
    early.ishaInterval = 5; // isha before the 4.5 degree time
    const PrayerTimes times(tehranCity, date, early, kUtc);
    EXPECT_EQ(times.maghrib(), sunset);
}

TEST(PrayerTimes, SecondAdjustmentsApplyBeforeRounding)
{
    const Coordinates place{24.7136, 46.6753};
    const QDateTime date = utc(2026, 5, 5);
    const QDateTime rawDhuhr = placed(SolarTime(date, place).transit(), date);
    const QDateTime rawSunrise = placed(SolarTime(date, place).sunrise(), date);
    // Seconds that bring each raw time onto a whole minute T.
    const int toDhuhrMinute = (60 - rawDhuhr.time().second()) % 60;
    // The outer remainder turns 60 into 0 when the raw time already sits on a whole minute.
    const int toSunriseMinute = (60 - rawSunrise.time().second()) % 60;
    const QDateTime dhuhrMinute = rawDhuhr.addSecs(toDhuhrMinute);
    const QDateTime sunriseMinute = rawSunrise.addSecs(toSunriseMinute);

    // `extra` is the number of seconds past the whole minute at which the time stands when it gets
    // rounded.
    auto run = [&](PrayerRounding rounding, int extra) {
        CalculationParameters p(18, 17, 0, Madhab::shafi, std::nullopt, CalculationMethod::other);
        p.rounding = rounding;
        p.secondAdjustments.dhuhr = toDhuhrMinute + extra;
        p.secondAdjustments.sunrise = toSunriseMinute + extra;
        return PrayerTimes(place, date, p, kUtc);
    };
    EXPECT_EQ(run(PrayerRounding::nearest, 31).dhuhr(), dhuhrMinute.addSecs(60));
    EXPECT_EQ(run(PrayerRounding::nearest, 29).dhuhr(), dhuhrMinute);
    // Published rounding takes dhuhr up for a single second over, while sunrise below drops even
    // 59 seconds.
    EXPECT_EQ(run(PrayerRounding::published, 1).dhuhr(), dhuhrMinute.addSecs(60));
    EXPECT_EQ(run(PrayerRounding::published, 0).dhuhr(), dhuhrMinute);
    EXPECT_EQ(run(PrayerRounding::published, 1).sunrise(), sunriseMinute);
    EXPECT_EQ(run(PrayerRounding::published, 59).sunrise(), sunriseMinute);
}

TEST(PrayerTimes, UserAndMethodMinutesAddUp)
{
    const Coordinates place{30.0444, 31.2357};
    const QDateTime date = utc(2026, 8, 1);
    CalculationParameters p = getParameters(CalculationMethod::turkey);
    const PrayerTimes base(place, date, p, kUtc);
    // Six different values, so that a correction applied to the wrong prayer shows. The base
    // already holds the method's own minutes, and whole minutes leave the rounding alone, so the
    // differences are exact.
    p.adjustments = {1, 2, 3, 4, 5, 6};
    const PrayerTimes moved(place, date, p, kUtc);
    EXPECT_EQ(base.fajr().secsTo(moved.fajr()), 60);
    EXPECT_EQ(base.sunrise().secsTo(moved.sunrise()), 120);
    EXPECT_EQ(base.dhuhr().secsTo(moved.dhuhr()), 180);
    EXPECT_EQ(base.asr().secsTo(moved.asr()), 240);
    EXPECT_EQ(base.maghrib().secsTo(moved.maghrib()), 300);
    EXPECT_EQ(base.isha().secsTo(moved.isha()), 360);
}

TEST(PrayerTimes, ResultsAreLocalTimesInTheZone)
{
    const QTimeZone riyadh("Asia/Riyadh");
    ASSERT_TRUE(riyadh.isValid());
    const Coordinates makkah{21.4225, 39.8262};
    const PrayerTimes times(makkah, utc(2026, 3, 20), getParameters(CalculationMethod::umm_al_qura), riyadh);
    EXPECT_EQ(times.dhuhr().timeZone(), riyadh);
    EXPECT_EQ(times.dhuhr().date(), QDate(2026, 3, 20));
    // Solar noon at 39.8 degrees east is near 9:28 UT on this date, about 12:28 on Riyadh's clock.
    EXPECT_EQ(times.dhuhr().time().hour(), 12);
    EXPECT_LT(times.fajr(), times.sunrise());
    EXPECT_LT(times.sunrise(), times.dhuhr());
    EXPECT_LT(times.dhuhr(), times.asr());
    EXPECT_LT(times.asr(), times.maghrib());
    EXPECT_LT(times.maghrib(), times.isha());
    for (const QDateTime& t : {times.fajr(), times.sunrise(), times.dhuhr(), times.asr(), times.maghrib(), times.isha()})
        EXPECT_EQ(t.time().second(), 0);
}

TEST(PrayerTimes, ADayWithoutSunriseFailsOrIsMissing)
{
    const Coordinates tromso{69.65, 18.96};
    const QDateTime date = utc(2026, 6, 21);
    const CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
    try {
        // The object is discarded; only the exception matters, and its exact text is pinned below.
        PrayerTimes(tromso, date, p, kUtc);
        ADD_FAILURE() << "computed a day without sunrise";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "value should not be infinite or NaN");
    }
    EXPECT_FALSE(PrayerTimes::tryCompute(tromso, date, p, kUtc).has_value());
    // The same place at the equinox has a sunrise, so the refusal belongs to the day and not to
    // the latitude.
    EXPECT_TRUE(PrayerTimes::tryCompute(tromso, utc(2026, 3, 21), p, kUtc).has_value());
}

TEST(SunnahTimes, MiddleAndLastThirdOfTheNight)
{
    const QDateTime maghrib = utc(2026, 1, 1, 18, 0);
    const QDateTime fajr = utc(2026, 1, 2, 4, 0);
    // The night is ten hours: half is 5:00 after 18:00, and two thirds is 6:40, which crosses
    // midnight to 0:40.
    EXPECT_EQ(SunnahTimes::middleOf(maghrib, fajr), utc(2026, 1, 1, 23, 0));
    EXPECT_EQ(SunnahTimes::lastThirdOf(maghrib, fajr), utc(2026, 1, 2, 0, 40));
    // Half a minute rounds up.
    EXPECT_EQ(SunnahTimes::middleOf(maghrib, utc(2026, 1, 2, 4, 1)), utc(2026, 1, 1, 23, 1));
}

TEST(SunnahTimes, UsesTheNextDayOfTheSameParameters)
{
    const Coordinates place{33.5138, 36.2765};
    const QDateTime date = utc(2026, 10, 3);
    CalculationParameters p = getParameters(CalculationMethod::muslim_world_league);
    // Two minutes on the next fajr move the middle of the night by one minute, so a next day
    // computed without this correction would show.
    p.secondAdjustments.fajr = 120;
    const PrayerTimes today(place, date, p, kUtc);
    const PrayerTimes tomorrow(place, date.addDays(1), p, kUtc);
    const SunnahTimes sunnah(today);
    EXPECT_EQ(sunnah.middleOfTheNight(), SunnahTimes::middleOf(today.maghrib(), tomorrow.fajr()));
    EXPECT_EQ(sunnah.lastThirdOfTheNight(), SunnahTimes::lastThirdOf(today.maghrib(), tomorrow.fajr()));
    EXPECT_LT(sunnah.middleOfTheNight(), sunnah.lastThirdOfTheNight());
}

} // namespace
} // namespace prayercalc::prayer_times_test
