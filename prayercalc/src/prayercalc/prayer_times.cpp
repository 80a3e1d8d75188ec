#include "prayercalc/prayer_times.h"

#include "prayercalc/solar_time.h"
#include "prayercalc/zone_year.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace prayercalc {

namespace {

// A UTC calendar day's clock in milliseconds since the epoch: fractional hours of
// UT become instants as TimeComponents and dateComponents make them, the seconds
// floored and the milliseconds of the day's date-time kept.
class DayClock {
public:
    explicit DayClock(const QDateTime& utcDate)
        : m_start(utcDate.toMSecsSinceEpoch() - utcDate.time().msecsSinceStartOfDay() + utcDate.time().msec())
    {
    }

    // Throws as TimeComponents::fromDouble does for a time that does not exist.
    qint64 at(double hours) const
    {
        const TimeComponents t = TimeComponents::fromDouble(hours);
        return m_start + (qint64(t.hours) * 3600 + qint64(t.minutes) * 60 + t.seconds) * 1000;
    }
    std::optional<qint64> atOrNone(double hours) const
    {
        if (!std::isfinite(hours))
            return std::nullopt;
        return at(hours);
    }
    DayClock nextDay() const { return DayClock(m_start + 86400000); }
    // The day that starts `start` milliseconds after the epoch.
    static DayClock startingAt(qint64 start) { return DayClock(start); }

private:
    explicit DayClock(qint64 start) : m_start(start) {}
    qint64 m_start;
};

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

int zoneNoonOffset(const QDate& day, const QTimeZone& zone)
{
    const QDateTime noon(day, QTime(12, 0), zone);
    // A day the zone skipped altogether has no noon: take the offset at that UT noon.
    return noon.isValid() ? noon.offsetFromUtc() : zone.offsetFromUtc(QDateTime(day, QTime(12, 0), Qt::UTC));
}

// How far the zone's clocks are ahead of UT on that calendar day, at its noon: the
// day whose times are asked for is the zone's, not the UT day.
int noonOffsetSeconds(const QDate& day, const QTimeZone& zone)
{
    // A run of days asks for each day twice, as the day and as the next day's.
    struct Remembered {
        QDate day;
        QByteArray zone;
        int offset = 0;
    };
    thread_local Remembered remembered[2];
    thread_local int next = 0;
    const QByteArray id = zone.id();
    for (const Remembered& entry : remembered)
        if (entry.day == day && entry.zone == id)
            return entry.offset;
    Remembered& entry = remembered[next];
    next = 1 - next;
    entry = {day, id, zoneNoonOffset(day, zone)};
    return entry.offset;
}

qint64 finish(qint64 time, int minutes, int methodMinutes, int seconds, const QTimeZone& zone, bool wholeMinutes,
              PrayerRounding rounding, bool isSunrise)
{
    const qint64 adjusted = time + (qint64(minutes) * 60 + qint64(methodMinutes) * 60 + seconds) * 1000;
    // The rounding reads the seconds on the zone's clock.
    qint64 intoMinute; // milliseconds past the zone's whole minute
    if (wholeMinutes && adjusted >= CalendarUtil::kWholeMinuteZonesSince) {
        intoMinute = adjusted % 60000;
    } else {
        const QTime clock = QDateTime::fromMSecsSinceEpoch(adjusted, zone).time();
        intoMinute = qint64(clock.second()) * 1000 + clock.msec();
    }
    const qint64 second = intoMinute / 1000;
    if (rounding == PrayerRounding::nearest)
        return adjusted + (second >= 30 ? (60 - second) * 1000 : -second * 1000);
    if (isSunrise)
        return adjusted - intoMinute;
    return intoMinute != 0 ? adjusted + 60000 - intoMinute : adjusted;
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

namespace {

// The sines of the altitudes a run of days asks for day after day (the fajr, isha and
// maghrib angles of its parameter sets), each worked out once for the run.
class AltitudeSines {
public:
    double of(double altitude)
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_known[i].altitude == altitude)
                return m_known[i].sine;
        }
        const double sine = Astronomical::sinDegrees(altitude);
        if (m_count < kKnown)
            m_known[m_count++] = {altitude, sine};
        return sine;
    }

private:
    struct Known {
        double altitude;
        double sine;
    };
    static constexpr int kKnown = 8;
    std::array<Known, kKnown> m_known{};
    int m_count = 0;
};

