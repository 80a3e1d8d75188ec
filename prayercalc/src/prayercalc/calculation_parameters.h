#pragma once
// The parameter set of one day's computation, and the base conventions of the
// calculation authorities that fill it.

#include "prayercalc/calendar_util.h"
#include "prayercalc/solar_time.h"

#include <array>
#include <optional>

namespace prayercalc {

// Six whole numbers in the order fajr, sunrise, dhuhr, asr, maghrib, isha:
// minutes for PrayerAdjustments, seconds for PrayerSecondAdjustments.
struct SixValues {
    int fajr = 0;
    int sunrise = 0;
    int dhuhr = 0;
    int asr = 0;
    int maghrib = 0;
    int isha = 0;

    static SixValues fromArray(const std::array<int, 6>& values)
    {
        return {values[0], values[1], values[2], values[3], values[4], values[5]};
    }
    std::array<int, 6> toArray() const { return {fajr, sunrise, dhuhr, asr, maghrib, isha}; }
    int at(int index) const { return toArray().at(std::size_t(index)); }
    bool isZero() const { return *this == SixValues{}; }
    bool operator==(const SixValues&) const = default;
};
using PrayerAdjustments = SixValues;
using PrayerSecondAdjustments = SixValues;

enum class CalculationMethod {
    muslim_world_league,
    egyptian,
    karachi,
    umm_al_qura,
    moon_sighting_committee,
    north_america,
    kuwait,
    qatar,
    singapore,
    turkey,
    tehran,
    other,
};

enum class HighLatitudeRule { middle_of_the_night };

struct NightPortions {
    double fajr;
    double isha;
};

struct CalculationParameters {
    explicit CalculationParameters(double fajrAngle, std::optional<double> ishaAngle = std::nullopt,
                                   int ishaInterval = 0, Madhab madhab = Madhab::shafi,
                                   std::optional<double> maghribAngle = std::nullopt,
                                   CalculationMethod method = CalculationMethod::other)
        : method(method), fajrAngle(fajrAngle), maghribAngle(maghribAngle), ishaAngle(ishaAngle),
          ishaInterval(ishaInterval), madhab(madhab)
    {
    }

    CalculationMethod method;
    double fajrAngle;
    std::optional<double> maghribAngle;
    std::optional<double> ishaAngle;
    // Minutes after sunset; when above 0 the isha angle is ignored.
    int ishaInterval;
    Madhab madhab;
    HighLatitudeRule highLatitudeRule = HighLatitudeRule::middle_of_the_night;
    PrayerAdjustments adjustments;
    PrayerAdjustments methodAdjustments;
    PrayerSecondAdjustments secondAdjustments;
    PrayerRounding rounding = PrayerRounding::nearest;

    // The safe fajr and isha lie this fraction of the night from sunrise and sunset.
    NightPortions nightPortions() const { return {0.5, 0.5}; }

    bool operator==(const CalculationParameters&) const = default;
};

CalculationParameters getParameters(CalculationMethod method);

} // namespace prayercalc
