#pragma once
// A zone's offsets from UT over one calendar year, read from its transitions once:
// asking a QTimeZone for an offset, or building a date-time in it, looks the
// transitions up again each time and cost more than a day's astronomy.

#include <QDate>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

namespace prayercalc {

class ZoneYear {
public:
    // The UT instants from four days before 1 January of `year` to four days after the
    // next 1 January. The last few years asked for on a thread are kept.
    static std::shared_ptr<const ZoneYear> of(const QTimeZone& zone, int year);
    ZoneYear(const QTimeZone& zone, int year);

    bool covers(qint64 utcMsecs) const { return utcMsecs >= m_from && utcMsecs < m_until; }
    // The offset in seconds at an instant it covers: zone.offsetFromUtc at that instant.
    int offsetAt(qint64 utcMsecs) const;
    // Whether the zone keeps one offset from `margin` before the instant to `margin` after it.
    bool steadyAround(qint64 utcMsecs, qint64 margin) const;
    // The instant of a local clock reading (milliseconds since the epoch on the zone's
    // clock) where the zone keeps one offset for two days either side, so that the
    // reading is neither skipped nor repeated; none elsewhere.
    std::optional<qint64> utcOfLocal(qint64 localMsecs) const;
    // The same for the date's local midnight, or `msecsOfDay` into the day.
    std::optional<qint64> utcOf(const QDate& date, qint64 msecsOfDay = 0) const;
    // QDateTime(date, QTime(0, 0), zone).toMSecsSinceEpoch(), from the date's year's table
    // where it can.
    static qint64 midnightOf(const QDate& date, const QTimeZone& zone);
    // The local date of an instant it covers.
    QDate dateAt(qint64 utcMsecs) const;

    static constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
    // 00:00 UTC of the date, in milliseconds since the epoch.
    static qint64 utcMidnightOf(const QDate& date);
    // Whole days since the epoch, rounded down, of an instant.
    static qint64 floorDays(qint64 msecs);

    // The instants at which the offset changes within the year's span.
    const std::vector<qint64>& changes() const { return m_changes; }

private:
    qint64 m_from = 0;
    qint64 m_until = 0;
    // The offset from m_from on, then the offset from each change on.
    int m_firstOffset = 0;
    std::vector<qint64> m_changes;
    std::vector<int> m_offsets;
};

} // namespace prayercalc
