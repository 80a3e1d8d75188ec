#include "widgets/feature_unavailable.h"

#include "l10n/app_localizations.h"
#include "widgets/zorva_notice.h"

namespace zorva {

QCoro::Task<void> showFeatureUnavailable(QWidget* context, QString title)
{
    // Over the main window whatever asked for it: a card drawn in a scaled scene included.
    QCoro::Task<void> shown = showZorvaNotice(context, std::move(title), AppLocalizations::of().featNotInThisVersion());
    co_await std::move(shown);
}

} // namespace zorva
