#pragma once
// Consecutive local days' prayer data, as PrayerTimesService::days computes them. A
// computed day is kept as instants and becomes date-times in the zone only when it is
// read: building those cost more than the day's astronomy.

#include "features/prayer_times/prayer_data.h"

#include <QDate>
#include <QTimeZone>

#include <algorithm>
#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace zorva {

class PrayerDays {
public:
    // Milliseconds since the epoch: the eight times in event order, the next day's
    // fajr and the end of maghrib's time.
    struct Instants {
        std::array<qint64, 8> times{};
        qint64 nextFajr = 0;
        qint64 maghribEnd = 0;
    };

    PrayerDays() = default;
    PrayerDays(const QDate& first, QTimeZone zone) : m_first(first), m_zone(std::move(zone)) {}

    const QDate& first() const { return m_first; }
    int size() const { return int(m_days.size()); }
    const QTimeZone& zone() const { return m_zone; }

    // The day's data, or none for a day that cannot be computed or is not in the run.
    std::optional<PrayerData> at(int index) const;
    std::optional<PrayerData> on(const QDate& date) const { return at(int(m_first.daysTo(date))); }

    void reserve(int count) { m_days.reserve(std::size_t(std::max(count, 0))); }
    void append(std::nullopt_t) { m_days.emplace_back(); }
    void append(const Instants& day) { m_days.emplace_back(day); }
    void append(std::optional<PrayerData> day);

private:
    QDate m_first;
    QTimeZone m_zone;
    std::vector<std::variant<std::monostate, Instants, PrayerData>> m_days;
};

} // namespace zorva
