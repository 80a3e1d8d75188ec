#pragma once
// The moments of the praying day: the six prayer-cycle times, then the middle
// and the start of the last third of the night.

#include <QDateTime>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace zorva {

enum class PrayerEvent { fajr, sunrise, dhuhr, asr, maghrib, isha, midnight, lastThird };

// fajr, sunrise, dhuhr, asr, maghrib, isha: the order of every list of six prayer values.
inline constexpr std::array<PrayerEvent, 6> kPrayerCycle = {
    PrayerEvent::fajr, PrayerEvent::sunrise, PrayerEvent::dhuhr,
    PrayerEvent::asr,  PrayerEvent::maghrib, PrayerEvent::isha,
};
// The five prayers, without sunrise.
inline constexpr std::array<PrayerEvent, 5> kFivePrayers = {
    PrayerEvent::fajr, PrayerEvent::dhuhr, PrayerEvent::asr, PrayerEvent::maghrib, PrayerEvent::isha,
};

QString toName(PrayerEvent event);
std::optional<PrayerEvent> prayerEventFromName(const QString& name);

// A day's times by event, in event order; any event may be absent.
using PrayerTimesMap = std::map<PrayerEvent, QDateTime>;

// The time of an event, or nothing when the map has none.
std::optional<QDateTime> timeOf(const PrayerTimesMap& times, PrayerEvent event);

} // namespace zorva
