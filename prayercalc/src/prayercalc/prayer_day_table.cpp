/*
 * Converts between calendar days and integer keys and reads the day map through them. Because a
 * larger key is a later day, the map's own ordering serves first(), last() and the lists without
 * sorting.
 */
#include "prayercalc/prayer_day_table.h"

namespace prayercalc {

int PrayerDayTable::keyOf(const QDate& date)
{
    // 5 March 2024 becomes 20240305; month and day each keep two digits, so key order is date
    // order.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QDate PrayerDayTable::dateOf(int key)
{
    return QDate(key / 10000, (key / 100) % 100, key % 100);
}

std::optional<PrayerDayTable::Minutes> PrayerDayTable::minutesOn(const QDate& date) const
{
    const auto it = m_minutesByKey.find(keyOf(date));
    if (it == m_minutesByKey.end())
        return std::nullopt;
    return it->second;
}

QDate PrayerDayTable::first() const
{
    // An empty map has no begin() entry to read.
    return m_minutesByKey.empty() ? QDate() : dateOf(m_minutesByKey.begin()->first);
}

QDate PrayerDayTable::last() const
{
    return m_minutesByKey.empty() ? QDate() : dateOf(m_minutesByKey.rbegin()->first);
}

std::vector<int> PrayerDayTable::sortedKeys() const
{
    std::vector<int> keys;
    keys.reserve(m_minutesByKey.size());
    for (const auto& entry : m_minutesByKey)
        keys.push_back(entry.first);
    return keys;
}

std::vector<QDate> PrayerDayTable::dates() const
{
    std::vector<QDate> out;
    out.reserve(m_minutesByKey.size());
    for (const auto& entry : m_minutesByKey)
        out.push_back(dateOf(entry.first));
    return out;
}

} // namespace prayercalc
