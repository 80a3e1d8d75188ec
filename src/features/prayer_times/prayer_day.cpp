/*
 * Holds the current prayer data, reloading it when the settings change or when refreshIfExpired
 * finds it out of date.
 */
#include "features/prayer_times/prayer_day.h"

#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "utils/clock.h"

namespace zorva {

PrayerDay::PrayerDay(PrayerSettings& settings, const PrayerTimesService& service, const Clock& clock,
                     QObject* parent)
    : Observable(parent), m_settings(settings), m_service(service), m_clock(clock)
{
    connect(&m_settings, &Observable::changed, this, &PrayerDay::recompute);
    recompute();
}

void PrayerDay::recompute()
{
    const QDateTime now = m_clock.now();
    m_failedDate = QDate();
    if (const auto& place = m_settings.place()) {
        m_data = m_service.load(*place, now);
        // Remembers the date of a failed load in the service's zone, so refreshIfExpired retries
        // only once that date changes.
        if (!m_data)
            m_failedDate = now.toTimeZone(m_service.zone()).date();
    } else {
        m_data.reset();
    }
    notifyChanged();
}

void PrayerDay::refreshIfExpired(const QDateTime& now)
{
    // With no place set, both are empty and nothing is reloaded.
    if (m_data ? m_data->isExpiredAt(now)
               : m_failedDate.isValid() && now.toTimeZone(m_service.zone()).date() != m_failedDate)
        recompute();
}

} // namespace zorva
