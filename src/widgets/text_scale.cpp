/*
 * Turns the primary screen's logical DPI into a text scale and applies it to lengths.
 */
#include "widgets/text_scale.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace zorva {

double textScale(double scaledTwenty)
{
    return std::max(1.0, scaledTwenty / 20.0);
}

double desktopScaledTwenty()
{
    constexpr double kStandardDpi = 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : kStandardDpi;
    // At 120 DPI this gives 25, which textScale turns into 1.25; without a usable DPI it stays 20.
    return 20 * (dpi > 0 ? dpi / kStandardDpi : 1.0);
}

double interfaceTextScale()
{
    return textScale(desktopScaledTwenty());
}

int scaledByText(double length)
{
    return static_cast<int>(std::lround(length * interfaceTextScale()));
}

} // namespace zorva
