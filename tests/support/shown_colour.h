#pragma once
// What a user sees at one point of a widget, and how far a colour stands on the
// way from one colour to another: a fade part-way has a share strictly between
// 0 and 1, one that jumped has 0 or 1.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zorva::test {

// The colour on screen at `at` (in `widget`'s coordinates), from a picture of its window.
inline QColor shownColour(const QWidget* widget, QPoint at)
{
    const QWidget* window = widget->window();
    const QImage image = const_cast<QWidget*>(window)->grab().toImage();
    const QPointF point = QPointF(widget->mapTo(window, at)) * image.devicePixelRatio();
    return image.pixelColor(point.toPoint());
}

// Where `colour` stands between `from` (0) and `to` (1), measured on the channel
// in which the two differ most; NaN when they do not differ.
inline double shareAlong(const QColor& colour, const QColor& from, const QColor& to)
{
    const int spans[] = {to.red() - from.red(), to.green() - from.green(), to.blue() - from.blue()};
    const int values[] = {colour.red() - from.red(), colour.green() - from.green(), colour.blue() - from.blue()};
    int widest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(spans[i]) > std::abs(spans[widest]))
            widest = i;
    if (spans[widest] == 0)
        return std::nan("");
    return double(values[widest]) / spans[widest];
}

} // namespace zorva::test
