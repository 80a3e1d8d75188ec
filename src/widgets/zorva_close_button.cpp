/*
 * Puts a cross on a round button and builds the window header that carries one. A click looks up
 * the dialog around the button at that moment and dismisses it; outside a dialog it does nothing.
 * The tooltip and accessible name are read again at each language change.
 */
#include "widgets/zorva_close_button.h"

#include "base_ui/zorva_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_rule.h"

#include <QBoxLayout>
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

void layOutTitledWindow(QWidget* window, QWidget* icon, QWidget* title, QWidget* body, int padding)
{
    auto* header = new QHBoxLayout;
    // The cross sits (40 - 22) / 2 = 9 px inside its button, so 8 less margin brings it near
    // `padding`: for 24, 16 + 9 = 25 px from the edge.
    header->setContentsMargins(padding, 12, padding - 8, 12);
    header->setSpacing(12);
    header->addWidget(icon, 0, Qt::AlignVCenter);
    header->addWidget(title, 1, Qt::AlignVCenter);
    header->addWidget(new ZorvaCloseButton(window), 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(ZorvaRule::horizontal(1, 1, window));
    // `body` must arrive without a layout, as Qt refuses a second one; callers add their content
    // to this one.
    auto* holder = new QVBoxLayout(body);
    holder->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body, 1);
}

} // namespace zorva
