#pragma once
// The geometry and colours of the open book and of the single sheet: page
// proportions from the chosen page frame, the page, sheet and whole-book
// rectangles snapped to device pixels, the leaf counts that follow the reading
// progress, and the paper colour rules.

#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <optional>

namespace mushafcore {

struct MushafBook {
    static constexpr double kGutter = 0.025;
    static constexpr double kMargin = 0.012;
    static constexpr double kWindowMargin = 0.04;
    static constexpr double kStackSide = 0.0198;
    static constexpr double kStackBelow = 0.0081;
    static constexpr double kLeafStep = 0.0022;
    static constexpr double kDropStep = 0.0009;
    static constexpr double kCorner = 0.006;
    static constexpr double kSpineShade = 0.045;

    // x rounded to whole device pixels (halves away from zero).
    static double snap(double x, double dpr) { return dpr > 0 ? std::round(x * dpr) / dpr : x; }

    // Width over height of the text box inside a frame whose inset is `insetShare` of the width.
    static double textBoxAspect(double insetShare);
    // The same for the frame the user chose.
    static double textBoxAspect();
    static double pageAspect() { return textBoxAspect() + kGutter + kMargin; }
    static double sheetAspect() { return textBoxAspect() + 0.024; }

    // Leaf counts for the reader's 1-based page.
    static int spreadStart(int page) { return page % 2 != 0 ? page : page - 1; }
    static double progress(int page);
    static int rightLeaves(int page);
    static int leftLeaves(int page);
    static int droppingLeaves(int page);

    // `c` lighter or darker by `delta` in HSL lightness, its chroma kept.
    static QColor shift(const QColor& c, double delta);
    static QColor leafEdge(const QColor& paper, bool isDark);
    static std::optional<QColor> spineLight(bool isDark);
    static QColor desk(const QColor& background, bool isDark);
};

class MushafBookLayout {
public:
    QRectF rect() const { return m_rect; }
    bool outerOnRight() const { return m_outerOnRight; }
    bool operator==(const MushafBookLayout&) const = default;

    // One page against the spine in its half of the window, with room for the largest stacks.
    // `chrome`: what the host's bars cover of the top and the bottom edge; the book is
    // sized to and centred in the height between them, so its heads and page numbers
    // stay readable under the bars.
    static MushafBookLayout spread(QSizeF size, bool outerOnRight, double dpr,
                                   std::optional<double> pageAspect = std::nullopt, QMarginsF chrome = {});
    // One page filling its half, no margins, no stacks.
    static MushafBookLayout filling(QSizeF size, bool outerOnRight, double dpr);
    // The whole open book (both pages and their largest stacks) in a window of `size`.
    static QRectF bookIn(QSizeF size, double dpr, QMarginsF chrome = {});

private:
    MushafBookLayout(QRectF rect, bool outerOnRight) : m_rect(rect), m_outerOnRight(outerOnRight) {}
    QRectF m_rect;
    bool m_outerOnRight;
};

struct MushafSheetGeometry {
    // `chrome`: what the host's bars cover of the top and the bottom edge when they
    // show (its top and bottom); the sheet is centred in the height between them,
    // so its head and foot stay readable under the bars.
    // `zoom` > 1 enlarges the fit (never wider than the window); a sheet taller than
    // the room between the bars starts below the top bar as the fit does, and `rectIn`
    // is then in the coordinates of the taller content `contentHeight` gives.
    static double heightIn(QSizeF size, double dpr, QMarginsF chrome = {}, double zoom = 1.0);
    static QRectF rectIn(QSizeF size, double dpr, QMarginsF chrome = {}, double zoom = 1.0);
    static double contentHeight(QSizeF size, double dpr, QMarginsF chrome = {}, double zoom = 1.0);
};

} // namespace mushafcore
