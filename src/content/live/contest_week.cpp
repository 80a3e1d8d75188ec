/*
 * Maps an instant to its contest week and tells when that week opens and closes. The Friday is
 * found in of() by arithmetic on a shifted UTC value; next(), previous() and closeAfter() go
 * through it again. Only within() replaces the opening and closing times, and it does so in a
 * copy.
 */
#include "content/live/contest_week.h"


namespace zorva {

namespace {

constexpr qint64 kContestZoneSeconds = 3 * 3600;

} // namespace

ContestWeek ContestWeek::of(const QDateTime& instant)
{
    // The UTC+3 wall clock decides the date and weekday, whatever the user's zone.
    const QDateTime wall = instant.toUTC().addSecs(kContestZoneSeconds);
    const QDate date = wall.date();
    // Qt counts Monday as 1, so a Wednesday gives (3 + 2) % 7 = 5 days back and a Friday (5 + 2) %
    // 7 = 0.
    const int back = (date.dayOfWeek() + 2) % 7; // Friday 0 ... Thursday 6
    const QDate friday = date.addDays(-back);
    ContestWeek week;
    week.m_key = friday.toString(QStringLiteral("yyyy-MM-dd"));
    week.m_start = QDateTime(friday, QTime(0, 0), Qt::UTC).addSecs(-kContestZoneSeconds);
    week.m_opensAt = week.m_start;
    week.m_closesAt = week.m_start.addSecs(kOpenSeconds);
    return week;
}

QDateTime ContestWeek::closeAfter(const QDateTime& instant)
{
    const ContestWeek week = of(instant);
    const QDateTime utc = instant.toUTC();
    return utc < week.m_closesAt ? week.m_closesAt : week.m_closesAt.addSecs(kWeekSeconds);
}

bool ContestWeek::isOpenAt(const QDateTime& instant) const
{
    const QDateTime utc = instant.toUTC();
    return m_opensAt <= utc && utc < m_closesAt;
}

ContestWeek ContestWeek::next() const
{
    return of(m_start.addSecs(kWeekSeconds));
}

ContestWeek ContestWeek::previous() const
{
    return of(m_start.addSecs(-kWeekSeconds));
}

ContestWeek ContestWeek::within(std::optional<QDateTime> opensAt, std::optional<QDateTime> closesAt) const
{
    ContestWeek week = *this;
    if (opensAt)
        week.m_opensAt = opensAt->toUTC();
    if (closesAt)
        week.m_closesAt = closesAt->toUTC();
    return week;
}

} // namespace zorva