// What one day's times read of the sun: the day's solar time, its sunrise and sunset,
// the next day's sunrise (hours of UT on the day and on the next day), and the hours
// of every other altitude once some parameter set has asked for it, so that a second
// set read from the same day works out only what it asks for anew. The same goes for
// those hours as instants on the day's clock. A run of days has the next day's
// sunrise already: it is that day's own.
class DaySun {
public:
    DaySun(const SolarTime& solarTime, double sunrise, double tomorrowSunrise, DayClock today,
           AltitudeSines* sines = nullptr)
        : m_solarTime(solarTime), m_sunrise(sunrise), m_tomorrowSunrise(tomorrowSunrise),
          m_sunset(solarTime.hourAngle(SolarTime::kSunAltitude, sunSine(), true)), m_today(today), m_sines(sines)
    {
    }

    static double sunSine()
    {
        static const double sine = Astronomical::sinDegrees(SolarTime::kSunAltitude);
        return sine;
    }

    const SolarTime& solarTime() const { return m_solarTime; }

    // The transit, sunrise, sunset and next day's sunrise as instants; none when one of
    // them never comes.
    struct Marks {
        qint64 transit;
        qint64 sunrise;
        qint64 sunset;
        qint64 tomorrowSunrise;
    };
    const std::optional<Marks>& marks() const
    {
        if (!m_marksKnown) {
            m_marksKnown = true;
            if (std::isfinite(m_solarTime.transit()) && std::isfinite(m_sunrise) && std::isfinite(m_sunset)
                && std::isfinite(m_tomorrowSunrise)) {
                m_marks = Marks{m_today.at(m_solarTime.transit()), m_today.at(m_sunrise), m_today.at(m_sunset),
                                m_today.nextDay().at(m_tomorrowSunrise)};
            }
        }
        return m_marks;
    }

    // When the sun is at `altitude` degrees before or after its transit, in hours and
    // as an instant (none for an altitude it does not reach).
    struct Crossing {
        double hours;
        std::optional<qint64> at;
    };
    Crossing at(double altitude, bool afterTransit) const
    {
        for (int i = 0; i < m_knownCount; ++i) {
            if (m_known[i].altitude == altitude && m_known[i].afterTransit == afterTransit)
                return m_known[i].crossing;
        }
        const double sine = m_sines ? m_sines->of(altitude) : Astronomical::sinDegrees(altitude);
        const double hours = m_solarTime.hourAngle(altitude, sine, afterTransit);
        const Crossing crossing{hours, m_today.atOrNone(hours)};
        if (m_knownCount < kKnown)
            m_known[m_knownCount++] = {altitude, afterTransit, crossing};
        return crossing;
    }

    // The asr's instant for the madhab; none when the sun never casts that shadow.
    const std::optional<qint64>& asr(Madhab madhab) const
    {
        const std::size_t i = madhab == Madhab::hanafi ? 1 : 0;
        if (!m_asrKnown[i]) {
            m_asrKnown[i] = true;
            m_asr[i] = m_today.atOrNone(m_solarTime.afternoon(getShadowLength(madhab)));
        }
        return m_asr[i];
    }

private:
    struct Known {
        double altitude;
        bool afterTransit;
        Crossing crossing;
    };
    // Fajr, isha and maghrib angles of two sets at most.
    static constexpr int kKnown = 6;

    const SolarTime& m_solarTime;
    double m_sunrise;
    double m_tomorrowSunrise;
    double m_sunset;
    DayClock m_today;
    AltitudeSines* m_sines;
    mutable bool m_marksKnown = false;
    mutable std::optional<Marks> m_marks;
    mutable std::array<Known, kKnown> m_known{};
    mutable int m_knownCount = 0;
    mutable std::array<bool, 2> m_asrKnown{};
    mutable std::array<std::optional<qint64>, 2> m_asr;
};

// One day's six times in milliseconds since the epoch; none when the sun does not
// reach the rising altitude, the asr shadow altitude or a set maghrib angle.
// `dayOfYear` is read by the moon-sighting committee's twilight alone. Only the times
// whose bit `wanted` holds (bit 0 fajr ... bit 5 isha) are finished; the others are 0.
constexpr unsigned kAllTimes = 0x3f;

