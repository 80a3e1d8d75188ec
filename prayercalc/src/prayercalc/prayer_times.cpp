#include "prayercalc/prayer_times.h"

#include "prayercalc/solar_time.h"

#include <cmath>

namespace prayercalc {

namespace {

std::optional<QDateTime> timeOrNone(double hours, const QDateTime& date)
{
    if (!std::isfinite(hours))
        return std::nullopt;
    return TimeComponents::fromDouble(hours).dateComponents(date);
}

double piecewiseTwilight(double a, double b, double c, double d, int dyy)
{
    if (dyy < 91)
        return a + (b - a) / 91.0 * dyy;
    if (dyy < 137)
        return b + (c - b) / 46.0 * (dyy - 91);
    if (dyy < 183)
        return c + (d - c) / 46.0 * (dyy - 137);
    if (dyy < 229)
        return d + (c - d) / 46.0 * (dyy - 183);
    if (dyy < 275)
        return c + (b - c) / 46.0 * (dyy - 229);
    return b + (a - b) / 91.0 * (dyy - 275);
}

// How far the zone's clocks are ahead of UT on that calendar day, at its noon: the
// day whose times are asked for is the zone's, not the UT day.
int noonOffsetSeconds(const QDate& day, const QTimeZone& zone)
{
    const QDateTime noon(day, QTime(12, 0), zone);
    // A day the zone skipped altogether has no noon: take the offset at that UT noon.
    return noon.isValid() ? noon.offsetFromUtc() : zone.offsetFromUtc(QDateTime(day, QTime(12, 0), Qt::UTC));
}

QDateTime finish(const QDateTime& time, int minutes, int methodMinutes, int seconds, const QTimeZone& zone,
                 PrayerRounding rounding, bool isSunrise)
{
    const QDateTime adjusted = time.addSecs(qint64(minutes) * 60 + qint64(methodMinutes) * 60 + seconds);
    return CalendarUtil::minuteFor(adjusted.toTimeZone(zone), rounding, isSunrise);
}

} // namespace

int PrayerTimes::daysSinceSolstice(int dayOfYear, int year, double latitude)
{
    const bool leap = CalendarUtil::isLeapYear(year);
    const int daysInYear = leap ? 366 : 365;
    if (latitude >= 0) {
        int days = dayOfYear + 10;
        if (days >= daysInYear)
            days -= daysInYear;
        return days;
    }
    int days = dayOfYear - (leap ? 173 : 172);
    if (days < 0)
        days += daysInYear;
    return days;
}

double PrayerTimes::seasonAdjustedMorningMinutes(double latitude, int dayOfYear, int year)
{
    const double phi = std::fabs(latitude);
    const double a = 75 + 28.65 / 55.0 * phi;
    const double b = 75 + 19.44 / 55.0 * phi;
    const double c = 75 + 32.74 / 55.0 * phi;
    const double d = 75 + 48.10 / 55.0 * phi;
    return piecewiseTwilight(a, b, c, d, daysSinceSolstice(dayOfYear, year, latitude));
}

double PrayerTimes::seasonAdjustedEveningMinutes(double latitude, int dayOfYear, int year)
{
    const double phi = std::fabs(latitude);
    const double a = 75 + 25.60 / 55.0 * phi;
    const double b = 75 + 2.050 / 55.0 * phi;
    const double c = 75 - 9.210 / 55.0 * phi;
    const double d = 75 + 6.140 / 55.0 * phi;
    return piecewiseTwilight(a, b, c, d, daysSinceSolstice(dayOfYear, year, latitude));
}

PrayerTimes::PrayerTimes(const Coordinates& coordinates, const QDateTime& inputDate,
                         const CalculationParameters& p, const QTimeZone& zone)
    : m_coordinates(coordinates), m_parameters(p), m_zone(zone)
{
    const QDateTime date = inputDate.toUTC();
    m_dateComponents = DateComponents::from(date);
    const int year = date.date().year();
    const int dayOfYear = CalendarUtil::dayOfYear(date, zone);

    const SolarTime solarTime(date, coordinates, noonOffsetSeconds(date.date(), zone));
    const QDateTime transit = TimeComponents::fromDouble(solarTime.transit()).dateComponents(date);
    const QDateTime sunrise = TimeComponents::fromDouble(solarTime.sunrise()).dateComponents(date);
    const QDateTime sunset = TimeComponents::fromDouble(solarTime.sunset()).dateComponents(date);

    const QDateTime tomorrow = date.addSecs(86400);
    const SolarTime tomorrowSolarTime(tomorrow, coordinates, noonOffsetSeconds(tomorrow.date(), zone));
    const QDateTime tomorrowSunrise
        = TimeComponents::fromDouble(tomorrowSolarTime.sunrise()).dateComponents(tomorrow);

    const QDateTime asr
        = TimeComponents::fromDouble(solarTime.afternoon(getShadowLength(p.madhab))).dateComponents(date);
    const qint64 night = sunset.msecsTo(tomorrowSunrise);
    const bool committee = p.method == CalculationMethod::moon_sighting_committee;

    // Fajr: the angle time, never earlier than the safe bound.
    std::optional<QDateTime> fajrTime = timeOrNone(solarTime.hourAngle(-p.fajrAngle, false), date);
    if (committee && coordinates.latitude >= 55)
        fajrTime = sunrise.addSecs(-(night / 7000));
    QDateTime safeFajr;
    if (committee) {
        const double minutes = seasonAdjustedMorningMinutes(coordinates.latitude, dayOfYear, year);
        safeFajr = sunrise.addSecs(-qint64(std::round(minutes * 60)));
    } else {
        safeFajr = sunrise.addSecs(-qint64(std::trunc(p.nightPortions().fajr * double(night) / 1000)));
    }
    if (!fajrTime || *fajrTime < safeFajr)
        fajrTime = safeFajr;

    // Isha: a fixed interval after sunset, or the angle time never later than the safe bound.
    std::optional<QDateTime> ishaTime;
    if (p.ishaInterval > 0) {
        ishaTime = sunset.addSecs(qint64(p.ishaInterval) * 60);
    } else {
        if (p.ishaAngle)
            ishaTime = timeOrNone(solarTime.hourAngle(-*p.ishaAngle, true), date);
        if (committee && coordinates.latitude >= 55)
            ishaTime = sunset.addSecs(night / 7000);
        QDateTime safeIsha;
        if (committee) {
            const double minutes = seasonAdjustedEveningMinutes(coordinates.latitude, dayOfYear, year);
            safeIsha = sunset.addSecs(qint64(std::round(minutes * 60)));
        } else {
            safeIsha = sunset.addSecs(qint64(std::trunc(p.nightPortions().isha * double(night) / 1000)));
        }
        if (!ishaTime || *ishaTime > safeIsha)
            ishaTime = safeIsha;
    }

    QDateTime maghrib = sunset;
    if (p.maghribAngle) {
        const QDateTime angleBased
            = TimeComponents::fromDouble(solarTime.hourAngle(-*p.maghribAngle, true)).dateComponents(date);
        if (sunset < angleBased && *ishaTime > angleBased)
            maghrib = angleBased;
    }

    const PrayerAdjustments& a = p.adjustments;
    const PrayerAdjustments& m = p.methodAdjustments;
    const PrayerSecondAdjustments& s = p.secondAdjustments;
    m_fajr = finish(*fajrTime, a.fajr, m.fajr, s.fajr, zone, p.rounding, false);
    m_sunrise = finish(sunrise, a.sunrise, m.sunrise, s.sunrise, zone, p.rounding, true);
    m_dhuhr = finish(transit, a.dhuhr, m.dhuhr, s.dhuhr, zone, p.rounding, false);
    m_asr = finish(asr, a.asr, m.asr, s.asr, zone, p.rounding, false);
    m_maghrib = finish(maghrib, a.maghrib, m.maghrib, s.maghrib, zone, p.rounding, false);
    m_isha = finish(*ishaTime, a.isha, m.isha, s.isha, zone, p.rounding, false);
}

std::optional<PrayerTimes> PrayerTimes::tryCompute(const Coordinates& coordinates, const QDateTime& date,
                                                   const CalculationParameters& parameters, const QTimeZone& zone)
{
    try {
        return PrayerTimes(coordinates, date, parameters, zone);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

SunnahTimes::SunnahTimes(const PrayerTimes& prayerTimes)
{
    const QDateTime tomorrow
        = CalendarUtil::resolveTimeByDateComponents(prayerTimes.dateComponents()).addSecs(86400);
    const PrayerTimes tomorrowPrayerTimes(prayerTimes.coordinates(), tomorrow, prayerTimes.calculationParameters(),
                                          prayerTimes.zone());
    m_middleOfTheNight = middleOf(prayerTimes.maghrib(), tomorrowPrayerTimes.fajr());
    m_lastThirdOfTheNight = lastThirdOf(prayerTimes.maghrib(), tomorrowPrayerTimes.fajr());
}

QDateTime SunnahTimes::middleOf(const QDateTime& maghrib, const QDateTime& nextFajr)
{
    const qint64 nightSeconds = maghrib.msecsTo(nextFajr) / 1000;
    return CalendarUtil::roundedMinute(maghrib.addSecs(nightSeconds / 2));
}

QDateTime SunnahTimes::lastThirdOf(const QDateTime& maghrib, const QDateTime& nextFajr)
{
    const qint64 nightSeconds = maghrib.msecsTo(nextFajr) / 1000;
    return CalendarUtil::roundedMinute(maghrib.addSecs(nightSeconds * 2 / 3));
}

} // namespace prayercalc
