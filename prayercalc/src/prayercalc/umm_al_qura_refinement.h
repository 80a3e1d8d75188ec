#pragma once
// A smooth correction, in seconds, of fajr and asr for the Umm al-Qura method as
// a function of the day of the year and the latitude.

#include <QDate>
#include <QTimeZone>

#include <vector>

namespace prayercalc {

struct UmmAlQuraShape {
    int harmonics = 6;
    int latitudeHarmonics = 0;
    int latitudeSquaredHarmonics = 0;
};

namespace UmmAlQuraRefinement {
inline constexpr UmmAlQuraShape kFajrShape{6, 2, 0};
inline constexpr UmmAlQuraShape kAsrShape{6, 6, 4};

// The day counts from local midnights in `zone`, like every other local day here.
std::vector<double> basis(const UmmAlQuraShape& shape, const QDate& date, double latitude,
                          const QTimeZone& zone = QTimeZone::systemTimeZone());
int apply(const std::vector<double>& coefficients, const UmmAlQuraShape& shape, const QDate& date, double latitude,
          const QTimeZone& zone = QTimeZone::systemTimeZone());
int fajrSeconds(const QDate& date, double latitude, const QTimeZone& zone = QTimeZone::systemTimeZone());
int asrSeconds(const QDate& date, double latitude, const QTimeZone& zone = QTimeZone::systemTimeZone());

// Where a local day lies in its year as basis() counts it: whole days from local
// midnight of 1 January to the day's, and the days from that midnight to the next
// year's, in milliseconds between the zone's local midnights.
struct YearDay {
    qint64 newYear = 0;     // local midnight of 1 January
    qint64 nextNewYear = 0; // local midnight of the next 1 January
    qint64 midnight = 0;    // local midnight of the day
    static YearDay of(const QDate& date, const QTimeZone& zone);
};
struct Seconds {
    int fajr = 0;
    int asr = 0;
};
// fajrSeconds and asrSeconds of that day, the harmonics of the day worked out once for both.
Seconds seconds(const YearDay& day, double latitude);
} // namespace UmmAlQuraRefinement

} // namespace prayercalc
