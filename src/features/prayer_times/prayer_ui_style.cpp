#include "features/prayer_times/prayer_ui_text.h"

#include "l10n/app_localizations.h"
#include "widgets/zorva_style.h"

namespace zorva {

bool prayerUiEnglish()
{
    return AppLocalizations::of().isEnglish();
}

QString prayerUiText(const char* english, const char* arabic)
{
    return QString::fromUtf8(prayerUiEnglish() ? english : arabic);
}

ZorvaTextStyle prayerUiStyle(const QPalette& palette, ZorvaTextRole role, const QColor& color, std::optional<int> weight)
{
    ZorvaTextStyle style = ZorvaScheme(palette).text(role);
    style.color = color;
    if (weight)
        style.weight = weight;
    return style;
}

} // namespace zorva
