#pragma once
// The calculation method and Asr school in force, from the prayer settings and
// the country of the chosen place.

#include "prayercalc/prayer_calc_method.h"

#include <QString>

#include <optional>

namespace zorva {

class PrayerSettings;

class PrayerCalculation {
public:
    explicit PrayerCalculation(const PrayerSettings& settings) : m_settings(settings) {}

    // The chosen method, else the suggested one.
    prayercalc::PrayerCalcMethod method() const;
    prayercalc::AsrMadhab madhab() const;
    // The method suggested for the place's country; Umm al-Qura without one.
    prayercalc::PrayerCalcMethod suggestedMethod() const;

    static std::optional<prayercalc::PrayerCalcMethod> methodForCountry(const std::optional<QString>& countryCode);
    static std::optional<prayercalc::PrayerCalcMethod> suggestedMethodFor(const std::optional<QString>& countryCode);
    static std::optional<prayercalc::PrayerCalcMethod> parseMethod(const std::optional<QString>& name);
    static std::optional<prayercalc::AsrMadhab> parseMadhab(const std::optional<QString>& name);

private:
    const PrayerSettings& m_settings;
};

} // namespace zorva
