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
} // namespace UmmAlQuraRefinement

} // namespace prayercalc
