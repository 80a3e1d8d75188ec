#pragma once
// A picture that fits its widget and can be looked at closer: the wheel zooms it
// (up to a limit), a drag moves it while it is zoomed, and zooming back out to the
// fitted size centres it again.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>

namespace zorva {

class ZoomablePicture : public QWidget {
    Q_OBJECT
public:
    ZoomablePicture(QImage image, QColor backdrop, double mostZoom, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    double zoom() const { return m_zoom; }
    double mostZoom() const { return m_mostZoom; }
    // Held between the fitted size (1) and the limit.
    void setZoom(double zoom);
    // Where the picture is drawn now.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QColor m_backdrop;
    double m_mostZoom;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_grab;
};

} // namespace zorva
