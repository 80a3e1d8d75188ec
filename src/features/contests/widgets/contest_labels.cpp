/*
 * Turns contest values into display text, with no state but one constant key table. contestClock()
 * and contestChoiceLabel() build their text with Western digits and reshape them as the last step
 * through contestDigits(); contestSpokenDuration() leaves that step out.
 */
#include "features/contests/widgets/contest_labels.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"

#include <QWidget>

namespace zorva {

bool contestArabic(const QWidget& context)
{
    return context.layoutDirection() == Qt::RightToLeft;
}

QString contestDigits(const QString& text, bool arabic)
{
    return arabicDigits(text, arabic);
}

QString contestPlaceLine(const std::optional<QString>& countryCode, const QString& cityLabel)
{
    if (!cityLabel.isEmpty())
        return cityLabel;
    return countryCode.value_or(QString());
}

QString contestSpokenDuration(std::chrono::milliseconds duration, const AppLocalizations& l10n)
{
    const qint64 minutes = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    // Minutes are cut, not rounded, so 59,999 ms counts as less than a minute, as do zero and
    // negative durations. 3,900,000 ms is 65 minutes, which gives 1 hour and a rest of 5.
    if (minutes < 1)
        return l10n.contestLessThanMinute();
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (hours == 0)
        return l10n.contestMinutes(rest);
    if (rest == 0)
        return l10n.contestHours(hours);
    return fillIn(l10n.contestHoursAndMinutes(),
                  {{u"hours", l10n.contestHours(hours)}, {u"minutes", l10n.contestMinutes(rest)}});
}

QString contestClock(std::chrono::milliseconds duration, bool arabic)
{
    // A duration already past shows as 0:00. 4,505,000 ms is 4505 seconds, so 75 minutes and 5
    // seconds, padded to 75:05.
    const qint64 seconds = std::max<qint64>(0, duration.count() / 1000);
    const QString text =
        QString::number(seconds / 60) + QLatin1Char(':') + QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return contestDigits(text, arabic);
}

QString contestChoiceLabel(const AppLocalizations& l10n, ContestAsk kind, const QString& choice, bool arabic)
{
    QString label = choice;
    if (kind == ContestAsk::whichJuz) {
        bool ok = false;
        const int number = choice.trimmed().toInt(&ok, 10);
        // Only a bare number becomes a juz label; a choice that is no number, or has spaces around
        // it, is shown as it came.
        if (ok && choice.trimmed() == choice)
            label = fillIn(l10n.contestJuz(), {{u"n", QString::number(number)}});
    }
    return contestDigits(label, arabic);
}

std::optional<QString> contestAskLabel(const AppLocalizations& l10n, ContestAsk kind)
{
    switch (kind) {
    case ContestAsk::whichSurah: return l10n.contestAskWhichSurah();
    case ContestAsk::completeAyah: return l10n.contestAskCompleteAyah();
    case ContestAsk::whichJuz: return l10n.contestAskWhichJuz();
    case ContestAsk::text: return std::nullopt;
    }
    // Reached only by a value outside the listed kinds.
    return std::nullopt;
}

QString contestDifficultyLabel(const AppLocalizations& l10n, int difficulty)
{
    if (difficulty == 3)
        return l10n.contestHard();
    if (difficulty == 2)
        return l10n.contestMedium();
    // Any value other than 2 or 3 counts as easy.
    return l10n.contestEasy();
}

QString contestFailureText(ContestFailure failure)
{
    const AppLocalizations& t = AppLocalizations::of();
    return failure == ContestFailure::offline ? t.contestOffline() : t.contestLoadFailed();
}

const QHash<int, int>& contestChoiceKeys()
{
    // Built on the first call and then shared. Look keys up with contains() or find(): value()
    // returns 0 for an unknown key, which is also the first choice.
    static const QHash<int, int> keys{{Qt::Key_1, 0}, {Qt::Key_2, 1}, {Qt::Key_3, 2}, {Qt::Key_4, 3}};
    return keys;
}

} // namespace zorva