std::optional<std::array<qint64, 6>> dayTimes(const Coordinates& coordinates, const CalculationParameters& p,
                                              const QTimeZone& zone, const DaySun& sun, bool wholeMinutes, int year,
                                              int dayOfYear, unsigned wanted = kAllTimes)
{
    const std::optional<DaySun::Marks>& marks = sun.marks();
    const std::optional<qint64>& asrTime = sun.asr(p.madhab);
    if (!marks || !asrTime)
        return std::nullopt;
    const qint64 sunrise = marks->sunrise;
    const qint64 sunset = marks->sunset;
    const qint64 night = marks->tomorrowSunrise - sunset;
    const bool committee = p.method == CalculationMethod::moon_sighting_committee;

    // Fajr: the angle time, never earlier than the safe bound.
    qint64 fajr = 0;
    if (wanted & 1u) {
        std::optional<qint64> fajrTime = sun.at(-p.fajrAngle, false).at;
        if (committee && coordinates.latitude >= 55)
            fajrTime = sunrise - (night / 7000) * 1000;
        qint64 safeFajr;
        if (committee) {
            const double minutes = PrayerTimes::seasonAdjustedMorningMinutes(coordinates.latitude, dayOfYear, year);
            safeFajr = sunrise - qint64(std::round(minutes * 60)) * 1000;
        } else {
            safeFajr = sunrise - qint64(std::trunc(p.nightPortions().fajr * double(night) / 1000)) * 1000;
        }
        fajr = !fajrTime || *fajrTime < safeFajr ? safeFajr : *fajrTime;
    }

    // Isha: a fixed interval after sunset, or the angle time never later than the safe
    // bound. Maghrib's angle time is compared with it.
    qint64 isha = 0;
    if (wanted & (1u << 5) || (p.maghribAngle && wanted & (1u << 4))) {
        if (p.ishaInterval > 0) {
            isha = sunset + qint64(p.ishaInterval) * 60000;
        } else {
            std::optional<qint64> ishaTime;
            if (p.ishaAngle)
                ishaTime = sun.at(-*p.ishaAngle, true).at;
            if (committee && coordinates.latitude >= 55)
                ishaTime = sunset + (night / 7000) * 1000;
            qint64 safeIsha;
            if (committee) {
                const double minutes
                    = PrayerTimes::seasonAdjustedEveningMinutes(coordinates.latitude, dayOfYear, year);
                safeIsha = sunset + qint64(std::round(minutes * 60)) * 1000;
            } else {
                safeIsha = sunset + qint64(std::trunc(p.nightPortions().isha * double(night) / 1000)) * 1000;
            }
            isha = !ishaTime || *ishaTime > safeIsha ? safeIsha : *ishaTime;
        }
    }

    // A maghrib angle the sun never reaches leaves the day without times, whichever are wanted.
    qint64 maghrib = sunset;
    if (p.maghribAngle) {
        const DaySun::Crossing crossing = sun.at(-*p.maghribAngle, true);
        if (!std::isfinite(crossing.hours))
            return std::nullopt;
        const qint64 angleBased = *crossing.at;
        if (sunset < angleBased && isha > angleBased)
            maghrib = angleBased;
    }

    const PrayerAdjustments& a = p.adjustments;
    const PrayerAdjustments& m = p.methodAdjustments;
    const PrayerSecondAdjustments& s = p.secondAdjustments;
    std::array<qint64, 6> out{};
    const auto put = [&](std::size_t i, qint64 time, int minutes, int methodMinutes, int seconds, bool isSunrise) {
        if (wanted & (1u << i))
            out[i] = finish(time, minutes, methodMinutes, seconds, zone, wholeMinutes, p.rounding, isSunrise);
    };
    put(0, fajr, a.fajr, m.fajr, s.fajr, false);
    put(1, sunrise, a.sunrise, m.sunrise, s.sunrise, true);
    put(2, marks->transit, a.dhuhr, m.dhuhr, s.dhuhr, false);
    put(3, *asrTime, a.asr, m.asr, s.asr, false);
    put(4, maghrib, a.maghrib, m.maghrib, s.maghrib, false);
    put(5, isha, a.isha, m.isha, s.isha, false);
    return out;
}

// A zone's noon offsets over consecutive days, read from the year's table of its
// offsets; a noon within two days of a change of offset is asked of the zone.
class NoonOffsets {
public:
    explicit NoonOffsets(const QTimeZone& zone) : m_zone(zone) {}

