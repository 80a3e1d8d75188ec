/*
 * Builds the 12-hour clock text and the countdown text with ASCII digits first, and swaps in
 * Arabic-Indic digits afterwards when they are wanted.
 */
#include "features/prayer_times/prayer_format.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

namespace zorva {

QString formatClock(const std::optional<QDateTime>& time, const QString& languageCode)
{
    if (!time || !time->isValid())
        return QStringLiteral("--:--");
    const QTime t = time->time();
    // Hours 0 and 12 both show as 12, so 0:05 reads 12:05 and 13:07 reads 1:07.
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    QString text = QString::number(hour) + QLatin1Char(':') + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
    const bool afternoon = t.hour() >= 12;
    const bool arabic = languageCode == QLatin1String("ar");
    // Any code other than "ar" gets the same markers as "en".
    const AppLocalizations& l10n = AppLocalizations::forLanguage(!arabic);
    if (arabic)
        text = shapeArabicDigits(text);
    return text + QLatin1Char(' ') + (afternoon ? l10n.prayerClockPm() : l10n.prayerClockAm());
}

QString formatCountdown(std::chrono::milliseconds duration, bool arabicDigits)
{
    // Part seconds are dropped: 5999 ms counts as 5 seconds.
    const qint64 totalSeconds = std::max<qint64>(0, duration.count()) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    auto pad = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    const QString text = pad(hours) + QLatin1Char(':') + pad(minutes) + QLatin1Char(':') + pad(seconds);
    return arabicDigits ? shapeArabicDigits(text) : text;
}

} // namespace zorva
