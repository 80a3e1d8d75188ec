/*
 * Finds the reference station for a place by great-circle distance and works out seasonal second
 * offsets for a date. The two queries are independent: the seasonal seconds depend on the date
 * alone, not on a station.
 */
#include "prayercalc/prayer_station_table.h"

#include "prayercalc/astronomical.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace prayercalc {

double haversineKm(double lat1, double lng1, double lat2, double lng2)
{
    const double phi1 = lat1 * kDegToRad;
    const double phi2 = lat2 * kDegToRad;
    const double dPhi = (lat2 - lat1) * kDegToRad;
    const double dLambda = (lng2 - lng1) * kDegToRad;
    const double s1 = std::sin(dPhi / 2);
    const double s2 = std::sin(dLambda / 2);
    // For nearly opposite points rounding can push this just above 1, where asin would give NaN,
    // hence the min below.
    const double a = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
    // 12742 km is the earth's diameter.
    return 12742.0 * std::asin(std::min(1.0, std::sqrt(a)));
}

PrayerStationTable::PrayerStationTable(std::vector<PrayerStation> stations, double radiusKm,
                                       std::vector<SeasonalRow> seasonal)
    : m_stations(std::move(stations)), m_radiusKm(radiusKm), m_seasonal(std::move(seasonal))
{
    // seasonalSeconds() indexes rows 0 to 5, so a partial set is refused here.
    if (!m_seasonal.empty() && m_seasonal.size() != 6)
        throw std::invalid_argument("a station table has zero or six seasonal rows");
}

std::optional<PrayerStation> PrayerStationTable::nearest(double latitude, double longitude) const
{
    std::optional<PrayerStation> result;
    double best = m_radiusKm;
    for (const PrayerStation& station : m_stations) {
        const double distance = haversineKm(latitude, longitude, station.latitude, station.longitude);
        // `best` starts at the radius and shrinks: with radius 50 and stations at 30, 40 and 20
        // km, it takes the first, skips the second and ends on the third.
        if (distance <= best) {
            best = distance;
            result = station;
        }
    }
    return result;
}

std::array<int, 6> PrayerStationTable::seasonalSeconds(const QDate& date) const
{
    std::array<int, 6> out{};
    if (m_seasonal.empty())
        return out;
    // 1 January counts as 0, so x is 0 there, the sines vanish and each prayer gets r[0] + r[2],
    // rounded.
    const double n = date.dayOfYear() - 1;
    const double x = n * 6.283185307179586 / 365.25;
    for (std::size_t i = 0; i < 6; ++i) {
        const SeasonalRow& r = m_seasonal[i];
        out[i] = int(std::round(r[0] * std::cos(x) + r[1] * std::sin(x) + r[2] * std::cos(2 * x)
                                + r[3] * std::sin(2 * x)));
    }
    return out;
}

} // namespace prayercalc
