#pragma once
// Pure answers about "now" against one day's prayer data: the shown adhan of a
// prayer, the end of its time, the countdown phase of the prayer card, the second
// countdown beside it, asr's time of necessity and the forbidden times.

#include "features/prayer_times/prayer_data.h"

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace zorva {

// The countdown view of one prayer's alert settings.
struct PrayerCountdownConfig {
    int offset = 0; // the adhan shift in minutes
    int iqama = -1; // minutes from the shown adhan to the iqamah; -1 is the prayer's default
    bool iqamahCountdown = true;
    bool prayerEndCountdown = true;
    bool operator==(const PrayerCountdownConfig&) const = default;
};
using PrayerCountdownConfigs = std::map<PrayerEvent, PrayerCountdownConfig>;

// Minutes to the iqamah when a config says -1: fajr 25, dhuhr 20, asr 20, maghrib 10, isha 20.
int defaultIqamaMinutes(PrayerEvent event);

enum class PrayerPhase { untilAdhan, untilIqamah, sincePrayer, untilEnd, untilDuha, duhaEntered };

struct PrayerCountdownState {
    PrayerPhase phase = PrayerPhase::untilAdhan;
    PrayerEvent event = PrayerEvent::fajr;
    QDateTime from;
    QDateTime to;
    std::optional<QDateTime> elapsedFrom;

    bool countsUp() const { return phase == PrayerPhase::sincePrayer || phase == PrayerPhase::duhaEntered; }
    double progress(const QDateTime& now) const;
    std::chrono::milliseconds elapsed(const QDateTime& now) const;
    std::chrono::milliseconds remaining(const QDateTime& now) const;
    bool operator==(const PrayerCountdownState&) const = default;
};

enum class PrayerSecondaryKind { windowEnd, asrIkhtiyarEnd, asrDaruraEnd, nextPrayer };

struct PrayerSecondaryCountdown {
    PrayerSecondaryKind kind = PrayerSecondaryKind::nextPrayer;
    PrayerEvent event = PrayerEvent::fajr;
    std::optional<PrayerEvent> landmark;
    QDateTime target;

    std::chrono::milliseconds remaining(const QDateTime& now) const;
    bool operator==(const PrayerSecondaryCountdown&) const = default;
};

enum class NahyKind { wide, strict };

// A time in which voluntary prayer is forbidden: start <= t < end.
struct NahyWindow {
    NahyKind kind = NahyKind::wide;
    QDateTime start;
    QDateTime end;
    bool operator==(const NahyWindow&) const = default;
};

std::optional<QDateTime> displayedAdhan(PrayerEvent event, const PrayerTimesMap& times,
                                        const PrayerCountdownConfigs& configs);
std::optional<PrayerEvent> windowEndLandmark(PrayerEvent event);
std::optional<QDateTime> prayerWindowEnd(PrayerEvent event, const PrayerTimesMap& times,
                                         const std::optional<QDateTime>& maghribEnd);
std::optional<QDateTime> displayedWindowEnd(PrayerEvent event, const PrayerTimesMap& times,
                                            const PrayerCountdownConfigs& configs,
                                            const std::optional<QDateTime>& maghribEnd);
std::optional<QDateTime> asrDaruraStart(const PrayerTimesMap& times);
bool isAsrDarura(const QDateTime& now, const PrayerTimesMap& times);
std::optional<QDateTime> duhaStart(const PrayerTimesMap& times);
std::vector<NahyWindow> nahyWindows(const PrayerTimesMap& times);
std::optional<NahyWindow> nahyAt(const QDateTime& now, const PrayerTimesMap& times);

PrayerCountdownState resolvePrayerCountdown(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                            const QDateTime& now);
std::optional<PrayerSecondaryCountdown> resolveSecondaryCountdown(const PrayerCountdownConfigs& configs,
                                                                  const PrayerData& data, const QDateTime& now,
                                                                  const PrayerCountdownState& primary);

} // namespace zorva
