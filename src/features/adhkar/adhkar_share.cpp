#include "features/adhkar/adhkar_share.h"

#include "l10n/app_localizations.h"
#include "utils/arabic_digits.h"
#include "widgets/copy_text.h"

namespace zorva {

QString adhkarSayTimes(int count, const AppLocalizations& l10n, bool arabic)
{
    if (count < 2)
        return {};
    const QString text = l10n.adhkarSayTimes(count);
    return arabic ? shapeArabicDigits(text) : text;
}

QString dhikrShareText(const Dhikr& dhikr, const AppLocalizations& l10n, bool arabic)
{
    return referencedClipboardText(dhikr.text, {arabic ? std::nullopt : dhikr.translation,
                                                adhkarSayTimes(dhikr.repeat, l10n, arabic), dhikr.source});
}

QString adhkarSetShareText(const QString& title, const QList<Dhikr>& dhikrs, const AppLocalizations& l10n,
                           bool arabic)
{
    QStringList blocks{title.trimmed()};
    for (const Dhikr& dhikr : dhikrs) {
        const QString text = dhikrShareText(dhikr, l10n, arabic);
        blocks.append(dhikr.label ? *dhikr.label + QLatin1Char('\n') + text : text);
    }
    return blocks.join(QStringLiteral("\n\n• • •\n\n"));
}

} // namespace zorva
