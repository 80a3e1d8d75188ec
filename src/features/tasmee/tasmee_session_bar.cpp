/*
 * Turns a percentage into a grade, and a grade into its localized name and a colour that suits the
 * given palette. It also asks the user to confirm before a session is discarded.
 */
#include "features/tasmee/tasmee_session_bar.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"

#include <QPalette>

namespace zorva {

// The limits are tested from the top down and each belongs to the better grade: 95 is excellent,
// 94 very good, 70 good and 69 needsReview.
TasmeeGrade tasmeeGradeOf(int percent)
{
    if (percent >= 95)
        return TasmeeGrade::excellent;
    if (percent >= 85)
        return TasmeeGrade::veryGood;
    if (percent >= 70)
        return TasmeeGrade::good;
    return TasmeeGrade::needsReview;
}

QString tasmeeGradeLabel(TasmeeGrade grade)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (grade) {
    case TasmeeGrade::excellent:
        return l10n.tasmeeGradeExcellent();
    case TasmeeGrade::veryGood:
        return l10n.tasmeeGradeVeryGood();
    case TasmeeGrade::good:
        return l10n.tasmeeGradeGood();
    case TasmeeGrade::needsReview:
        // Leaves the switch for the return below it, which also gives any value outside the
        // enumerators a result.
        break;
    }
    return l10n.tasmeeGradeNeedsReview();
}

QColor tasmeeGradeColor(TasmeeGrade grade, const QPalette& palette)
{
    switch (grade) {
    case TasmeeGrade::excellent:
    case TasmeeGrade::veryGood:
        return ZorvaEduTheme::successOn(palette);
    case TasmeeGrade::good:
        return ZorvaEduTheme::amberOn(palette);
    case TasmeeGrade::needsReview:
        // As with the label, the lowest grade shares the final return with unlisted values.
        break;
    }
    return ZorvaEduTheme::errorOn(palette);
}

QCoro::Task<bool> confirmCancelTasmeeSession(QWidget* context)
{
    const AppLocalizations& t = AppLocalizations::of();
    QList<content_ui::DialogAction> actions;
    actions.append({t.tasmeeCancel(), false, false});
    actions.append({t.tasmeeDiscardSession(), true, true});
    const std::optional<QVariant> answer =
        co_await content_ui::showMessage(context, t.tasmeeDiscardTitle(), t.tasmeeDiscardBody(), std::move(actions));
    // No answer gives false without reading a value, so a dialog that returns nothing keeps the
    // session.
    co_return answer && answer->toBool();
}

} // namespace zorva
