#include "widgets/zorva_scaled_stage.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>

namespace zorva {

ZorvaScaledStage::ZorvaScaledStage(QWidget* parent) : QGraphicsView(parent)
{
    setScene(&m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Positions are computed for the reading direction already; the view itself must not mirror them.
    setLayoutDirection(Qt::LeftToRight);
    setBackgroundRole(QPalette::NoRole);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setFocusPolicy(Qt::NoFocus);
}

void ZorvaScaledStage::addChild(QWidget* widget)
{
    if (m_proxies.contains(widget))
        return;
    // The proxy takes the widget as its own top-level; it keeps the stage's
    // direction, font and palette as if it were an ordinary child.
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    holder->setLayoutDirection(parentWidget() ? parentWidget()->layoutDirection() : layoutDirection());
    widget->setParent(holder);
    widget->show();
    holder->installEventFilter(this);
    QGraphicsProxyWidget* proxy = m_scene.addWidget(holder);
    m_proxies.insert(widget, proxy);
    m_order.append(widget);
}

void ZorvaScaledStage::removeChild(QWidget* widget)
{
    QGraphicsProxyWidget* proxy = m_proxies.take(widget);
    if (!proxy)
        return;
    m_order.removeAll(widget);
    widget->setParent(nullptr);
    m_scene.removeItem(proxy);
    delete proxy; // deletes the holder with it
}

void ZorvaScaledStage::place(QWidget* widget, const QRectF& unscaled, bool visible)
{
    QGraphicsProxyWidget* proxy = m_proxies.value(widget);
    if (!proxy)
        return;
    proxy->setGeometry(unscaled);
    proxy->setVisible(visible);
}

void ZorvaScaledStage::setStageScale(double scale)
{
    m_scale = scale;
    if (scale > 0)
        setTransform(QTransform::fromScale(scale, scale));
    for (QGraphicsProxyWidget* proxy : std::as_const(m_proxies))
        if (scale <= 0)
            proxy->setVisible(false);
    updateSceneRect();
}

QTransform ZorvaScaledStage::childTransform(QWidget* widget) const
{
    QGraphicsProxyWidget* proxy = m_proxies.value(widget);
    if (!proxy || m_scale <= 0)
        return {};
    return QTransform::fromTranslate(proxy->pos().x(), proxy->pos().y()) * QTransform::fromScale(m_scale, m_scale);
}

bool ZorvaScaledStage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        emit childLayoutRequested();
    } else if (event->type() == QEvent::Resize) {
        // The child fills its holder exactly, whatever its own size policy.
        auto* holder = static_cast<QWidget*>(watched);
        for (QWidget* child : holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(holder->rect());
    }
    return QGraphicsView::eventFilter(watched, event);
}

void ZorvaScaledStage::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateSceneRect();
}

void ZorvaScaledStage::updateSceneRect()
{
    const double s = m_scale > 0 ? m_scale : 1;
    // The scene's visible area is the stage's size in unscaled units, anchored at the origin.
    setSceneRect(QRectF(0, 0, width() / s, height() / s));
}

} // namespace zorva
