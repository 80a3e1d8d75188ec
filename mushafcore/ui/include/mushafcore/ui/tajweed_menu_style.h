/*
 * Gathers the legend's measurements, colours, title and font in one value that widgets can
 * inherit; the holder is only declared here, so placing or looking up a record also needs
 * style_holder.h.
 */
#pragma once
// The look of the tajweed rules legend.

#include "mushafcore/ui/style_holder_fwd.h"

#include <QColor>
#include <QFont>
#include <QMarginsF>
#include <QString>

namespace mushafcore {


struct TajweedMenuStyle {
    qreal width = 350;
    qreal height = 350;
    // Margins run left, top, right, bottom: here 4 at the sides, 6 above and below.
    QMarginsF padding{4, 6, 4, 6};
    // A plain TajweedMenuStyle{} has usable sizes but invalid colours and an empty title, which
    // must be set separately.
    QColor backgroundColor;
    qreal borderRadius = 8;
    QMarginsF headerPadding{12, 8, 12, 8};
    QString title;
    QMarginsF listMargin{4, 4, 4, 4};
    QMarginsF listPadding{0, 6, 0, 6};
    qreal listRadius = 8;
    QMarginsF itemMargin{8, 2, 8, 2};
    QMarginsF itemPadding{8, 6, 8, 6};
    qreal itemRadius = 8;
    QColor itemBorderColor;
    qreal itemBorderWidth = 1;
    qreal itemTintAlpha = 0.1;
    qreal swatchSize = 34;
    qreal swatchRadius = 4;
    QColor itemTextColor;
    QFont itemFont;

    // `primary`: the application theme's primary colour.
    static TajweedMenuStyle defaults(bool isDark, const QString& languageCode, const QColor& primary);
};

using TajweedMenuTheme = StyleHolder<TajweedMenuStyle>;

} // namespace mushafcore
