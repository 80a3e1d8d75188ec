/*
 * Reads the colours from the widget's palette and the language from the current localization at
 * each call and keeps neither, so a later call follows a changed theme or language.
 */
#include "features/tasbih/widgets/tasbih_inks.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

namespace zorva {

TasbihInks TasbihInks::of(const QWidget& widget)
{
    const ZorvaScheme scheme = ZorvaScheme::of(widget);
    // The values are matched to the struct's fields by position, and all five are colours, so the
    // compiler would not notice two swapped.
    return TasbihInks{scheme.primary, ZorvaEduTheme::goldOn(widget.palette()), scheme.ink, scheme.hint, scheme.divider};
}

namespace tasbih_ui {

bool arabic() { return !AppLocalizations::of().isEnglish(); }

QString digits(qint64 n) { return arabicDigits(n, arabic()); }

QString shaped(const QString& text) { return arabicDigits(text, arabic()); }

ZorvaText* text(const QString& value, ZorvaTextRole role, std::optional<QColor> color, QWidget* parent)
{
    return content_ui::text(value, role, color, parent);
}

} // namespace tasbih_ui
} // namespace zorva
