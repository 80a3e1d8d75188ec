#pragma once
// Six whole minutes per calendar day, keyed by year * 10000 + month * 100 + day:
// a method's per-date corrections, or an imported timetable's minutes after
// local midnight.

#include <QDate>
#include <QDateTime>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace prayercalc {

class PrayerDayTable {
public:
    using Minutes = std::array<int, 6>;

    PrayerDayTable() = default;
    explicit PrayerDayTable(std::map<int, Minutes> minutesByKey) : m_minutesByKey(std::move(minutesByKey)) {}

    static int keyOf(const QDate& date);
    // The key of the date-time's own calendar day.
    static int keyOf(const QDateTime& date) { return keyOf(date.date()); }
    static QDate dateOf(int key);

    const std::map<int, Minutes>& minutesByKey() const { return m_minutesByKey; }
    std::optional<Minutes> minutesOn(const QDate& date) const;
    bool covers(const QDate& date) const { return m_minutesByKey.count(keyOf(date)) > 0; }

    // Earliest and latest covered days; an invalid date on an empty table.
    QDate first() const;
    QDate last() const;
    int dayCount() const { return int(m_minutesByKey.size()); }
    std::vector<QDate> dates() const;
    std::vector<int> sortedKeys() const;

    bool operator==(const PrayerDayTable&) const = default;

private:
    std::map<int, Minutes> m_minutesByKey;
};

} // namespace prayercalc
