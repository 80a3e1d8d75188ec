#include "prayercalc/calendar_util.h"

#include <cmath>

namespace prayercalc {

QDateTime TimeComponents::dateComponents(const QDateTime& date) const
{
    // Built from the day's start and added up so that overflowing fields roll over
    // as calendar construction does; the fields below the second are kept.
    const QDateTime dayStart = date.addMSecs(-qint64(date.time().msecsSinceStartOfDay()) + date.time().msec());
    return dayStart.addSecs(qint64(hours) * 3600 + qint64(minutes) * 60 + seconds);
}

DateComponents DateComponents::from(const QDateTime& date)
{
    DateComponents parts{};
    date.date().getDate(&parts.year, &parts.month, &parts.day);
    return parts;
}

QDateTime CalendarUtil::resolveTime(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC);
}

QDateTime CalendarUtil::resolveTimeByDateComponents(const DateComponents& components)
{
    return resolveTime(components.year, components.month, components.day);
}

bool CalendarUtil::isLeapYear(int year)
{
    return year % 4 == 0 && !(year % 100 == 0 && year % 400 != 0);
}

QDateTime CalendarUtil::roundedMinute(const QDateTime& date)
{
    const int second = date.time().second();
    const QDateTime floored = date.addSecs(-second);
    return second >= 30 ? floored.addSecs(60) : floored;
}

qint64 CalendarUtil::roundedMinute(qint64 msecsSinceEpoch, const QTimeZone& zone)
{
    int second = 0;
    if (msecsSinceEpoch >= kWholeMinuteZonesSince)
        second = int(msecsSinceEpoch % 60000 / 1000);
    else
        second = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, zone).time().second();
    const qint64 floored = msecsSinceEpoch - qint64(second) * 1000;
    return second >= 30 ? floored + 60000 : floored;
}

QDateTime CalendarUtil::floorMinute(const QDateTime& date)
{
    return date.addMSecs(-(qint64(date.time().second()) * 1000 + date.time().msec()));
}

QDateTime CalendarUtil::ceilMinute(const QDateTime& date)
{
    if (date.time().second() == 0 && date.time().msec() == 0)
        return date;
    return floorMinute(date).addSecs(60);
}

QDateTime CalendarUtil::minuteFor(const QDateTime& date, PrayerRounding rounding, bool isSunrise)
{
    if (rounding == PrayerRounding::nearest)
        return roundedMinute(date);
    return isSunrise ? floorMinute(date) : ceilMinute(date);
}

qint64 CalendarUtil::elapsedWholeDays(const QDateTime& from, const QDateTime& to)
{
    return (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / 86400000;
}

QDateTime CalendarUtil::localMidnight(const QDate& date, const QTimeZone& zone)
{
    return QDateTime(date, QTime(0, 0), zone);
}

int CalendarUtil::dayOfYear(const QDateTime& date, const QTimeZone& zone)
{
    const QDateTime newYear = localMidnight(QDate(date.date().year(), 1, 1), zone);
    return int(elapsedWholeDays(newYear, date)) + 1;
}

} // namespace prayercalc
