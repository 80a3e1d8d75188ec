/*
 * Arranges equal tiles in a grid, trying one column count after another and shrinking the tiles
 * until the grid fits. relayout() measures the tallest tile, asks fit() for columns and scale,
 * turns these into offsets() and places the tiles on the stage. Its results stay in m_fit,
 * m_offsets and m_tileHeight, which tileRect() and tileAt() read, so a change of tiles, tile
 * width, size or direction has to run it again. The size hints measure afresh and leave that state
 * alone.
 */
#include "widgets/zorva_fit_tile_grid.h"

#include "widgets/zorva_layout_support.h"
#include "widgets/zorva_scaled_stage.h"

#include <QEvent>

#include <cmath>
#include <limits>

namespace zorva {

namespace {
constexpr double kScaleBand = 0.005;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// NaN counts as unbounded too, not just infinity.
bool unbounded(double value)
{
    return !std::isfinite(value);
}
} // namespace

bool ZorvaFitTileGrid::Fit::isBetterThan(const Fit& other, const QSizeF& available) const
{
    if (scale > other.scale + kScaleBand)
        return true;
    if (scale < other.scale - kScaleBand)
        return false;
    if (unbounded(available.height()))
        return columns > other.columns;
    // Logarithms make the mismatch symmetric: twice too wide and twice too tall both give log 2,
    // about 0.69.
    const double target = std::log(available.width() / available.height());
    const double mine = std::abs(std::log(size.width() / size.height()) - target);
    const double theirs = std::abs(std::log(other.size.width() / other.size.height()) - target);
    // Strict, so in fit() a tie keeps the candidate found first, the one with fewer columns.
    return mine < theirs;
}

// The tiles shrink, the gaps do not: 6 tiles of 200 × 100 in 2 columns at 0.5 give 2·100 + 16 =
// 216 by 3·50 + 2·16 = 182.
ZorvaFitTileGrid::Fit ZorvaFitTileGrid::layoutFor(int n, int columns, double tileWidth, double scale, double tileHeight)
{
    const int rows = ceilDiv(n, columns);
    return Fit{columns, scale,
               QSizeF(columns * tileWidth * scale + (columns - 1) * kTileSpacing,
                      rows * tileHeight * scale + (rows - 1) * kTileSpacing)};
}

ZorvaFitTileGrid::Fit ZorvaFitTileGrid::fit(int n, double tileWidth, double tileHeight, const QSizeF& available)
{
    // Without a width limit one row at full scale is taken, and the height is not looked at.
    if (unbounded(available.width()))
        return layoutFor(n, n, tileWidth, 1, tileHeight);
    std::optional<Fit> best;
    for (int k = 1; k <= n; ++k) {
        const int r = ceilDiv(n, k);
        // The gaps are taken off before dividing, since they keep their size. For 12 tiles of 200
        // × 150 in 800 × 400, 4 columns allow (800 − 48) / 800 = 0.94 across and (400 − 32) / 450
        // = 0.818 down, so the scale is 0.818.
        const double widthFactor = (available.width() - (k - 1) * kTileSpacing) / (k * tileWidth);
        const double heightFactor = unbounded(available.height())
            ? kInfinity
            : (available.height() - (r - 1) * kTileSpacing) / (r * tileHeight);
        // A tile height of 0 gives an unbounded (or undefined) factor: the width decides.
        const double scale = std::min({std::isnan(widthFactor) ? kInfinity : widthFactor,
                                       std::isnan(heightFactor) ? kInfinity : heightFactor, 1.0});
        // The gaps alone already fill the space or exceed it.
        if (scale <= 0)
            continue;
        const Fit candidate = layoutFor(n, k, tileWidth, scale, tileHeight);
        if (!best || candidate.isBetterThan(*best, available))
            best = candidate;
    }
    return best.value_or(Fit{n, 0, QSizeF()});
}

QList<QPointF> ZorvaFitTileGrid::offsets(int n, double tileWidth, double tileHeight, const Fit& fit,
                                         const QSizeF& size, Qt::LayoutDirection direction)
{
    QList<QPointF> result;
    if (fit.scale <= 0 || fit.columns <= 0)
        return result;
    const double s = fit.scale;
    const int c = fit.columns;
    for (int i = 0; i < n; ++i) {
        const int row = i / c;
        const int column = i % c;
        // The last row may be short and is centred on its own: 7 tiles of 200 in 3 columns leave
        // 1, which starts at (632 − 200) / 2 = 216.
        const int inRow = std::min(c, n - c * row);
        double x = (fit.size.width() - (inRow * tileWidth * s + (inRow - 1) * kTileSpacing)) / 2
            + (size.width() - fit.size.width()) / 2 + column * (tileWidth * s + kTileSpacing);
        if (direction == Qt::RightToLeft)
            x = size.width() - x - tileWidth * s;
        const double y = row * (tileHeight * s + kTileSpacing) + (size.height() - fit.size.height()) / 2;
        // The stage draws at scale s, so dividing here puts the tile at x, y on screen.
        result.append(QPointF(x / s, y / s));
    }
    return result;
}

ZorvaFitTileGrid::ZorvaFitTileGrid(double tileWidth, QWidget* parent)
    : QWidget(parent), m_stage(new ZorvaScaledStage(this)), m_tileWidth(tileWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A tile whose content changed may need another height.
    connect(m_stage, &ZorvaScaledStage::childLayoutRequested, this, [this] {
        updateGeometry();
        relayout();
    });
}

void ZorvaFitTileGrid::addTile(QWidget* tile)
{
    m_stage->addChild(tile);
    updateGeometry();
    relayout();
}

QList<QWidget*> ZorvaFitTileGrid::tiles() const
{
    return m_stage->children();
}

void ZorvaFitTileGrid::setTileWidth(double width)
{
    if (width == m_tileWidth)
        return;
    m_tileWidth = width;
    updateGeometry();
    relayout();
}

QPointF ZorvaFitTileGrid::tileOffset(int index) const
{
    return m_offsets.value(index);
}

QRectF ZorvaFitTileGrid::tileRect(int index) const
{
    if (index < 0 || index >= m_offsets.size() || m_fit.scale <= 0)
        return {};
    const double s = m_fit.scale;
    return QRectF(m_offsets.at(index) * s, QSizeF(m_tileWidth * s, m_tileHeight * s));
}

QWidget* ZorvaFitTileGrid::tileAt(const QPointF& point) const
{
    const QList<QWidget*> all = tiles();
    // m_offsets is empty at scale 0 even though tiles exist, hence both bounds.
    for (int i = 0; i < m_offsets.size() && i < all.size(); ++i)
        if (tileRect(i).contains(point))
            return all.at(i);
    return nullptr;
}

double ZorvaFitTileGrid::measureTileHeight() const
{
    double tallest = 0;
    for (QWidget* tile : tiles())
        tallest = std::max(tallest, heightAtWidth(*tile, m_tileWidth));
    return tallest;
}

void ZorvaFitTileGrid::relayout()
{
    m_stage->setGeometry(rect());
    const QList<QWidget*> all = tiles();
    const int n = int(all.size());
    if (n == 0) {
        m_fit = Fit{0, 1, {}};
        m_offsets.clear();
        m_stage->setStageScale(1);
        return;
    }
    m_tileHeight = measureTileHeight();
    const QSizeF available(width(), height());
    m_fit = fit(n, m_tileWidth, m_tileHeight, available);
    m_offsets = offsets(n, m_tileWidth, m_tileHeight, m_fit, available, layoutDirection());
    m_stage->setStageScale(m_fit.scale);
    for (int i = 0; i < n; ++i) {
        // The direction reaches the tiles even at scale 0, when none is placed.
        all.at(i)->setLayoutDirection(layoutDirection());
        if (m_fit.scale > 0)
            m_stage->place(all.at(i), QRectF(m_offsets.at(i), QSizeF(m_tileWidth, m_tileHeight)));
    }
}

QSize ZorvaFitTileGrid::sizeHint() const
{
    const int n = int(tiles().size());
    // The check for 0 keeps an empty grid from asking for a width of −16.
    const double w = n == 0 ? 0 : n * m_tileWidth + (n - 1) * kTileSpacing;
    return QSize(int(std::ceil(w)), heightForWidth(int(std::ceil(w))));
}

QSize ZorvaFitTileGrid::minimumSizeHint() const
{
    // Lets a parent layout squeeze the grid below its tiles' size; the scale absorbs it.
    return QSize(0, 0);
}

int ZorvaFitTileGrid::heightForWidth(int width) const
{
    const int n = int(tiles().size());
    if (n == 0)
        return 0;
    // Measures now instead of using m_tileHeight, which is only as recent as the last relayout().
    const Fit f = fit(n, m_tileWidth, measureTileHeight(), QSizeF(width, kInfinity));
    return int(std::ceil(f.size.height()));
}

void ZorvaFitTileGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ZorvaFitTileGrid::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
}


} // namespace zorva