    // `dayStart`: the UTC midnight of `day`, in milliseconds since the epoch.
    int at(const QDate& day, qint64 dayStart)
    {
        if (!m_year || m_yearOf != day.year()) {
            m_yearOf = day.year();
            m_year = ZoneYear::of(m_zone, m_yearOf);
        }
        if (const auto noon = m_year->utcOf(day, kNoon))
            return int((dayStart + kNoon - *noon) / 1000);
        return zoneNoonOffset(day, m_zone);
    }

private:
    static constexpr qint64 kNoon = 12 * 3600000LL;
    const QTimeZone& m_zone;
    int m_yearOf = 0;
    std::shared_ptr<const ZoneYear> m_year;
};

} // namespace

PrayerTimes::PrayerTimes(const Coordinates& coordinates, const QDateTime& inputDate,
                         const CalculationParameters& p, const QTimeZone& zone)
    : m_coordinates(coordinates), m_parameters(p), m_zone(zone)
{
    // The day's times are kept as milliseconds since the epoch and become zone
    // date-times only at the end: building date-times for every step cost more than
    // the astronomy.
    const QDateTime date = inputDate.toUTC();
    m_dateComponents = DateComponents::from(date);
    const DayClock today(date);

    const int noonOffset = noonOffsetSeconds(date.date(), zone);
    const SolarTime solarTime(date, coordinates, noonOffset);
    const QDateTime tomorrow = date.addSecs(86400);
    const SolarTime tomorrowSolarTime(tomorrow, coordinates, noonOffsetSeconds(tomorrow.date(), zone));
    const DaySun sun(solarTime, solarTime.hourAngle(SolarTime::kSunAltitude, DaySun::sunSine(), false),
                     tomorrowSolarTime.hourAngle(SolarTime::kSunAltitude, DaySun::sunSine(), false), today);
    const int dayOfYear
        = p.method == CalculationMethod::moon_sighting_committee ? CalendarUtil::dayOfYear(date, zone) : 0;
    const auto times = dayTimes(coordinates, p, zone, sun, noonOffset % 60 == 0, m_dateComponents.year, dayOfYear);
    if (!times)
        throw std::invalid_argument("value should not be infinite or NaN");
    m_msecs = *times;
}

namespace {

// A day of a run as its caller sees it.
class RunDayOf final : public PrayerTimes::RunDay {
public:
    RunDayOf(const Coordinates& coordinates, const QTimeZone& zone, const QDate& date, const DaySun& sun,
             bool wholeMinutes, int year, int dayOfYear)
        : m_coordinates(coordinates), m_zone(zone), m_date(date), m_sun(sun), m_wholeMinutes(wholeMinutes),
          m_year(year), m_dayOfYear(dayOfYear)
    {
    }

    const QDate& date() const override { return m_date; }
    std::optional<std::array<qint64, 6>> times(const CalculationParameters& p) const override
    {
        return dayTimes(m_coordinates, p, m_zone, m_sun, m_wholeMinutes, m_year, m_dayOfYear);
    }
    std::optional<qint64> time(const CalculationParameters& p, PrayerTimes::Prayer prayer) const override
    {
        const std::size_t i = std::size_t(prayer);
        const auto times = dayTimes(m_coordinates, p, m_zone, m_sun, m_wholeMinutes, m_year, m_dayOfYear, 1u << i);
        if (!times)
            return std::nullopt;
        return (*times)[i];
    }

private:
    const Coordinates& m_coordinates;
    const QTimeZone& m_zone;
    const QDate& m_date;
    const DaySun& m_sun;
    bool m_wholeMinutes;
    int m_year;
    int m_dayOfYear;
};

} // namespace

