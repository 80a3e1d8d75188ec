/*
 * Draws a named icon in a fixed square and picks its colour at paint time. The setters store a
 * value and request a repaint; paintEvent then asks tint(), where a fixed colour wins over the
 * palette role. changeEvent carries a fixed colour over to a new application palette.
 */
#include "widgets/zorva_icon_view.h"

#include "widgets/zorva_style.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace zorva {

ZorvaIconView::ZorvaIconView(const QString& name, int size, QWidget* parent)
    : QWidget(parent), m_name(name), m_size(size)
{
    setFixedSize(size, size);
}

void ZorvaIconView::setName(const QString& name)
{
    m_name = name;
    update();
}

void ZorvaIconView::setColor(const QColor& color)
{
    m_color = color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    m_seen = QApplication::palette();
    update();
}

void ZorvaIconView::setColorRole(QPalette::ColorRole role)
{
    m_role = role;
    update();
}

QColor ZorvaIconView::tint() const
{
    return m_color.value_or(palette().color(m_role));
}

void ZorvaIconView::setMirroredInRightToLeft(bool mirrored)
{
    m_mirrorInRtl = mirrored;
    update();
}

void ZorvaIconView::setIconStyle(ZorvaIconStyle style)
{
    m_style = style;
    update();
}

void ZorvaIconView::changeEvent(QEvent* event)
{
    const bool paletteEvent =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
    // A theme switch can bring both event kinds. The first maps the colour and then stores the new
    // palette, so the second finds them equal and does not map the colour twice.
    if (paletteEvent && m_color && QApplication::palette() != m_seen) {
        m_color = followTheme(*m_color, m_seen, QApplication::palette());
        m_seen = QApplication::palette();
        update();
    }
    QWidget::changeEvent(event);
}

void ZorvaIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Maps x to width - x: at width 24, 0 lands on 24 and 24 on 0. Without the translate the icon
    // would be drawn left of the widget.
    if (m_mirrorInRtl && layoutDirection() == Qt::RightToLeft) {
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    ZorvaIcons::paint(painter, QRectF(rect()), m_name, tint(), m_style);
}

ZorvaIconView* tintedIcon(const QString& name, const QColor& color, int size)
{
    auto* icon = new ZorvaIconView(name, size);
    icon->setColor(color);
    return icon;
}

} // namespace zorva
