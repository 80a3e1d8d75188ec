#pragma once
// Equal tiles in centred rows, the whole grid scaled down (never up) until it
// fits the space it is given. Among the column counts that reach the largest
// scale it picks the one whose shape best matches the space. The gaps between
// tiles stay 16 on screen whatever the scale.

#include <QWidget>

namespace zorva {

class ZorvaScaledStage;

class ZorvaFitTileGrid : public QWidget {
    Q_OBJECT
public:
    // One candidate arrangement: columns, scale, and the scaled size of the grid.
    struct Fit {
        int columns = 0;
        double scale = 0;
        QSizeF size;
        bool operator==(const Fit&) const = default;
        // Better: a scale higher by more than 0.005, or, within that band, more
        // columns (unbounded height) or a strictly closer shape to the space.
        bool isBetterThan(const Fit& other, const QSizeF& available) const;
    };

    explicit ZorvaFitTileGrid(double tileWidth, QWidget* parent = nullptr);

    // The grid takes the tile over (it becomes the tile's owner).
    void addTile(QWidget* tile);
    QList<QWidget*> tiles() const;
    double tileWidth() const { return m_tileWidth; }
    void setTileWidth(double width);

    double currentScale() const { return m_fit.scale; }
    int currentColumns() const { return m_fit.columns; }
    double tileHeight() const { return m_tileHeight; }
    // Where tile `index` stands, in the unscaled space the tiles are drawn in.
    QPointF tileOffset(int index) const;
    // Where tile `index` shows on screen, in this widget's coordinates; empty at scale 0.
    QRectF tileRect(int index) const;
    // The tile under a point of this widget; none at scale 0 or in a gap.
    QWidget* tileAt(const QPointF& point) const;

    // The arithmetic, with `n` tiles of `tileWidth` × `tileHeight`.
    static Fit layoutFor(int n, int columns, double tileWidth, double scale, double tileHeight);
    static Fit fit(int n, double tileWidth, double tileHeight, const QSizeF& available);
    // The unscaled offsets of the tiles for `fit` in a component of `size`.
    static QList<QPointF> offsets(int n, double tileWidth, double tileHeight, const Fit& fit, const QSizeF& size,
                                  Qt::LayoutDirection direction);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double measureTileHeight() const;
    void relayout();

    ZorvaScaledStage* m_stage;
    double m_tileWidth;
    double m_tileHeight = 0;
    Fit m_fit{0, 1, {}};
    QList<QPointF> m_offsets;
};

} // namespace zorva
