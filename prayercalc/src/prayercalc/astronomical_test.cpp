/*
 * Checks the solar formulas against published examples, then the steps that turn their fractional
 * hours into calendar times and rounded minutes. The later tests go through SolarTime as a whole
 * and look at transit, sunrise, sunset and the afternoon prayer for real places. Expected values
 * are exact where the arithmetic allows it and carry a tolerance where a series is only
 * approximate. Dates are built in UTC, so the machine's own time zone plays no part.
 */
#include "prayercalc/astronomical.h"
#include "prayercalc/calendar_util.h"
#include "prayercalc/solar_time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace prayercalc::astronomical_test {
namespace {

// A date given alone means midnight UTC, the form in which the tests pass a day.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

TEST(Astronomical, UnwindAngle)
{
    // The negative inputs need floor rather than truncation: -720.25 / 360 floors to -3, and
    // -720.25 + 1080 = 359.75.
    const std::pair<double, double> cases[] = {{-30, 330}, {720, 0}, {359.5, 359.5}, {360, 0}, {-720.25, 359.75}};
    for (const auto& [in, out] : cases)
        EXPECT_DOUBLE_EQ(DoubleUtil::unwindAngle(in), out) << in;
}

TEST(Astronomical, JulianDay)
{
    EXPECT_DOUBLE_EQ(CalendricalHelper::julianDay(2000, 1, 1, 12), 2451545.0);
    EXPECT_DOUBLE_EQ(CalendricalHelper::julianDay(2000, 1, 2, 12), 2451546.0);
    // Meeus' worked examples (chapter 7).
    EXPECT_NEAR(CalendricalHelper::julianDay(1957, 10, 4, 0.81 * 24), 2436116.31, 1e-9);
    // Julian days begin at noon, so a date without hours ends in .5.
    EXPECT_DOUBLE_EQ(CalendricalHelper::julianDay(1987, 1, 27), 2446822.5);
    EXPECT_DOUBLE_EQ(CalendricalHelper::julianDay(1988, 6, 19, 12), 2447332.0);
    EXPECT_DOUBLE_EQ(CalendricalHelper::julianDay(1600, 1, 1), 2305447.5);
    // The hour must survive the way through QDateTime: midnight would come out half a day lower.
    EXPECT_DOUBLE_EQ(SolarTime::julianDayByDate(utc(2000, 1, 1, 12)), 2451545.0);
}

TEST(Astronomical, SolarCoordinatesOfMeeusExample)
{
    // Meeus example 25.a: 1992 October 13.0 TD, declination -7.78507, right ascension 198.38083
    // (our low-accuracy series agrees to a few thousandths of a degree).
    const SolarCoordinates sun(2448908.5);
    EXPECT_NEAR(sun.declination(), -7.78507, 0.003);
    // The angle lies beyond 180, so an arctangent that lost its quadrant would be caught here.
    EXPECT_NEAR(sun.rightAscension(), 198.38083, 0.003);
}

TEST(TimeComponents, FromDouble)
{
    struct Case {
        double value;
        int h, m, s;
    };
    // The hour is floored, not cut towards zero: -0.25 is hour -1 plus 0.75 of an hour, hence 45
    // minutes. The half second in the third row is dropped.
    const Case cases[] = {{5.5, 5, 30, 0}, {-0.25, -1, 45, 0}, {12.0 + 34.0 / 60 + 56.5 / 3600, 12, 34, 56}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        const TimeComponents t = TimeComponents::fromDouble(c.value);
        EXPECT_EQ(t.hours, c.h) << c.value;
        EXPECT_EQ(t.minutes, c.m) << c.value;
        EXPECT_EQ(t.seconds, c.s) << c.value;
    }
}

TEST(TimeComponents, NegativeHoursLandOnThePreviousDay)
{
    // Hour -1 and minute 45 counted from midnight on 1 March land at 23:45 on 28 February, as 2026
    // is no leap year.
    EXPECT_EQ(TimeComponents::fromDouble(-0.25).dateComponents(utc(2026, 3, 1)), utc(2026, 2, 28, 23, 45));
    EXPECT_EQ(TimeComponents::fromDouble(25.5).dateComponents(utc(2026, 12, 31)), utc(2027, 1, 1, 1, 30));
}

TEST(TimeComponents, NaNAndInfinityFail)
{
    for (double bad : {std::nan(""), double(INFINITY), -double(INFINITY)}) {
        // Caught by hand so that the message can be compared as well. ADD_FAILURE does not end the
        // test, so the remaining values are still tried.
        try {
            TimeComponents::fromDouble(bad);
            ADD_FAILURE() << "no failure for " << bad;
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "value should not be infinite or NaN");
        }
    }
}

