#include "features/prayer_alerts/prayer_alert_widgets.h"

#include "features/prayer_times/prayer_ui_style.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "theme/zorva_theme_data.h"
#include "widgets/zorva_dialog.h"
#include "widgets/zorva_scroll_area.h"
#include "widgets/zorva_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

void AlertCard::paintEvent(QPaintEvent*)
{
    if (m_look == Look::Plain)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme(palette());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ZorvaThemeData::kCardRadius,
                         ZorvaThemeData::kCardRadius);
    if (m_look == Look::Filled)
        painter.fillPath(shape, highlighted ? withOpacity(scheme.primary, 0.08) : scheme.surface);
    painter.setPen(QPen(highlighted ? withOpacity(scheme.primary, 0.6) : scheme.divider, highlighted ? 1.5 : 1));
    painter.drawPath(shape);
}

void AlertCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (action && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        action();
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
    button->setAccessibleName(tip);
    return button;
}

QToolButton* alertCloseButton(QWidget* owner)
{
    QToolButton* close = alertIconButton(QStringLiteral("close"), ZorvaScheme(owner->palette()).ink,
                                         AppLocalizations::of().commonClose());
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
    outer->addWidget(new ZorvaScrollArea(body), 1);
    return list;
}

void clearAlertList(QVBoxLayout* list)
{
    while (QLayoutItem* item = list->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace zorva
