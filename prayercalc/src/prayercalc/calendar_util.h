#pragma once
// Date and time helpers of the prayer computation: fractional hours split into
// a time of day, calendar days as UTC midnights, and minute rounding.

#include <QDateTime>
#include <QTimeZone>

#include <cmath>
#include <stdexcept>

namespace prayercalc {

// How a computed time becomes a whole minute.
enum class PrayerRounding { nearest = 0, published = 1 };

struct TimeComponents {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    // Throws std::invalid_argument("value should not be infinite or NaN") for a sun
    // that never reaches the asked altitude.
    static inline TimeComponents fromDouble(double value);
    // The same calendar day and zone as `date`, with this time of day; hours of 24
    // or more, or below 0, move into the neighbouring day.
    QDateTime dateComponents(const QDateTime& date) const;
};

struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;

    static DateComponents from(const QDateTime& date);
    bool operator==(const DateComponents&) const = default;
};

namespace CalendarUtil {
// 00:00:00 UTC of that day.
QDateTime resolveTime(int year, int month, int day);
QDateTime resolveTimeByDateComponents(const DateComponents& components);
bool isLeapYear(int year);

// A time with 30 or more seconds goes up; milliseconds are kept.
QDateTime roundedMinute(const QDateTime& date);
// The same for an instant read on the zone's clock, in milliseconds since the epoch.
qint64 roundedMinute(qint64 msecsSinceEpoch, const QTimeZone& zone);
// Since 1973 every zone's offset from UT is a whole number of minutes, so the seconds
// on a zone's clock are those of UT and no zone lookup is needed; before that an old
// local mean time may have been a fraction of a minute.
inline constexpr qint64 kWholeMinuteZonesSince = 94694400000; // 1973-01-01T00:00:00Z
QDateTime floorMinute(const QDateTime& date);
QDateTime ceilMinute(const QDateTime& date);
// `published` never shows sunrise later, nor the other times earlier, than computed.
QDateTime minuteFor(const QDateTime& date, PrayerRounding rounding, bool isSunrise);

// Whole days (toward zero) from `from` to `to`.
qint64 elapsedWholeDays(const QDateTime& from, const QDateTime& to);
// Local midnight of the date in the zone.
QDateTime localMidnight(const QDate& date, const QTimeZone& zone);
// Days from local midnight of 1 January of the date's year to the date, plus 1.
int dayOfYear(const QDateTime& date, const QTimeZone& zone);
} // namespace CalendarUtil

// Inline: a day's computation turns about eight hour values into clock times, and
// the call cost more than the arithmetic.
inline TimeComponents TimeComponents::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw std::invalid_argument("value should not be infinite or NaN");
    const double hours = std::floor(value);
    const double minutes = std::floor((value - hours) * 60.0);
    const double seconds = std::floor((value - (hours + minutes / 60.0)) * 60 * 60);
    return {int(hours), int(minutes), int(seconds)};
}

} // namespace prayercalc
