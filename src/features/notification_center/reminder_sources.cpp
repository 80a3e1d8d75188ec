#include "features/notification_center/reminder_sources.h"

#include <QTimeZone>

namespace zorva {

QString khatmahDayKey(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

ContestWeek ContestWeek::of(const QDateTime& instant)
{
    const QTimeZone mecca(3 * 3600);
    const QDate local = instant.toTimeZone(mecca).date();
    const int back = (local.dayOfWeek() - Qt::Friday + 7) % 7;
    const QDate start = local.addDays(-back);
    ContestWeek week;
    week.opensAt = QDateTime(start, QTime(0, 0), mecca).toUTC();
    week.closesAt = QDateTime(start.addDays(6), QTime(0, 0), mecca).toUTC();
    week.key = start.toString(QStringLiteral("yyyy-MM-dd"));
    return week;
}

} // namespace zorva
