#include "features/challenge/challenge_leave.h"

#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"

namespace zorva {

QCoro::Task<bool> confirmChallengeLeave(QWidget* context, QString title, QString text)
{
    const AppLocalizations& t = AppLocalizations::of();
    QList<content_ui::DialogAction> actions;
    actions.append({t.challengeLeave(), QVariant(true), true});
    actions.append({t.challengeKeepGoing(), QVariant(false), false});
    QCoro::Task<std::optional<QVariant>> asked =
        content_ui::showMessage(context, std::move(title), std::move(text), std::move(actions));
    const std::optional<QVariant> chosen = co_await std::move(asked);
    const bool leave = chosen && chosen->toBool();
    co_return leave;
}

} // namespace zorva
