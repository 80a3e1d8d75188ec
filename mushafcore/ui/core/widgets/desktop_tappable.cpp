/*
 * Turns a hosted child widget into a click target with a hover tint. Enter and leave events drive
 * the tint, and a tap is a left press followed by a release inside the bounds. Without a tap
 * action there is no tint and a click does nothing.
 */
#include "core/widgets/desktop_tappable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace mushafcore {

DesktopTappable::DesktopTappable(QWidget* child, std::function<void()> onTap, Options options, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_onTap(std::move(onTap))
    , m_options(std::move(options))
{
    // Without a tap action the target leaves the cursor and hover to what lies beneath.
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    setToolTip(m_options.tooltip);
    setAccessibleName(m_options.tooltip);
    setAttribute(Qt::WA_Hover);
    if (m_child) {
        m_child->setParent(this);
        // The attribute covers the child's own children too, so a button inside it gets no clicks
        // while this is on.
        if (m_options.opaque)
            m_child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// The child fills the target, so the target asks for at least the child's own
// minimum: a smaller target would cut the child off.
QSize DesktopTappable::sizeHint() const
{
    return m_child ? m_child->sizeHint().expandedTo(m_child->minimumSize()) : QSize(24, 24);
}

QSize DesktopTappable::minimumSizeHint() const { return m_child ? m_child->minimumSize() : QWidget::minimumSizeHint(); }

void DesktopTappable::enterEvent(QEnterEvent*)
{
    if (!m_onTap)
        return;
    m_hovered = true;
    update();
}

void DesktopTappable::leaveEvent(QEvent*)
{
    m_hovered = false;
    m_pressed = false;
    update();
}

void DesktopTappable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    event->accept();
}

void DesktopTappable::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the bounds cancels the tap. The press is read before it is cleared, and
    // cleared before the action runs, so the action finds no press pending.
    const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tapped && m_onTap)
        m_onTap();
}

void DesktopTappable::resizeEvent(QResizeEvent*)
{
    if (m_child)
        m_child->setGeometry(rect());
}

void DesktopTappable::paintEvent(QPaintEvent*)
{
    // Qt paints a widget before its children, so the tint lies beneath the child and shows where
    // the child is transparent.
    if (!m_hovered || !m_onTap || m_options.hoverOpacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = palette().color(QPalette::WindowText);
    tint.setAlphaF(m_options.hoverOpacity);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_options.borderRadius, m_options.borderRadius);
    painter.fillPath(path, tint);
}

} // namespace mushafcore
