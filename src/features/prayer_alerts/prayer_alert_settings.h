#pragma once
// The prayer-alert choices that the prayer card, the status item and the widget
// feed read: each prayer's adhan shift, iqamah and countdown switches. Kept in
// the settings store under "prayerAlerts.configs"; stored values never make
// loading fail, they fall back field by field to their defaults or bounds.

#include "features/prayer_times/prayer_countdown.h"
#include "utils/json_fwd.h"
#include "utils/observable.h"

#include <QCoroTask>

namespace zorva {

class PrayerSettingsStorage;

// One prayer's countdown view read from its stored alert config (any value,
// object or not): "offset" truncated and clamped to -30..30; "iqama" -1 or
// 0..60; the two switches only when they are booleans.
PrayerCountdownConfig countdownConfigFromJson(const Json& value);

class PrayerAlertSettings : public Observable {
    Q_OBJECT
public:
    static inline const QString kConfigsKey = QStringLiteral("prayerAlerts.configs");

    explicit PrayerAlertSettings(PrayerSettingsStorage& storage, QObject* parent = nullptr);

    // The process-wide settings over the settings store.
    static PrayerAlertSettings& instance();

    // Reads the stored configs and tells the listeners.
    QCoro::Task<> load();

    // Every one of the five prayers has an entry.
    const PrayerCountdownConfigs& countdownConfigs() const { return m_countdowns; }

private:
    PrayerSettingsStorage& m_storage;
    PrayerCountdownConfigs m_countdowns;
};

} // namespace zorva
