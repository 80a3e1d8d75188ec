#pragma once
// Small measuring helpers shared by the layouts of this folder.

#include <QLayoutItem>
#include <QWidget>

#include <cmath>

namespace zorva {

inline constexpr double kTileSpacing = 16;

// The height a widget takes at an exact width: its height-for-width when it
// has one, else its size hint's height.
inline double heightAtWidth(const QWidget& widget, double width)
{
    const int w = std::max(0, int(std::lround(width)));
    if (widget.hasHeightForWidth()) {
        const int h = widget.heightForWidth(w);
        if (h >= 0)
            return h;
    }
    return std::max(0, widget.sizeHint().height());
}

inline double heightAtWidth(const QLayoutItem& item, double width)
{
    const int w = std::max(0, int(std::lround(width)));
    if (item.hasHeightForWidth())
        return std::max(0, item.heightForWidth(w));
    return std::max(0, item.sizeHint().height());
}

// (a + b - 1) div b for positive integers.
inline int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

} // namespace zorva
