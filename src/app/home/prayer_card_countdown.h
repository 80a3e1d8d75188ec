#pragma once
// What the home prayer card's countdown panel shows at a moment: the title, the
// counter, the progress bar with its two edge labels and the second countdown
// line, all worded from the prayer engine's phase. Pure: the card shows the
// result, the tests read it at fixed clocks.

#include "features/prayer_times/prayer_countdown.h"

#include <QDateTime>
#include <QString>

#include <chrono>

namespace zorva {

class AppLocalizations;

// The panel's accent: the sky scheme's primary or secondary colour, or the amber
// of a prayer window that is running out.
enum class CountdownAccent { primary, secondary, amber };

struct PrayerCardCountdown {
    PrayerPhase phase = PrayerPhase::untilAdhan;
    QString title;
    CountdownAccent accent = CountdownAccent::primary;
    std::chrono::milliseconds counter{0};
    double progress = 0;
    // Empty when there is no second countdown.
    QString secondary;
    QString startLabel;
    QString startTime;
    QString endLabel;
    QString endTime;
    bool operator==(const PrayerCardCountdown&) const = default;
};

// `languageCode` picks the digits and clock suffixes of the times and counters.
PrayerCardCountdown resolvePrayerCardCountdown(const PrayerCountdownConfigs& configs, const PrayerData& data,
                                               const AppLocalizations& l10n, const QString& languageCode,
                                               const QDateTime& now);

} // namespace zorva
