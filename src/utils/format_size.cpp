#include "utils/format_size.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <algorithm>

namespace zorva {

namespace {

constexpr qint64 kKibibyte = qint64(1) << 10;
constexpr qint64 kMebibyte = qint64(1) << 20;
constexpr qint64 kGibibyte = qint64(1) << 30;

// value / unit rounded to the nearer whole number, the larger one on a tie; exact
// integer arithmetic, so a tie is never lost to floating point.
qint64 roundedQuotient(__int128 value, __int128 unit)
{
    const __int128 twice = 2 * value + unit;
    const __int128 divisor = 2 * unit;
    __int128 q = twice / divisor;
    if (twice % divisor != 0 && twice < 0)
        --q; // floor for negative values
    return qint64(q);
}

} // namespace

QString formatContentSize(const AppLocalizations& catalogue, bool arabic, qint64 bytes)
{
    if (bytes < kGibibyte) {
        const QString number = QString::number(roundedQuotient(bytes, kMebibyte));
        return fillIn(catalogue.contentSizeMegabytes(), {{u"number", arabicDigits(number, arabic)}});
    }
    const qint64 tenths = roundedQuotient(__int128(bytes) * 10, kGibibyte);
    const QString number = QString::number(tenths / 10) + QLatin1Char('.') + QString::number(tenths % 10);
    return fillIn(catalogue.contentSizeGigabytes(), {{u"number", arabicDigits(number, arabic)}});
}

QString formatFileSize(const AppLocalizations& catalogue, bool arabic, qint64 bytes)
{
    if (bytes >= kMebibyte)
        return formatContentSize(catalogue, arabic, bytes);
    const qint64 kilobytes = bytes > 0 ? std::max<qint64>(1, roundedQuotient(bytes, kKibibyte)) : 0;
    return fillIn(catalogue.contentSizeKilobytes(), {{u"number", arabicDigits(QString::number(kilobytes), arabic)}});
}

} // namespace zorva