TEST(CalendarUtil, MinuteRounding)
{
    struct Case {
        QDateTime in;
        PrayerRounding rounding;
        bool sunrise;
        QDateTime out;
    };
    const auto N = PrayerRounding::nearest;
    const auto P = PrayerRounding::published;
    // Nearest goes up from second 30. Published goes up as soon as a single millisecond has
    // passed, except at sunrise, where it goes down: 12:34:59 stays 12:34. The row at 23:59:45
    // shows that rounding may change the date.
    const Case cases[] = {
        {utc(2026, 1, 1, 12, 34, 29), N, false, utc(2026, 1, 1, 12, 34)},
        {utc(2026, 1, 1, 12, 34, 30), N, false, utc(2026, 1, 1, 12, 35)},
        {utc(2026, 1, 1, 23, 59, 45), N, false, utc(2026, 1, 2, 0, 0)},
        {utc(2026, 1, 1, 12, 34, 0, 0), P, false, utc(2026, 1, 1, 12, 34)},
        {utc(2026, 1, 1, 12, 34, 0, 1), P, false, utc(2026, 1, 1, 12, 35)},
        {utc(2026, 1, 1, 12, 34, 59), P, true, utc(2026, 1, 1, 12, 34)},
        {utc(2026, 1, 1, 6, 12, 40), P, true, utc(2026, 1, 1, 6, 12)},
        {utc(2026, 1, 1, 18, 3, 1), P, false, utc(2026, 1, 1, 18, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarUtil::minuteFor(c.in, c.rounding, c.sunrise), c.out) << c.in.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(CalendarUtil::floorMinute(utc(2026, 1, 1, 12, 34, 59, 999)), utc(2026, 1, 1, 12, 34));
    // roundedMinute keeps the milliseconds.
    EXPECT_EQ(CalendarUtil::roundedMinute(utc(2026, 1, 1, 12, 34, 10, 250)), utc(2026, 1, 1, 12, 34, 0, 250));
}

TEST(CalendarUtil, LeapYearsAndDayOfYear)
{
    // 2000 is divisible by 400 and stays a leap year; 1900 is divisible by 100 only and does not.
    EXPECT_TRUE(CalendarUtil::isLeapYear(2024));
    EXPECT_TRUE(CalendarUtil::isLeapYear(2000));
    EXPECT_FALSE(CalendarUtil::isLeapYear(1900));
    EXPECT_FALSE(CalendarUtil::isLeapYear(2026));
    const QTimeZone riyadh("Asia/Riyadh");
    const QTimeZone newYork("America/New_York");
    // The named zones come from the time zone database; without it the day counts below would mean
    // nothing.
    ASSERT_TRUE(riyadh.isValid() && newYork.isValid()) << "tzdata is missing";
    // The date is a UTC midnight: exact east of UTC, one less west of it (after 1 January).
    EXPECT_EQ(CalendarUtil::dayOfYear(utc(2026, 2, 1), riyadh), 32);
    // Midnight UTC on 1 February is still the evening of 31 January in New York.
    EXPECT_EQ(CalendarUtil::dayOfYear(utc(2026, 2, 1), newYork), 31);
    // That instant is 31 December 2025 in New York, yet the count stays at 1 and does not fall to
    // 0 or jump to 365.
    EXPECT_EQ(CalendarUtil::dayOfYear(utc(2026, 1, 1), newYork), 1);
    EXPECT_EQ(CalendarUtil::dayOfYear(utc(2026, 12, 31), QTimeZone::utc()), 365);
    EXPECT_EQ(CalendarUtil::resolveTime(2026, 3, 15), utc(2026, 3, 15));
}

TEST(SolarTime, PolarDayHasNoSunriseOrSunset)
{
    // At latitude 70 with a declination near 23.44, the quotient for altitude 0 is about -0.374 /
    // 0.314 = -1.19. That is below -1, so the arccosine gives NaN. The transit needs no altitude
    // and stays finite.
    const SolarTime solar(utc(2026, 6, 21), {70, 25});
    EXPECT_TRUE(std::isnan(solar.sunrise()));
    EXPECT_TRUE(std::isnan(solar.sunset()));
    EXPECT_TRUE(std::isfinite(solar.transit()));
}

TEST(SolarTime, TransitSunriseAndSunsetOfAnOrdinaryDay)
{
    // Makkah at the equinox: transit near 09:2x UT, a day of about 12 hours.
    const SolarTime solar(utc(2026, 3, 20), {21.4225, 39.8262});
    // 12 - 39.8262 / 15 = 9.34 hours, and the equation of time adds about 0.12 in late March. A
    // longitude with the wrong sign would land near 14.8.
    EXPECT_NEAR(solar.transit(), 9.47, 0.05);
    // Slightly over 12 hours even at the equinox, since refraction and the width of the sun's disc
    // lengthen the day.
    EXPECT_NEAR(solar.sunset() - solar.sunrise(), 12.13, 0.05);
    EXPECT_LT(solar.sunrise(), solar.transit());
    EXPECT_GT(solar.sunset(), solar.transit());
}

TEST(SolarTime, HanafiAsrIsLaterThanShafi)
{
    // Two northern places and a southern one, so the order must hold with the sun on either side
    // of the equator from the observer.
    for (const Coordinates place : {Coordinates{21.4, 39.8}, Coordinates{51.5, -0.1}, Coordinates{-33.9, 18.4}}) {
        const SolarTime solar(utc(2026, 11, 5), place);
        const double single = solar.afternoon(getShadowLength(Madhab::shafi));
        // A longer shadow means a lower sun, which after transit means a later time, though still
        // before sunset.
        const double twice = solar.afternoon(getShadowLength(Madhab::hanafi));
        EXPECT_GT(twice, single);
        EXPECT_GT(single, solar.transit());
        EXPECT_LT(twice, solar.sunset());
    }
}

} // namespace
} // namespace prayercalc::astronomical_test
