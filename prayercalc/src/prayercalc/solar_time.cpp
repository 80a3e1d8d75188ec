#include "prayercalc/solar_time.h"

#include "prayercalc/astronomical.h"

#include <cmath>

namespace prayercalc {

SolarCoordinates::SolarCoordinates(double julianDay)
{
    const Astronomical::SolarPosition position = Astronomical::solarPosition(julianDay);
    m_declination = position.declination;
    m_rightAscension = position.rightAscension;
    m_apparentSiderealTime = position.apparentSiderealTime;
}

const ShadowLength ShadowLength::single{1.0};
const ShadowLength ShadowLength::doubleLength{2.0};

ShadowLength getShadowLength(Madhab madhab)
{
    return madhab == Madhab::hanafi ? ShadowLength::doubleLength : ShadowLength::single;
}

namespace {
double julianDayOf(const QDate& day, const QTime& time)
{
    // One calendar conversion: year(), month() and day() would each make their own.
    int year = 0;
    int month = 0;
    int dayOfMonth = 0;
    day.getDate(&year, &month, &dayOfMonth);
    return CalendricalHelper::julianDay(year, month, dayOfMonth, time.hour() + time.minute() / 60.0);
}
} // namespace

double SolarTime::julianDayByDate(const QDateTime& date)
{
    return julianDayOf(date.date(), date.time());
}

namespace {

// The sun of a Julian day, remembered for the few days a run of consecutive dates
// asks for again: each day's times read the sun of the day before and after it,
// and the next day's times read the same three days moved by one.
const SolarCoordinates& solarOn(double julianDay)
{
    struct Entry {
        double julianDay;
        SolarCoordinates solar;
    };
    constexpr int kSize = 8;
    thread_local Entry entries[kSize] = {
        {0.0, SolarCoordinates(0.0)}, {0.0, SolarCoordinates(0.0)}, {0.0, SolarCoordinates(0.0)},
        {0.0, SolarCoordinates(0.0)}, {0.0, SolarCoordinates(0.0)}, {0.0, SolarCoordinates(0.0)},
        {0.0, SolarCoordinates(0.0)}, {0.0, SolarCoordinates(0.0)},
    };
    thread_local int next = 0;
    for (const Entry& entry : entries) {
        if (entry.julianDay == julianDay)
            return entry.solar;
    }
    Entry& entry = entries[next];
    next = (next + 1) % kSize;
    entry.solar = SolarCoordinates(julianDay);
    entry.julianDay = julianDay;
    return entry.solar;
}

// The Julian day of `date` moved by whole days. A UTC date keeps its time of day, so
// only the calendar day moves and the Julian day moves by as many; a zone date goes
// through the zone as addSecs does.
double julianDayShifted(const QDateTime* date, double julianDay, int days)
{
    if (days == 0 || !date || date->timeSpec() == Qt::UTC)
        return julianDay + days;
    return SolarTime::julianDayByDate(date->addSecs(86400LL * days));
}

// 12:00 on the observer's clocks, as a fraction of the UT day of `date`.
double localNoon(const Coordinates& coordinates, std::optional<int> utcOffsetSeconds)
{
    const double offsetHours = utcOffsetSeconds ? *utcOffsetSeconds / 3600.0 : coordinates.longitude / 15.0;
    return (12.0 - offsetHours) / 24.0;
}

// The approximate transit of the UT day whose sun is given, taken as the one
// nearest to `noon` (a fraction of that day). Its fraction of the day alone is the
// transit of the UT day, which east of about 176 E and west of about 176.5 W is for
// weeks a year the neighbouring local day's.
double transitNear(const SolarCoordinates& solar, const Coordinates& coordinates, double noon)
{
    const double m0 = Astronomical::approximateTransit(coordinates.longitude, solar.apparentSiderealTime(),
                                                       solar.rightAscension());
    return m0 - DoubleUtil::roundHalfAway(m0 - noon);
}

// The UT day, counted from `date`, on which the transit of the observer's local
// day falls, so that the sun's coordinates are taken where it happens.
int transitDay(double julianDay, const Coordinates& coordinates, std::optional<int> utcOffsetSeconds)
{
    const SolarCoordinates& solar = solarOn(julianDay);
    return int(std::floor(transitNear(solar, coordinates, localNoon(coordinates, utcOffsetSeconds))));
}

} // namespace

SolarTime::SolarTime(const QDateTime& date, const Coordinates& coordinates, std::optional<int> utcOffsetSeconds)
    : SolarTime(coordinates, &date, julianDayByDate(date), utcOffsetSeconds,
                Astronomical::HourAngleSines::of(coordinates.latitude, 0))
{
}

SolarTime::SolarTime(const Coordinates& coordinates, double julianDay, int utcOffsetSeconds,
                     const Astronomical::HourAngleSines& latitudeSines)
    : SolarTime(coordinates, nullptr, julianDay, utcOffsetSeconds, latitudeSines)
{
}

SolarTime::SolarTime(const Coordinates& coordinates, const QDateTime* date, double julianDay,
                     std::optional<int> utcOffsetSeconds, const Astronomical::HourAngleSines& latitudeSines)
    : SolarTime(coordinates, date, julianDay, transitDay(julianDay, coordinates, utcOffsetSeconds),
                localNoon(coordinates, utcOffsetSeconds), latitudeSines)
{
}

SolarTime::SolarTime(const Coordinates& coordinates, const QDateTime* date, double julianDay, int dayShift,
                     double noon, const Astronomical::HourAngleSines& latitudeSines)
    : m_observer(coordinates)
    , m_solar(solarOn(julianDayShifted(date, julianDay, dayShift)))
    , m_prevSolar(solarOn(julianDayShifted(date, julianDay, dayShift - 1)))
    , m_nextSolar(solarOn(julianDayShifted(date, julianDay, dayShift + 1)))
    , m_dayHours(24.0 * dayShift)
    , m_sines(latitudeSines.withDeclination(m_solar.declination()))
{
    m_approximateTransit = transitNear(m_solar, coordinates, noon - dayShift);
    m_transit = m_dayHours
        + Astronomical::correctedTransit(m_approximateTransit, coordinates.longitude, m_solar.apparentSiderealTime(),
                                         m_solar.rightAscension(), m_prevSolar.rightAscension(),
                                         m_nextSolar.rightAscension());
}

// -50' of altitude allows for refraction and the sun's radius. Worked out when asked
// for: the next day's times are read for their sunrise alone.
double SolarTime::sunrise() const
{
    return hourAngle(kSunAltitude, false);
}

double SolarTime::sunset() const
{
    return hourAngle(kSunAltitude, true);
}

double SolarTime::hourAngle(double angle, bool afterTransit) const
{
    return hourAngle(angle, Astronomical::sinDegrees(angle), afterTransit);
}

double SolarTime::hourAngle(double angle, double sinAngle, bool afterTransit) const
{
    return m_dayHours
        + Astronomical::correctedHourAngle(m_approximateTransit, angle, sinAngle, m_observer, afterTransit,
                                           m_solar.apparentSiderealTime(), m_solar.rightAscension(),
                                           m_prevSolar.rightAscension(), m_nextSolar.rightAscension(),
                                           m_solar.declination(), m_prevSolar.declination(),
                                           m_nextSolar.declination(), m_sines);
}

double SolarTime::afternoon(ShadowLength shadowLength) const
{
    const double tangent = std::fabs(m_observer.latitude - m_solar.declination());
    const double inverse = shadowLength.value + std::tan(tangent * kDegToRad);
    const double angle = std::atan(1.0 / inverse) * kRadToDeg;
    return hourAngle(angle, true);
}

} // namespace prayercalc
