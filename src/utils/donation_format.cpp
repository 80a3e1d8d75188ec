#include "utils/donation_format.h"

#include <QLocale>

namespace zorva {

namespace {

// English grouping whatever the interface or system language. QLocale is
// read-only once made, so one instance serves every thread.
const QLocale& grouped()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

} // namespace

QString formatDonationAmount(qint64 amount)
{
    return grouped().toString(amount);
}

QString formatDonationPercent(qint64 percent)
{
    return grouped().toString(percent) + QLatin1Char('%');
}

} // namespace zorva
