#pragma once
// The moment of the day and the part of the day whose sky is shown, from the
// day's prayer times. Pure functions; "now" is read in its own zone.

#include "features/prayer_times/prayer_data.h"

#include <optional>

namespace zorva {

enum class MomentKind { afterPrayer, fridayHour, sleep, witr, morning, duha, friday, evening, general };

MomentKind momentKindFor(const QDateTime& now, const std::optional<PrayerTimesMap>& times);

// The start of the night's last third around now, from maghrib and the middle of the night.
std::optional<QDateTime> lastThirdStart(const QDateTime& now, const PrayerTimesMap& times);

enum class SkyScene { fajr, sunrise, duha, dhuhr, asr, maghrib, isha, lastThird };

// The file stem of the scene's picture, and its packaged path.
QString skySceneStem(SkyScene scene);
QString skySceneAsset(SkyScene scene);

// Nothing unless the day has all six prayer-cycle times.
std::optional<SkyScene> skySceneAt(const QDateTime& now, const PrayerData& data);

} // namespace zorva
