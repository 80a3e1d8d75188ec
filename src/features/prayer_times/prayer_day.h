#pragma once
// Today's prayer data for the home screen: computed again after every settings
// change and when the day has run out.

#include "features/prayer_times/prayer_data.h"
#include "utils/observable.h"

#include <optional>

namespace zorva {

class Clock;
class PrayerSettings;
class PrayerTimesService;

class PrayerDay : public Observable {
    Q_OBJECT
public:
    PrayerDay(PrayerSettings& settings, const PrayerTimesService& service, const Clock& clock,
              QObject* parent = nullptr);

    PrayerSettings& settings() const { return m_settings; }
    // None while no place is chosen, or while the day cannot be computed there.
    const std::optional<PrayerData>& data() const { return m_data; }

    // Computes again once the data has expired; a day that could not be computed
    // is tried again when the local date moves on.
    void refreshIfExpired(const QDateTime& now);

private:
    void recompute();

    PrayerSettings& m_settings;
    const PrayerTimesService& m_service;
    const Clock& m_clock;
    std::optional<PrayerData> m_data;
    QDate m_failedDate;
};

} // namespace zorva
