/*
 * Builds the cards, buttons and scrolling column from which the prayer alert screens are put
 * together. alertCardLook turns a kind and the highlight into a look, which AlertCard applies when
 * it is made and again when the highlight changes. The close button finds its dialog at the moment
 * of the click.
 */
#include "features/prayer_alerts/prayer_alert_widgets.h"

#include "base_ui/zorva_dialog.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "theme/zorva_theme_data.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

ZorvaCard::Look alertCardLook(AlertCard::Kind kind, bool highlighted)
{
    // A plain card has neither fill nor border set here, so highlighting doesn't change it.
    if (kind == AlertCard::Kind::Plain)
        return {ZorvaThemeData::kCardRadius};
    ZorvaCard::Look look{ZorvaThemeData::kCardRadius};
    if (kind == AlertCard::Kind::Filled)
        look.fill = [highlighted](const QPalette& p) {
            // The colours are worked out from the palette handed in at each call, so none is fixed
            // when the look is made.
            const ZorvaScheme scheme(p);
            return highlighted ? withOpacity(scheme.primary, 0.08) : scheme.surface;
        };
    look.border = [highlighted](const QPalette& p) {
        const ZorvaScheme scheme(p);
        return highlighted ? withOpacity(scheme.primary, 0.6) : scheme.divider;
    };
    // A highlighted card differs in width as well as colour: 1.5 against 1.
    look.borderWidth = highlighted ? 1.5 : 1;
    return look;
}

} // namespace

// The kind is kept because setHighlighted builds the whole look anew from it.
AlertCard::AlertCard(Kind kind) : ZorvaCard(alertCardLook(kind, false)), m_kind(kind) {}

void AlertCard::setHighlighted(bool highlighted)
{
    setLook(alertCardLook(m_kind, highlighted));
}

QToolButton* alertIconButton(const QString& icon, const QColor& color, const QString& tip, int size)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(size, size));
    if (!icon.isEmpty())
        button->setIcon(ZorvaIcons::icon(icon, color, size));
    button->setToolTip(tip);
    // The button shows no text, so the tip doubles as the name a screen reader speaks.
    button->setAccessibleName(tip);
    return button;
}

QToolButton* alertCloseButton(QWidget* owner)
{
    QToolButton* close = alertIconButton(QStringLiteral("close"), ZorvaScheme(owner->palette()).ink,
                                         AppLocalizations::of().commonClose());
    // The dialog is looked up on the click, since `owner` may not be inside one yet when the
    // button is made. With `owner` as context, the connection ends when it is destroyed.
    QObject::connect(close, &QToolButton::clicked, owner, [owner] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(owner))
            dialog->dismiss();
    });
    return close;
}

QVBoxLayout* alertScrollingList(QVBoxLayout* outer, int spacing)
{
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 12, 0);
    list->setSpacing(spacing);
    // The stretch of 1 gives the list the height the other items of `outer` leave over.
    outer->addWidget(new ZorvaScrollArea(body), 1);
    return list;
}

} // namespace zorva
