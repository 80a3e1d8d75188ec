#pragma once
// One alert of the praying day (the adhan, a reminder around it, the iqamah, the
// approaching end of a prayer's time, a night marker) and prayerAlertsForDay,
// which builds a day's alerts from its times and the alert settings. Pure: it
// reads no clock and stores nothing.

#include "features/prayer_times/prayer_event.h"

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>
#include <vector>

namespace zorva {

class PrayerAlertSettings;
struct PrayerData;

enum class PrayerAlertKind { adhan, preAdhan, postAdhan, iqamah, windowEnd, asrIkhtiyar, marker };
QString toName(PrayerAlertKind kind);

struct BundledAlertSound {
    QString asset;
    bool operator==(const BundledAlertSound&) const = default;
};
// A file sound; `fallback` plays when its file is missing.
struct OwnAlertSound {
    QString id;
    QString fallback;
    bool operator==(const OwnAlertSound&) const = default;
};
using PrayerAlertSound = std::variant<BundledAlertSound, OwnAlertSound>;

struct PrayerAlert {
    PrayerAlertKind kind = PrayerAlertKind::adhan;
    PrayerEvent event = PrayerEvent::fajr;
    QDateTime time;
    PrayerAlertSound sound;
    int n = 0;
    std::optional<std::chrono::seconds> clip;

    // Identifies the alert across recomputations: kind|event|epoch ms|n.
    QString key() const;
    bool friday() const { return time.date().dayOfWeek() == Qt::Friday; }
    bool operator==(const PrayerAlert& other) const
    {
        return key() == other.key() && sound == other.sound && clip == other.clip;
    }
};

inline constexpr std::chrono::seconds kShortAdhanClip{28};

std::vector<PrayerAlert> prayerAlertsForDay(const PrayerData& day, const PrayerAlertSettings& settings);
PrayerAlertSound alertSoundOf(const QString& id, PrayerEvent event, const QString& fallbackId, bool friday);

} // namespace zorva
