/*
 * Reads a zone's offset changes for one year, plus a margin, into two parallel vectors and answers
 * offset, date and local-time questions from them by binary search. Instants are in milliseconds
 * and offsets in seconds, so an offset is multiplied by 1000 before the two are combined.
 * Converting a local reading gives no answer near a change or outside the span, and midnightOf()
 * then builds the date-time in Qt instead.
 */
#include "prayercalc/zone_year.h"

#include <QByteArray>
#include <QDateTime>

#include <algorithm>
#include <array>

namespace prayercalc {

namespace {

constexpr qint64 kDay = 86400000;
constexpr qint64 kSpanMargin = 4 * kDay;
// Offsets differ by less than a day and a half between any two stretches of a zone, so a
// reading two days from any change has a single instant.
constexpr qint64 kLocalMargin = 2 * kDay;

} // namespace

qint64 ZoneYear::utcMidnightOf(const QDate& date)
{
    return (date.toJulianDay() - kEpochJulianDay) * kDay;
}

// Division truncates toward zero, so a negative remainder takes off one more day: -1 ms gives 0 -
// 1 = -1, the day before the epoch.
qint64 ZoneYear::floorDays(qint64 msecs)
{
    return msecs / kDay - (msecs % kDay < 0 ? 1 : 0);
}

ZoneYear::ZoneYear(const QTimeZone& zone, int year)
    : m_from(utcMidnightOf(QDate(year, 1, 1)) - kSpanMargin), m_until(utcMidnightOf(QDate(year + 1, 1, 1)) + kSpanMargin)
{
    const auto offsetAtInstant = [&](qint64 at) {
        return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC));
    };
    m_firstOffset = offsetAtInstant(m_from);
    if (!zone.hasTransitions())
        return;
    int last = m_firstOffset;
    const auto transitions = zone.transitions(QDateTime::fromMSecsSinceEpoch(m_from + 1, Qt::UTC),
                                              QDateTime::fromMSecsSinceEpoch(m_until - 1, Qt::UTC));
    for (const QTimeZone::OffsetData& transition : transitions) {
        const qint64 at = transition.atUtc.toMSecsSinceEpoch();
        // A change exactly at m_from is already in m_firstOffset.
        if (at <= m_from || at >= m_until)
            continue;
        // The zone's own answer at the instant, as every date-time built in it reads it.
        const int offset = offsetAtInstant(at);
        if (offset == last)
            continue; // only the name or the summer flag changed
        m_changes.push_back(at);
        m_offsets.push_back(offset);
        last = offset;
    }
}

// The four slots belong to the thread, so they need no lock, and they are refilled in turn,
// whichever was used last. A caller's shared pointer keeps its table alive after the slot is
// overwritten.
std::shared_ptr<const ZoneYear> ZoneYear::of(const QTimeZone& zone, int year)
{
    struct Kept {
        QByteArray zone;
        int year = 0;
        std::shared_ptr<const ZoneYear> table;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local std::size_t next = 0;
    const QByteArray id = zone.id();
    for (const Kept& entry : kept)
        if (entry.table && entry.year == year && entry.zone == id)
            return entry.table;
    Kept& entry = kept[next];
    next = (next + 1) % kept.size();
    entry = {id, year, std::make_shared<const ZoneYear>(zone, year)};
    return entry.table;
}

int ZoneYear::offsetAt(qint64 utcMsecs) const
{
    // Finds the first change strictly later, so an instant equal to a change already has the new
    // offset.
    const auto after = std::upper_bound(m_changes.begin(), m_changes.end(), utcMsecs);
    return after == m_changes.begin() ? m_firstOffset : m_offsets[std::size_t(after - m_changes.begin() - 1)];
}

bool ZoneYear::steadyAround(qint64 utcMsecs, qint64 margin) const
{
    if (!covers(utcMsecs - margin) || !covers(utcMsecs + margin))
        return false;
    const auto after = std::upper_bound(m_changes.begin(), m_changes.end(), utcMsecs - margin);
    return after == m_changes.end() || *after > utcMsecs + margin;
}

std::optional<qint64> ZoneYear::utcOfLocal(qint64 localMsecs) const
{
    if (!covers(localMsecs))
        return std::nullopt;
    // The reading is looked up as if it were UT: midnight in New York at -18000 is looked up five
    // hours early. The two-day check around the result ensures that the same offset held at both
    // points.
    const qint64 at = localMsecs - qint64(offsetAt(localMsecs)) * 1000;
    if (!steadyAround(at, kLocalMargin))
        return std::nullopt;
    return at;
}

std::optional<qint64> ZoneYear::utcOf(const QDate& date, qint64 msecsOfDay) const
{
    if (!date.isValid())
        return std::nullopt;
    return utcOfLocal(utcMidnightOf(date) + msecsOfDay);
}

qint64 ZoneYear::midnightOf(const QDate& date, const QTimeZone& zone)
{
    if (date.isValid() && zone.isValid())
        if (const auto at = of(zone, date.year())->utcOf(date))
            return *at;
    return QDateTime(date, QTime(0, 0), zone).toMSecsSinceEpoch();
}

QDate ZoneYear::dateAt(qint64 utcMsecs) const
{
    // At 10800 seconds, 22:00 UT on 1 January becomes 01:00 and falls on 2 January.
    return QDate::fromJulianDay(floorDays(utcMsecs + qint64(offsetAt(utcMsecs)) * 1000) + kEpochJulianDay);
}

} // namespace prayercalc
