#pragma once
// A box filled with one colour under rounded, anti-aliased corners: the ground
// of icon boxes, address boxes, marker bars and dialog sheets. The colour is
// asked for at paint time from the palette in effect, so it follows the scheme.

#include <QWidget>

#include <functional>

class QPainter;

namespace zorva {

// Fills `rect` with `color` under corners of `radius`, anti-aliased.
void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color);

class ZorvaRoundedBox : public QWidget {
    Q_OBJECT
public:
    using Fill = std::function<QColor(const QPalette& context)>;

    ZorvaRoundedBox(double radius, Fill fill, QWidget* parent = nullptr);

    void setFill(Fill fill);
    QColor fillColor() const;
    double radius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    Fill m_fill;
};

} // namespace zorva
