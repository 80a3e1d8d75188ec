#include "widgets/zorva_close_button.h"

#include "l10n/app_localizations.h"
#include "widgets/zorva_dialog.h"
#include "widgets/zorva_icon_view.h"

#include <QEvent>

namespace zorva {

ZorvaCloseButton::ZorvaCloseButton(QWidget* parent)
    : ZorvaInkWell(kSide / 2.0, parent), m_icon(new ZorvaIconView(QStringLiteral("close"), kIconSize, this))
{
    setObjectName(QStringLiteral("closeButton"));
    setFixedSize(kSide, kSide);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->move((kSide - kIconSize) / 2, (kSide - kIconSize) / 2);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    retranslate();
}

void ZorvaCloseButton::changeEvent(QEvent* event)
{
    ZorvaInkWell::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void ZorvaCloseButton::retranslate()
{
    setToolTip(AppLocalizations::of().commonClose());
    setAccessibleName(AppLocalizations::of().commonClose());
}

} // namespace zorva
