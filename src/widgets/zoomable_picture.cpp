/*
 * Draws an image fitted to its widget, enlarged by a zoom factor and shifted by a pan offset.
 * Input changes the zoom and the pan, and pictureRect turns both into the rectangle that is
 * painted.
 */
#include "widgets/zoomable_picture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

// A limit below 1 is raised to 1, since std::clamp in setZoom needs a range that is not inverted.
ZoomablePicture::ZoomablePicture(QImage image, QColor backdrop, double mostZoom, QWidget* parent)
    : QWidget(parent), m_image(std::move(image)), m_backdrop(std::move(backdrop)), m_mostZoom(std::max(1.0, mostZoom))
{
    setCursor(Qt::OpenHandCursor);
}

void ZoomablePicture::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 1.0, m_mostZoom);
    if (m_zoom == 1.0)
        m_pan = {};
    update();
}

QRectF ZoomablePicture::pictureRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF fitted = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_zoom;
    // An 800 by 400 image in a 400 by 400 widget at zoom 2 measures 800 by 400 and starts at
    // (-200, 0) before the pan.
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2) + m_pan, fitted);
}

void ZoomablePicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_backdrop.alpha() > 0)
        painter.fillRect(rect(), m_backdrop);
    if (!m_image.isNull())
        painter.drawImage(pictureRect(), m_image);
}

void ZoomablePicture::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch of 120 multiplies the zoom by about 1.2, and a notch back divides it by
    // the same.
    setZoom(m_zoom * std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

void ZoomablePicture::mousePressEvent(QMouseEvent* event)
{
    // Keeps the pointer's distance from the pan, so a drag starts without a jump.
    m_grab = event->position() - m_pan;
}

void ZoomablePicture::mouseMoveEvent(QMouseEvent* event)
{
    if (m_zoom > 1.0 && (event->buttons() & Qt::LeftButton)) {
        m_pan = event->position() - m_grab;
        update();
    }
}

} // namespace zorva
