#pragma once
// Reference stations of a calculation authority: a place within the table's
// radius of a station is computed at the station and receives its second
// offsets, plus seasonal Fourier terms per prayer.

#include <QDate>

#include <array>
#include <optional>
#include <vector>

namespace prayercalc {

struct PrayerStation {
    double latitude = 0;
    double longitude = 0;
    // Seconds, in the order fajr, sunrise, dhuhr, asr, maghrib, isha.
    std::array<int, 6> offsets{};
    bool operator==(const PrayerStation&) const = default;
};

// Great-circle distance in kilometres.
double haversineKm(double lat1, double lng1, double lat2, double lng2);

class PrayerStationTable {
public:
    // a1, b1, a2, b2 of one prayer's seasonal term.
    using SeasonalRow = std::array<double, 4>;

    PrayerStationTable() = default;
    // `seasonal` is empty or has six rows, fajr to isha.
    PrayerStationTable(std::vector<PrayerStation> stations, double radiusKm, std::vector<SeasonalRow> seasonal);

    const std::vector<PrayerStation>& stations() const { return m_stations; }
    double radiusKm() const { return m_radiusKm; }
    const std::vector<SeasonalRow>& seasonal() const { return m_seasonal; }

    // The nearest station not farther than the radius; of equally distant ones the
    // later in the table.
    std::optional<PrayerStation> nearest(double latitude, double longitude) const;
    // Six whole seconds for the date's calendar day.
    std::array<int, 6> seasonalSeconds(const QDate& date) const;

private:
    std::vector<PrayerStation> m_stations;
    double m_radiusKm = 0;
    std::vector<SeasonalRow> m_seasonal;
};

} // namespace prayercalc