void PrayerTimes::eachDay(const Coordinates& coordinates, const QDate& first, int count, const QTimeZone& zone,
                          const std::function<void(const RunDay&)>& visit)
{
    if (count <= 0 || !first.isValid())
        return;
    const Astronomical::HourAngleSines latitude = Astronomical::HourAngleSines::of(coordinates.latitude, 0);
    const double sunSine = DaySun::sunSine();
    NoonOffsets offsets(zone);
    AltitudeSines altitudeSines;

    // Consecutive UTC midnights are whole Julian days and whole days of milliseconds
    // apart, so both are counted on rather than converted from each date.
    QDate day = first;
    const QDateTime firstMidnight(first, QTime(0, 0), Qt::UTC);
    double julianDay = SolarTime::julianDayByDate(firstMidnight);
    qint64 dayStart = firstMidnight.toMSecsSinceEpoch();
    int year = 0;
    QDate nextNewYear = day; // reached at once: the first day sets the year
    qint64 newYearStart = 0;

    int offset = offsets.at(day, dayStart);
    // A run of one day asked for day after day (a load of each day) starts on the day
    // after the last run's last day, whose solar time and sunrise that run had.
    struct NextSun {
        Coordinates coordinates;
        double julianDay;
        int offset;
        SolarTime solarTime;
        double sunrise;
    };
    thread_local std::optional<NextSun> remembered;
    const bool known = remembered && remembered->coordinates == coordinates && remembered->julianDay == julianDay
                       && remembered->offset == offset;
    SolarTime today = known ? remembered->solarTime : SolarTime(coordinates, julianDay, offset, latitude);
    double sunrise = known ? remembered->sunrise : today.hourAngle(SolarTime::kSunAltitude, sunSine, false);
    for (int i = 0; i < count; ++i) {
        if (day >= nextNewYear) {
            year = day.year();
            nextNewYear = QDate(year + 1, 1, 1);
            newYearStart = ZoneYear::midnightOf(QDate(year, 1, 1), zone);
        }
        const QDate nextDay = day.addDays(1);
        const int nextOffset = offsets.at(nextDay, dayStart + 86400000);
        // The next day's solar time serves twice: for this day's night and as that day's own.
        const SolarTime next(coordinates, julianDay + 1, nextOffset, latitude);
        const double nextSunrise = next.hourAngle(SolarTime::kSunAltitude, sunSine, false);
        // Day of the year as CalendarUtil::dayOfYear counts it, from the zone's new year.
        const int dayOfYear = int((dayStart - newYearStart) / 86400000) + 1;
        const DaySun sun(today, sunrise, nextSunrise, DayClock::startingAt(dayStart), &altitudeSines);
        visit(RunDayOf(coordinates, zone, day, sun, offset % 60 == 0, year, dayOfYear));
        today = next;
        sunrise = nextSunrise;
        offset = nextOffset;
        day = nextDay;
        julianDay += 1;
        dayStart += 86400000;
    }
    remembered = NextSun{coordinates, julianDay, offset, today, sunrise};
}

std::vector<std::optional<std::array<qint64, 6>>> PrayerTimes::days(const Coordinates& coordinates,
                                                                    const QDate& first, int count,
                                                                    const CalculationParameters& p,
                                                                    const QTimeZone& zone)
{
    std::vector<std::optional<std::array<qint64, 6>>> out;
    out.reserve(std::size_t(std::max(count, 0)));
    eachDay(coordinates, first, count, zone, [&](const RunDay& day) { out.push_back(day.times(p)); });
    return out;
}

std::vector<std::optional<std::array<qint64, 6>>>
PrayerTimes::days(const Coordinates& coordinates, const QDate& first, int count,
                  const std::function<std::optional<CalculationParameters>(const QDate&)>& parametersOn,
                  const QTimeZone& zone)
{
    std::vector<std::optional<std::array<qint64, 6>>> out;
    out.reserve(std::size_t(std::max(count, 0)));
    eachDay(coordinates, first, count, zone, [&](const RunDay& day) {
        const std::optional<CalculationParameters> p = parametersOn(day.date());
        out.push_back(p ? day.times(*p) : std::nullopt);
    });
    return out;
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

qint64 SunnahTimes::middleOf(qint64 maghrib, qint64 nextFajr, const QTimeZone& zone)
{
    const qint64 nightSeconds = (nextFajr - maghrib) / 1000;
    return CalendarUtil::roundedMinute(maghrib + nightSeconds / 2 * 1000, zone);
}

qint64 SunnahTimes::lastThirdOf(qint64 maghrib, qint64 nextFajr, const QTimeZone& zone)
{
    const qint64 nightSeconds = (nextFajr - maghrib) / 1000;
    return CalendarUtil::roundedMinute(maghrib + nightSeconds * 2 / 3 * 1000, zone);
}

} // namespace prayercalc
